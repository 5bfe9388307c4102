// Trigger overlaps: Bullet's contact manifolds, read after each step, compared with the last
// step's and delivered as exits, then enters, then stays to both colliders' behaviours.
#include <algorithm>
#include <exception>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/log/LogConsole.h"
#include "platform/physics/BodyProxy.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderProxy.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/CachedCast.h"
#include "platform/scene/SceneObject.h"

namespace Engine {

using namespace PhysicsDetail;

// Events are gathered in full before the first callback runs, because a callback may remove
// colliders, and ForgetOverlaps then edits overlaps. The set algorithms need both lists sorted:
// CurrentOverlaps sorts its result, and erasing single pairs keeps that order. With last step's
// pairs {A, B} and this step's {B, C}, A exits, C enters and B stays.
void PhysicsWorld::Impl::DeliverTriggers() {
    std::vector<TriggerPair> current = CurrentOverlaps();
    std::vector<std::pair<TriggerEvent, TriggerPair>> events;
    {
        std::vector<TriggerPair> exits;
        std::set_difference(overlaps.begin(), overlaps.end(), current.begin(), current.end(),
                            std::back_inserter(exits));
        for (auto& pair : exits) {
            events.emplace_back(TriggerEvent::Exit, pair);
        }
        std::vector<TriggerPair> enters;
        std::set_difference(current.begin(), current.end(), overlaps.begin(), overlaps.end(),
                            std::back_inserter(enters));
        for (auto& pair : enters) {
            events.emplace_back(TriggerEvent::Enter, pair);
        }
        std::vector<TriggerPair> stays;
        std::set_intersection(current.begin(), current.end(), overlaps.begin(), overlaps.end(),
                              std::back_inserter(stays));
        for (auto& pair : stays) {
            // set_intersection copies from its first range, so the flag is this step's. A pair
            // carried over asleep remains an overlap but gets no stay.
            if (pair.evaluated) {
                events.emplace_back(TriggerEvent::Stay, pair);
            }
        }
    }
    // Stored before the callbacks run, so a collider removed inside one is erased from the new
    // list and not from one about to be replaced.
    overlaps = std::move(current);
    for (auto& [event, pair] : events) {
        Collider* a = pair.a.get();
        Collider* b = pair.b.get();
        if (!a || !b) {
            continue;
        }
        Notify(event, *a, b);
        // The first side's callbacks may have destroyed either collider, so both references are
        // tested again before the other side is told.
        if (pair.a && pair.b) {
            Notify(event, *b, a);
        }
    }
}

// Dropping the pairs here means the next comparison has nothing to exit for this collider. Enabled
// again it gets a new serial, so a touch that still holds counts as an enter.
void PhysicsWorld::Impl::ForgetOverlaps(std::uint64_t serial) {
    std::erase_if(overlaps, [serial](const TriggerPair& pair) {
        return pair.first == serial || pair.second == serial;
    });
}

PhysicsWorld::Impl::TriggerPair PhysicsWorld::Impl::MakePair(ColliderProxy* x, ColliderProxy* y) {
    // The lower serial goes first, so a pair has one form whichever body Bullet lists first:
    // serials 7 and 3 are stored as 3, 7 either way.
    if (y->serial < x->serial) {
        std::swap(x, y);
    }
    return TriggerPair{x->serial, y->serial, Ref<Collider>(x->owner), Ref<Collider>(y->owner), true};
}

std::vector<PhysicsWorld::Impl::TriggerPair> PhysicsWorld::Impl::CurrentOverlaps() {
    std::vector<TriggerPair> found;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* first = manifold->getBody0();
        const btCollisionObject* second = manifold->getBody1();
        if (!first->isActive() && !second->isActive()) {
            continue;  // not tested this step; the pairs carried over below stand for it
        }
        for (int c = 0; c < manifold->getNumContacts(); ++c) {
            const btManifoldPoint& point = manifold->getContactPoint(c);
            // A manifold also keeps points that are near but still apart. Only a distance of zero
            // or less counts as touching.
            if (point.getDistance() > 0) {
                continue;
            }
            ColliderProxy* a = ColliderAt(first, point.m_index0);
            ColliderProxy* b = ColliderAt(second, point.m_index1);
            // A pair counts when at least one side was built as a trigger and at least one side
            // belongs to a body. Two solids, or two static triggers, are passed over.
            if (!a || !b || !(a->builtTrigger || b->builtTrigger) || !(a->body || b->body)) {
                continue;
            }
            found.push_back(MakePair(a, b));
        }
    }
    // Pairs whose objects both sleep (or are static) were not looked at: they still overlap.
    for (const TriggerPair& pair : overlaps) {
        if (!pair.a || !pair.b) {
            continue;
        }
        const ColliderProxy* a = pair.a->proxy_;
        const ColliderProxy* b = pair.b->proxy_;
        // If either side is awake, the manifolds above have already answered for the pair, so
        // carrying it would hide an exit.
        if (a && b && IsAsleep(*a) && IsAsleep(*b)) {
            TriggerPair carried = pair;
            carried.evaluated = false;
            found.push_back(carried);
        }
    }
    // Sorting brings equal pairs together for unique, as one manifold can add the same pair once
    // per contact point. DeliverTriggers relies on the order too.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end(),
                            [](const TriggerPair& x, const TriggerPair& y) { return x.SameAs(y); }),
                found.end());
    return found;
}

bool PhysicsWorld::Impl::IsAsleep(const ColliderProxy& proxy) {
    if (proxy.objectInWorld) {
        return !proxy.object->isActive();
    }
    // A collider without a world object of its own sleeps when its body does. With neither it is
    // not asleep, and its pairs are not carried.
    return proxy.body && !proxy.body->body->isActive();
}

// Returns a separate list of references, so callbacks can add or remove components without
// disturbing the loop in Notify.
std::vector<Ref<Behaviour>> PhysicsWorld::Impl::Listeners(const Collider& collider) {
    std::vector<Ref<Behaviour>> listeners;
    const SceneObject* object = collider.sceneObject();
    if (!object) {
        return listeners;
    }
    // A resting die's markers hear a stay every step: the casts are learnt once per type.
    const auto add = [&listeners](Component* component) {
        if (Behaviour* behaviour = CachedCast<Behaviour>(component)) {
            listeners.emplace_back(behaviour);
        }
    };
    object->ForEachComponent<Component>(add);
    // The body's object is searched only when it is a different one; otherwise its behaviours
    // would hear each event twice.
    if (const Rigidbody* body = collider.attachedRigidbody(); body && body->sceneObject() != object) {
        body->sceneObject()->ForEachComponent<Component>(add);
    }
    return listeners;
}

void PhysicsWorld::Impl::Notify(TriggerEvent event, const Collider& receiver, Collider* other) {
    for (const Ref<Behaviour>& listener : Listeners(receiver)) {
        Behaviour* behaviour = listener.get();
        // Tested anew for each listener, since an earlier callback may have destroyed the other
        // collider or deactivated this behaviour's object.
        if (!behaviour || !other->IsAlive() || !behaviour->sceneObject() ||
            !behaviour->sceneObject()->activeInHierarchy()) {
            continue;
        }
        // Caught per listener, so one failing callback does not stop the step or keep the event
        // from the remaining listeners.
        try {
            switch (event) {
                case TriggerEvent::Enter:
                    behaviour->OnTriggerEnter(other);
                    break;
                case TriggerEvent::Stay:
                    behaviour->OnTriggerStay(other);
                    break;
                case TriggerEvent::Exit:
                    behaviour->OnTriggerExit(other);
                    break;
            }
        } catch (const std::exception& error) {
            LogConsole::Error("Exception in a trigger callback on " + Describe(*behaviour) + ": " +
                              error.what());
        } catch (...) {
            LogConsole::Error("Exception in a trigger callback on " + Describe(*behaviour));
        }
    }
}

}  // namespace Engine
