#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace Engine {

/// Limits and resources of an HttpListener. A client that breaks a limit is cut off (with 431,
/// 413 or 400 when it can still be told); the others keep being served.
struct HttpListenerOptions {
    /// Request line and headers together, however the client spreads them over its packets.
    std::size_t maxHeaderBytes = 16 * 1024;
    /// Header fields of one request: each costs memory and a look-up even when it is short.
    std::size_t maxHeaderFields = 100;
    std::size_t maxBodyBytes = 16 * 1024 * 1024;
    /// Time to read one whole request, counted from the end of the previous answer (or the
    /// connection); a slow or silent client is disconnected when it passes.
    std::chrono::milliseconds readTimeout{30000};
    /// Time to write one answer (and to finish a TLS handshake).
    std::chrono::milliseconds writeTimeout{30000};
    /// Connections open at once, at the most, so that slow or idle clients cannot take every
    /// descriptor of the process and lock other clients out until their read timeouts pass. A
    /// connection that arrives at the cap closes the one idle the longest (one waiting for its
    /// next request, or still sending its request, however slowly: nothing of it is being
    /// answered) to make room; with none idle it is answered 503 and closed. 0, the default, takes
    /// what the process has left of its descriptor limit (RLIMIT_NOFILE) at Start, less an eighth
    /// of that (at least 16) for its other files. Counted over all the listener's ports.
    std::size_t maxConnections = 0;
    /// Threads running the sockets; handlers run on the shared thread pool, not on these.
    int ioThreads = 2;
    /// Runs each handler on the io thread that read its request, as an event loop does, instead
    /// of handing it to the shared pool. Only for handlers that answer at once and never block:
    /// one that blocks holds up every connection of its io thread. It saves the thread hand-off of
    /// every request, which on a busy machine (every CPU taken) costs far more than a small
    /// handler's whole work, as a waiting worker has to get a CPU first.
    bool handlersOnIoThreads = false;
    /// PEM server certificate (chain) and private key, needed for https:// prefixes.
    std::string certificateFile;
    std::string privateKeyFile;
};

}  // namespace Engine
