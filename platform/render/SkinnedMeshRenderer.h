#pragma once

#include <boost/describe/class.hpp>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/render/MeshRendererBase.h"

namespace Engine {

/// The renderer of character models (the pawns). The game's models are rigid pieces, so it draws
/// exactly like a MeshRenderer; it is a type of its own because code finds pawn bodies by it.
class SkinnedMeshRenderer : public MeshRendererBase {
    BOOST_DESCRIBE_CLASS(SkinnedMeshRenderer, (MeshRendererBase), (), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::SkinnedMeshRenderer);
