#include "platform/scene/Runtime.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <typeinfo>

#include "platform/core/Time.h"
#include "platform/core/TypeName.h"
#include "platform/log/LogConsole.h"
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

// Every call out of the loop (hooks, systems, scene providers) goes through here: it counts the
// depth, so memory of objects destroyed meanwhile is only released once no hook is on the stack,
// and it keeps an exception from leaving the loop. `where` names the call for the log, and is
// only asked for when something escaped. The per-frame passes (RunPass) keep their own copy of
// this, with the try block outside their loop.
template <class Call, class Where>
bool Runtime::Guarded(Call&& call, Where&& where) {
    ++hookDepth_;
    bool completed = true;
    try {
        call();
    } catch (...) {
        LogConsole::EscapedException(where());
        completed = false;
    }
    --hookDepth_;
    return completed;
}

void Runtime::CallHook(Behaviour& behaviour, void (Behaviour::*hook)(), const char* hookName) {
    Guarded([&] { (behaviour.*hook)(); },
            [&] { return std::string(hookName) + " of " + Describe(behaviour); });
}

std::string Runtime::PathOf(const SceneObject* object) {
    std::string path;
    for (; object; object = object->parent()) {
        path = path.empty() ? object->name() : object->name() + "/" + path;
    }
    return path;
}

std::string Runtime::Describe(const Component& component) {
    return DemangledName(typeid(component)) + " on '" + PathOf(component.sceneObject()) + "'";
}

std::string Runtime::DescribeOwner(const void* owner) {
    return Describe(*static_cast<const Behaviour*>(owner));
}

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
        ServiceEntry last = std::move(services_.back());
        services_.pop_back();
        serviceBySlot_[last.slot] = nullptr;
        last.object.reset();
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
    StructureChanged();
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
        CallHook(behaviour, &Behaviour::Awake, "Awake");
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
    StructureChanged();
    UpdatePasses(behaviour);
    if (shouldRun) {
        if (!behaviour.started_ && !behaviour.startQueued_) {
            behaviour.startQueued_ = true;
            startQueue_.emplace_back(&behaviour);
        }
        CallHook(behaviour, &Behaviour::OnEnable, "OnEnable");
    } else {
        CallHook(behaviour, &Behaviour::OnDisable, "OnDisable");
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
    StructureChanged();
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
            transform->changeStamp_.Renew();
            transform->owner_ = &object;
            object.transform_ = transform;
            StructureChanged();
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
    StructureChanged();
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

std::unique_ptr<SceneObject> Runtime::Detach(SceneObject& object) {
    auto& siblings = object.parent_ ? object.parent_->children_ : object.scene_->roots_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &object; });
    std::unique_ptr<SceneObject> owned = std::move(*it);
    siblings.erase(it);
    object.parent_ = nullptr;
    StructureChanged();
    if (object.transform_) {
        object.transform_->changeStamp_.Renew();  // a new parent is a new placement
    }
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
    StructureChanged();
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

std::span<Scene* const> Runtime::scenes() const {
    loadedScenes_ = {survivors_.get(), activeScene_.get()};
    return loadedScenes_;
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
                StructureChanged();
                CallHook(*behaviour, &Behaviour::OnDisable, "OnDisable");
            }
        }
    }
    for (const auto& ref : behaviours) {
        if (Behaviour* behaviour = ref.get(); behaviour && behaviour->awoken_) {
            behaviour->awoken_ = false;
            CallHook(*behaviour, &Behaviour::OnDestroy, "OnDestroy");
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
            StructureChanged();
            CallHook(*behaviour, &Behaviour::OnDisable, "OnDisable");
        }
        if (self && behaviour->awoken_) {
            behaviour->awoken_ = false;
            CallHook(*behaviour, &Behaviour::OnDestroy, "OnDestroy");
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
    StructureChanged();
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
    const auto isDue = [&](const PendingDestroy& p) { return p.due <= now || !p.object; };
    // Most frames with delayed destructions pending have none due: they look and leave, without
    // the scratch lists below.
    if (std::none_of(pendingDestroys_.begin(), pendingDestroys_.end(), isDue)) {
        return;
    }
    std::vector<PendingDestroy> due;
    auto split = std::stable_partition(pendingDestroys_.begin(), pendingDestroys_.end(),
                                       [&](const PendingDestroy& p) { return !isDue(p); });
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
    return routines_.Start(&owner, std::move(routine));
}

void Runtime::StopRoutine(Behaviour& owner, const RoutineHandle& handle) {
    routines_.Stop(&owner, handle);
}

void Runtime::StopAllRoutines(const Behaviour& owner) {
    routines_.StopAll(&owner);
}

std::size_t Runtime::routineCount() const {
    return routines_.count();
}

// ---------------------------------------------------------------------------------------------
// The frame

Runtime::SystemId Runtime::AddSystem(FramePhase phase, std::function<void()> system) {
    const SystemId id = nextSystemId_++;
    systems_.push_back(std::make_unique<System>(System{id, phase, std::move(system), false}));
    return id;
}

void Runtime::RemoveSystem(SystemId id) {
    for (auto& system : systems_) {
        if (system->id == id) {
            system->removed = true;
        }
    }
    // A system removed while systems run (itself, say) goes once they are done.
    if (systemsRunning_ == 0) {
        std::erase_if(systems_, [](const auto& s) { return s->removed; });
    }
}

void Runtime::RunSystems(FramePhase phase) {
    // Each system is called where it lives: systems added meanwhile go to the end of the list
    // without moving it, and removed ones stay whole until the pass is over.
    const std::size_t count = systems_.size();
    ++systemsRunning_;
    for (std::size_t i = 0; i < count; ++i) {
        System& system = *systems_[i];
        if (system.phase == phase && !system.removed) {
            Guarded(system.run, [] { return std::string("an engine system"); });
        }
    }
    --systemsRunning_;
    if (systemsRunning_ == 0) {
        std::erase_if(systems_, [](const auto& s) { return s->removed; });
    }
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
                CallHook(*behaviour, &Behaviour::Start, "Start");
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
            // The scan reads the packed pass bits; only behaviours that run are touched. Most
            // behaviours take part in no fixed step, so it skips eight at a time while none of them
            // does (the bits are read afresh each time: a hook may change later behaviours' bits).
            const std::uint64_t anyOfEight = 0x0101010101010101ull * defaultBit;
            for (; i < count; ++i) {
                while (i + 8 <= count) {
                    std::uint64_t eight = 0;
                    std::memcpy(&eight, passes_.data() + i, sizeof eight);
                    if (eight & anyOfEight) {
                        break;
                    }
                    i += 8;
                    // A long idle run (a match has thousands of UI behaviours between the few with
                    // a fixed step) is crossed 32 at a look.
                    while (i + 32 <= count) {
                        std::uint64_t words[4];
                        std::memcpy(words, passes_.data() + i, sizeof words);
                        if ((words[0] | words[1] | words[2] | words[3]) & anyOfEight) {
                            break;
                        }
                        i += 32;
                    }
                }
                if (i >= count) {
                    break;
                }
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
                LogConsole::EscapedException(std::string(hookName) + " of " + Describe(*behaviour));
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
    routines_.BeginFrame();
    time.unscaledDeltaTime = static_cast<float>(realDeltaSeconds);
    time.realtime += realDeltaSeconds;
    const float capped = std::min(static_cast<float>(realDeltaSeconds), time.maximumDeltaTime);
    time.unscaledTime += capped;
    time.deltaTime = capped * time.timeScale;
    time.time += time.deltaTime;

    RunStarts();
    RunFixedSteps();
    RunPass([](Behaviour& b) { b.Update(); }, "Update", Behaviour::kDefaultUpdate);
    // Tweens advance in the update pass, before the routines: a routine waiting for a tween
    // resumes in the frame the tween completes.
    RunSystems(FramePhase::Tweens);
    routines_.ResumeDue(Time::time(), Time::realtimeSinceStartup());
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
        const bool completed = Guarded([&] { built = provider(name); },
                                       [&] { return "loading scene '" + std::string(name) + "'"; });
        built = built && completed;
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
            CallHook(*behaviour, &Behaviour::OnApplicationQuit, "OnApplicationQuit");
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
    routines_.DestroyAll();
}

}  // namespace Engine
