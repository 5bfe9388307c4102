#pragma once

#include <cstddef>
#include <memory>

namespace Engine {

class Runtime;

namespace Detail {
struct WebRequestState;
struct WebRequestDriverCore;
}  // namespace Detail

/// Runs the web requests of one runtime (a Runtime service): one curl multi handle, advanced
/// without blocking at the start of every frame, so a request finishes in the frame loop and a
/// frame routine waiting for it resumes in that frame. With no frames running, finished requests
/// simply wait to be noticed. Requests still running when the runtime ends fail as connection
/// errors.
class WebRequestDriver {
public:
    explicit WebRequestDriver(Runtime& runtime);
    ~WebRequestDriver();
    WebRequestDriver(const WebRequestDriver&) = delete;
    WebRequestDriver& operator=(const WebRequestDriver&) = delete;

    /// Starts `state`'s transfer (already prepared).
    void Start(const std::shared_ptr<Detail::WebRequestState>& state);
    /// Moves every transfer on and completes the finished ones; the frame loop calls it.
    void Pump();
    /// Sleeps until one of the running requests has network activity or `maxWaitMs` passes (at
    /// once when none runs): for a host or a tool that would otherwise spin between frames.
    void WaitForActivity(int maxWaitMs);
    /// Requests running now.
    std::size_t ActiveCount() const;

    /// Stops a running request without completing it (the request is being aborted or destroyed).
    static void Remove(Detail::WebRequestState& state);

private:
    std::shared_ptr<Detail::WebRequestDriverCore> core_;
};

}  // namespace Engine
