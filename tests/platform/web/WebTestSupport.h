#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/web/HttpListener.h"

namespace Engine::WebTest {

/// A loopback TCP server that runs `behaviour` on each accepted connection (one thread each), for
/// servers that misbehave in ways a real server will not: garbage, cut-off answers, silence.
class RawServer {
public:
    /// Gets the connected socket and a flag that turns true when the server stops.
    using Behaviour = std::function<void(int socket, const std::atomic<bool>& stopping)>;
    explicit RawServer(Behaviour behaviour);
    ~RawServer();
    int port() const { return port_; }
    std::string Url(const std::string& path = "/") const;

    /// Reads until the end of the request headers (or the peer closes); the bytes read.
    static std::string ReadHead(int socket);
    static void WriteAll(int socket, std::string_view bytes);
    /// Waits, without busy looping, until the server stops or the peer closes.
    static void WaitForStop(int socket, const std::atomic<bool>& stopping);

private:
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    Behaviour behaviour_;
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;
};

/// A raw client connection to 127.0.0.1:port with a receive timeout, for listener tests that
/// need exact bytes on the wire.
class RawClient {
public:
    explicit RawClient(int port, std::chrono::milliseconds receiveTimeout = std::chrono::milliseconds(3000));
    ~RawClient();
    bool connected() const { return socket_ >= 0; }
    void Send(std::string_view bytes);
    /// Reads one HTTP answer: headers, then Content-Length bytes of body. "" if the peer closed first.
    std::string ReadResponse();
    /// True when the server has closed the connection (reads end of stream or a reset in time).
    bool ServerClosed();
    /// Everything the server sends until it closes (or the receive timeout passes).
    std::string ReadUntilClosed();

private:
    int socket_ = -1;
    std::string pending_;
};

/// A test CA and certificates it signed, made once per test program with the openssl command.
struct TestCertificates {
    std::filesystem::path caFile;      ///< the CA certificate
    std::filesystem::path serverCert;  ///< for localhost and 127.0.0.1
    std::filesystem::path serverKey;
    std::filesystem::path otherHostCert;  ///< for other.example only
    std::filesystem::path otherHostKey;
    std::filesystem::path selfSignedCert;  ///< localhost, signed by nobody trusted
    std::filesystem::path selfSignedKey;
    static const TestCertificates& Get();
};

/// An HttpListener on 127.0.0.1 with a free port and the given handler; fails the test if it
/// cannot start.
std::unique_ptr<HttpListener> StartListener(HttpListener::Handler handler, HttpListenerOptions options = {},
                                            const std::string& prefix = "http://127.0.0.1:0/");

/// Answers every request with a description of what it received: method, raw URL, content type,
/// selected headers and body, one item per line ("method=POST"), so tests can check what a client sent.
void EchoHandler(const std::shared_ptr<HttpListenerContext>& context);

/// An unused loopback port (bound then released), for refused connections.
int ClosedPort();

}  // namespace Engine::WebTest
