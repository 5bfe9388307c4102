/*
 * Supplies the servers, the client and the certificates for the web tests. RawServer and RawClient
 * work directly on POSIX sockets, so a test controls the exact bytes and the moment a connection
 * closes. RawServer uses one thread to accept and one more for each connection; a stop flag ends
 * them, and its destructor joins them before closing the listening socket. TestCertificates
 * creates its files once per program with the openssl command, while StartListener and EchoHandler
 * set up the HttpListener that well-behaved tests talk to.
 */
#include "WebTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace Engine::WebTest {

namespace {

// Returns a listening socket that the caller must close, and stores its port in port. Binding to
// port 0 makes the system choose a free port, which getsockname then reads back.
int ListenLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        throw std::runtime_error("test server: cannot listen on loopback");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

RawServer::RawServer(Behaviour behaviour) : behaviour_(std::move(behaviour)) {
    // Opened before the thread starts, so the port is known when the constructor returns and early
    // connections wait in the queue.
    listener_ = ListenLoopback(port_);
    acceptor_ = std::thread([this] {
        for (;;) {
            pollfd waiting{listener_, POLLIN, 0};
            // Wakes every 20 ms to look at stopping_; a plain blocking accept would not notice the
            // flag.
            if (::poll(&waiting, 1, 20) <= 0) {
                if (stopping_)
                    return;
                continue;
            }
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) {
                if (stopping_)
                    return;
                continue;
            }
            std::lock_guard lock(mutex_);
            // The behaviour only borrows the socket, which this thread closes afterwards, so a
            // behaviour must not close it itself.
            connections_.emplace_back([this, connection] {
                behaviour_(connection, stopping_);
                ::close(connection);
            });
        }
    });
}

RawServer::~RawServer() {
    // The order matters: the flag lets the threads end, and joining the acceptor first means that
    // no thread is added while the loop walks through connections_. A behaviour that neither
    // watches the flag nor returns by itself would block here.
    stopping_ = true;
    acceptor_.join();
    for (std::thread& connection : connections_)
        connection.join();
    ::close(listener_);
}

std::string RawServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Reads up to the blank line after the headers and may return the start of the body with it. After
// 3 seconds of silence, an error or a close it returns what has arrived so far.
std::string RawServer::ReadHead(int socket) {
    std::string head;
    char buffer[1024];
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd waiting{socket, POLLIN, 0};
        if (::poll(&waiting, 1, 3000) <= 0)
            break;
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        head.append(buffer, static_cast<std::size_t>(got));
    }
    return head;
}

void RawServer::WriteAll(int socket, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would
        // end the test program.
        const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        // send may take only part of the bytes, so the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

void RawServer::WaitForStop(int socket, const std::atomic<bool>& stopping) {
    char buffer[256];
    while (!stopping) {
        pollfd waiting{socket, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, 20);
        // Received bytes are thrown away. A result of 0 means the peer has closed, which ends the
        // wait before the server stops.
        if (ready > 0 && ::recv(socket, buffer, sizeof buffer, MSG_DONTWAIT) == 0)
            return;
    }
}

RawClient::RawClient(int port, std::chrono::milliseconds receiveTimeout) {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket_);
        // Marks the failed connection, so the destructor does not close the descriptor a second
        // time.
        socket_ = -1;
        return;
    }
    timeval timeout{};
    timeout.tv_sec = static_cast<long>(receiveTimeout.count() / 1000);
    // Only the part below a second goes here: 1500 ms becomes 1 second and 500000 microseconds.
    timeout.tv_usec = static_cast<long>((receiveTimeout.count() % 1000) * 1000);
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
}

RawClient::~RawClient() {
    if (socket_ >= 0)
        ::close(socket_);
}

void RawClient::Send(std::string_view bytes) {
    RawServer::WriteAll(socket_, bytes);
}

// Returns exactly one response and keeps surplus bytes in pending_ for the next call, so several
// responses can be read from one connection. On a close or timeout it returns an empty string and
// leaves the partial bytes in pending_.
std::string RawClient::ReadResponse() {
    char buffer[4096];
    auto fill = [&] {
        const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        pending_.append(buffer, static_cast<std::size_t>(got));
        return true;
    };
    std::size_t headEnd;
    while ((headEnd = pending_.find("\r\n\r\n")) == std::string::npos) {
        if (!fill())
            return {};
    }
    std::size_t length = 0;
    const std::string head = pending_.substr(0, headEnd);
    std::istringstream lines(head);
    for (std::string line; std::getline(lines, line);) {
        // Both spellings are 15 characters long with the colon. stoul skips the space after it and
        // stops at the carriage return. Without this header the length stays 0 and the response
        // ends with its head.
        if (line.rfind("Content-Length:", 0) == 0 || line.rfind("content-length:", 0) == 0) {
            length = static_cast<std::size_t>(std::stoul(line.substr(15)));
        }
    }
    // The 4 is the blank line: a head of 40 bytes with a length of 5 needs 49 bytes in all.
    while (pending_.size() < headEnd + 4 + length) {
        if (!fill())
            return {};
    }
    std::string response = pending_.substr(0, headEnd + 4 + length);
    pending_.erase(0, headEnd + 4 + length);
    return response;
}

bool RawClient::ServerClosed() {
    char byte;
    const ssize_t got = ::recv(socket_, &byte, 1, 0);
    // A timeout shows up as EAGAIN or EWOULDBLOCK and means the connection is still open; a reset
    // counts as closed. A byte that does arrive is taken from the stream and gives false.
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

std::string RawClient::ReadUntilClosed() {
    std::string all = std::move(pending_);
    // A moved-from string has no defined content, so it is emptied explicitly.
    pending_.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
        if (got <= 0)
            return all;
        all.append(buffer, static_cast<std::size_t>(got));
    }
}

const TestCertificates& TestCertificates::Get() {
    // A local static is initialised on the first call only, so the slow key generation runs once
    // however many tests ask.
    static const TestCertificates certificates = [] {
        std::random_device random;
        // The random suffix keeps test programs that run at the same time out of each other's
        // directories.
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("pennyroad-web-tls-" + std::to_string(random()));
        std::filesystem::create_directories(dir);
        // The keys and certificates live as long as the test program and go with it.
        struct RemovedAtExit {
            std::filesystem::path dir;
            ~RemovedAtExit() {
                std::error_code ignored;
                std::filesystem::remove_all(dir, ignored);
            }
        };
        // Created before the first command runs, so the directory is removed at exit even if a
        // later step throws.
        static const RemovedAtExit removal{dir};
        const auto run = [](const std::string& command) {
            if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
                throw std::runtime_error("test certificates: failed: " + command);
            }
        };
        const std::string d = dir.string() + "/";
        // -nodes leaves the keys without a passphrase, so that nothing has to prompt for one.
        const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        run("openssl req -x509" + key + " -keyout " + d + "ca.key -out " + d +
            "ca.pem -days 2 -subj /CN=PennyroadTestCA" +
            " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign");
        // Makes a key and a signing request, then has the test CA sign it, so ca.pem and ca.key
        // must exist already.
        const auto issue = [&](const std::string& name, const std::string& subject, const std::string& san) {
            run("openssl req" + key + " -keyout " + d + name + ".key -out " + d + name +
                ".csr -subj /CN=" + subject);
            // The temporary stream is closed at the end of this statement, so the file is complete
            // when the next command reads it.
            std::ofstream(d + name + ".ext") << "subjectAltName=" << san << "\nextendedKeyUsage=serverAuth\n";
            run("openssl x509 -req -in " + d + name + ".csr -CA " + d + "ca.pem -CAkey " + d +
                "ca.key -CAcreateserial -out " + d + name + ".pem -days 2 -extfile " + d + name + ".ext");
        };
        issue("server", "localhost", "DNS:localhost,IP:127.0.0.1");
        issue("other", "other.example", "DNS:other.example");
        // Names the same hosts as the server certificate, so only the missing issuer sets it
        // apart.
        run("openssl req -x509" + key + " -keyout " + d + "self.key -out " + d +
            "self.pem -days 2 -subj /CN=localhost" + " -addext subjectAltName=DNS:localhost,IP:127.0.0.1");
        TestCertificates made;
        made.caFile = dir / "ca.pem";
        made.serverCert = dir / "server.pem";
        made.serverKey = dir / "server.key";
        made.otherHostCert = dir / "other.pem";
        made.otherHostKey = dir / "other.key";
        made.selfSignedCert = dir / "self.pem";
        made.selfSignedKey = dir / "self.key";
        return made;
    }();
    return certificates;
}

std::unique_ptr<HttpListener> StartListener(HttpListener::Handler handler, HttpListenerOptions options,
                                            const std::string& prefix) {
    auto listener = std::make_unique<HttpListener>(std::move(options));
    listener->AddPrefix(prefix);
    listener->SetHandler(std::move(handler));
    // EXPECT records a failure but does not stop, so the caller gets the listener even when it did
    // not start.
    EXPECT_TRUE(listener->Start());
    EXPECT_NE(listener->Port(), 0);
    return listener;
}

void EchoHandler(const std::shared_ptr<HttpListenerContext>& context) {
    HttpListenerRequest& request = context->Request();
    std::ostringstream out;
    out << "method=" << request.HttpMethod() << "\n";
    out << "url=" << request.RawUrl() << "\n";
    out << "type=" << request.ContentType() << "\n";
    // Prints a line for each value of these headers and nothing for absent ones. Tests compare the
    // whole text, so the order and layout are part of what they rely on.
    for (const char* name : {"X-Test", "X-Default", "Content_Type", "Transfer-Encoding"}) {
        for (const std::string& value : request.Headers().GetValues(name))
            out << name << "=" << value << "\n";
    }
    out << "body=" << request.Body();
    HttpListenerResponse& response = context->Response();
    response.SetContentType("text/plain");
    response.SetHeader("X-Echo", "yes");
    response.Write(out.str());
    response.Close();
}

// Lets the system pick a free port and closes it again, so a connection to it is refused as long
// as nobody else takes it.
int ClosedPort() {
    int port = 0;
    const int fd = ListenLoopback(port);
    ::close(fd);
    return port;
}

}  // namespace Engine::WebTest
