#pragma once

#include <functional>

namespace Engine {

/// `co_await WaitWhile{[&] { return busy; }};` resumes in the first frame after the wait began in
/// which the condition no longer holds.
struct WaitWhile {
    std::function<bool()> condition;
};

}  // namespace Engine
