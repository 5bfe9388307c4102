/*
 * Drives web requests against loopback servers and checks what they send, how they end and when.
 * An answer reaches a request only while frames run, so the fixture owns a runtime and a headless
 * host, and RunUntilDone runs frames until the request is done or a deadline passes. An echo
 * listener reports well-formed traffic back, while raw socket servers play peers that answer badly
 * or not at all. The last two tests do without the fixture, because they need to control whether a
 * runtime exists and when it ends.
 */
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "WebTestSupport.h"
#include "platform/core/Time.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/web/WWWForm.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebRequestDriver.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

using namespace std::chrono_literals;
using WebTest::RawServer;

// An empty component that gives a test something to start a routine on.
class Host : public Behaviour {};

class WebRequestTest : public ::testing::Test {
protected:
    /// Runs frames (real time passing, as for a window host) until the request is done.
    bool RunUntilDone(const WebRequest& request, std::chrono::milliseconds limit = 5000ms) {
        // The steady clock keeps the limit right even if the system time is changed during a test.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!request.isDone() && std::chrono::steady_clock::now() < deadline) {
            host_.RunFrames(1);
            // Gives the server threads real time to work; without it the loop would spin through
            // frames.
            std::this_thread::sleep_for(1ms);
        }
        // Asks the request again, so one that finished in the very last frame still counts.
        return request.isDone();
    }
    std::string Url(const std::string& path = "/") {
        return "http://127.0.0.1:" + std::to_string(echo_->Port()) + path;
    }

    // Members are built from the top and destroyed from the bottom: the log capture outlives
    // everything that may log, and host_ needs runtime_ to exist first.
    ScopedLogCapture log_;
    Runtime runtime_;
    HeadlessHost host_{runtime_, 0.1};
    std::unique_ptr<HttpListener> echo_ = WebTest::StartListener(WebTest::EchoHandler);
};

TEST_F(WebRequestTest, SendsEachKindOfBodyAndReadsTheAnswer) {
    WWWForm form;
    form.AddField("userNo", "12");
    form.AddField("gameNo", 6);
    form.AddField("name", "김 a&b=c");
    struct Case {
        const char* name;
        WebRequest request;
        std::string expected;
    };
    std::vector<Case> cases;
    cases.push_back({"get", WebRequest::Get(Url("/a?x=1")), "method=GET\nurl=/a?x=1\ntype=\nbody="});
    cases.push_back({"form post", WebRequest::Post(Url("/game/login"), form),
                     "method=POST\nurl=/game/login\ntype=application/x-www-form-urlencoded\n"
                     "body=userNo=12&gameNo=6&name=%EA%B9%80+a%26b%3Dc"});
    cases.push_back({"text post", WebRequest::Post(Url("/t"), std::string("a=1")),
                     "method=POST\nurl=/t\ntype=application/x-www-form-urlencoded\nbody=a=1"});
    cases.push_back({"put text", WebRequest::Put(Url("/p"), std::string("hello")),
                     "method=PUT\nurl=/p\ntype=text/plain; charset=utf-8\nbody=hello"});
    // The explicit length keeps the zero byte in the body: 11 for the method line, 7 for the url
    // line, 30 for the type line and 8 for "body=" with three bytes make 56.
    cases.push_back({"put bytes", WebRequest::Put(Url("/p"), std::vector<std::uint8_t>{'a', 0, 'b'}),
                     std::string("method=PUT\nurl=/p\ntype=application/octet-stream\nbody=a\0b", 56)});
    cases.push_back({"delete", WebRequest::Delete(Url("/d")), "method=DELETE\nurl=/d\ntype=\nbody="});
    // All requests are sent before the first is waited for, so they are under way together and
    // must not mix up their answers.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.request.SetRequestHeader("X-Test", "v1");
        c.request.SendWebRequest();
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A request that finished while an earlier one was waited for returns here at once,
        // without another frame.
        ASSERT_TRUE(RunUntilDone(c.request));
        EXPECT_EQ(c.request.result(), WebRequestResult::Success) << c.request.error();
        EXPECT_EQ(c.request.responseCode(), 200);
        EXPECT_EQ(c.request.error(), "");
        // The server sends this header as X-Echo, so the lookup has to ignore case.
        EXPECT_EQ(c.request.GetResponseHeader("x-echo"), "yes");
        std::string expected = c.expected;
        // EchoHandler writes X-Test between the type and the body, so the line is put in at that
        // place instead of in each case.
        expected.insert(expected.find("body="), "X-Test=v1\n");
        EXPECT_EQ(c.request.downloadHandler().text(), expected);
    }
}

TEST_F(WebRequestTest, FormWithBinaryDataAndSectionListsGoMultipart) {
    WWWForm form;
    form.AddField("stage", "3");
    form.AddBinaryData("shot", {1, 2, 3}, "shot.png", "image/png");
    WebRequest fromForm = WebRequest::Post(Url(), form);
    // With a boundary chosen by the caller the whole body is known beforehand and can be compared
    // in one piece.
    WebRequest fromSections = WebRequest::Post(
        Url(), {MultipartFormSection::Field("a", "1"), MultipartFormSection::File("f", "xyz", "f.bin")},
        "fixedBoundary123");
    fromForm.SendWebRequest();
    fromSections.SendWebRequest();
    ASSERT_TRUE(RunUntilDone(fromForm));
    ASSERT_TRUE(RunUntilDone(fromSections));

    const std::string formEcho = fromForm.downloadHandler().text();
    // The form picks its own boundary when sent, so the test reads it from the echoed content
    // type.
    const std::size_t boundaryAt = formEcho.find("boundary=");
    ASSERT_NE(boundaryAt, std::string::npos) << formEcho;
    // "boundary=" has 9 characters, so the value starts 9 after the match and runs to the end of
    // the type line.
    const std::string boundary =
        formEcho.substr(boundaryAt + 9, formEcho.find('\n', boundaryAt) - boundaryAt - 9);
    EXPECT_NE(
        formEcho.find("--" + boundary + "\r\nContent-Disposition: form-data; name=\"stage\"\r\n\r\n3\r\n"),
        std::string::npos);
    // The three raw bytes must arrive unchanged, and the boundary after the last part carries the
    // closing "--".
    EXPECT_NE(
        formEcho.find(
            "name=\"shot\"; filename=\"shot.png\"\r\nContent-Type: image/png\r\n\r\n\x01\x02\x03\r\n--" +
            boundary + "--\r\n"),
        std::string::npos);
    EXPECT_EQ(fromSections.downloadHandler().text(),
              "method=POST\nurl=/\ntype=multipart/form-data; boundary=fixedBoundary123\nbody="
              "--fixedBoundary123\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n"
              "--fixedBoundary123\r\nContent-Disposition: form-data; name=\"f\"; filename=\"f.bin\"\r\n"
              "Content-Type: application/octet-stream\r\n\r\nxyz\r\n--fixedBoundary123--\r\n");
}

TEST_F(WebRequestTest, ErrorStatusIsAProtocolErrorThatKeepsTheBody) {
    auto listener = WebTest::StartListener([](const std::shared_ptr<HttpListenerContext>& context) {
        context->Response().SetStatusCode(404);
        context->Response().Write(R"({"status":404})");
    });
    WebRequest request = WebRequest::Get("http://127.0.0.1:" + std::to_string(listener->Port()) + "/x");
    request.SendWebRequest();
    ASSERT_TRUE(RunUntilDone(request));
    EXPECT_EQ(request.result(), WebRequestResult::ProtocolError);
    EXPECT_EQ(request.responseCode(), 404);
    // The handler sets only the number, yet the error shows the full status line with its reason
    // phrase.
    EXPECT_EQ(request.error(), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(request.downloadHandler().text(), R"({"status":404})");
}

// One faulty server with the result it must lead to. The errorPart need only occur somewhere in
// the error text, so the wording around it is free to change.
struct FaultCase {
    const char* name;
    RawServer::Behaviour server;
    double timeoutSeconds;
    WebRequestResult expected;
    const char* errorPart;
};

// WithParamInterface adds the parameter without a second test base class, so the frames and
// RunUntilDone of WebRequestTest stay usable.
class WebRequestFaultTest : public WebRequestTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(WebRequestFaultTest, MisbehavingServerGivesItsErrorResult) {
    const FaultCase& c = GetParam();
    // Declared before the request, so the request is destroyed first and the server's threads are
    // joined after that.
    RawServer server(c.server);
    WebRequest request = WebRequest::Post(server.Url("/game/over"), std::string("a=1"));
    request.SetTimeout(c.timeoutSeconds);
    request.SendWebRequest();
    ASSERT_TRUE(RunUntilDone(request));
    EXPECT_EQ(request.result(), c.expected) << request.error();
    EXPECT_NE(request.error().find(c.errorPart), std::string::npos) << request.error();
    // A failed request must also leave the driver, not just report its result.
    EXPECT_EQ(runtime_.Service<WebRequestDriver>().ActiveCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WebRequestFaultTest,
    ::testing::Values(
        FaultCase{"garbage",
                  [](int s, const std::atomic<bool>&) {
                      // Reads the request before answering: closing a socket with unread input can
                      // reset the connection, and the client might then see the reset instead of
                      // these bytes.
                      RawServer::ReadHead(s);
                      RawServer::WriteAll(s, "SSH-2.0-OpenSSH_9.2\r\nthis is not http at all\r\n\r\n");
                  },
                  0, WebRequestResult::ConnectionError, ""},
        FaultCase{"closes without answering", [](int s, const std::atomic<bool>&) { RawServer::ReadHead(s); },
                  0, WebRequestResult::ConnectionError, "Empty reply"},
        FaultCase{"closes mid-answer",
                  [](int s, const std::atomic<bool>&) {
                      RawServer::ReadHead(s);
                      // Promises 100 bytes and sends 8 before the connection closes. The status
                      // and headers arrived intact, so the broken body is a data error and not a
                      // connection error.
                      RawServer::WriteAll(s, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"code\":");
                  },
                  0, WebRequestResult::DataProcessingError, ""},
        FaultCase{"never answers",
                  [](int s, const std::atomic<bool>& stopping) { RawServer::WaitForStop(s, stopping); }, 0.2,
                  WebRequestResult::ConnectionError, "timeout"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "closes
        // mid-answer" becomes closes_mid_answer.
        std::string name = info.param.name;
        for (char& c : name) {
            if (c == ' ' || c == '-')
                c = '_';
        }
        return name;
    });

TEST_F(WebRequestTest, RefusedConnectionAndBadUrlAreConnectionErrors) {
    WebRequest refused = WebRequest::Get("http://127.0.0.1:" + std::to_string(WebTest::ClosedPort()) + "/");
    // Building this request succeeds; the scheme is refused only when it is sent.
    WebRequest notHttp = WebRequest::Get("ftp://127.0.0.1/file");
    refused.SendWebRequest();
    notHttp.SendWebRequest();
    EXPECT_TRUE(notHttp.isDone()) << "a URL that cannot be sent fails at once";
    ASSERT_TRUE(RunUntilDone(refused));
    EXPECT_EQ(refused.result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(notHttp.result(), WebRequestResult::ConnectionError);
    EXPECT_NE(notHttp.error().find("not an http"), std::string::npos);
}

TEST_F(WebRequestTest, AbortAndDestructionStopARunningRequest) {
    // Declared before the server, whose threads count here until its destructor has joined them.
    std::atomic<int> connections{0};
    RawServer silent([&](int s, const std::atomic<bool>& stopping) {
        ++connections;
        RawServer::WaitForStop(s, stopping);
    });
    WebRequest aborted = WebRequest::Get(silent.Url());
    // Held by pointer so that the test can destroy the request while it is running.
    auto destroyed = std::make_unique<WebRequest>(WebRequest::Get(silent.Url()));
    WebRequestAsyncOperation abortedOperation = aborted.SendWebRequest();
    WebRequestAsyncOperation destroyedOperation = destroyed->SendWebRequest();
    // Waits until the server has accepted both connections, so that the abort and the destruction
    // hit requests that are really under way.
    for (int i = 0; i < 200 && connections < 2; ++i) {
        host_.RunFrames(1);
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(connections, 2);
    EXPECT_FALSE(abortedOperation.IsDone());

    aborted.Abort();
    // The operation outlives its request and must still report done, or code waiting on it would
    // wait forever.
    destroyed.reset();
    EXPECT_TRUE(abortedOperation.IsDone());
    EXPECT_TRUE(destroyedOperation.IsDone());
    EXPECT_EQ(aborted.result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(aborted.error(), "Request aborted");
    EXPECT_EQ(runtime_.Service<WebRequestDriver>().ActiveCount(), 0u);
    // Further frames must neither touch the destroyed request nor replace the result of the
    // aborted one.
    host_.RunFrames(3);
    aborted.Abort();  // finished: nothing changes
    EXPECT_EQ(aborted.error(), "Request aborted");
}

TEST_F(WebRequestTest, FinishesOnlyWhenFramesRunAndThenResumesTheAwaitingRoutine) {
    // These flags pass control between the handler and the test: received says the request has
    // arrived, release lets the handler answer, and answered says the response is closed. They
    // come before the listener because its handler refers to them.
    std::atomic<bool> received{false};
    std::atomic<bool> release{false};
    std::atomic<bool> answered{false};
    auto listener = WebTest::StartListener([&](const std::shared_ptr<HttpListenerContext>& context) {
        received = true;
        while (!release)
            std::this_thread::sleep_for(1ms);
        context->Response().Write("ok");
        context->Response().Close();
        answered = true;
    });
    WebRequest request = WebRequest::Get("http://127.0.0.1:" + std::to_string(listener->Port()) + "/");
    std::string seen;
    // Starts at -1 so that a routine that never got past its co_await is not taken for one that
    // resumed.
    std::int64_t resumedFrame = -1;
    Host* owner = SceneObject::Create("Owner")->AddComponent<Host>();
    // The lambda takes references as parameters and captures nothing. Captures would live in the
    // lambda object, a temporary that is gone after this statement, while the routine is still
    // suspended.
    owner->StartCoroutine([](WebRequest& r, std::string& text, std::int64_t& frame) -> Routine {
        co_await r.SendWebRequest();
        text = r.downloadHandler().text();
        frame = Time::frameCount();
    }(request, seen, resumedFrame));

    // Frames run here only until the request has reached the handler, which then holds the answer
    // back.
    for (int i = 0; i < 2000 && !received; ++i) {
        host_.RunFrames(1);
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(received);
    // No frames from here: the answer arrives, but nothing reads it.
    release = true;
    for (int i = 0; i < 2000 && !answered; ++i)
        std::this_thread::sleep_for(1ms);
    // Leaves the closed response some time to reach the client side, so that the checks below show
    // that arrival alone finishes nothing.
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(request.isDone());
    EXPECT_EQ(seen, "");

    ASSERT_TRUE(RunUntilDone(request));
    EXPECT_EQ(seen, "ok");
    // RunUntilDone stops right after the frame that finished the request, so the current count is
    // the number of that frame.
    EXPECT_EQ(resumedFrame, Time::frameCount())
        << "the routine resumes in the frame that finished the request";
}

TEST_F(WebRequestTest, MisuseIsRefused) {
    WebRequest request = WebRequest::Get(Url());
    EXPECT_THROW(request.SetTimeout(-1), std::invalid_argument);
    EXPECT_THROW(WebRequest("BAD METHOD", Url()), std::invalid_argument);
    EXPECT_THROW(request.SetRequestHeader("X-Bad", "a\r\nInjected: 1"), std::invalid_argument);
    // From here on the arguments are fine but the moment is wrong, hence logic_error where the
    // checks above expect invalid_argument.
    request.SendWebRequest();
    EXPECT_THROW(request.SendWebRequest(), std::logic_error);
    EXPECT_THROW(request.SetRequestHeader("X-Late", "1"), std::logic_error);
    // The refused calls must leave the running request able to finish.
    ASSERT_TRUE(RunUntilDone(request));
}

TEST(WebRequestWithoutEngineTest, SendingWithNoRuntimeFailsAtOnce) {
    WebRequest request = WebRequest::Get("http://127.0.0.1:1/");
    // Without a runtime no frame would ever come to finish the request, so it must be done when
    // the call returns.
    EXPECT_TRUE(request.SendWebRequest().IsDone());
    EXPECT_EQ(request.result(), WebRequestResult::ConnectionError);
}

TEST(WebRequestRuntimeEndTest, RuntimeEndingFailsRunningRequests) {
    RawServer silent([](int s, const std::atomic<bool>& stopping) { RawServer::WaitForStop(s, stopping); });
    WebRequest request = WebRequest::Get(silent.Url());
    {
        // The inner scope ends the host and then the runtime while the request lives on outside;
        // the request has to be failed at that point or it would stay unfinished.
        Runtime runtime;
        HeadlessHost host{runtime, 0.1};
        request.SendWebRequest();
        host.RunFrames(2);
    }
    EXPECT_TRUE(request.isDone());
    EXPECT_EQ(request.result(), WebRequestResult::ConnectionError);
}

}  // namespace
}  // namespace Engine
