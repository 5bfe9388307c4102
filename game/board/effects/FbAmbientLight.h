#pragma once

#include "platform/math/Color.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"

namespace Oskel::Pennyroad {

/// The light every surface gets whatever its direction, while this component is enabled: a board
/// seen from high above shows the pawns' and dice's sides turned away from the sun, and with the
/// engine's dim default those read as dark blobs instead of the pawn's colour.
///
/// Boards come and go in any order (a restarted match's new board wakes before the old one's
/// deferred destruction), so the enabled lights form a stack: the one enabled last holds, and when
/// the last one goes the light that was in force before the first comes back.
class FbAmbientLight : public Engine::Behaviour {
public:
    Engine::Color color{0.45f, 0.45f, 0.47f, 1.0f};

private:
    void OnEnable() override;
    void OnDisable() override;

    BOOST_DESCRIBE_CLASS(FbAmbientLight, (Engine::Behaviour), (color), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbAmbientLight);
