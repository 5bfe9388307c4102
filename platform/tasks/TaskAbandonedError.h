#pragma once

#include <stdexcept>
#include <string>

namespace Engine {

/// The fault of a task that can never complete normally: its completion source was destroyed
/// without setting a result, or its coroutine was destroyed while suspended (its resumption was
/// dropped by a closed synchronization context). Awaiters get this instead of waiting forever.
class TaskAbandonedError : public std::runtime_error {
public:
    explicit TaskAbandonedError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace Engine
