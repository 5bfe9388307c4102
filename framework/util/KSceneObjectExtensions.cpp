#include "framework/util/KSceneObjectExtensions.h"

#include <algorithm>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "framework/shell/KLogger.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/ui/Dropdown.h"

namespace Oskel {

namespace Detail {

std::size_t NextTypeKey() {
    static std::size_t next = 0;
    return ++next;
}

ComponentLookupCache::ObjectEntry* ComponentLookupCache::Entry(const Engine::SceneObject& object) {
    const auto found = objects_.find(object.GetInstanceID());
    if (found == objects_.end()) {
        return nullptr;
    }
    if (!found->second.object) {
        // Destroyed: nothing it remembered may be handed out again.
        objects_.erase(found);
        return nullptr;
    }
    return &found->second;
}

ComponentLookupCache::ObjectEntry& ComponentLookupCache::EntryForStore(const Engine::SceneObject& object) {
    auto [entry, added] = objects_.try_emplace(object.GetInstanceID());
    if (added) {
        entry->second.object = const_cast<Engine::SceneObject*>(&object);
        if (objects_.size() >= sweepAt_) {
            SweepDestroyed();
            // Sweeping again only once the map has doubled keeps the cost per new object constant.
            sweepAt_ = std::max<std::size_t>(64, objects_.size() * 2);
            entry = objects_.find(object.GetInstanceID());
        }
    }
    return entry->second;
}

void ComponentLookupCache::SweepDestroyed() {
    std::erase_if(objects_, [](const auto& item) { return !item.second.object; });
}

const ComponentLookupCache::Single* ComponentLookupCache::FindSingle(const Engine::SceneObject& object,
                                                                     std::size_t typeKey) {
    ObjectEntry* entry = Entry(object);
    if (!entry) {
        return nullptr;
    }
    for (const auto& slot : entry->singles) {
        if (slot.typeKey == typeKey) {
            // A component destroyed since it was found is not remembered any more.
            if (slot.result.found && !slot.result.component) {
                return nullptr;
            }
            return &slot.result;
        }
    }
    return nullptr;
}

const ComponentLookupCache::Many* ComponentLookupCache::FindMany(const Engine::SceneObject& object,
                                                                 std::size_t typeKey) {
    ObjectEntry* entry = Entry(object);
    if (!entry) {
        return nullptr;
    }
    for (const auto& slot : entry->manies) {
        if (slot.typeKey == typeKey) {
            const auto& components = slot.result.components;
            const bool allAlive =
                std::all_of(components.begin(), components.end(),
                            [](const auto& component) { return component.get() != nullptr; });
            return allAlive ? &slot.result : nullptr;
        }
    }
    return nullptr;
}

void ComponentLookupCache::StoreSingle(const Engine::SceneObject& object, std::size_t typeKey,
                                       Engine::Component* component, void* typed) {
    if (!object.IsAlive()) {
        return;
    }
    ObjectEntry& entry = EntryForStore(object);
    Single result{Engine::Ref<Engine::Component>(component), typed, component != nullptr};
    for (auto& slot : entry.singles) {
        if (slot.typeKey == typeKey) {
            slot.result = std::move(result);
            return;
        }
    }
    entry.singles.push_back({typeKey, std::move(result)});
}

void ComponentLookupCache::StoreMany(const Engine::SceneObject& object, std::size_t typeKey,
                                     std::vector<Engine::Ref<Engine::Component>> components,
                                     std::vector<void*> typed) {
    if (!object.IsAlive()) {
        return;
    }
    ObjectEntry& entry = EntryForStore(object);
    Many result{std::move(components), std::move(typed)};
    for (auto& slot : entry.manies) {
        if (slot.typeKey == typeKey) {
            slot.result = std::move(result);
            return;
        }
    }
    entry.manies.push_back({typeKey, std::move(result)});
}

}  // namespace Detail

namespace {

// Whether a component is of `type` or derives from it, by the reflection of its dynamic type.
bool IsOfType(const Engine::Component& component, const Engine::TypeInfo& type) {
    const Engine::TypeInfo* own = Engine::TypeRegistry::Find(std::type_index(typeid(component)));
    return own && own->IsSameOrDerivedFrom(type);
}

}  // namespace

Engine::Component* KSceneObjectExtensions::GetOrAddComponent(Engine::SceneObject* parentGO,
                                                             const Engine::TypeInfo& type, bool hierachy) {
    if (!parentGO) {
        return nullptr;
    }
    if (!type.IsSameOrDerivedFrom(Engine::TypeOf<Engine::Component>())) {
        KLogger::WriteError("[GetOrAddComponent] {0} is not a component type.", {type.QualifiedName()});
        return nullptr;
    }
    const std::vector<Engine::Component*> candidates =
        hierachy ? parentGO->GetComponentsInChildren<Engine::Component>() : parentGO->GetAllComponents();
    for (Engine::Component* component : candidates) {
        if (IsOfType(*component, type)) {
            return component;
        }
    }
    if (!type.CanCreate()) {
        KLogger::WriteError("[GetOrAddComponent] {0} cannot be created.", {type.QualifiedName()});
        return nullptr;
    }
    return parentGO->AddComponent(type.CreateUnique<Engine::Component>());
}

std::string KSceneObjectExtensions::GetTextValue(const Engine::Dropdown* dropdown) {
    if (!dropdown) {
        return {};
    }
    const int selected = dropdown->value();
    if (selected < 0 || selected >= static_cast<int>(dropdown->options.size())) {
        return {};
    }
    return dropdown->options[static_cast<std::size_t>(selected)].text;
}

std::size_t KSceneObjectExtensions::CachedObjectCount() {
    const Caches& caches = AllCaches();
    return caches.s_GameObjectComponentMap.ObjectCount() +
           caches.s_GameObjectParentComponentMap.ObjectCount() +
           caches.s_GameObjectInactiveParentComponentMap.ObjectCount() +
           caches.s_GameObjectComponentsMap.ObjectCount() +
           caches.s_GameObjectParentComponentsMap.ObjectCount();
}

KSceneObjectExtensions::Caches& KSceneObjectExtensions::AllCaches() {
    static Caches caches;
    return caches;
}

}  // namespace Oskel
