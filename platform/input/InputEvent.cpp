/*
 * Builds Text events and judges whether an event can be applied. TextEvents splits a string into
 * code points and passes each to Text, which stores the UTF-8 in the event's four-byte array.
 * Problem reads it back through typedText, so a value Text could not encode shows up there as
 * empty text.
 */
#include "platform/input/InputEvent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/text/Utf8.h"

namespace Engine {

std::string_view InputEvent::Problem() const {
    switch (kind) {
        case Kind::ButtonDown:
        case Kind::ButtonUp:
            if (button < 0 || button > 2) {
                return "mouse buttons are 0 (left), 1 (right) and 2 (middle)";
            }
            break;
        case Kind::KeyDown:
        case Kind::KeyUp:
            if (!IsKey(key)) {
                return "the key is not one of the engine's key codes";
            }
            return {};
        case Kind::TouchBegin:
        case Kind::TouchMove:
        case Kind::TouchEnd:
        case Kind::TouchCancel:
            if (fingerId < 0) {
                return "finger ids are not negative";
            }
            break;
        case Kind::PointerMove:
        case Kind::Scroll:
            break;
        case Kind::Text: {
            const std::string_view typed = typedText();
            const auto points = Utf8::CodePoints(typed);
            auto it = points.begin();
            // Testing for the end first keeps an empty sequence from being dereferenced. A first
            // code point shorter than the text means more than one was stored, and U+FFFD passes
            // only when its own three bytes were typed.
            const bool illFormed = it == points.end() || it.ByteLength() != typed.size() ||
                                   (*it == Utf8CodePoints::kReplacement && typed != "\xEF\xBF\xBD");
            if (typed.empty() || illFormed || *it < 0x20 || *it == 0x7F) {
                return "typed text must be one printable code point in UTF-8";
            }
            return {};
        }
        default:
            return "unknown event kind";
    }
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
        return kind == Kind::Scroll ? "the scroll delta is not finite" : "the position is not finite";
    }
    return {};
}

InputEvent InputEvent::Text(char32_t codePoint) {
    InputEvent event;
    event.kind = Kind::Text;
    std::string bytes;
    // Surrogates and values above 0x10FFFF leave the array zeroed, which Problem reports. U+20AC
    // stores E2 82 AC and one zero byte.
    if (codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF)) {
        Utf8::Append(bytes, codePoint);
    }
    std::memcpy(event.text.data(), bytes.data(), std::min(bytes.size(), event.text.size()));
    return event;
}

std::vector<InputEvent> InputEvent::TextEvents(std::string_view utf8) {
    std::vector<InputEvent> events;
    for (char32_t c : Utf8::CodePoints(utf8)) {
        events.push_back(Text(c));
    }
    return events;
}

std::string_view InputEvent::typedText() const {
    if (kind != Kind::Text) {
        return {};
    }
    std::size_t length = 0;
    // A four-byte code point leaves no terminator, so the array size also bounds the scan.
    while (length < text.size() && text[length] != '\0') {
        ++length;
    }
    return {text.data(), length};
}

}  // namespace Engine
