#pragma once

#include "game/board/effects/IParticle.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"

namespace Oskel::Pennyroad {

/// A mark effect that stretches its first child sideways when turned.
class ParticleRandMark : public Engine::Behaviour, public IParticle {
public:
    /// The first child's local scale becomes (1.5, 1, 1).
    void Rot() override;
    void DeActive() override {}

private:
    BOOST_DESCRIBE_CLASS(ParticleRandMark, (Engine::Behaviour), (), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::ParticleRandMark);
