#pragma once

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"

namespace Oskel::Pennyroad {

/// Keeps an object turned as the main camera is, after everything has moved in the frame, so a
/// text mesh or sprite on it (a pawn's "나", which turns with its pawn at the corners) always reads
/// the right way up and faces the viewer, wherever the camera is swung.
class FbFaceCamera : public Engine::Behaviour {
private:
    void LateUpdate() override;

    BOOST_DESCRIBE_CLASS(FbFaceCamera, (Engine::Behaviour), (), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbFaceCamera);
