#pragma once

namespace Engine {

/// A routine wait that ends once a condition holds, polled once per frame in the routine phase.
/// The awaiter itself is the condition: it lives in the waiting coroutine's frame for as long as
/// the wait lasts, so a wait allocates nothing and the routine only keeps a pointer to it.
class RoutineCondition {
public:
    virtual bool Ready() const = 0;

protected:
    RoutineCondition() = default;
    RoutineCondition(const RoutineCondition&) = default;
    RoutineCondition& operator=(const RoutineCondition&) = default;
    // Never deleted through this base: awaiters are plain values in a coroutine frame.
    ~RoutineCondition() = default;
};

}  // namespace Engine
