/*
 * Decides which material a renderer draws with: its private copy while that still matches the
 * shared material, otherwise the shared one.
 */
#include "platform/render/Renderer.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Engine::Renderer);

namespace Engine {

Material* Renderer::material() {
    // A copy outdated by a direct change of `sharedMaterial` fails this test and is replaced
    // below, which destroys it.
    if (instance_ && drawnMaterial() == instance_.get()) {
        return instance_.get();
    }
    if (Material* shared = sharedMaterial.get()) {
        instance_ = shared->Clone();
        instanceSource_ = shared->GetInstanceID();
    } else {
        instance_ =
            std::make_unique<Material>(name().empty() ? "Material (Instance)" : name() + " (Instance)");
        instanceSource_ = 0;
    }
    return instance_.get();
}

void Renderer::SetMaterial(Material* material) {
    sharedMaterial = material;
    instance_.reset();
    instanceSource_ = 0;
}

Material* Renderer::drawnMaterial() const {
    Material* shared = sharedMaterial.get();
    // A null shared material also keeps the copy drawn.
    if (instance_ && (!shared || shared->GetInstanceID() == instanceSource_)) {
        return instance_.get();
    }
    return shared;
}

}  // namespace Engine
