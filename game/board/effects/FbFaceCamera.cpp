/*
 * Copies the main camera's rotation to the object in LateUpdate, and skips the write while both
 * chain stamps are unchanged.
 */
#include "game/board/effects/FbFaceCamera.h"

#include "platform/camera/Camera.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Transform.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbFaceCamera);

namespace Oskel::Pennyroad {

void FbFaceCamera::LateUpdate() {
    Engine::Camera* camera = Engine::Camera::main();
    if (!camera) {
        return;
    }
    const std::uint64_t cameraStamp = camera->transform()->ChainStamp();
    if (cameraStamp == cameraStamp_ && transform()->ChainStamp() == ownStamp_) {
        return;
    }
    transform()->SetRotation(camera->transform()->rotation());
    cameraStamp_ = cameraStamp;
    // Read again after SetRotation, so that this turn does not count as a move next frame.
    ownStamp_ = transform()->ChainStamp();
}

}  // namespace Oskel::Pennyroad
