/*
 * Runs a static HTTP client against listeners on the loopback address and checks results, log
 * lines and the thread results arrive on. The request path selects the answer, so a test picks
 * status and size through its URL. Ordinary requests turn a failure into an empty result plus a
 * "Retry..?" line, which is why many tests read the captured log too; long polls and oversized
 * bodies fault the task instead. Headers, size cap and CA file are static settings shared by the
 * tests. Uploads go to a separate server that follows a scripted list of statuses.
 */
#include <algorithm>
#include <atomic>
#include <istream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "NetworkTestSupport.h"
#include "framework/network/KWebClient.h"
#include "platform/core/Time.h"
#include "platform/reflect/Reflect.h"
#include "platform/web/HttpRequestError.h"
#include "platform/web/HttpStatusCode.h"
#include "platform/web/WebTestSupport.h"

namespace NetworkTest {

// Sample body for JSON requests. Field names and order show up in the expected text, for example
// {"a":7,"b":"z"}, so changing them breaks those comparisons.
struct Sample {
    int a = 0;
    std::string b;
};
BOOST_DESCRIBE_STRUCT(Sample, (), (a, b))

}  // namespace NetworkTest
// Placed at global scope with the qualified name, which is why the namespace is closed before it
// and opened again after.
ENGINE_REFLECT(NetworkTest::Sample);

namespace NetworkTest {
namespace {

using Oskel::Network::KWebClient;
namespace WebTest = Engine::WebTest;

/// "/status/404" answers 404 with a body, "/big/N" N bytes, anything else echoes the request.
void StatusHandler(const std::shared_ptr<Engine::HttpListenerContext>& context) {
    const std::string path = context->Request().Path();
    Engine::HttpListenerResponse& response = context->Response();
    if (path.rfind("/status/", 0) == 0) {
        // The prefix "/status/" is 8 characters long, so "/status/404" leaves "404". A path
        // without a number there makes stoi throw.
        response.SetStatusCode(std::stoi(path.substr(8)));
        response.Write("body of " + path);
    } else if (path.rfind("/big/", 0) == 0) {
        response.Write(std::string(std::stoul(path.substr(5)), 'b'));
    } else {
        // The echo handler takes over the whole exchange, so this branch returns before the Close
        // that ends the other two.
        return WebTest::EchoHandler(context);
    }
    response.Close();
}

class KWebClientTest : public EngineFixture {
protected:
    // These settings live in static state and would carry over into the next test of the same
    // process.
    void TearDown() override {
        KWebClient::SetDefaultHeader(KWebClient::CONTENT_TYPE, "application/json");
        KWebClient::SetMaxResponseBytes(KWebClient::kDefaultMaxResponseBytes);
        KWebClient::SetCaFile("");
    }
    std::string Url(const std::string& path) const {
        // The port is read from the running listener, not fixed, so tests do not compete for one
        // number.
        return "http://127.0.0.1:" + std::to_string(server_->Port()) + path;
    }
    std::unique_ptr<Engine::HttpListener> server_ = WebTest::StartListener(StatusHandler);
};

// Gives a null stream its own text, so that "no result" cannot be confused with an empty body.
std::string ReadAll(const std::shared_ptr<std::istream>& stream) {
    if (!stream)
        return "<none>";
    return std::string(std::istreambuf_iterator<char>(*stream), {});
}

// Same convention as ReadAll: a missing value and zero bytes must look different.
std::string Text(const std::optional<KWebClient::Bytes>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

TEST_F(KWebClientTest, ReadersGiveTheBodyOnTheMainThreadOnlyAfterASuccess) {
    // curl's one-time global set-up (OpenSSL's with it) runs on the thread of the first request;
    // on a pool thread OpenSSL's thread-local error state is reported as a leak at exit. The first
    // request goes from the main thread, as the game's do.
    EXPECT_EQ(Result(KWebClient::GetStringAsync(Url("/big/1"))), "b");
    // Nothing listens on this port, so the connection itself fails and there is no status to
    // report.
    const std::string refused = "http://127.0.0.1:" + std::to_string(WebTest::ClosedPort()) + "/x";
    struct Case {
        const char* name;
        std::string url;
        std::string body;  // "<none>" for the none result of stream and bytes
        bool onMain;
        bool logsError;  // the exchange's own error text comes before "Retry..?"
    };
    // An error status still completes the exchange and logs the retry line alone. A refused
    // connection logs its own error first, which makes two lines.
    const std::vector<Case> cases = {
        {"200", Url("/big/5"), "bbbbb", true, false},
        {"404", Url("/status/404"), "", false, false},
        {"500", Url("/status/500"), "", false, false},
        {"refused", refused, "", false, true},
    };
    for (const Case& c : cases) {
        for (const char* reader : {"text", "stream", "bytes"}) {
            SCOPED_TRACE(std::string(c.name) + " " + reader);
            // Cleared for each reader, since the line counts below are per request.
            log_.Sink().Clear();
            std::string body;
            bool onMain = false;
            const std::string url = c.url;
            if (std::string(reader) == "text") {
                // Started on a worker, so a result that arrives on the main thread shows that the
                // client moved it there. Failed requests are expected to stay off it.
                auto done = Result(StartOnWorker([url] { return KWebClient::GetStringAsync(url); }));
                body = done.value;
                onMain = done.onMain;
            } else if (std::string(reader) == "stream") {
                auto done = Result(StartOnWorker([url] { return KWebClient::GetStreamAsync(url); }));
                body = ReadAll(done.value);
                onMain = done.onMain;
            } else {
                auto done = Result(StartOnWorker([url] { return KWebClient::GetByteArrayAsync(url); }));
                body = Text(done.value);
                onMain = done.onMain;
            }
            const bool none = c.body.empty();
            // The text reader has no separate "none" value and reports failure as an empty string;
            // stream and bytes report a missing value.
            EXPECT_EQ(body, none && std::string(reader) != "text" ? "<none>" : c.body);
            EXPECT_EQ(onMain, c.onMain);
            const std::vector<Engine::LogLine> lines = log_.Sink().Lines();
            if (none) {
                // Must be an ASSERT, because back() and front() below need at least one line.
                ASSERT_EQ(lines.size(), c.logsError ? 2u : 1u) << AllLines();
                EXPECT_EQ(lines.back().text, "GetAsync : Retry..?");
                if (c.logsError) {
                    // Leaves out the first letter so that both "Connect" and "connect" match.
                    EXPECT_NE(lines.front().text.find("onnect"), std::string::npos) << lines.front().text;
                }
            } else {
                EXPECT_TRUE(lines.empty()) << AllLines();
            }
        }
    }
}

TEST_F(KWebClientTest, EachMethodNamesItselfInItsRetryLine) {
    const std::string url = Url("/status/503");
    // An error status comes back as an empty optional and does not raise, so the log line is what
    // tells the three methods apart.
    EXPECT_FALSE(Result(KWebClient::PostAsync(url, KWebClient::MakeJsonContent(Sample{}))).has_value());
    EXPECT_FALSE(Result(KWebClient::PutAsync(url, KWebClient::MakeJsonContent(Sample{}))).has_value());
    EXPECT_FALSE(Result(KWebClient::DeleteAsync(url)).has_value());
    EXPECT_EQ(Count("PostAsync : Retry..?"), 1);
    EXPECT_EQ(Count("PutAsync : Retry..?"), 1);
    EXPECT_EQ(Count("DeleteAsync : Retry..?"), 1);
    EXPECT_EQ(log_.Sink().Lines().size(), 3u) << AllLines();
}

TEST_F(KWebClientTest, ErrorTextWithBracesIsLoggedAsItIsAndWithoutTheQuery) {
    // A relative URL fails inside the engine client with a message that quotes it: braces in it
    // must not be read as a format, and the query (a password) must not reach the log.
    EXPECT_EQ(Result(KWebClient::GetStringAsync("no-base/{0}{x}?pw=secret")), "");
    const std::vector<Engine::LogLine> lines = log_.Sink().Lines();
    ASSERT_EQ(lines.size(), 2u) << AllLines();
    EXPECT_NE(lines[0].text.find("no-base/{0}{x}"), std::string::npos) << lines[0].text;
    // Searches all captured lines, not just the first, so the query may not slip out through the
    // retry line either.
    EXPECT_EQ(AllLines().find("secret"), std::string::npos) << AllLines();
    EXPECT_EQ(lines[1].text, "GetAsync : Retry..?");
}

TEST_F(KWebClientTest, PatchSendsNothingAndResolvesInTheNextFrame) {
    const std::size_t framesBefore = static_cast<std::size_t>(Engine::Time::frameCount());
    Engine::Task<std::string> text =
        KWebClient::PatchStringAsync(Url("/p"), KWebClient::MakeJsonContent(Sample{}));
    Engine::Task<std::shared_ptr<std::istream>> stream = KWebClient::PatchStreamAsync(Url("/p"), {});
    Engine::Task<std::optional<KWebClient::Bytes>> bytes = KWebClient::PatchByteArrayAsync(Url("/p"), {});
    // Even with nothing to send, the task is not complete on return; callers see the same deferred
    // completion as with a real request.
    EXPECT_FALSE(text.IsCompleted());
    runtime_.Step(0.02);
    ASSERT_TRUE(text.IsCompleted() && stream.IsCompleted() && bytes.IsCompleted());
    EXPECT_EQ(static_cast<std::size_t>(Engine::Time::frameCount()), framesBefore + 1);
    // The handler would echo any request to this path, so an empty text means that no answer came
    // from the server. Each reader gives its own kind of nothing: empty string, null stream, empty
    // optional.
    EXPECT_EQ(text.Result(), "");
    EXPECT_EQ(stream.Result(), nullptr);
    EXPECT_FALSE(bytes.Result().has_value());
    EXPECT_TRUE(log_.Sink().Lines().empty()) << AllLines();
}

TEST_F(KWebClientTest, DefaultHeadersReachTheServerAndChangeFromAnyThread) {
    // The server echoes this header spelled Content_Type, with an underscore, so the searches in
    // this file use that spelling.
    EXPECT_NE(Result(KWebClient::GetStringAsync(Url("/echo"))).find("Content_Type=application/json\n"),
              std::string::npos);
    KWebClient::SetDefaultHeader(KWebClient::CONTENT_TYPE, "text/x-custom");
    KWebClient::AddDefaultHeader("X-Test", std::vector<std::string>{"1", "2"});
    const std::string echoed =
        Result(KWebClient::PostStringAsync(Url("/echo"), KWebClient::MakeJsonContent(Sample{7, "z"})));
    EXPECT_NE(echoed.find("Content_Type=text/x-custom\n"), std::string::npos) << echoed;
    EXPECT_EQ(echoed.find("application/json\nContent_Type"), std::string::npos) << "replaced, not added";
    // A header with two values goes out as two lines, in the order of the vector.
    EXPECT_NE(echoed.find("X-Test=1\nX-Test=2\n"), std::string::npos) << echoed;
    EXPECT_NE(echoed.find("body={\"a\":7,\"b\":\"z\"}"), std::string::npos) << echoed;
    // The second argument does not select a value: it matches neither "1" nor "2", yet the whole
    // header goes.
    KWebClient::RemoveDefaultHeader("X-Test", "ignored");
    EXPECT_FALSE(KWebClient::DefaultHeaders().Contains("X-Test"));

    // Setters racing requests started on workers: every request carries one whole set of values.
    KWebClient::SetDefaultHeader("X-Test", std::vector<std::string>{"v", "w"});
    std::atomic<bool> stop{false};
    // Only the first value changes from round to round while "w" stays. A request that caught a
    // half-replaced header would therefore lack the w line tested below.
    std::thread setter([&stop] {
        for (int i = 0; !stop; ++i)
            KWebClient::SetDefaultHeader("X-Test", std::vector<std::string>{"v" + std::to_string(i), "w"});
    });
    std::vector<Engine::Task<std::string>> requests;
    // The calls start on pool threads while the setter is running, so reading and replacing the
    // headers really overlap.
    for (int i = 0; i < 20; ++i)
        requests.push_back(Engine::ThreadPool::Shared().Run(
            [url = Url("/echo")] { return KWebClient::GetStringAsync(url); }));
    for (auto& request : requests) {
        const std::string body = Result(request);
        // An EXPECT and not an ASSERT: returning early would skip the join below, and destroying a
        // joinable thread terminates the process.
        EXPECT_NE(body.find("\nX-Test=w\n"), std::string::npos) << body;
    }
    // Has to come before join, since the setter loops until it sees the flag.
    stop = true;
    setter.join();
}

TEST_F(KWebClientTest, ContentBuilders) {
    // A std::map is ordered by key, which makes the JSON text predictable: id before name.
    std::map<std::string, std::string> fields{{"id", "7"}, {"name", "김"}};
    Engine::HttpContent json = KWebClient::MakeJsonContent(fields);
    // Non-ASCII text is written as plain UTF-8 and not as escape sequences.
    EXPECT_EQ(*json.Bytes(), "{\"id\":\"7\",\"name\":\"김\"}");
    EXPECT_EQ(json.ContentType(), "application/json; charset=utf-8");
    EXPECT_EQ(*KWebClient::MakeJsonContent(Sample{1, "x"}).Bytes(), "{\"a\":1,\"b\":\"x\"}");
    Engine::HttpContent parts = KWebClient::MakeMultiformContent(
        {Engine::MultipartFormSection::Field("a", "1"), Engine::MultipartFormSection::Field("b", "2")});
    // Parts keep the order in which they were passed.
    EXPECT_LT(parts.Bytes()->find("name=\"a\""), parts.Bytes()->find("name=\"b\""));
    // These two builders yield no content even when given bytes.
    EXPECT_FALSE(KWebClient::MakeStreamContent({1, 2}).has_value());
    EXPECT_FALSE(KWebClient::MakeByteArrayContent({1, 2}).has_value());
}

TEST_F(KWebClientTest, BodiesOverTheCapFailTheReaderAndTheLongPoll) {
    KWebClient::SetMaxResponseBytes(1000);
    // The cap is inclusive: exactly 1000 bytes still pass.
    EXPECT_EQ(Result(KWebClient::GetStringAsync(Url("/big/1000"))), std::string(1000, 'b'));
    for (const auto& task :
         {KWebClient::GetStringAsync(Url("/big/5000")), KWebClient::LongPollingAsync(Url("/big/5000"))}) {
        ASSERT_TRUE(Finish(task));
        ASSERT_TRUE(task.IsFaulted());
        // Result() rethrows the stored error. The earlier ASSERT guarantees there is one, so the
        // checks in the handler cannot be skipped unnoticed.
        try {
            task.Result();
        } catch (const Engine::HttpRequestError& error) {
            EXPECT_EQ(error.kind(), Engine::HttpErrorKind::DataProcessing);
            // The message has to name the cap that was exceeded.
            EXPECT_NE(std::string(error.what()).find("1000"), std::string::npos) << error.what();
        }
    }
    // The base request itself never raises: it logs and yields none.
    EXPECT_FALSE(Result(KWebClient::GetAsync(Url("/big/5000"))).has_value());
    EXPECT_EQ(Count("GetAsync : Retry..?"), 1);
}

TEST_F(KWebClientTest, LongPollGivesTheBodyWhateverTheStatusWithoutTheDefaultHeaders) {
    // The string reader returns an empty text for a 500; a long poll hands over the body and
    // leaves judging the status to the caller.
    EXPECT_EQ(Result(KWebClient::LongPollingAsync(Url("/status/500"))), "body of /status/500");
    const std::string echoed = Result(KWebClient::LongPollingAsync(Url("/echo")));
    EXPECT_EQ(echoed.find("Content_Type"), std::string::npos) << echoed;
    const auto refused =
        KWebClient::LongPollingAsync("http://127.0.0.1:" + std::to_string(WebTest::ClosedPort()) + "/");
    ASSERT_TRUE(Finish(refused));
    // With no response at all there is no body to give, so here the task faults.
    EXPECT_TRUE(refused.IsFaulted());
}

TEST_F(KWebClientTest, TlsIsVerifiedOnTheSharedAndTheLongPollClients) {
    const WebTest::TestCertificates& certificates = WebTest::TestCertificates::Get();
    // The rejected round comes first, so the second one also shows that a CA file set after
    // earlier requests takes effect.
    for (const bool trusted : {false, true}) {
        SCOPED_TRACE(trusted ? "CA-signed with the CA file" : "self-signed");
        Engine::HttpListenerOptions options;
        options.certificateFile = (trusted ? certificates.serverCert : certificates.selfSignedCert).string();
        options.privateKeyFile = (trusted ? certificates.serverKey : certificates.selfSignedKey).string();
        // Port 0 lets the system choose a free port; the real one is read back from the listener
        // for the URL.
        auto https = WebTest::StartListener(StatusHandler, options, "https://127.0.0.1:0/");
        ASSERT_NE(https, nullptr);
        KWebClient::SetCaFile(trusted ? certificates.caFile.string() : "");
        const std::string url = "https://127.0.0.1:" + std::to_string(https->Port()) + "/big/3";
        // The same certificate failure looks different on the two paths: an empty string here, a
        // faulted task for the long poll.
        EXPECT_EQ(Result(KWebClient::GetStringAsync(url)), trusted ? "bbb" : "");
        const auto poll = KWebClient::LongPollingAsync(url);
        ASSERT_TRUE(Finish(poll));
        EXPECT_EQ(poll.IsFaulted(), !trusted);
        if (trusted) {
            EXPECT_EQ(poll.Result(), "bbb");
        }
    }
}

/// Records each upload's body size and answers from a script of statuses (the last repeats).
class UploadServer {
public:
    explicit UploadServer(std::vector<int> statuses) : statuses_(std::move(statuses)) {
        listener_ =
            WebTest::StartListener([this](const std::shared_ptr<Engine::HttpListenerContext>& context) {
                // Requests are handled away from the test's own thread, so the records are written
                // and read under one mutex.
                std::lock_guard lock(mutex_);
                sizes_.push_back(context->Request().Body().size());
                last_ = context->Request().Body();
                types_.push_back(context->Request().Headers().Get("Content_Type").value_or(""));
                // The current request is already in sizes_, so the first one uses index 0. With
                // {500, 200} the answers are 500, 200, 200 and so on. The script must not be
                // empty, or the subtraction would wrap around.
                const int status = statuses_[std::min(sizes_.size(), statuses_.size()) - 1];
                context->Response().SetStatusCode(status);
                context->Response().Close();
            });
    }
    std::string Url() const {
        // The query is there for the log checks: its value must not appear in any logged line.
        return "http://127.0.0.1:" + std::to_string(listener_->Port()) + "/up?k=secret";
    }
    // Returns a copy made under the lock, so the caller can compare it while requests may still be
    // coming in.
    std::vector<std::size_t> Sizes() const {
        std::lock_guard lock(mutex_);
        return sizes_;
    }
    std::vector<std::string> Types() const {
        std::lock_guard lock(mutex_);
        return types_;
    }
    std::string LastBody() const {
        std::lock_guard lock(mutex_);
        return last_;
    }

private:
    std::vector<int> statuses_;
    mutable std::mutex mutex_;
    std::vector<std::size_t> sizes_;
    std::vector<std::string> types_;
    std::string last_;
    // Declared last so that it is destroyed first, before the mutex and vectors its handler uses.
    // For the same reason it is started in the constructor body, when they already exist.
    std::unique_ptr<Engine::HttpListener> listener_;
};

TEST_F(KWebClientTest, UploadWritesWholeMebibytesThenTheRest) {
    // Two chunks of 1048576 make 2097152, and 402848 remain. An exact multiple gets no empty chunk
    // at the end, and zero bytes give no chunks.
    EXPECT_EQ(KWebClient::UploadChunkSizes(2500000), (std::vector<std::size_t>{1048576, 1048576, 402848}));
    EXPECT_EQ(KWebClient::UploadChunkSizes(1048576), (std::vector<std::size_t>{1048576}));
    EXPECT_TRUE(KWebClient::UploadChunkSizes(0).empty());
    UploadServer server({200});
    KWebClient::Bytes data(2500000);
    // Gives neighbouring bytes different values; the cast keeps the low eight bits, so index 37
    // gives 259 and is stored as 3.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7);
    EXPECT_TRUE(Result(KWebClient::BinaryUpload(server.Url(), "image/png", data)));
    // One request with the full size: the chunks are pieces of a single body, not separate
    // uploads.
    EXPECT_EQ(server.Sizes(), std::vector<std::size_t>{2500000});
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both 2.5 MB strings on a mismatch.
    EXPECT_TRUE(server.LastBody() == std::string(data.begin(), data.end())) << "every byte, in order";
    EXPECT_EQ(server.Types(), std::vector<std::string>{"image/png"});
    EXPECT_EQ(Count("BinaryUpload Try"), 1);
    EXPECT_EQ(Count("BinaryUpload Complate"), 1);
}

TEST_F(KWebClientTest, UploadRetriesUntilOneSucceedsAndAnErrorStatusIsAFailure) {
    struct Case {
        const char* name;
        std::vector<int> statuses;
        int retry_count;
        bool result;
        // The first try plus the retries used: a retry count of 2 allows 3 attempts, and a success
        // ends the series early.
        std::size_t attempts;
    };
    const std::vector<Case> cases = {
        {"always failing, retry 2", {500}, 2, false, 3},
        {"success on the second", {500, 200}, 2, true, 2},
        {"retry 0 is one attempt", {500}, 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.Sink().Clear();
        UploadServer server(c.statuses);
        EXPECT_EQ(
            Result(KWebClient::BinaryUpload(server.Url(), "a/b", KWebClient::Bytes(1000, 1), c.retry_count)),
            c.result);
        EXPECT_EQ(server.Sizes().size(), c.attempts);
        EXPECT_EQ(Count("BinaryUpload Try"), static_cast<int>(c.attempts));
        int failures = 0;
        for (const Engine::LogLine& line : log_.Sink().Lines())
            failures += line.text.rfind("BinaryUpload Fail : ", 0) == 0 ? 1 : 0;
        // Each failed attempt logs one line and a final success none, so {500, 200} gives 2
        // attempts and 1 failure line.
        EXPECT_EQ(failures, static_cast<int>(c.attempts) - (c.result ? 1 : 0));
        EXPECT_EQ(AllLines().find("secret"), std::string::npos) << AllLines();
    }
    const std::string refused = "http://127.0.0.1:" + std::to_string(WebTest::ClosedPort()) + "/";
    // A connection that cannot be made also ends in false and does not raise.
    EXPECT_FALSE(Result(KWebClient::BinaryUpload(refused, "a/b", KWebClient::Bytes(10, 1))));
}

TEST_F(KWebClientTest, ConcurrentUploadsHearOnlyTheirOwnProgressOnTheMainThread) {
    UploadServer server({200});
    struct Heard {
        std::mutex mutex;
        std::vector<std::pair<long long, long long>> events;
        // Starts true and is combined with each event, so a single call off the main thread leaves
        // it false for good.
        bool allOnMain = true;
    };
    auto small = std::make_shared<Heard>();
    auto large = std::make_shared<Heard>();
    // Builds a progress callback that shares ownership of its own record, so late events still
    // find it alive.
    auto listen = [](std::shared_ptr<Heard> heard) {
        return [heard](long long sent, long long total) {
            std::lock_guard lock(heard->mutex);
            heard->events.emplace_back(sent, total);
            heard->allOnMain = heard->allOnMain && Engine::MainThread::IsMainThread();
        };
    };
    // Both uploads are started before either is awaited. The sizes differ, so an event delivered
    // to the wrong listener shows up as a wrong total.
    auto first = KWebClient::BinaryUpload(server.Url(), "a/b", KWebClient::Bytes(300000, 1), listen(small));
    auto second = KWebClient::BinaryUpload(server.Url(), "c/d", KWebClient::Bytes(1700000, 2), listen(large));
    EXPECT_TRUE(Result(first));
    EXPECT_TRUE(Result(second));
    for (int frame = 0; frame < 5; ++frame)
        runtime_.Step(0.02);  // progress posted at the end still arrives
    for (const auto& [heard, size] : {std::pair{small, 300000LL}, std::pair{large, 1700000LL}}) {
        std::lock_guard lock(heard->mutex);
        // Guards the back() call below, which needs at least one event.
        ASSERT_FALSE(heard->events.empty());
        EXPECT_TRUE(heard->allOnMain);
        for (const auto& [sent, total] : heard->events) {
            EXPECT_EQ(total, size);
            EXPECT_LE(sent, size);
        }
        // The last event must report the full size, so a progress display can reach its end.
        EXPECT_EQ(heard->events.back().first, size);
    }
}

}  // namespace
}  // namespace NetworkTest
