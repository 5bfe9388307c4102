/*
 * Rotates the transform a little each frame; scaling by frame time keeps the turning rate
 * independent of frame rate.
 */
#include "framework/shell/KRotateUI.h"

#include "platform/core/Time.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Transform.h"

ENGINE_REFLECT_DEFINE(Oskel::KRotateUI);

namespace Oskel {

void KRotateUI::Update() {
    transform()->Rotate(Engine::Vector3::forward, Speed * Engine::Time::deltaTime(), Engine::Space::Self);
}

}  // namespace Oskel
