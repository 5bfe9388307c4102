/*
 * Stretches the mark's first child by assigning its scale outright, so a repeated call changes
 * nothing more.
 */
#include "game/board/effects/ParticleRandMark.h"

#include "platform/reflect/Reflect.h"
#include "platform/scene/Transform.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::ParticleRandMark);

namespace Oskel::Pennyroad {

void ParticleRandMark::Rot() {
    if (Engine::Transform* child = transform()->GetChild(0)) {
        child->SetLocalScale(Engine::Vector3(1.5f, 1, 1));
    }
}

}  // namespace Oskel::Pennyroad
