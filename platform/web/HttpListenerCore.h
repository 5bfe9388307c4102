#pragma once

// Internal to the web layer: what a started HttpListener runs, its ports and io threads.

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "platform/web/HttpListener.h"
#include "platform/web/HttpListenerConnections.h"
#include "platform/web/HttpListenerSession.h"

namespace Engine {

namespace Detail {

/// One port the listener accepts connections on, with the prefix paths it serves.
struct HttpListenerPort {
    bool secure = false;
    bool loopback = false;
    int requestedPort = 0;
    int port = 0;
    std::vector<std::string> paths;
    std::unique_ptr<boost::asio::ip::tcp::acceptor> acceptor;
    // Paces accepting again after a failure (see HttpListener::Core::Accept); on the acceptor's
    // context.
    std::unique_ptr<boost::asio::steady_timer> retry;
    std::chrono::milliseconds backoff{0};                // zero while accepting works
    std::chrono::steady_clock::time_point failingSince;  // of the failures since the last accept
    bool refusing = false;                               // clients are being refused for want of descriptors
};

}  // namespace Detail

struct HttpListener::Core {
    /// Opens every prefix's port and starts the io threads; on failure logs one error line (also left in
    /// `error`) and returns null, with nothing left open.
    static std::unique_ptr<Core> Open(const HttpListenerOptions& options,
                                      const std::vector<std::string>& prefixes, const Handler& handler,
                                      std::string& error);
    ~Core();

    Detail::HttpListenerShared shared;
    std::size_t maxConnections = 0;
    // These two are declared before the io contexts, so that they outlive what the contexts'
    // handlers destroy: the connections, which leave the table, and their TLS streams.
    Detail::HttpListenerConnections connections;
    std::optional<boost::asio::ssl::context> tls;
    // One single-threaded context per io thread: a connection lives on one of them, so its
    // handlers never contend for a shared scheduler or hop between threads, and need no strand.
    std::vector<std::unique_ptr<boost::asio::io_context>> contexts;
    std::size_t nextContext = 0;  // touched only by the accepting handlers, all on contexts[0]
    std::vector<std::unique_ptr<Detail::HttpListenerPort>> listenings;
    std::vector<std::size_t> prefixListening;  // per prefix, its index in listenings
    std::vector<std::thread> threads;
    // Touched only by the accepting handlers, like nextContext.
    bool atCap = false;  // the cap was reached, and said so in the log
    // A descriptor kept open (on /dev/null) for when the process has none left: given up for a
    // moment, it lets accept take a waiting client, to tell it there is no room; -1 when the
    // process had none to spare since.
    int spare = -1;

private:
    // The pause after a failed accept grows from the first to the last, and ends with the next
    // connection accepted.
    static constexpr std::chrono::milliseconds kFirstBackoff{10};
    static constexpr std::chrono::milliseconds kLastBackoff{500};
    // A shortage of descriptors is waited out this long, its clients waiting in the backlog to be
    // served once descriptors are back; past it, they are told there is no room (through the
    // spare descriptor) instead of waiting on without an answer.
    static constexpr std::chrono::seconds kShortageGrace{2};
    // Connections chosen to make room give their descriptors back a moment later, on their own io
    // threads; a flood could outrun them and take the process past its limit after all. So
    // accepting waits, looking again at this interval, while more than these few are on their way.
    static constexpr std::size_t kMostClosing = 4;
    static constexpr std::chrono::milliseconds kClosingPoll{1};

    void Accept(Detail::HttpListenerPort& listening);
    /// Takes an accepted connection in, making room for it, or refuses it when there is none.
    void Admit(Detail::HttpListenerPort& listening, boost::asio::ip::tcp::socket accepted);
    /// Moves an accepted connection onto the next io thread's context, in turn.
    void Adopt(Detail::HttpListenerPort& listening, boost::asio::ip::tcp::socket accepted);
    /// Out of descriptors: takes the waiting client in the spare's place and refuses it. False
    /// when it cannot (no spare, or another thread took its place first).
    bool RefuseThroughSpare(Detail::HttpListenerPort& listening);
};

}  // namespace Engine
