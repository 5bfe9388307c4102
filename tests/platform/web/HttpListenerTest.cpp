/*
 * Exercises HttpListener over real sockets, mostly with raw clients that send exact bytes, so that
 * broken, slow and pipelined requests can be tried. A test starts a listener with a handler, sends
 * requests and checks status line, body and framing, or that the connection ended. Small limits
 * and short timeouts bring the edge cases within reach. Separate helpers create shortages: one
 * holds requests in their handler, one uses up this process's descriptors, and one runs the
 * listener in a child process. Handlers may run on other threads, so what they share with a test
 * is atomic or locked.
 */
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "WebTestSupport.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/tasks/ThreadPool.h"
#include "platform/web/HttpClient.h"
#include "platform/web/HttpListener.h"
#include "platform/web/HttpRequestError.h"
#include "platform/web/HttpStatusCode.h"

#include <gtest/gtest.h>

// POSIX leaves it to the program to declare this. ChildListener passes it on, so the child gets
// the same environment.
extern char** environ;

namespace Engine {
namespace {

using namespace std::chrono_literals;
using WebTest::RawClient;

// Without a line end in the text the whole of it is returned, so an empty or odd answer shows up
// as it is in a failed comparison.
std::string StatusLine(const std::string& response) {
    return response.substr(0, response.find("\r\n"));
}
// The response must contain the blank line that ends its header; the 4 is the length of
// "\r\n\r\n". What follows is returned as it came, without looking at Content-Length.
std::string BodyOf(const std::string& response) {
    return response.substr(response.find("\r\n\r\n") + 4);
}
std::string Repeated(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST(HttpListenerTest, HandsTheWholeRequestToTheHandlerAndSendsItsResponse) {
    std::mutex mutex;
    std::vector<std::string> seen;
    auto listener = WebTest::StartListener([&](const std::shared_ptr<HttpListenerContext>& context) {
        HttpListenerRequest& request = context->Request();
        // Reads the body through the stream up to its end, which must come after the announced 7
        // bytes although the connection stays open.
        std::string streamed((std::istreambuf_iterator<char>(request.InputStream())),
                             std::istreambuf_iterator<char>());
        {
            std::lock_guard lock(mutex);
            // The order here is the order of the expected list at the end. The header is looked up
            // as x-custom although it is sent as X-Custom, since field names ignore case.
            seen = {request.HttpMethod(),
                    request.Url(),
                    request.RawUrl(),
                    request.Path(),
                    request.GetQueryValue("name").value_or("-"),
                    std::to_string(request.QueryString().size()),
                    request.Headers().Get("x-custom").value_or("-"),
                    request.ContentType(),
                    std::to_string(request.ContentLength64()),
                    streamed,
                    request.RemoteEndPoint().address,
                    request.RemoteEndPoint().port > 0 ? "port" : "no port",
                    request.ProtocolVersion()};
        }
        HttpListenerResponse& response = context->Response();
        response.SetStatusCode(201);
        response.SetStatusDescription("Made It");
        response.SetContentType("application/json");
        // The encoding has no header of its own here: it comes out as "; charset=utf-8" after the
        // content type.
        response.SetContentEncoding("utf-8");
        response.AddHeader("X-Reply", "1");
        response.OutputStream() << "{\"ok\":" << 1 << "}";
        // Exactly the length of {"ok":1}, written to the stream in three parts just above.
        response.SetContentLength64(8);
        response.Close();
    });
    RawClient client(listener->Port());
    // The query has a name with an encoded value and one without a value. GetQueryValue decodes
    // %EA%B9%80+x to "김 x", while the raw URL keeps its encoding. The absolute URL takes host and
    // port from the Host field, not from the address connected to.
    client.Send(
        "POST /api/save?name=%EA%B9%80+x&flag HTTP/1.1\r\nHost: school.test:8080\r\nX-Custom: abc\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 7\r\n\r\nstage=3");
    const std::string response = client.ReadResponse();
    EXPECT_EQ(StatusLine(response), "HTTP/1.1 201 Made It");
    EXPECT_NE(response.find("Content-Type: application/json; charset=utf-8\r\n"), std::string::npos)
        << response;
    EXPECT_NE(response.find("Content-Length: 8\r\n"), std::string::npos);
    EXPECT_NE(response.find("X-Reply: 1\r\n"), std::string::npos);
    EXPECT_EQ(BodyOf(response), "{\"ok\":1}");
    // The handler filled the list on another thread, so it is read under the same lock.
    std::lock_guard lock(mutex);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "POST", "http://school.test:8080/api/save?name=%EA%B9%80+x&flag",
                        "/api/save?name=%EA%B9%80+x&flag", "/api/save", "김 x", "2", "abc",
                        "application/x-www-form-urlencoded", "7", "stage=3", "127.0.0.1", "port", "1.1"}));
}

TEST(HttpListenerTest, KeepsConnectionsAliveAndAnswersWhenTheHandlerLetsGo) {
    std::atomic<int> calls{0};
    auto listener = WebTest::StartListener([&](const std::shared_ptr<HttpListenerContext>& context) {
        ++calls;
        // Not closed: the response goes out when the context is released.
        context->Response().Write(HttpStatusCode::Name(200));
    });
    // One client for all the requests: if the listener closed after an answer, the next round
    // would get none.
    RawClient client(listener->Port());
    for (int i = 0; i < 3; ++i) {
        client.Send("GET /r" + std::to_string(i) + " HTTP/1.1\r\nHost: x\r\n\r\n");
        const std::string response = client.ReadResponse();
        EXPECT_EQ(StatusLine(response), "HTTP/1.1 200 OK");
        EXPECT_EQ(BodyOf(response), "OK");
        EXPECT_NE(response.find("Content-Length: 2\r\n"), std::string::npos);
    }
    EXPECT_EQ(calls, 3) << "three requests on one connection";
    // The request asks for the end of the connection, so this time the listener has to close it
    // after answering.
    client.Send("GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(StatusLine(client.ReadResponse()), "HTTP/1.1 200 OK");
    EXPECT_TRUE(client.ServerClosed());
}

TEST(HttpListenerTest, BadRequestsAreCutOffWhileOthersAreServed) {
    ScopedLogCapture log;
    // Small limits so that short requests can exceed them. The huge header of about 2000 bytes
    // passes 1024, and the huge body is refused for its announced length of 1000 against 100.
    HttpListenerOptions options;
    options.maxHeaderBytes = 1024;
    options.maxBodyBytes = 100;
    options.readTimeout = 200ms;
    auto listener = WebTest::StartListener(
        [](const std::shared_ptr<HttpListenerContext>& context) { context->Response().Write("fine"); },
        options);
    struct Case {
        const char* name;
        std::string request;
        const char* status;
    } cases[] = {
        {"broken header", "GET / HTTP/1.1\r\nHost: x\r\nNo colon here\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"broken request line", "GARBAGE\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"bad length", "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\n",
         "HTTP/1.1 400 Bad Request"},
        {"huge header", "GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(2000, 'a') + "\r\n\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large"},
        {"huge body", "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n" + std::string(1000, 'b'),
         "HTTP/1.1 413 Payload Too Large"},
        {"many short fields", "GET / HTTP/1.1\r\nHost: x\r\n" + Repeated("a:\r\n", 50000) + "\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large"},
    };
    // Connected before the loop and left hanging during it: one stalled client must not hold up
    // the others.
    RawClient slow(listener->Port());
    slow.Send("GET / HTTP/1.1\r\nHo");  // and then nothing: cut off after the read timeout
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawClient client(listener->Port());
        client.Send(c.request);
        // The status must reach the client even when it has sent more than the listener accepts.
        // The connection then ends, since after a broken or refused request there is no reliable
        // place where the next one would begin.
        EXPECT_EQ(StatusLine(client.ReadResponse()), c.status);
        EXPECT_TRUE(client.ServerClosed());
        // A new connection after each bad one shows that the failure stayed with the connection
        // that caused it.
        RawClient good(listener->Port());
        good.Send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
        EXPECT_EQ(BodyOf(good.ReadResponse()), "fine");
    }
    // The cut may already have happened during the loop. What is bounded here is how much longer
    // it can take, far more than the 200 ms of the read timeout needs.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(slow.ServerClosed());
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
}

TEST(HttpListenerTest, HeaderLimitsHoldHoweverTheHeaderArrives) {
    // The default limits: 16 KiB of header, 100 fields.
    auto listener = WebTest::StartListener(
        [](const std::shared_ptr<HttpListenerContext>& context) { context->Response().Write("fine"); });
    // Host counts as a field: with 99 more there are 100, which is allowed, and with 100 more
    // there are 101. In the byte cases, 90 lines of 210 bytes make 18900, over 16384 with too few
    // fields to break the other limit. The single long line makes a header of 16 + 9 + 16330 + 2 =
    // 16357 bytes, 27 below the limit.
    struct Case {
        const char* name;
        int fields;              // after Host
        std::string field;       // one field, with its line end
        std::size_t packetSize;  // the header goes out in pieces of this size
        const char* status;
    } cases[] = {
        {"50,000 empty fields in small packets", 50000, "a:\r\n", 1000,
         "HTTP/1.1 431 Request Header Fields Too Large"},
        {"just too many fields", 100, "a: 1\r\n", 64, "HTTP/1.1 431 Request Header Fields Too Large"},
        {"as many fields as allowed", 99, "a: 1\r\n", 64, "HTTP/1.1 200 OK"},
        {"more bytes than allowed over many packets", 90, "X-Long: " + std::string(200, 'v') + "\r\n", 100,
         "HTTP/1.1 431 Request Header Fields Too Large"},
        {"just under the byte limit", 1, "X-Long: " + std::string(16 * 1024 - 64, 'v') + "\r\n", 512,
         "HTTP/1.1 200 OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string request = "GET / HTTP/1.1\r\nHost: x\r\n" + Repeated(c.field, c.fields) + "\r\n";
        RawClient client(listener->Port());
        // Sent in pieces so that the limits must hold for the sum of what has arrived, not just
        // for one read. The last piece may be shorter.
        for (std::size_t at = 0; at < request.size(); at += c.packetSize) {
            client.Send(std::string_view(request).substr(at, c.packetSize));
        }
        EXPECT_EQ(StatusLine(client.ReadResponse()), c.status);
    }
}

TEST(HttpListenerTest, RequestsReadWhileAHandlerWorksAreAnsweredInOrder) {
    // The connection reads ahead while a handler works: whatever arrives meanwhile (another
    // request, a bad one, the end of the client's sending) waits until the answer is out.
    auto listener = WebTest::StartListener([](const std::shared_ptr<HttpListenerContext>& context) {
        if (context->Request().Path() == "/slow")
            std::this_thread::sleep_for(100ms);
        context->Response().Write(context->Request().Path());
    });
    // Apart from the half-closed case, each list ends in something that makes the listener close:
    // "Connection: close" or a broken request. The reading loop below depends on that to end
    // before its timeout.
    struct Case {
        const char* name;
        std::string requests;
        std::vector<std::string> answers;  // status line and body of each
        bool halfClose;                    // the client shuts its sending side after the requests
    } cases[] = {
        {"pipelined",
         "GET /slow HTTP/1.1\r\nHost: x\r\n\r\nGET /fast HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
         {"HTTP/1.1 200 OK /slow", "HTTP/1.1 200 OK /fast"},
         false},
        {"a bad request behind a slow one",
         "GET /slow HTTP/1.1\r\nHost: x\r\n\r\nBROKEN\r\n\r\n",
         {"HTTP/1.1 200 OK /slow", "HTTP/1.1 400 Bad Request Bad Request"},
         false},
        {"the client stops sending",
         "GET /slow HTTP/1.1\r\nHost: x\r\n\r\n",
         {"HTTP/1.1 200 OK /slow"},
         true},
        {"a last request that closes",
         "GET /slow HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\nGET /no HTTP/1.1\r\n\r\n",
         {"HTTP/1.1 200 OK /slow"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A plain socket, because the test needs to shut down one direction and to take in several
        // answers as one run of bytes.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(listener->Port()));
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // Should the listener fail to close, recv gives up after three seconds with −1 and the
        // loop ends, so the test fails on its comparison instead of hanging.
        timeval timeout{3, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ASSERT_EQ(::send(fd, c.requests.data(), c.requests.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(c.requests.size()));
        // Ends the sending side alone. The listener sees the end of the input while its handler is
        // still at work, and must send the answer all the same.
        if (c.halfClose)
            ::shutdown(fd, SHUT_WR);
        std::string all;
        char buffer[1024];
        for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            all.append(buffer, static_cast<std::size_t>(got));
        ::close(fd);
        std::vector<std::string> answers;
        // Cuts the run of bytes into answers: find the end of a header, read its Content-Length,
        // take that many bytes as the body and go on right behind them. Bytes that fit no answer
        // would fail the ASSERT or the comparison.
        for (std::size_t at = 0; at < all.size();) {
            const std::size_t headEnd = all.find("\r\n\r\n", at);
            ASSERT_NE(headEnd, std::string::npos) << all;
            const std::string head = all.substr(at, headEnd - at);
            // The 16 is the length of "Content-Length: "; stoul stops at the line end after the
            // digits.
            const std::size_t length = std::stoul(head.substr(head.find("Content-Length: ") + 16));
            answers.push_back(StatusLine(head) + " " + all.substr(headEnd + 4, length));
            at = headEnd + 4 + length;
        }
        // In the last case /no was sent behind a request that closes, so it must not appear among
        // the answers.
        EXPECT_EQ(answers, c.answers) << "the connection ends after the last answer: " << all;
    }
}

TEST(HttpListenerTest, HandlersRunOnThePoolOrOnTheIoThreadAsConfigured) {
    for (const bool onIoThreads : {false, true}) {
        SCOPED_TRACE(onIoThreads ? "on the io threads" : "on the pool");
        // The setting is the one difference between the rounds; the answers must be the same in
        // both.
        HttpListenerOptions options;
        options.handlersOnIoThreads = onIoThreads;
        std::atomic<int> onPool{0};
        std::atomic<int> calls{0};
        auto listener = WebTest::StartListener(
            [&](const std::shared_ptr<HttpListenerContext>& context) {
                ++calls;
                // Counted before the throw below, so the failing request is included in both
                // totals.
                onPool += ThreadPool::Shared().IsWorkerThread() ? 1 : 0;
                if (context->Request().Path() == "/throw")
                    throw std::runtime_error("no");
                // Left open: answered when the listener lets go of the context.
                context->Response().Write(context->Request().Path());
            },
            options);
        // The failing handler's exception gets logged; capturing keeps that out of the test's
        // output.
        ScopedLogCapture log;
        RawClient client(listener->Port());
        // The three requests share one connection. That /b is answered shows that an exception
        // costs the client a 500 but not its connection.
        for (const char* path : {"/a", "/throw", "/b"}) {
            client.Send(std::string("GET ") + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
            const std::string response = client.ReadResponse();
            if (std::string_view(path) == "/throw") {
                EXPECT_EQ(StatusLine(response), "HTTP/1.1 500 Internal Server Error");
            } else {
                EXPECT_EQ(BodyOf(response), path);
            }
        }
        EXPECT_EQ(calls, 3);
        EXPECT_EQ(onPool, onIoThreads ? 0 : 3);
    }
}

TEST(HttpListenerTest, FramesEachAnswerByMethodStatusAndVersion) {
    auto listener = WebTest::StartListener([](const std::shared_ptr<HttpListenerContext>& context) {
        const std::string path = context->Request().Path();
        // "/204" sets status 204, and "/" leaves the status at its default. The handler writes
        // "hello" in each case, so leaving out the body is the listener's own work.
        if (path != "/")
            context->Response().SetStatusCode(std::stoi(path.substr(1)));
        context->Response().Write("hello");
    });
    // HEAD announces the length that a GET would have but sends no body. 204 and 304 have neither
    // a length nor a body, whatever the handler wrote. An HTTP/1.0 request that does not ask for
    // more ends the connection without a Connection field in the answer.
    struct Case {
        const char* request;
        const char* statusLine;
        bool length;             // announces Content-Length: 5
        const char* connection;  // the Connection header sent, or null
        const char* body;
    } cases[] = {
        {"GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "HTTP/1.1 200 OK", true, "close", "hello"},
        {"HEAD / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "HTTP/1.1 200 OK", true, "close", ""},
        {"GET /204 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "HTTP/1.1 204 No Content", false,
         "close", ""},
        {"GET /304 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "HTTP/1.1 304 Not Modified", false,
         "close", ""},
        {"GET / HTTP/1.0\r\n\r\n", "HTTP/1.0 200 OK", true, nullptr, "hello"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        RawClient client(listener->Port());
        client.Send(c.request);
        // Reads to the end of the connection and not by length: the answer to HEAD announces five
        // bytes that do not come, and stray body bytes after a 204 would otherwise go unseen.
        const std::string response = client.ReadUntilClosed();
        EXPECT_EQ(StatusLine(response), c.statusLine);
        // The first check looks for the exact value, the second for the field with any value, so a
        // 204 that announced "Content-Length: 0" would fail as well.
        EXPECT_EQ(response.find("Content-Length: 5\r\n") != std::string::npos, c.length) << response;
        EXPECT_EQ(response.find("Content-Length") != std::string::npos, c.length) << response;
        const std::size_t connection = response.find("Connection: ");
        if (c.connection != nullptr) {
            EXPECT_NE(response.find(std::string("Connection: ") + c.connection + "\r\n"), std::string::npos)
                << response;
        } else {
            EXPECT_EQ(connection, std::string::npos) << response;
        }
        EXPECT_EQ(BodyOf(response), c.body);
    }
    // An HTTP/1.0 client that asks to keep the connection is told so, and kept.
    RawClient client(listener->Port());
    // The second round is the proof that the connection was kept.
    for (int i = 0; i < 2; ++i) {
        client.Send("GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n");
        const std::string response = client.ReadResponse();
        EXPECT_EQ(StatusLine(response), "HTTP/1.0 200 OK");
        EXPECT_NE(response.find("Connection: keep-alive\r\n"), std::string::npos) << response;
        EXPECT_EQ(BodyOf(response), "hello");
    }
}

TEST(HttpListenerTest, ASlowHandlerIsWaitedForAndTheReadTimeoutCountsFromItsAnswer) {
    // The handler takes 500 ms against a read timeout of 200 ms. If the timeout ran on while the
    // handler works, the first answer would be lost.
    HttpListenerOptions options;
    options.readTimeout = 200ms;
    auto listener = WebTest::StartListener(
        [](const std::shared_ptr<HttpListenerContext>& context) {
            if (context->Request().Path() == "/slow")
                std::this_thread::sleep_for(500ms);
            context->Response().Write("done");
        },
        options);
    RawClient client(listener->Port());
    client.Send("GET /slow HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(BodyOf(client.ReadResponse()), "done") << "the handler's time is not the client's";
    // By now far more than 200 ms have passed since the first request was read, but only about 100
    // ms since its answer. The next request is served only if the time counts from the answer.
    std::this_thread::sleep_for(100ms);
    client.Send("GET /fast HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(BodyOf(client.ReadResponse()), "done") << "a new read timeout began with the answer";
    // With nothing more sent the timeout does run out; the two seconds leave plenty of room above
    // 200 ms.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(client.ServerClosed()) << "the idle connection is cut off in the end";
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
}

TEST(HttpListenerTest, AClientThatDoesNotTakeItsAnswerIsCutOffAfterTheWriteTimeout) {
    HttpListenerOptions options;
    options.writeTimeout = 200ms;
    // 32 × 1048576 = 33554432 bytes.
    constexpr std::size_t kBodySize = 32u << 20;  // far beyond what the socket buffers hold
    auto listener = WebTest::StartListener(
        [](const std::shared_ptr<HttpListenerContext>& context) {
            context->Response().Write(std::string(kBodySize, 'x'));
        },
        options);
    RawClient client(listener->Port());
    client.Send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    // Five times the write timeout. The listener can send what the socket buffers take and is then
    // stuck, so it must give up before the client starts to read.
    std::this_thread::sleep_for(1s);  // not reading meanwhile
    // What is left to read is what had been sent before the cut: something, but less than the
    // whole body.
    const std::string received = client.ReadUntilClosed();
    EXPECT_GT(received.size(), 0u);
    EXPECT_LT(received.size(), kBodySize) << "the answer was cut off, not waited for";
}

TEST(HttpListenerTest, RoutesByPrefixPathAndAnswersHandlerFailuresWith500) {
    ScopedLogCapture log;
    auto listener = WebTest::StartListener(
        [](const std::shared_ptr<HttpListenerContext>& context) {
            if (context->Request().Path() == "/api/throw")
                throw std::runtime_error("handler broke");
            context->Response().Write("api");
        },
        {}, "http://127.0.0.1:0/api/");
    // The prefix ends in a slash, yet "/api" without one belongs to it too. "/other" lies outside
    // it and is answered by the listener without calling the handler.
    struct Case {
        const char* target;
        const char* status;
    } cases[] = {{"/api/x", "HTTP/1.1 200 OK"},
                 {"/api", "HTTP/1.1 200 OK"},
                 {"/other", "HTTP/1.1 404 Not Found"},
                 {"/api/throw", "HTTP/1.1 500 Internal Server Error"}};
    // One connection for all four, so neither the 404 nor the 500 may close it.
    RawClient client(listener->Port());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        client.Send(std::string("GET ") + c.target + " HTTP/1.1\r\nHost: x\r\n\r\n");
        EXPECT_EQ(StatusLine(client.ReadResponse()), c.status);
    }
    // Exactly one error: the exception is logged and the 404 is not. The ASSERT also protects the
    // [0] on the next line.
    ASSERT_EQ(log.Sink().Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Sink().Texts(LogLevel::Error)[0].find("handler broke"), std::string::npos);
}

TEST(HttpListenerTest, AnAbortedAnswerEndsTheConnectionWithNothingSent) {
    // The text is written before the abort, so there is a finished body at hand that must still
    // not go out. The same handler serves the plain and the TLS listener.
    const auto handler = [](const std::shared_ptr<HttpListenerContext>& context) {
        HttpListenerResponse& response = context->Response();
        response.Write("answered");
        if (context->Request().Path() == "/abort") {
            response.Abort();
            response.Close();  // too late: the connection is gone
        }
    };
    auto listener = WebTest::StartListener(handler);
    RawClient client(listener->Port());
    // A normal answer first, so that the abort hits a connection that has already been kept alive
    // once.
    client.Send("GET /ok HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(BodyOf(client.ReadResponse()), "answered");
    client.Send("GET /abort HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(client.ReadUntilClosed(), "") << "a kept-alive connection ends with no byte of an answer";
    RawClient next(listener->Port());
    next.Send("GET /ok HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(BodyOf(next.ReadResponse()), "answered") << "other connections are still served";

    // Over TLS too, as a client sees it: a connection error, not an answer.
    const WebTest::TestCertificates& certs = WebTest::TestCertificates::Get();
    HttpListenerOptions options;
    options.certificateFile = certs.serverCert.string();
    options.privateKeyFile = certs.serverKey.string();
    auto secure = WebTest::StartListener(handler, options, "https://127.0.0.1:0/");
    HttpClient https;
    // The test certificates are signed by their own authority, which the client has to be told
    // about before it accepts the server.
    https.SetCaFile(certs.caFile.string());
    const std::string base = "https://127.0.0.1:" + std::to_string(secure->Port());
    Task<std::string> ok = https.GetStringAsync(base + "/ok");
    ASSERT_TRUE(ok.WaitFor(5s));
    EXPECT_EQ(ok.Result(), "answered");
    Task<std::string> aborted = https.GetStringAsync(base + "/abort");
    ASSERT_TRUE(aborted.WaitFor(5s));
    // The kind is checked in the catch. Getting a result at all is reported as a failure, since
    // otherwise the test would pass without having checked anything.
    try {
        aborted.Result();
        ADD_FAILURE() << "an aborted answer must fail the request";
    } catch (const HttpRequestError& error) {
        EXPECT_EQ(error.kind(), HttpErrorKind::Connection) << error.what();
    }
}

TEST(HttpListenerTest, PrefixesAreCheckedAndWildcardsListenEverywhere) {
    HttpListener listener;
    // One mistake in each: no slash at the end, a scheme other than http, an empty host, a port
    // above 65535, a port that is not a number, and an IPv6 bracket left open.
    for (const char* bad : {"http://*:8080", "ftp://*:1/", "http://:80/", "http://*:99999/", "http://*:8a/",
                            "http://[::1:80/"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(listener.AddPrefix(bad), std::invalid_argument);
    }
    // Port 0 lets the system choose. Both wildcard prefixes ask for it, and they must end up on
    // the same chosen port instead of two different ones.
    listener.AddPrefix("http://*:0/");
    listener.AddPrefix("http://+:0/other/");
    listener.SetHandler(
        [](const std::shared_ptr<HttpListenerContext>& context) { context->Response().Write("hi"); });
    ASSERT_TRUE(listener.Start());
    const std::vector<int> ports = listener.Ports();
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0], ports[1]) << "wildcard prefixes on one port share it";
    HttpClient client;
    Task<std::string> v4 = client.GetStringAsync("http://127.0.0.1:" + std::to_string(ports[0]) + "/");
    ASSERT_TRUE(v4.WaitFor(5s));
    EXPECT_EQ(v4.Result(), "hi");
    // IPv6 loopback too, where the machine has it.
    const int probe = ::socket(AF_INET6, SOCK_STREAM, 0);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    // Being able to bind to ::1 is the test for IPv6 here. The port in the zeroed address is 0, so
    // the probe cannot collide with a port in use.
    const bool hasV6 =
        probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (probe >= 0)
        ::close(probe);
    if (hasV6) {
        // This goes to the second prefix, so the shared port has to serve both paths.
        Task<std::string> v6 = client.GetStringAsync("http://[::1]:" + std::to_string(ports[0]) + "/other/");
        ASSERT_TRUE(v6.WaitFor(5s));
        EXPECT_EQ(v6.Result(), "hi");
    }
    // The prefix itself is well formed. It is refused because the listener is already running,
    // hence logic_error and not invalid_argument.
    EXPECT_THROW(listener.AddPrefix("http://*:1/"), std::logic_error);
    listener.Stop();
    EXPECT_FALSE(listener.IsListening());
    EXPECT_EQ(listener.Port(), 0);
}

TEST(HttpListenerTest, BusyPortFailsWithOneLogLine) {
    auto first = WebTest::StartListener([](const std::shared_ptr<HttpListenerContext>&) {});
    // Capturing starts after the first listener is up, so the count below concerns the second one
    // alone.
    ScopedLogCapture log;
    HttpListener second;
    second.AddPrefix("http://127.0.0.1:" + std::to_string(first->Port()) + "/");
    second.SetHandler([](const std::shared_ptr<HttpListenerContext>&) {});
    EXPECT_FALSE(second.Start());
    EXPECT_FALSE(second.IsListening());
    const std::vector<std::string> errors = log.Sink().Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("in use"), std::string::npos) << errors[0];
    EXPECT_EQ(second.LastError(), errors[0]) << "kept for callers that report it their own way";

    // Here the port would be free; Start refuses because no handler was set.
    HttpListener noHandler;
    noHandler.AddPrefix("http://127.0.0.1:0/");
    EXPECT_FALSE(noHandler.Start());
}

/// Descriptors of /dev/null opened until the process has none left, under a soft limit lowered
/// for the purpose (so a huge limit does not take long to use up); closed again and the limit
/// restored on Release.
class DescriptorExhaustion {
public:
    // Finds the highest descriptor in use, lowers the soft limit to 32 above it and opens
    // /dev/null until that fails. With 20 as the highest number, the limit becomes 52 and numbers
    // up to 51 can be given out. Descriptors already open stay valid.
    DescriptorExhaustion() {
        ::getrlimit(RLIMIT_NOFILE, &original_);
        int highest = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            highest = std::max(highest, std::atoi(entry.path().filename().c_str()));
        }
        rlimit lowered = original_;
        // The limit is never raised: if the original one is lower than this, it stays.
        lowered.rlim_cur = std::min<rlim_t>(original_.rlim_cur, static_cast<rlim_t>(highest) + 32);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
        for (;;) {
            // The first failure ends the loop, and Exhausted then checks that the limit was really
            // the reason for it.
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                break;
            held_.push_back(fd);
        }
    }
    ~DescriptorExhaustion() { Release(); }
    // May be called more than once: the second call, from the destructor, finds nothing left to
    // close and sets the same limit again.
    void Release() {
        for (const int fd : held_)
            ::close(fd);
        held_.clear();
        ::setrlimit(RLIMIT_NOFILE, &original_);
    }
    // Tries to open one more and closes it again if that works. When it fails, no other call comes
    // between open and the look at errno, and EMFILE means that this process, not the whole
    // system, has run out.
    bool Exhausted() const {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        return fd < 0 && errno == EMFILE;
    }

private:
    rlimit original_{};
    std::vector<int> held_;
};

// Processor time used by all threads of the process together, so a busy io thread counts although
// the calling thread is asleep.
double ProcessCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

TEST(HttpListenerTest, RunningOutOfDescriptorsPausesAcceptingAndRecovers) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' runtime probes memory through a pipe whenever it checks a virtual call (in
    // Asio's scheduler as much as in our code); with every descriptor taken that probe fails and is
    // reported as a bad object. The accept loop's pacing is the same in every build, so the normal
    // build's run of this test covers it.
    GTEST_SKIP() << "the sanitizer runtime needs free descriptors";
#endif
    ScopedLogCapture log;
    auto listener = WebTest::StartListener(
        [](const std::shared_ptr<HttpListenerContext>& context) { context->Response().Write("fine"); });
    // The client's socket is made first: only the listener's accept needs a new descriptor.
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(client, 0);
    // Address and receive timeout are set up before the shortage begins; connecting later needs no
    // new descriptor in this process.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(listener->Port()));
    timeval timeout{5, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);

    DescriptorExhaustion exhaustion;
    ASSERT_TRUE(exhaustion.Exhausted());
    // The kernel completes the connection into the backlog; the listener cannot take it.
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    // Long enough for a loop that spins to use far more than the quarter of the time allowed
    // below, about 100 ms.
    std::this_thread::sleep_for(400ms);
    const double cpu = ProcessCpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // Released before the checks, so that nothing from here on runs short of descriptors.
    exhaustion.Release();
    // An accept loop retrying at once would keep an io thread busy all this time; paced retries
    // cost next to nothing. A quarter of the time leaves room for a loaded machine.
    EXPECT_LT(cpu, wall / 4) << "the process used " << cpu << " s of CPU in " << wall << " s";
    // One line for the whole shortage, however many attempts were made during it.
    EXPECT_EQ(log.Sink().Count(LogLevel::Warning, "HttpListener: cannot accept connections on port " +
                                                      std::to_string(listener->Port()) +
                                                      " (Too many open files); trying again at intervals"),
              1);

    // Descriptors are back: the waiting connection is taken and served.
    const std::string request = "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    ASSERT_EQ(::send(client, request.data(), request.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(request.size()));
    std::string response;
    char buffer[1024];
    for (ssize_t got; (got = ::recv(client, buffer, sizeof buffer, 0)) > 0;)
        response.append(buffer, static_cast<std::size_t>(got));
    ::close(client);
    EXPECT_EQ(StatusLine(response), "HTTP/1.1 200 OK");
    EXPECT_EQ(BodyOf(response), "fine");
}

constexpr std::string_view kRequest = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";

void AnswerFine(const std::shared_ptr<HttpListenerContext>& context) {
    context->Response().Write("fine");
}

/// Answers "fine" at once, except to requests for /hold: those it holds in the handler until let
/// go (at the latest when it goes), keeping their connections busy.
class HoldingHandler {
public:
    ~HoldingHandler() { LetGo(); }
    HttpListener::Handler Handler() const {
        // Copies the shared state and not `this`, so the handler may outlive the object that made
        // it.
        return [state = state_](const std::shared_ptr<HttpListenerContext>& context) {
            if (context->Request().Path() == "/hold") {
                // Counted before the wait starts, so WaitUntilHeld sees a request as soon as it is
                // inside. The number does not go down again when requests are let go.
                ++state->held;
                while (!state->letGo)
                    std::this_thread::sleep_for(1ms);
            }
            context->Response().Write("fine");
        };
    }
    // Gives up after 3000 waits of at least a millisecond each, about three seconds or somewhat
    // more, and then returns false.
    bool WaitUntilHeld(int count) const {
        for (int i = 0; i < 3000 && state_->held < count; ++i)
            std::this_thread::sleep_for(1ms);
        return state_->held >= count;
    }
    // Stays in force: requests for /hold that come later are answered without waiting.
    void LetGo() { state_->letGo = true; }

private:
    struct State {
        std::atomic<int> held{0};
        std::atomic<bool> letGo{false};
    };
    // Shared with the handler, which may still be on a worker when the test ends.
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// One request and its answer; the connection may be used again afterwards if the listener keeps
// it.
std::string Exchange(RawClient& client, std::string_view request = kRequest) {
    client.Send(request);
    return client.ReadResponse();
}

TEST(HttpListenerTest, AtTheConnectionCapTheOneIdleTheLongestMakesRoom) {
    // One io thread, which also runs the handler: an answer goes out and its connection is idle
    // again before the next connection is taken in, so which is idle the longest is exact.
    HttpListenerOptions options;
    options.maxConnections = 2;
    options.ioThreads = 1;
    options.handlersOnIoThreads = true;
    struct Case {
        const char* name;
        // Brings the two connections into the state under test before a third one arrives and
        // exceeds the cap.
        std::function<void(RawClient& first, RawClient& second)> arrange;
        bool firstCloses;       // else the second does
        // Must complete whatever `arrange` already sent. In the second case "GET / HTTP/1.1\r\n"
        // is out already, so just the Host line and the blank line are missing.
        std::string keptSends;  // what the other one sends to finish its request
    } cases[] = {
        {"both silent since they connected", [](RawClient&, RawClient&) {}, true, std::string(kRequest)},
        {"a header that comes slowly is idle",
         [](RawClient& first, RawClient& second) {
             first.Send("GET / HTTP/1.1\r\nHo");
             second.Send("GET / HTTP/1.1\r\n");
         },
         true, "Host: x\r\n\r\n"},
        {"idle from its last answer, not from its connection",
         [](RawClient& first, RawClient& second) {
             // The second is answered first, so it has been idle longer although it connected
             // later. Going by the time of connecting would close the wrong one.
             EXPECT_EQ(BodyOf(Exchange(second)), "fine");
             EXPECT_EQ(BodyOf(Exchange(first)), "fine");
         },
         false, std::string(kRequest)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedLogCapture log;
        // A new listener for each case, so that no connections are left over from the one before.
        auto listener = WebTest::StartListener(AnswerFine, options);
        EXPECT_EQ(listener->MaxConnections(), 2u);
        // The order of these two matters: in the first case it alone decides which one has been
        // idle the longest.
        RawClient first(listener->Port());
        RawClient second(listener->Port());
        c.arrange(first, second);
        RawClient newcomer(listener->Port());
        EXPECT_EQ(BodyOf(Exchange(newcomer)), "fine");
        RawClient& closed = c.firstCloses ? first : second;
        RawClient& kept = c.firstCloses ? second : first;
        EXPECT_TRUE(closed.ServerClosed());
        // The other connection must have survived, along with the part of a request it had already
        // sent.
        EXPECT_EQ(BodyOf(Exchange(kept, c.keptSends)), "fine");
    }
}

TEST(HttpListenerTest, AtTheConnectionCapWithNoneIdleANewOneIsRefusedWith503) {
    ScopedLogCapture log;
    // Declared before the listener, so it is destroyed after it. If an assertion ends the test
    // early, its destructor lets the waiting handlers finish.
    HoldingHandler holding;
    HttpListenerOptions options;
    options.maxConnections = 2;
    auto listener = WebTest::StartListener(holding.Handler(), options);
    RawClient first(listener->Port());
    RawClient second(listener->Port());
    first.Send("GET /hold HTTP/1.1\r\nHost: x\r\n\r\n");
    second.Send("GET /hold HTTP/1.1\r\nHost: x\r\n\r\n");
    // Both connections have to be busy before the third arrives; otherwise one of them might still
    // count as idle and be closed for it.
    ASSERT_TRUE(holding.WaitUntilHeld(2));

    RawClient refused(listener->Port());
    const std::string refusal = Exchange(refused);
    EXPECT_EQ(StatusLine(refusal), "HTTP/1.1 503 Service Unavailable");
    EXPECT_NE(refusal.find("\r\nConnection: close\r\n"), std::string::npos) << refusal;
    EXPECT_TRUE(refused.ServerClosed());

    // Busy connections are never the ones closed: both get their answers.
    holding.LetGo();
    EXPECT_EQ(BodyOf(first.ReadResponse()), "fine");
    EXPECT_EQ(BodyOf(second.ReadResponse()), "fine");
    // Idle again (a moment after their answers reach the clients, on the handler's thread), they
    // make room for the next one.
    std::string answer;
    // Tries new connections for up to three seconds. Another 503 just means that the two have not
    // become idle yet; any other answer ends the loop and is checked below.
    for (const auto until = std::chrono::steady_clock::now() + 3s;
         std::chrono::steady_clock::now() < until;) {
        RawClient later(listener->Port());
        answer = Exchange(later);
        if (StatusLine(answer) != "HTTP/1.1 503 Service Unavailable")
            break;
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(BodyOf(answer), "fine");
    // One warning, although several connections may have been refused by then.
    EXPECT_EQ(log.Sink().Count(LogLevel::Warning,
                               "HttpListener: 2 connections open, the most allowed; each new one closes the "
                               "one idle the longest, or is refused with 503 when none is idle"),
              1);
}

/// tests/support/ListenerChild.cpp's listener in a process of its own, under the descriptor limit
/// given; the test's clients, in this process, do not count against it. Killed if not stopped.
class ChildListener {
public:
    // Starts the program with pipes for its input and output, then waits for the line it prints
    // once it listens. When a step fails, port_ stays 0, and that is what a test has to check
    // before using the object.
    explicit ChildListener(int descriptorLimit) {
        int input[2];
        int output[2];
        // Close-on-exec keeps the original pipe ends out of the child; the copies made by dup2
        // below do not inherit the flag. Had the child its own copy of the input pipe's writing
        // end, closing ours would not end its input.
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0)
            return;
        // Its log goes to a file, read at the end: a pipe could fill and hold it up.
        std::string errors = (std::filesystem::temp_directory_path() / "pennyroad-listener-XXXXXX").string();
        // mkstemp replaces the X characters in place, which is why the string is not const and is
        // kept afterwards as the file's name.
        const int log = ::mkstemp(errors.data());
        if (log < 0)
            return;
        errorsFile_ = errors;
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        ::posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        ::posix_spawn_file_actions_adddup2(&actions, log, STDERR_FILENO);
        // Nothing else of this process's (such as another test's sockets) counts against its limit.
        ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
        // argv takes pointers to non-const characters, so the path and the limit need strings of
        // their own.
        std::string program = PENNYROAD_LISTENER_CHILD;
        std::string limit = std::to_string(descriptorLimit);
        char* argv[] = {program.data(), limit.data(), nullptr};
        // posix_spawn returns an error number, not −1. Marking the pid as unused keeps the
        // destructor from signalling a process that was not started.
        if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0)
            pid_ = -1;
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(log);
        ::close(input[0]);
        ::close(output[1]);
        input_ = input[1];
        // Its one line of output, "port P cap C", once it listens.
        std::string line;
        char c;
        pollfd readable{output[0], POLLIN, 0};
        // Read byte by byte up to the line end, with at most ten seconds between bytes. The
        // child's output end was closed on our side above, so a child that dies makes read return
        // 0 and the loop ends at once.
        while (pid_ > 0 && line.find('\n') == std::string::npos && ::poll(&readable, 1, 10000) > 0 &&
               ::read(output[0], &c, 1) == 1) {
            line += c;
        }
        ::close(output[0]);
        // An empty or different line leaves port_ at 0.
        std::sscanf(line.c_str(), "port %d cap %zu", &port_, &cap_);
    }
    ~ChildListener() {
        // input_ and pid_ are −1 once Stop has done its work, so nothing is closed twice and no
        // foreign process that got the same pid is killed. A child still running is killed and
        // then waited for, so that it does not stay behind as a zombie.
        if (input_ >= 0)
            ::close(input_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (!errorsFile_.empty())
            std::filesystem::remove(errorsFile_);
    }
    int Port() const { return port_; }
    std::size_t Cap() const { return cap_; }
    /// What it wrote to standard error (its log) so far.
    std::string Errors() const {
        // The child appends through its own descriptor, so this can be read while it runs; after
        // Stop it is complete.
        std::ifstream file(errorsFile_);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    /// Ends its standard input, which stops it; its exit status, or -1 when it did not exit by
    /// itself within seconds.
    int Stop() {
        ::close(input_);
        input_ = -1;
        int status = 0;
        // Polls for up to 1000 × 10 ms, about ten seconds. On a timeout pid_ is kept, which leaves
        // the killing to the destructor.
        for (int i = 0; i < 1000; ++i) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                // A child ended by a signal has no exit status of its own and counts as a failure
                // too.
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    std::string errorsFile_;
    int port_ = 0;
    std::size_t cap_ = 0;
};

TEST(HttpListenerTest, SlowClientsBeyondTheDescriptorLimitDoNotLockOthersOut) {
    // Without a cap below the limit, the slow clients would take every descriptor of the
    // listener's process, and the good one would wait in the backlog until their read timeouts
    // (30 s) gave some back.
    constexpr int kLimit = 64;
    ChildListener child(kLimit);
    ASSERT_NE(child.Port(), 0) << "the listener process did not start";
    EXPECT_GT(child.Cap(), 0u);
    // Connections are not the only descriptors the child needs, so a cap equal to the limit would
    // already be too high.
    EXPECT_LT(child.Cap(), static_cast<std::size_t>(kLimit)) << "the default cap leaves room below the limit";

    std::vector<std::unique_ptr<RawClient>> slow;
    // 128 connections, twice the limit, each with an unfinished header. To the listener they are
    // idle, so newer ones push out older ones.
    for (int i = 0; i < 2 * kLimit; ++i) {
        slow.push_back(std::make_unique<RawClient>(child.Port()));
        slow.back()->Send("GET / HTTP/1.1\r\nHost: x\r\n");  // and the rest never comes
    }
    // The five seconds are well below the read timeout of 30, so an answer in time cannot come
    // from slow clients that timed out.
    const auto start = std::chrono::steady_clock::now();
    RawClient good(child.Port(), 5000ms);
    const std::string answer = Exchange(good);
    EXPECT_EQ(StatusLine(answer), "HTTP/1.1 200 OK");
    EXPECT_EQ(BodyOf(answer), "fine");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);

    // After the flood the listener goes on taking connections and answering.
    slow.clear();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        RawClient next(child.Port());
        EXPECT_EQ(BodyOf(Exchange(next)), "fine");
    }
    // Stopping comes before the log is read, so the log is complete.
    EXPECT_EQ(child.Stop(), 0);
    // Connections closed to make room give their descriptors back before the flood takes more.
    const std::string errors = child.Errors();
    EXPECT_EQ(errors.find("cannot accept connections"), std::string::npos) << errors;
    EXPECT_NE(errors.find("connections open, the most allowed"), std::string::npos) << errors;
}

/// A client socket made at once and connected later, when the process may have no descriptor
/// left to make one.
class LaterClient {
public:
    // The socket is made in the initializer list, before the body fills in the address. Whether
    // that worked is told by made(), which has to be asked before Exchange.
    LaterClient(int port, std::chrono::seconds receiveTimeout)
        : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        address_.sin_family = AF_INET;
        address_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address_.sin_port = htons(static_cast<std::uint16_t>(port));
        timeval timeout{static_cast<time_t>(receiveTimeout.count()), 0};
        ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~LaterClient() { ::close(socket_); }
    bool made() const { return socket_ >= 0; }
    /// Connects, sends `request` and reads until the server closes (or the receive timeout).
    std::string Exchange(std::string_view request) {
        // A failure is returned as text instead of a response. It then turns up in the caller's
        // status line comparison, which names the cause.
        if (::connect(socket_, reinterpret_cast<sockaddr*>(&address_), sizeof address_) != 0 ||
            ::send(socket_, request.data(), request.size(), MSG_NOSIGNAL) !=
                static_cast<ssize_t>(request.size()))
            return "connect or send failed";
        std::string all;
        char buffer[1024];
        for (ssize_t got; (got = ::recv(socket_, buffer, sizeof buffer, 0)) > 0;)
            all.append(buffer, static_cast<std::size_t>(got));
        return all;
    }

private:
    int socket_;
    sockaddr_in address_{};
};

TEST(HttpListenerTest, ALastingShortageOfDescriptorsIsAnsweredWith503ThroughASpareOne) {
#if defined(__SANITIZE_ADDRESS__)
    // As for the shortage that is waited out: the sanitizers' runtime needs free descriptors.
    GTEST_SKIP() << "the sanitizer runtime needs free descriptors";
#endif
    ScopedLogCapture log;
    auto listener = WebTest::StartListener(AnswerFine);
    // Both sockets must exist before the shortage starts. The 8 seconds have to be longer than the
    // time for which the listener waits before it begins to refuse.
    LaterClient first(listener->Port(), 8s);
    LaterClient second(listener->Port(), 8s);
    ASSERT_TRUE(first.made() && second.made());

    DescriptorExhaustion exhaustion;
    ASSERT_TRUE(exhaustion.Exhausted());
    // Refused after a while, instead of waiting on without an answer (the receive timeout here);
    // the next one at once, through the spare descriptor kept again.
    for (LaterClient* client : {&first, &second}) {
        const std::string refusal = client->Exchange(kRequest);
        EXPECT_EQ(StatusLine(refusal), "HTTP/1.1 503 Service Unavailable");
        EXPECT_NE(refusal.find("\r\nConnection: close\r\n"), std::string::npos) << refusal;
    }
    exhaustion.Release();
    // Two connections were refused, but the shortage is logged once.
    EXPECT_EQ(
        log.Sink().Count(LogLevel::Warning, "HttpListener: still no descriptors for connections on port " +
                                                std::to_string(listener->Port()) +
                                                "; refusing new ones until there are (503, through a "
                                                "spare descriptor)"),
        1);

    // Descriptors are back, and so is the service.
    RawClient next(listener->Port());
    EXPECT_EQ(BodyOf(Exchange(next)), "fine");
}

TEST(HttpListenerTest, StopsCleanlyWithRequestsInFlight) {
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    std::atomic<bool> answered{false};
    // Keeps the context alive past the handler and past the listener, so that the state of its
    // response can be checked at the end.
    std::shared_ptr<HttpListenerContext> kept;
    std::mutex mutex;
    auto listener = WebTest::StartListener([&](const std::shared_ptr<HttpListenerContext>& context) {
        {
            std::lock_guard lock(mutex);
            kept = context;
        }
        entered = true;
        while (!release)
            std::this_thread::sleep_for(1ms);
        context->Response().Write("late");
        context->Response().Close();
        answered = true;
    });
    RawClient client(listener->Port());
    client.Send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    // Without this wait the listener might be stopped before the request has reached the handler,
    // and nothing would be in flight.
    for (int i = 0; i < 2000 && !entered; ++i)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(entered);
    // `release` is still false, so a stop that waited for its handlers would never return from
    // here.
    listener.reset();  // the handler is still running on a worker
    EXPECT_TRUE(client.ServerClosed());
    // Set only after the connection has ended, so that the answer is certain to come too late.
    release = true;
    // The handler finishes on its worker; under a slow build (ThreadSanitizer) that takes a while,
    // and it must not outlive this test's variables.
    for (int i = 0; i < 5000 && !answered; ++i)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(answered);
    std::lock_guard lock(mutex);
    // Closing a response whose listener is gone must still work and leave it marked as closed.
    EXPECT_TRUE(kept->Response().IsClosed()) << "the late answer went nowhere, without harm";
    kept.reset();
}

TEST(HttpStatusCodeTest, NamesAndPhrases) {
    // A code without an entry, such as 299, has its own number as name and an empty phrase. Name
    // and phrase come from different wordings: 413 is RequestEntityTooLarge in one and Payload Too
    // Large in the other.
    struct Case {
        int code;
        const char* name;
        const char* phrase;
    } cases[] = {{200, "OK", "OK"},
                 {404, "NotFound", "Not Found"},
                 {500, "InternalServerError", "Internal Server Error"},
                 {413, "RequestEntityTooLarge", "Payload Too Large"},
                 {299, "299", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(HttpStatusCode::Name(c.code), c.name);
        EXPECT_EQ(HttpStatusCode::ReasonPhrase(c.code), c.phrase);
    }
}

}  // namespace
}  // namespace Engine
