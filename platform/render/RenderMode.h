#pragma once

#include <boost/describe/enum.hpp>

#include "platform/reflect/ReflectDeclare.h"

namespace Engine {

/// How a material's surface meets what is behind it.
enum class RenderMode {
    Opaque,       ///< drawn first, writes depth; the colour's alpha is ignored
    Transparent,  ///< alpha-blended over the opaque scene, farthest first, without writing depth
};
BOOST_DESCRIBE_ENUM(RenderMode, Opaque, Transparent)

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::RenderMode);
