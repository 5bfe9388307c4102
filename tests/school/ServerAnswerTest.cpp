#include <string>
#include <vector>

#include "SchoolSessionTest.h"
#include "school/PopupManager.h"
#include "school/ServerAnswer.h"
#include "school/UserInfoAnswer.h"

namespace Oskel::Pennyroad::Testing {
namespace {

using Engine::LogLevel;

struct MangledCase {
    const char* name;
    std::string body;
    const char* problem;  // what the logged error says
};

const std::vector<MangledCase>& MangledUserInfo() {
    static const std::vector<MangledCase> cases = {
        {"not JSON", "<html>502</html>", "the answer is not JSON"},
        {"cut short", R"({"code":1,"data":{"userNo":"1001")", "the answer is not JSON"},
        {"array", "[1,2]", "the answer is not a JSON object"},
        {"no code", "{}", "no integer \"code\""},
        {"code as text", R"({"code":"1"})", "no integer \"code\""},
        {"code as fraction", R"({"code":1.5})", "no integer \"code\""},
        {"code out of range", R"({"code":99999999999})", "out of range"},
        {"no data", R"({"code":1})", "no \"data\" object"},
        {"data an array", R"({"code":1,"data":["1001"]})", "no \"data\" object"},
        {"no user number", R"({"code":1,"data":{"uuid":"uuid-kim"}})", "data.\"userNo\" is missing"},
        {"empty user number", R"({"code":1,"data":{"userNo":"","uuid":"uuid-kim"}})", "the id is empty"},
        {"user number an object", R"({"code":1,"data":{"userNo":{},"uuid":"uuid-kim"}})", "is not text"},
        {"user id with a bell", R"({"code":1,"data":{"userNo":"1001","uuid":"kim\u0007"}})",
         "control character"},
        {"guest flag as text", R"({"code":1,"data":{"userNo":"1001","uuid":"uuid-kim","isGuest":"no"}})",
         "not a boolean"},
        {"huge", R"({"code":1,"pad":")" + std::string(2 * 1024 * 1024, 'x') + "\"}", "too large"},
        {"nested too deep", std::string(100000, '['), "the answer is not JSON"},
    };
    return cases;
}

TEST_F(SchoolSessionTest, MangledUserInfoAnswersChangeNothingAndTheNextLoginWorks) {
    StartSession();
    for (const MangledCase& c : MangledUserInfo()) {
        SCOPED_TRACE(c.name);
        log.Sink().Clear();
        server.SetAnswer("game/userInfo", 200, c.body);
        NetworkManager::uuid = "uuid-kim";
        NetworkManager::Login();
        ASSERT_TRUE(RunUntil([this] { return !Lines(LogLevel::Error).empty(); }));
        const std::string line = Lines(LogLevel::Error)[0];
        EXPECT_EQ(line.rfind("game/userInfo: the answer was not used: ", 0), 0u) << line;
        EXPECT_NE(line.find(c.problem), std::string::npos) << line;
        EXPECT_FALSE(NetworkManager::isLogin);
        EXPECT_TRUE(NetworkManager::userNo.empty());
        EXPECT_FALSE(NetworkManager::isGuestLogin);
        EXPECT_FALSE(PopupManager::Instance()->IsShown());
    }
    Settle();
    EXPECT_TRUE(server.Requests("game/over").empty());
    EXPECT_TRUE(server.Requests("game/get/prog/detail").empty());

    server.ClearAnswers();
    ASSERT_TRUE(LogIn("uuid-kim"));
    EXPECT_EQ(NetworkManager::userNo, "1001");
}

TEST_F(SchoolSessionTest, TheServersTextIsShownAndLoggedAsItIsBracesIncluded) {
    StartSession();
    server.SetAnswer("game/userInfo", 200, R"({"code":-1,"error":"{0} 계정 {오류"})");
    NetworkManager::uuid = "uuid-kim";
    NetworkManager::Login();
    PopupManager* popup = PopupManager::Instance();
    ASSERT_TRUE(RunUntil([popup] { return popup->IsShown(); }));
    EXPECT_EQ(popup->message->text, "{0} 계정 {오류");

    server.SetAnswer("game/prog/save", 200, R"({"code":1,"note":"{1}}"})");
    NetworkManager::isLogin = true;
    NetworkManager::userNo = "1001";
    NetworkManager::StageClear(0, 1, 0);
    ASSERT_TRUE(RunUntil([this] { return NetworkManager::Instance()->Outbox().Records().empty(); }));
    EXPECT_TRUE(Logged(LogLevel::Info, R"(game/prog/save: {"code":1,"note":"{1}}"})"));
    EXPECT_TRUE(Lines(LogLevel::Error).empty());
}

TEST_F(SchoolSessionTest, AUserNumberSentAsANumberIsTakenAsItsText) {
    StartSession();
    server.SetAnswer("game/userInfo", 200,
                     R"({"code":1,"data":{"userNo":1001,"uuid":"uuid-kim","isGuest":null}})");
    ASSERT_TRUE(LogIn("uuid-kim"));
    EXPECT_EQ(NetworkManager::userNo, "1001");
    EXPECT_FALSE(NetworkManager::isGuestLogin);
}

TEST_F(SchoolSessionTest, MangledStageClearAndTimeLogAnswersAreLoggedAndTheRecordKept) {
    StartSession();
    ASSERT_TRUE(LogIn("uuid-kim"));
    Settle();
    for (const char* body : {"", "null", R"({"code":"ok"})", "{\"code\":1"}) {
        SCOPED_TRACE(body);
        log.Sink().Clear();
        server.SetAnswer("game/prog/save", 200, body);
        server.SetAnswer("game/over", 200, body);
        NetworkManager::StageClear(0, 2, 0);
        NetworkManager::QuitGame(false);
        ASSERT_TRUE(RunUntil([this] { return Lines(LogLevel::Error).size() == 2; }));
        EXPECT_TRUE(Logged(LogLevel::Error, "game/prog/save: the answer was not used: "));
        EXPECT_TRUE(Logged(LogLevel::Error, "game/over: the answer was not used: "));
    }
    EXPECT_EQ(NetworkManager::Instance()->Outbox().Records().size(), 4u)
        << "unconfirmed, they wait for the next start";
}

TEST(ServerAnswerReading, TheUserInfoTimesMustBeTwoDigitHoursAndMinutes) {
    struct Case {
        const char* start;
        const char* end;
        bool taken;
    };
    for (const Case& c :
         {Case{"21:00", "08:00", true}, Case{"00:00", "23:59", true}, Case{"9:30", "13:00", false},
          Case{"12:00", "24:00", false}, Case{"12:00", "13:00:00", false}, Case{"12:00", " 13:00", false},
          Case{"", "13:00", false}, Case{"ab:cd", "13:00", false}}) {
        SCOPED_TRACE(std::string(c.start) + "-" + c.end);
        const std::string text = std::string(R"({"code":1,"data":{"userNo":"1","uuid":"u"},"startTime":")") +
                                 c.start + R"(","endTime":")" + c.end + "\"}";
        std::string problem;
        const auto answer = UserInfoAnswer::Read(text, Engine::DateTime(2027, 3, 2, 10, 0), problem);
        ASSERT_TRUE(answer.has_value()) << problem;
        EXPECT_EQ(answer->shutDownStart.has_value(), c.taken);
        EXPECT_EQ(answer->shutDownEnd.has_value(), c.taken);
        EXPECT_EQ(answer->periodProblem.empty(), c.taken);
        if (c.taken) {
            EXPECT_EQ(answer->shutDownStart->Date(), Engine::DateTime(2027, 3, 2));
        }
    }
    std::string problem;
    const auto oneEnd =
        UserInfoAnswer::Read(R"({"code":1,"data":{"userNo":"1","uuid":"u"},"startTime":"12:00"})",
                             Engine::DateTime(2027, 3, 2), problem);
    ASSERT_TRUE(oneEnd.has_value());
    EXPECT_FALSE(oneEnd->shutDownStart.has_value());
    EXPECT_TRUE(oneEnd->periodProblem.empty()) << "one end alone keeps the period as it was";
}

}  // namespace
}  // namespace Oskel::Pennyroad::Testing
