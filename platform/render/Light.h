#pragma once

#include <boost/describe/class.hpp>

#include "platform/math/Color.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"

namespace Engine {

/// A directional light, shining along its transform's forward axis. The scene is lit by the first
/// running light (the board has one sun) plus the ambient colour of RenderSettings; without a light
/// only the ambient colour lights it.
class Light : public Behaviour {
public:
    Color color = Color::white;
    float intensity = 1.0f;

    /// The light the renderer uses: the first running one, or null.
    static Light* main();

private:
    void OnEnable() override;
    void OnDisable() override;

    BOOST_DESCRIBE_CLASS(Light, (Behaviour), (color, intensity), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::Light);
