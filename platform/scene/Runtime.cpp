#include "platform/scene/Runtime.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <typeinfo>

#include "platform/core/Time.h"
#include "platform/core/TypeName.h"
#include "platform/log/LogConsole.h"
#include "platform/reflect/ObjectReferences.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/tasks/MainThreadScope.h"
#include "platform/tasks/SynchronizationContext.h"

namespace Engine {

namespace {

Runtime* current = nullptr;

std::string TypeName(const Object& object) {
    return DemangledName(typeid(object));
}

std::string PathOf(const SceneObject* object) {
    std::string path;
    for (; object; object = object->parent()) {
        path = path.empty() ? object->name() : object->name() + "/" + path;
    }
    return path;
}

std::string Describe(const Component& component) {
    return TypeName(component) + " on '" + PathOf(component.sceneObject()) + "'";
}

void LogEscaped(const std::string& where) {
    try {
        throw;
    } catch (const std::exception& error) {
        LogConsole::Error("Exception in " + where + ": " + error.what());
    } catch (...) {
        LogConsole::Error("Exception in " + where + ": unknown exception");
    }
}

// Collects `root` and its subtree in pre-order, as references: a hook run for one object may
// destroy or move the others.
void CollectSubtree(SceneObject& root, std::vector<Ref<SceneObject>>& out) {
    out.emplace_back(&root);
    for (int i = 0; i < root.childCount(); ++i) {
        if (SceneObject* child = root.GetChild(i)) {
            CollectSubtree(*child, out);
        }
    }
}

// The behaviours of `root` and its subtree, objects in pre-order, as references.
std::vector<Ref<Behaviour>> CollectBehaviours(SceneObject& root) {
    std::vector<Ref<SceneObject>> subtree;
    CollectSubtree(root, subtree);
    std::vector<Ref<Behaviour>> behaviours;
    for (const auto& ref : subtree) {
        if (SceneObject* object = ref.get()) {
            for (Component* component : object->GetAllComponents()) {
                if (auto* behaviour = dynamic_cast<Behaviour*>(component)) {
                    behaviours.emplace_back(behaviour);
                }
            }
        }
    }
    return behaviours;
}

}  // namespace

// Every hook call goes through here: it counts the depth, so memory of objects destroyed by a hook
// is only released once no hook is on the stack, and it keeps an exception from leaving the loop.
#define ENGINE_CALL_HOOK(behaviour, call, hookName)                           \
    do {                                                                      \
        ++hookDepth_;                                                         \
        try {                                                                 \
            (behaviour).call;                                                 \
        } catch (...) {                                                       \
            LogEscaped(std::string(hookName) + " of " + Describe(behaviour)); \
        }                                                                     \
        --hookDepth_;                                                         \
    } while (false)

Runtime::Runtime()
    : survivors_(std::make_unique<Scene>("DontDestroyOnLoad")),
      activeScene_(std::make_unique<Scene>("Untitled")),
      assets_(std::make_unique<Scene>("Assets")),
      mainThread_(std::make_unique<MainThreadScope>()) {
    assets_->loaded_ = false;
    static std::atomic<std::uint64_t> runs{0};
    runId_ = ++runs;
    previous_ = current;
    current = this;
    Time::state() = Time::State{};
}

Runtime::~Runtime() {
    DestroyEverything();
    FreeGraveyard();
    // Services go last-made first, after the objects that may have used them.
    while (!services_.empty()) {
        services_.pop_back();
    }
    systems_.clear();
    mainThread_.reset();
    current = previous_;
}

Runtime* Runtime::Current() {
    return current;
}

SynchronizationContext& Runtime::mainContext() {
    return *mainThread_->Context();
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void Runtime::RefreshActivity(SceneObject& root) {
    // First settle every flag of the subtree, so hooks see a consistent hierarchy, then bring
    // each behaviour in line with its object, parents before children.
    UpdateActivityFlags(root);
    SyncBehaviours(root);
}

void Runtime::UpdateActivityFlags(SceneObject& object) {
    const bool parentActive =
        object.parent_ ? object.parent_->activeInHierarchy_ : object.scene_ && object.scene_->loaded_;
    object.activeInHierarchy_ = object.activeSelf_ && parentActive;
    for (const auto& child : object.children_) {
        UpdateActivityFlags(*child);
    }
}

void Runtime::SyncBehaviours(SceneObject& root) {
    const std::vector<Ref<Behaviour>> behaviours = CollectBehaviours(root);
    for (const auto& ref : behaviours) {
        if (Behaviour* behaviour = ref.get()) {
            SyncBehaviour(*behaviour);
        }
    }
}

void Runtime::SyncBehaviour(Behaviour& behaviour) {
    if (behaviour.destroyed_ || !behaviour.IsAlive()) {
        return;
    }
    SceneObject* object = behaviour.sceneObject();
    if (!object->activeInHierarchy_) {
        StopAllRoutines(behaviour);
    }
    if (object->activeInHierarchy_ && !behaviour.awoken_) {
        behaviour.awoken_ = true;
        Ref<Behaviour> self(&behaviour);
        ENGINE_CALL_HOOK(behaviour, Awake(), "Awake");
        if (!self || behaviour.destroyed_) {
            return;
        }
    }
    const bool shouldRun = behaviour.awoken_ && behaviour.enabled_ && object->activeInHierarchy_;
    if (shouldRun == behaviour.running_) {
        return;
    }
    // The flag changes before the hook, so a hook that flips the state again (an OnEnable that
    // deactivates its own object) nests a well-formed OnDisable inside it.
    behaviour.running_ = shouldRun;
    UpdatePasses(behaviour);
    if (shouldRun) {
        if (!behaviour.started_ && !behaviour.startQueued_) {
            behaviour.startQueued_ = true;
            startQueue_.emplace_back(&behaviour);
        }
        ENGINE_CALL_HOOK(behaviour, OnEnable(), "OnEnable");
    } else {
        ENGINE_CALL_HOOK(behaviour, OnDisable(), "OnDisable");
    }
}

void Runtime::RegisterBehaviour(Behaviour& behaviour) {
    behaviour.slot_ = behaviours_.size();
    behaviours_.push_back(&behaviour);
    passes_.push_back(0);
}

void Runtime::UpdatePasses(Behaviour& behaviour) {
    if (behaviour.slot_ < behaviours_.size() && behaviours_[behaviour.slot_] == &behaviour) {
        SetPasses(behaviour.slot_, behaviour.running_ && behaviour.started_ && !behaviour.destroyed_
                                       ? static_cast<std::uint8_t>(kAllPasses & ~behaviour.defaultHooks_)
                                       : std::uint8_t{0});
    }
}

void Runtime::SetPasses(std::size_t slot, std::uint8_t passes) {
    const std::uint8_t old = passes_[slot];
    for (int pass = 0; pass < 3; ++pass) {
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << pass);
        passCounts_[pass] += ((passes & bit) ? 1 : 0) - ((old & bit) ? 1 : 0);
    }
    passes_[slot] = passes;
}

void Runtime::SetActive(SceneObject& object, bool active) {
    if (!object.IsAlive() || object.activeSelf_ == active) {
        return;
    }
    object.activeSelf_ = active;
    RefreshActivity(object);
}

void Runtime::SetEnabled(Behaviour& behaviour, bool enabled) {
    if (behaviour.enabled_ == enabled || behaviour.destroyed_) {
        return;
    }
    behaviour.enabled_ = enabled;
    if (behaviour.sceneObject()) {
        SyncBehaviour(behaviour);
    }
}

void Runtime::Attach(SceneObject& object, std::unique_ptr<Component> component) {
    if (!component) {
        return;
    }
    if (auto* transform = dynamic_cast<Transform*>(component.get())) {
        if (object.transform_ && typeid(*object.transform_) == typeid(Transform) &&
            typeid(*transform) != typeid(Transform)) {
            // A specialised transform (a UI rectangle) takes the plain one's place and placement;
            // the plain one is destroyed, so references to it read null.
            Transform* old = object.transform_;
            transform->localPosition_ = old->localPosition_;
            transform->localRotation_ = old->localRotation_;
            transform->localScale_ = old->localScale_;
            transform->owner_ = &object;
            object.transform_ = transform;
            for (auto& slot : object.components_) {
                if (slot.get() == old) {
                    MarkDestroyed(*old);
                    Bury(std::move(slot));
                    slot = std::move(component);
                    break;
                }
            }
            return;
        }
        if (object.transform_) {
            LogConsole::Error("'" + PathOf(&object) +
                              "' already has a Transform; a second one is not attached");
            return;
        }
        object.transform_ = transform;
    }
    component->owner_ = &object;
    Component* raw = component.get();
    object.components_.push_back(std::move(component));
    if (auto* behaviour = dynamic_cast<Behaviour*>(raw)) {
        RegisterBehaviour(*behaviour);
        SyncBehaviour(*behaviour);
    }
}

// ---------------------------------------------------------------------------------------------
// Hierarchy

SceneObject* Runtime::CreateObject(std::string name, Transform* parent, Scene* scene) {
    std::unique_ptr<SceneObject> owned(new SceneObject(std::move(name)));
    SceneObject* object = owned.get();
    Attach(*object, std::make_unique<Transform>());
    if (parent && parent->sceneObject() && parent->IsAlive()) {
        SceneObject* parentObject = parent->sceneObject();
        object->parent_ = parentObject;
        object->scene_ = parentObject->scene_;
        parentObject->children_.push_back(std::move(owned));
    } else {
        Scene* target = scene ? scene : activeScene_.get();
        object->scene_ = target;
        target->roots_.push_back(std::move(owned));
    }
    RefreshActivity(*object);
    return object;
}

// ---------------------------------------------------------------------------------------------
// Instantiation

namespace {

// Points every object reference inside `value` that names an original at its copy.
void RemapReferences(const ValueRef& value, const std::unordered_map<const Object*, Object*>& copies) {
    ForEachObjectReference(value, [&](const ValueRef& reference) {
        Object* target = reference.ReferencedObject();
        if (const auto it = copies.find(target); target && it != copies.end()) {
            reference.SetReferencedObject(it->second);
        }
    });
}

ValueRef Whole(const Component& component, const TypeInfo& type) {
    return ValueRef(const_cast<void*>(dynamic_cast<const void*>(&component)), type);
}

}  // namespace

std::unique_ptr<SceneObject> Runtime::CloneTree(
    const SceneObject& original, std::vector<std::pair<const Component*, Component*>>& components,
    std::unordered_map<const Object*, Object*>& copies) {
    std::unique_ptr<SceneObject> copy(new SceneObject(original.name()));
    copy->activeSelf_ = original.activeSelf_;
    copy->layer_ = original.layer_;
    copy->tag_ = original.tag_;
    copies[&original] = copy.get();
    for (const auto& component : original.components_) {
        if (!component->IsAlive()) {
            continue;
        }
        if (const auto* transform = dynamic_cast<const Transform*>(component.get())) {
            std::unique_ptr<Transform> clone;
            if (typeid(*transform) != typeid(Transform)) {
                // A specialised transform is made through the reflection and its described fields
                // are copied with the other components' below.
                const TypeInfo* type = TypeRegistry::Find(std::type_index(typeid(*transform)));
                if (type) {
                    try {
                        std::unique_ptr<Component> made = type->CreateUnique<Component>();
                        if (auto* typed = dynamic_cast<Transform*>(made.get())) {
                            made.release();
                            clone.reset(typed);
                            components.emplace_back(transform, clone.get());
                        }
                    } catch (const std::exception& error) {
                        LogConsole::Error("Instantiate: " + Describe(*component) +
                                          " is copied as a plain Transform: " + error.what());
                    }
                }
            }
            if (!clone) {
                clone = std::make_unique<Transform>();
            }
            clone->localPosition_ = transform->localPosition_;
            clone->localRotation_ = transform->localRotation_;
            clone->localScale_ = transform->localScale_;
            clone->owner_ = copy.get();
            copy->transform_ = clone.get();
            copies[transform] = clone.get();
            copy->components_.push_back(std::move(clone));
            continue;
        }
        const TypeInfo* type = TypeRegistry::Find(std::type_index(typeid(*component)));
        std::unique_ptr<Component> clone;
        try {
            if (!type) {
                throw ReflectError("its type is not registered with the reflection");
            }
            clone = type->CreateUnique<Component>();
        } catch (const std::exception& error) {
            LogConsole::Error("Instantiate: " + Describe(*component) +
                              " cannot be copied and is left out: " + error.what());
            continue;
        }
        if (auto* behaviour = dynamic_cast<Behaviour*>(clone.get())) {
            behaviour->enabled_ = static_cast<const Behaviour&>(*component).enabled_;
        }
        clone->owner_ = copy.get();
        copies[component.get()] = clone.get();
        components.emplace_back(component.get(), clone.get());
        copy->components_.push_back(std::move(clone));
    }
    for (const auto& child : original.children_) {
        if (child->IsAlive()) {
            std::unique_ptr<SceneObject> childCopy = CloneTree(*child, components, copies);
            childCopy->parent_ = copy.get();
            copy->children_.push_back(std::move(childCopy));
        }
    }
    return copy;
}

SceneObject* Runtime::Instantiate(const SceneObject& original, Transform* parent, const Vector3* position,
                                  const Quaternion* rotation,
                                  std::unordered_map<const Object*, Object*>* copiesOut) {
    if (!original.IsAlive()) {
        LogConsole::Error("Instantiate: the original was destroyed");
        return nullptr;
    }
    if (parent && !parent->IsAlive()) {
        parent = nullptr;
    }
    std::unordered_map<const Object*, Object*> localCopies;
    auto& copies = copiesOut ? *copiesOut : localCopies;
    std::vector<std::pair<const Component*, Component*>> components;
    std::unique_ptr<SceneObject> root = CloneTree(original, components, copies);
    root->SetName(original.name() + "(Clone)");

    // Fields are copied only once every copy exists, so references can be pointed at the copies.
    for (const auto& [from, to] : components) {
        const TypeInfo& type = *TypeRegistry::Find(std::type_index(typeid(*from)));
        const ValueRef source = Whole(*from, type);
        const ValueRef target = Whole(*to, type);
        for (const FieldInfo* field : type.Fields()) {
            if (!IsSerializedField(*field)) {
                continue;
            }
            try {
                field->Ref(target).Assign(field->Ref(source));
                RemapReferences(field->Ref(target), copies);
            } catch (const std::exception& error) {
                LogConsole::Error("Instantiate: field '" + field->Name() + "' of " + Describe(*from) +
                                  " was not copied: " + error.what());
            }
        }
    }

    // Into the scene, asleep; then the whole copy wakes at once.
    const bool wantActive = root->activeSelf_;
    root->activeSelf_ = false;
    SceneObject* copy = root.get();
    Transform* transform = copy->transform_;
    SceneObject* parentObject = parent ? parent->sceneObject() : nullptr;
    if (parentObject) {
        copy->parent_ = parentObject;
        parentObject->children_.push_back(std::move(root));
        AssignScene(*copy, parentObject->scene_);
    } else {
        activeScene_->roots_.push_back(std::move(root));
        AssignScene(*copy, activeScene_.get());
        // Without a parent the copy stands where the original stands in the world.
        transform->SetPosition(original.transform()->position());
        transform->SetRotation(original.transform()->rotation());
    }
    if (position) {
        transform->SetPosition(*position);
    }
    if (rotation) {
        transform->SetRotation(*rotation);
    }
    for (const auto& [from, to] : components) {
        if (auto* behaviour = dynamic_cast<Behaviour*>(to)) {
            RegisterBehaviour(*behaviour);
        }
    }
    copy->activeSelf_ = wantActive;
    RefreshActivity(*copy);
    return copy;
}

std::unique_ptr<SceneObject> Runtime::Detach(SceneObject& object) {
    auto& siblings = object.parent_ ? object.parent_->children_ : object.scene_->roots_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &object; });
    std::unique_ptr<SceneObject> owned = std::move(*it);
    siblings.erase(it);
    object.parent_ = nullptr;
    return owned;
}

void Runtime::AssignScene(SceneObject& object, Scene* scene) {
    object.scene_ = scene;
    for (const auto& child : object.children_) {
        AssignScene(*child, scene);
    }
}

void Runtime::SetParent(SceneObject& object, SceneObject* parent) {
    if (!object.IsAlive() || object.parent_ == parent) {
        return;
    }
    for (const SceneObject* ancestor = parent; ancestor; ancestor = ancestor->parent_) {
        if (ancestor == &object) {
            LogConsole::Error("Cannot parent '" + PathOf(&object) + "' under itself or its own child '" +
                              PathOf(parent) + "'");
            return;
        }
    }
    Scene* scene = parent ? parent->scene_ : object.scene_;
    std::unique_ptr<SceneObject> owned = Detach(object);
    if (parent) {
        object.parent_ = parent;
        parent->children_.push_back(std::move(owned));
    } else {
        scene->roots_.push_back(std::move(owned));
    }
    AssignScene(object, scene);
    RefreshActivity(object);
}

void Runtime::SetSiblingIndex(SceneObject& object, int index) {
    auto& siblings = object.parent_ ? object.parent_->children_ : object.scene_->roots_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &object; });
    std::unique_ptr<SceneObject> owned = std::move(*it);
    siblings.erase(it);
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, std::move(owned));
}

void Runtime::DontDestroyOnLoad(SceneObject& object) {
    if (object.parent_) {
        LogConsole::Warning("DontDestroyOnLoad only works for root objects: '" + PathOf(&object) +
                            "' is kept with its scene");
        return;
    }
    if (object.scene_ == survivors_.get()) {
        return;
    }
    std::unique_ptr<SceneObject> owned = Detach(object);
    survivors_->roots_.push_back(std::move(owned));
    AssignScene(object, survivors_.get());
}

std::vector<Scene*> Runtime::scenes() const {
    return {survivors_.get(), activeScene_.get()};
}

void Runtime::ForEachObject(bool includeInactive, const std::function<void(SceneObject&)>& visit) const {
    for (Scene* scene : scenes()) {
        for (const auto& root : scene->roots_) {
            root->VisitSubtree(includeInactive, [&](const SceneObject& object) {
                visit(const_cast<SceneObject&>(object));
                return true;
            });
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Destruction

void Runtime::Destroy(Object* object, float delaySeconds) {
    if (!object || !object->IsAlive()) {
        return;
    }
    pendingDestroys_.push_back({Ref<Object>(object), Time::time() + std::max(0.0f, delaySeconds)});
}

void Runtime::DestroyImmediate(Object* object) {
    if (!object || !object->IsAlive()) {
        return;
    }
    if (auto* sceneObject = dynamic_cast<SceneObject*>(object)) {
        DestroyTree(*sceneObject);
    } else if (auto* component = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(component)) {
            LogConsole::Error("A Transform cannot be destroyed on its own; destroy its object '" +
                              PathOf(component->sceneObject()) + "' instead");
            return;
        }
        DestroyComponent(*component);
    } else {
        // Assets and other free objects: their owner keeps the memory; references read null.
        MarkDestroyed(*object);
    }
    FreeGraveyard();
}

void Runtime::DestroyTree(SceneObject& root) {
    // Every behaviour of the tree is disabled first, then every one is told it is destroyed, so an
    // OnDestroy never meets a sibling that still runs.
    const std::vector<Ref<Behaviour>> behaviours = CollectBehaviours(root);
    for (const auto& ref : behaviours) {
        if (Behaviour* behaviour = ref.get(); behaviour && !behaviour->destroyed_) {
            behaviour->destroyed_ = true;
            StopAllRoutines(*behaviour);
            if (behaviour->running_) {
                behaviour->running_ = false;
                ENGINE_CALL_HOOK(*behaviour, OnDisable(), "OnDisable");
            }
        }
    }
    for (const auto& ref : behaviours) {
        if (Behaviour* behaviour = ref.get(); behaviour && behaviour->awoken_) {
            behaviour->awoken_ = false;
            ENGINE_CALL_HOOK(*behaviour, OnDestroy(), "OnDestroy");
        }
    }
    if (!root.IsAlive()) {
        return;  // a hook destroyed it already
    }
    // Objects added to the tree by the hooks above go with it; their behaviours never woke.
    std::vector<Ref<SceneObject>> finalTree;
    CollectSubtree(root, finalTree);
    std::unique_ptr<SceneObject> owned = Detach(root);
    for (const auto& ref : finalTree) {
        SceneObject* object = ref.get();
        if (!object) {
            continue;
        }
        for (const auto& component : object->components_) {
            if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) {
                behaviour->destroyed_ = true;
                StopAllRoutines(*behaviour);
                passes_[behaviour->slot_] = 0;
                SetPasses(behaviour->slot_, 0);
                behaviours_[behaviour->slot_] = nullptr;
                behavioursHaveHoles_ = true;
            }
            MarkDestroyed(*component);
        }
        object->activeInHierarchy_ = false;
        MarkDestroyed(*object);
    }
    Bury(std::move(owned));
}

void Runtime::DestroyComponent(Component& component) {
    SceneObject* object = component.sceneObject();
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
        if (behaviour->destroyed_) {
            return;
        }
        behaviour->destroyed_ = true;
        StopAllRoutines(*behaviour);
        Ref<Behaviour> self(behaviour);
        if (behaviour->running_) {
            behaviour->running_ = false;
            ENGINE_CALL_HOOK(*behaviour, OnDisable(), "OnDisable");
        }
        if (self && behaviour->awoken_) {
            behaviour->awoken_ = false;
            ENGINE_CALL_HOOK(*behaviour, OnDestroy(), "OnDestroy");
        }
        if (!self) {
            return;
        }
        SetPasses(behaviour->slot_, 0);
        behaviours_[behaviour->slot_] = nullptr;
        behavioursHaveHoles_ = true;
    }
    auto& components = object->components_;
    auto it = std::find_if(components.begin(), components.end(),
                           [&](const auto& p) { return p.get() == &component; });
    if (it == components.end()) {
        return;
    }
    std::unique_ptr<Component> owned = std::move(*it);
    components.erase(it);
    MarkDestroyed(*owned);
    Bury(std::move(owned));
}

void Runtime::Bury(std::unique_ptr<Object> object) {
    graveyard_.push_back(std::move(object));
}

void Runtime::MarkDestroyed(Object& object) {
    object.MarkDestroyed();
}

void Runtime::FreeGraveyard() {
    // Memory of destroyed objects may still be on the stack of a running hook or routine; it goes
    // once none is.
    if (hookDepth_ > 0) {
        return;
    }
    while (!graveyard_.empty()) {
        auto dead = std::move(graveyard_);
        dead.clear();
    }
}

void Runtime::RunDeferredDestruction() {
    if (pendingDestroys_.empty()) {
        return;
    }
    const double now = Time::time();
    std::vector<PendingDestroy> due;
    auto split = std::stable_partition(pendingDestroys_.begin(), pendingDestroys_.end(),
                                       [&](const PendingDestroy& p) { return p.due > now && p.object; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(pendingDestroys_.end()));
    pendingDestroys_.erase(split, pendingDestroys_.end());
    for (const auto& pending : due) {
        DestroyImmediate(pending.object.get());
    }
}

void Runtime::CompactBehaviours() {
    if (!behavioursHaveHoles_ || hookDepth_ > 0) {
        return;
    }
    std::size_t write = 0;
    for (std::size_t read = 0; read < behaviours_.size(); ++read) {
        if (Behaviour* behaviour = behaviours_[read]) {
            behaviour->slot_ = write;
            passes_[write] = passes_[read];
            behaviours_[write++] = behaviour;
        }
    }
    behaviours_.resize(write);
    passes_.resize(write);
    behavioursHaveHoles_ = false;
}

// ---------------------------------------------------------------------------------------------
// Routines

RoutineHandle Runtime::StartRoutine(Behaviour& owner, Routine routine) {
    if (!routine.valid()) {
        LogConsole::Error("StartCoroutine on " + Describe(owner) + ": the routine is empty");
        return {};
    }
    if (owner.destroyed_ || !owner.sceneObject() || !owner.sceneObject()->activeInHierarchy()) {
        LogConsole::Error("StartCoroutine on " + Describe(owner) +
                          ": the object is inactive; the routine does not run");
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    const std::size_t slot = routines_.size();
    state->slot = slot;
    Routine::promise_type& promise = routine.handle_.promise();
    promise.link = routine.handle_;
    routines_.push_back(&promise);
    try {
        routineEntries_.push_back({&owner, state});
    } catch (...) {
        routines_.pop_back();
        throw;
    }
    routine.Release();
    RoutineHandle handle(state);
    Resume(slot);
    return handle;
}

void Runtime::Resume(std::size_t slot) {
    const Routine::Handle current = routines_[slot]->link;
    current.promise().status = RoutineStatus::Running;
    ++hookDepth_;
    current.resume();
    --hookDepth_;
    SettleRoutine(slot);
}

// After a resume: the routine ends here if its body returned or it was stopped while it ran.
void Runtime::SettleRoutine(std::size_t slot) {
    Routine::promise_type* promise = routines_[slot];
    if (!promise) {
        return;
    }
    if (routineEntries_[slot].state->stopRequested) {
        --deferredStops_;
        EndRoutine(slot, nullptr);
    } else if (promise->status >= RoutineStatus::Finished) {
        EndRoutine(slot, nullptr);
    }
}

void Runtime::EndRoutine(std::size_t slot, std::exception_ptr error) {
    Routine::promise_type* promise = std::exchange(routines_[slot], nullptr);
    RoutineEntry& entry = routineEntries_[slot];
    Behaviour* owner = std::exchange(entry.owner, nullptr);
    entry.state->finished = true;
    ++endedRoutines_;
    if (promise->status == RoutineStatus::Failed) {
        error = promise->TakeError();
    }
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (...) {
            LogEscaped("a routine of " + (owner ? Describe(*owner) : std::string("a destroyed behaviour")));
        }
    }
    // Last, as it runs the destructors of the routine's locals, which may start or stop routines.
    Routine::Handle::from_promise(*promise).destroy();
}

void Runtime::StopRoutineAt(std::size_t slot) {
    routineEntries_[slot].state->stopRequested = true;
    if (routines_[slot]->link.promise().status == RoutineStatus::Running) {
        ++deferredStops_;
    } else {
        EndRoutine(slot, nullptr);
    }
}

void Runtime::StopRoutine(Behaviour& owner, const RoutineHandle& handle) {
    const auto state = handle.Lock();
    // The slot is checked against the list, as a handle may come from another runtime.
    if (!state || state->Ended() || state->slot >= routineEntries_.size()) {
        return;
    }
    const RoutineEntry& entry = routineEntries_[state->slot];
    if (entry.state != state || entry.owner != &owner) {
        return;
    }
    StopRoutineAt(state->slot);
}

void Runtime::StopAllRoutines(const Behaviour& owner) {
    // By index: ending a routine runs its destructors, which may start others.
    for (std::size_t slot = 0; slot < routineEntries_.size(); ++slot) {
        const RoutineEntry& entry = routineEntries_[slot];
        if (entry.owner == &owner && !entry.state->stopRequested) {
            StopRoutineAt(slot);
        }
    }
}

std::size_t Runtime::routineCount() const {
    return static_cast<std::size_t>(
        std::count_if(routineEntries_.begin(), routineEntries_.end(),
                      [](const RoutineEntry& entry) { return entry.owner && !entry.state->stopRequested; }));
}

bool Runtime::WaitIsOver(std::size_t slot, double now, double real) {
    const Routine::promise_type& promise = routines_[slot]->link.promise();
    switch (promise.status) {
        case RoutineStatus::NextFrame:
            return true;
        case RoutineStatus::ScaledTime:
            return now >= promise.detail.until;
        case RoutineStatus::RealTime:
            return real >= promise.detail.until;
        case RoutineStatus::Condition:
            try {
                return promise.detail.condition->Ready();
            } catch (...) {
                EndRoutine(slot, std::current_exception());
                return false;
            }
        case RoutineStatus::Running:  // further up the stack: this frame runs from inside it
        case RoutineStatus::Finished:
        case RoutineStatus::Failed:
            return false;
    }
    return false;
}

void Runtime::ResumeRoutines() {
    const double now = Time::time();
    const double real = Time::realtimeSinceStartup();
    ++hookDepth_;
    // Routines started while this runs have already run to their first wait; they are past the
    // due ones, as is everything started earlier in this frame.
    const std::size_t count = routinesDue_;
    // Lean on purpose: with thousands of routines this loop is bound by how many frames the
    // processor can fetch at once, and that shrinks with every instruction spent per routine.
    for (std::size_t i = 0; i < count; ++i) {
        const Routine::promise_type* root = routines_[i];
        if (!root) {
            continue;
        }
        const Routine::Handle current = root->link;
        if (current.promise().status != RoutineStatus::NextFrame && !WaitIsOver(i, now, real)) {
            continue;
        }
        // Exceptions never leave a resume: the root keeps them for EndRoutine to log.
        current.promise().status = RoutineStatus::Running;
        current.resume();
        if (root->status >= RoutineStatus::Finished || deferredStops_ > 0) [[unlikely]] {
            SettleRoutine(i);
        }
    }
    --hookDepth_;
    // Squeezing the list renumbers every routine, so it waits until a fair share has ended, and
    // until no hook or routine that may hold a slot number is on the stack.
    if (hookDepth_ == 0 && endedRoutines_ > 0 && endedRoutines_ * 16 >= routines_.size()) {
        CompactRoutines();
    }
}

void Runtime::CompactRoutines() {
    std::size_t write = 0;
    std::size_t due = 0;
    for (std::size_t read = 0; read < routines_.size(); ++read) {
        Routine::promise_type* promise = routines_[read];
        if (!promise) {
            continue;
        }
        if (read < routinesDue_) {
            ++due;
        }
        if (write != read) {
            routines_[write] = promise;
            routineEntries_[write] = std::move(routineEntries_[read]);
        }
        routineEntries_[write].state->slot = write;
        ++write;
    }
    routines_.resize(write);
    routineEntries_.resize(write);
    routinesDue_ = due;
    endedRoutines_ = 0;
}

// ---------------------------------------------------------------------------------------------
// The frame

Runtime::SystemId Runtime::AddSystem(FramePhase phase, std::function<void()> system) {
    const SystemId id = nextSystemId_++;
    systems_.push_back({id, phase, std::move(system)});
    return id;
}

void Runtime::RemoveSystem(SystemId id) {
    for (auto& system : systems_) {
        if (system.id == id) {
            system.run = nullptr;
        }
    }
}

void Runtime::RunSystems(FramePhase phase) {
    const std::size_t count = systems_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (systems_[i].phase == phase && systems_[i].run) {
            auto run = systems_[i].run;
            ++hookDepth_;
            try {
                run();
            } catch (...) {
                LogEscaped("an engine system");
            }
            --hookDepth_;
        }
    }
    std::erase_if(systems_, [](const System& s) { return !s.run; });
}

void Runtime::RunStarts() {
    while (!startQueue_.empty()) {
        auto queue = std::move(startQueue_);
        startQueue_.clear();
        for (const auto& ref : queue) {
            Behaviour* behaviour = ref.get();
            if (!behaviour) {
                continue;
            }
            behaviour->startQueued_ = false;
            if (behaviour->running_ && !behaviour->started_) {
                behaviour->started_ = true;
                UpdatePasses(*behaviour);
                ENGINE_CALL_HOOK(*behaviour, Start(), "Start");
            }
        }
    }
}

// One per-frame hook over every started, running behaviour in creation order. Behaviours added
// during the pass are not visited by it (they have not started yet anyway). The try block sits
// outside the loop, so the common case costs nothing per call; an exception resumes the loop
// with the next behaviour.
//
// Speculative devirtualization is off here: the only override GCC can see in this file is the empty
// default, so its guess is wrong for every behaviour that takes part in a pass and only costs.
template <class Call>
__attribute__((optimize("no-devirtualize-speculatively"))) void Runtime::RunPass(Call call,
                                                                                 const char* hookName,
                                                                                 std::uint8_t defaultBit) {
    if (passCounts_[defaultBit >> 1] == 0) {
        return;  // nobody overrides this hook (LateUpdate, typically): no scan at all
    }
    const std::size_t count = behaviours_.size();
    std::size_t i = 0;
    ++hookDepth_;
    while (i < count) {
        try {
            // The scan reads the packed pass bits; only behaviours that run are touched.
            for (; i < count; ++i) {
                if (passes_[i] & defaultBit) {
                    Behaviour* behaviour = behaviours_[i];
                    call(*behaviour);
                    if ((behaviour->defaultHooks_ & defaultBit) && behaviours_[i] == behaviour) {
                        SetPasses(i, static_cast<std::uint8_t>(passes_[i] & ~defaultBit));
                    }
                }
            }
        } catch (...) {
            if (Behaviour* behaviour = behaviours_[i]) {
                LogEscaped(std::string(hookName) + " of " + Describe(*behaviour));
            }
            ++i;
        }
    }
    --hookDepth_;
}

void Runtime::RunFixedSteps() {
    Time::State& time = Time::state();
    time.fixedAccumulator += time.deltaTime;
    // A frame never runs more fixed steps than its capped delta allows, plus one for rounding.
    const int maxSteps = static_cast<int>(time.maximumDeltaTime / time.fixedDeltaTime) + 1;
    int steps = 0;
    const float frameDelta = time.deltaTime;
    while (time.fixedAccumulator + 1e-9 >= time.fixedDeltaTime && steps < maxSteps) {
        time.fixedAccumulator -= time.fixedDeltaTime;
        time.fixedTime += time.fixedDeltaTime;
        time.inFixedStep = true;
        time.deltaTime = time.fixedDeltaTime;
        RunPass([](Behaviour& b) { b.FixedUpdate(); }, "FixedUpdate", Behaviour::kDefaultFixedUpdate);
        RunSystems(FramePhase::FixedStep);
        time.inFixedStep = false;
        time.deltaTime = frameDelta;
        ++steps;
    }
    if (steps == maxSteps) {
        time.fixedAccumulator = std::min<double>(time.fixedAccumulator, time.fixedDeltaTime);
    }
}

void Runtime::Step(double realDeltaSeconds) {
    if (!playing_) {
        return;
    }
    if (!(realDeltaSeconds >= 0)) {
        realDeltaSeconds = 0;
    }
    inFrame_ = true;
    RunSystems(FramePhase::Input);

    Time::State& time = Time::state();
    time.frameCount += 1;
    // Every routine listed by now began its wait in an earlier frame.
    routinesDue_ = routines_.size();
    time.unscaledDeltaTime = static_cast<float>(realDeltaSeconds);
    time.realtime += realDeltaSeconds;
    const float capped = std::min(static_cast<float>(realDeltaSeconds), time.maximumDeltaTime);
    time.unscaledTime += capped;
    time.deltaTime = capped * time.timeScale;
    time.time += time.deltaTime;

    RunStarts();
    RunFixedSteps();
    RunPass([](Behaviour& b) { b.Update(); }, "Update", Behaviour::kDefaultUpdate);
    ResumeRoutines();
    RunSystems(FramePhase::Tweens);
    RunPass([](Behaviour& b) { b.LateUpdate(); }, "LateUpdate", Behaviour::kDefaultLateUpdate);
    mainThread_->Context()->Drain();
    RunDeferredDestruction();
    if (sceneLoadPending_) {
        sceneLoadPending_ = false;
        LoadSceneNow(std::exchange(pendingSceneLoad_, {}));
    }
    FreeGraveyard();
    CompactBehaviours();
    RunSystems(FramePhase::Render);
    inFrame_ = false;
    if (quitRequested_) {
        RunQuit();
    }
}

// ---------------------------------------------------------------------------------------------
// Scenes and the end of play

void Runtime::AddSceneProvider(SceneProvider provider) {
    sceneProviders_.push_back(std::move(provider));
}

bool Runtime::LoadScene(std::string_view name) {
    if (inFrame_) {
        pendingSceneLoad_ = std::string(name);
        sceneLoadPending_ = true;
        return true;
    }
    return LoadSceneNow(name);
}

bool Runtime::LoadSceneNow(std::string_view name) {
    // The new scene is built first, asleep (not yet loaded), so that an unknown name or a failing
    // provider leaves the current scene as it was.
    auto old = std::move(activeScene_);
    activeScene_ = std::make_unique<Scene>(std::string(name));
    activeScene_->loaded_ = false;
    bool built = false;
    for (const auto& provider : sceneProviders_) {
        ++hookDepth_;
        try {
            built = provider(name);
        } catch (...) {
            LogEscaped("loading scene '" + std::string(name) + "'");
            built = false;
        }
        --hookDepth_;
        if (built) {
            break;
        }
        // A provider that failed half-way leaves nothing behind.
        for (SceneObject* root : activeScene_->GetRootGameObjects()) {
            DestroyImmediate(root);
        }
    }
    if (!built) {
        LogConsole::Error("LoadScene: no scene named '" + std::string(name) + "'");
        activeScene_ = std::move(old);
        FreeGraveyard();
        return false;
    }
    for (SceneObject* root : old->GetRootGameObjects()) {
        DestroyImmediate(root);
    }
    FreeGraveyard();
    old.reset();
    // The whole scene wakes together: every flag first, so each Awake finds the others active.
    activeScene_->loaded_ = true;
    const auto roots = activeScene_->GetRootGameObjects();
    for (SceneObject* root : roots) {
        UpdateActivityFlags(*root);
    }
    for (SceneObject* root : roots) {
        if (root->IsAlive()) {
            SyncBehaviours(*root);
        }
    }
    return true;
}

void Runtime::RunQuit() {
    if (!playing_) {
        return;
    }
    std::vector<Ref<Behaviour>> awake;
    for (Behaviour* behaviour : behaviours_) {
        if (behaviour && behaviour->awoken_ && !behaviour->destroyed_) {
            awake.emplace_back(behaviour);
        }
    }
    for (const auto& ref : awake) {
        if (Behaviour* behaviour = ref.get()) {
            ENGINE_CALL_HOOK(*behaviour, OnApplicationQuit(), "OnApplicationQuit");
        }
    }
    playing_ = false;
    DestroyEverything();
    FreeGraveyard();
}

void Runtime::DestroyEverything() {
    for (Scene* scene : {activeScene_.get(), survivors_.get(), assets_.get()}) {
        while (!scene->roots_.empty()) {
            SceneObject* root = scene->roots_.front().get();
            if (root->IsAlive()) {
                DestroyImmediate(root);
            } else {
                scene->roots_.erase(scene->roots_.begin());
            }
        }
    }
    // By index: destroying frames runs destructors, which may start or stop routines.
    for (std::size_t slot = 0; slot < routines_.size(); ++slot) {
        if (Routine::promise_type* promise = std::exchange(routines_[slot], nullptr)) {
            RoutineEntry& entry = routineEntries_[slot];
            entry.owner = nullptr;
            entry.state->stopRequested = true;
            if (promise->status == RoutineStatus::Failed) {
                promise->TakeError();
            }
            Routine::Handle::from_promise(*promise).destroy();
        }
    }
    routines_.clear();
    routineEntries_.clear();
    routinesDue_ = 0;
    endedRoutines_ = 0;
    deferredStops_ = 0;
}

}  // namespace Engine
