// The shipped boards as a pupil sees them at 1280x720: every label of the squares projected
// through the board camera (the engine's camera and the glyph quads the text mesh draws) must be
// large enough to read, the right way up, inside its own square, and clear of the heads-up
// window; the whole board must lie between the heads-up panels.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/shell/KSceneManager.h"
#include "game/board/FbBoardGame.h"
#include "game/board/FbBoardNode.h"
#include "game/board/FbPlayer.h"
#include "game/core/FbNetDataCenter.h"
#include "game/scenes/FbRoot.h"
#include "game/scenes/FbScene_BoardGame.h"
#include "platform/camera/Camera.h"
#include "platform/font/Font.h"
#include "platform/font/TextLayout.h"
#include "platform/host/HeadlessHost.h"
#include "platform/input/Screen.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/math/Matrix4x4.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "platform/ui/EventSystem.h"
#include "tests/support/ShippedResources.h"

#include <gtest/gtest.h>

namespace Oskel::Pennyroad {
namespace {

constexpr float kMinNamePixels = 14.0f;
constexpr float kMinPricePixels = 11.0f;

// A screen rectangle, pixels, y up.
struct Box {
    float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
    void Add(const Engine::Vector3& p) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    float height() const { return top - bottom; }
    bool Inside(const Box& outer, float slack) const {
        return left >= outer.left - slack && right <= outer.right + slack && bottom >= outer.bottom - slack &&
               top <= outer.top + slack;
    }
};

// What one text mesh draws, seen through the camera.
struct Projected {
    Box bounds;
    // How tall its letters are drawn: the font size (one em, the box a Hangul syllable is designed
    // in) on the screen, the least over its lines.
    float emHeight = 1e9f;
    // The height of its tallest line's glyphs, from the highest top to the lowest bottom (a line of
    // low syllables such as "교토" draws less than an em).
    float inkHeight = 0.0f;
    // Screen direction of the text's reading direction and of its up.
    Engine::Vector3 along, up;
};

Projected Project(Engine::TextMesh& text, const Engine::Camera& camera) {
    Engine::TextSettings settings;
    settings.font = Engine::Font::Default();
    settings.fontSize = static_cast<float>(text.effectiveFontSize());
    settings.alignment = text.anchor;
    settings.horizontalOverflow = Engine::HorizontalWrapMode::Overflow;
    settings.verticalOverflow = Engine::VerticalWrapMode::Overflow;
    settings.lineSpacing = text.lineSpacing;
    settings.rect = Engine::Rect(0, 0, 0, 0);
    const Engine::TextLayoutResult layout = Engine::TextLayout::Layout(text.text, settings);
    const float unit = text.unitsPerPixel();
    const Engine::Matrix4x4 world =
        text.transform()->localToWorldMatrix() * Engine::Matrix4x4::Scale({unit, unit, unit});
    auto screen = [&](float x, float y) { return camera.WorldToScreenPoint(world.MultiplyPoint({x, y, 0})); };
    Projected result;
    std::vector<Box> lines(layout.lines.size());
    for (const Engine::GlyphQuad& glyph : layout.quads) {
        const Engine::Rect& r = glyph.position;
        const float middle = r.y + r.height / 2;
        std::size_t line = 0;
        for (std::size_t i = 0; i < layout.lines.size(); ++i) {
            if (middle <= layout.lines[i].top && middle >= layout.lines[i].top - layout.lines[i].height) {
                line = i;
            }
        }
        for (const auto& corner :
             {screen(r.x, r.y), screen(r.xMax(), r.y), screen(r.x, r.yMax()), screen(r.xMax(), r.yMax())}) {
            result.bounds.Add(corner);
            if (line < lines.size()) {
                lines[line].Add(corner);
            }
        }
    }
    for (const Box& line : lines) {
        if (line.top > line.bottom) {
            result.inkHeight = std::max(result.inkHeight, line.height());
        }
    }
    for (const Engine::TextLine& line : layout.lines) {
        const float x = line.x + line.width / 2;
        result.emHeight = std::min(
            result.emHeight, screen(x, line.baseline + settings.fontSize).y - screen(x, line.baseline).y);
    }
    const Engine::Vector3 origin = screen(0, 0);
    result.along = screen(100, 0) - origin;
    result.up = screen(0, 100) - origin;
    return result;
}

// The top face of a square's slab on the screen.
Box TileOnScreen(FbBoardNode& node, const Engine::Camera& camera) {
    Box box;
    for (auto* renderer : node.GetComponentsInChildren<Engine::MeshRenderer>()) {
        if (renderer->sceneObject()->name() != "Slab") {
            continue;
        }
        const Engine::Vector3 centre = renderer->transform()->position();
        const Engine::Vector3 half = renderer->transform()->lossyScale() * 0.5f;
        for (float dx : {-1.0f, 1.0f}) {
            for (float dz : {-1.0f, 1.0f}) {
                box.Add(camera.WorldToScreenPoint({centre.x + dx * half.x, 0, centre.z + dz * half.z}));
            }
        }
    }
    return box;
}

class BoardLabelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        width_ = Engine::Screen::width();
        height_ = Engine::Screen::height();
        ASSERT_TRUE(Engine::Screen::SetResolution(1280, 720));
        Engine::Testing::UseShippedResources();
        Engine::Resources::InstallSceneProvider(runtime_);
        ASSERT_TRUE(runtime_.LoadScene("Main"));
        host_.RunFrames(1);
    }
    void TearDown() override { Engine::Screen::SetResolution(width_, height_); }

    FbBoardGame* Enter(int stage) {
        FbNetDataCenter::Stage = stage;
        FbScene_BoardGame* scene = FbRoot::Instance()->Scene_BoardGame();
        if (scene->sceneObject()->activeInHierarchy()) {
            scene->StartBoardGame(stage);
        } else {
            EXPECT_TRUE(KSceneManager::Instance()->ChangeScene<FbScene_BoardGame>().Result());
        }
        host_.RunFrames(2);
        FbBoardGame* board = scene->CurrentBoardGame();
        EXPECT_TRUE(board && board->Setting.Stage == stage);
        return board;
    }

    // True when a point of the screen is under some part of the heads-up window.
    static bool UnderTheHud(float x, float y) {
        return !Engine::EventSystem::current()->RaycastAll(Engine::Vector2(x, y)).empty();
    }

    int width_ = 0, height_ = 0;
    Engine::ScopedLogCapture log_;
    Engine::Runtime runtime_;
    Engine::HeadlessHost host_{runtime_, 1.0 / 60.0};
};

TEST_F(BoardLabelsTest, EverySquaresNameAndPriceReadsUprightAndLargeOnEveryStage) {
    ASSERT_NE(Engine::Font::Default(), nullptr);
    for (int stage = 1; stage <= 6; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        FbBoardGame* board = Enter(stage);
        ASSERT_NE(board, nullptr);
        Engine::Camera* camera = Engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        ASSERT_EQ(camera->pixelWidth(), 1280);
        float smallestName = 1e9f, smallestPrice = 1e9f, nameInk = 1e9f, priceInk = 1e9f;
        int names = 0, prices = 0;
        float lowestLabel = 1e9f;
        for (int index = 0; index < board->NodeCount(); ++index) {
            FbBoardNode* node = board->GetNode(index);
            ASSERT_NE(node, nullptr);
            const Box tile = TileOnScreen(*node, *camera);
            ASSERT_GT(tile.height(), 0) << "square " << index << " has no slab";
            for (auto* text : node->GetComponentsInChildren<Engine::TextMesh>()) {
                const std::string& kind = text->sceneObject()->name();
                SCOPED_TRACE("square " + std::to_string(index) + " " + kind + " \"" + text->text + "\"");
                const Projected label = Project(*text, *camera);
                lowestLabel = std::min(lowestLabel, text->transform()->position().y);
                // The right way up: reading to the right, its top towards the top of the screen.
                EXPECT_GT(label.along.x, 0.9f * label.along.magnitude());
                EXPECT_GT(label.up.y, 0.9f * label.up.magnitude());
                EXPECT_TRUE(label.bounds.Inside(tile, 0.5f))
                    << "drawn over [" << label.bounds.left << ", " << label.bounds.right << "] x ["
                    << label.bounds.bottom << ", " << label.bounds.top << "], its square over [" << tile.left
                    << ", " << tile.right << "] x [" << tile.bottom << ", " << tile.top << "]";
                for (float x : {label.bounds.left, label.bounds.right}) {
                    for (float y : {label.bounds.bottom, label.bounds.top}) {
                        EXPECT_FALSE(UnderTheHud(x, y)) << "at " << x << ", " << y;
                    }
                }
                if (kind == "Name") {
                    ++names;
                    smallestName = std::min(smallestName, label.emHeight);
                    nameInk = std::min(nameInk, label.inkHeight);
                    EXPECT_GE(label.emHeight, kMinNamePixels);
                } else if (kind == "Price") {
                    ++prices;
                    smallestPrice = std::min(smallestPrice, label.emHeight);
                    priceInk = std::min(priceInk, label.inkHeight);
                    EXPECT_GE(label.emHeight, kMinPricePixels);
                    // Digits stand the full height of the figures: a price's ink is a fair measure too.
                    EXPECT_GE(label.inkHeight, kMinPricePixels);
                }
            }
        }
        // The flat disc under each pawn lies below every label, so it never hides a name.
        for (FbPlayer* pawn : board->Players()) {
            for (auto* renderer : pawn->GetComponentsInChildren<Engine::SkinnedMeshRenderer>()) {
                if (renderer->sceneObject()->name() == "Base") {
                    // The cylinder mesh is two units high: its top is one scaled unit over its centre.
                    const float top =
                        renderer->transform()->position().y + renderer->transform()->lossyScale().y;
                    EXPECT_LT(top, lowestLabel) << pawn->sceneObject()->name();
                }
            }
        }
        EXPECT_EQ(names, board->NodeCount()) << "every square carries its name";
        EXPECT_EQ(prices, 20) << "every estate carries its price";
        std::printf("stage %d: smallest name %.1f px (ink %.1f), smallest price %.1f px (ink %.1f)\n", stage,
                    smallestName, nameInk, smallestPrice, priceInk);
    }
}

// The whole board, table rim included, is on the screen and under no part of the heads-up window.
TEST_F(BoardLabelsTest, TheWholeBoardLiesBetweenTheHeadsUpPanels) {
    for (int stage = 1; stage <= 6; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        FbBoardGame* board = Enter(stage);
        ASSERT_NE(board, nullptr);
        Engine::Camera* camera = Engine::Camera::main();
        Engine::Transform* base = nullptr;
        for (auto* renderer : board->GetComponentsInChildren<Engine::MeshRenderer>()) {
            if (renderer->sceneObject()->name() == "Base") {
                base = renderer->transform();
            }
        }
        ASSERT_NE(base, nullptr);
        const Engine::Vector3 centre = base->position();
        const Engine::Vector3 half = base->lossyScale() * 0.5f;
        const float top = centre.y + half.y;
        // Points along the rim's outline, corners included.
        for (int k = 0; k <= 16; ++k) {
            const float t = -1.0f + k / 8.0f;
            for (const Engine::Vector3& p :
                 {Engine::Vector3(centre.x + t * half.x, top, centre.z - half.z),
                  Engine::Vector3(centre.x + t * half.x, top, centre.z + half.z),
                  Engine::Vector3(centre.x - half.x, top, centre.z + t * half.z),
                  Engine::Vector3(centre.x + half.x, top, centre.z + t * half.z)}) {
                const Engine::Vector3 s = camera->WorldToScreenPoint(p);
                EXPECT_TRUE(s.x >= 0 && s.x <= 1280 && s.y >= 0 && s.y <= 720) << s.x << ", " << s.y;
                EXPECT_FALSE(UnderTheHud(s.x, s.y)) << s.x << ", " << s.y;
            }
        }
    }
}

}  // namespace
}  // namespace Oskel::Pennyroad
