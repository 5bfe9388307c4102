/*
 * Walks from an object up through its parents and folds their enabled groups into one Effect,
 * computed afresh on each call.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"

ENGINE_REFLECT_DEFINE(Engine::CanvasGroup);

namespace Engine {

CanvasGroup::Effect CanvasGroup::Of(const SceneObject& object) {
    Effect effect;
    for (const SceneObject* node = &object; node; node = node->parent()) {
        bool stop = false;
        node->ForEachComponent<CanvasGroup>([&](const CanvasGroup* group) {
            if (!group->enabled()) {
                return;
            }
            // A NaN or infinite alpha counts as 1; clamping comes before multiplying, so 1.5 and
            // 0.5 give 0.5.
            effect.alpha *= std::isfinite(group->alpha) ? std::clamp(group->alpha, 0.0f, 1.0f) : 1.0f;
            effect.interactable = effect.interactable && group->interactable;
            effect.blocksRaycasts = effect.blocksRaycasts && group->blocksRaycasts;
            stop = stop || group->ignoreParentGroups;
        });
        // Tested after the whole node, so other groups on the same object still count.
        if (stop) {
            break;
        }
    }
    return effect;
}

}  // namespace Engine
