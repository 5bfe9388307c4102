#include "game/board/effects/FbFaceCamera.h"

#include "platform/camera/Camera.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Transform.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbFaceCamera);

namespace Oskel::Pennyroad {

void FbFaceCamera::LateUpdate() {
    if (Engine::Camera* camera = Engine::Camera::main()) {
        transform()->SetRotation(camera->transform()->rotation());
    }
}

}  // namespace Oskel::Pennyroad
