#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/math/Vector2.h"

namespace Engine {

/// One raw change reported by an input source. Positions are screen pixels with the origin at the
/// bottom-left corner (a host whose events count from the top flips them before reporting).
struct InputEvent {
    enum class Kind {
        ButtonDown,   ///< `button` pressed with the pointer at `position`
        ButtonUp,     ///< `button` released with the pointer at `position`
        PointerMove,  ///< the pointer is now at `position`
        Scroll,       ///< the wheel turned by `position` (x sideways, y away from the user)
        KeyDown,      ///< `key` pressed
        KeyUp,        ///< `key` released
        TouchBegin,   ///< finger `fingerId` went down at `position`
        TouchMove,    ///< finger `fingerId` is now at `position`
        TouchEnd,     ///< finger `fingerId` lifted at `position`
        TouchCancel,  ///< finger `fingerId` was lost where it last was
        Text,         ///< one typed code point, UTF-8 in `text` (what a text input field inserts)
    };

    Kind kind = Kind::PointerMove;
    Vector2 position;
    /// 0 left, 1 right, 2 middle.
    int button = 0;
    KeyCode key = KeyCode::None;
    int fingerId = 0;
    /// Kind::Text only: the UTF-8 bytes of ONE code point, unused bytes zero. One code point per
    /// event keeps the struct small (it is copied a lot); a host splits a typed string with
    /// TextEvents. Editing keys are not text: Backspace and Return arrive as KeyDown events.
    std::array<char, 4> text{};

    static InputEvent Press(int button, Vector2 position) { return {Kind::ButtonDown, position, button}; }
    static InputEvent Release(int button, Vector2 position) { return {Kind::ButtonUp, position, button}; }
    static InputEvent Move(Vector2 position) { return {Kind::PointerMove, position}; }
    static InputEvent Scroll(Vector2 delta) { return {Kind::Scroll, delta}; }
    static InputEvent KeyDown(KeyCode key) { return {Kind::KeyDown, {}, 0, key}; }
    static InputEvent KeyUp(KeyCode key) { return {Kind::KeyUp, {}, 0, key}; }
    static InputEvent TouchBegin(int fingerId, Vector2 position) {
        return {Kind::TouchBegin, position, 0, KeyCode::None, fingerId};
    }
    static InputEvent TouchMove(int fingerId, Vector2 position) {
        return {Kind::TouchMove, position, 0, KeyCode::None, fingerId};
    }
    static InputEvent TouchEnd(int fingerId, Vector2 position) {
        return {Kind::TouchEnd, position, 0, KeyCode::None, fingerId};
    }
    static InputEvent TouchCancel(int fingerId) {
        return {Kind::TouchCancel, {}, 0, KeyCode::None, fingerId};
    }
    /// A typed code point (an invalid one gives an event whose Problem() says so).
    static InputEvent Text(char32_t codePoint);
    /// One Text event per code point of `utf8`, in order (ill-formed bytes become U+FFFD): what a
    /// window host does with SDL_TEXTINPUT.
    static std::vector<InputEvent> TextEvents(std::string_view utf8);
    /// Kind::Text: the typed code point's UTF-8 bytes; empty for other kinds.
    std::string_view typedText() const;

    /// Why the event cannot be applied (a button other than 0-2, a key outside KeyCode, a negative
    /// finger id, a position or delta that is not finite, typed text that is not one printable code
    /// point), or empty when it is well formed.
    std::string_view Problem() const;
};

}  // namespace Engine
