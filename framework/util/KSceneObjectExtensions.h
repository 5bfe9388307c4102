#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace Engine {
class Dropdown;
class TypeInfo;
}  // namespace Engine

namespace Oskel {

namespace Detail {

/// One cache of component lookups: per scene object, per component type, what a lookup found.
///
/// Entries are keyed by the object's instance id, which is never reused, and hold weak references
/// to the object and to what was found. So an object made later at a dead one's address never
/// receives the dead one's components, a component destroyed since is never handed out (its entry
/// counts as not cached), and the entries of destroyed objects are dropped when met and swept
/// when the map has doubled since the last sweep. Main thread only.
class ComponentLookupCache {
public:
    /// One remembered lookup: `found` false is a remembered miss.
    struct Single {
        Engine::Ref<Engine::Component> component;
        void* typed = nullptr;  ///< the component as the looked-up type (an interface may sit at an offset)
        bool found = false;
    };
    struct Many {
        std::vector<Engine::Ref<Engine::Component>> components;
        std::vector<void*> typed;
    };

    /// The live remembered result for (object, type), or null when there is none to trust.
    const Single* FindSingle(const Engine::SceneObject& object, std::size_t typeKey);
    const Many* FindMany(const Engine::SceneObject& object, std::size_t typeKey);
    /// Remembers a result; nothing is kept for an object already destroyed.
    void StoreSingle(const Engine::SceneObject& object, std::size_t typeKey, Engine::Component* component,
                     void* typed);
    void StoreMany(const Engine::SceneObject& object, std::size_t typeKey,
                   std::vector<Engine::Ref<Engine::Component>> components, std::vector<void*> typed);

    /// Objects with entries (destroyed ones not yet swept included).
    std::size_t ObjectCount() const { return objects_.size(); }

private:
    template <class Result>
    struct Slot {
        std::size_t typeKey;
        Result result;
    };
    struct ObjectEntry {
        Engine::Ref<Engine::SceneObject> object;
        std::vector<Slot<Single>> singles;
        std::vector<Slot<Many>> manies;
    };

    ObjectEntry* Entry(const Engine::SceneObject& object);
    ObjectEntry& EntryForStore(const Engine::SceneObject& object);
    void SweepDestroyed();

    std::unordered_map<Engine::InstanceId, ObjectEntry> objects_;
    std::size_t sweepAt_ = 64;
};

/// A small number per C++ type, the caches' type key.
std::size_t NextTypeKey();
template <class T>
std::size_t TypeKey() {
    static const std::size_t key = NextTypeKey();
    return key;
}

template <class T>
Engine::Component* AsComponent(T* found) {
    if constexpr (std::is_base_of_v<Engine::Component, T>) {
        return found;
    } else {
        return dynamic_cast<Engine::Component*>(found);
    }
}

}  // namespace Detail

/// Helpers on scene objects: component lookups remembered per object and type, get-or-add of a
/// component, a destroyed-reference test and the selected text of a drop-down.
///
/// The five caches live for the process. A found component is remembered; a miss is looked up
/// again next time, except in the inactive-parent lookup, which remembers its miss too (adding the
/// component later does not change that object's answer). The array lookups remember what they
/// found, an empty array included. A remembered component that has been destroyed since counts as
/// not remembered, and a destroyed object's entries are forgotten. Main thread only.
class KSceneObjectExtensions {
public:
    KSceneObjectExtensions() = delete;

    /// The T on the object itself.
    template <class T>
    static T* GetCachedComponent(const Engine::SceneObject* gameObject) {
        return CachedSingle<T>(AllCaches().s_GameObjectComponentMap, gameObject, false,
                               [](const Engine::SceneObject& o) { return o.GetComponent<T>(); });
    }
    /// The T on the object or its nearest active ancestor that has one.
    template <class T>
    static T* GetCachedParentComponent(const Engine::SceneObject* gameObject) {
        return CachedSingle<T>(AllCaches().s_GameObjectParentComponentMap, gameObject, false,
                               [](const Engine::SceneObject& o) { return o.GetComponentInParent<T>(); });
    }
    /// The first T on the object or up through its ancestors, inactive ones included. A miss is
    /// remembered as well.
    template <class T>
    static T* GetCachedInactiveComponentInParent(const Engine::SceneObject* gameObject) {
        return CachedSingle<T>(AllCaches().s_GameObjectInactiveParentComponentMap, gameObject, true,
                               [](const Engine::SceneObject& o) { return o.GetComponentInParent<T>(true); });
    }
    /// Every T on the object itself.
    template <class T>
    static std::vector<T*> GetCachedComponents(const Engine::SceneObject* gameObject) {
        return CachedMany<T>(AllCaches().s_GameObjectComponentsMap, gameObject,
                             [](const Engine::SceneObject& o) { return o.GetComponents<T>(); });
    }
    /// Every T on the object and its active ancestors, nearest first.
    template <class T>
    static std::vector<T*> GetCachedParentComponents(const Engine::SceneObject* gameObject) {
        return CachedMany<T>(AllCaches().s_GameObjectParentComponentsMap, gameObject,
                             [](const Engine::SceneObject& o) { return o.GetComponentsInParent<T>(); });
    }

    /// The T on the object (with `hierachy`: the first in its active subtree, the object first),
    /// else a new T added to the object. Null for no object.
    template <class T>
    static T* GetOrAddComponent(Engine::SceneObject* parentGO, bool hierachy = false) {
        if (!parentGO) {
            return nullptr;
        }
        T* found = hierachy ? parentGO->GetComponentInChildren<T>() : parentGO->GetComponent<T>();
        return found ? found : parentGO->AddComponent<T>();
    }
    /// The same for a component type known by its reflection. A type that is not a component, or
    /// that cannot be made, is refused with an error line and null.
    static Engine::Component* GetOrAddComponent(Engine::SceneObject* parentGO, const Engine::TypeInfo& type,
                                                bool hierachy = false);

    /// True when the reference was set and its object has been destroyed since; false for a
    /// reference never set and for a live object.
    template <class T>
    static bool IsDestroyed(const Engine::Ref<T>& gameObject) {
        return gameObject.WasAssigned() && gameObject.get() == nullptr;
    }

    /// The text of the drop-down's selected option; "" for no drop-down or no option selected.
    static std::string GetTextValue(const Engine::Dropdown* dropdown);

    /// Objects with entries in each cache (destroyed ones not yet swept included); for tests and
    /// diagnostics.
    static std::size_t CachedObjectCount();

private:
    template <class T, class Lookup>
    static T* CachedSingle(Detail::ComponentLookupCache& cache, const Engine::SceneObject* gameObject,
                           bool rememberMiss, Lookup lookup) {
        if (!gameObject) {
            return nullptr;
        }
        const std::size_t key = Detail::TypeKey<T>();
        if (const auto* hit = cache.FindSingle(*gameObject, key)) {
            return static_cast<T*>(hit->typed);
        }
        T* found = lookup(*gameObject);
        if (found || rememberMiss) {
            cache.StoreSingle(*gameObject, key, found ? Detail::AsComponent(found) : nullptr, found);
        }
        return found;
    }

    template <class T, class Lookup>
    static std::vector<T*> CachedMany(Detail::ComponentLookupCache& cache,
                                      const Engine::SceneObject* gameObject, Lookup lookup) {
        if (!gameObject) {
            return {};
        }
        const std::size_t key = Detail::TypeKey<T>();
        if (const auto* hit = cache.FindMany(*gameObject, key)) {
            std::vector<T*> result;
            result.reserve(hit->typed.size());
            for (void* typed : hit->typed) {
                result.push_back(static_cast<T*>(typed));
            }
            return result;
        }
        std::vector<T*> found = lookup(*gameObject);
        std::vector<Engine::Ref<Engine::Component>> components;
        std::vector<void*> typed;
        components.reserve(found.size());
        typed.reserve(found.size());
        for (T* component : found) {
            components.emplace_back(Detail::AsComponent(component));
            typed.push_back(component);
        }
        cache.StoreMany(*gameObject, key, std::move(components), std::move(typed));
        return found;
    }

    // The five caches, made on first use (so a lookup from another file's start-up code is safe).
    struct Caches {
        Detail::ComponentLookupCache s_GameObjectComponentMap;
        Detail::ComponentLookupCache s_GameObjectParentComponentMap;
        Detail::ComponentLookupCache s_GameObjectInactiveParentComponentMap;
        Detail::ComponentLookupCache s_GameObjectComponentsMap;
        Detail::ComponentLookupCache s_GameObjectParentComponentsMap;
    };
    static Caches& AllCaches();
};

}  // namespace Oskel
