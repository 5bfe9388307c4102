#pragma once

#include <memory>

#include <boost/describe/class.hpp>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/render/Material.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace Engine {

/// What the mesh and sprite renderers share: the material and the enabled flag (a disabled
/// renderer, or one on an inactive object, is not drawn).
///
/// `sharedMaterial` may be used by many renderers; changing it changes them all. `material()`
/// gives this renderer its own copy the first time it is asked (later calls return the same copy),
/// so that colouring one pawn leaves the others alone. Assigning a material (SetMaterial, or the
/// field directly) makes it the one drawn and lets go of the copy.
class Renderer : public Behaviour {
public:
    Ref<Material> sharedMaterial;

    /// This renderer's own copy of its material, made from `sharedMaterial` on first use (from a
    /// plain white material when there is none). Never null while the renderer lives.
    Material* material();
    /// Draws with `material` from now on (null draws with the renderer's default).
    void SetMaterial(Material* material);
    void SetSharedMaterial(Material* material) { SetMaterial(material); }
    /// The material a frame draws with: the copy, unless a different shared material was assigned
    /// since it was made; null when there is none.
    Material* drawnMaterial() const;

private:
    std::unique_ptr<Material> instance_;
    /// The shared material the copy was made from (0: none); a different one assigned since wins.
    InstanceId instanceSource_ = 0;

    BOOST_DESCRIBE_CLASS(Renderer, (Behaviour), (sharedMaterial), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::Renderer);
