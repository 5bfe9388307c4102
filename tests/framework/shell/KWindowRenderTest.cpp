/*
 * Draws a message box offscreen and checks the picture by sampling five pixels. The test first
 * points process-wide settings (resource folder, asset type, GUI path) at the data it needs, then
 * builds a runtime, a host and a small scene with a camera and a canvas. Frames run until the
 * manager reports the box, one more frame is drawn, and the pixels are read back. The scene is
 * torn down before the closing lines set the process-wide state again.
 */
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/events/KEventHandler.h"
#include "framework/shell/KAssetManager.h"
#include "framework/shell/KWindowManager.h"
#include "framework/shell/KWindow_MessageBox.h"
#include "platform/camera/Camera.h"
#include "platform/gl/GlRenderer.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/math/Color.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/WindowHost.h"
#include "tests/support/ShippedResources.h"

#include <gtest/gtest.h>

namespace Oskel {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The shipped message box layout drawn offscreen: the panel in the middle of the screen, YES and
// NO side by side along its bottom, OK hidden. Skips where no GL context can be made.
TEST(KWindowRenderTest, TheMessageBoxLayoutDrawsItsPanelAndItsTwoAnswers) {
    Engine::ScopedLogCapture log;
    const std::filesystem::path previous = Engine::Resources::Folder();
    Engine::Testing::UseShippedResources();
    KAssetManager::DefaultAssetType = eAssetType::EngineResources;
    KAssetManager::ReleaseCachingAssets();
    KWindow_base::GuiPath = "Assets/Data/05. Mossgarden/02. Gui/Prefabs/";
    {
        // Declared before the host, which is built on a reference to it. Locals are destroyed in
        // reverse order, so the host goes first even when the block is left early.
        auto runtime = std::make_unique<Engine::Runtime>();
        std::unique_ptr<Engine::WindowHost> host;
        Engine::WindowOptions options;
        options.offscreen = true;
        options.width = kWidth;
        options.height = kHeight;
        options.rememberSize = false;
        try {
            host = std::make_unique<Engine::WindowHost>(*runtime, options);
        } catch (const std::exception& error) {
            // Returns from the test body at once, so nothing below runs without a host.
            GTEST_SKIP() << "no OpenGL context can be made here: " << error.what();
        }
        Engine::SceneObject::Create("Camera")->AddComponent<Engine::Camera>()->backgroundColor =
            Engine::Color::black;
        Engine::SceneObject* ui = Engine::CreateUIObject("UI");
        ui->AddComponent<Engine::Canvas>();
        KWindowManager* manager = ui->AddComponent<KWindowManager>();

        manager->ShowMessageBox(eMessageBoxType::YESNO, "저장할까요?");
        // The box may need several frames to appear. The limit of 3000 frames with 200 µs of sleep
        // each gives it at least 0.6 s, and a box that never comes ends in the assertion below
        // instead of a hang.
        for (int frame = 0; frame < 3000 && !manager->MessageBox(); ++frame) {
            host->RunFrame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_NE(manager->MessageBox(), nullptr);
        // One more frame with the box present, so the pixels read below don't depend on how far
        // the frame that produced it had got.
        host->RunFrame();
        const auto file = std::filesystem::path(::testing::TempDir()) / "render-message-box.png";
        std::string error;
        // The picture is only an aid for a person; a failed save doesn't change the test's result.
        if (host->SaveScreenshot(file, error)) {
            std::printf("picture: %s\n", file.string().c_str());
        }
        const std::vector<std::uint8_t> pixels = host->renderer().ReadPixels(kWidth, kHeight);
        auto at = [&](int x, int y) {
            // Four bytes per pixel, row after row: (400, 440) starts at byte (440 * 800 + 400) * 4
            // = 1409600. The casts come first so the sum is done in size_t.
            const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
            return Engine::Color32{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
        };
        // Each channel may be off by 8, so an expected red of 39 accepts 31 to 47. Alpha isn't
        // compared.
        auto expectNear = [](Engine::Color32 actual, int r, int g, int b, const char* where) {
            EXPECT_NEAR(actual.r, r, 8) << where;
            EXPECT_NEAR(actual.g, g, 8) << where;
            EXPECT_NEAR(actual.b, b, 8) << where;
        };
        // 560 × 320 centred: x 120..680, y 140..460 (rows from the bottom).
        expectNear(at(400, 440), 39, 49, 69, "the panel, above the message");
        expectNear(at(60, 300), 0, 0, 0, "outside the box");
        // This point and the NO point lie 180 pixels either side of x = 400, on the same row as
        // the middle point that must show bare panel.
        expectNear(at(220, 200), 69, 158, 92, "YES, left of the middle");
        expectNear(at(580, 200), 179, 77, 71, "NO, right of the middle");
        expectNear(at(400, 200), 39, 49, 69, "between them: no OK button");
        // The host goes before the runtime it refers to, and both go before the shared settings
        // change.
        host.reset();
        runtime.reset();
    }
    KWindow_base::GuiPath.clear();
    KAssetManager::DefaultAssetType = eAssetType::AddressableAsset;
    KAssetManager::ReleaseCachingAssets();
    KEventHandler::ClearTable();
    Engine::Resources::SetFolder(previous);
}

}  // namespace
}  // namespace Oskel
