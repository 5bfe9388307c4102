#pragma once

#include <boost/describe/class.hpp>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"

namespace Engine {

class Canvas;
class RectTransform;
class UIMeshBuilder;

/// Something a canvas draws in its RectTransform's rectangle: the base of Image and Text. It is
/// drawn (and hit by the pointer, when `raycastTarget`) while its object is active and the
/// component enabled, under a Canvas.
class Graphic : public Behaviour {
public:
    Color color = Color::white;
    /// Whether the pointer can hit it (EventSystem::RaycastAll).
    bool raycastTarget = true;

    /// Null when the object has no RectTransform.
    RectTransform* rectTransform() const;
    /// The nearest Canvas on this object or above, or null.
    Canvas* canvas() const;

    /// The colour a selectable's transition multiplies in (white when none). Runtime only.
    const Color& tintColor() const { return tint_; }
    void SetTintColor(const Color& tint) { tint_ = tint; }

    /// Inside the rectangle (screen pixels): the hit test of the event system.
    virtual bool Raycast(const Vector2& screenPoint) const;
    /// Adds this graphic's geometry (in its own rectangle's space). Nothing by default.
    virtual void Populate(UIMeshBuilder& builder);

private:
    Color tint_ = Color::white;

    BOOST_DESCRIBE_CLASS(Graphic, (Behaviour), (color, raycastTarget), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::Graphic);
