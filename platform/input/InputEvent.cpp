#include "platform/input/InputEvent.h"

#include <cmath>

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
        default:
            return "unknown event kind";
    }
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
        return kind == Kind::Scroll ? "the scroll delta is not finite" : "the position is not finite";
    }
    return {};
}

}  // namespace Engine
