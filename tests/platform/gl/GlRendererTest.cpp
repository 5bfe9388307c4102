#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <epoxy/gl.h>

#include "platform/camera/Camera.h"
#include "platform/gl/GlRenderer.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/math/Color32.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Sprite.h"
#include "platform/resources/Texture2D.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/window/PngWriter.h"
#include "platform/window/WindowHost.h"
#include "tests/support/ShippedResources.h"
#include "tests/support/TempResourceFolder.h"

#include <gtest/gtest.h>

namespace {

using Engine::Color;
using Engine::Vector3;

// The window is square, so a unit covers as many pixels across as up, and the middle is pixel 64
// on both axes.
constexpr int kSize = 128;

/// An offscreen window with a camera at z = -5 looking down +z at a black background, a light
/// shining the same way (so faces towards the camera are fully lit) and no ambient light, so
/// colours come out exactly. Tests that cannot get a GL context skip.
class GlRendererTest : public ::testing::Test {
protected:
    std::unique_ptr<Engine::Runtime> runtime = std::make_unique<Engine::Runtime>();
    // Built on a reference to *runtime, so it must be destroyed before the runtime is.
    std::unique_ptr<Engine::WindowHost> host;
    Engine::Camera* camera = nullptr;
    // Owns what Asset makes. Scene objects hold plain pointers to these, so the list may be
    // emptied no sooner than the scene is gone.
    std::vector<std::unique_ptr<Engine::Object>> assets;

    void SetUp() override {
        Engine::WindowOptions options;
        options.offscreen = true;
        options.width = kSize;
        options.height = kSize;
        options.rememberSize = false;
        // The constructor throws when no context can be made. GTEST_SKIP then leaves SetUp with
        // host and camera still null, the test body does not run, and TearDown still works because
        // resetting an empty unique_ptr does nothing.
        try {
            host = std::make_unique<Engine::WindowHost>(*runtime, options);
        } catch (const std::exception& error) {
            GTEST_SKIP() << "no OpenGL context can be made here: " << error.what();
        }
        auto* eye = Engine::SceneObject::Create("Camera");
        eye->transform()->SetPosition({0, 0, -5});
        camera = eye->AddComponent<Engine::Camera>();
        camera->backgroundColor = Color::black;
        auto* sun = Engine::SceneObject::Create("Sun");
        sun->AddComponent<Engine::Light>();
        Engine::RenderSettings::SetAmbientLight(Color::black);
    }

    void TearDown() override {
        host.reset();
        runtime.reset();
    }

    // Builds a T, keeps it in assets and returns a plain pointer for the test to use. The object
    // sits on the heap, so the pointer stays valid when the vector grows.
    template <class T, class... Args>
    T* Asset(Args&&... args) {
        assets.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        return static_cast<T*>(assets.back().get());
    }

    // The material is borrowed and must outlive the box, which holds for those made with Asset.
    // Returning the renderer lets a test disable it or reach its scene object.
    Engine::MeshRenderer* Box(const Vector3& position, Engine::Material* material) {
        auto* object = Engine::SceneObject::Create("Box");
        object->transform()->SetPosition(position);
        auto* renderer = object->AddComponent<Engine::MeshRenderer>();
        renderer->meshName = "Box";
        renderer->sharedMaterial = material;
        return renderer;
    }

    // The default 100 pixels come to one world unit across, which the sprite tests rely on for
    // their edge positions. The texture gets four bytes per pixel, 40000 for the default size.
    Engine::Sprite* SolidSprite(const Engine::Color32& color, int pixels = 100) {
        std::vector<std::uint8_t> rgba;
        for (int i = 0; i < pixels * pixels; ++i) {
            rgba.insert(rgba.end(), {color.r, color.g, color.b, color.a});
        }
        auto* texture = Asset<Engine::Texture2D>("Solid", pixels, pixels, rgba);
        return Asset<Engine::Sprite>(
            "Solid", texture, Engine::Rect(0, 0, static_cast<float>(pixels), static_cast<float>(pixels)));
    }

    /// Runs a frame and reads it back; the picture is also written where it can be looked at.
    std::vector<std::uint8_t> Frame(const std::string& name) {
        host->RunFrame();
        const auto pixels = host->renderer().ReadPixels(kSize, kSize);
        // Read before the next frame; SaveScreenshot draws the same scene again for the file.
        const auto file = std::filesystem::path(::testing::TempDir()) / ("render-" + name + ".png");
        std::string error;
        // A failed save just leaves out the printed path; the picture is for looking at and does
        // not decide the test.
        if (host->SaveScreenshot(file, error)) {
            std::printf("picture: %s\n", file.string().c_str());
        }
        return host->renderer().ReadPixels(kSize, kSize);
    }

    // Each row holds kSize pixels of four bytes, so x = 2, y = 1 starts at byte (128 + 2) * 4 =
    // 520. There is no range check: x and y must lie in 0 to 127.
    static Engine::Color32 At(const std::vector<std::uint8_t>& pixels, int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
};

// Alpha is not compared. The default tolerance of 6 absorbs rounding in shading and blending;
// tests that blend or read tinted sprites pass a wider one.
void ExpectColor(const Engine::Color32& actual, int r, int g, int b, int tolerance = 6) {
    EXPECT_NEAR(actual.r, r, tolerance) << "red";
    EXPECT_NEAR(actual.g, g, tolerance) << "green";
    EXPECT_NEAR(actual.b, b, tolerance) << "blue";
}

TEST_F(GlRendererTest, LitOpaqueBoxFacesTheLight) {
    auto* red = Asset<Engine::Material>("Red", Color::red);
    Box({0, 0, 0}, red);
    auto pixels = Frame("lit-box");
    // The middle pixel is on the box and the corner pixel (2, 2) is background, so this pair also
    // shows that the box does not fill the view.
    ExpectColor(At(pixels, kSize / 2, kSize / 2), 255, 0, 0);
    ExpectColor(At(pixels, 2, 2), 0, 0, 0);

    // Light from the side: the face towards the camera gets only the ambient light.
    Engine::Light::main()->transform()->SetEulerAngles({0, 90, 0});
    // With the light turned to shine along x, the front face gets no direct light. What remains is
    // 0.2 * 255 = 51 in red, and nothing in green or blue because the material is pure red.
    Engine::RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f));
    pixels = Frame("side-lit-box");
    ExpectColor(At(pixels, kSize / 2, kSize / 2), 51, 0, 0);
}

TEST_F(GlRendererTest, TranslucentBoxBlendsOnceOverTheBackground) {
    camera->backgroundColor = Color::blue;
    auto* glass = Asset<Engine::Material>("Glass", Color(0, 1, 0, 0.5f), Engine::RenderMode::Transparent);
    Box({0, 0, 0}, glass);
    // Half of 255 is about 128, so green brings 128 and blue keeps 128. A second blend from the
    // back face would push green to about 191 and blue down to 64.
    const auto pixels = Frame("translucent-box");
    // Half green over blue; back faces are culled, so the box is not blended twice.
    ExpectColor(At(pixels, kSize / 2, kSize / 2), 0, 128, 128, 8);
    ExpectColor(At(pixels, 2, 2), 0, 0, 255);
}

TEST_F(GlRendererTest, TranslucentBoxesBlendFarthestFirst) {
    camera->backgroundColor = Color::black;
    auto* red = Asset<Engine::Material>("Red", Color(1, 0, 0, 0.5f), Engine::RenderMode::Transparent);
    auto* green = Asset<Engine::Material>("Green", Color(0, 1, 0, 0.5f), Engine::RenderMode::Transparent);
    // Registered near first, so only sorting can put the far one underneath.
    Box({0, 0, 0}, green);
    Box({0, 0, 2}, red);
    // The expected colour tells the two orders apart: red halved twice is 64 with green at 128,
    // while the wrong order would give (128, 64, 0).
    const auto pixels = Frame("translucent-order");
    // Far red first (128, 0, 0), then near green over it.
    ExpectColor(At(pixels, kSize / 2, kSize / 2), 64, 128, 0, 8);
}

TEST_F(GlRendererTest, DisabledRendererIsNotDrawn) {
    auto* white = Asset<Engine::Material>("White", Color::white);
    auto* box = Box({0, 0, 0}, white);
    box->SetEnabled(false);
    // The switch has to take effect on the next frame in both directions, so the same box is drawn
    // first off and then on.
    ExpectColor(At(Frame("disabled"), kSize / 2, kSize / 2), 0, 0, 0);
    box->SetEnabled(true);
    ExpectColor(At(Frame("enabled"), kSize / 2, kSize / 2), 255, 255, 255);
}

TEST_F(GlRendererTest, CullingMaskLeavesOutOtherLayers) {
    auto* white = Asset<Engine::Material>("White", Color::white);
    auto* box = Box({0, 0, 0}, white);
    box->sceneObject()->SetLayer(8);
    // A layer number is a bit position in the mask. ~(1 << 8) keeps every layer but 8, and 1 << 8
    // keeps that one alone.
    camera->cullingMask = ~(1 << 8);
    ExpectColor(At(Frame("culled"), kSize / 2, kSize / 2), 0, 0, 0);
    camera->cullingMask = 1 << 8;
    ExpectColor(At(Frame("only-layer-8"), kSize / 2, kSize / 2), 255, 255, 255);
}

TEST_F(GlRendererTest, SpriteDrawsInItsColourAndSize) {
    camera->orthographic = true;
    camera->orthographicSize = 1.0f;  // two units high: the 1-unit sprite covers the middle half
    auto* object = Engine::SceneObject::Create("Sprite");
    auto* sprite = object->AddComponent<Engine::SpriteRenderer>();
    sprite->sprite = SolidSprite({255, 255, 255, 255});
    sprite->color = Color::yellow;
    const auto pixels = Frame("sprite");
    // Color::yellow is not pure yellow: it comes out as (255, 235, 4). The sprite's texture is
    // white, so the tint passes through unchanged.
    ExpectColor(At(pixels, kSize / 2, kSize / 2), 255, 235, 4, 8);
    // Two units fill 128 pixels, so half the sprite is 32 pixels and its right edge lies at x =
    // 96. The probes at 93 and 99 fall just inside and just outside it.
    ExpectColor(At(pixels, kSize / 2 + kSize / 4 - 3, kSize / 2), 255, 235, 4, 8);
    ExpectColor(At(pixels, kSize / 2 + kSize / 4 + 3, kSize / 2), 0, 0, 0);
    ExpectColor(At(pixels, kSize / 2, 4), 0, 0, 0);
}

// A picture from a file is decoded for its upload and let go of once GL has its copy, which the
// next frames keep drawing from.
TEST_F(GlRendererTest, AnUploadedPictureLetsItsPixelsGoAndStillDraws) {
    camera->orthographic = true;
    camera->orthographicSize = 1.0f;
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 100 * 100; ++i) {
        rgba.insert(rgba.end(), {0, 200, 0, 255});
    }
    auto png = std::make_shared<const std::vector<std::uint8_t>>(
        Engine::Testing::TempResourceFolder::EncodePng(100, 100, rgba));
    auto* texture = Asset<Engine::Texture2D>("FromFile", 100, 100, png);
    auto* sprite = Engine::SceneObject::Create("Sprite")->AddComponent<Engine::SpriteRenderer>();
    sprite->sprite = Asset<Engine::Sprite>("FromFile", texture, Engine::Rect(0, 0, 100, 100));
    ExpectColor(At(Frame("released-first"), kSize / 2, kSize / 2), 0, 200, 0);
    EXPECT_FALSE(texture->isDecoded()) << "GL holds the picture now";
    sprite->transform()->SetPosition({0.25f, 0, 0});  // the next frame draws it again
    ExpectColor(At(Frame("released-again"), kSize / 2 + kSize / 8, kSize / 2), 0, 200, 0);
    EXPECT_FALSE(texture->isDecoded()) << "drawn from GL's copy, not decoded again";
}

TEST_F(GlRendererTest, MaskedSpritesShowOnlyOnTheirSideOfTheMask) {
    camera->orthographic = true;
    camera->orthographicSize = 1.0f;
    Engine::Sprite* square = SolidSprite({255, 255, 255, 255});
    // The mask covers the left half of the view.
    auto* maskObject = Engine::SceneObject::Create("Mask");
    // Centred at x = -0.5 and one unit wide, the mask runs from -1 to 0; its scale of 2 makes it
    // cover the full height of the view.
    maskObject->transform()->SetPosition({-0.5f, 0, 0});
    maskObject->transform()->SetLocalScale({1, 2, 1});
    maskObject->AddComponent<Engine::SpriteMask>()->sprite = square;

    auto* inside = Engine::SceneObject::Create("Inside")->AddComponent<Engine::SpriteRenderer>();
    inside->sprite = square;
    inside->color = Color::green;
    inside->maskInteraction = Engine::SpriteMaskInteraction::VisibleInsideMask;
    // Two units wide, the sprite spans the whole view, so whatever is missing from it was cut by
    // the mask and not by its own size.
    inside->transform()->SetLocalScale({2, 1, 1});
    inside->transform()->SetPosition({0, 0.5f, 0});  // upper half

    auto* outside = Engine::SceneObject::Create("Outside")->AddComponent<Engine::SpriteRenderer>();
    outside->sprite = square;
    outside->color = Color::red;
    outside->maskInteraction = Engine::SpriteMaskInteraction::VisibleOutsideMask;
    outside->transform()->SetLocalScale({2, 1, 1});
    outside->transform()->SetPosition({0, -0.5f, 0});  // lower half

    const auto pixels = Frame("sprite-mask");
    // Rows 96 and 32 run through the middle of the upper and lower sprites.
    const int upper = kSize * 3 / 4;
    const int lower = kSize / 4;
    // Of the four quarters, the masked-in sprite may show at the upper left and the masked-out one
    // at the lower right. The other two would be coloured if the mask were ignored.
    ExpectColor(At(pixels, kSize / 4, upper), 0, 255, 0);
    ExpectColor(At(pixels, kSize * 3 / 4, upper), 0, 0, 0);
    ExpectColor(At(pixels, kSize / 4, lower), 0, 0, 0);
    ExpectColor(At(pixels, kSize * 3 / 4, lower), 255, 0, 0);
}

TEST_F(GlRendererTest, MissingTextureShowsMagentaAndIsLoggedOnce) {
    // Held here and not in assets, because the test has to destroy it while the scene is still
    // alive.
    auto texture = std::make_unique<Engine::Texture2D>("Gone", 1, 1, std::vector<std::uint8_t>{0, 0, 0, 255});
    auto* material = Asset<Engine::Material>("Textured", Color::white);
    material->mainTexture = texture.get();
    Box({0, 0, 0}, material);
    // A white material times a black texel is black, the background's colour too, so the cache
    // count below is what shows that the texture was uploaded.
    ExpectColor(At(Frame("texture-present"), kSize / 2, kSize / 2), 0, 0, 0);
    EXPECT_EQ(host->renderer().cachedTextureCount(), 1u);

    // Destroys the texture while the material still has it assigned.
    texture.reset();
    // Starts after the first frame, so it counts just the messages of the two frames drawn without
    // the texture.
    Engine::ScopedLogCapture capture;
    ExpectColor(At(Frame("texture-missing"), kSize / 2, kSize / 2), 255, 0, 255);
    Frame("texture-missing-again");
    EXPECT_EQ(capture.Sink().Texts(Engine::LogLevel::Warning).size(), 1u);
    EXPECT_EQ(host->renderer().cachedTextureCount(), 0u) << "the dead texture's GPU copy is dropped";
}

TEST_F(GlRendererTest, CameraDrawsOnlyInsideItsViewport) {
    camera->backgroundColor = Color::white;
    // The rectangle is in fractions of the window: x from 0.5 with width 0.5 covers pixel columns
    // 64 to 127.
    camera->rect = Engine::Rect(0.5f, 0.0f, 0.5f, 1.0f);
    const auto pixels = Frame("viewport");
    // Left of the viewport the picture stays black, so the camera's white clear must be confined
    // to its rectangle too.
    ExpectColor(At(pixels, kSize / 4, kSize / 2), 0, 0, 0);
    ExpectColor(At(pixels, kSize * 3 / 4, kSize / 2), 255, 255, 255);
}

TEST_F(GlRendererTest, KoreanTextMeshDrawsGlyphs) {
    Engine::Testing::UseShippedResources();
    camera->orthographic = true;
    camera->orthographicSize = 1.0f;
    auto* text = Engine::SceneObject::Create("Money")->AddComponent<Engine::TextMesh>();
    text->text = "안녕 +100";
    text->anchor = Engine::TextAnchor::MiddleCenter;
    text->characterSize = 1.0f;  // 40 px glyphs at 0.01 units per pixel: 0.4 units high
    const auto pixels = Frame("text-mesh");
    // The text spans the middle: some pixels there differ from the black background, none far above.
    int lit = 0;
    int stray = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const bool ink = At(pixels, x, y).r > 64;
            const bool inRect = std::abs(y - kSize / 2) < kSize / 8;
            (inRect ? lit : stray) += ink ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 100);
    EXPECT_EQ(stray, 0);
}

TEST_F(GlRendererTest, OverlayDrawsOnTopInScreenPixels) {
    auto* white = Asset<Engine::Material>("White", Color::white);
    Box({0, 0, 0}, white);
    // The callback is called while a frame is drawn and gets the window's size in pixels, so the
    // square follows the size instead of assuming 128.
    host->renderer().AddOverlay([](int width, int height, const Engine::GlRenderer::OverlayDraw& draw) {
        // A half-transparent red square over the bottom-left quarter.
        const float w = static_cast<float>(width) / 2;
        const float h = static_cast<float>(height) / 2;
        // Each vertex lists position, texture coordinates and then RGBA. The six form two
        // triangles that share the diagonal from (0, 0) to (w, h), and the origin is at the bottom
        // left.
        const Engine::GlRenderer::OverlayVertex v[6] = {
            {0, 0, 0, 0, 1, 0, 0, 0.5f}, {w, 0, 1, 0, 1, 0, 0, 0.5f}, {w, h, 1, 1, 1, 0, 0, 0.5f},
            {0, 0, 0, 0, 1, 0, 0, 0.5f}, {w, h, 1, 1, 1, 0, 0, 0.5f}, {0, h, 0, 1, 1, 0, 0, 0.5f},
        };
        draw(v, 6, {});
    });
    const auto pixels = Frame("overlay");
    // Over black, half of red gives 128.
    ExpectColor(At(pixels, 4, 4), 128, 0, 0, 8);
    // Over the white box red stays at 255, while green and blue are halved to 128.
    ExpectColor(At(pixels, kSize / 2 - 4, kSize / 2 - 4), 255, 128, 128, 8);
    ExpectColor(At(pixels, kSize - 4, kSize - 4), 0, 0, 0);
}

TEST_F(GlRendererTest, UiCanvasDrawsOverTheScene) {
    Engine::Testing::UseShippedResources();
    auto* white = Asset<Engine::Material>("White", Color::white);
    Box({0, 0, 0}, white);
    Box({1.5f, 0, 0}, white);  // about 37 pixels right of the middle, beside the image
    auto* canvasObject = Engine::SceneObject::Create("Canvas");
    canvasObject->AddComponent<Engine::RectTransform>();
    canvasObject->AddComponent<Engine::Canvas>();

    // A cyan image in the middle, over the first box.
    auto* imageObject = Engine::SceneObject::Create("Image", canvasObject->transform());
    imageObject->AddComponent<Engine::RectTransform>()->SetSizeDelta({40, 40});
    imageObject->AddComponent<Engine::Image>()->color = Color::cyan;

    // Korean text in a strip along the bottom.
    auto* textObject = Engine::SceneObject::Create("Label", canvasObject->transform());
    auto* strip = textObject->AddComponent<Engine::RectTransform>();
    strip->SetSizeDelta({120, 30});
    strip->SetAnchoredPosition({0, -45});
    auto* label = textObject->AddComponent<Engine::Text>();
    label->text = "안녕하세요";
    label->fontSize = 20;
    label->color = Color::yellow;
    label->alignment = Engine::TextAnchor::MiddleCenter;

    const auto pixels = Frame("ui");
    ExpectColor(At(pixels, kSize / 2, kSize / 2), 0, 255, 255);
    ExpectColor(At(pixels, kSize / 2 + 37, kSize / 2), 255, 255, 255);  // the box beside the image
    int ink = 0;
    for (int y = kSize / 2 - 60; y < kSize / 2 - 30; ++y) {
        for (int x = 4; x < kSize - 4; ++x) {
            const auto pixel = At(pixels, x, y);
            ink += (pixel.r > 128 && pixel.g > 128 && pixel.b < 64) ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 50) << "yellow glyph pixels inside the text's strip";
}

// Cameras draw lowest depth first, each clearing its viewport; one that is disabled draws nothing
// until it is enabled again.
TEST_F(GlRendererTest, CamerasDrawInDepthOrderWhileEnabled) {
    // Covers the left half of the window and shares the frame with the fixture's full-screen black
    // camera.
    auto* second = Engine::SceneObject::Create("Left")->AddComponent<Engine::Camera>();
    second->rect = Engine::Rect(0, 0, 0.5f, 1);
    second->backgroundColor = Color::red;
    second->depth = 1;
    // Draws one frame and samples it near the left and right edges, at x = 10 and x = 118, so both
    // colours come from the same picture.
    const auto leftAndRight = [&](const char* name) {
        const auto pixels = Frame(name);
        return std::pair{At(pixels, 10, kSize / 2), At(pixels, kSize - 10, kSize / 2)};
    };
    auto [left, right] = leftAndRight("cameras-over");
    ExpectColor(left, 255, 0, 0);
    ExpectColor(right, 0, 0, 0);
    second->depth = -1;  // drawn first, then cleared over by the full-screen camera
    ExpectColor(leftAndRight("cameras-under").first, 0, 0, 0);
    second->depth = 1;
    // Its depth is 1 again, so it would draw last. The black on the left therefore comes from its
    // being disabled and not from being cleared over.
    second->SetEnabled(false);
    ExpectColor(leftAndRight("cameras-disabled").first, 0, 0, 0);
    second->SetEnabled(true);
    ExpectColor(leftAndRight("cameras-enabled").first, 255, 0, 0);
}

// A 30-pixel picture with a 10-pixel red frame round a green middle, sliced over a 100 × 60
// rectangle: the frame keeps its 10 pixels on every side, the middle stretches; without its
// centre the background shows through; drawn Simple the frame stretches with the rest.
TEST_F(GlRendererTest, SlicedImageKeepsItsBorderAtAnySize) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            const bool frame = x < 10 || x >= 20 || y < 10 || y >= 20;
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(frame ? 255 : 0),
                                     static_cast<std::uint8_t>(frame ? 0 : 255), 0, 255});
        }
    }
    auto* texture = Asset<Engine::Texture2D>("Frame", 30, 30, rgba);
    // The last argument gives the border on each side, 10 pixels, matching the red frame painted
    // above.
    auto* sprite =
        Asset<Engine::Sprite>("Frame", texture, Engine::Rect(0, 0, 30, 30), Engine::Vector2{0.5f, 0.5f},
                              Engine::Sprite::kDefaultPixelsPerUnit, Engine::Vector4(10, 10, 10, 10));
    // The canvas has to draw with no camera enabled, and the probes beside and through the panel
    // then expect plain black.
    camera->SetEnabled(false);
    auto* canvasObject = Engine::SceneObject::Create("Canvas");
    canvasObject->AddComponent<Engine::RectTransform>();
    canvasObject->AddComponent<Engine::Canvas>();
    auto* imageObject = Engine::SceneObject::Create("Panel", canvasObject->transform());
    imageObject->AddComponent<Engine::RectTransform>()->SetSizeDelta({100, 60});
    auto* image = imageObject->AddComponent<Engine::Image>();
    image->sprite = sprite;
    image->type = Engine::ImageType::Sliced;

    // The panel spans x 14..114 and y 34..94.
    struct Probe {
        // A pixel position and the colour expected there.
        int x, y;
        int r, g, b;
    };
    // Renders its own frame on each call, so changes made to the image between calls show in the
    // next one.
    const auto check = [&](const char* name, std::initializer_list<Probe> probes) {
        SCOPED_TRACE(name);
        const auto pixels = Frame(name);
        for (const Probe& probe : probes) {
            SCOPED_TRACE(std::to_string(probe.x) + "," + std::to_string(probe.y));
            // The wide tolerance allows for texels blended by stretching; red, green and black
            // differ by 255 in a channel, so they still cannot be confused.
            ExpectColor(At(pixels, probe.x, probe.y), probe.r, probe.g, probe.b, 40);
        }
    };
    check("sliced", {{19, 64, 255, 0, 0},   // left edge, 5 pixels in
                     {109, 64, 255, 0, 0},  // right edge
                     {64, 39, 255, 0, 0},   // bottom edge
                     {64, 89, 255, 0, 0},   // top edge
                     {17, 37, 255, 0, 0},   // a corner
                     {30, 64, 0, 255, 0},   // 16 pixels in: the middle already
                     {64, 50, 0, 255, 0},
                     {64, 64, 0, 255, 0},
                     {8, 64, 0, 0, 0}});  // beside the panel
    // Leaves out the middle slice, so the two centre probes turn black while the border stays as
    // it was.
    image->fillCenter = false;
    check("sliced-hollow", {{19, 64, 255, 0, 0}, {64, 39, 255, 0, 0}, {64, 64, 0, 0, 0}, {30, 50, 0, 0, 0}});
    image->fillCenter = true;
    image->type = Engine::ImageType::Simple;
    // Stretching 30 pixels to 100 makes the side frames about 33 pixels wide. Hence x = 30, which
    // is 16 pixels in, is red here although it was green when sliced.
    check("simple", {{19, 64, 255, 0, 0}, {30, 64, 255, 0, 0}, {64, 64, 0, 255, 0}});
    // Smaller than its corners: they shrink alike and still meet in the middle, all frame.
    imageObject->GetComponent<Engine::RectTransform>()->SetSizeDelta({12, 12});
    // At 12 × 12 the panel spans 58 to 70, too small for two corners of 10, so each shrinks to 6
    // and no room is left for green.
    image->type = Engine::ImageType::Sliced;
    check("sliced-tiny", {{61, 61, 255, 0, 0}, {66, 66, 255, 0, 0}, {64, 64, 255, 0, 0}});
}

TEST_F(GlRendererTest, PngWriterRefusesMismatchedPictures) {
    std::string error;
    const std::vector<std::uint8_t> three(3);
    // One pixel of RGBA takes 4 bytes and the vector has 3, so the size is refused and the message
    // says how many are needed.
    EXPECT_FALSE(Engine::PngWriter::Write(std::filesystem::path(::testing::TempDir()) / "bad.png", 1, 1,
                                          three, error));
    EXPECT_NE(error.find("needs 4 bytes"), std::string::npos) << error;
    const std::vector<std::uint8_t> one(4, 255);
    // The data fits this time, so the missing folder is what fails, and it is reported through the
    // return value.
    EXPECT_FALSE(Engine::PngWriter::Write("/no-such-folder/x.png", 1, 1, one, error));
}

}  // namespace

namespace {

/// A framebuffer of the test's own that stands for a window's back buffer kept across frames.
class KeptFramebuffer {
public:
    KeptFramebuffer() {
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(2, renderbuffers_);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kSize, kSize);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers_[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  renderbuffers_[1]);
        complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    ~KeptFramebuffer() {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(2, renderbuffers_);
    }
    bool complete() const { return complete_; }
    void Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

private:
    GLuint framebuffer_ = 0;
    GLuint renderbuffers_[2] = {0, 0};
    bool complete_ = false;
};

}  // namespace

// A window draws only what changed into the picture it keeps; after every change the picture
// must be the very one a whole frame draws (the damage holds everything that changed, and the
// scissored redraw of it draws those pixels as a whole frame does). In both places a window keeps
// its picture: the renderer's own framebuffer, shown by a copy before each swap, and a back buffer
// that is never swapped.
class RetainedPictureTest : public GlRendererTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RetainedPictureTest, IsTheWholeFrameAfterEveryChange) {
    const bool inBackBuffer = GetParam();
    Engine::Resources::SetFolder(PENNYROAD_SOURCE_RESOURCES);
    auto* white = Asset<Engine::Material>("White", Color::white);
    auto* box = Box({0, 0, 0}, white);
    // A second camera over the bottom-left quarter, so redrawn regions cross viewports.
    auto* corner = Engine::SceneObject::Create("Corner");
    corner->transform()->SetPosition({0, 0, -8});
    auto* cornerCamera = corner->AddComponent<Engine::Camera>();
    cornerCamera->rect = Engine::Rect(0, 0, 0.5f, 0.5f);
    cornerCamera->depth = 1;
    cornerCamera->backgroundColor = Color(0.2f, 0, 0, 1);
    auto* marker = Engine::SceneObject::Create("Marker");
    marker->transform()->SetPosition({-1, 1, 0});
    auto* sprite = marker->AddComponent<Engine::SpriteRenderer>();
    sprite->sprite = SolidSprite({0, 200, 0, 255}, 40);
    auto* canvasObject = Engine::SceneObject::Create("Canvas");
    canvasObject->AddComponent<Engine::RectTransform>();
    canvasObject->AddComponent<Engine::Canvas>();
    auto* imageObject = Engine::SceneObject::Create("Image", canvasObject->transform());
    auto* imageRect = imageObject->AddComponent<Engine::RectTransform>();
    imageRect->SetSizeDelta({40, 40});
    auto* image = imageObject->AddComponent<Engine::Image>();
    image->color = Color(0, 1, 1, 0.5f);
    auto* textObject = Engine::SceneObject::Create("Label", canvasObject->transform());
    auto* strip = textObject->AddComponent<Engine::RectTransform>();
    strip->SetSizeDelta({120, 30});
    strip->SetAnchoredPosition({0, 45});
    auto* label = textObject->AddComponent<Engine::Text>();
    label->text = "0:10";
    label->fontSize = 20;

    using Kind = Engine::ScreenDamage::Kind;
    struct Step {
        const char* name;
        std::function<void()> change;
        Kind drawn;
    };
    const std::vector<Step> steps = {
        {"first", [] {}, Kind::Everything},
        {"nothing", [] {}, Kind::Nothing},
        {"image colour", [&] { image->color = Color(1, 1, 0, 0.5f); }, Kind::Region},
        {"image moves",
         [&] {
             imageRect->SetAnchoredPosition({-7, -5});
         },
         Kind::Region},
        {"label ticks", [&] { label->text = "0:11"; }, Kind::Region},
        {"image hidden", [&] { imageObject->SetActive(false); }, Kind::Region},
        {"box turns",
         [&] {
             box->transform()->SetEulerAngles({10, 20, 0});
         },
         Kind::Everything},
        {"nothing again", [] {}, Kind::Nothing},
        {"image back", [&] { imageObject->SetActive(true); }, Kind::Region},
        {"sprite colour", [&] { sprite->color = Color::blue; }, Kind::Everything},
    };
    KeptFramebuffer kept;
    ASSERT_TRUE(kept.complete());
    auto& renderer = host->renderer();
    renderer.RetainInBackBuffer(inBackBuffer);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        runtime->Step(1.0 / 60.0);
        if (inBackBuffer) {
            kept.Bind();
        }
        const Engine::ScreenDamage damage = renderer.DrawRetained(kSize, kSize);
        renderer.PresentRetained();  // nothing to do for a kept back buffer
        const auto retained = renderer.ReadPixels(kSize, kSize);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        renderer.Render(kSize, kSize);
        const auto whole = renderer.ReadPixels(kSize, kSize);
        EXPECT_EQ(damage.kind, step.drawn);
        if (damage.kind == Kind::Region) {
            EXPECT_LT(damage.region.width * damage.region.height, kSize * kSize / 2);
        }
        EXPECT_TRUE(retained == whole) << "the retained picture differs from a whole frame";
    }
}

INSTANTIATE_TEST_SUITE_P(KeptIn, RetainedPictureTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ABackBufferNeverSwapped" : "ItsOwnFramebuffer");
                         });
