/*
 * Keeps a process-wide, mutex-guarded list of transform sections and looks them up by key. Entries
 * are immutable once stored and are handed out as shared pointers, so a caller goes on using its
 * section after the lock is released, even if that key is registered again meanwhile.
 */
#include "platform/scenefile/SceneFileTransforms.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "platform/reflect/TypeInfo.h"
#include "platform/reflect/TypeOf.h"
#include "platform/scene/Transform.h"

namespace Engine {

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<const SceneFileTransformSection>> sections;
};

Registry& TheRegistry() {
    static Registry* registry = new Registry();  // never destroyed: reads may run while statics go
    return *registry;
}

}  // namespace

// Both checks run before the registry is touched, so a throw leaves the list unchanged. A part
// without a getter passes, since such a part is only read.
void SceneFileTransforms::Register(SceneFileTransformSection section) {
    if (section.key.empty() || !section.transformType ||
        !section.transformType->IsSameOrDerivedFrom(TypeOf<Transform>())) {
        throw std::invalid_argument(
            "SceneFileTransforms::Register: a section needs a key and a Transform type");
    }
    for (const auto& part : section.parts) {
        if (part.name.empty() || !part.type || !part.set) {
            throw std::invalid_argument(
                "SceneFileTransforms::Register: a part needs a name, a type and a setter");
        }
    }
    auto shared = std::make_shared<const SceneFileTransformSection>(std::move(section));
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    auto& sections = registry.sections;
    const auto it = std::find_if(sections.begin(), sections.end(),
                                 [&](const auto& existing) { return existing->key == shared->key; });
    // Replacing in place keeps the section's position, so the order All() reports does not change.
    if (it != sections.end()) {
        *it = std::move(shared);
    } else {
        sections.push_back(std::move(shared));
    }
}

std::shared_ptr<const SceneFileTransformSection> SceneFileTransforms::ForKey(std::string_view key) {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    for (const auto& section : registry.sections) {
        if (section->key == key) {
            return section;
        }
    }
    return nullptr;
}

// Returns a copy of the list, a snapshot that callers can walk without holding the lock while
// others register.
std::vector<std::shared_ptr<const SceneFileTransformSection>> SceneFileTransforms::All() {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    return registry.sections;
}

}  // namespace Engine
