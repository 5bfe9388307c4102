#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/input/InputSource.h"

union SDL_Event;

namespace Engine {

/// Turns SDL events into engine input events: window points to drawable pixels with the origin at
/// the bottom left, SDL keys to KeyCode (others dropped), SDL fingers to small finger ids (the
/// lowest free one), typed text to one Text event per code point. Mouse events SDL makes up from
/// touches are dropped: the engine simulates the mouse from touches itself.
class SdlInputSource : public InputSource {
public:
    /// The window's size in points and its drawable size in pixels, for the conversions.
    void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    /// Converts one SDL event (ignores those that are not input).
    void Handle(const SDL_Event& event);

    void Poll(std::int64_t frame, std::vector<InputEvent>& events) override;
    Capabilities capabilities() const override { return {true, true, true}; }

    /// Events converted and not yet polled.
    const std::vector<InputEvent>& pending() const { return pending_; }

private:
    Vector2 FromWindow(float x, float y) const;
    Vector2 FromTouch(float x, float y) const;
    int FingerId(std::int64_t sdlFinger, bool allocate);

    std::vector<InputEvent> pending_;
    std::map<std::int64_t, int> fingers_;
    int windowWidth_ = 1;
    int windowHeight_ = 1;
    int drawableWidth_ = 1;
    int drawableHeight_ = 1;
};

/// The engine's key for an SDL key code, or KeyCode::None.
KeyCode KeyCodeFromSdl(std::int32_t sdlKey);

}  // namespace Engine
