/*
 * Follows SDL events on their way into the engine's input, at two levels. The SdlInputSource tests
 * hand built events straight to Handle and read the pending list, so they need no window. The
 * WindowHostTest tests push events into SDL's queue, which the whole process shares, and read the
 * outcome from the static Input and Screen classes, the host and the runtime. A pushed event
 * counts only once host->RunFrame() has read it, so checks come after that call.
 */
#include <cstring>
#include <memory>
#include <string>

#include <SDL2/SDL.h>

#include "platform/host/Application.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/window/SdlInputSource.h"
#include "platform/window/WindowHost.h"

#include <gtest/gtest.h>

namespace {

using Engine::Input;
using Engine::InputEvent;
using Engine::KeyCode;
using Engine::Vector2;

// x and y are in window points from the top left, as SDL gives them. SDL_Event is a union, so it
// is zeroed first and `type` tells the reader which member holds.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    event.button.which = which;
    return event;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    return event;
}

// SDL gives finger positions as fractions of the window, 0 to 1 from the top left, not as points.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

TEST(SdlInputSourceTest, ConvertsToDrawablePixelsFromTheBottomLeft) {
    Engine::SdlInputSource source;
    // A high-DPI window: 100 × 50 points, 200 × 100 pixels.
    source.SetSizes(100, 50, 200, 100);
    // Two pixels to a point: x = 10 × 2 = 20, y = 100 - 20 × 2 = 60.
    source.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
    source.Handle(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 0, 0));
    // SDL's mouse copy of a touch, which must yield nothing or one tap would count twice. The X1
    // button after it has no expected entry either.
    source.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID));
    source.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 5, 5));
    // Fractions scale by the pixel size: x = 0.25 × 200 = 50, y = 100 - 0 = 100. SDL's id 9001
    // becomes 0, and 42 becomes 1 while 0 is taken.
    source.Handle(Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.0f));
    source.Handle(Finger(SDL_FINGERDOWN, 42, 1.0f, 1.0f));
    source.Handle(Finger(SDL_FINGERUP, 9001, 0.25f, 0.0f));
    source.Handle(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));  // never went down: dropped
    source.Handle(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));   // takes the freed id 0
    const struct {
        InputEvent::Kind kind;
        Vector2 position;
        int button;
        int finger;
    } expected[] = {
        {InputEvent::Kind::ButtonDown, {20, 60}, 0, 0},  {InputEvent::Kind::ButtonUp, {0, 100}, 1, 0},
        {InputEvent::Kind::TouchBegin, {50, 100}, 0, 0}, {InputEvent::Kind::TouchBegin, {200, 0}, 0, 1},
        {InputEvent::Kind::TouchEnd, {50, 100}, 0, 0},   {InputEvent::Kind::TouchBegin, {100, 50}, 0, 0},
    };
    const auto& events = source.pending();
    // Nine events went in and six must remain; the assert also keeps the loop from reading past
    // `expected`.
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].kind, expected[i].kind);
        EXPECT_EQ(events[i].position, expected[i].position);
        EXPECT_EQ(events[i].button, expected[i].button);
        EXPECT_EQ(events[i].fingerId, expected[i].finger);
    }
}

TEST(SdlInputSourceTest, MapsKeysAndDropsUnknownOnesAndRepeats) {
    const struct {
        SDL_Keycode sdl;
        KeyCode key;
    } cases[] = {{SDLK_a, KeyCode::A},
                 {SDLK_z, KeyCode::Z},
                 {SDLK_0, KeyCode::Alpha0},
                 {SDLK_9, KeyCode::Alpha9},
                 {SDLK_F1, KeyCode::F1},
                 {SDLK_F12, KeyCode::F12},
                 {SDLK_RETURN, KeyCode::Return},
                 {SDLK_KP_ENTER, KeyCode::Return},
                 {SDLK_LEFT, KeyCode::LeftArrow},
                 {SDLK_RALT, KeyCode::RightAlt},
                 {SDLK_CAPSLOCK, KeyCode::None}};
    for (const auto& c : cases) {
        EXPECT_EQ(Engine::KeyCodeFromSdl(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
    }
    Engine::SdlInputSource source;
    source.Handle(Key(SDL_KEYDOWN, SDLK_CAPSLOCK));
    // A is a mapped key, so only the repeat flag can be why this event leaves nothing pending.
    SDL_Event repeat = Key(SDL_KEYDOWN, SDLK_a);
    repeat.key.repeat = 1;
    source.Handle(repeat);
    EXPECT_TRUE(source.pending().empty());
}

/// A behaviour that notes the quit hook where the test can read it after everything is destroyed.
class QuitWatcher : public Engine::Behaviour {
public:
    // Must be set before the quit hook can run, since the hook writes through it unchecked, and
    // must point to something that outlives this object.
    bool* quitSeen = nullptr;

private:
    void OnApplicationQuit() override { *quitSeen = true; }
};

/// An offscreen host of 160 × 120 pixels. SDL events pushed into its queue are read by its next
/// frame, exactly as a real window's would be.
class WindowHostTest : public ::testing::Test {
protected:
    Engine::Runtime runtime;
    std::unique_ptr<Engine::WindowHost> host;

    void SetUp() override {
        Engine::WindowOptions options;
        options.offscreen = true;
        options.width = 160;
        options.height = 120;
        options.rememberSize = false;
        // Where the host cannot be made, the test is skipped, not failed. GTEST_SKIP returns from
        // SetUp, so the frame below never runs on a null host.
        try {
            host = std::make_unique<Engine::WindowHost>(runtime, options);
        } catch (const std::exception& error) {
            GTEST_SKIP() << "no OpenGL context can be made here: " << error.what();
        }
        host->RunFrame();
    }
    // Also runs after a skip, when host is null and reset does nothing. The host goes before the
    // runtime it was built on.
    void TearDown() override { host.reset(); }

    // SDL copies the event into its queue, so the address of the parameter is enough. A failed
    // assert leaves only Push, not the calling test.
    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
};

TEST_F(WindowHostTest, DrawableSizeIsTheScreen) {
    EXPECT_EQ(host->drawableWidth(), 160);
    EXPECT_EQ(host->drawableHeight(), 120);
    EXPECT_EQ(Engine::Screen::width(), 160);
    EXPECT_EQ(Engine::Screen::height(), 120);
}

TEST_F(WindowHostTest, PointerKeysWheelTextAndTouchReachTheEngine) {
    Push(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 20));
    Push(Key(SDL_KEYDOWN, SDLK_a));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // The whole-number y stays 0, so the scroll of 2 checked below must come from preciseY.
    wheel.wheel.preciseY = 2.0f;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Push(wheel);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "가a");
    Push(text);
    host->RunFrame();

    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Engine::Vector3(30, 100, 0)) << "y counted from the bottom";
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 2));
    EXPECT_EQ(Input::inputString(), "가a");

    Push(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 20));
    host->RunFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // No key-up was pushed: A is still held, but its press belonged to the frame before.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));

    Push(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.25f));
    host->RunFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    // x = 0.5 × 160 = 80, y = 120 - 0.25 × 120 = 90.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(80, 90));
}

TEST_F(WindowHostTest, FullScreenTogglesStayWithTheHost) {
    Push(Key(SDL_KEYDOWN, SDLK_F11));
    Push(Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT));
    host->RunFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::F11));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
    EXPECT_FALSE(host->fullscreen()) << "an offscreen surface has no full screen";
}

TEST_F(WindowHostTest, ClosingTheWindowRunsTheQuitHooks) {
    bool quitSeen = false;
    Engine::SceneObject::Create("Watcher")->AddComponent<QuitWatcher>()->quitSeen = &quitSeen;
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    Push(close);
    EXPECT_FALSE(host->RunFrame());
    EXPECT_FALSE(runtime.isPlaying());
    EXPECT_TRUE(quitSeen);
    // Once the window is closed no further frame runs, so the count is 0 of the 10 asked for.
    EXPECT_EQ(host->RunFrames(10), 0);
}

}  // namespace
