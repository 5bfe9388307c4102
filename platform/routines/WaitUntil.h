#pragma once

#include <functional>

namespace Engine {

/// `co_await WaitUntil{[&] { return done; }};` resumes in the first frame after the wait began
/// in which the condition holds.
struct WaitUntil {
    std::function<bool()> condition;
};

}  // namespace Engine
