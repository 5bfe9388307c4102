#pragma once

namespace Engine {

/// `co_await WaitForSecondsRealtime{s};` resumes once `s` real seconds have passed, whatever the
/// time scale.
struct WaitForSecondsRealtime {
    float seconds = 0;
};

}  // namespace Engine
