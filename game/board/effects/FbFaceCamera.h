#pragma once

#include <cstdint>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"

namespace Oskel::Pennyroad {

/// Keeps an object turned as the main camera is, after everything has moved in the frame, so a
/// text mesh or sprite on it (a pawn's "나", which turns with its pawn at the corners) always reads
/// the right way up and faces the viewer, wherever the camera is swung.
class FbFaceCamera : public Engine::Behaviour {
private:
    void LateUpdate() override;

    // The camera's and this object's chain stamps when it was last turned: while neither has moved
    // since, it is left alone, so a resting pawn's badge changes nothing in the frame.
    std::uint64_t cameraStamp_ = 0;
    std::uint64_t ownStamp_ = 0;

    BOOST_DESCRIBE_CLASS(FbFaceCamera, (Engine::Behaviour), (), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbFaceCamera);
