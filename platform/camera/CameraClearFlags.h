#pragma once

#include <boost/describe/enum.hpp>

#include "platform/reflect/ReflectDeclare.h"

namespace Engine {

/// What a camera clears its part of the screen to before drawing.
enum class CameraClearFlags {
    Skybox,      ///< the engine has no sky: cleared like SolidColor
    SolidColor,  ///< colour and depth, the colour being the camera's background colour
    Depth,       ///< depth only, drawing over what earlier cameras drew
    Nothing,     ///< nothing
};
BOOST_DESCRIBE_ENUM(CameraClearFlags, Skybox, SolidColor, Depth, Nothing)

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::CameraClearFlags);
