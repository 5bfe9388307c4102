#pragma once

#include <string>

#include <boost/describe/class.hpp>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace Engine {

/// The renderer of character models (the pawns). The game's models are rigid pieces, so it draws
/// exactly like a MeshRenderer; it is a type of its own because code finds pawn bodies by it.
class SkinnedMeshRenderer : public Renderer {
public:
    Ref<Mesh> mesh;
    std::string meshName;

    /// The mesh a frame draws, or null (an unknown built-in name is logged once).
    Mesh* drawnMesh() const;

private:
    void OnEnable() override;
    void OnDisable() override;

    mutable std::string reportedName_;

    BOOST_DESCRIBE_CLASS(SkinnedMeshRenderer, (Renderer), (mesh, meshName), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::SkinnedMeshRenderer);
