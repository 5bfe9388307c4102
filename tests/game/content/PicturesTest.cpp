/*
 * Loads the shipped pictures through the game's resource loader and checks that they exist, have
 * the expected size, are really drawn, and can be stretched or recognised by colour. The window
 * pictures are compared with a list kept in the code, while the expected postcards are worked out
 * from the stage tables, with the estate's name less its dots as the file name. Postcards are
 * checked in both directions: every estate name needs one, and the folder may hold no others.
 * GetPixel32 counts y from the bottom.
 */
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "game/core/FbBase.h"
#include "game/core/FbDataInfo_Estate.h"
#include "game/core/eEstateRank.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Sprite.h"
#include "platform/resources/TextAsset.h"
#include "platform/resources/Texture2D.h"
#include "platform/scene/Runtime.h"
#include "tests/support/ShippedResources.h"

#include <gtest/gtest.h>

namespace Oskel::Pennyroad {
namespace {

using Engine::Color32;
using Engine::LogLevel;
using Engine::Resources;
using Engine::Sprite;
using Engine::TextAsset;
using Engine::Texture2D;

// A new stage table has to be counted here, or the postcards of its new estates are reported as
// extra files.
constexpr int kStages = 6;
constexpr int kEstatesPerBoard = 20;
constexpr int kPostcardWidth = 512;
constexpr int kPostcardHeight = 384;

struct Picture {
    std::string path;
    int width;
    int height;
};

// Every picture the game's windows and prefabs refer to, with the size they are laid out for.
std::vector<Picture> ContractPictures() {
    // Cards count from 0, ranks and faces from 1. A picture that is added to a window is tested
    // only once it has an entry here.
    std::vector<Picture> pictures;
    for (int k = 0; k < 8; ++k) {
        pictures.push_back({"UI/Chance/Card" + std::to_string(k), 600, 400});
    }
    pictures.push_back({"UI/Quiz/Correct", 400, 400});
    pictures.push_back({"UI/Quiz/Wrong", 400, 400});
    for (int n = 1; n <= 4; ++n) {
        pictures.push_back({"UI/Rank/Rank" + std::to_string(n), 128, 128});
        pictures.push_back({"UI/Player/Face" + std::to_string(n), 128, 128});
        pictures.push_back({"UI/Player/Sad" + std::to_string(n), 128, 128});
    }
    pictures.push_back({"UI/Player/Finger", 128, 128});
    pictures.push_back({"UI/Player/GameOver", 256, 128});
    for (const char* name : {"MyTurn", "OtherTurn", "Double"}) {
        pictures.push_back({std::string("UI/Turn/") + name, 800, 200});
    }
    for (const char* name : {"Villa", "Building", "Hotel"}) {
        pictures.push_back({std::string("UI/RealEstate/") + name, 128, 128});
    }
    for (const char* name : {"Saving", "Recept", "Travel"}) {
        pictures.push_back({std::string("UI/Event/") + name, 400, 300});
    }
    pictures.push_back({"UI/Vacation/Vacation", 400, 300});
    pictures.push_back({"UI/Common/Panel", 96, 96});
    pictures.push_back({"UI/Common/PanelHeader", 96, 64});
    for (const char* name : {"Button", "ButtonPrimary", "ButtonDanger", "ButtonDisabled"}) {
        pictures.push_back({std::string("UI/Common/") + name, 96, 64});
    }
    for (const char* name : {"Close", "Pause", "Coin", "Star"}) {
        pictures.push_back({std::string("UI/Common/") + name, 64, 64});
    }
    pictures.push_back({"UI/Common/Dice", 128, 128});
    return pictures;
}

// Works on its own copy and removes only the dots, so "St. Anna" becomes "St Anna" with its space
// kept.
std::string WithoutDots(std::string name) {
    std::erase(name, '.');
    return name;
}

// A rasteriser that lost its input still writes a picture of the right size: one flat colour, or
// nothing at all. A drawn picture has a fair share of visible pixels and more than a few colours.
void ExpectDrawn(const Texture2D& texture) {
    // Looks at every second pixel in both directions. For 64 x 64 that is 32 * 32 = 1024 samples,
    // of which more than 1024 / 5 = 204 must be visible, with at least 9 different colours among
    // them.
    std::set<std::uint32_t> colours;
    int visible = 0;
    for (int y = 0; y < texture.height(); y += 2) {
        for (int x = 0; x < texture.width(); x += 2) {
            const Color32 c = texture.GetPixel32(x, y);
            if (c.a > 0) {
                ++visible;
                // Alpha is left out of the key, so one flat colour with soft edges still counts as
                // one.
                colours.insert(static_cast<std::uint32_t>(c.r) << 16 | c.g << 8 | c.b);
            }
        }
    }
    // Rounded up like the loops: a width of 5 is read at 0, 2 and 4, which is 3 samples.
    const int sampled = ((texture.width() + 1) / 2) * ((texture.height() + 1) / 2);
    EXPECT_GT(visible, sampled / 5) << texture.name();
    EXPECT_GT(colours.size(), 8u) << texture.name();
}

// The colour of each rank band on the postcards; the band tag is filled with it at (140, 52) from
// the top-left corner, right of the band's name.
Color32 BandColour(eEstateRank rank) {
    switch (rank) {
        case eEstateRank::Orange:
            return {0xEF, 0x6C, 0x00, 0xFF};
        case eEstateRank::Green:
            return {0x2E, 0x7D, 0x32, 0xFF};
        case eEstateRank::Purple:
            return {0x6A, 0x1B, 0x9A, 0xFF};
        case eEstateRank::Red:
            return {0xC6, 0x28, 0x28, 0xFF};
    }
    return {};
}

// The shipped resource folder.
class PicturesTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Testing::UseShippedResources(); }

    // The estates of every stage table, stage by stage; a table that cannot be read fails the test.
    std::vector<std::vector<FbDataInfo_Estate>> Boards() {
        // A missing table is skipped and makes the list shorter, while an unreadable one leaves an
        // empty board in its place. Callers that take the position for the stage have to check the
        // size first.
        std::vector<std::vector<FbDataInfo_Estate>> boards;
        for (int stage = 1; stage <= kStages; ++stage) {
            const std::string path = "Data/Board/Stage" + std::to_string(stage);
            const TextAsset* table = Resources::Load<TextAsset>(path);
            EXPECT_NE(table, nullptr) << path;
            if (!table) {
                continue;
            }
            auto rows = FbBase::ConvertFromTextAsset<FbDataInfo_Estate>(*table);
            EXPECT_TRUE(rows.has_value()) << path;
            boards.push_back(rows.value_or(std::vector<FbDataInfo_Estate>{}));
        }
        return boards;
    }

    // The order matters: members are built from top to bottom and destroyed in reverse, so the log
    // capture outlives the other two, and the host gets a runtime that already exists.
    Engine::ScopedLogCapture log_;
    Engine::Runtime runtime_;
    Engine::HeadlessHost host_{runtime_, 1.0 / 60.0};
};

TEST_F(PicturesTest, EveryPictureOfTheWindowsLoadsAsTextureAndSpriteWithItsSize) {
    for (const Picture& picture : ContractPictures()) {
        SCOPED_TRACE(picture.path);
        const Texture2D* texture = Resources::Load<Texture2D>(picture.path);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width(), picture.width);
        EXPECT_EQ(texture->height(), picture.height);
        ExpectDrawn(*texture);

        const Sprite* sprite = Resources::Load<Sprite>(picture.path);
        ASSERT_NE(sprite, nullptr);
        // Compares addresses: the sprite has to use the very texture object that the first load
        // returned, not a second copy of the picture.
        EXPECT_EQ(sprite->texture(), texture);
        EXPECT_FLOAT_EQ(sprite->rect().width, static_cast<float>(picture.width));
        EXPECT_FLOAT_EQ(sprite->rect().height, static_cast<float>(picture.height));
    }
    EXPECT_TRUE(log_.Sink().Texts(LogLevel::Error).empty());
}

// The 9-slice pictures, with their borders [left, bottom, right, top]: between the borders every row
// (across) and every column (up) repeats one pixel, so a stretched panel or button keeps its
// rounded corners, outline and lip.
TEST_F(PicturesTest, SlicedPicturesCarryBordersThatHoldAllTheirCorners) {
    struct Case {
        const char* path;
        int left, bottom, right, top;
    };
    const Case cases[] = {
        {"UI/Common/Panel", 28, 28, 28, 28},        {"UI/Common/PanelHeader", 24, 24, 24, 24},
        {"UI/Common/Button", 24, 30, 24, 20},       {"UI/Common/ButtonPrimary", 24, 30, 24, 20},
        {"UI/Common/ButtonDanger", 24, 30, 24, 20}, {"UI/Common/ButtonDisabled", 24, 30, 24, 20},
    };
    // Allows 2 steps per channel, alpha included, so 250 matches 248 but not 247.
    const auto same = [](Color32 a, Color32 b) {
        return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2 &&
               std::abs(a.a - b.a) <= 2;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Sprite* sprite = Resources::Load<Sprite>(c.path);
        ASSERT_NE(sprite, nullptr);
        EXPECT_FLOAT_EQ(sprite->border().x, static_cast<float>(c.left));
        EXPECT_FLOAT_EQ(sprite->border().y, static_cast<float>(c.bottom));
        EXPECT_FLOAT_EQ(sprite->border().z, static_cast<float>(c.right));
        EXPECT_FLOAT_EQ(sprite->border().w, static_cast<float>(c.top));
        const Texture2D& t = *sprite->texture();
        // At least one pixel must remain between the borders, so that the reference column c.left
        // and row c.bottom lie in the middle part. Button has 64 - 30 - 20 = 14 such rows, from 30
        // to 43.
        ASSERT_LT(c.left + c.right, t.width());
        ASSERT_LT(c.bottom + c.top, t.height());
        int uneven = 0;
        for (int y = 0; y < t.height(); ++y) {
            for (int x = c.left; x < t.width() - c.right; ++x) {
                uneven += !same(t.GetPixel32(x, y), t.GetPixel32(c.left, y));
            }
        }
        // The same test upwards, over the full width, so that the columns of the left and right
        // borders are covered too.
        for (int x = 0; x < t.width(); ++x) {
            for (int y = c.bottom; y < t.height() - c.top; ++y) {
                uneven += !same(t.GetPixel32(x, y), t.GetPixel32(x, c.bottom));
            }
        }
        EXPECT_EQ(uneven, 0);
    }
    EXPECT_TRUE(log_.Sink().Texts(LogLevel::Error).empty());
}

TEST_F(PicturesTest, EveryEstateOfEveryBoardHasAPostcardInItsRankBand) {
    const auto boards = Boards();
    ASSERT_EQ(boards.size(), static_cast<std::size_t>(kStages));
    // A name on several boards has one postcard; it shows the band of its first board.
    std::map<std::string, eEstateRank> firstRank;
    for (std::size_t stage = 0; stage < boards.size(); ++stage) {
        EXPECT_EQ(boards[stage].size(), static_cast<std::size_t>(kEstatesPerBoard)) << "stage " << stage + 1;
        for (const FbDataInfo_Estate& estate : boards[stage]) {
            // try_emplace keeps the entry that is already there, so a name on boards 2 and 5 keeps
            // the rank from board 2.
            firstRank.try_emplace(WithoutDots(estate.Name), estate.Rank);
        }
    }
    for (const auto& [name, rank] : firstRank) {
        SCOPED_TRACE(name);
        const Texture2D* postcard = Resources::Load<Texture2D>("NodeImgs/" + name);
        ASSERT_NE(postcard, nullptr);
        EXPECT_EQ(postcard->width(), kPostcardWidth);
        EXPECT_EQ(postcard->height(), kPostcardHeight);
        ExpectDrawn(*postcard);
        // The tag's position is given from the top, so y is turned round: 384 - 1 - 52 = 331.
        const Color32 tag = postcard->GetPixel32(140, kPostcardHeight - 1 - 52);
        const Color32 band = BandColour(rank);
        // 3 steps each way: Orange's red of 239 accepts 236 to 242. Alpha is not compared.
        EXPECT_NEAR(tag.r, band.r, 3);
        EXPECT_NEAR(tag.g, band.g, 3);
        EXPECT_NEAR(tag.b, band.b, 3);
    }
    EXPECT_TRUE(log_.Sink().Texts(LogLevel::Error).empty());
}

TEST_F(PicturesTest, PostcardsAreOnlyThoseOfTheBoardsEstates) {
    std::set<std::string> expected;
    for (const auto& board : Boards()) {
        for (const FbDataInfo_Estate& estate : board) {
            expected.insert(WithoutDots(estate.Name) + ".png");
        }
    }
    std::set<std::string> found;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception, and the message is reported below.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(Resources::Folder() / "NodeImgs", error)) {
        found.insert(entry.path().filename().string());
    }
    EXPECT_FALSE(error) << error.message();
    // Equal sets mean that neither a missing postcard nor a stray file passes. Subfolders are not
    // entered but would show up as entries by their own name.
    EXPECT_EQ(found, expected);
}

}  // namespace
}  // namespace Oskel::Pennyroad
