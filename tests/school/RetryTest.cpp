/*
 * Checks when a failed request is sent again and how long the pause before it lasts. The
 * RetryPolicyTest cases call the rules as plain functions. The GameConnectTest cases start
 * NetworkManager's request coroutines against the in-test server, then look at what the callbacks
 * collected, which requests arrived and how far apart their stamps are. RunUntil moves the fake
 * wall clock only while nothing is on the wire, so long pauses pass in little real time and do not
 * shrink or grow with the speed of the network.
 */
#include <string>
#include <vector>

#include "SchoolSessionTest.h"
#include "platform/core/Time.h"
#include "school/RetryPolicy.h"

namespace Oskel::Pennyroad::Testing {
namespace {

using Engine::LogLevel;
using Engine::WebRequestResult;

TEST(RetryPolicyTest, PausesDoubleFromOneSecondToAMinuteSpreadByHalf) {
    // Entry k is the pause after k + 1 failures. The seventh would double to 64 and is held at 60.
    const std::vector<double> nominal = {1, 2, 4, 8, 16, 32, 60, 60, 60};
    for (std::size_t k = 0; k < nominal.size(); ++k) {
        const int failures = static_cast<int>(k) + 1;
        SCOPED_TRACE(failures);
        EXPECT_EQ(RetryPolicy::NominalPauseSeconds(failures), nominal[k]);
        // The second argument is a random number from 0 up to 1 that scales the nominal pause by
        // 0.5 up to 1.5. After four failures the nominal pause is 8 s, so the real one lies
        // between 4 and 12 s.
        EXPECT_DOUBLE_EQ(RetryPolicy::PauseSeconds(failures, 0.0), nominal[k] * 0.5);
        EXPECT_DOUBLE_EQ(RetryPolicy::PauseSeconds(failures, 0.5), nominal[k]);
        EXPECT_NEAR(RetryPolicy::PauseSeconds(failures, 0.999999), nominal[k] * 1.5, 1e-3);
    }
    EXPECT_EQ(RetryPolicy::NominalPauseSeconds(60), 60.0);
    // Doubling this many times would overflow, so the limit has to hold for huge counts too.
    EXPECT_EQ(RetryPolicy::NominalPauseSeconds(100000), 60.0);
}

TEST(RetryPolicyTest, OnlyFailuresThatMayPassAreRetried) {
    struct Case {
        WebRequestResult result;
        long status;
        bool retried;
    };
    // Lost connections, 5xx answers, 408 and 429 may pass with time; the other 4xx statuses would
    // fail the same way again. The DataProcessingError case has status 200 and is still retried,
    // so the result counts and not the status alone.
    for (const Case& c :
         {Case{WebRequestResult::ConnectionError, 0, true},
          Case{WebRequestResult::DataProcessingError, 200, true},
          Case{WebRequestResult::ProtocolError, 500, true}, Case{WebRequestResult::ProtocolError, 503, true},
          Case{WebRequestResult::ProtocolError, 408, true}, Case{WebRequestResult::ProtocolError, 429, true},
          Case{WebRequestResult::ProtocolError, 400, false},
          Case{WebRequestResult::ProtocolError, 401, false},
          Case{WebRequestResult::ProtocolError, 404, false}, Case{WebRequestResult::Success, 200, false}}) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(RetryPolicy::IsWorthRetrying(c.result, c.status), c.retried);
    }
}

/// A time log posted straight through GameConnect, counting what its callbacks see.
class GameConnectTest : public SchoolSessionTest {
protected:
    // Returns at once: the coroutine goes on while frames run, so a caller waits with RunUntil.
    // The form has the three fields the test server requires for game/over, and the userNo of the
    // pupil the fixture adds.
    void Post(const std::string& path = "game/over") {
        Engine::WWWForm form;
        form.AddField("userNo", "1001");
        form.AddField("gameNo", 6);
        form.AddField("uuid", "uuid-kim");
        NetworkManager::Instance()->StartCoroutine(NetworkManager::GameConnect(
            path, form, [this](const std::string& body) { answers.push_back(body); },
            [this](const std::string& status) { errors.push_back(status); }));
    }
    // True as soon as either callback has run; while retries go on, both lists stay empty.
    bool Ended() const { return !answers.empty() || !errors.empty(); }
    // The wall-clock seconds between neighbouring game/over requests: n requests give n - 1 gaps,
    // and fewer than two give none.
    std::vector<double> Gaps() const {
        const auto requests = server.Requests("game/over");
        std::vector<double> gaps;
        for (std::size_t k = 1; k < requests.size(); ++k) {
            gaps.push_back(requests[k].stamp - requests[k - 1].stamp);
        }
        return gaps;
    }

    std::vector<std::string> answers;
    std::vector<std::string> errors;
};

TEST_F(GameConnectTest, AttemptsAreSpacedByTheBackoffUntilTheServerIsBack) {
    StartSession();
    server.SetMode(SchoolTestServer::Mode::Unavailable);
    Post();
    // Seven attempts have six pauses between them, nominally 1 + 2 + 4 + 8 + 16 + 32 = 63 s. At
    // 0.05 s a frame that is more than a thousand frames, hence the 20 real seconds.
    ASSERT_TRUE(RunUntil([this] { return server.Requests("game/over").size() == 7; }, 0.05, 20.0));
    const std::vector<double> gaps = Gaps();
    for (std::size_t k = 0; k < gaps.size(); ++k) {
        SCOPED_TRACE(k);
        const double nominal = RetryPolicy::NominalPauseSeconds(static_cast<int>(k) + 1);
        EXPECT_GE(gaps[k], nominal * 0.5);
        // The clock moves in steps of 0.05 s, so an attempt can start that much after its pause
        // has ended.
        EXPECT_LE(gaps[k], nominal * 1.5 + 0.06);
    }
    EXPECT_FALSE(Ended());

    server.SetMode(SchoolTestServer::Mode::Normal);
    ASSERT_TRUE(RunUntil([this] { return Ended(); }, 0.05, 20.0));
    // The seven failed attempts and the one that got through.
    EXPECT_EQ(server.Requests("game/over").size(), 8u);
    EXPECT_EQ(answers, std::vector<std::string>{R"({"code":1})"});
    EXPECT_TRUE(errors.empty());
    // An unavailable server records the request but stores nothing, so the last attempt alone adds
    // a row.
    EXPECT_EQ(server.TimeLogRows(), 1);
}

TEST_F(GameConnectTest, SixtyOneFailuresInARowEndTheRequestWithTheErrorCallback) {
    StartSession();
    server.SetMode(SchoolTestServer::Mode::Unavailable);
    Post();
    // Sixty pauses lie between 61 attempts: 63 s for the first six and 54 times 60 s for the rest,
    // nominally 3303 s. The step of 5 s keeps the number of frames small.
    ASSERT_TRUE(RunUntil([this] { return Ended(); }, 5.0, 30.0));
    EXPECT_EQ(server.Requests("game/over").size(), 61u);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(errors, std::vector<std::string>{"503"}) << "the status of the server's error body";
    Settle();
    EXPECT_EQ(server.Requests("game/over").size(), 61u);
    EXPECT_TRUE(Logged(LogLevel::Error, "failed 61 times"));
}

TEST_F(GameConnectTest, ADefiniteRefusalIsNotRetried) {
    StartSession();
    for (const int status : {400, 404}) {
        SCOPED_TRACE(status);
        answers.clear();
        errors.clear();
        server.SetAnswer("game/over", status, R"({"status":)" + std::to_string(status) + "}");
        // The server keeps its request list from one round to the next, so the new requests are
        // counted from here.
        const std::size_t before = server.Requests("game/over").size();
        Post();
        ASSERT_TRUE(RunUntil([this] { return Ended(); }, 1.0));
        Settle();
        EXPECT_EQ(server.Requests("game/over").size(), before + 1);
        // The error callback gets the status as text, exactly once.
        EXPECT_EQ(errors, std::vector<std::string>{std::to_string(status)});
    }
    for (const int status : {408, 429}) {
        SCOPED_TRACE(status);
        // A fresh session each time: the last status's retries would otherwise still be posting.
        RestartSession();
        server.SetAnswer("game/over", status, "{}");
        const std::size_t before = server.Requests("game/over").size();
        Post();
        // A second request is proof enough of a retry, so the test does not wait for the request
        // to end.
        ASSERT_TRUE(RunUntil([&] { return server.Requests("game/over").size() >= before + 2; }, 1.0));
    }
}

TEST_F(GameConnectTest, AnUnansweredAttemptEndsAtItsTimeLimitAndIsTriedAgain) {
    NetworkManager::attemptTimeoutSeconds = 0.3;
    StartSession();
    server.SetMode(SchoolTestServer::Mode::Silent);
    Post();
    // The clock stands still during this wait, which leaves time to change the mode before the
    // second attempt.
    ASSERT_TRUE(RunUntil([this] { return Logged(LogLevel::Warning, "timeout"); }, 0.0, 5.0));
    EXPECT_EQ(server.Requests("game/over").size(), 1u);
    server.SetMode(SchoolTestServer::Mode::Normal);
    ASSERT_TRUE(RunUntil([this] { return Ended(); }, 0.1));
    EXPECT_EQ(server.Requests("game/over").size(), 2u);
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(GameConnectTest, PausesRunOnTheWallClockWhateverTheGameTimeDoes) {
    StartSession();
    server.SetMode(SchoolTestServer::Mode::Unavailable);
    Post();
    ASSERT_TRUE(RunUntil([this] { return server.Requests("game/over").size() == 1; }));
    // Lets the failure of the first attempt be handled, so that the pause has begun before game
    // time is sped up.
    Settle();
    // Fast game time, and no wall time: no second attempt.
    host.SetStepSeconds(0.3);
    // 400 frames of 0.3 s are 120 s of game time, far beyond the 1.5 s that the first pause can
    // last at most.
    host.RunFrames(400);
    EXPECT_EQ(server.Requests("game/over").size(), 1u);
    // A paused game, and wall time passing: the second attempt goes.
    Engine::Time::SetTimeScale(0.0f);
    // Just over the longest first pause of 1.5 s, so the attempt is due whatever random spread was
    // drawn.
    clock->Advance(1.6);
    ASSERT_TRUE(RunUntil([this] { return server.Requests("game/over").size() == 2; }));
    Engine::Time::SetTimeScale(1.0f);
}

TEST_F(GameConnectTest, TheTestServerRoutesItsRetriesToTheTestServer) {
    StartSession();
    SchoolTestServer testServer;
    // This server has its own pupils; without this one it would refuse userNo 1001 and add no time
    // log row.
    testServer.AddPupil({"uuid-kim", "1001", "kim", "pw-kim"});
    // This address includes the /api/ part, while the fixture gives the school server's address
    // without it.
    Engine::Settings::Set(KDeploymentSettings::kTestServerApiUrl, testServer.BaseUrl() + "/api/",
                          Engine::SettingSource::CommandLine);
    testServer.SetMode(SchoolTestServer::Mode::Unavailable);
    Engine::WWWForm form;
    form.AddField("userNo", "1001");
    form.AddField("gameNo", 6);
    form.AddField("uuid", "uuid-kim");
    NetworkManager::Instance()->StartCoroutine(NetworkManager::TempGameConnect(
        "game/over", form, [this](const std::string& body) { answers.push_back(body); }, nullptr));
    // Waits for two requests, because the retry has to go to the same server as the first attempt.
    ASSERT_TRUE(RunUntil([&] { return testServer.Requests("game/over").size() == 2; }, 0.1));
    testServer.SetMode(SchoolTestServer::Mode::Normal);
    ASSERT_TRUE(RunUntil([this] { return Ended(); }, 0.1));
    EXPECT_EQ(testServer.TimeLogRows(), 1);
    // The test does not log in, so the school server's list must be empty for every path.
    EXPECT_TRUE(server.Requests().empty()) << "nothing went to the school server";
}

TEST_F(GameConnectTest, DownLoadConnectHandsOverTheRequestOnceAndDoesNotRetry) {
    StartSession();
    std::vector<long> statuses;
    Engine::WWWForm form;
    form.AddField("uuid", "uuid-kim");
    form.AddField("gameId", 6);
    NetworkManager::Instance()->StartCoroutine(NetworkManager::DownLoadConnect(
        "game/get/prog/detail", form,
        [&](const Engine::WebRequest& request) { statuses.push_back(request.responseCode()); }, nullptr));
    ASSERT_TRUE(RunUntil([&] { return !statuses.empty(); }));
    EXPECT_EQ(statuses, std::vector<long>{200});
    server.SetMode(SchoolTestServer::Mode::Unavailable);
    NetworkManager::Instance()->StartCoroutine(NetworkManager::DownLoadConnect(
        "game/get/prog/detail", form,
        [&](const Engine::WebRequest& request) { statuses.push_back(request.responseCode()); }, nullptr));
    // The condition never holds, so this simply runs for 0.3 real seconds while the clock moves 1
    // s per idle frame, which gives a retry ample time to show up. The false it returns is
    // expected.
    RunUntil([] { return false; }, 1.0, 0.3);
    // The failed download did not reach the callback; the one entry is from the first call.
    EXPECT_EQ(statuses.size(), 1u);
    // One request for each of the two calls.
    EXPECT_EQ(server.Requests("game/get/prog/detail").size(), 2u);
}

}  // namespace
}  // namespace Oskel::Pennyroad::Testing
