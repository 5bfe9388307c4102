/*
 * Supplies the defaults that graphics share: finding the RectTransform and nearest Canvas, a hit
 * test over the whole rectangle that fails without a RectTransform, and a Populate that adds no
 * geometry until overridden.
 */
#include "platform/ui/Graphic.h"

#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

ENGINE_REFLECT_DEFINE(Engine::Graphic);

namespace Engine {

RectTransform* Graphic::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

Canvas* Graphic::canvas() const {
    return GetComponentInParent<Canvas>(true);
}

bool Graphic::Raycast(const Vector2& screenPoint) const {
    const RectTransform* rect = rectTransform();
    return rect && rect->ContainsScreenPoint(screenPoint);
}

void Graphic::Populate(UIMeshBuilder& /*builder*/) {}

}  // namespace Engine
