// Whatever a client sends, the listener answers with HTTP or closes the connection, and what the
// handler sees of a request it accepted is consistent. The input is sent as it is to a listener
// on loopback, then the sending side is shut; the answers are read until the listener closes. The
// same bytes then go to the framework's KWebListener, whose handlers pick a status from the path
// (odd ones and throws included): its answers too must be HTTP, their body the status's name.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "framework/network/KWebListener.h"
#include "platform/log/LogConsole.h"
#include "platform/tasks/ThreadPool.h"
#include "platform/web/HttpListener.h"
#include "platform/web/HttpStatusCode.h"

namespace {

Engine::HttpListener* g_listener = nullptr;

/// A status from the path's last character, so the fuzzer reaches every kind of answer: in range,
/// out of range (500) and a throwing handler (500).
int StatusOf(const std::string& path) {
    const char last = path.empty() ? '/' : path.back();
    switch (last % 5) {
        case 0:
            return 200;
        case 1:
            return 404;
        case 2:
            return 0;
        case 3:
            throw std::runtime_error("handler fault {" + path + "}");
        default:
            return 1000;
    }
}

class FuzzWebListener : public Oskel::Network::KWebListener {
public:
    using KWebListener::KWebListener;
    ~FuzzWebListener() override { Stop(); }
    int ReadDataGet(Engine::HttpListenerContext& ctx) override { return StatusOf(ctx.Request().Path()); }
    Engine::Task<int> ReadDataPost(std::shared_ptr<Engine::HttpListenerContext> ctx) override {
        const std::string path = ctx->Request().Path();
        return Engine::ThreadPool::Shared().Run([path] { return StatusOf(path); });
    }
};

FuzzWebListener* g_webListener = nullptr;

[[noreturn]] void Fail(const char* what, std::string_view detail) {
    std::fprintf(stderr, "ListenerRequestFuzz: %s\n%.*s\n", what, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

bool OneLine(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// Runs on the shared pool: everything the handler can read must be sound.
void Handle(const std::shared_ptr<Engine::HttpListenerContext>& context) {
    Engine::HttpListenerRequest& request = context->Request();
    if (request.HttpMethod().empty() || !OneLine(request.HttpMethod()) || !OneLine(request.RawUrl())) {
        Fail("a request line with a line break reached the handler", request.RawUrl());
    }
    for (const auto& [name, value] : request.Headers()) {
        if (name.empty() || !OneLine(name) || !OneLine(value)) {
            Fail("a header field with a line break reached the handler", name + ": " + value);
        }
    }
    const long long length = request.ContentLength64();
    if (length >= 0 && static_cast<unsigned long long>(length) != request.Body().size()) {
        Fail("the announced length is not the body's", std::to_string(length));
    }
    std::string streamed((std::istreambuf_iterator<char>(request.InputStream())),
                         std::istreambuf_iterator<char>());
    if (streamed != request.Body()) {
        Fail("the body stream is not the body", streamed);
    }
    std::string answer = request.HttpMethod() + " " + request.Path() + " " + request.ProtocolVersion();
    for (const auto& [name, value] : request.QueryString()) {
        answer += " " + name + "=" + value;
    }
    context->Response().SetContentType("text/plain");
    context->Response().Write(answer);
}

// libFuzzer's timer signal can interrupt connect, which then goes on in the background.
bool Connect(int fd, const sockaddr_in& address) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return true;
    if (errno != EINTR)
        return false;
    pollfd waiting{fd, POLLOUT, 0};
    while (::poll(&waiting, 1, 5000) < 0 && errno == EINTR) {
    }
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
    errno = error;
    return error == 0 && (waiting.revents & POLLOUT) != 0;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::LogConsole::SetStandardErrorEnabled(false);
    Engine::HttpListenerOptions options;
    options.maxHeaderBytes = 4096;
    options.maxHeaderFields = 20;
    options.maxBodyBytes = 4096;
    options.readTimeout = std::chrono::milliseconds(2000);
    options.writeTimeout = std::chrono::milliseconds(2000);
    g_webListener = new FuzzWebListener(options);
    if (!g_webListener->StartHttpListener(0)) {
        std::fprintf(stderr, "ListenerRequestFuzz: the web listener did not start\n");
        std::exit(1);
    }
    g_listener = new Engine::HttpListener(options);
    g_listener->AddPrefix("http://127.0.0.1:0/");
    g_listener->SetHandler(&Handle);
    if (!g_listener->Start()) {
        std::fprintf(stderr, "ListenerRequestFuzz: the listener did not start\n");
        std::exit(1);
    }
    return 0;
}

namespace {

/// Sends `data` to `port`, shuts the sending side and checks what comes back; the answers.
std::string SendAndCheck(int port, const std::uint8_t* data, std::size_t size) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        Fail("no socket", "");
    }
    // The listener closes first, so each connection leaves its address pair waiting in TIME_WAIT
    // for a minute; thousands of runs a second would use up the ports of one source address.
    // The source goes round 127.0.0.2 to 127.0.0.254 instead, each with ports of its own.
    static std::uint32_t source = 0;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1 + (source++ % 253));
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (!Connect(fd, address)) {
        const std::string reason = std::strerror(errno);
        std::size_t open = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            ++open;
        Fail("cannot connect to the listener",
             reason + ", with " + std::to_string(open) + " descriptors open");
    }
    // Longer than the listener's own read timeout: it always ends the connection first.
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // Closed with a reset, so the fuzzer's many connections leave no ports waiting in TIME_WAIT.
    linger abortive{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);

    for (std::size_t sent = 0; sent < size;) {
        const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;  // the listener cut the client off (a limit), which is its right
        }
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    std::string answers;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                Fail("the listener neither answered nor closed in time", answers);
            }
            break;  // reset after an answer to a client that sent more than a limit allows
        }
        answers.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);

    if (!answers.empty()) {
        const std::string_view head(answers);
        const bool statusLine = head.size() >= 13 &&
                                (head.substr(0, 9) == "HTTP/1.1 " || head.substr(0, 9) == "HTTP/1.0 ") &&
                                IsDigit(head[9]) && IsDigit(head[10]) && IsDigit(head[11]) && head[12] == ' ';
        if (!statusLine) {
            Fail("the answer does not start with a status line", answers);
        }
        if (head.find("\r\n\r\n") == std::string_view::npos) {
            Fail("the answer's head does not end", answers);
        }
    }
    return answers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SendAndCheck(g_listener->Port(), data, size);
    const std::string answers = SendAndCheck(g_webListener->Port(), data, size);
    // The web listener answers with statuses of 100-599, its handlers' answers with the status's name.
    for (std::size_t at = answers.find("HTTP/1."); at != std::string::npos;
         at = answers.find("HTTP/1.", at + 1)) {
        if (at + 12 > answers.size())
            break;
        const int status = std::atoi(answers.substr(at + 9, 3).c_str());
        if (status < 100 || status > 599)
            Fail("the web listener answered a status outside 100-599", answers);
        const std::size_t headEnd = answers.find("\r\n\r\n", at);
        const std::string name = Engine::HttpStatusCode::Name(status);
        // Answers the engine's listener writes itself (to bad requests, or a target under no
        // prefix) carry the reason phrase, and the answer to a HEAD has no body: every other
        // answer is the handler's and carries the status's name.
        const std::string reason(Engine::HttpStatusCode::ReasonPhrase(status));
        const std::string rest = headEnd == std::string::npos ? std::string() : answers.substr(headEnd + 4);
        const bool noBody = rest.empty() || rest.rfind("HTTP/1.", 0) == 0;
        if (!noBody && rest.compare(0, name.size(), name) != 0 && rest.compare(0, reason.size(), reason) != 0)
            Fail("a web listener answer's body is not its status's name", answers);
    }
    return 0;
}
