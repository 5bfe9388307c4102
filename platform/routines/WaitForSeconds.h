#pragma once

namespace Engine {

/// `co_await WaitForSeconds{s};` resumes once `s` seconds of scaled time have passed (never while
/// the time scale is 0), and no earlier than the next frame.
struct WaitForSeconds {
    float seconds = 0;
};

}  // namespace Engine
