#pragma once

#include <memory>

#include "platform/routines/RoutineState.h"

namespace Engine {

/// Names a started routine without owning it. Empty when the start was refused.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)) {}

    /// True until the routine finishes, fails or is stopped.
    bool IsRunning() const {
        auto state = state_.lock();
        return state && !state->Ended();
    }
    explicit operator bool() const { return IsRunning(); }

    std::shared_ptr<RoutineState> Lock() const { return state_.lock(); }

private:
    std::weak_ptr<RoutineState> state_;
};

}  // namespace Engine
