/*
 * Checks the layer name table from outside: names map to numbers and back, several names combine
 * into one bit mask, and a refused naming leaves the table as it was and logs an error. The table
 * is state shared between tests, so the fixture resets the user names around each one.
 */
#include <string>

#include "platform/log/ScopedLogCapture.h"
#include "platform/scene/LayerNames.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

class LayerNamesTest : public ::testing::Test {
protected:
    // Resets before as well as after, so a name set elsewhere cannot occupy layer 8 or 9 early and
    // none outlives the test.
    void SetUp() override { LayerNames::ResetUserLayerNames(); }
    void TearDown() override { LayerNames::ResetUserLayerNames(); }

    ScopedLogCapture log;
};

TEST_F(LayerNamesTest, BuiltInAndUserNamesMapBothWays) {
    struct Row {
        const char* name;
        int layer;
    };
    ASSERT_TRUE(LayerNames::SetUserLayerName(8, "Board"));
    ASSERT_TRUE(LayerNames::SetUserLayerName(31, "Dice"));
    const Row rows[] = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4},
                        {"UI", 5},      {"Board", 8},         {"Dice", 31}};
    for (const Row& row : rows) {
        EXPECT_EQ(LayerNames::NameToLayer(row.name), row.layer) << row.name;
        EXPECT_EQ(LayerNames::LayerToName(row.layer), row.name) << row.layer;
    }
    // Unnamed, reserved and out-of-range layers; unknown and empty names.
    for (int layer : {3, 6, 7, 9, -1, 32}) {
        EXPECT_EQ(LayerNames::LayerToName(layer), "") << layer;
    }
    for (const char* name : {"", "default", "Nothing"}) {
        EXPECT_EQ(LayerNames::NameToLayer(name), -1) << name;
    }
    // An unknown name adds no bit: layers 0 and 8 give 1 + 256 = 257.
    EXPECT_EQ(LayerNames::GetMask({"Default", "Board", "Nothing"}), (1u << 0) | (1u << 8));
    EXPECT_EQ(LayerNames::GetMask({"Dice"}), 1u << 31);
}

TEST_F(LayerNamesTest, RefusedNamingsChangeNothingAndSaySo) {
    ASSERT_TRUE(LayerNames::SetUserLayerName(8, "Board"));
    struct Row {
        int layer;
        const char* name;
    };
    // Layer 5 is built in, 3 and 7 are reserved, 32 and -1 lie outside 0 to 31, and "Board" and
    // "UI" already belong to layers 8 and 5.
    const Row refused[] = {{5, "Mine"},   {3, "Reserved"}, {7, "Reserved"}, {32, "Beyond"},
                           {-1, "Below"}, {9, "Board"},    {10, "UI"}};
    for (const Row& row : refused) {
        EXPECT_FALSE(LayerNames::SetUserLayerName(row.layer, row.name)) << row.layer << " " << row.name;
    }
    EXPECT_EQ(log.Sink().Texts(LogLevel::Error).size(), std::size(refused));
    EXPECT_EQ(LayerNames::LayerToName(5), "UI");
    EXPECT_EQ(LayerNames::LayerToName(9), "");
    EXPECT_EQ(LayerNames::NameToLayer("Board"), 8);
    // Unnaming frees the name for another layer.
    EXPECT_TRUE(LayerNames::SetUserLayerName(8, ""));
    EXPECT_TRUE(LayerNames::SetUserLayerName(9, "Board"));
    EXPECT_EQ(LayerNames::NameToLayer("Board"), 9);
}

}  // namespace
}  // namespace Engine
