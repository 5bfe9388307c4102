/*
 * Checks what a client sees and what the store keeps when the school server is told to refuse,
 * fail, answer late or drop its answer. A typical test switches the fault with a control request,
 * posts as kim_, then compares the reply with the rows RecordsOf finds. A fault stays on until the
 * next switch, so the order of SetFault and Post calls matters. FaultSwitch and ControlEndpoint
 * are also tested directly, for mode texts and caller addresses.
 */
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SchoolServerFixture.h"
#include "apps/school-server/ControlEndpoint.h"
#include "apps/school-server/FaultSwitch.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/web/HttpContent.h"

#include <gtest/gtest.h>

namespace SchoolServer::Testing {
namespace {

using namespace std::chrono_literals;

class FaultsTest : public SchoolServerFixture {
protected:
    Fields TimeLog() const {
        return {{"userNo", std::to_string(kim_.userNo)}, {"gameNo", "6"}, {"uuid", kim_.uuid}};
    }
    // The same recordId makes a post a retry of an earlier one; a new id makes it a clear of its
    // own.
    Fields StageClear(const std::string& recordId) const {
        return {{"userNo", std::to_string(kim_.userNo)},
                {"gameNo", "6"},
                {"grade", "0"},
                {"stageNum", "2"},
                {"level", "0"},
                {"recordId", recordId}};
    }
};

// Rows add up over the loop, as nothing empties the store between modes: 1 after none, still 1
// after refuse and 500, 2 after slow, 3 after drop although no answer came, 4 after the last none.
TEST_F(FaultsTest, EachModeFailsTheWayItSaysAndStoresOnlyWhenItShould) {
    // Stage clears, each with a record id of its own: the client library sends a request again
    // by itself when a kept-alive connection closes with no answer, and a record id makes that
    // one row, as it does for the game.
    struct Case {
        const char* mode;
        bool answered;
        int status;
        std::size_t stored;  // stage clears after the request
        std::chrono::milliseconds atLeast;
    } cases[] = {
        {"none", true, 200, 1, 0ms},       {"refuse", false, 0, 1, 0ms}, {"500", true, 500, 1, 0ms},
        {"slow:300", true, 200, 2, 300ms}, {"drop", false, 0, 3, 0ms},   {"none", true, 200, 4, 0ms},
    };
    int record = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each switch replaces the mode before it, so the loop needs no reset, but control
        // requests must be answered even under refuse and drop.
        const Reply switched = SetFault(c.mode);
        ASSERT_EQ(switched.status, 200) << "the control endpoint works in every mode: " << switched.body;
        EXPECT_EQ(switched.json.value("mode", ""), c.mode);
        const auto start = std::chrono::steady_clock::now();
        // Thirty-one zeros and one digit make a 32-character id, ending in 1 to 6 here; a tenth
        // case would make it 33 long.
        const Reply reply =
            Post("game/prog/save", StageClear(std::string(31, '0') + std::to_string(++record)));
        EXPECT_GE(std::chrono::steady_clock::now() - start, c.atLeast);
        EXPECT_EQ(reply.answered, c.answered) << reply.failure;
        EXPECT_EQ(reply.status, c.status);
        if (c.status == 500) {
            EXPECT_EQ(reply.json.value("status", 0), 500) << "the error body: " << reply.body;
            EXPECT_EQ(reply.json.value("path", ""), "/api/game/prog/save");
        }
        EXPECT_EQ(RecordsOf(kim_).stageClears.size(), c.stored);
    }
}

// One record is posted three times, twice with the answer dropped. The first post makes the row,
// the others match it by id, and the last still gets the ordinary success answer, so a client can
// retry without knowing whether its first try arrived.
TEST_F(FaultsTest, ADroppedStageClearIsStoredAndItsRetryIsTheSameRow) {
    const std::string record = "00112233445566778899aabbccddeeff";
    SetFault("drop");
    EXPECT_FALSE(Post("game/prog/save", StageClear(record)).answered);
    ASSERT_EQ(RecordsOf(kim_).stageClears.size(), 1u) << "stored before the answer was lost";
    EXPECT_FALSE(Post("game/prog/save", StageClear(record)).answered);
    SetFault("none");
    EXPECT_EQ(Post("game/prog/save", StageClear(record)).body, "{\"code\":1}");
    EXPECT_EQ(RecordsOf(kim_).stageClears.size(), 1u) << "two retries of one record are one row";
}

// The text after the @ limits the fault to that endpoint, while the time log and user info posts
// are answered as usual.
TEST_F(FaultsTest, AFaultForOneEndpointLeavesTheOthersAnswering) {
    const std::string record = "ffeeddccbbaa99887766554433221100";
    ASSERT_EQ(SetFault("drop@game/prog/save").json.value("mode", ""), "drop@game/prog/save");
    EXPECT_EQ(Post("game/over", TimeLog()).body, "{\"code\":1}");
    EXPECT_EQ(Post("game/userInfo", {{"gameNo", "6"}, {"uuid", kim_.uuid}}).status, 200);
    EXPECT_FALSE(Post("game/prog/save", StageClear(record)).answered);
    EXPECT_EQ(RecordsOf(kim_).stageClears.size(), 1u) << "stored before the answer was lost";
    SetFault("none");
    EXPECT_EQ(Post("game/prog/save", StageClear(record)).body, "{\"code\":1}");
    EXPECT_EQ(RecordsOf(kim_).stageClears.size(), 1u);
    EXPECT_EQ(RecordsOf(kim_).timeLogs.size(), 1u);
}

// The mode goes in with the options, so it already holds for the first request.
TEST_F(FaultsTest, TheFaultCanBeSetAtStart) {
    SchoolHttpServer::Options options;
    options.fault = *FaultSwitch::Parse("500");
    StartServer(options);
    EXPECT_EQ(Post("game/userInfo", {{"gameNo", "6"}, {"uuid", kim_.uuid}}).status, 500);
    EXPECT_EQ(server_->Faults().Current().kind, FaultSwitch::Kind::Error);
}

// A wrong token gets 403, a missing field or unknown mode 400. The token with an extra character
// would pass a comparison that stops at the token's length. The switch is read after each case
// because the status alone cannot show that the mode was left as it was.
TEST_F(FaultsTest, TheControlEndpointTakesOnlyItsTokenAndAKnownMode) {
    struct Case {
        const char* name;
        Fields fields;
        int status;
    } cases[] = {
        {"wrong token", {{"mode", "500"}, {"token", "guess"}}, 403},
        {"the token with more after it", {{"mode", "500"}, {"token", std::string(kToken) + "x"}}, 403},
        {"no token", {{"mode", "500"}}, 400},
        {"unknown mode", {{"mode", "slow:-5"}, {"token", kToken}}, 400},
        {"no mode", {{"token", kToken}}, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Reply reply = PostForm(client_, server_->Url() + "/control/faults", c.fields);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.json.value("status", 0), c.status) << reply.body;
        EXPECT_EQ(server_->Faults().Current().kind, FaultSwitch::Kind::None) << "the fault stays";
    }

    // Requests from another machine cannot reach a loopback server; the endpoint refuses them too.
    FaultSwitch faults;
    // Called without a server so that the caller's address can be given as text; it changes the
    // switch passed to it, not the running server's.
    ControlEndpoint control(faults, kToken);
    const std::string form = std::string("mode=500&token=") + kToken;
    EXPECT_EQ(control.Handle("192.0.2.7", "POST", form).status, 403);
    EXPECT_EQ(control.Handle("::ffff:192.0.2.7", "POST", form).status, 403);
    EXPECT_EQ(faults.Current().kind, FaultSwitch::Kind::None);
    EXPECT_EQ(control.Handle("127.0.0.1", "POST", form).status, 200);
    EXPECT_EQ(faults.Current().kind, FaultSwitch::Kind::Error);

    for (const char* address : {"127.0.0.1", "127.8.9.10", "::1"})
        EXPECT_TRUE(ControlEndpoint::IsLoopback(address)) << address;
    // Near misses for a text comparison: 1127.0.0.1 contains a loopback address but does not start
    // with one, and 127.evil.example starts like one but is a host name.
    for (const char* address : {"10.0.0.1", "1127.0.0.1", "127.evil.example", "::2", ""})
        EXPECT_FALSE(ControlEndpoint::IsLoopback(address)) << address;
}

// Name must give back exactly the text Parse read, endpoint included. Delays run from 0 to 600000
// milliseconds, so 600001 is refused, as are upper case, stray characters, unknown endpoints and
// an endpoint after none.
TEST(FaultSwitchTest, ReadsEachModeAndRefusesTheRest) {
    for (const char* text : {"none", "refuse", "500", "drop", "slow:0", "slow:250", "slow:600000",
                             "drop@game/prog/save", "slow:5@game/over", "refuse@game/get/prog/detail"}) {
        const std::optional<FaultSwitch::Mode> mode = FaultSwitch::Parse(text);
        ASSERT_TRUE(mode) << text;
        EXPECT_EQ(FaultSwitch::Name(*mode), text);
    }
    EXPECT_EQ(FaultSwitch::Parse("slow:250")->delay, 250ms);
    EXPECT_EQ(FaultSwitch::Parse("slow:250@game/login")->delay, 250ms);
    for (const char* text : {"", "slow", "slow:", "slow:-1", "slow:600001", "slow:1x", "slow: 5", "SLOW:5",
                             "404", "drop@", "@game/over", "none@game/over", "drop@game/nothing",
                             "drop@/api/game/over", "drop@game/over@game/login", "slow:1x@game/over"})
        EXPECT_EQ(FaultSwitch::Parse(text), std::nullopt) << text;

    // A fault for one endpoint plays on that endpoint under any base, and on no other.
    const FaultSwitch::Mode save = *FaultSwitch::Parse("drop@game/prog/save");
    EXPECT_TRUE(save.AppliesTo("/api/game/prog/save"));
    EXPECT_TRUE(save.AppliesTo("/school/api/game/prog/save"));
    EXPECT_FALSE(save.AppliesTo("/api/game/prog/detail/save"));
    EXPECT_FALSE(save.AppliesTo("/api/game/over"));
    EXPECT_TRUE(FaultSwitch::Parse("drop")->AppliesTo("/api/game/over"));
}

// Four requests give four lines in order: login, switch to slow, time log, refused switch. Only
// the third runs under a fault, so lines[2] must name it.
TEST_F(FaultsTest, EachRequestIsLoggedInOneLineWithoutItsSecrets) {
    Engine::ScopedLogCapture log;
    Post("game/login", {{"gameNo", "6"}, {"loginId", "kim"}, {"loginPw", "kim-password"}});
    SetFault("slow:10");
    Post("game/over", TimeLog());
    SetFault("none", "not-the-token");
    const std::vector<std::string> lines = log.Sink().Texts(Engine::LogLevel::Info);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("school server: POST /api/game/login 200 ", 0), 0u) << lines[0];
    EXPECT_NE(lines[2].find("POST /api/game/over 200 "), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find("(fault slow:10)"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("POST /control/faults 403 "), std::string::npos) << lines[3];
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("kim-password"), std::string::npos) << line;
        EXPECT_EQ(line.find(kToken), std::string::npos) << line;
        EXPECT_EQ(line.find("not-the-token"), std::string::npos) << line;
        EXPECT_NE(line.find(" ms"), std::string::npos) << line;
    }
}

// Stop has to cut the 5 second wait short, and the client then gets an exception instead of a
// response. The empty time log shows that a slow request cut off in its wait has stored nothing.
TEST_F(FaultsTest, StoppingDropsSlowAnswersStillWaiting) {
    SetFault("slow:5000");
    Engine::Task<Engine::HttpResponse> waiting =
        client_.PostAsync(server_->Url() + "/api/game/over", Engine::HttpContent::FormUrlEncoded(TimeLog()));
    // Lets the request reach the server and start its wait before the stop.
    std::this_thread::sleep_for(100ms);
    const auto start = std::chrono::steady_clock::now();
    server_->Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "the slow answer is not waited for";
    ASSERT_TRUE(waiting.WaitFor(5s));
    EXPECT_ANY_THROW(waiting.Result());
    EXPECT_TRUE(RecordsOf(kim_).timeLogs.empty());
}

}  // namespace
}  // namespace SchoolServer::Testing
