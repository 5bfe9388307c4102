/*
 * Plays scripted pointer and wheel input into the input component one frame at a time, then checks
 * the touch events it sends and the values its static accessors return. The fixture puts four
 * listeners on the touch events, and each writes into the journal line of the current frame. Run
 * opens that line before it advances the host, so an expected list reads as one entry per frame.
 * The later tests cover the wheel while the component is disabled, the pointer over UI, and the
 * statics once the component has been destroyed.
 */
#include <functional>
#include <string>
#include <vector>

#include "framework/events/KEventHandler.h"
#include "framework/events/KEvents.h"
#include "framework/shell/KInputSystem.h"
#include "platform/host/HeadlessHost.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/input/ScriptedInput.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace Oskel {
namespace {

using Engine::ScriptedInput;
using Engine::Vector2;
using Engine::Vector3;

// An 800 × 600 screen, the input component, and a journal of the touch events each frame sends
// ("" for a frame that sends none), written by listeners owned by an object of the test.
class KInputSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Screen::SetResolution(800, 600);
        Engine::Input::AddSource(script);
        input = Engine::SceneObject::Create("Input")->AddComponent<KInputSystem>();
        listener = Engine::SceneObject::Create("Listener");
        for (const char* name :
             {KEvents::OnTouchDown, KEvents::OnTouchDrag, KEvents::OnTouchUp, KEvents::OnTouchClick}) {
            // substr throws when the name is shorter than seven characters, so each event name
            // needs a prefix of that length.
            const std::string word = std::string(name).substr(7);  // "Down", "Drag", ...
            // The callback writes to journal.back(), so a frame that sends an event needs a
            // journal line already opened for it.
            KEventHandler::RegisterEvent(name, KEventCallback<>(listener, [this, word] {
                                             std::string& frame = journal.back();
                                             // Events of the same frame are joined by a space in
                                             // the order they arrive: "Up" followed by "Click"
                                             // gives "Up Click".
                                             frame += frame.empty() ? word : " " + word;
                                         }));
        }
    }
    // TearDown runs before the fixture's members are destroyed, so the listener goes while the
    // runtime still exists.
    void TearDown() override { Engine::Object::DestroyImmediate(listener); }

    /// Runs `frames` frames, a journal line each, and the movement each frame ended with.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            journal.emplace_back();
            host.RunFrames(1);
            movements.push_back(KInputSystem::MouseMovement());
        }
    }

    // Members are built top to bottom and destroyed in reverse: the log capture surrounds the
    // runtime's whole life, and the host comes after the runtime it refers to.
    Engine::ScopedLogCapture log;
    Engine::Runtime runtime;
    Engine::HeadlessHost host{runtime, 1.0 / 60.0};
    ScriptedInput script;
    KInputSystem* input = nullptr;
    Engine::SceneObject* listener = nullptr;
    std::vector<std::string> journal;
    std::vector<Vector3> movements;
};

TEST_F(KInputSystemTest, PointerGesturesBecomeTouchEventsInOrder) {
    struct Case {
        const char* name;
        std::function<void(ScriptedInput&)> gesture;  // from the first frame on
        std::vector<std::string> frames;
        /// The movement each frame ended with.
        std::vector<Vector3> movement;
    };
    const Vector2 at{100, 100};
    const Vector2 right{101, 100};
    const Vector2 off{-1, 100};
    // In the press cases the pointer jumps from the origin to the press point, yet that frame's
    // movement is expected to be zero. A plain move to the same point counts in full, as (100,
    // 100, 0).
    const Case cases[] = {
        {"press and release in place",
         [&](ScriptedInput& s) { s.Press(0, at).After(2).Release(0, at); },
         {"Down", "", "Up Click"},
         {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {"press, one pixel right, back, release",
         [&](ScriptedInput& s) {
             // The click depends on where the button comes up, not on the path: back at the press
             // point it follows "Up" despite two drags, while a release one pixel away gives "Up"
             // alone.
             s.Press(0, at).After(1).Move(right).After(1).Move(at).After(1).Release(0, at);
         },
         {"Down", "Drag", "Drag", "Up Click"},
         {{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 0}}},
        {"press, one pixel right, release",
         [&](ScriptedInput& s) { s.Press(0, at).After(1).Move(right).After(1).Release(0, right); },
         {"Down", "Drag", "Up"},
         {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}},
        {"the pointer off the left edge",
         [&](ScriptedInput& s) { s.Move(at).After(1).Press(0, off).After(1).Release(0, off); },
         {"", "", ""},
         {{100, 100, 0}, {0, 0, 0}, {0, 0, 0}}},
        {"released off screen, back on screen",
         [&](ScriptedInput& s) {
             // A release off the screen sends neither "Up" nor "Click", and coming back does not
             // deliver them late. The jumps out and back also leave the movement at zero.
             s.Press(0, at).After(1).Move(off).After(1).Release(0, off).After(1).Move(at);
         },
         {"Down", "", "", ""},
         {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {"the screen's edges count as on it",
         [&](ScriptedInput& s) {
             s.Press(0, {800, 600}).After(1).Release(0, {800, 600});
         },
         {"Down", "Up Click"},
         {{0, 0, 0}, {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with the pointer resting at the origin and the button up.
        script.AtNextFrame().Move({0, 0});
        // For the first case the journal is still empty here, so these settling frames must not
        // send a touch event.
        host.RunFrames(2);
        journal.clear();
        movements.clear();
        // Sets the script's position to the coming frame, so the gesture's first step falls into
        // the first frame that Run journals.
        script.AtNextFrame();
        c.gesture(script);
        script.AtNextFrame();
        Run(static_cast<int>(c.frames.size()));
        EXPECT_EQ(journal, c.frames);
        // Stops the case on a length mismatch, because the loop below indexes both lists with the
        // same counter.
        ASSERT_EQ(movements.size(), c.movement.size());
        for (std::size_t i = 0; i < movements.size(); ++i) {
            EXPECT_EQ(movements[i], c.movement[i]) << "frame " << i;
        }
        // Each row ends at rest, so the flag is expected false here; the test that destroys the
        // component checks it as true after a move.
        EXPECT_EQ(KInputSystem::IsMouseMoved(), movements.back() != Vector3::zero);
    }
    EXPECT_TRUE(log.Sink().Texts(Engine::LogLevel::Error).empty());
}

TEST_F(KInputSystemTest, TheWheelReadsZeroWhileTheComponentIsDisabled) {
    script.AtNextFrame().Move({10, 10}).Scroll({0, 2}).After(1).Scroll({0, 2});
    input->SetEnabled(false);
    host.RunFrames(1);
    // The raw reading shows that the wheel turned, so the zero below comes from the disabled
    // component and not from missing input.
    EXPECT_TRUE(Engine::Input::mouseScrollDelta().y != 0.0f) << "the wheel did turn";
    EXPECT_EQ(KInputSystem::MouseScroll(), 0.0f);
    EXPECT_FALSE(KInputSystem::IsActive());
    input->SetEnabled(true);
    host.RunFrames(1);
    EXPECT_TRUE(KInputSystem::IsActive());
    // The result is 2 and not 4: the turn made while the component was disabled is not carried
    // over.
    EXPECT_EQ(KInputSystem::MouseScroll(), 2.0f);
}

TEST_F(KInputSystemTest, PointerOverTheUi) {
    Engine::SceneObject* canvasObject = Engine::CreateUIObject("Canvas");
    canvasObject->AddComponent<Engine::Canvas>();
    Engine::SceneObject::Create("Events")->AddComponent<Engine::EventSystem>();
    Engine::SceneObject* panel = Engine::CreateUIObject("Panel", canvasObject->transform());
    panel->AddComponent<Engine::Image>();  // 100 × 100 in the middle of the screen
    // The panel covers x 350 to 450 and y 250 to 350, so the first position lies on it and the
    // second outside.
    script.AtNextFrame().Move({400, 300}).After(1).Move({10, 10});
    host.RunFrames(1);
    EXPECT_TRUE(KInputSystem::IsPointerOverUI());
    EXPECT_TRUE(KInputSystem::IsPointerOverUIObject({420, 320, 0}));
    host.RunFrames(1);
    EXPECT_FALSE(KInputSystem::IsPointerOverUI());
}

TEST_F(KInputSystemTest, AfterItsComponentIsDestroyedTheStaticsReadZero) {
    script.AtNextFrame().Move({300, 200}).Scroll({0, 1});
    host.RunFrames(1);
    ASSERT_EQ(KInputSystem::Instance(), input);
    EXPECT_EQ(KInputSystem::MousePosition(), Vector3(300, 200, 0));
    EXPECT_TRUE(KInputSystem::IsMouseMoved());
    // Destruction takes effect at once, so the statics below are asked in the same frame with no
    // component behind them.
    Engine::Object::DestroyImmediate(input->sceneObject());
    EXPECT_EQ(KInputSystem::Instance(), nullptr);
    EXPECT_EQ(KInputSystem::MousePosition(), Vector3::zero);
    EXPECT_EQ(KInputSystem::MouseMovement(), Vector3::zero);
    EXPECT_FALSE(KInputSystem::IsMouseMoved());
    EXPECT_FALSE(KInputSystem::IsActive());
    EXPECT_FALSE(KInputSystem::IsPointerOverUI());
    EXPECT_EQ(KInputSystem::MouseScroll(), 0.0f);
    host.RunFrames(2);  // the freed component is no longer read by anything
    EXPECT_EQ(KInputSystem::MousePosition(), Vector3::zero);

    // A new component takes over.
    auto* next = Engine::SceneObject::Create("Next")->AddComponent<KInputSystem>();
    EXPECT_EQ(KInputSystem::Instance(), next);
}

TEST_F(KInputSystemTest, AHandlerThatDestroysTheComponentEndsThatFramesEvents) {
    KEventHandler::RegisterEvent(KEvents::OnTouchUp, KEventCallback<>(listener, [this] {
                                     Engine::Object::DestroyImmediate(input->sceneObject());
                                 }));
    script.AtNextFrame().Press(0, {50, 50}).After(1).Release(0, {50, 50});
    // Three frames: the press, the release whose handler destroys the component, and one more that
    // must stay silent.
    Run(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"Down", "Up", ""})) << "no click after the destruction";
    EXPECT_EQ(KInputSystem::Instance(), nullptr);
}

}  // namespace
}  // namespace Oskel
