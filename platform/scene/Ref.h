#pragma once

#include <cstddef>
#include <type_traits>

#include "platform/scene/Object.h"

namespace Engine {

/// A weak reference to an engine object. It reads as null once the object is destroyed; until
/// then it gives the object. Checking costs one load, so game code checks before every use:
/// `if (auto* pawn = ref.get()) pawn->Jump();`.
template <class T>
class Ref {
public:
    using element_type = T;

    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) {
            handle_ = static_cast<const Object*>(object)->Handle();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    /// The object, or null when it was never set or has been destroyed.
    T* get() const {
        if (!handle_ || !handle_->object) {
            return nullptr;
        }
        return static_cast<T*>(static_cast<Object*>(handle_->object));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    /// True for a reference that was set to an object, whatever became of it since.
    bool WasAssigned() const { return handle_ != nullptr; }
    void reset() { handle_.reset(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    ObjectHandlePtr handle_;
};

}  // namespace Engine
