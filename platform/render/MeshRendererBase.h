#pragma once

#include <string>

#include <boost/describe/class.hpp>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace Engine {

/// What MeshRenderer and SkinnedMeshRenderer share: both draw a mesh at their object's transform
/// with their material. The mesh is `mesh` when set, else the built-in shape named by `meshName`
/// ("Box", "Die", ...; see Mesh::Builtin), which is how scene files give their pieces a shape
/// without a model file. Only the two types derive from it; they stay types of their own, so that
/// finding one never finds the other.
class MeshRendererBase : public Renderer {
public:
    Ref<Mesh> mesh;
    std::string meshName;

    /// The mesh a frame draws, or null (an unknown built-in name is logged once).
    Mesh* drawnMesh() const;

protected:
    MeshRendererBase() = default;

private:
    void OnEnable() override;
    void OnDisable() override;

    mutable std::string reportedName_;

    BOOST_DESCRIBE_CLASS(MeshRendererBase, (Renderer), (mesh, meshName), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::MeshRendererBase);
