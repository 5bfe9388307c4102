/*
 * Checks the screen size and dpi that code reads through the static Screen calls. The values
 * belong to the current Runtime: a host may change them, and the next Runtime starts from the
 * defaults. A refused size logs one error and leaves the old size in place.
 */
#include <limits>
#include <string>
#include <vector>

#include "platform/input/Screen.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/scene/Runtime.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(ScreenTest, HeadlessDefaultsUntilTheHostSetsASize) {
    ScopedLogCapture log;
    {
        // The inner scope ends this Runtime before the next one is built, so the changed values
        // have a chance to leak if they were kept elsewhere.
        Runtime runtime;
        EXPECT_EQ(Screen::width(), 1280);
        EXPECT_EQ(Screen::height(), 720);
        EXPECT_FLOAT_EQ(Screen::dpi(), 96.0f);
        EXPECT_TRUE(Screen::SetResolution(800, 480));
        EXPECT_TRUE(Screen::SetDpi(160));
        EXPECT_EQ(Screen::width(), 800);
        EXPECT_EQ(Screen::height(), 480);
        EXPECT_FLOAT_EQ(Screen::dpi(), 160.0f);
    }
    Runtime next;  // a new run starts from the defaults again
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_TRUE(log.Sink().Texts(LogLevel::Error).empty());
}

TEST(ScreenTest, RefusesSizesThatAreNoScreen) {
    ScopedLogCapture log;
    Runtime runtime;
    struct Case {
        int width;
        int height;
    };
    // Each case has one bad side. 16385 is just past the largest accepted width, and the 16384 x 1
    // below is accepted at both limits.
    const std::vector<Case> cases{{0, 720}, {1280, -1}, {16385, 720}, {1280, 100000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        log.Sink().Clear();
        EXPECT_FALSE(Screen::SetResolution(c.width, c.height));
        EXPECT_EQ(log.Sink().Texts(LogLevel::Error).size(), 1u);
        EXPECT_EQ(Screen::width(), 1280);
        EXPECT_EQ(Screen::height(), 720);
    }
    EXPECT_TRUE(Screen::SetResolution(16384, 1));
    EXPECT_FALSE(Screen::SetDpi(0));
    // NaN compares false with everything, so a plain test for zero or less would let it through.
    EXPECT_FALSE(Screen::SetDpi(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FLOAT_EQ(Screen::dpi(), 96.0f);
}

}  // namespace
}  // namespace Engine
