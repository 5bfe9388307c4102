#include "framework/util/KUtil.h"

#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace Oskel {

int KUtil::GetStageInUrl() {
    return 0;
}

// Counts up before returning, so a counter at 5 gives 6; the 32-bit counter is separate, and the
// two can give equal numbers.
std::int64_t KUtil::CreateUniqueId() {
    return ++s_uniqueIndex;
}

std::int32_t KUtil::CreateUniqueId32() {
    return ++s_uniqueIndex32;
}

std::int64_t KUtil::SetUniqueIndex(int value) {
    s_uniqueIndex = value;
    return value;
}

void KUtil::ResetTransform(Engine::Transform* tm, bool scale) {
    if (!tm) {
        return;
    }
    tm->SetLocalPosition(Engine::Vector3::zero);
    tm->SetLocalRotation(Engine::Quaternion::identity);
    if (scale) {
        tm->SetLocalScale(Engine::Vector3::one);
    }
}

void KUtil::DestroyAllChildren(Engine::Transform* parentTM, bool destroyImmediate) {
    if (!parentTM) {
        return;
    }
    std::vector<Engine::Transform*> children;
    // Last to first, because an immediate destroy shortens the list: with three children the
    // indices 2, 1, 0 stay valid, while counting up would skip one.
    for (int i = parentTM->childCount(); i-- > 0;) {
        Engine::Transform* child = parentTM->GetChild(i);
        children.push_back(child);
        if (destroyImmediate) {
            Engine::Object::DestroyImmediate(child->sceneObject());
        } else {
            Engine::Object::Destroy(child->sceneObject());
        }
    }
    if (!destroyImmediate) {
        // Deferred objects live until the end of the frame; detaching them empties the parent now,
        // so rows added next do not mix with old ones.
        for (Engine::Transform* child : children) {
            child->SetParent(nullptr);
        }
    }
}

void KUtil::DestroyAllChildren(Engine::SceneObject* parentGO, bool destroyImmediate) {
    if (parentGO) {
        DestroyAllChildren(parentGO->transform(), destroyImmediate);
    }
}

}  // namespace Oskel
