/*
 * Resolves the mesh to draw, preferring an assigned one over a built-in name, and enters the
 * renderer in the registry's meshRenderers list from enable to disable. Without a current registry
 * both steps are skipped.
 */
#include "platform/render/MeshRendererBase.h"

#include "platform/camera/RenderRegistry.h"
#include "platform/log/LogConsole.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/SceneObject.h"

ENGINE_REFLECT_DEFINE(Engine::MeshRendererBase);
ENGINE_REFLECT_DEFINE(Engine::MeshRenderer);
ENGINE_REFLECT_DEFINE(Engine::SkinnedMeshRenderer);

namespace Engine {

Mesh* MeshRendererBase::drawnMesh() const {
    if (Mesh* own = mesh.get()) {
        return own;
    }
    if (meshName.empty()) {
        return nullptr;
    }
    Mesh* builtin = Mesh::Builtin(meshName);
    // Remembers only the latest unknown name: "Bx" asked for twice warns once, but "Bx", "By",
    // "Bx" warns three times. The field is mutable because this lookup is const.
    if (!builtin && reportedName_ != meshName) {
        reportedName_ = meshName;
        LogConsole::Warning("Renderer on '" + name() + "': no built-in mesh is called '" + meshName + "'");
    }
    return builtin;
}

void MeshRendererBase::OnEnable() {
    if (auto* registry = RenderRegistry::Current()) {
        RenderRegistry::Add(registry->meshRenderers, this);
    }
}

void MeshRendererBase::OnDisable() {
    if (auto* registry = RenderRegistry::Current()) {
        RenderRegistry::Remove(registry->meshRenderers, this);
    }
}

}  // namespace Engine
