#pragma once

#include "platform/math/Color.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"

namespace Oskel::Pennyroad {

/// The light every surface gets whatever its direction, while this component is enabled: a board
/// seen from high above shows the pawns' and dice's sides turned away from the sun, and with the
/// engine's dim default those read as dark blobs instead of the pawn's colour. The light in force
/// before comes back when the component is disabled (the board is left or destroyed).
class FbAmbientLight : public Engine::Behaviour {
public:
    Engine::Color color{0.5f, 0.5f, 0.52f, 1.0f};

private:
    void OnEnable() override;
    void OnDisable() override;

    Engine::Color _previous{0.25f, 0.25f, 0.27f, 1.0f};

    BOOST_DESCRIBE_CLASS(FbAmbientLight, (Engine::Behaviour), (color), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbAmbientLight);
