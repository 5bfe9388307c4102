#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/core/Time.h"
#include "platform/routines/NextFrame.h"
#include "platform/routines/RoutineCondition.h"
#include "platform/routines/RoutineHandle.h"
#include "platform/routines/RoutineStatus.h"
#include "platform/routines/WaitForSeconds.h"
#include "platform/routines/WaitForSecondsRealtime.h"
#include "platform/routines/WaitUntil.h"
#include "platform/routines/WaitWhile.h"

namespace Engine {

/// Anything a routine can wait for by polling once per frame: web requests, tweens, tasks.
/// `IsDone()` (or `IsCompleted()`) says when; the awaited value is `Result()` when there is one.
template <class T>
concept RoutinePollable = requires(const std::remove_cvref_t<T>& t) {
    { t.IsDone() } -> std::convertible_to<bool>;
}
|| requires(const std::remove_cvref_t<T>& t) {
    { t.IsCompleted() } -> std::convertible_to<bool>;
};

/// A frame routine: a coroutine the frame loop resumes, started with `Behaviour::StartCoroutine`.
///
/// Inside one, `co_await` takes the engine's waits (`NextFrame`, `WaitForSeconds`,
/// `WaitForSecondsRealtime`, `WaitUntil`, `WaitWhile`), another routine (run to its end, starting
/// at once; it dies with this one), a `RoutineHandle` (wait until that routine ends), or anything
/// `RoutinePollable`. A Routine object owns its coroutine frame; it does nothing until started.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    /// The promise of every coroutine of a routine. A started routine is a chain: the root, which
    /// the runtime lists, and the routines it awaits, nested inside it. This is all the frame loop
    /// reads of a routine each frame, so it stays small (with the frame's own bookkeeping it fits
    /// one 64-byte block; ten thousand waiting routines are read every frame) and trivially
    /// destructible, which keeps a resume to a handful of instructions.
    struct promise_type {
        struct NestedAwaiter;

        /// In the root: the coroutine of the chain that runs or ran last (the root or one nested
        /// in it), what the next resume continues. A wait never needs to set it; only passing
        /// control into a nested routine and back does. In a nested routine: its awaiter.
        Handle link;
        /// What goes with `status`.
        union Detail {
            double until;                       ///< ScaledTime and RealTime: the time to reach
            const RoutineCondition* condition;  ///< Condition: the awaiter, in this frame
            std::exception_ptr* error;          ///< Failed (the root only): what escaped, until taken
        } detail{0.0};
        /// This coroutine's wait, or Running; the root's also tells how the chain ended.
        RoutineStatus status = RoutineStatus::Running;
        bool nested = false;

        /// The chain's root, which answers for the whole chain.
        promise_type& Root() {
            promise_type* promise = this;
            while (promise->nested) {
                promise = &promise->link.promise();
            }
            return *promise;
        }
        /// Takes the exception a failed root holds; the root counts as running again.
        std::exception_ptr TakeError() {
            std::exception_ptr error = std::move(*detail.error);
            delete detail.error;
            detail.error = nullptr;
            status = RoutineStatus::Running;
            return error;
        }

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }

        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle self) noexcept {
                promise_type& promise = self.promise();
                if (promise.nested) {
                    const Handle awaiter = promise.link;
                    awaiter.promise().Root().link = awaiter;
                    return awaiter;
                }
                if (promise.status != RoutineStatus::Failed) {
                    promise.status = RoutineStatus::Finished;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        // Held by the root, the one place both the awaiting routine and the runtime look.
        void unhandled_exception() {
            promise_type& root = Root();
            auto* error = new std::exception_ptr(std::current_exception());
            if (root.status == RoutineStatus::Failed) {
                delete root.detail.error;
            }
            root.detail.error = error;
            root.status = RoutineStatus::Failed;
        }

        // The commonest wait by far, so it writes nothing but the status.
        auto await_transform(NextFrame) { return NextFrameAwaiter{}; }
        auto await_transform(WaitForSeconds wait) {
            return TimedAwaiter{RoutineStatus::ScaledTime, Time::time() + wait.seconds};
        }
        auto await_transform(WaitForSecondsRealtime wait) {
            return TimedAwaiter{RoutineStatus::RealTime, Time::realtimeSinceStartup() + wait.seconds};
        }
        auto await_transform(WaitUntil wait) { return UntilAwaiter(std::move(wait.condition)); }
        auto await_transform(WaitWhile wait) { return WhileAwaiter(std::move(wait.condition)); }
        auto await_transform(RoutineHandle handle) { return HandleAwaiter(std::move(handle)); }
        NestedAwaiter await_transform(Routine&& nested);
        template <RoutinePollable P>
        auto await_transform(P&& pollable) {
            return PollAwaiter<std::remove_cvref_t<P>>(std::forward<P>(pollable));
        }

    private:
        struct NextFrameAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(Handle self) noexcept { self.promise().status = RoutineStatus::NextFrame; }
            void await_resume() noexcept {}
        };

        struct TimedAwaiter {
            RoutineStatus kind;
            double until;
            bool await_ready() noexcept { return false; }
            void await_suspend(Handle self) noexcept {
                self.promise().status = kind;
                self.promise().detail.until = until;
            }
            void await_resume() noexcept {}
        };

        // The condition waits: the awaiter stays in the suspended frame, and the promise points at it.
        struct ConditionAwaiter : RoutineCondition {
            bool await_ready() const noexcept { return false; }
            void await_suspend(Handle self) noexcept {
                self.promise().status = RoutineStatus::Condition;
                self.promise().detail.condition = this;
            }
            void await_resume() noexcept {}
        };

        struct UntilAwaiter final : ConditionAwaiter {
            explicit UntilAwaiter(std::function<bool()> c) : condition(std::move(c)) {}
            std::function<bool()> condition;
            // Without a condition there is nothing to wait for but the next frame.
            bool Ready() const override { return !condition || condition(); }
        };

        struct WhileAwaiter final : ConditionAwaiter {
            explicit WhileAwaiter(std::function<bool()> c) : condition(std::move(c)) {}
            std::function<bool()> condition;
            bool Ready() const override { return !condition(); }
        };

        struct HandleAwaiter final : ConditionAwaiter {
            explicit HandleAwaiter(RoutineHandle h) : handle(std::move(h)) {}
            RoutineHandle handle;
            bool Ready() const override { return !handle.IsRunning(); }
        };

        template <class P>
        struct PollAwaiter final : ConditionAwaiter {
            template <class Q>
            explicit PollAwaiter(Q&& p) : pollable(std::forward<Q>(p)) {}
            P pollable;
            bool Ready() const override {
                if constexpr (requires { pollable.IsDone(); }) {
                    return pollable.IsDone();
                } else {
                    return pollable.IsCompleted();
                }
            }
            decltype(auto) await_resume() {
                if constexpr (requires { pollable.Result(); }) {
                    return pollable.Result();
                }
            }
        };
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }

private:
    friend class RoutineScheduler;
    explicit Routine(Handle handle) : handle_(handle) {}
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    /// Hands the frame over to the scheduler, which then owns and destroys it.
    Handle Release() { return std::exchange(handle_, {}); }

    Handle handle_;
};

// Defined out of line: it holds a Routine, which is complete only here.
struct Routine::promise_type::NestedAwaiter {
    Routine child;
    bool await_ready() noexcept { return !child.handle_ || child.handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle self) noexcept {
        promise_type& childPromise = child.handle_.promise();
        childPromise.nested = true;
        childPromise.link = self;
        self.promise().Root().link = child.handle_;
        return child.handle_;
    }
    void await_resume() {
        if (!child.handle_ || !child.handle_.promise().nested) {
            return;
        }
        promise_type& root = child.handle_.promise().Root();
        if (root.status == RoutineStatus::Failed) {
            std::rethrow_exception(root.TakeError());
        }
    }
};

inline Routine::promise_type::NestedAwaiter Routine::promise_type::await_transform(Routine&& nested) {
    return NestedAwaiter{std::move(nested)};
}

}  // namespace Engine
