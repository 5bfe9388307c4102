#pragma once

// Internal to the web layer: the open connections of an HttpListener, counted against its cap.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace Engine::Detail {

class HttpListenerConnections;

/// What the table of connections knows of one connection: whether it is idle, and since when.
/// A connection is idle while nothing of it is being answered: waiting for its next request,
/// still reading one (its header or its body, however slowly it comes), or in its TLS handshake.
/// It is busy from the moment its request goes to the handler until its answer is out.
class HttpListenerConnection : public std::enable_shared_from_this<HttpListenerConnection> {
public:
    using Clock = std::chrono::steady_clock;

    /// Counts itself in `table` (which outlives it), idle from now.
    explicit HttpListenerConnection(HttpListenerConnections& table);
    virtual ~HttpListenerConnection();
    HttpListenerConnection(const HttpListenerConnection&) = delete;
    HttpListenerConnection& operator=(const HttpListenerConnection&) = delete;

protected:
    void MarkBusy() { idleSince_.store(kBusy, std::memory_order_relaxed); }
    void MarkIdle(Clock::time_point since) {
        idleSince_.store(since.time_since_epoch().count(), std::memory_order_relaxed);
    }
    /// The table chose this connection to make room (see CloseOldestIdle): close it, on its own
    /// io thread, if it is idle still, or else call KeepAfterAll. Any thread.
    virtual void CloseToMakeRoom() = 0;
    /// It got a request before it could be closed: it counts again.
    void KeepAfterAll();

private:
    friend class HttpListenerConnections;
    static constexpr Clock::rep kBusy = std::numeric_limits<Clock::rep>::max();

    HttpListenerConnections& table_;
    // Read by the table's scan from the accepting thread, without the connection's own lock.
    std::atomic<Clock::rep> idleSince_;
    // The table's, under its mutex.
    std::size_t index_ = 0;
    bool closing_ = false;  // chosen to make room; no longer counted
};

/// Every open connection of one listener. Connections add and remove themselves; the accepting
/// thread counts them and has one closed when the listener reaches its cap. Thread safe.
class HttpListenerConnections {
public:
    /// Connections open, less those already chosen to make room.
    std::size_t Count() const;
    /// Connections chosen to make room that still hold their descriptors.
    std::size_t Closing() const;
    /// Chooses the connection that has been idle the longest and has it closed; false when none is
    /// idle. The chosen one stops counting at once, though its descriptor is freed a moment later,
    /// on its io thread.
    bool CloseOldestIdle();

private:
    friend class HttpListenerConnection;
    void Add(HttpListenerConnection& connection);
    void Remove(HttpListenerConnection& connection);
    void Keep(HttpListenerConnection& connection);

    mutable std::mutex mutex_;
    std::vector<HttpListenerConnection*> entries_;
    std::size_t closing_ = 0;
};

}  // namespace Engine::Detail
