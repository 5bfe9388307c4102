#pragma once

#include <cstdint>

#include <boost/describe/enum.hpp>

#include "platform/reflect/ReflectDeclare.h"

namespace Oskel {

/// Where a head-up display element lives.
enum class eHudType : std::int32_t {
    Overlay2D = 0,  ///< on a screen overlay, at the target's projected position
    World3D = 1,    ///< in the world above the target
    Max = 2,
    None = 3,
};
BOOST_DESCRIBE_ENUM(eHudType, Overlay2D, World3D, Max, None)

/// How a world element faces the camera.
enum class eHudBillboardType : std::int32_t {
    CameraLook = 0,  ///< the camera's whole rotation
    RotationY = 1,   ///< the camera's yaw only
    Max = 2,
};
BOOST_DESCRIBE_ENUM(eHudBillboardType, CameraLook, RotationY, Max)

}  // namespace Oskel

ENGINE_REFLECT_DECLARE(Oskel::eHudType);
ENGINE_REFLECT_DECLARE(Oskel::eHudBillboardType);
