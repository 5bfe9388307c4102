/*
 * Runs all tweens from one array of slots, each named outside by an index plus a generation, with
 * callbacks and sequence timelines held in a parallel array. Each frame Update passes every
 * playing top-level tween to Goto, which turns a time into a loop and a progress, reads the start
 * value once through CaptureStart, then writes through Apply or, for a sequence, ApplySequence.
 * Sequences drive their children back through Goto, so nesting is recursion. User code can kill
 * tweens or grow the slot array at almost any step, so slots are looked up again after it runs,
 * and released ones are recycled only by FlushFreed.
 */
#include "platform/tweens/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <utility>

#include "platform/core/Time.h"
#include "platform/log/LogConsole.h"
#include "platform/scene/Object.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

namespace Engine {

namespace {

// Create demands a live transform for these kinds, because CaptureStart and Apply use the raw
// pointer without a null check.
bool IsTransformKind(TweenManager::Kind kind) {
    return kind != TweenManager::Kind::Property && kind != TweenManager::Kind::Sequence;
}

Quaternion QuaternionOf(const float* v) {
    return Quaternion(v[0], v[1], v[2], v[3]);
}

void Store(float* out, const Vector3& v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

void Store(float* out, const Quaternion& q) {
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
    out[3] = q.w;
}

// Height of the hops at eased progress `p`: one parabola per hop, zero at every take-off and
// landing, `power` at the top.
float HopHeight(float p, int hops, float power) {
    // An eased value may lie outside 0 to 1, and clamping keeps such an overshoot on the ground.
    // With 2 hops, p = 0.25 gives phase 0.5 and the full `power`; p = 0.5 gives phase 1, a
    // fraction of 0 and so a landing.
    const float clamped = std::clamp(p, 0.0f, 1.0f);
    if (clamped >= 1.0f) {
        return 0.0f;
    }
    const float phase = clamped * static_cast<float>(hops);
    const float frac = phase - std::floor(phase);
    return power * 4.0f * frac * (1.0f - frac);
}

}  // namespace

// Handles hold a weak reference to `self_`, so they can tell that the manager is gone without
// owning it.
TweenManager::TweenManager(Runtime& runtime)
    : runtime_(runtime), self_(std::make_shared<TweenManager*>(this)) {
    systemId_ = runtime_.AddSystem(FramePhase::Tweens, [this] { Update(); });
}

TweenManager::~TweenManager() {
    // Expires the handles first, so none can reach the manager while the rest of it is torn down.
    self_.reset();
    runtime_.RemoveSystem(systemId_);
}

TweenManager* TweenManager::Current() {
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        LogConsole::Error("Tweens need a running engine runtime; none is running");
        return nullptr;
    }
    return &runtime->Service<TweenManager>();
}

// ---------------------------------------------------------------------------------------------
// Slots

TweenManager::Slot* TweenManager::Find(std::uint32_t index, std::uint32_t generation) {
    if (index >= slots_.size()) {
        return nullptr;
    }
    Slot& slot = slots_[index];
    // The index alone is not enough, since slots are reused: a handle to an earlier tenant carries
    // an older generation and gets null here.
    return slot.alive && slot.generation == generation ? &slot : nullptr;
}

const TweenManager::Slot* TweenManager::Find(std::uint32_t index, std::uint32_t generation) const {
    return const_cast<TweenManager*>(this)->Find(index, generation);
}

// Looks up a tween that a handle wants to change. An inactive one gives null silently; one inside
// a sequence gives null with an error, where `what` names the refused call.
TweenManager::Slot* TweenManager::Control(const Tween& tween, const char* what) {
    Slot* slot = Find(tween.index_, tween.generation_);
    if (!slot) {
        return nullptr;
    }
    if (slot->parent != kNoParent) {
        LogConsole::Error(std::string("A tween inside a sequence is driven by its sequence; ") + what +
                          " on it is ignored");
        return nullptr;
    }
    return slot;
}

// A tween with neither subject nor target counts as live. If it has both, losing either one ends
// it.
bool TweenManager::Live(const Slot& slot) const {
    return (!slot.subject || slot.subject->object) && (!slot.target || slot.target->object);
}

std::uint32_t TweenManager::Allocate() {
    // While user code or the frame pass runs, released slots stay parked and the array grows
    // instead. Growth can move every Slot, so no Slot reference may be kept across this call.
    if (!updating_ && userDepth_ == 0) {
        FlushFreed();
    }
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        calls_.push_back(std::make_unique<Calls>());
    }
    Slot& slot = slots_[index];
    // The generation must outlive the reset, or old handles to this slot would match the new
    // tween.
    const std::uint32_t generation = slot.generation;
    slot = Slot{};
    slot.generation = generation;
    slot.alive = true;
    // Holding the tween for this frame matters when a reused slot lies ahead of the pass, which
    // would otherwise advance it at once.
    slot.heldFrame = updating_ ? Time::frameCount() : -1;
    ++active_;
    return index;
}

// Releasing twice is harmless. Raising the generation turns every handle to the tween inactive
// right away, while its functions stay intact until FlushFreed.
void TweenManager::Release(std::uint32_t index) {
    Slot& slot = slots_[index];
    if (!slot.alive) {
        return;
    }
    slot.alive = false;
    ++slot.generation;
    --active_;
    freed_.push_back(index);
    if (slot.kind == Kind::Sequence) {
        // Children go with their sequence, nested sequences by recursion. The generation check
        // passes over children that were already released and whose slots may now hold other
        // tweens.
        for (const Entry& entry : calls_[index]->entries) {
            if (entry.type == Entry::Type::Tween && Find(entry.child, entry.generation)) {
                Release(entry.child);
            }
        }
    }
}

void TweenManager::FlushFreed() {
    // Only here are a released tween's functions and references dropped: until then a callback
    // that killed its own tween may still be running out of them.
    for (std::uint32_t index : freed_) {
        Slot& slot = slots_[index];
        slot.subject.reset();
        slot.target.reset();
        slot.transform = nullptr;
        *calls_[index] = Calls{};
        free_.push_back(index);
    }
    freed_.clear();
}

// Exceptions stop here, so one bad callback cannot break off the frame pass, and the depth is
// restored on both paths. It is a counter, not a flag, because a callback can complete another
// tween whose own callback then runs inside it.
void TweenManager::RunUser(const std::function<void()>& call) {
    ++userDepth_;
    try {
        call();
    } catch (const std::exception& error) {
        LogConsole::Error(std::string("A tween callback threw: ") + error.what());
    } catch (...) {
        LogConsole::Error("A tween callback threw a non-standard exception");
    }
    --userDepth_;
}

double TweenManager::TotalSpan(const Slot& slot) const {
    if (slot.loops < 0) {
        return std::numeric_limits<double>::infinity();
    }
    return static_cast<double>(slot.delay) + static_cast<double>(slot.duration) * slot.loops;
}

// ---------------------------------------------------------------------------------------------
// Creation

Tween TweenManager::Create(Setup setup) {
    // Written as a negated test so that NaN fails it too; infinity is caught by the second check.
    if (!(setup.duration >= 0.0f) || !std::isfinite(setup.duration)) {
        LogConsole::Error("A tween's duration must be a finite number of seconds, not below zero; got " +
                          std::to_string(setup.duration) + ", using 0");
        setup.duration = 0.0f;
    }
    if (IsTransformKind(setup.kind) && !(setup.transform && setup.transform->IsAlive())) {
        LogConsole::Error("A transform tween needs a live transform; no tween was made");
        return Tween();
    }
    if (setup.kind == Kind::Property && (!setup.get || !setup.set)) {
        LogConsole::Error("A property tween needs both a getter and a setter; no tween was made");
        return Tween();
    }
    if (setup.kind == Kind::Sequence) {
        LogConsole::Error("Sequences are made with CreateSequence");
        return Tween();
    }
    const std::uint32_t index = Allocate();
    Slot& slot = slots_[index];
    slot.kind = setup.kind;
    slot.duration = setup.duration;
    // `from` and `to` hold four floats and a position has three axes, so these limits keep later
    // indexing in bounds.
    slot.components = static_cast<std::uint8_t>(std::clamp(setup.components, 1, 4));
    slot.axis = static_cast<std::uint8_t>(std::clamp(setup.axis, 0, 2));
    slot.jumpPower = setup.jumpPower;
    slot.jumpCount = std::max(setup.jumpCount, 1);
    slot.endIsQuaternion = setup.endIsQuaternion;
    // A quaternion has no winding, so only the Euler form can go beyond 360 degrees.
    slot.rotateMode = setup.endIsQuaternion ? RotateMode::Fast : setup.rotateMode;
    // For a relative tween this is still the offset; CaptureStart turns it into an absolute end
    // once the start value is known.
    std::copy(std::begin(setup.end), std::end(setup.end), slot.to);
    if (setup.transform) {
        slot.transform = setup.transform;
        slot.subject = setup.transform->Handle();
        slot.target = setup.transform->Handle();
    }
    Calls& calls = *calls_[index];
    calls.get = std::move(setup.get);
    calls.set = std::move(setup.set);
    return Tween(self_, index, slot.generation);
}

Sequence TweenManager::CreateSequence() {
    const std::uint32_t index = Allocate();
    Slot& slot = slots_[index];
    slot.kind = Kind::Sequence;
    // A sequence's own time runs evenly; its tweens bring their own eases.
    slot.ease = Ease::Linear;
    return Sequence(self_, index, slot.generation);
}

// A null `tween` means the entry is a callback. With `join` the tween goes where the last added
// tween was placed and `at` is ignored, though it must still be valid.
void TweenManager::AddToSequence(const Sequence& sequence, float at, const Tween* tween,
                                 std::function<void()> callback, bool join) {
    Slot* seq = Find(sequence.index_, sequence.generation_);
    if (!seq || seq->kind != Kind::Sequence) {
        return;
    }
    // `started` is set before the first entry is evaluated, so a callback of the playing sequence
    // cannot lengthen the timeline whose duration sets the loop boundaries.
    if (seq->started) {
        LogConsole::Error("A sequence takes no additions once it has started playing");
        return;
    }
    if (!(at >= 0.0f) || !std::isfinite(at)) {
        LogConsole::Error("A time on a sequence must be a finite number of seconds, not below zero; got " +
                          std::to_string(at));
        return;
    }
    Calls& calls = *calls_[sequence.index_];
    if (!tween) {
        calls.entries.push_back({Entry::Type::Callback, at, 0, 0, -1.0f, std::move(callback)});
        // A callback can extend the sequence but leaves `lastJoinAt` alone, so a later join still
        // lines up with the last tween.
        seq->duration = std::max(seq->duration, at);
        return;
    }
    // An index means nothing in another manager's array, so a handle from elsewhere is treated as
    // inactive.
    Slot* child = tween->manager() == this ? Find(tween->index_, tween->generation_) : nullptr;
    const char* problem = nullptr;
    if (!child) {
        problem = "it is not active";
    } else if (tween->index_ == sequence.index_) {
        problem = "a sequence cannot contain itself";
    } else if (child->parent != kNoParent) {
        problem = "it is already in a sequence";
    } else if (child->started) {
        problem = "it has already started playing";
    } else if (child->loops < 0) {
        // Its span is infinite, which would make the sequence's duration infinite as well.
        problem = "it loops forever";
    } else {
        // Walks up through the enclosing sequences to refuse a cycle. If B is inside A and A were
        // added to B, both would have a parent and Update would drive neither.
        for (std::uint32_t up = seq->parent; up != kNoParent; up = slots_[up].parent) {
            if (up == tween->index_) {
                problem = "the sequence is inside it";
                break;
            }
        }
    }
    if (problem) {
        LogConsole::Error(std::string("A tween was not added to the sequence: ") + problem);
        return;
    }
    const float place = join ? calls.lastJoinAt : at;
    // From here on Update skips the child and only the sequence moves it.
    child->parent = sequence.index_;
    calls.entries.push_back({Entry::Type::Tween, place, tween->index_, tween->generation_, -1.0f, {}});
    calls.lastJoinAt = place;
    // The span is read at this moment. A child with delay 0.5, duration 1 and 2 loops placed at 3
    // needs the sequence to last at least 5.5 seconds.
    seq->duration = std::max(seq->duration, place + static_cast<float>(TotalSpan(*child)));
}

// ---------------------------------------------------------------------------------------------
// The frame

void TweenManager::Update() {
    FlushFreed();
    updating_ = true;
    const std::int64_t frame = Time::frameCount();
    const double scaled = Time::deltaTime();
    const double unscaled = Time::unscaledDeltaTime();
    // New tweens land beyond `count` or in reused slots marked held for this frame, so the pass
    // sees each tween at most once and none made during it.
    const std::size_t count = slots_.size();
    // Goes by index because callbacks may grow `slots_`; the reference below is not used again
    // once Goto has run.
    for (std::size_t i = 0; i < count; ++i) {
        Slot& slot = slots_[i];
        if (!slot.alive || slot.parent != kNoParent || slot.paused || slot.complete ||
            slot.heldFrame == frame) {
            continue;
        }
        const auto index = static_cast<std::uint32_t>(i);
        // Must come before Goto, which would otherwise write through a transform that no longer
        // exists.
        if (!Live(slot)) {
            Release(index);
            continue;
        }
        const double delta = slot.unscaled ? unscaled : scaled;
        // With time frozen, a running tween has nothing new to write. One that has not started
        // still goes through, so a tween without delay captures and applies its start value.
        if (delta <= 0.0 && slot.started) {
            continue;
        }
        Goto(index, slot.generation, slot.time + delta, true);
    }
    updating_ = false;
    FlushFreed();
}

bool TweenManager::Goto(std::uint32_t index, std::uint32_t generation, double time, bool callbacks) {
    Slot* slot = &slots_[index];
    slot->time = time;
    const double position = time - slot->delay;
    // Negative while the delay runs: delay 1 at time 0.4 gives -0.6. A tween that has already
    // started can come back here when its sequence rewinds, and then goes on to write its start
    // value.
    if (position < 0.0 && !slot->started) {
        return true;  // still waiting out the delay
    }
    if (!slot->started) {
        // Set before the capture, since a property getter is user code. That getter may also kill
        // the tween or move the slots, hence the new lookup.
        slot->started = true;
        CaptureStart(index);
        if (!(slot = Find(index, generation))) {
            return false;
        }
    }
    const double played = std::max(position, 0.0);
    const double duration = slot->duration;
    bool finished;
    double loop = 0;
    double t = 1.0;
    // Avoids dividing by zero. A finite tween finishes at once in its last loop with `t` at 1; an
    // endless one holds its end value and never finishes.
    if (duration <= 0.0) {
        finished = slot->loops >= 0;
        loop = finished ? std::max(slot->loops, 1) - 1 : 0;
    } else if (slot->loops >= 0 && played >= duration * std::max(slot->loops, 1)) {
        // Pins the end to the last loop with `t` = 1. With duration 2 and 3 loops, 6 seconds
        // played gives loop 2 at its end, where the division below would give loop 3 at its
        // beginning.
        finished = true;
        loop = std::max(slot->loops, 1) - 1;
    } else {
        finished = false;
        // With duration 2, 5 seconds played gives loop 2 and `t` = 0.5.
        loop = std::floor(played / duration);
        t = (played - loop * duration) / duration;
    }
    // Odd loops run backward, so a Yoyo tween with 2 loops ends in loop 1 with `local` = 0, back
    // at its start value.
    const bool backward = slot->loopType == LoopType::Yoyo && std::fmod(loop, 2.0) == 1.0;
    const auto local = static_cast<float>(backward ? 1.0 - t : t);
    // Capped because converting a double beyond the range of int is undefined.
    const int loopNumber = static_cast<int>(std::min(loop, 1e9));
    if (slot->kind == Kind::Sequence) {
        const float at = EvaluateEase(slot->ease, local) * slot->duration;
        if (!ApplySequence(index, generation, at, loopNumber, callbacks)) {
            return false;
        }
    } else {
        Apply(index, EvaluateEase(slot->ease, local),
              slot->loopType == LoopType::Incremental ? loopNumber : 0);
    }
    // The setter or a sequence callback may have killed this tween or moved the array, so the old
    // pointer cannot be used.
    if (!(slot = Find(index, generation))) {
        return false;
    }
    if (!finished) {
        // A sequence can move a finished child back before its end. Clearing the flag lets the
        // child complete, and report it, again on the next pass.
        slot->complete = false;
        return true;
    }
    if (slot->complete) {
        return true;
    }
    // Set before the callback runs and tested again after it, so a callback that puts the tween
    // back into play keeps it from being auto-killed. Children are not auto-killed either, as
    // their sequence may replay them.
    slot->complete = true;
    if (callbacks && calls_[index]->onComplete) {
        RunUser(calls_[index]->onComplete);
        if (!(slot = Find(index, generation))) {
            return false;
        }
    }
    if (slot->complete && slot->autoKill && slot->parent == kNoParent) {
        Release(index);
        return false;
    }
    return true;
}

// Records the start value and makes a relative end absolute. Goto calls it once per start; a
// second call on the same `to` would add the offset twice.
void TweenManager::CaptureStart(std::uint32_t index) {
    Slot& slot = slots_[index];
    Transform* transform = slot.transform;
    switch (slot.kind) {
        case Kind::Property: {
            const std::uint32_t generation = slot.generation;
            float current[4] = {0, 0, 0, 0};
            Calls& calls = *calls_[index];
            // The getter fills a local array, not the slot, because the slot may move while it
            // runs. If it throws before writing, the start value is zero.
            RunUser([&] { calls.get(current); });
            Slot* after = Find(index, generation);
            if (!after) {
                return;
            }
            std::copy(std::begin(current), std::end(current), after->from);
            if (after->relative) {
                for (int c = 0; c < 4; ++c) {
                    after->to[c] += after->from[c];
                }
            }
            return;
        }
        case Kind::Position:
        case Kind::Jump:
            Store(slot.from, transform->position());
            break;
        case Kind::LocalPosition:
        case Kind::LocalJump:
            Store(slot.from, transform->localPosition());
            break;
        case Kind::PositionAxis:
            slot.from[0] = transform->position()[slot.axis];
            break;
        case Kind::LocalAxis:
            slot.from[0] = transform->localPosition()[slot.axis];
            break;
        case Kind::LocalScale:
            Store(slot.from, transform->localScale());
            break;
        case Kind::Rotation:
        case Kind::LocalRotation: {
            const Quaternion current =
                slot.kind == Kind::Rotation ? transform->rotation() : transform->localRotation();
            const Vector3 currentEuler = current.eulerAngles();
            const Vector3 endEuler(slot.to[0], slot.to[1], slot.to[2]);
            // Keeps Euler angles so the full winding is played: from 0 to 720 degrees turns twice,
            // while as quaternions both ends would be the same orientation.
            if (slot.rotateMode == RotateMode::FastBeyond360) {
                Store(slot.from, currentEuler);
                Store(slot.to, slot.relative ? currentEuler + endEuler : endEuler);
            } else {
                Quaternion end;
                if (slot.endIsQuaternion) {
                    end =
                        slot.relative ? current * QuaternionOf(slot.to) : QuaternionOf(slot.to).normalized();
                } else {
                    end = Quaternion::Euler(slot.relative ? currentEuler + endEuler : endEuler);
                }
                Store(slot.from, current);
                Store(slot.to, end);
            }
            // Returns, not breaks: the relative offset is already worked in, and the shared step
            // below would add it again.
            return;
        }
        case Kind::Sequence:
            return;
    }
    if (slot.relative) {
        for (int c = 0; c < 3; ++c) {
            slot.to[c] += slot.from[c];
        }
    }
}

void TweenManager::Apply(std::uint32_t index, float progress, int loop) {
    Slot& slot = slots_[index];
    // With Incremental loops each loop starts `loop` changes further on.
    const float p = progress + static_cast<float>(loop);
    // Not limited to the range from start to end. From 0 to 10 with progress 0.5 in incremental
    // loop 2, `p` is 2.5 and the value 25.
    const auto at = [&](int c) { return slot.from[c] + (slot.to[c] - slot.from[c]) * p; };
    Transform* transform = slot.transform;
    switch (slot.kind) {
        case Kind::Property: {
            float value[4] = {0, 0, 0, 0};
            for (int c = 0; c < slot.components; ++c) {
                value[c] = at(c);
            }
            Calls& calls = *calls_[index];
            RunUser([&] { calls.set(value); });
            return;
        }
        case Kind::Position:
            transform->SetPosition({at(0), at(1), at(2)});
            return;
        case Kind::LocalPosition:
            transform->SetLocalPosition({at(0), at(1), at(2)});
            return;
        case Kind::PositionAxis: {
            // Reads the position afresh each time and replaces one axis, so other tweens or code
            // can move the remaining axes meanwhile.
            Vector3 position = transform->position();
            position[slot.axis] = at(0);
            transform->SetPosition(position);
            return;
        }
        case Kind::LocalAxis: {
            Vector3 position = transform->localPosition();
            position[slot.axis] = at(0);
            transform->SetLocalPosition(position);
            return;
        }
        case Kind::Jump:
        case Kind::LocalJump: {
            Vector3 position(at(0), at(1), at(2));
            // Uses `progress` and not `p`, so each incremental loop repeats the same hops on top
            // of the shifted path.
            position.y += HopHeight(progress, slot.jumpCount, slot.jumpPower);
            if (slot.kind == Kind::Jump) {
                transform->SetPosition(position);
            } else {
                transform->SetLocalPosition(position);
            }
            return;
        }
        case Kind::LocalScale:
            transform->SetLocalScale({at(0), at(1), at(2)});
            return;
        case Kind::Rotation:
        case Kind::LocalRotation: {
            Quaternion rotation;
            if (slot.rotateMode == RotateMode::FastBeyond360) {
                rotation = Quaternion::Euler(at(0), at(1), at(2));
            } else {
                const Quaternion from = QuaternionOf(slot.from);
                const Quaternion to = QuaternionOf(slot.to);
                rotation = Quaternion::SlerpUnclamped(from, to, progress);
                // Adds the whole turn from start to end once per finished loop. A 90 degree turn
                // in loop 5 needs 450 degrees, which the remainder reduces to 90.
                if (loop != 0) {
                    float degrees = 0;
                    Vector3 axis;
                    (to * Quaternion::Inverse(from)).ToAngleAxis(degrees, axis);
                    rotation =
                        Quaternion::AngleAxis(std::fmod(degrees * static_cast<float>(loop), 360.0f), axis) *
                        rotation;
                }
            }
            if (slot.kind == Kind::Rotation) {
                transform->SetRotation(rotation);
            } else {
                transform->SetLocalRotation(rotation);
            }
            return;
        }
        case Kind::Sequence:
            return;
    }
}

// ---------------------------------------------------------------------------------------------
// Sequences

bool TweenManager::ApplySequence(std::uint32_t index, std::uint32_t generation, float local, int loop,
                                 bool callbacks) {
    Calls& calls = *calls_[index];
    const bool yoyo = slots_[index].loopType == LoopType::Yoyo;
    const float duration = slots_[index].duration;
    if (loop < calls.lastLoop) {
        calls.lastLoop = loop;
    }
    // Finish every loop passed since the last frame, so no callback of a short loop is skipped.
    while (calls.lastLoop < loop) {
        const bool wasBackward = yoyo && calls.lastLoop % 2 == 1;
        if (!SequenceSegment(index, generation, calls.lastLocal, wasBackward ? 0.0f : duration, callbacks)) {
            return false;
        }
        ++calls.lastLoop;
        if (yoyo && calls.lastLoop % 2 == 1) {
            calls.lastLocal = duration;
        } else {
            // Puts the children back to their start values silently before the next forward loop.
            if (!yoyo && !SequenceSegment(index, generation, duration, 0.0f, false)) {
                return false;
            }
            // Starting below zero lets a callback placed at time 0 fire again, since the segment
            // excludes its own start.
            calls.lastLocal = -1.0f;
        }
    }
    if (!SequenceSegment(index, generation, calls.lastLocal, local, callbacks)) {
        return false;
    }
    calls.lastLocal = local;
    return true;
}

// Moves the children from one local time to another within a single loop. Returns false once the
// sequence itself is gone; losing a child merely skips that entry.
bool TweenManager::SequenceSegment(std::uint32_t index, std::uint32_t generation, float from, float to,
                                   bool callbacks) {
    Calls& calls = *calls_[index];
    const bool forward = to >= from;
    const std::size_t count = calls.entries.size();
    for (std::size_t n = 0; n < count; ++n) {
        // Backward, the later tweens rewind first, so the earliest one's start value wins.
        Entry& entry = calls.entries[forward ? n : count - 1 - n];
        if (entry.type == Entry::Type::Callback) {
            // The start is excluded and the end included, so a callback at 1 fires on the step
            // from 0.9 to 1 and not again from 1 to 1.1. Moving backward fires none.
            if (forward && callbacks && from < entry.at && entry.at <= to) {
                RunUser(entry.callback);
                if (!Find(index, generation)) {
                    return false;
                }
            }
            continue;
        }
        Slot* child = Find(entry.child, entry.generation);
        if (!child) {
            continue;
        }
        if (!Live(*child)) {
            Release(entry.child);
            continue;
        }
        // A child not yet reached stays unstarted, so it captures its start value when its turn
        // comes, after earlier tweens have moved the object.
        if (to < entry.at && !child->started) {
            continue;
        }
        // Converts to the child's own timeline, delay included. A child at 2 with span 1 gets
        // position 1 when the sequence is at 5.
        const auto position =
            static_cast<float>(std::clamp(static_cast<double>(to - entry.at), 0.0, TotalSpan(*child)));
        // A child that has ended, or been fully rewound, is left alone, so it does not overwrite a
        // later tween of the same property.
        if (position == entry.lastPosition) {
            continue;
        }
        entry.lastPosition = position;
        Goto(entry.child, entry.generation, position, callbacks);
        if (!Find(index, generation)) {
            return false;
        }
    }
    return true;
}

// Writes the start values back without callbacks. An unstarted tween has captured none, so it is
// left untouched. This slot's own time and flags do not change here.
void TweenManager::Rewind(std::uint32_t index) {
    Slot& slot = slots_[index];
    if (!slot.started) {
        return;
    }
    if (slot.kind == Kind::Sequence) {
        Calls& calls = *calls_[index];
        SequenceSegment(index, slot.generation, std::max(calls.lastLocal, 0.0f), 0.0f, false);
        // Makes the next play begin as a first loop, callbacks at time 0 included.
        calls.lastLocal = -1.0f;
        calls.lastLoop = 0;
        return;
    }
    Apply(index, 0.0f, 0);
}

// The caller must have checked that the slot is current. A tween already complete is left as it
// is, so its callback does not run twice.
void TweenManager::CompleteNow(std::uint32_t index, std::uint32_t generation) {
    Slot& slot = slots_[index];
    if (slot.loops < 0) {
        LogConsole::Error("A tween that loops forever cannot complete");
        return;
    }
    if (!slot.complete) {
        Goto(index, generation, TotalSpan(slot), true);
    }
}

// ---------------------------------------------------------------------------------------------
// Targets

int TweenManager::Kill(const Object* target, bool complete) {
    // A destroyed target also reads as null in its handle, so without this check a null argument
    // would match those tweens.
    if (!target) {
        return 0;
    }
    // Listed before anything is killed, because completion callbacks may grow `slots_`. Tweens
    // they make for the same target are not on the list and survive.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const Slot& slot = slots_[i];
        if (slot.alive && slot.parent == kNoParent && slot.target && slot.target->object == target) {
            found.emplace_back(static_cast<std::uint32_t>(i), slot.generation);
        }
    }
    return KillFound(found, complete);
}

// Kills the tweens listed by slot and generation; one that a callback of an earlier one already
// removed is still counted, as it was asked for.
int TweenManager::KillFound(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& found,
                            bool complete) {
    int killed = 0;
    for (auto [index, generation] : found) {
        // Endless tweens and those whose objects are gone skip completion and are simply released.
        // Each lookup is repeated because an earlier callback, or auto-kill on completion, may
        // already have removed the tween.
        if (complete && Find(index, generation) && slots_[index].loops >= 0 && Live(slots_[index])) {
            CompleteNow(index, generation);
        }
        if (Find(index, generation)) {
            Release(index);
        }
        ++killed;
    }
    return killed;
}

// Lists top-level tweens only, so a sequence counts as one and takes its children with it.
int TweenManager::KillAll(bool complete) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].alive && slots_[i].parent == kNoParent) {
            found.emplace_back(static_cast<std::uint32_t>(i), slots_[i].generation);
        }
    }
    return KillFound(found, complete);
}

// Tests only that the tween is alive, so a paused one, or a finished one kept with auto-kill off,
// also counts.
bool TweenManager::IsTweening(const Object* target) const {
    if (!target) {
        return false;
    }
    for (const Slot& slot : slots_) {
        if (slot.alive && slot.parent == kNoParent && slot.target && slot.target->object == target) {
            return true;
        }
    }
    return false;
}

}  // namespace Engine
