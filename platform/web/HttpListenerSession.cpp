#include "platform/web/HttpListenerSession.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <sys/socket.h>

#include "platform/log/LogConsole.h"
#include "platform/tasks/ThreadPool.h"
#include "platform/web/HttpListenerPrefix.h"
#include "platform/web/HttpStatusCode.h"

namespace Engine::Detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

HttpEndPoint ToEndPoint(const tcp::endpoint& endpoint) {
    asio::ip::address address = endpoint.address();
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    }
    return HttpEndPoint{address.to_string(), endpoint.port()};
}

/// The bytes of an answer: status line, the message's headers, then the length and connection
/// headers that the listener decides. `head` answers a HEAD request: the length, no body.
std::string SerializeResponse(const HttpListenerResponse::Message& message, unsigned version, bool keep,
                              bool head) {
    const int code = message.statusCode;
    // These answers never carry a body, nor a length (which would announce one).
    const bool bodiless = (code >= 100 && code < 200) || code == 204 || code == 304;
    const std::string_view reason = message.statusDescription.empty()
                                        ? HttpStatusCode::ReasonPhrase(code)
                                        : std::string_view(message.statusDescription);
    std::string out;
    std::size_t size = 64 + reason.size() + (head || bodiless ? 0 : message.body.size());
    for (const auto& [name, value] : message.headers)
        size += name.size() + value.size() + 4;
    out.reserve(size);
    out += version == 10 ? "HTTP/1.0 " : "HTTP/1.1 ";
    out += std::to_string(code);
    out += ' ';
    out += reason;
    out += "\r\n";
    for (const auto& [name, value] : message.headers) {
        out += name;
        out += ": ";
        out += value;
        out += "\r\n";
    }
    if (!bodiless) {
        out += "Content-Length: ";
        out += std::to_string(message.body.size());
        out += "\r\n";
    }
    if (version == 10 && keep)
        out += "Connection: keep-alive\r\n";
    else if (version != 10 && !keep)
        out += "Connection: close\r\n";
    out += "\r\n";
    if (!head && !bodiless)
        out += message.body;
    return out;
}

/// The listener's own answer to a request it will not hand to the handler: the status and its
/// reason phrase as plain text.
HttpListenerResponse::Message ErrorMessage(int code, bool keepOpen) {
    HttpListenerResponse::Message message;
    message.statusCode = code;
    message.statusDescription = std::string(HttpStatusCode::ReasonPhrase(code));
    message.body = message.statusDescription;
    message.headers.Add("Content-Type", "text/plain; charset=utf-8");
    message.keepAlive = keepOpen;
    return message;
}

/// What an answer needs to know of the request it answers, fixed when the request is handed out
/// (the connection may be reading the next request meanwhile).
struct RequestFrame {
    unsigned version = 11;
    bool keepAlive = true;
    bool head = false;
};

class SessionBase : public HttpListenerConnection {
public:
    using HttpListenerConnection::HttpListenerConnection;
    /// Sends a finished response to the request `frame` describes; any thread.
    virtual void Deliver(HttpListenerResponse::Message message, RequestFrame frame) = 0;
};

/// One connection. Its io thread reads and parses requests and hands each to the handler on the
/// shared pool; the answer goes out from there.
///
/// Each request costs two thread hand-offs at the least: to the pool and, for the answer, back
/// to the socket. On a busy machine every hand-off waits for the receiving thread to get a CPU,
/// so the connection saves the one it can: while the handler works, the io thread already reads
/// the next request, and a plain-HTTP answer is written by the handler's thread itself (the
/// socket takes it whole almost always). The io thread then hears of the connection only when
/// the next request arrives. What the handler's thread cannot finish (the rest of an answer the
/// socket did not take, TLS, closing) it posts to the io thread.
///
/// One answer is in progress at a time, whoever writes it (`owner_`). What the io thread must do
/// on the socket meanwhile (hand out a request read ahead, answer a bad one, close after the
/// client stopped sending) waits in `next_` and runs once the answer is out; reading stops until
/// then, so at most one thing waits.
template <bool Tls>
class Session final : public SessionBase {
    using Stream = std::conditional_t<Tls, beast::ssl_stream<tcp::socket>, tcp::socket>;
    using Clock = asio::steady_timer::clock_type;

    enum class Owner {
        None,     // no answer in progress
        Handler,  // the handler has the request; its thread may be writing to the socket
        Io,       // the io thread is writing an answer
    };

public:
    Session(tcp::socket&& socket, const HttpListenerShared& shared, const std::vector<std::string>& paths,
            HttpListenerConnections& connections, asio::ssl::context& tls) requires Tls
        : SessionBase(connections),
          stream_(std::move(socket), tls),
          timer_(stream_.get_executor()),
          shared_(shared),
          paths_(paths) {}
    Session(tcp::socket&& socket, const HttpListenerShared& shared, const std::vector<std::string>& paths,
            HttpListenerConnections& connections) requires(!Tls)
        : SessionBase(connections),
          stream_(std::move(socket)),
          timer_(stream_.get_executor()),
          shared_(shared),
          paths_(paths) {}

    void Run() {
        asio::dispatch(stream_.get_executor(), [self = Self()] { self->Begin(); });
    }

    void Deliver(HttpListenerResponse::Message message, RequestFrame frame) override {
        if (message.abort) {
            // Whatever the connection read ahead goes with it, unanswered too.
            Hand(Owner::Io);
            asio::post(stream_.get_executor(), [self = Self()] { self->Close(); });
            return;
        }
        const bool keep = frame.keepAlive && message.keepAlive;
        std::string bytes = SerializeResponse(message, frame.version, keep, frame.head);
        if constexpr (!Tls) {
            // The io thread leaves writing and closing to this thread while the handler owns the
            // answer, so the descriptor is still this connection's.
            std::size_t sent = 0;
            while (sent < bytes.size()) {
                const ssize_t n = ::send(Lowest().native_handle(), bytes.data() + sent, bytes.size() - sent,
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0) {
                    sent += static_cast<std::size_t>(n);
                } else if (n < 0 && errno == EINTR) {
                    continue;
                } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    break;
                } else {
                    Hand(Owner::Io);
                    asio::post(stream_.get_executor(), [self = Self()] { self->Close(); });
                    return;
                }
            }
            if (sent == bytes.size() && keep) {
                // Done: the io thread is already reading the next request.
                std::function<void()> next = HandBack();
                if (next)
                    asio::post(stream_.get_executor(), [self = Self(), next = std::move(next)] { next(); });
                return;
            }
            bytes.erase(0, sent);
        }
        Hand(Owner::Io);
        asio::post(stream_.get_executor(), [self = Self(), bytes = std::move(bytes), keep]() mutable {
            if (bytes.empty())
                return self->AfterWrite(false);  // all sent, and the connection ends here
            self->Write(std::move(bytes), keep);
        });
    }

private:
    std::shared_ptr<Session> Self() { return std::static_pointer_cast<Session>(shared_from_this()); }
    tcp::socket& Lowest() { return beast::get_lowest_layer(stream_); }

    /// An answer is in progress (`owner` is not None).
    void Hand(Owner owner) {
        std::lock_guard lock(mutex_);
        owner_ = owner;
        MarkBusy();
    }

    void CloseToMakeRoom() override {
        asio::post(stream_.get_executor(), [self = Self()] {
            if (self->closed_)
                return;
            bool idle = false;
            {
                // Only this thread hands a request to the handler or starts an answer, so an idle
                // connection stays idle until Close.
                std::lock_guard lock(self->mutex_);
                idle = self->owner_ == Owner::None;
            }
            if (idle)
                self->Close();
            else
                self->KeepAfterAll();
        });
    }

    void Begin() {
        beast::error_code ignored;
        remote_ = ToEndPoint(Lowest().remote_endpoint(ignored));
        local_ = ToEndPoint(Lowest().local_endpoint(ignored));
        if constexpr (Tls) {
            SetDeadline(shared_.options.writeTimeout);
            WaitForDeadline();
            stream_.async_handshake(asio::ssl::stream_base::server, [self = Self()](beast::error_code ec) {
                if (ec)
                    return self->Close();
                self->SetDeadline(self->shared_.options.readTimeout);
                self->ReadRequest();
            });
        } else {
            SetDeadline(shared_.options.readTimeout);
            WaitForDeadline();
            ReadRequest();
        }
    }

    // One timer per connection watches the current deadline. Moving the deadline later (each
    // request does) only stores the time: the timer, when it fires early, waits again for the
    // rest. Only a deadline earlier than the timer's re-arms it. The pending wait also keeps the
    // connection alive while a handler works on it, until Close. Io thread.
    void SetDeadline(std::chrono::milliseconds limit) {
        Clock::time_point deadline;
        {
            std::lock_guard lock(mutex_);
            deadline_ = After(limit);
            deadline = deadline_;
        }
        if (waiting_ && deadline < timer_.expiry())
            WaitForDeadline();  // replaces the later wait, which ends as cancelled
    }

    /// `now` plus `limit`, where a huge limit (a way to say "never") stops at the clock's end.
    static Clock::time_point After(std::chrono::milliseconds limit, Clock::time_point now = Clock::now()) {
        if (limit <= std::chrono::milliseconds::zero())
            return now;
        if (limit >= std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now))
            return Clock::time_point::max();
        return now + std::chrono::duration_cast<Clock::duration>(limit);
    }

    void WaitForDeadline() {
        waiting_ = true;
        {
            std::lock_guard lock(mutex_);
            timer_.expires_at(deadline_);
        }
        timer_.async_wait([self = Self()](beast::error_code ec) {
            if (ec == asio::error::operation_aborted)
                return;  // replaced by an earlier deadline, or closed
            self->OnTimer();
        });
    }

    void OnTimer() {
        waiting_ = false;
        if (closed_)
            return;
        bool expired = false;
        {
            std::lock_guard lock(mutex_);
            if (owner_ == Owner::Handler) {
                // No limit while the handler works; look again a read timeout later.
                deadline_ = After(shared_.options.readTimeout);
            } else {
                expired = Clock::now() >= deadline_;
            }
        }
        if (expired)
            return Close();  // a slow or silent client, or one that does not take its answer
        WaitForDeadline();
    }

    /// Runs `action` (io thread work that writes to or closes the socket) now when no answer is in
    /// progress, or else once it is out. Reading has stopped meanwhile.
    void WhenAnswered(std::function<void()> action) {
        {
            std::lock_guard lock(mutex_);
            if (owner_ != Owner::None) {
                next_ = std::move(action);
                return;
            }
        }
        action();
    }

    void ReadRequest() {
        reading_ = true;
        parser_.emplace();
        parser_->body_limit(shared_.options.maxBodyBytes);
        headerBytes_ = 0;
        // The start of the next request may have come with the previous one.
        if (buffer_.size() > 0)
            return ParseHeader();
        ReadHeader();
    }

    // Beast's own header limit is no limit on the header: its parser takes complete fields as they
    // arrive and forgets them, and its read operations go on reading and parsing until the header
    // ends, so many short fields (or one slow client) pass any limit. The header is therefore read
    // here one socket read at a time, each handed to the parser, with the bytes it took counted
    // across reads and the fields counted too.
    void ReadHeader() {
        constexpr std::size_t kReadSize = 8192;
        stream_.async_read_some(buffer_.prepare(kReadSize),
                                [self = Self()](beast::error_code ec, std::size_t n) {
                                    self->buffer_.commit(n);
                                    if (self->closed_)
                                        return;
                                    if (ec == asio::error::eof) {
                                        // As Beast's reads say it: the end between requests, or a request cut
                                        // short.
                                        if (self->parser_->got_some())
                                            self->parser_->put_eof(ec);
                                        else
                                            ec = http::error::end_of_stream;
                                        if (!ec)
                                            ec = http::error::partial_message;
                                    }
                                    if (ec)
                                        return self->OnRead(ec);
                                    self->ParseHeader();
                                });
    }

    void ParseHeader() {
        const std::size_t limit = shared_.options.maxHeaderBytes;
        for (;;) {
            parser_->header_limit(static_cast<std::uint32_t>(
                std::min<std::size_t>(limit - headerBytes_, std::numeric_limits<std::uint32_t>::max())));
            beast::error_code ec;
            const std::size_t used = parser_->put(buffer_.data(), ec);
            buffer_.consume(used);
            // Without eager parsing the parser stops at the end of the header, so `used` holds
            // no body bytes.
            headerBytes_ += used;
            const bool needMore = ec == http::error::need_more;
            if (ec && !needMore)
                return OnRead(ec);
            const auto& fields = parser_->get();
            const auto fieldCount = static_cast<std::size_t>(std::distance(fields.begin(), fields.end()));
            if (headerBytes_ > limit || fieldCount > shared_.options.maxHeaderFields ||
                (!parser_->is_header_done() && headerBytes_ + buffer_.size() > limit))
                return OnRead(http::error::header_limit);
            if (parser_->is_header_done())
                break;
            if (needMore || used == 0)
                return ReadHeader();
        }
        if (parser_->is_done())
            return OnRead({});
        http::async_read(stream_, buffer_, *parser_,
                         [self = Self()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        reading_ = false;
        if (closed_)
            return;
        if (ec == http::error::end_of_stream)
            return WhenAnswered([this] { Shutdown(); });
        if (ec) {
            if (ec == http::error::header_limit)
                return WhenAnswered([this] { SendError(431); });
            if (ec == http::error::body_limit)
                return WhenAnswered([this] { SendError(413); });
            const bool malformed = ec.category() == make_error_code(http::error::bad_target).category() &&
                                   ec != http::error::partial_message;
            if (malformed)
                return WhenAnswered([this] { SendError(400); });
            // A timeout, a reset or a client that left mid-request; an answer in progress still
            // goes out first.
            return WhenAnswered([this] { Close(); });
        }
        http::request<http::string_body>& request = parser_->get();
        version_ = request.version();
        keepAlive_ = request.keep_alive();
        head_ = request.method() == http::verb::head;
        if (!PathServed(paths_, request.target()))
            return WhenAnswered([this] { SendError(404, true); });

        HttpListenerRequest::Parts parts;
        parts.method = std::string(request.method_string());
        parts.rawUrl = std::string(request.target());
        parts.versionMajor = static_cast<int>(version_ / 10);
        parts.versionMinor = static_cast<int>(version_ % 10);
        for (const auto& field : request) {
            try {
                parts.headers.Add(std::string(field.name_string()), std::string(field.value()));
            } catch (const std::invalid_argument&) {
                return WhenAnswered([this] { SendError(400); });
            }
        }
        parts.body = std::move(request.body());
        parts.remote = remote_;
        parts.local = local_;
        parts.secure = Tls;
        parts.keepAlive = keepAlive_;
        const auto host = request.find(http::field::host);
        parts.url = std::string(Tls ? "https://" : "http://");
        parts.url += host != request.end() ? std::string(host->value()) : local_.ToString();
        parts.url += parts.rawUrl;
        parser_.reset();

        const RequestFrame frame{version_, keepAlive_, head_};
        std::weak_ptr<SessionBase> weak = Self();
        HttpListenerResponse::Sender sender = [gate = shared_.gate, weak,
                                               frame](HttpListenerResponse::Message message) {
            std::shared_lock lock(gate->mutex);
            if (!gate->open)
                return;
            // Released before the gate: a connection is never destroyed after its io context.
            if (const std::shared_ptr<SessionBase> session = weak.lock())
                session->Deliver(std::move(message), frame);
        };
        auto context = std::make_shared<HttpListenerContext>(std::move(parts), std::move(sender));
        WhenAnswered([this, context = std::move(context), keepAlive = frame.keepAlive]() mutable {
            Dispatch(std::move(context), keepAlive);
        });
    }

    /// Hands a request to the handler, then reads the next one (unless this one is the last).
    void Dispatch(std::shared_ptr<HttpListenerContext> context, bool keepAlive) {
        Hand(Owner::Handler);
        const auto run = [](const std::shared_ptr<const HttpListener::Handler>& handler,
                            const std::shared_ptr<HttpListenerContext>& request) {
            try {
                (*handler)(request);
            } catch (const std::exception& error) {
                LogConsole::Error(std::string("HttpListener: the request handler failed: ") + error.what());
                HttpListenerResponse& response = request->Response();
                if (!response.IsClosed()) {
                    response.SetStatusCode(500);
                    response.Close();
                }
            }
        };
        if (shared_.options.handlersOnIoThreads) {
            run(shared_.handler, context);
            context.reset();  // an answer the handler left open goes out now, before the next read
        } else if (!ThreadPool::Shared().Post(
                       [context, handler = shared_.handler, run]() mutable { run(handler, context); })) {
            context->Response().SetStatusCode(503);
            context->Response().Close();
        }
        if (keepAlive && !closed_)
            ReadRequest();
    }

    void SendError(int code, bool keepOpen = false) {
        const HttpListenerResponse::Message message = ErrorMessage(code, keepOpen);
        if (!keepOpen)
            keepAlive_ = false;
        if (version_ == 0)
            version_ = 11;
        const bool keep = keepAlive_ && message.keepAlive;
        // The request was not read to its end: what the client still sends is drained after the
        // answer, so that closing does not reset the connection before the client has read it.
        Write(SerializeResponse(message, version_, keep, head_), keep, !keep);
    }

    /// Io thread: writes (the rest of) an answer.
    void Write(std::string bytes, bool keep, bool linger = false) {
        if (closed_)
            return;
        Hand(Owner::Io);
        out_ = std::move(bytes);
        SetDeadline(shared_.options.writeTimeout);
        asio::async_write(stream_, asio::buffer(out_),
                          [self = Self(), keep, linger](beast::error_code ec, std::size_t) {
                              if (ec)
                                  return self->Close();
                              if (linger && !keep)
                                  return self->Linger();
                              self->AfterWrite(keep);
                          });
    }

    /// Closing a socket that still holds unread input makes the system reset the connection, and
    /// a reset can overtake the answer on its way: a client sending a header over the limit would
    /// never see its 431. So after such an answer the sending side is shut (the client reads the
    /// answer and the end), and what still comes in is read and dropped until the client closes
    /// too, or for a second at the most.
    void Linger() {
        if constexpr (Tls) {
            Shutdown();
        } else {
            beast::error_code ignored;
            Lowest().shutdown(tcp::socket::shutdown_send, ignored);
            SetDeadline(std::chrono::seconds(1));
            Drain();
        }
    }

    void Drain() {
        drain_.resize(4096);
        Lowest().async_read_some(asio::buffer(drain_), [self = Self()](beast::error_code ec, std::size_t) {
            if (ec || self->closed_)
                return self->Close();
            self->Drain();
        });
    }

    /// An answer is out and the connection stays: nobody owns it any more, the next request's time
    /// counts from now, and the io thread work that waited for the answer is handed back to run.
    std::function<void()> HandBack() {
        const Clock::time_point now = Clock::now();
        std::lock_guard lock(mutex_);
        owner_ = Owner::None;
        MarkIdle(now);
        deadline_ = After(shared_.options.readTimeout, now);
        return std::exchange(next_, nullptr);
    }

    /// Io thread: an answer is out.
    void AfterWrite(bool keep) {
        if (closed_)
            return;
        if (!keep)
            return Shutdown();
        std::function<void()> next = HandBack();
        if (next)
            next();
        else if (!reading_)
            ReadRequest();
    }

    void Shutdown() {
        if constexpr (Tls) {
            SetDeadline(std::chrono::seconds(1));
            stream_.async_shutdown([self = Self()](beast::error_code) { self->Close(); });
        } else {
            beast::error_code ignored;
            Lowest().shutdown(tcp::socket::shutdown_send, ignored);
            Close();
        }
    }

    /// Ends every pending operation; the last one to finish frees the connection.
    void Close() {
        closed_ = true;
        std::function<void()> dropped;
        {
            std::lock_guard lock(mutex_);
            dropped = std::move(next_);
        }
        beast::error_code ignored;
        Lowest().close(ignored);
        timer_.cancel();
    }

    Stream stream_;
    asio::steady_timer timer_;
    const HttpListenerShared& shared_;
    const std::vector<std::string>& paths_;  // the prefix paths of its port
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::size_t headerBytes_ = 0;  // of the request being read, over all its reads so far
    std::string out_;              // the answer being written by the io thread
    std::string drain_;            // what a client sends after its error answer, dropped
    HttpEndPoint remote_;
    HttpEndPoint local_;
    bool waiting_ = false;  // a wait on timer_ is pending
    bool reading_ = false;  // a request is being read
    bool closed_ = false;
    // Of the request read last.
    unsigned version_ = 11;
    bool keepAlive_ = true;
    bool head_ = false;

    // Shared with the handler's thread.
    std::mutex mutex_;
    Owner owner_ = Owner::None;
    Clock::time_point deadline_{};
    std::function<void()> next_;  // io thread work waiting for the answer in progress
};

}  // namespace

void StartHttpListenerSession(tcp::socket socket, const HttpListenerShared& shared,
                              const std::vector<std::string>& paths, HttpListenerConnections& connections,
                              asio::ssl::context* tls) {
    if (tls != nullptr) {
        std::make_shared<Session<true>>(std::move(socket), shared, paths, connections, *tls)->Run();
    } else {
        std::make_shared<Session<false>>(std::move(socket), shared, paths, connections)->Run();
    }
}

const std::string& NoRoomAnswer() {
    static const std::string answer = SerializeResponse(ErrorMessage(503, false), 11, false, false);
    return answer;
}

}  // namespace Engine::Detail
