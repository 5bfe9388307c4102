#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/routines/Routine.h"
#include "platform/routines/RoutineHandle.h"
#include "platform/routines/RoutineState.h"

namespace Engine {

/// The frame routines of one runtime: each started by an owner (a behaviour), resumed once a
/// frame when its wait is over, in the order they were started, and stopped one by one or all of
/// an owner's at once. A stop asked while the routine itself runs takes effect when it next
/// suspends; it never resumes again. The runtime decides who may start a routine and when the
/// routine phase runs; this keeps the lists.
class RoutineScheduler {
public:
    /// Who started a routine; compared by address only, never dereferenced here.
    using Owner = const void*;

    /// `hookDepth` counts the hooks and routines on the stack and is shared with the runtime:
    /// memory a running routine may still use is freed, and the lists are renumbered, only once
    /// it is back to 0. `describeOwner` names an owner in the log line of an exception that
    /// escapes one of its routines.
    RoutineScheduler(int& hookDepth, std::function<std::string(Owner)> describeOwner);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Lists `routine` and runs it to its first wait.
    RoutineHandle Start(Owner owner, Routine routine);
    void Stop(Owner owner, const RoutineHandle& handle);
    void StopAll(Owner owner);
    /// Routines currently running (started and not yet ended).
    std::size_t count() const;

    /// Called before the frame's clock advances: every routine listed by now began its wait in
    /// an earlier frame, and no wait ends in the frame it began.
    void BeginFrame() { routinesDue_ = routines_.size(); }
    /// Resumes the due routines whose waits are over at scaled time `now` and real time `real`.
    void ResumeDue(double now, double real);
    /// Ends every routine without resuming it (the end of play).
    void DestroyAll();

private:
    bool WaitIsOver(std::size_t slot, double now, double real);
    void Resume(std::size_t slot);
    void SettleRoutine(std::size_t slot);
    void StopRoutineAt(std::size_t slot);
    void EndRoutine(std::size_t slot, std::exception_ptr error);
    void CompactRoutines();

    int& hookDepth_;
    std::function<std::string(Owner)> describeOwner_;

    /// The root promise of every listed routine, in start order; null once the routine ended. The
    /// routine phase reads this list and the frames it points to, nothing else.
    std::vector<Routine::promise_type*> routines_;
    struct RoutineEntry {
        Owner owner;  ///< null once the routine ended
        std::shared_ptr<RoutineState> state;
    };
    /// Beside routines_, slot for slot: what the frame loop does not need.
    std::vector<RoutineEntry> routineEntries_;
    /// routines_[0, routinesDue_) were listed before this frame's clock advanced; the others began
    /// their first wait in this frame, and no wait ends in the frame it began.
    std::size_t routinesDue_ = 0;
    /// Null slots in routines_, squeezed out once they are a fair share of the list.
    std::size_t endedRoutines_ = 0;
    /// Stops asked of routines while they ran; each takes effect when its resume returns.
    int deferredStops_ = 0;
};

}  // namespace Engine
