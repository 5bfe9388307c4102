/*
 * Accumulates its own angle and writes it over the object's world rotation each frame, replacing
 * rotation set elsewhere.
 */
#include "game/board/effects/Rotate.h"

#include "platform/core/Time.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Transform.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::Rotate);

namespace Oskel::Pennyroad {

void Rotate::Start() {
    angle = transform()->eulerAngles();
}

void Rotate::Update() {
    // Scaled by frame time: a frame of 0.02 seconds adds 2 degrees.
    angle.y += 100 * Engine::Time::deltaTime();
    transform()->SetEulerAngles(angle);
}

}  // namespace Oskel::Pennyroad
