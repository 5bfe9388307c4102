#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/ObjectHandle.h"
#include "platform/tweens/Ease.h"
#include "platform/tweens/LoopType.h"
#include "platform/tweens/RotateMode.h"
#include "platform/tweens/Sequence.h"
#include "platform/tweens/Tween.h"

namespace Engine {

class Object;
class Runtime;
class Transform;

/// Drives every tween of one runtime: `Runtime::Service<TweenManager>()` (or `Current()`), made on
/// first use, when it registers itself as the runtime's FramePhase::Tweens system. Each frame it
/// advances every playing tween by Time::deltaTime() (Time::unscaledDeltaTime() for tweens set to
/// unscaled time), after Update and before the frame routines, so a routine waiting for a tween
/// resumes in the frame the tween completes.
///
/// Timing: a tween made during a frame before the tween phase (in Start, FixedUpdate, Update)
/// advances by that whole frame's delta in the same frame's tween phase. A tween made or restarted
/// inside the tween phase (from a completion callback, a setter, a sequence callback) or after it
/// (in a routine, LateUpdate) first advances in the next frame. Callbacks may kill or make any
/// tweens, including their own.
///
/// Storage is one contiguous array of slots reused through a free list, with the rarely touched
/// parts (getter, setter, callbacks, sequence timelines) apart, so a frame allocates nothing and
/// the update is one pass with a switch on the kind of each tween.
class TweenManager {
public:
    explicit TweenManager(Runtime& runtime);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// The current runtime's manager, or null (with a logged error) when no runtime runs.
    static TweenManager* Current();

    /// One frame's advance of every playing tween (what the Tweens phase calls).
    void Update();

    /// Kills every top-level tween and sequence whose target is `target`; with `complete` they
    /// jump to their end first (completion callbacks run). Returns how many were killed.
    int Kill(const Object* target, bool complete = false);
    /// Kills every tween.
    int KillAll(bool complete = false);
    /// Whether an active top-level tween or sequence has `target` as its target.
    bool IsTweening(const Object* target) const;
    /// Active tweens and sequences, nested ones included.
    std::size_t activeCount() const { return active_; }

    // Creation (the Tweens functions are the friendly face of these) ------------------------------
    enum class Kind : std::uint8_t {
        Property,       ///< through a getter and a setter of 1 to 4 floats
        Position,       ///< Transform world position
        LocalPosition,  ///< Transform local position
        PositionAxis,   ///< one axis of the world position
        LocalAxis,      ///< one axis of the local position
        Jump,           ///< world position with hops
        LocalJump,      ///< local position with hops
        LocalScale,
        Rotation,  ///< world rotation
        LocalRotation,
        Sequence,
    };
    /// What a new tween does. Values are floats: x, y, z, w (or r, g, b, a; or a single value).
    struct Setup {
        Kind kind = Kind::Property;
        Transform* transform = nullptr;
        int components = 1;  ///< Property only
        std::function<void(float*)> get;
        std::function<void(const float*)> set;
        float end[4] = {0, 0, 0, 0};
        float duration = 0;
        int axis = 0;         ///< axis kinds
        float jumpPower = 0;  ///< jump kinds
        int jumpCount = 1;    ///< jump kinds
        RotateMode rotateMode = RotateMode::Fast;
        bool endIsQuaternion = false;  ///< rotation kinds: `end` is a quaternion (x, y, z, w)
    };
    Tween Create(Setup setup);
    Sequence CreateSequence();

private:
    int KillFound(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& found, bool complete);
    friend class Tween;
    friend class Sequence;

    static constexpr std::uint32_t kNoParent = 0xFFFFFFFFu;

    // The hot part of a tween: what the per-frame pass reads.
    struct Slot {
        std::uint32_t generation = 0;
        Kind kind = Kind::Property;
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        RotateMode rotateMode = RotateMode::Fast;
        bool alive = false;
        bool started = false;
        bool paused = false;
        bool complete = false;
        bool autoKill = true;
        bool relative = false;
        bool unscaled = false;
        bool endIsQuaternion = false;
        std::uint8_t components = 1;
        std::uint8_t axis = 0;
        int loops = 1;
        int jumpCount = 1;
        float jumpPower = 0;
        float duration = 0;
        float delay = 0;
        std::uint32_t parent = kNoParent;  ///< owning sequence's slot
        std::int64_t heldFrame = -1;       ///< not advanced during this frame
        double time = 0;                   ///< seconds since play began, delay included
        Transform* transform = nullptr;    ///< valid while `subject` is alive
        ObjectHandlePtr subject;           ///< the transform written
        ObjectHandlePtr target;            ///< liveness and Kill(target)
        float from[4] = {0, 0, 0, 0};
        float to[4] = {0, 0, 0, 0};
    };

    struct Entry {
        enum class Type : std::uint8_t { Tween, Callback } type = Type::Tween;
        float at = 0;
        std::uint32_t child = 0;
        std::uint32_t generation = 0;
        float lastPosition = -1;  ///< the child's last applied position on its own timeline
        std::function<void()> callback;
    };

    // The cold part, kept behind a stable pointer: a callback running out of it survives the slot
    // array growing underneath it.
    struct Calls {
        std::function<void(float*)> get;
        std::function<void(const float*)> set;
        std::function<void()> onComplete;
        std::vector<Entry> entries;
        float lastJoinAt = 0;  ///< where Join places the next tween
        float lastLocal = -1;  ///< the sequence's last applied time within its loop (-1: none yet)
        int lastLoop = 0;
    };

    Slot* Find(std::uint32_t index, std::uint32_t generation);
    const Slot* Find(std::uint32_t index, std::uint32_t generation) const;
    Slot* Control(const Tween& tween, const char* what);
    std::uint32_t Allocate();
    void Release(std::uint32_t index);
    void FlushFreed();
    bool Live(const Slot& slot) const;
    double TotalSpan(const Slot& slot) const;

    /// Moves a tween to `time` on its own timeline (delay included) and writes its value. Returns
    /// false when the tween was released meanwhile (killed by a callback, or its target died).
    bool Goto(std::uint32_t index, std::uint32_t generation, double time, bool callbacks);
    void CaptureStart(std::uint32_t index);
    void Apply(std::uint32_t index, float progress, int loop);
    bool ApplySequence(std::uint32_t index, std::uint32_t generation, float local, int loop, bool callbacks);
    bool SequenceSegment(std::uint32_t index, std::uint32_t generation, float from, float to, bool callbacks);
    void Rewind(std::uint32_t index);
    void CompleteNow(std::uint32_t index, std::uint32_t generation);
    void RunUser(const std::function<void()>& call);

    void AddToSequence(const Sequence& sequence, float at, const Tween* tween, std::function<void()> callback,
                       bool join);

    Runtime& runtime_;
    std::uint64_t systemId_ = 0;
    std::shared_ptr<TweenManager*> self_;
    std::vector<Slot> slots_;
    std::vector<std::unique_ptr<Calls>> calls_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> freed_;  ///< released while user code may still run from them
    std::size_t active_ = 0;
    int userDepth_ = 0;
    bool updating_ = false;
};

}  // namespace Engine
