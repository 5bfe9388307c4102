#pragma once

// Internal to the web layer: one connection of an HttpListener, and what it shares with the
// listener.

#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

#include "platform/web/HttpListener.h"
#include "platform/web/HttpListenerConnections.h"
#include "platform/web/HttpListenerOptions.h"

namespace Engine::Detail {

/// Closed when the listener stops; a response from a handler passes it only while open, so no
/// handler thread can reach a connection once the io contexts are being torn down. Handlers
/// delivering at the same time only share it.
struct HttpListenerGate {
    std::shared_mutex mutex;
    bool open = true;
};

/// What every connection of a listener reads; set at Start.
struct HttpListenerShared {
    HttpListenerOptions options;
    // Shared with the work in flight, which may still run the handler after the listener stopped.
    std::shared_ptr<const HttpListener::Handler> handler;
    std::shared_ptr<HttpListenerGate> gate;
};

/// Serves an accepted connection on the io context of its socket until the client leaves, a limit
/// cuts it off, `connections` closes it to make room or the context is destroyed. `shared`,
/// `paths` (the prefix paths of its port) and `connections` outlive the context; `tls` is null
/// for plain HTTP. On the accepting thread, the one that makes room in `connections`.
void StartHttpListenerSession(boost::asio::ip::tcp::socket socket, const HttpListenerShared& shared,
                              const std::vector<std::string>& paths, HttpListenerConnections& connections,
                              boost::asio::ssl::context* tls);

/// The bytes of a 503 answer that ends its connection, for a client refused before it is served.
const std::string& NoRoomAnswer();

}  // namespace Engine::Detail
