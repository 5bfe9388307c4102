#pragma once

#include <array>
#include <atomic>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/scene/Object.h"
#include "platform/scene/ObjectHandle.h"

namespace Oskel {

/// One handler of the event bus: a callable taking `Args...`, an identity that unregistration
/// compares, and optionally an owner object that is held weakly.
///
/// Identity: callbacks made from the same plain function are equal; so are callbacks made from the
/// same object and member function. A callback made from any other callable (a lambda) is equal
/// only to its own copies, so keep the callback to unregister it later.
///
/// The owner: a handler whose owner has been destroyed is never called again; the bus skips it and
/// drops it. A member function of an engine object gets that object as its owner by itself.
template <class... Args>
class KEventCallback {
public:
    KEventCallback() = default;

    /// A plain function.
    KEventCallback(void (*function)(Args...)) : call_(function) {
        static_assert(sizeof(function) <= sizeof(Identity::bytes));
        std::memcpy(identity_.bytes.data(), &function, sizeof(function));
        identity_.kind = 1;
    }

    /// A member function of `object`; an engine object becomes the owner.
    template <class T>
    KEventCallback(T* object, void (T::*method)(Args...))
        : call_([object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); }) {
        static_assert(sizeof(method) <= sizeof(Identity::bytes), "member function pointer too large");
        std::memcpy(identity_.bytes.data(), &method, sizeof(method));
        identity_.object = reinterpret_cast<std::uintptr_t>(object);
        identity_.kind = 2;
        if constexpr (std::is_base_of_v<Engine::Object, T>) {
            if (object) {
                owner_ = static_cast<const Engine::Object*>(object)->Handle();
            }
        }
    }

    /// Any other callable: equal only to its own copies.
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, KEventCallback> && std::is_invocable_v<F&, Args...>)
        KEventCallback(F&& callable)
        : call_(std::forward<F>(callable)), identity_{NextToken()} {}

    /// Any callable, called only while `owner` lives.
    template <class F>
    requires std::is_invocable_v<F&, Args...> KEventCallback(const Engine::Object* owner, F&& callable)
        : call_(std::forward<F>(callable)), identity_{NextToken()} {
        if (owner) {
            owner_ = owner->Handle();
        }
    }

    explicit operator bool() const { return static_cast<bool>(call_); }
    void operator()(Args... args) const { call_(std::forward<Args>(args)...); }

    /// True once an owner was given and has been destroyed since.
    bool OwnerGone() const { return owner_ && owner_->object == nullptr; }
    bool HasOwner() const { return static_cast<bool>(owner_); }
    /// The same callback, with `owner` as its owner when it had none; the identity is kept.
    KEventCallback WithOwnerIfNone(const Engine::Object* owner) const {
        KEventCallback copy = *this;
        if (!copy.owner_ && owner) {
            copy.owner_ = owner->Handle();
        }
        return copy;
    }

    friend bool operator==(const KEventCallback& a, const KEventCallback& b) {
        return a.identity_ == b.identity_;
    }

private:
    struct Identity {
        std::uint64_t token = 0;
        std::uintptr_t object = 0;
        std::array<unsigned char, 3 * sizeof(void*)> bytes{};
        int kind = 0;
        friend bool operator==(const Identity&, const Identity&) = default;
    };
    static std::uint64_t NextToken() {
        static std::atomic<std::uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }

    std::function<void(Args...)> call_;
    Identity identity_;
    Engine::ObjectHandlePtr owner_;
};

}  // namespace Oskel
