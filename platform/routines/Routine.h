#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/Time.h"
#include "platform/routines/NextFrame.h"
#include "platform/routines/RoutineHandle.h"
#include "platform/routines/RoutineState.h"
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

    struct promise_type {
        struct NestedAwaiter;
        RoutineState* state = nullptr;
        std::coroutine_handle<> parent;
        std::exception_ptr exception;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }

        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle self) noexcept {
                promise_type& promise = self.promise();
                if (promise.parent) {
                    promise.state->resumePoint = promise.parent;
                    return promise.parent;
                }
                promise.state->finished = true;
                promise.state->error = promise.exception;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }

        // The commonest wait by far, so it touches nothing but the kind and the frame.
        auto await_transform(NextFrame) { return NextFrameAwaiter{}; }
        auto await_transform(WaitForSeconds wait) {
            return Suspend(RoutineWait{RoutineWait::Kind::ScaledTime, Time::time() + wait.seconds, {}});
        }
        auto await_transform(WaitForSecondsRealtime wait) {
            return Suspend(
                RoutineWait{RoutineWait::Kind::RealTime, Time::realtimeSinceStartup() + wait.seconds, {}});
        }
        auto await_transform(WaitUntil wait) {
            return Suspend(RoutineWait{RoutineWait::Kind::Condition, 0, std::move(wait.condition)});
        }
        auto await_transform(WaitWhile wait) {
            return Suspend(RoutineWait{RoutineWait::Kind::Condition, 0,
                                       [condition = std::move(wait.condition)] { return !condition(); }});
        }
        auto await_transform(RoutineHandle handle) {
            return Suspend(RoutineWait{RoutineWait::Kind::Condition, 0,
                                       [handle = std::move(handle)] { return !handle.IsRunning(); }});
        }
        NestedAwaiter await_transform(Routine&& nested);
        template <RoutinePollable P>
        auto await_transform(P&& pollable) {
            return PollAwaiter<std::remove_cvref_t<P>>{std::forward<P>(pollable)};
        }

    private:
        struct WaitAwaiter {
            RoutineWait wait;
            bool await_ready() noexcept { return false; }
            void await_suspend(Handle self) {
                RoutineState* state = self.promise().state;
                state->resumePoint = self;
                state->waitKind = wait.kind;
                state->waitUntil = wait.until;
                state->ready =
                    wait.ready ? std::make_unique<std::function<bool()>>(std::move(wait.ready)) : nullptr;
                state->waitFrame = Time::frameCount();
            }
            void await_resume() noexcept {}
        };
        static WaitAwaiter Suspend(RoutineWait wait) { return WaitAwaiter{std::move(wait)}; }

        struct NextFrameAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(Handle self) noexcept {
                RoutineState* state = self.promise().state;
                state->resumePoint = self;
                state->waitKind = RoutineWait::Kind::NextFrame;
                state->waitFrame = Time::frameCount();
            }
            void await_resume() noexcept {}
        };

        template <class P>
        struct PollAwaiter {
            P pollable;
            bool Ready() const {
                if constexpr (requires { pollable.IsDone(); }) {
                    return pollable.IsDone();
                } else {
                    return pollable.IsCompleted();
                }
            }
            bool await_ready() const { return false; }
            void await_suspend(Handle self) {
                RoutineState* state = self.promise().state;
                state->resumePoint = self;
                state->waitKind = RoutineWait::Kind::Condition;
                state->ready = std::make_unique<std::function<bool()>>([this] { return Ready(); });
                state->waitFrame = Time::frameCount();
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
    friend class Runtime;
    explicit Routine(Handle handle) : handle_(handle) {}
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    /// Hands the frame over to the runtime, which then owns and destroys it.
    Handle Release() { return std::exchange(handle_, {}); }

    Handle handle_;
};

// Defined out of line: it holds a Routine, which is complete only here.
struct Routine::promise_type::NestedAwaiter {
    Routine child;
    bool await_ready() noexcept { return !child.handle_ || child.handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle self) noexcept {
        promise_type& childPromise = child.handle_.promise();
        childPromise.state = self.promise().state;
        childPromise.parent = self;
        childPromise.state->resumePoint = child.handle_;
        return child.handle_;
    }
    void await_resume() {
        if (child.handle_ && child.handle_.promise().exception) {
            std::rethrow_exception(child.handle_.promise().exception);
        }
    }
};

inline Routine::promise_type::NestedAwaiter Routine::promise_type::await_transform(Routine&& nested) {
    return NestedAwaiter{std::move(nested)};
}

}  // namespace Engine
