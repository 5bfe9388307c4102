#pragma once

#include "platform/math/Color.h"

namespace Engine {

/// Scene-wide drawing settings of the running engine.
class RenderSettings {
public:
    /// The light every surface gets whatever its direction.
    static Color ambientLight();
    static void SetAmbientLight(const Color& color);

    // The per-runtime state behind the static front.
    struct State {
        Color ambient{0.25f, 0.25f, 0.27f, 1.0f};
    };
};

}  // namespace Engine
