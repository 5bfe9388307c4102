#pragma once

#include <boost/describe/class.hpp>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/render/MeshRendererBase.h"

namespace Engine {

/// Draws a mesh at its object's transform with its material (see MeshRendererBase).
class MeshRenderer : public MeshRendererBase {
    BOOST_DESCRIBE_CLASS(MeshRenderer, (MeshRendererBase), (), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::MeshRenderer);
