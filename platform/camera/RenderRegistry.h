#pragma once

#include <algorithm>
#include <vector>

namespace Engine {

class Camera;
class Light;
class MeshRendererBase;
class ParticleSystem;
class SpriteMask;
class SpriteRenderer;
class TextMesh;

/// (Lives beside the camera, the lowest of its users.) What there is to draw in one runtime: every running
/// renderer, mask, text, particle system and light, kept up to date by the components' enable and disable
/// hooks. A renderer walks these lists each frame instead of searching the scene, so an idle frame allocates
/// nothing.
class RenderRegistry {
public:
    template <class T>
    static void Add(std::vector<T*>& list, T* item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) {
            list.push_back(item);
        }
    }
    template <class T>
    static void Remove(std::vector<T*>& list, T* item) {
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    }

    /// The registry of the running engine, or null without one.
    static RenderRegistry* Current();

    /// Mesh renderers of both kinds (MeshRenderer and SkinnedMeshRenderer), in the order they started.
    std::vector<MeshRendererBase*> meshRenderers;
    std::vector<SpriteRenderer*> spriteRenderers;
    std::vector<SpriteMask*> spriteMasks;
    std::vector<TextMesh*> textMeshes;
    std::vector<ParticleSystem*> particleSystems;
    std::vector<Light*> lights;
    /// Running cameras, in the order they were enabled.
    std::vector<Camera*> cameras;
};

}  // namespace Engine
