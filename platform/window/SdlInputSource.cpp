/*
 * Converts SDL events to engine input events and queues them until the engine asks for them.
 * Handle translates one event at a time, using the sizes last given to SetSizes for positions and
 * the finger map for touch ids, and appends to the pending list; Poll hands that list over and
 * empties it. SetSizes has to follow each change of the window, since positions are converted when
 * the event is handled and not when it is polled.
 */
#include "platform/window/SdlInputSource.h"

#include <algorithm>

#include <SDL.h>

namespace Engine {

// Letters, digits and function keys are mapped by their distance from the first of the run, so
// KeyCode must keep A to Z, Alpha0 to Alpha9 and F1 to F12 consecutive and in order. SDLK_c, for
// example, lies 2 after SDLK_a and becomes A + 2.
KeyCode KeyCodeFromSdl(std::int32_t sdlKey) {
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sdlKey - SDLK_a));
    }
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sdlKey - SDLK_0));
    }
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sdlKey - SDLK_F1));
    }
    switch (sdlKey) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
        // The keypad's Enter is folded into Return, so the game cannot tell the two apart.
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            return KeyCode::None;
    }
}

// At least 1 on each side, because FromWindow divides by the window's size.
void SdlInputSource::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    windowWidth_ = std::max(windowWidth, 1);
    windowHeight_ = std::max(windowHeight, 1);
    drawableWidth_ = std::max(drawableWidth, 1);
    drawableHeight_ = std::max(drawableHeight, 1);
}

// Scales points to pixels, then flips y. With an 800x600 window and a 1600x1200 drawable, the
// point (100, 50) becomes (200, 1200 - 100) = (200, 1100).
Vector2 SdlInputSource::FromWindow(float x, float y) const {
    const float sx = static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_);
    const float sy = static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_);
    return {x * sx, static_cast<float>(drawableHeight_) - y * sy};
}

// SDL gives touches as fractions of the window from 0 to 1, so the window's size in points is not
// needed. On a 1600x1200 drawable, (0.25, 0.25) becomes (400, 900).
Vector2 SdlInputSource::FromTouch(float x, float y) const {
    return {x * static_cast<float>(drawableWidth_), (1.0f - y) * static_cast<float>(drawableHeight_)};
}

// Returns the id already given to this finger. An unknown finger gets a new one only with allocate
// set, otherwise -1.
int SdlInputSource::FingerId(std::int64_t sdlFinger, bool allocate) {
    if (auto it = fingers_.find(sdlFinger); it != fingers_.end()) {
        return it->second;
    }
    if (!allocate) {
        return -1;
    }
    // Counts up from 0 past the ids in use: with fingers 0 and 1 down, lifting 0 frees it and the
    // next finger gets 0 again, not 2.
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [&](const auto& entry) { return entry.second == id; })) {
        ++id;
    }
    fingers_[sdlFinger] = id;
    return id;
}

void SdlInputSource::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                pending_.push_back(InputEvent::Move(
                    FromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y))));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) {
                break;
            }
            int button = -1;
            if (event.button.button == SDL_BUTTON_LEFT) {
                button = 0;
            } else if (event.button.button == SDL_BUTTON_RIGHT) {
                button = 1;
            } else if (event.button.button == SDL_BUTTON_MIDDLE) {
                button = 2;
            }
            // Buttons other than left, right and middle have no engine number and are dropped.
            if (button < 0) {
                break;
            }
            const Vector2 at =
                FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            pending_.push_back(event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Press(button, at)
                                                                 : InputEvent::Release(button, at));
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) {
                break;
            }
            // SDL reports a flipped wheel with opposite signs; multiplying by -1 turns them back.
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            pending_.push_back(
                InputEvent::Scroll({event.wheel.preciseX * flip, event.wheel.preciseY * flip}));
            break;
        }
        case SDL_FINGERDOWN: {
            const int id = FingerId(event.tfinger.fingerId, true);
            pending_.push_back(InputEvent::TouchBegin(id, FromTouch(event.tfinger.x, event.tfinger.y)));
            break;
        }
        case SDL_FINGERMOTION: {
            const int id = FingerId(event.tfinger.fingerId, false);
            // A finger whose start was not seen has no id, so its moves are ignored, and likewise
            // its end below.
            if (id >= 0) {
                pending_.push_back(InputEvent::TouchMove(id, FromTouch(event.tfinger.x, event.tfinger.y)));
            }
            break;
        }
        case SDL_FINGERUP: {
            const int id = FingerId(event.tfinger.fingerId, false);
            if (id >= 0) {
                pending_.push_back(InputEvent::TouchEnd(id, FromTouch(event.tfinger.x, event.tfinger.y)));
                // Erased only after the end event has been queued with the id, which then becomes
                // free for the next finger.
                fingers_.erase(event.tfinger.fingerId);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped here, so a held key gives a single KeyDown.
            if (event.key.repeat != 0) {
                break;
            }
            // The key symbol follows the keyboard layout, not the key's physical place.
            const KeyCode key = KeyCodeFromSdl(event.key.keysym.sym);
            if (key != KeyCode::None) {
                pending_.push_back(event.type == SDL_KEYDOWN ? InputEvent::KeyDown(key)
                                                             : InputEvent::KeyUp(key));
            }
            break;
        }
        case SDL_TEXTINPUT: {
            for (const InputEvent& typed : InputEvent::TextEvents(event.text.text)) {
                pending_.push_back(typed);
            }
            break;
        }
        default:
            break;
    }
}

void SdlInputSource::Poll(std::int64_t /*frame*/, std::vector<InputEvent>& events) {
    // Appends after whatever the caller's list already holds; clearing afterwards delivers each
    // event once.
    events.insert(events.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

}  // namespace Engine
