#pragma once

#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace Engine {

/// Sends UI events to the components that implement a handler interface (EventHandlers.h). A
/// component counts when it is alive, its object is active in the hierarchy and, for behaviours,
/// it is enabled and running.
class ExecuteEvents {
public:
    template <class Handler>
    static std::vector<Handler*> HandlersOn(const SceneObject* object) {
        std::vector<Handler*> handlers;
        if (!object || !object->IsAlive() || !object->activeInHierarchy()) {
            return handlers;
        }
        for (Component* component : object->GetAllComponents()) {
            if (const auto* behaviour = dynamic_cast<const Behaviour*>(component);
                behaviour && !behaviour->isActiveAndEnabled()) {
                continue;
            }
            if (auto* handler = dynamic_cast<Handler*>(component)) {
                handlers.push_back(handler);
            }
        }
        return handlers;
    }

    /// The first object from `start` up the parent chain with a handler, or null.
    template <class Handler>
    static SceneObject* GetEventHandler(SceneObject* start) {
        for (SceneObject* object = start; object; object = object->parent()) {
            if (!HandlersOn<Handler>(object).empty()) {
                return object;
            }
        }
        return nullptr;
    }

    /// Calls `call(handler)` on every handler on `target` itself; false when there was none.
    template <class Handler, class Call>
    static bool Execute(SceneObject* target, Call&& call) {
        const std::vector<Handler*> handlers = HandlersOn<Handler>(target);
        std::vector<Ref<Component>> alive;
        for (Handler* handler : handlers) {
            alive.emplace_back(dynamic_cast<Component*>(handler));
        }
        for (std::size_t i = 0; i < handlers.size(); ++i) {
            // A handler may destroy the others (or itself) while it runs.
            if (alive[i]) {
                call(*handlers[i]);
            }
        }
        return !handlers.empty();
    }

    /// Execute on the first object up the chain from `start` that has a handler; that object, or
    /// null when none had one.
    template <class Handler, class Call>
    static SceneObject* ExecuteHierarchy(SceneObject* start, Call&& call) {
        SceneObject* target = GetEventHandler<Handler>(start);
        if (target) {
            Execute<Handler>(target, call);
        }
        return target;
    }
};

}  // namespace Engine
