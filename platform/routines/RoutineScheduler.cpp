#include "platform/routines/RoutineScheduler.h"

#include <algorithm>
#include <utility>

#include "platform/log/LogConsole.h"

namespace Engine {

RoutineScheduler::RoutineScheduler(int& hookDepth, std::function<std::string(Owner)> describeOwner)
    : hookDepth_(hookDepth), describeOwner_(std::move(describeOwner)) {}

RoutineScheduler::~RoutineScheduler() {
    DestroyAll();
}

RoutineHandle RoutineScheduler::Start(Owner owner, Routine routine) {
    auto state = std::make_shared<RoutineState>();
    const std::size_t slot = routines_.size();
    state->slot = slot;
    Routine::promise_type& promise = routine.handle_.promise();
    promise.link = routine.handle_;
    routines_.push_back(&promise);
    try {
        routineEntries_.push_back({owner, state});
    } catch (...) {
        routines_.pop_back();
        throw;
    }
    routine.Release();
    RoutineHandle handle(state);
    Resume(slot);
    return handle;
}

void RoutineScheduler::Resume(std::size_t slot) {
    const Routine::Handle current = routines_[slot]->link;
    current.promise().status = RoutineStatus::Running;
    ++hookDepth_;
    current.resume();
    --hookDepth_;
    SettleRoutine(slot);
}

// After a resume: the routine ends here if its body returned or it was stopped while it ran.
void RoutineScheduler::SettleRoutine(std::size_t slot) {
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

void RoutineScheduler::EndRoutine(std::size_t slot, std::exception_ptr error) {
    Routine::promise_type* promise = std::exchange(routines_[slot], nullptr);
    RoutineEntry& entry = routineEntries_[slot];
    const Owner owner = std::exchange(entry.owner, nullptr);
    entry.state->finished = true;
    ++endedRoutines_;
    if (promise->status == RoutineStatus::Failed) {
        error = promise->TakeError();
    }
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (...) {
            LogConsole::EscapedException(
                "a routine of " + (owner ? describeOwner_(owner) : std::string("a destroyed behaviour")));
        }
    }
    // Last, as it runs the destructors of the routine's locals, which may start or stop routines.
    Routine::Handle::from_promise(*promise).destroy();
}

void RoutineScheduler::StopRoutineAt(std::size_t slot) {
    routineEntries_[slot].state->stopRequested = true;
    if (routines_[slot]->link.promise().status == RoutineStatus::Running) {
        ++deferredStops_;
    } else {
        EndRoutine(slot, nullptr);
    }
}

void RoutineScheduler::Stop(Owner owner, const RoutineHandle& handle) {
    const auto state = handle.Lock();
    // The slot is checked against the list, as a handle may come from another runtime.
    if (!state || state->Ended() || state->slot >= routineEntries_.size()) {
        return;
    }
    const RoutineEntry& entry = routineEntries_[state->slot];
    if (entry.state != state || entry.owner != owner) {
        return;
    }
    StopRoutineAt(state->slot);
}

void RoutineScheduler::StopAll(Owner owner) {
    // By index: ending a routine runs its destructors, which may start others.
    for (std::size_t slot = 0; slot < routineEntries_.size(); ++slot) {
        const RoutineEntry& entry = routineEntries_[slot];
        if (entry.owner == owner && !entry.state->stopRequested) {
            StopRoutineAt(slot);
        }
    }
}

std::size_t RoutineScheduler::count() const {
    return static_cast<std::size_t>(
        std::count_if(routineEntries_.begin(), routineEntries_.end(),
                      [](const RoutineEntry& entry) { return entry.owner && !entry.state->stopRequested; }));
}

bool RoutineScheduler::WaitIsOver(std::size_t slot, double now, double real) {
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

void RoutineScheduler::ResumeDue(double now, double real) {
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

void RoutineScheduler::CompactRoutines() {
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

void RoutineScheduler::DestroyAll() {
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
