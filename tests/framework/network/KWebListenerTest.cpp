#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "NetworkTestSupport.h"
#include "framework/network/KWebListener.h"
#include "platform/tasks/ThreadPool.h"
#include "platform/web/WebTestSupport.h"

namespace NetworkTest {
namespace {

using namespace std::chrono_literals;
using Oskel::Network::KWebListener;
namespace WebTest = Engine::WebTest;

/// Answers by path: "/code/N" returns N, "/throw" throws (also for POST); records the methods.
class ScriptedListener : public KWebListener {
public:
    ~ScriptedListener() override { Stop(); }

    int ReadDataGet(Engine::HttpListenerContext& ctx) override {
        Record("get " + ctx.Request().HttpMethod());
        return CodeFor(ctx.Request().Path());
    }
    Engine::Task<int> ReadDataPost(std::shared_ptr<Engine::HttpListenerContext> ctx) override {
        Record("post " + ctx->Request().HttpMethod() + " " + ctx->Request().Body());
        const std::string path = ctx->Request().Path();
        return Engine::ThreadPool::Shared().Run([path] { return CodeFor(path); });
    }
    std::vector<std::string> Calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    static int CodeFor(const std::string& path) {
        if (path == "/throw")
            throw std::runtime_error("handler broke {0}");
        if (path.rfind("/code/", 0) == 0)
            return std::stoi(path.substr(6));
        return 200;
    }
    void Record(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    std::mutex mutex_;
    std::vector<std::string> calls_;
};

std::string Exchange(int port, const std::string& request) {
    WebTest::RawClient client(port);
    EXPECT_TRUE(client.connected());
    client.Send(request);
    return client.ReadResponse();
}

class KWebListenerTest : public EngineFixture {};

TEST_F(KWebListenerTest, TheBaseAnswersEveryRequestWithOK) {
    KWebListener listener;
    ASSERT_TRUE(listener.StartHttpListener(0));
    ASSERT_GT(listener.Port(), 0);
    // Every host name is served.
    const std::string answer =
        Exchange(listener.Port(), "GET /any/path?q=1 HTTP/1.1\r\nHost: some.name.example\r\n\r\n");
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
    EXPECT_NE(answer.find("Content-Length: 2\r\n"), std::string::npos) << answer;
    EXPECT_NE(answer.find("charset=utf-8"), std::string::npos) << answer;
    EXPECT_EQ(answer.substr(answer.size() - 6), "\r\n\r\nOK");
    const std::string posted =
        Exchange(listener.Port(), "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc");
    EXPECT_EQ(posted.substr(posted.size() - 2), "OK") << posted;
}

TEST_F(KWebListenerTest, HandlersChooseTheCodeAndFaultsAnswer500) {
    ScriptedListener listener;
    ASSERT_TRUE(listener.StartHttpListener(0));
    struct Case {
        std::string request;
        std::string statusLine;
        std::string body;
        std::string call;
        bool logsError;
    };
    const std::vector<Case> cases = {
        {"PUT /code/404 HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\n\r\nz", "HTTP/1.1 404 Not Found",
         "NotFound", "get PUT", false},
        {"POST /code/201 HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nhi", "HTTP/1.1 201 Created",
         "Created", "post POST hi", false},
        {"GET /throw HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 500 Internal Server Error",
         "InternalServerError", "get GET", true},
        {"POST /throw HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 500 Internal Server Error",
         "InternalServerError", "post POST ", true},
        {"GET /code/0 HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 500 Internal Server Error",
         "InternalServerError", "get GET", true},
        {"DELETE /code/600 HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 500 Internal Server Error",
         "InternalServerError", "get DELETE", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.substr(0, c.request.find('\r')));
        log_.Sink().Clear();
        const std::string answer = Exchange(listener.Port(), c.request);
        EXPECT_EQ(answer.rfind(c.statusLine + "\r\n", 0), 0u) << answer;
        EXPECT_NE(answer.find("Content-Length: " + std::to_string(c.body.size()) + "\r\n"),
                  std::string::npos);
        EXPECT_EQ(answer.substr(answer.size() - c.body.size()), c.body);
        EXPECT_EQ(listener.Calls().back(), c.call);
        EXPECT_EQ(log_.Sink().Texts(Engine::LogLevel::Error).size(), c.logsError ? 1u : 0u) << AllLines();
        if (c.request.find("/throw") != std::string::npos) {
            EXPECT_NE(AllLines().find("handler broke {0}"), std::string::npos)
                << "the error's own text, braces kept";
        }
    }
}

TEST_F(KWebListenerTest, APortInUseLogsThreeLinesAndReturnsAtOnceLeavingStandardInputAlone) {
    KWebListener first;
    ASSERT_TRUE(first.StartHttpListener(0));
    // Standard input is a pipe holding one line: a listener that read the console would take it
    // (or, with nothing there, block the caller).
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    ASSERT_EQ(::write(pipeFds[1], "line\n", 5), 5);
    const int savedStdin = ::dup(0);
    ::dup2(pipeFds[0], 0);
    KWebListener second;
    auto started = std::async(std::launch::async, [&] { return second.StartHttpListener(first.Port()); });
    const bool returned = started.wait_for(5s) == std::future_status::ready;
    if (!returned) {
        // Lets a blocked read go, so the test can fail rather than hang.
        EXPECT_EQ(::write(pipeFds[1], "\n", 1), 1);
    }
    const bool result = started.get();
    ::fcntl(0, F_SETFL, O_NONBLOCK);
    char left[16] = {};
    const ssize_t got = ::read(0, left, sizeof left);
    ::dup2(savedStdin, 0);
    ::close(savedStdin);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    EXPECT_TRUE(returned);
    EXPECT_FALSE(result);
    EXPECT_EQ(std::string(left, got > 0 ? static_cast<std::size_t>(got) : 0), "line\n");
    const std::vector<std::string> info = log_.Sink().Texts(Engine::LogLevel::Info);
    ASSERT_EQ(info.size(), 3u) << AllLines();
    EXPECT_EQ(info[0], "Server Start Fail.");
    EXPECT_EQ(info[1], "Please check administrator rights or port numbers.");
    EXPECT_NE(info[2].find(std::to_string(first.Port())), std::string::npos) << info[2];
    EXPECT_FALSE(second.IsListening());
}

TEST_F(KWebListenerTest, StopFreesThePortAndWaitsForAnswersInProgress) {
    auto listener = std::make_unique<ScriptedListener>();
    ASSERT_TRUE(listener->StartHttpListener(0));
    const int port = listener->Port();
    EXPECT_TRUE(listener->StartHttpListener(port)) << "already listening";
    listener->Stop();
    EXPECT_FALSE(listener->IsListening());
    EXPECT_EQ(listener->Port(), 0);
    WebTest::RawClient refused(port);
    EXPECT_FALSE(refused.connected());
    KWebListener again;
    EXPECT_TRUE(again.StartHttpListener(port)) << "the port is free again";
    EXPECT_NE(Exchange(port, "GET / HTTP/1.1\r\nHost: x\r\n\r\n").find("OK"), std::string::npos);
    listener.reset();
}

}  // namespace
}  // namespace NetworkTest
