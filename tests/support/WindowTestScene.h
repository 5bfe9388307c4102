#pragma once

#include <string>
#include <vector>

#include "platform/host/HeadlessHost.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/input/ScriptedInput.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/ScreenTap.h"
#include "tests/support/ShippedResources.h"

#include <gtest/gtest.h>

namespace Oskel::Pennyroad::Testing {

/// A headless 1280 × 720 screen with the board game's canvas set-up, an event system and scripted
/// input: a window's layout is instantiated from its prefab and its buttons are pressed where
/// they are on the screen.
class WindowTestScene : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Testing::UseShippedResources();
        Engine::Screen::SetResolution(1280, 720);
        Engine::Input::AddSource(script);
        Engine::SceneObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        canvasObject = Engine::CreateUIObject("Canvas");
        auto* canvas = canvasObject->AddComponent<Engine::Canvas>();
        canvas->scaleMode = Engine::CanvasScaleMode::ScaleWithScreenSize;
        canvas->referenceResolution = {1280.0f, 720.0f};
    }
    void TearDown() override { Engine::Input::RemoveSource(script); }

    /// A copy of the layout "Prefabs/Game/<name>" under the canvas.
    Engine::SceneObject* Window(const std::string& name) {
        auto* prefab = Engine::Resources::Load<Engine::SceneObject>("Prefabs/Game/" + name);
        EXPECT_NE(prefab, nullptr) << name;
        return prefab ? Engine::Instantiate(*prefab, canvasObject->transform()) : nullptr;
    }

    /// The object at `path` under `root`, or null.
    static Engine::SceneObject* At(const Engine::SceneObject* root, const std::string& path) {
        Engine::Transform* found = root ? root->transform()->Find(path) : nullptr;
        return found ? found->sceneObject() : nullptr;
    }

    /// A tap on the object's centre, run to completion (press frame, release frame, one more).
    void Click(const Engine::SceneObject* object) {
        ASSERT_NE(object, nullptr);
        Engine::Testing::TapAndRun(script, host, Engine::Testing::ScreenCentreOf(*object));
    }

    std::vector<std::string> Errors() const { return log.Sink().Texts(Engine::LogLevel::Error); }

    Engine::ScopedLogCapture log;
    Engine::Runtime runtime;
    Engine::HeadlessHost host{runtime, 0.1};
    Engine::ScriptedInput script;
    Engine::SceneObject* canvasObject = nullptr;
};

}  // namespace Oskel::Pennyroad::Testing
