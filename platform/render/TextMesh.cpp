/*
 * Lists a text mesh in the current render registry from enable to disable; when there is no
 * registry, both calls do nothing.
 */
#include "platform/render/TextMesh.h"

#include "platform/camera/RenderRegistry.h"
#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Engine::TextMesh);

namespace Engine {

void TextMesh::OnEnable() {
    if (auto* registry = RenderRegistry::Current()) {
        RenderRegistry::Add(registry->textMeshes, this);
    }
}

void TextMesh::OnDisable() {
    if (auto* registry = RenderRegistry::Current()) {
        RenderRegistry::Remove(registry->textMeshes, this);
    }
}

}  // namespace Engine
