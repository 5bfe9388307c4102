#include "platform/web/HttpListenerCore.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/log/LogConsole.h"
#include "platform/web/HttpListenerPrefix.h"

namespace Engine {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Detail::HttpListenerPort;
using Detail::HttpListenerPrefix;

namespace {

/// What the process has left of its descriptor limit, less a margin for its other files (logs,
/// downloads, databases, the libraries' own): an eighth of it, at least 16.
std::size_t DefaultMaxConnections() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<std::size_t>::max();
    std::size_t open = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec))
        ++open;
    const auto allowed = static_cast<std::size_t>(limit.rlim_cur);
    const std::size_t left = allowed > open ? allowed - open : 0;
    const std::size_t margin = std::max<std::size_t>(16, left / 8);
    return left > margin ? left - margin : 1;
}

int OpenSpare() {
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

bool OutOfDescriptors(const boost::system::error_code& ec) {
    return ec == asio::error::no_descriptors || ec == boost::system::errc::too_many_files_open_in_system;
}

/// Tells a client there is no room for it and lets it go (the caller closes the descriptor):
/// 503 over plain HTTP, sent before the client asks, which HTTP clients read as the answer to
/// their request; a TLS client could not read plain text and only sees the connection end. What
/// the client has sent is read first, as closing with unread input resets the connection, and a
/// reset can overtake the answer.
void Refuse(int descriptor, bool secure) {
    if (!secure) {
        const std::string& answer = Detail::NoRoomAnswer();
        [[maybe_unused]] const ssize_t sent =
            ::send(descriptor, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    ::shutdown(descriptor, SHUT_WR);
    // A bounded read: a client sending without pause must not keep the accepting thread here.
    char scratch[4096];
    for (int i = 0; i < 16 && ::recv(descriptor, scratch, sizeof scratch, MSG_DONTWAIT) > 0; ++i) {
    }
}

}  // namespace

std::unique_ptr<HttpListener::Core> HttpListener::Core::Open(const HttpListenerOptions& options,
                                                             const std::vector<std::string>& prefixes,
                                                             const Handler& handler, std::string& error) {
    const auto fail = [&error](const std::string& message) {
        error = "HttpListener: " + message;
        LogConsole::Error(error);
        return nullptr;
    };
    if (prefixes.empty())
        return fail("cannot start without a prefix");
    if (!handler)
        return fail("cannot start without a request handler");
    if (options.ioThreads < 1)
        return fail("needs at least one io thread");

    auto core = std::make_unique<Core>();
    for (int i = 0; i < options.ioThreads; ++i)
        core->contexts.push_back(std::make_unique<asio::io_context>(1));
    core->shared.options = options;
    core->shared.handler = std::make_shared<const Handler>(handler);
    core->shared.gate = std::make_shared<Detail::HttpListenerGate>();
    core->spare = OpenSpare();

    for (const std::string& text : prefixes) {
        const HttpListenerPrefix prefix = HttpListenerPrefix::Parse(text);
        std::size_t index = 0;
        for (; index < core->listenings.size(); ++index) {
            const HttpListenerPort& l = *core->listenings[index];
            if (l.requestedPort == prefix.port && l.secure == prefix.secure && l.loopback == prefix.loopback)
                break;
        }
        if (index == core->listenings.size()) {
            auto listening = std::make_unique<HttpListenerPort>();
            listening->secure = prefix.secure;
            listening->loopback = prefix.loopback;
            listening->requestedPort = prefix.port;
            core->listenings.push_back(std::move(listening));
        }
        core->listenings[index]->paths.push_back(prefix.path);
        core->prefixListening.push_back(index);
    }

    if (std::any_of(core->listenings.begin(), core->listenings.end(),
                    [](const auto& l) { return l->secure; })) {
        try {
            core->tls.emplace(asio::ssl::context::tls_server);
            core->tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                                   asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                                   asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
            core->tls->use_certificate_chain_file(options.certificateFile);
            core->tls->use_private_key_file(options.privateKeyFile, asio::ssl::context::pem);
        } catch (const std::exception& error) {
            return fail("cannot use the certificate '" + options.certificateFile + "' and key '" +
                        options.privateKeyFile + "': " + error.what());
        }
    }

    for (auto& listening : core->listenings) {
        boost::system::error_code ec;
        const auto port = static_cast<unsigned short>(listening->requestedPort);
        auto open = [&](const tcp::endpoint& endpoint) {
            auto acceptor = std::make_unique<tcp::acceptor>(*core->contexts.front());
            acceptor->open(endpoint.protocol(), ec);
            if (ec)
                return std::unique_ptr<tcp::acceptor>();
            boost::system::error_code ignored;
            if (endpoint.protocol() == tcp::v6())
                acceptor->set_option(asio::ip::v6_only(false), ignored);
            acceptor->set_option(asio::socket_base::reuse_address(true), ignored);
            acceptor->bind(endpoint, ec);
            if (!ec)
                acceptor->listen(asio::socket_base::max_listen_connections, ec);
            return ec ? std::unique_ptr<tcp::acceptor>() : std::move(acceptor);
        };
        const std::string where = (listening->loopback ? "127.0.0.1:" : "*:") + std::to_string(port);
        if (listening->loopback) {
            listening->acceptor = open(tcp::endpoint(asio::ip::address_v4::loopback(), port));
        } else {
            listening->acceptor = open(tcp::endpoint(asio::ip::address_v6::any(), port));
            // Without IPv6 on the machine, all of IPv4 is still "every interface".
            if (!listening->acceptor &&
                (ec == asio::error::address_family_not_supported || ec.value() == EADDRNOTAVAIL)) {
                listening->acceptor = open(tcp::endpoint(asio::ip::address_v4::any(), port));
            }
        }
        if (!listening->acceptor) {
            return fail("cannot listen on " + where + ": " + ec.message());
        }
        listening->port = listening->acceptor->local_endpoint().port();
    }

    // Derived once the listener's own descriptors (ports, spare, io contexts) are open.
    core->maxConnections = options.maxConnections != 0 ? options.maxConnections : DefaultMaxConnections();
    for (auto& listening : core->listenings) {
        listening->retry = std::make_unique<asio::steady_timer>(*core->contexts.front());
        core->Accept(*listening);
    }
    Core* raw = core.get();
    for (int i = 0; i < options.ioThreads; ++i) {
        asio::io_context* context = raw->contexts[static_cast<std::size_t>(i)].get();
        raw->threads.emplace_back([context] {
            // Idle threads wait for connections instead of finding their context out of work.
            const auto guard = asio::make_work_guard(*context);
            for (;;) {
                try {
                    context->run();
                    return;
                } catch (const std::exception& error) {
                    LogConsole::Error(std::string("HttpListener: a connection failed: ") + error.what());
                }
            }
        });
    }
    return core;
}

void HttpListener::Core::Accept(HttpListenerPort& listening) {
    // Room being made is not there yet (see kMostClosing).
    if (connections.Closing() > kMostClosing) {
        listening.retry->expires_after(kClosingPoll);
        listening.retry->async_wait([this, &listening](boost::system::error_code waited) {
            if (!waited && listening.acceptor->is_open())
                Accept(listening);
        });
        return;
    }
    listening.acceptor->async_accept([this, &listening](boost::system::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !listening.acceptor->is_open())
            return;
        if (!ec) {
            listening.backoff = std::chrono::milliseconds::zero();
            listening.refusing = false;
            if (spare < 0)
                spare = OpenSpare();
            Admit(listening, std::move(socket));
            return Accept(listening);
        }
        // A client that left before it was taken: nothing is wrong with the listener.
        if (ec == asio::error::connection_aborted || ec == asio::error::interrupted)
            return Accept(listening);
        // Out of file descriptors (or memory, or buffers): the waiting connection stays ready,
        // so accepting again at once fails again at once and the loop would spin on the CPU.
        // Pause instead; the client waits in the backlog until descriptors are free again.
        const auto now = std::chrono::steady_clock::now();
        if (listening.backoff == std::chrono::milliseconds::zero()) {
            LogConsole::Warning("HttpListener: cannot accept connections on port " +
                                std::to_string(listening.port) + " (" + ec.message() +
                                "); trying again at intervals");
            listening.backoff = kFirstBackoff;
            listening.failingSince = now;
        } else {
            // A lasting shortage: each client that comes is refused at once, which also takes it
            // out of the backlog, so accepting again does not fail at once again.
            if (OutOfDescriptors(ec) && now - listening.failingSince >= kShortageGrace &&
                RefuseThroughSpare(listening)) {
                return Accept(listening);
            }
            listening.backoff = std::min(listening.backoff * 2, kLastBackoff);
        }
        listening.retry->expires_after(listening.backoff);
        listening.retry->async_wait([this, &listening](boost::system::error_code waited) {
            if (!waited && listening.acceptor->is_open())
                Accept(listening);
        });
    });
}

void HttpListener::Core::Admit(HttpListenerPort& listening, tcp::socket accepted) {
    const std::size_t open = connections.Count();
    if (open < maxConnections) {
        // The notice of the cap is given again only once the connections have fallen well below
        // it, not at each coming and going around it.
        if (atCap && open <= maxConnections / 2)
            atCap = false;
        return Adopt(listening, std::move(accepted));
    }
    if (!atCap) {
        atCap = true;
        LogConsole::Warning("HttpListener: " + std::to_string(open) +
                            " connections open, the most allowed; each new one closes the one idle the "
                            "longest, or is refused with 503 when none is idle");
    }
    if (connections.CloseOldestIdle())
        return Adopt(listening, std::move(accepted));
    Refuse(accepted.native_handle(), listening.secure);
}

bool HttpListener::Core::RefuseThroughSpare(HttpListenerPort& listening) {
    if (spare < 0)
        return false;
    ::close(spare);
    const int client =
        ::accept4(listening.acceptor->native_handle(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0) {
        const int error = errno;
        spare = OpenSpare();
        // No one to refuse: the client left meanwhile, or another thread took the descriptor first.
        return error == EAGAIN || error == EWOULDBLOCK || error == ECONNABORTED;
    }
    if (!listening.refusing) {
        listening.refusing = true;
        LogConsole::Warning("HttpListener: still no descriptors for connections on port " +
                            std::to_string(listening.port) +
                            "; refusing new ones until there are (503, through a spare descriptor)");
    }
    Refuse(client, listening.secure);
    ::close(client);
    spare = OpenSpare();
    return true;
}

void HttpListener::Core::Adopt(HttpListenerPort& listening, tcp::socket accepted) {
    boost::system::error_code ec;
    accepted.set_option(tcp::no_delay(true), ec);
    asio::io_context& context = *contexts[nextContext];
    nextContext = (nextContext + 1) % contexts.size();
    const tcp::socket::protocol_type protocol = accepted.local_endpoint(ec).protocol();
    if (ec)
        return;  // the peer is already gone
    const tcp::socket::native_handle_type handle = accepted.release(ec);
    if (ec)
        return;
    tcp::socket socket(context);
    socket.assign(protocol, handle, ec);
    if (ec) {
        ::close(handle);
        return;
    }
    Detail::StartHttpListenerSession(std::move(socket), shared, listening.paths, connections,
                                     listening.secure ? &*tls : nullptr);
}

HttpListener::Core::~Core() {
    {
        std::lock_guard lock(shared.gate->mutex);
        shared.gate->open = false;
    }
    for (auto& context : contexts)
        context->stop();
    for (std::thread& thread : threads)
        thread.join();
    // With no thread left running, the acceptors can close, and the io contexts' destructors
    // then free every connection still waiting in them.
    listenings.clear();
    contexts.clear();
    if (spare >= 0)
        ::close(spare);
}

}  // namespace Engine
