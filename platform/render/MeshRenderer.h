#pragma once

#include <string>

#include <boost/describe/class.hpp>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace Engine {

/// Draws a mesh at its object's transform with its material. The mesh is `mesh` when set, else
/// the built-in shape named by `meshName` ("Box", "Die", ...; see Mesh::Builtin), which is how
/// scene files give their pieces a shape without a model file.
class MeshRenderer : public Renderer {
public:
    Ref<Mesh> mesh;
    std::string meshName;

    /// The mesh a frame draws, or null (an unknown built-in name is logged once).
    Mesh* drawnMesh() const;

private:
    void OnEnable() override;
    void OnDisable() override;

    mutable std::string reportedName_;

    BOOST_DESCRIBE_CLASS(MeshRenderer, (Renderer), (mesh, meshName), (), ())
};

/// Resolves a renderer's mesh field and built-in name, logging an unknown name once per renderer.
Mesh* ResolveRendererMesh(const Ref<Mesh>& mesh, const std::string& meshName, std::string& reportedName,
                          const Object& renderer);

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::MeshRenderer);
