/*
 * Lists each light in the current RenderRegistry while it is enabled; main() returns the front of
 * that list, or null if there is none. Without a registry, enabling does nothing.
 */
#include "platform/render/Light.h"

#include "platform/camera/RenderRegistry.h"
#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Engine::Light);

namespace Engine {

Light* Light::main() {
    auto* registry = RenderRegistry::Current();
    return registry && !registry->lights.empty() ? registry->lights.front() : nullptr;
}

void Light::OnEnable() {
    if (auto* registry = RenderRegistry::Current()) {
        RenderRegistry::Add(registry->lights, this);
    }
}

void Light::OnDisable() {
    if (auto* registry = RenderRegistry::Current()) {
        RenderRegistry::Remove(registry->lights, this);
    }
}

}  // namespace Engine
