/*
 * Tests the session from login to quitting, against a test server and a clock that the tests set.
 * A login turns the static uuid into a userNo, after which the time log starts and, for a pupil,
 * the stars are fetched. Stage clears go through an outbox that keeps a record until the server
 * confirms it. The later tests give the server a shutdown period, log in, move the clock and check
 * whether the quitting popup opens. Because requests finish over several frames, the tests wait
 * with RunUntil or Settle before they count anything.
 */
#include <ostream>
#include <string>
#include <vector>

#include "SchoolSessionTest.h"
#include "platform/host/Application.h"
#include "platform/scene/Scene.h"
#include "school/PopupManager.h"
#include "school/StarDataManager.h"

namespace Oskel::Pennyroad::Testing {
namespace {

using Engine::LogLevel;

// Follows the whole path from link to time log: the link only stores the uuid, Login() fetches the
// userNo, and the first row is posted without waiting a minute. Later rows are measured from the
// moment isLogin was seen, with a tolerance of one second.
TEST_F(SchoolSessionTest, LaunchLinkLogsInAndTheTimeLogGoesAtOnceThenEveryMinuteOfGameTime) {
    StartSession();
    EXPECT_EQ(session->scene()->name(), "DontDestroyOnLoad");
    EXPECT_EQ(NetworkManager::GetServerURL(), server.BaseUrl()) << "without the trailing slash";
    Engine::Application::OpenLaunchLink("pennyroad://open?uuid=uuid-kim");
    EXPECT_EQ(NetworkManager::uuid, "uuid-kim");

    NetworkManager::Login();
    ASSERT_TRUE(RunUntil([] { return NetworkManager::isLogin; }));
    EXPECT_EQ(NetworkManager::userNo, "1001");
    EXPECT_FALSE(NetworkManager::isGuestLogin);
    const double loggedInAt = Engine::Time::time();
    ASSERT_TRUE(RunUntil([this] { return server.TimeLogRows() == 1; }));
    const auto first = server.Requests("game/over");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].fields, (std::vector<std::pair<std::string, std::string>>{
                                   {"userNo", "1001"}, {"gameNo", "6"}, {"uuid", "uuid-kim"}}));
    EXPECT_TRUE(RunUntil([this] { return server.Requests("game/get/prog/detail").size() == 1; }))
        << "a pupil's stars are fetched";

    ASSERT_TRUE(RunUntil([this] { return server.TimeLogRows() == 2; }, 0.0, 20.0));
    EXPECT_NEAR(Engine::Time::time() - loggedInAt, 60.0, 1.0);
    // The second row came at about 60 s, so 50 s more leads to about 110 s, still short of the
    // third at about 120 s. A timer that ran too fast would show up here.
    RunGameSeconds(50);
    EXPECT_EQ(server.TimeLogRows(), 2);
    ASSERT_TRUE(RunUntil([this] { return server.TimeLogRows() == 3; }, 0.0, 20.0));
    EXPECT_NEAR(Engine::Time::time() - loggedInAt, 120.0, 1.0);
    // The streamed message is evaluated only when the expectation fails, which means the list has
    // an entry and [0] is valid.
    EXPECT_TRUE(Lines(LogLevel::Error).empty()) << Lines(LogLevel::Error)[0];
}

// Both logins reach the server, but only one repeating time log may result. After 61 more seconds
// there are 2 rows; a second timer would have added rows of its own.
TEST_F(SchoolSessionTest, OverlappingLoginsRunOneTimeLog) {
    StartSession();
    NetworkManager::uuid = "uuid-kim";
    NetworkManager::Login();
    NetworkManager::Login();
    ASSERT_TRUE(RunUntil([this] { return server.Requests("game/userInfo").size() == 2; }));
    Settle();
    EXPECT_TRUE(NetworkManager::isLogin);
    EXPECT_EQ(server.TimeLogRows(), 1);
    RunGameSeconds(61);
    Settle();
    EXPECT_EQ(server.TimeLogRows(), 2);
}

TEST_F(SchoolSessionTest, ItSaysWhileTheLoginRunsAndWhileARecordIsOnItsWay) {
    // What a program whose frames outrun the real clock waits on before it plays or ends.
    StartSession();
    EXPECT_FALSE(NetworkManager::IsLoggingIn());
    EXPECT_FALSE(NetworkManager::IsSending());

    // The login ends with its answer, and also when the server refuses it outright.
    server.SetAnswer("game/userInfo", 404, R"({"status":404,"error":"no"})");
    NetworkManager::uuid = "uuid-kim";
    NetworkManager::Login();
    // Read directly after Login(), with no frame in between: the state has to change inside the
    // call, or a program that polls it could move on too early.
    EXPECT_TRUE(NetworkManager::IsLoggingIn());
    ASSERT_TRUE(RunUntil([] { return !NetworkManager::IsLoggingIn(); }));
    EXPECT_FALSE(NetworkManager::isLogin);
    // Removes the 404 set above so that the same user id can now log in.
    server.ClearAnswers();
    NetworkManager::Login();
    EXPECT_TRUE(NetworkManager::IsLoggingIn());
    ASSERT_TRUE(RunUntil([] { return NetworkManager::isLogin; }));
    EXPECT_FALSE(NetworkManager::IsLoggingIn());
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(NetworkManager::IsSending());

    // A stage clear keeps the session sending until it is confirmed, the pause before its next
    // attempt included, when nothing is on the wire.
    server.SetAnswer("game/prog/save", 500, R"({"status":500,"error":"down"})");
    NetworkManager::StageClear(0, 1, 0);
    EXPECT_TRUE(NetworkManager::IsSending());
    // Both conditions are needed: the request has arrived, and its failed answer has come back.
    // Only then is the session in the pause between attempts, with nothing on the wire.
    ASSERT_TRUE(RunUntil(
        [this] { return server.Requests("game/prog/save").size() == 1 && RequestsInFlight() == 0; }));
    RunGameSeconds(1);
    EXPECT_TRUE(NetworkManager::IsSending()) << "between two attempts";
    server.ClearAnswers();
    ASSERT_TRUE(RunUntil([] { return !NetworkManager::IsSending(); }, 0.5));
    // Once confirmed, the record leaves the outbox, and the server holds one row although the save
    // was sent more than once.
    EXPECT_TRUE(NetworkManager::Instance()->Outbox().Records().empty());
    EXPECT_EQ(server.StageClearRows().size(), 1u);
}

TEST_F(SchoolSessionTest, NothingIsSentWithoutAUsableUserId) {
    StartSession();
    NetworkManager::Login();
    // The newline is a control character, which makes this id unusable. The Login() before it ran
    // without any id, so both kinds are covered.
    NetworkManager::uuid = std::string("kim\n", 4);
    NetworkManager::Login();
    NetworkManager::QuitGame(true);
    NetworkManager::StageClear(0, 1, 0);
    Settle();
    EXPECT_TRUE(server.Requests().empty());
    // The stage clear must not be stored either, since a kept record would be sent later.
    EXPECT_TRUE(NetworkManager::Instance()->Outbox().Records().empty());
    EXPECT_TRUE(Logged(LogLevel::Error, "control character"));
}

// The refusal text comes from the server. The popup offers no cancel button, so its confirm
// button, which ends the game, is the choice left to the pupil.
TEST_F(SchoolSessionTest, AnUnknownPupilGetsTheServersTextInAQuittingPopup) {
    StartSession();
    NetworkManager::uuid = "uuid-nobody";
    NetworkManager::Login();
    PopupManager* popup = PopupManager::Instance();
    ASSERT_TRUE(RunUntil([popup] { return popup->IsShown(); }));
    EXPECT_EQ(popup->message->text, "등록되지 않은 사용자입니다.");
    EXPECT_FALSE(NetworkManager::isLogin);
    EXPECT_TRUE(NetworkManager::userNo.empty());
    EXPECT_FALSE(At(session, "PopupCanvas/PopupBox/Panel/Cancel")->activeSelf());
    Click(At(session, "PopupCanvas/PopupBox/Panel/Confirm"));
    EXPECT_FALSE(runtime.isPlaying()) << "confirming quits the game";
}

TEST_F(SchoolSessionTest, AGuestSendsNoStageClearAndNoStars) {
    StartSession();
    ASSERT_TRUE(LogIn("uuid-guest"));
    EXPECT_TRUE(NetworkManager::isGuestLogin);
    NetworkManager::StageClear(0, 2, 0);
    // Reports a star record as well, because stage clears and stars use separate requests and a
    // guest must send neither.
    StarDataManager::Instance()->CheckNewRecord(0, 0, 1, StarDataManager::CheckStarCount(1));
    Settle();
    EXPECT_TRUE(server.Requests("game/prog/save").empty());
    EXPECT_TRUE(server.Requests("game/prog/detail/save").empty());
    EXPECT_TRUE(server.Requests("game/get/prog/detail").empty());
    EXPECT_TRUE(NetworkManager::Instance()->Outbox().Records().empty());
    EXPECT_EQ(server.TimeLogRows(), 1) << "the time log still runs";
}

TEST_F(SchoolSessionTest, QuittingPostsALastTimeLog) {
    StartSession();
    ASSERT_TRUE(LogIn("uuid-kim"));
    ASSERT_TRUE(RunUntil([this] { return server.TimeLogRows() == 1; }));
    Engine::Application::Quit();
    // One frame is all the quit gets: the row count is read right after it without waiting, so the
    // last post must have reached the server by then.
    host.RunFrames(1);
    EXPECT_FALSE(runtime.isPlaying());
    EXPECT_EQ(server.TimeLogRows(), 2);
}

TEST_F(SchoolSessionTest, ADuplicateSessionDestroysItselfAndTheFirstStays) {
    StartSession();
    NetworkManager* first = NetworkManager::Instance();
    StarDataManager* stars = StarDataManager::Instance();
    // A Ref and not a raw pointer, because it turns false once its object is destroyed and can
    // still be tested after the frame below.
    const Engine::Ref<Engine::SceneObject> second = Layout("Session");
    ASSERT_TRUE(second);
    host.RunFrames(1);
    EXPECT_FALSE(second) << "the duplicate destroyed itself";
    EXPECT_EQ(NetworkManager::Instance(), first);
    EXPECT_EQ(StarDataManager::Instance(), stars);
    EXPECT_EQ(PopupManager::Instance()->sceneObject(), session);
}

// StartSession() is left out on purpose here, so Instance() has to create the object.
// HasInstance() only looks: it returns false after the destruction, where Instance() would make a
// new object.
TEST_F(SchoolSessionTest, InstanceMakesANamedSurvivingObjectWhenTheSceneHasNone) {
    NetworkManager* made = NetworkManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->sceneObject()->name(), "NetworkManager");
    EXPECT_EQ(made->sceneObject()->scene()->name(), "DontDestroyOnLoad");
    EXPECT_TRUE(NetworkManager::HasInstance());
    EXPECT_EQ(made->transform(), made->sceneObject()->transform());
    Engine::Object::DestroyImmediate(made->sceneObject());
    EXPECT_FALSE(NetworkManager::HasInstance());
}

// --- the shutdown period --------------------------------------------------------------------------

struct ShutdownCase {
    const char* name;
    // With nullopt at both ends the server names no period, and the popup must stay closed.
    std::optional<std::string> start;
    std::optional<std::string> end;
    // The local time set after the login; the login itself happens at 10:00 on 2 March in each
    // case.
    Engine::DateTime now;
    bool opens;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of the raw bytes.
void PrintTo(const ShutdownCase& c, std::ostream* out) {
    *out << c.name;
}

class ShutdownPeriodTest : public SchoolSessionTest, public ::testing::WithParamInterface<ShutdownCase> {};

// The order matters: the period is set before the login that reads it, and the clock moves only
// afterwards. This shows that the popup follows the current time while the period stays tied to
// the day of the login.
TEST_P(ShutdownPeriodTest, PopupOpensExactlyWithinThePeriodOfTheLoginDay) {
    const ShutdownCase& c = GetParam();
    server.SetShutdown(c.start, c.end);
    clock->SetLocal({2027, 3, 2, 10, 0});
    StartSession();
    ASSERT_TRUE(LogIn("uuid-kim"));
    clock->SetLocal(c.now);
    host.RunFrames(2);
    PopupManager* popup = PopupManager::Instance();
    EXPECT_EQ(popup->IsShown(), c.opens);
    if (c.opens) {
        EXPECT_EQ(popup->message->text, "종료시간이 되어 게임이 종료됩니다.");
    }
}

// Both ends are inclusive: with 12:00 to 13:00 the popup opens at 13:00 but not at 13:01. That
// period belongs to the login day, so 12:30 on the next day is outside it. An end earlier than the
// start crosses midnight: 21:00 to 08:00 covers 07:59 on the login day and also 02:00 on the day
// after.
INSTANTIATE_TEST_SUITE_P(
    Periods, ShutdownPeriodTest,
    ::testing::Values(ShutdownCase{"overnight_before_start", "21:00", "08:00", {2027, 3, 2, 20, 59}, false},
                      ShutdownCase{"overnight_at_start", "21:00", "08:00", {2027, 3, 2, 21, 0}, true},
                      ShutdownCase{"overnight_early_morning", "21:00", "08:00", {2027, 3, 2, 7, 59}, true},
                      ShutdownCase{"overnight_after_midnight", "21:00", "08:00", {2027, 3, 3, 2, 0}, true},
                      ShutdownCase{"noon_before", "12:00", "13:00", {2027, 3, 2, 11, 59}, false},
                      ShutdownCase{"noon_start", "12:00", "13:00", {2027, 3, 2, 12, 0}, true},
                      ShutdownCase{"noon_end", "12:00", "13:00", {2027, 3, 2, 13, 0}, true},
                      ShutdownCase{"noon_after", "12:00", "13:00", {2027, 3, 2, 13, 1}, false},
                      ShutdownCase{"noon_next_day", "12:00", "13:00", {2027, 3, 3, 12, 30}, false},
                      ShutdownCase{"no_period", std::nullopt, std::nullopt, {2027, 3, 2, 21, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchoolSessionTest, APeriodThatDoesNotReadNeitherClosesTheGameNorStopsTheLogin) {
    // The start "9:30" is not accepted while the end is well formed, so this also checks that a
    // good end is not kept alone.
    server.SetShutdown("9:30", "13:00");
    StartSession();
    ASSERT_TRUE(LogIn("uuid-kim"));
    Settle();
    EXPECT_EQ(NetworkManager::userNo, "1001");
    EXPECT_EQ(NetworkManager::shutDownStartDateTime, Engine::DateTime());
    EXPECT_EQ(NetworkManager::shutDownEndDateTime, Engine::DateTime()) << "both ends or neither";
    EXPECT_EQ(server.TimeLogRows(), 1);
    EXPECT_EQ(server.Requests("game/get/prog/detail").size(), 1u) << "the stars are still fetched";
    EXPECT_TRUE(Logged(LogLevel::Error, "the shutdown period was not taken"));
    // Noon would lie inside 9:30 to 13:00, so an open popup here would mean the refused period was
    // used after all.
    clock->SetLocal({2027, 3, 2, 12, 0});
    host.RunFrames(2);
    EXPECT_FALSE(PopupManager::Instance()->IsShown());
}

TEST_F(SchoolSessionTest, TheShutdownPopupComesBackWhenClosedWithoutConfirming) {
    server.SetShutdown("12:00", "13:00");
    clock->SetLocal({2027, 3, 2, 12, 30});
    StartSession();
    ASSERT_TRUE(LogIn("uuid-kim"));
    host.RunFrames(1);
    PopupManager* popup = PopupManager::Instance();
    ASSERT_TRUE(popup->IsShown());
    // Closing is not confirming: the time is still inside the period, so the next frame opens the
    // popup again. Only the confirm button ends the game.
    popup->ClosePopup();
    host.RunFrames(1);
    EXPECT_TRUE(popup->IsShown());
    Click(At(session, "PopupCanvas/PopupBox/Panel/Confirm"));
    EXPECT_FALSE(runtime.isPlaying());
}

}  // namespace
}  // namespace Oskel::Pennyroad::Testing
