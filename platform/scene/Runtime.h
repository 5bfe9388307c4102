#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/routines/Routine.h"
#include "platform/routines/RoutineHandle.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/scene/Ref.h"

namespace Engine {

class Behaviour;
class Component;
class Object;
class Scene;
class SceneObject;
class MainThreadScope;
class SynchronizationContext;
class Transform;

/// Hooks into the frame for the engine's systems (input, physics, tweens, rendering), so the core
/// loop needs to know none of them.
enum class FramePhase {
    Input,      ///< first thing in the frame
    FixedStep,  ///< inside each fixed step, after FixedUpdate (physics, trigger callbacks)
    Tweens,     ///< after Update, before frame routines
    Render,     ///< last thing in the frame
};

/// The running engine: the loaded scenes, the lifecycle of every behaviour, frame routines,
/// deferred destruction and the frame loop. One exists at a time (`Current()`); static engine
/// calls (`SceneObject::Create`, `Object::Destroy`, `Time`) go to it. Tests make one per case.
///
/// One frame, in order:
///   1. Input systems
///   2. time advances (delta capped at Time::maximumDeltaTime, then scaled)
///   3. pending Start hooks
///   4. fixed steps of Time::fixedDeltaTime while the scaled time allows: FixedUpdate, then the
///      FixedStep systems (physics and its trigger callbacks)
///   5. Update, in creation order
///   6. Tween systems (so a routine waiting for a tween resumes in the frame it completes)
///   7. frame routines whose waits are over, in the order they were started
///   8. LateUpdate, in creation order
///   9. work posted to the main thread's context
///  10. deferred destruction, then a scene load asked for during the frame
///  11. Render systems; then, if Quit was called, the quit hooks and the end of play
class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The running engine, or null between runs.
    static Runtime* Current();
    /// Distinct for every runtime made in this process (1, 2, ...), so state kept in statics can
    /// tell one run from the next even when a new runtime reuses an old one's address.
    std::uint64_t runId() const { return runId_; }

    /// Runs one frame; `realDeltaSeconds` is the host's clock (the simulated step when headless).
    void Step(double realDeltaSeconds);

    /// True from construction until the quit hooks have run.
    bool isPlaying() const { return playing_; }
    bool quitRequested() const { return quitRequested_; }
    /// Asks the loop to end: the quit hooks run at the end of the current frame.
    void RequestQuit() { quitRequested_ = true; }

    // Scenes ---------------------------------------------------------------------------------
    Scene& activeScene() const { return *activeScene_; }
    /// Where loaded templates (prefabs) live: a scene that is never loaded, so nothing in it ever
    /// wakes, and that finds and scene loads do not see. Instantiate copies out of it.
    Scene& assetScene() const { return *assets_; }
    /// Builds a scene by name. A provider returns false when it does not know the name.
    using SceneProvider = std::function<bool(std::string_view name)>;
    void AddSceneProvider(SceneProvider provider);
    /// Replaces the active scene: everything not marked DontDestroyOnLoad is destroyed, then a
    /// provider builds the new scene, whose objects wake together when it is complete. Asked for
    /// during a frame, the load happens at the end of that frame. An unknown name logs an error,
    /// returns false and changes nothing.
    bool LoadScene(std::string_view name);
    void DontDestroyOnLoad(SceneObject& object);
    /// Loaded scenes: the survivors' scene first, then the active one, in a list the runtime keeps
    /// (each call refreshes it), so that asking allocates nothing.
    std::span<Scene* const> scenes() const;

    // Objects and lifecycle --------------------------------------------------------------------
    /// A new object under `parent`, else at the root of `scene` (the active scene when null).
    SceneObject* CreateObject(std::string name, Transform* parent, Scene* scene = nullptr);
    /// See Engine::Instantiate; `position` and `rotation` are a world placement when given.
    /// `copies`, when given, receives every original object and component with its copy.
    SceneObject* Instantiate(const SceneObject& original, Transform* parent, const Vector3* position,
                             const Quaternion* rotation,
                             std::unordered_map<const Object*, Object*>* copies = nullptr);
    void Destroy(Object* object, float delaySeconds);
    void DestroyImmediate(Object* object);
    void Attach(SceneObject& object, std::unique_ptr<Component> component);
    void SetActive(SceneObject& object, bool active);
    void SetEnabled(Behaviour& behaviour, bool enabled);
    void SetParent(SceneObject& object, SceneObject* parent);
    void SetSiblingIndex(SceneObject& object, int index);
    /// Changes whenever the shape of any scene of any runtime changes: an object made, destroyed,
    /// reparented or reordered, a component added or removed, an object's activity or a behaviour's
    /// running state changed. Something cached about what a subtree holds (a canvas's graphics in
    /// draw order) stays true while this reads the same; it never repeats within a process.
    static std::uint64_t StructureVersion() { return structureVersion_.load(std::memory_order_relaxed); }

    // Routines ----------------------------------------------------------------------------------
    RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutine(Behaviour& owner, const RoutineHandle& handle);
    void StopAllRoutines(const Behaviour& owner);
    /// Routines currently running (started and not yet ended).
    std::size_t routineCount() const;

    // Systems and the main thread ---------------------------------------------------------------
    using SystemId = std::uint64_t;
    SystemId AddSystem(FramePhase phase, std::function<void()> system);
    void RemoveSystem(SystemId id);
    /// The main thread's queue, drained once per frame; installed for the life of this runtime.
    SynchronizationContext& mainContext();

    /// One instance of T per runtime (the tween driver, the input state, the asset caches), made on
    /// first use and destroyed with the runtime, after every object is gone. T is constructed with
    /// a reference to the runtime when it takes one, else default-constructed.
    template <class T>
    T& Service() {
        // Looked up by a number each service type draws once per process: this runs for every
        // tween made and every UI query, and comparing type names would cost a string compare per
        // service passed.
        const std::size_t slot = ServiceSlot<T>();
        if (slot < serviceBySlot_.size() && serviceBySlot_[slot]) {
            return *static_cast<T*>(serviceBySlot_[slot]);
        }
        std::unique_ptr<T> made;
        if constexpr (std::is_constructible_v<T, Runtime&>) {
            made = std::make_unique<T>(*this);
        } else {
            made = std::make_unique<T>();
        }
        T* raw = made.get();
        services_.push_back({slot, std::unique_ptr<void, void (*)(void*)>(
                                       made.release(), [](void* p) { delete static_cast<T*>(p); })});
        if (serviceBySlot_.size() <= slot) {
            serviceBySlot_.resize(slot + 1, nullptr);
        }
        serviceBySlot_[slot] = raw;
        return *raw;
    }

    /// Calls `visit` on every live object of the loaded scenes in hierarchy order (scene by scene,
    /// root by root, a node before its subtree). Inactive subtrees only with `includeInactive`.
    void ForEachObject(bool includeInactive, const std::function<void(SceneObject&)>& visit) const;

private:
    static void StructureChanged() { structureVersion_.fetch_add(1, std::memory_order_relaxed); }
    static inline std::atomic<std::uint64_t> structureVersion_{1};
    struct System {
        SystemId id;
        FramePhase phase;
        std::function<void()> run;
        bool removed;
    };
    struct PendingDestroy {
        Ref<Object> object;
        double due;
    };

    std::unique_ptr<SceneObject> CloneTree(const SceneObject& original,
                                           std::vector<std::pair<const Component*, Component*>>& components,
                                           std::unordered_map<const Object*, Object*>& copies);
    template <class Call, class Where>
    bool Guarded(Call&& call, Where&& where);
    void CallHook(Behaviour& behaviour, void (Behaviour::*hook)(), const char* hookName);
    static std::string DescribeOwner(const void* owner);
    static std::string PathOf(const SceneObject* object);
    static std::string Describe(const Component& component);
    void RefreshActivity(SceneObject& root);
    void UpdateActivityFlags(SceneObject& object);
    void SyncBehaviours(SceneObject& root);
    void SyncBehaviour(Behaviour& behaviour);
    void RegisterBehaviour(Behaviour& behaviour);
    void UpdatePasses(Behaviour& behaviour);
    void SetPasses(std::size_t slot, std::uint8_t passes);
    void DestroyTree(SceneObject& object);
    void DestroyComponent(Component& component);
    void Bury(std::unique_ptr<Object> object);
    static void MarkDestroyed(Object& object);
    void FreeGraveyard();
    std::unique_ptr<SceneObject> Detach(SceneObject& object);
    void AssignScene(SceneObject& object, Scene* scene);
    void RunStarts();
    template <class Call>
    void RunPass(Call call, const char* hookName, std::uint8_t defaultBit);
    void RunFixedSteps();
    void RunSystems(FramePhase phase);
    void RunDeferredDestruction();
    bool LoadSceneNow(std::string_view name);
    void RunQuit();
    void DestroyEverything();
    void CompactBehaviours();

    bool playing_ = true;
    bool quitRequested_ = false;
    bool inFrame_ = false;
    int hookDepth_ = 0;
    std::unique_ptr<Scene> survivors_;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> assets_;
    std::vector<SceneProvider> sceneProviders_;
    std::string pendingSceneLoad_;
    bool sceneLoadPending_ = false;

    std::vector<Behaviour*> behaviours_;
    /// Per behaviour, the per-frame passes it takes part in (Behaviour::kDefault* bits): set while
    /// it runs and has started, minus the hooks it does not override.
    std::vector<std::uint8_t> passes_;
    static constexpr std::uint8_t kAllPasses = 7;
    /// How many behaviours take part in each pass (indexed by bit position), so an empty pass
    /// skips its scan.
    int passCounts_[3] = {0, 0, 0};
    bool behavioursHaveHoles_ = false;
    std::vector<Ref<Behaviour>> startQueue_;
    std::vector<PendingDestroy> pendingDestroys_;
    std::vector<std::unique_ptr<Object>> graveyard_;

    RoutineScheduler routines_{hookDepth_,
                               [](RoutineScheduler::Owner owner) { return DescribeOwner(owner); }};

    std::vector<std::unique_ptr<System>> systems_;
    int systemsRunning_ = 0;
    /// What scenes() lists; a member so that listing them allocates nothing.
    mutable std::array<Scene*, 2> loadedScenes_{};
    SystemId nextSystemId_ = 1;
    std::unique_ptr<MainThreadScope> mainThread_;
    struct ServiceEntry {
        std::size_t slot;
        std::unique_ptr<void, void (*)(void*)> object;
    };
    template <class T>
    static std::size_t ServiceSlot() {
        static const std::size_t slot = nextServiceSlot_.fetch_add(1, std::memory_order_relaxed);
        return slot;
    }
    static inline std::atomic<std::size_t> nextServiceSlot_{0};
    std::vector<ServiceEntry> services_;  ///< in the order made
    std::vector<void*> serviceBySlot_;    ///< by ServiceSlot<T>(); null when not made (or gone)
    Runtime* previous_ = nullptr;
    std::uint64_t runId_ = 0;
};

}  // namespace Engine
