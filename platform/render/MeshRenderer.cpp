/*
 * Picks the mesh that plain and skinned renderers draw and lists each renderer in the current
 * RenderRegistry while it is enabled. Both drawnMesh methods hand their own fields to one
 * resolver, so they follow the same rules. The two kinds register in separate lists, and OnDisable
 * has to name the list that OnEnable used.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/log/LogConsole.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/SceneObject.h"

ENGINE_REFLECT_DEFINE(Engine::MeshRenderer);
ENGINE_REFLECT_DEFINE(Engine::SkinnedMeshRenderer);

namespace Engine {

Mesh* ResolveRendererMesh(const Ref<Mesh>& mesh, const std::string& meshName, std::string& reportedName,
                          const Object& renderer) {
    if (Mesh* own = mesh.get()) {
        return own;
    }
    // No mesh and no name is a valid setting: it yields null without a warning.
    if (meshName.empty()) {
        return nullptr;
    }
    Mesh* builtin = Mesh::Builtin(meshName);
    // reportedName belongs to the calling renderer and holds the last name warned about, so a
    // wrong name asked for again stays quiet, while changing to another wrong name warns again.
    if (!builtin && reportedName != meshName) {
        reportedName = meshName;
        LogConsole::Warning("Renderer on '" + renderer.name() + "': no built-in mesh is called '" + meshName +
                            "'");
    }
    return builtin;
}

Mesh* MeshRenderer::drawnMesh() const {
    return ResolveRendererMesh(mesh, meshName, reportedName_, *this);
}

void MeshRenderer::OnEnable() {
    if (auto* registry = RenderRegistry::Current()) {
        RenderRegistry::Add(registry->meshRenderers, this);
    }
}

void MeshRenderer::OnDisable() {
    if (auto* registry = RenderRegistry::Current()) {
        RenderRegistry::Remove(registry->meshRenderers, this);
    }
}

Mesh* SkinnedMeshRenderer::drawnMesh() const {
    return ResolveRendererMesh(mesh, meshName, reportedName_, *this);
}

void SkinnedMeshRenderer::OnEnable() {
    if (auto* registry = RenderRegistry::Current()) {
        RenderRegistry::Add(registry->skinnedMeshRenderers, this);
    }
}

void SkinnedMeshRenderer::OnDisable() {
    if (auto* registry = RenderRegistry::Current()) {
        RenderRegistry::Remove(registry->skinnedMeshRenderers, this);
    }
}

}  // namespace Engine
