#pragma once

#include <string>
#include <vector>

#include "platform/host/HeadlessHost.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/input/ScriptedInput.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/ScreenTap.h"
#include "tests/support/ShippedResources.h"

#include <gtest/gtest.h>

namespace Engine::Testing {

/// A headless 800 × 600 screen with one pixel-sized canvas, an event system and scripted input.
class UITestScene : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Testing::UseShippedResources();
        Screen::SetResolution(800, 600);
        Input::AddSource(script);
        events = SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvasObject = CreateUIObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }

    /// A child placed by its screen rectangle (anchored at the parent's lower-left corner).
    static RectTransform* Place(SceneObject& object, const Rect& rect) {
        auto* transform = dynamic_cast<RectTransform*>(object.transform());
        transform->SetAnchorMin(Vector2::zero);
        transform->SetAnchorMax(Vector2::zero);
        transform->SetPivot(Vector2::zero);
        transform->SetSizeDelta(rect.size());
        transform->SetAnchoredPosition(rect.position());
        return transform;
    }

    /// An image panel at a screen rectangle under `parent` (the canvas when null).
    Image* Panel(const std::string& name, const Rect& rect, SceneObject* parent = nullptr) {
        SceneObject* object = CreateUIObject(name, (parent ? parent : canvasObject)->transform());
        Place(*object, rect);
        return object->AddComponent<Image>();
    }

    /// A click at `point`, run to completion (press frame, release frame, one more).
    void Click(Vector2 point) { TapAndRun(script, host, point); }

    std::vector<std::string> Errors() const { return log.Sink().Texts(LogLevel::Error); }

    ScopedLogCapture log;
    Runtime runtime;
    HeadlessHost host{runtime, 0.1};
    ScriptedInput script;
    EventSystem* events = nullptr;
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace Engine::Testing
