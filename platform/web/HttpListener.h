#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/HttpListenerContext.h"
#include "platform/web/HttpListenerOptions.h"

namespace Engine {

/// An embedded HTTP/1.1 server (HTTP and HTTPS) on Boost.Beast: the sockets run on its own io
/// threads, and each request, read whole within the limits of HttpListenerOptions, goes to the
/// handler on the shared thread pool (or, with handlersOnIoThreads, on the io thread itself).
/// Connections are kept alive between requests, and answered in the order of their requests.
/// Open connections are capped below the process's descriptor limit (maxConnections): at the cap
/// a new one closes the connection idle the longest, or is refused with 503 when none is idle.
///
/// Prefixes name what to listen on: "http://*:8080/" or "http://+:8080/" (every interface, IPv6
/// and IPv4), "http://localhost:8080/" or "http://127.0.0.1:8080/" (loopback only), other host
/// names (every interface; the Host header is not checked), "https://..." (TLS with the options'
/// certificate). Port 0 takes a free port, reported by Port(). A request whose path lies under no
/// prefix of its port gets 404 without reaching the handler. Prefixes must end in '/'.
class HttpListener {
public:
    using Handler = std::function<void(std::shared_ptr<HttpListenerContext>)>;

    explicit HttpListener(HttpListenerOptions options = {});
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    /// A malformed prefix is refused with std::invalid_argument; before Start only.
    void AddPrefix(const std::string& prefix);
    const std::vector<std::string>& Prefixes() const { return prefixes_; }
    /// Before Start. An exception escaping it is logged and answered with 500.
    void SetHandler(Handler handler);
    HttpListenerOptions& Options() { return options_; }

    /// Opens every prefix's port. On failure (port taken, no permission, no handler, bad
    /// certificate) it logs one error line, opens nothing and returns false.
    bool Start();
    /// The error line the last failed Start logged; "" after a successful one.
    const std::string& LastError() const { return lastError_; }
    /// Closes the ports and every connection; requests still being handled are dropped (their
    /// responses go nowhere). Also run by the destructor; Start may be called again afterwards.
    void Stop();
    bool IsListening() const;
    /// The port of the first prefix (the real one when it asked for 0); 0 when not listening.
    int Port() const;
    /// The port of each prefix, in order.
    std::vector<int> Ports() const;
    /// The cap on open connections in force: the option's, or the one derived from the descriptor
    /// limit at Start; 0 when not listening.
    std::size_t MaxConnections() const;

private:
    struct Core;
    HttpListenerOptions options_;
    std::vector<std::string> prefixes_;
    Handler handler_;
    std::string lastError_;
    std::unique_ptr<Core> core_;
};

}  // namespace Engine
