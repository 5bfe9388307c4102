/*
 * Exercises HttpClient and HttpUploader against real servers on the loopback address. The client
 * fixture talks to an echo listener that returns the method, URL, type, headers and body it
 * received as text, so a test can read in the response what was really sent. Where an answer must
 * be late, cut short or not HTTP, a RawServer writes the bytes itself. Requests are started as
 * tasks; the tests wait for them with a limit and then take the result, or hand the task to
 * FaultKind to learn how it failed.
 */
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "WebTestSupport.h"
#include "platform/web/CancellationTokenSource.h"
#include "platform/web/HttpClient.h"
#include "platform/web/HttpRequestError.h"
#include "platform/web/HttpUploader.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

using namespace std::chrono_literals;
using WebTest::RawServer;

/// The kind of HttpRequestError the task faulted with; fails the test when it did not fault so.
template <class T>
HttpErrorKind FaultKind(const Task<T>& task) {
    // Result() rethrows the task's exception, which is how the kind is reached. When there is no
    // HttpRequestError the test has already been marked as failed before the Connection at the end
    // is returned, so a caller that expects Connection cannot pass by accident.
    EXPECT_TRUE(task.WaitFor(5s));
    try {
        task.Result();
    } catch (const HttpRequestError& error) {
        return error.kind();
    } catch (const std::exception& error) {
        ADD_FAILURE() << "unexpected exception: " << error.what();
    }
    ADD_FAILURE() << "the task did not fault";
    return HttpErrorKind::Connection;
}

class HttpClientTest : public ::testing::Test {
protected:
    HttpClientTest() {
        // The members are initialized before this body runs, so the echo listener already has its
        // port. The slash at the end matters: without it, relative URLs would replace "api"
        // instead of going below it.
        client_.SetBaseAddress("http://127.0.0.1:" + std::to_string(echo_->Port()) + "/api/");
    }

    // Waits for an answer from the echo handler and returns its text. The X-Echo check makes sure
    // that the answer came from that handler and not from an error page of the listener.
    std::string Body(Task<HttpResponse> pending) {
        EXPECT_TRUE(pending.WaitFor(5s));
        HttpResponse response = pending.Result();
        EXPECT_EQ(response.StatusCode(), 200);
        EXPECT_EQ(response.ReasonPhrase(), "OK");
        EXPECT_EQ(response.Headers().Get("X-Echo"), "yes");
        return response.ReadAsStringAsync().Result();
    }

    // Declared before client_, so that it is destroyed after it: the server outlasts the client
    // that talks to it.
    std::unique_ptr<HttpListener> echo_ = WebTest::StartListener(WebTest::EchoHandler);
    HttpClient client_;
};

TEST_F(HttpClientTest, SendsEveryMethodAndContentKind) {
    // With its underscore this is a different field from Content-Type. It must arrive as a default
    // header on each request, while the type= lines below keep showing just the content's own
    // type, which is empty for a GET.
    client_.DefaultRequestHeaders().Set("Content_Type", "application/json");
    auto stream = std::make_shared<std::istringstream>(std::string(100000, 's'));
    // Building a case starts its request, so all seven are under way on one client before the
    // first is waited for. An answer given to the wrong request would show up as a wrong method or
    // URL.
    struct Case {
        const char* name;
        Task<HttpResponse> pending;
        std::string expected;
    };
    std::vector<Case> cases;
    cases.push_back(
        {"get relative", client_.GetAsync("items?id=7"), "method=GET\nurl=/api/items?id=7\ntype=\n"});
    cases.push_back({"get rooted", client_.GetAsync("/root"), "method=GET\nurl=/root\ntype=\n"});
    cases.push_back({"post string",
                     client_.PostAsync("p", HttpContent::FromString("{\"a\":1}", "application/json")),
                     "method=POST\nurl=/api/p\ntype=application/json; charset=utf-8\n"});
    cases.push_back({"put bytes", client_.PutAsync("u", HttpContent::FromBytes({'x', 'y'})),
                     "method=PUT\nurl=/api/u\ntype=application/octet-stream\n"});
    cases.push_back({"delete", client_.DeleteAsync("d"), "method=DELETE\nurl=/api/d\ntype=\n"});
    cases.push_back({"post form",
                     client_.PostAsync("f", HttpContent::FormUrlEncoded({{"a", "1 2"}, {"b", "&"}})),
                     "method=POST\nurl=/api/f\ntype=application/x-www-form-urlencoded\n"});
    cases.push_back({"post stream", client_.PostAsync("s", HttpContent::FromStream(stream)),
                     "method=POST\nurl=/api/s\ntype=application/octet-stream\n"});
    // Matched to the cases by index, so both lists must keep the same order and length. The form's
    // "1 2" and "&" arrive encoded as 1+2 and %26.
    const std::vector<std::string> bodies = {
        "", "", "{\"a\":1}", "xy", "", "a=1+2&b=%26", std::string(100000, 's')};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string body = Body(cases[i].pending);
        EXPECT_EQ(body.substr(0, cases[i].expected.size()), cases[i].expected);
        EXPECT_NE(body.find("Content_Type=application/json\n"), std::string::npos) << "default header sent";
        // The 5 skips "body=" itself, and everything after it is the body as the server received
        // it.
        EXPECT_EQ(body.substr(body.find("body=") + 5), bodies[i]);
    }
    const std::string streamed =
        Body(client_.PostAsync("s2", HttpContent::FromStream(std::make_shared<std::istringstream>("abc"))));
    EXPECT_NE(streamed.find("Transfer-Encoding=chunked"), std::string::npos)
        << "a stream body is sent chunked";
}

TEST_F(HttpClientTest, DefaultHeadersCanBeSetAddedRemovedAndCleared) {
    HttpHeaders& headers = client_.DefaultRequestHeaders();
    headers.Add("X-Default", "a");
    headers.Add("X-Default", std::vector<std::string>{"b", "c"});
    // Values added under one name are sent as separate fields, in the order in which they were
    // added.
    EXPECT_NE(Body(client_.GetAsync("h")).find("X-Default=a\nX-Default=b\nX-Default=c\n"), std::string::npos);
    headers.Set("X-Default", "only");
    const std::string replaced = Body(client_.GetAsync("h"));
    EXPECT_NE(replaced.find("X-Default=only\n"), std::string::npos);
    EXPECT_EQ(replaced.find("X-Default=a"), std::string::npos);
    // The message carries its own value for a name that the defaults also have. The request's
    // value must replace the default, not join it.
    HttpRequestMessage own{"GET", "h", {}, std::nullopt};
    own.headers.Add("X-Default", "request");
    const std::string overridden = Body(client_.SendAsync(own));
    EXPECT_NE(overridden.find("X-Default=request\n"), std::string::npos);
    EXPECT_EQ(overridden.find("X-Default=only"), std::string::npos);
    headers.Remove("X-Default");
    EXPECT_EQ(Body(client_.GetAsync("h")).find("X-Default"), std::string::npos);
    headers.Add("X-Test", "1");
    headers.Clear();
    EXPECT_EQ(Body(client_.GetAsync("h")).find("X-Test"), std::string::npos);
}

TEST_F(HttpClientTest, ErrorStatusIsAnAnswerButTheBodyReadersRefuseIt) {
    auto listener = WebTest::StartListener([](const std::shared_ptr<HttpListenerContext>& context) {
        context->Response().SetStatusCode(500);
        context->Response().SetStatusDescription("Broken Today");
        context->Response().Write("details");
    });
    const std::string url = "http://127.0.0.1:" + std::to_string(listener->Port()) + "/";
    Task<HttpResponse> pending = client_.GetAsync(url);
    ASSERT_TRUE(pending.WaitFor(5s));
    // An error status still completes the task normally, with headers and body readable.
    // GetStringAsync below has no response object through which to report the status, so there the
    // same answer becomes a Protocol fault.
    const HttpResponse response = pending.Result();
    EXPECT_EQ(response.StatusCode(), 500);
    EXPECT_EQ(response.ReasonPhrase(), "Broken Today");
    EXPECT_FALSE(response.IsSuccessStatusCode());
    EXPECT_EQ(response.ReadAsStringAsync().Result(), "details");
    EXPECT_EQ(FaultKind(client_.GetStringAsync(url)), HttpErrorKind::Protocol);
    EXPECT_EQ(client_.GetByteArrayAsync(client_.BaseAddress() + "x").Result().size(),
              Body(client_.GetAsync("x")).size());
    auto stream = client_.GetStreamAsync("x").Result();
    std::string streamed((std::istreambuf_iterator<char>(*stream)), std::istreambuf_iterator<char>());
    EXPECT_EQ(streamed.substr(0, 10), "method=GET");
}

TEST_F(HttpClientTest, FailuresFaultWithTheirKind) {
    // Accepts the connection but sends nothing until it is stopped, so that a client's timeout has
    // something to run out on.
    RawServer silent([](int s, const std::atomic<bool>& stopping) { RawServer::WaitForStop(s, stopping); });
    // Announces 50 bytes, sends 5 and ends: the header is good, and the failure lies in the body.
    // That is why DataProcessing is expected here and InvalidResponse for the garbage below.
    RawServer cut([](int s, const std::atomic<bool>&) {
        RawServer::ReadHead(s);
        RawServer::WriteAll(s, "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort");
    });
    RawServer garbage([](int s, const std::atomic<bool>&) {
        RawServer::ReadHead(s);
        RawServer::WriteAll(s, "\x16\x03\x01 definitely not http\r\n\r\n");
    });
    HttpClient quick;
    quick.SetTimeout(150ms);
    EXPECT_EQ(FaultKind(quick.GetAsync(silent.Url())), HttpErrorKind::Timeout);
    EXPECT_EQ(FaultKind(client_.GetAsync("http://127.0.0.1:" + std::to_string(WebTest::ClosedPort()) + "/")),
              HttpErrorKind::Connection);
    EXPECT_EQ(FaultKind(client_.GetAsync(cut.Url())), HttpErrorKind::DataProcessing);
    EXPECT_EQ(FaultKind(client_.GetAsync(garbage.Url())), HttpErrorKind::InvalidResponse);
    // Without a base address a relative URL resolves to an empty one, and the task faults as if no
    // connection could be made.
    HttpClient noBase;
    EXPECT_EQ(FaultKind(noBase.GetAsync("relative")), HttpErrorKind::Connection);
    EXPECT_THROW(quick.SetTimeout(0ms), std::invalid_argument);
}

TEST_F(HttpClientTest, InfiniteTimeoutWaitsAndCancellationStops) {
    RawServer late([](int s, const std::atomic<bool>&) {
        RawServer::ReadHead(s);
        std::this_thread::sleep_for(300ms);
        RawServer::WriteAll(s, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nlate");
    });
    RawServer silent([](int s, const std::atomic<bool>& stopping) { RawServer::WaitForStop(s, stopping); });
    HttpClient patient;
    patient.SetTimeout(HttpClient::kInfiniteTimeout);
    EXPECT_EQ(patient.Timeout(), HttpClient::kInfiniteTimeout);
    // A client of its own, because CancelPendingRequests below ends what is pending on `patient`
    // and would take this request with it.
    HttpClient patientToo;
    patientToo.SetTimeout(HttpClient::kInfiniteTimeout);
    Task<std::string> body = patientToo.GetStringAsync(late.Url());

    CancellationTokenSource cancel;
    Task<HttpResponse> cancelled =
        patient.GetAsync(silent.Url(), HttpCompletionOption::ResponseContentRead, cancel.Token());
    Task<HttpResponse> pending = patient.GetAsync(silent.Url());
    // Gives both requests time to get going, so that the cancellation hits them while they wait
    // for the server.
    std::this_thread::sleep_for(20ms);
    cancel.Cancel();
    EXPECT_EQ(FaultKind(cancelled), HttpErrorKind::Canceled);
    // The token belongs to one request. The other one, on the same client and to the same server,
    // must still be waiting.
    EXPECT_FALSE(pending.IsCompleted());
    patient.CancelPendingRequests();
    EXPECT_EQ(FaultKind(pending), HttpErrorKind::Canceled);

    ASSERT_TRUE(body.WaitFor(5s));
    EXPECT_EQ(body.Result(), "late");
    EXPECT_EQ(
        FaultKind(patient.GetAsync(silent.Url(), HttpCompletionOption::ResponseContentRead, cancel.Token())),
        HttpErrorKind::Canceled)
        << "an already cancelled token sends nothing";
}

TEST_F(HttpClientTest, HeadersReadCompletesBeforeTheBodyEnds) {
    // Declared before the server whose handler reads it, so it is still there while the server
    // shuts down.
    std::atomic<bool> release{false};
    RawServer slowBody([&](int s, const std::atomic<bool>& stopping) {
        RawServer::ReadHead(s);
        RawServer::WriteAll(s, "HTTP/1.1 200 OK\r\nContent-Length: 6\r\nX-Early: 1\r\n\r\nabc");
        // Watching `stopping` as well lets the server end when an assertion leaves the test before
        // `release` is set.
        while (!release && !stopping)
            std::this_thread::sleep_for(1ms);
        RawServer::WriteAll(s, "def");
    });
    Task<HttpResponse> pending = client_.GetAsync(slowBody.Url(), HttpCompletionOption::ResponseHeadersRead);
    ASSERT_TRUE(pending.WaitFor(5s));
    const HttpResponse response = pending.Result();
    EXPECT_EQ(response.Headers().Get("X-Early"), "1");
    Task<std::string> body = response.ReadAsStringAsync();
    // Three of the six announced bytes have been sent, so the response is complete as far as its
    // headers go while its body is not.
    EXPECT_FALSE(body.IsCompleted());
    release = true;
    ASSERT_TRUE(body.WaitFor(5s));
    EXPECT_EQ(body.Result(), "abcdef");
}

TEST(HttpClientUrlTest, RelativeUrlsResolveAgainstTheBase) {
    // A relative URL replaces what follows the last slash of the base's path, so "/api" loses
    // "api" and "/api/" keeps it. The base's query is dropped, an absolute URL stands by itself,
    // and an empty one yields the base.
    struct Case {
        const char* base;
        const char* url;
        const char* expected;
    } cases[] = {
        {"http://h:1/api/", "login", "http://h:1/api/login"},
        {"http://h:1/api", "login", "http://h:1/login"},
        {"http://h:1", "login", "http://h:1/login"},
        {"http://h:1/api/", "/root", "http://h:1/root"},
        {"http://h:1/api/?q=1", "x", "http://h:1/api/x"},
        {"http://h:1/api/", "https://other/x", "https://other/x"},
        {"", "x", ""},
        {"http://h:1/api/", "", "http://h:1/api/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.url);
        EXPECT_EQ(HttpClient::ResolveUrl(c.base, c.url), c.expected);
    }
}

class HttpUploaderTest : public ::testing::Test {
protected:
    std::atomic<int> status_{200};
    std::string received_;
    std::string transferEncoding_;
    std::string contentType_;
    std::mutex mutex_;
    // Declared after the members its handler uses, so they exist before the first request and
    // outlive the server. The handler runs on another thread: the strings are guarded by mutex_,
    // and status_ is atomic.
    std::unique_ptr<HttpListener> server_ =
        WebTest::StartListener([this](const std::shared_ptr<HttpListenerContext>& c) {
            {
                std::lock_guard lock(mutex_);
                received_ = c->Request().Body();
                transferEncoding_ = c->Request().Headers().Get("Transfer-Encoding").value_or("");
                contentType_ = c->Request().Headers().Get("Content_Type").value_or("");
            }
            c->Response().SetStatusCode(status_);
            c->Response().Write("stored");
        });
    std::string Url() { return "http://127.0.0.1:" + std::to_string(server_->Port()) + "/upload"; }
};

TEST_F(HttpUploaderTest, WritesChunksAwaitingEachAndReportsProgress) {
    HttpUploader uploader;
    uploader.Headers().Set("Content_Type", "application/zip");
    std::vector<std::pair<long long, long long>> progress;
    std::mutex progressMutex;
    uploader.SetProgressHandler([&](long long sent, long long total) {
        std::lock_guard lock(progressMutex);
        progress.emplace_back(sent, total);
    });
    const std::size_t total = 2500000;
    // The letters repeat every 26 bytes, and the piece size of 1048576 is not a multiple of that
    // (22 remain). Pieces that arrived in the wrong order would therefore not match.
    std::string data(total, '\0');
    for (std::size_t i = 0; i < total; ++i)
        data[i] = static_cast<char>('a' + i % 26);
    auto stream = uploader.OpenWrite(Url(), "POST", static_cast<long long>(total));
    // Pieces of 1048576, 1048576 and 402848 bytes: substr shortens the last one. Each write is
    // finished before the next one starts.
    for (std::size_t at = 0; at < total; at += 1048576) {
        Task<void> written = stream->WriteAsync(std::string_view(data).substr(at, 1048576));
        ASSERT_TRUE(written.WaitFor(5s));
        written.Result();
    }
    Task<HttpResponse> done = stream->CloseAsync();
    ASSERT_TRUE(done.WaitFor(5s));
    EXPECT_EQ(done.Result().StatusCode(), 200);
    EXPECT_EQ(done.Result().ReadAsStringAsync().Result(), "stored");
    std::lock_guard lock(mutex_);
    EXPECT_EQ(received_.size(), total);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of 2.5 million
    // characters.
    EXPECT_TRUE(received_ == data);
    EXPECT_EQ(transferEncoding_, "chunked");
    EXPECT_EQ(contentType_, "application/zip");
    std::lock_guard progressLock(progressMutex);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), (std::pair<long long, long long>(total, total)));
    // No value may be reported twice or go backwards; the last one, checked above, is the full
    // size.
    for (std::size_t i = 1; i < progress.size(); ++i)
        EXPECT_GT(progress[i].first, progress[i - 1].first);
}

TEST_F(HttpUploaderTest, ErrorStatusAndDeadServerFaultTheUpload) {
    status_ = 503;
    HttpUploader uploader;
    auto stream = uploader.OpenWrite(Url());
    ASSERT_TRUE(stream->WriteAsync("payload").WaitFor(5s));
    Task<HttpResponse> done = stream->CloseAsync();
    // Unlike HttpClient::GetAsync, closing the upload treats an error status as a fault.
    EXPECT_EQ(FaultKind(done), HttpErrorKind::Protocol);
    // Using a closed stream is a mistake of the caller, so it throws at the call instead of
    // through the returned task.
    EXPECT_THROW(stream->WriteAsync("more"), std::logic_error);

    auto refused = uploader.OpenWrite("http://127.0.0.1:" + std::to_string(WebTest::ClosedPort()) + "/");
    Task<void> write = refused->WriteAsync("x");
    // A refused connection shows both in the write that was pending and in the close, so a caller
    // waiting on either one learns of it.
    EXPECT_EQ(FaultKind(refused->CloseAsync()), HttpErrorKind::Connection);
    EXPECT_EQ(FaultKind(write), HttpErrorKind::Connection);
    EXPECT_THROW(uploader.OpenWrite("file:///etc/passwd"), HttpRequestError);
}

TEST(HttpClientCapTest, ABodyPastTheCapFailsTheRequestAsSoonAsItPasses) {
    auto server = WebTest::StartListener([](const std::shared_ptr<HttpListenerContext>& context) {
        // The path says how many bytes to send: "/100000" answers with 100000 times 'x'.
        context->Response().Write(std::string(std::stoul(context->Request().Path().substr(1)), 'x'));
    });
    const std::string base = "http://127.0.0.1:" + std::to_string(server->Port()) + "/";
    HttpClient client;
    EXPECT_EQ(client.MaxResponseContentBufferSize(), 0u) << "no cap unless asked";
    client.SetMaxResponseContentBufferSize(100000);
    Task<HttpResponse> atCap = client.GetAsync(base + "100000");
    ASSERT_TRUE(atCap.WaitFor(5s));
    EXPECT_EQ(atCap.Result().ReadAsStringAsync().Result().size(), 100000u);
    // The cap is inclusive: 100000 bytes passed above, and one more fails.
    EXPECT_EQ(FaultKind(client.GetAsync(base + "100001")), HttpErrorKind::DataProcessing);
    // Completing at the headers, the body's own task faults.
    Task<HttpResponse> headers = client.GetAsync(base + "3000000", HttpCompletionOption::ResponseHeadersRead);
    ASSERT_TRUE(headers.WaitFor(5s));
    EXPECT_EQ(FaultKind(headers.Result().ReadAsStringAsync()), HttpErrorKind::DataProcessing);
}

}  // namespace
}  // namespace Engine
