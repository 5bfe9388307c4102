#pragma once

#include <boost/describe/enum.hpp>

#include "platform/reflect/ReflectDeclare.h"

namespace Engine {

/// How a sprite meets the sprite masks in the scene.
enum class SpriteMaskInteraction {
    None,                ///< masks do not affect it
    VisibleInsideMask,   ///< drawn only where some mask covers the screen
    VisibleOutsideMask,  ///< drawn only where no mask covers the screen
};
BOOST_DESCRIBE_ENUM(SpriteMaskInteraction, None, VisibleInsideMask, VisibleOutsideMask)

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::SpriteMaskInteraction);
