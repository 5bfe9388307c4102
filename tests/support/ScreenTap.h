#pragma once

#include "platform/host/HeadlessHost.h"
#include "platform/input/ScriptedInput.h"
#include "platform/math/Vector2.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace Engine::Testing {

/// The screen centre of a UI object: the middle of its rectangle's world corners (a UI object
/// without a rectangle has none: the origin).
inline Vector2 ScreenCentreOf(const SceneObject& object) {
    const auto* rect = dynamic_cast<const RectTransform*>(object.transform());
    if (!rect) {
        return Vector2::zero;
    }
    const auto corners = rect->GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
}

/// A tap at `point` through the scripted input, run to completion: the press frame, the release
/// frame and one more, so whatever the tap started has seen a frame.
inline void TapAndRun(ScriptedInput& script, HeadlessHost& host, Vector2 point) {
    script.AtNextFrame().Click(point);
    host.RunFrames(3);
}

}  // namespace Engine::Testing
