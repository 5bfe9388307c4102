#include <string>
#include <vector>

#include "SchoolSessionTest.h"
#include "platform/json/JsonDocument.h"
#include "school/StarActiveManager.h"
#include "school/StarDataManager.h"
#include "school/StarDocument.h"

namespace Oskel::Pennyroad::Testing {
namespace {

using Engine::Json;
using Engine::LogLevel;

Json Parse(const std::string& text) {
    return Engine::JsonDocument::Parse(text).value();
}
std::string Text(const Json& json) {
    return Engine::JsonDocument::Serialize(json);
}

TEST(StarDocumentTest, CellsAreWrittenWhereTheyBelongWhateverTheDocumentHeld) {
    struct Case {
        const char* name;
        const char* before;
        int level;
        int stars;
        const char* after;
    };
    for (const Case& c : {
             Case{"empty document", "{}", 2, 3, R"({"grade1":{"stage1":[0,0,3,0,0,0]}})"},
             Case{"short array is padded", R"({"grade1":{"stage1":[1,2]}})", 4, 3,
                  R"({"grade1":{"stage1":[1,2,0,0,3,0]}})"},
             Case{"other members stay", R"({"v":2,"grade1":{"x":[9],"stage1":[1,0,0,0,0,0]}})", 1, 2,
                  R"({"v":2,"grade1":{"x":[9],"stage1":[1,2,0,0,0,0]}})"},
             Case{"grade of another kind", R"({"grade1":7})", 0, 1, R"({"grade1":{"stage1":[1,0,0,0,0,0]}})"},
             Case{"stage of another kind", R"({"grade1":{"stage1":"x"}})", 5, 1,
                  R"({"grade1":{"stage1":[0,0,0,0,0,1]}})"},
         }) {
        SCOPED_TRACE(c.name);
        Json document = Parse(c.before);
        StarDocument::SetStars(document, 0, 0, c.level, c.stars);
        EXPECT_EQ(Text(document), c.after);
    }
}

TEST(StarDocumentTest, ReadingTakesWhateverItFindsAsStarsWithinNoneToThree) {
    const Json document = Parse(R"({"grade1":{"stage1":[1,2,"3",-4,9,2.5]}})");
    const std::vector<int> expected = {1, 2, 0, 0, 3, 0};
    for (int level = 0; level < 6; ++level) {
        EXPECT_EQ(StarDocument::Stars(document, 0, 0, level), expected[level]) << level;
    }
    EXPECT_EQ(StarDocument::Stars(document, 0, 0, 6), 0);
    EXPECT_EQ(StarDocument::Stars(Parse(R"({"grade1":[1]})"), 0, 0, 0), 0);
    EXPECT_EQ(StarDocument::Stars(Parse("[]"), 0, 0, 0), 0);
}

TEST(StarDocumentTest, MergingKeepsTheHigherStarsOfEachCellAndEveryoneElsesMembers) {
    Json document = Parse(R"({"grade1":{"stage1":[3,0,1],"x":"server"},"extra":{"a":1}})");
    StarDocument::MergeHigher(document,
                              Parse(R"({"grade1":{"stage1":[1,2,0,0,0,1],"x":"local"},"mine":true})"));
    EXPECT_EQ(Text(document),
              R"({"grade1":{"stage1":[3,2,1,0,0,1],"x":"server"},"extra":{"a":1},"mine":true})");
    EXPECT_TRUE(StarDocument::Covers(document, Parse(R"({"grade1":{"stage1":[3,2,1]}})")));
    EXPECT_FALSE(StarDocument::Covers(document, Parse(R"({"grade1":{"stage1":[0,3]}})")));
    EXPECT_FALSE(StarDocument::Covers(Parse("{}"), Parse(R"({"grade1":{"stage1":[1]}})")));
    EXPECT_TRUE(StarDocument::Covers(Parse("{}"), Parse(R"({"grade1":{"stage1":[0,0]}})")));
}

TEST(StarDataManagerRules, StarsForARankAreFourMinusTheRank) {
    EXPECT_EQ(StarDataManager::CheckStarCount(1), 3);
    EXPECT_EQ(StarDataManager::CheckStarCount(2), 2);
    EXPECT_EQ(StarDataManager::CheckStarCount(3), 1);
    EXPECT_EQ(StarDataManager::CheckStarCount(4), 0);
}

/// The logged-in pupil "uuid-kim" with a stored document, stars fetched.
class StarSyncTest : public SchoolSessionTest {
protected:
    void LogInWith(const std::string& stored) {
        server.SetStoredStars("uuid-kim", stored);
        StartSession();
        ASSERT_TRUE(LogIn("uuid-kim"));
        ASSERT_TRUE(RunUntil([] { return StarDataManager::Instance()->HasDownloaded("uuid-kim"); }));
        Settle();
    }
    std::vector<int> Grid() const {
        const auto& grid = StarDataManager::Instance()->StarDatas();
        return {grid[0][0].begin(), grid[0][0].end()};
    }
    std::vector<std::string> Uploads() const {
        std::vector<std::string> sent;
        for (const auto& request : server.Requests("game/prog/detail/save")) {
            sent.push_back(request.Field("starData"));
        }
        return sent;
    }
};

TEST_F(StarSyncTest, ABetterRankRaisesTheCellAndSendsTheDocumentAndTheSameRankSendsNothing) {
    LogInWith(R"({"grade1":{"stage1":[0,0,1,0,0,0]}})");
    EXPECT_EQ(Grid(), (std::vector<int>{0, 0, 1, 0, 0, 0}));
    StarDataManager* stars = StarDataManager::Instance();
    stars->CheckNewRecord(0, 0, 2, StarDataManager::CheckStarCount(2));
    Settle();
    EXPECT_EQ(Grid(), (std::vector<int>{0, 0, 2, 0, 0, 0}));
    ASSERT_EQ(Uploads(), std::vector<std::string>{R"({"grade1":{"stage1":[0,0,2,0,0,0]}})"});
    const auto upload = server.Requests("game/prog/detail/save")[0];
    EXPECT_EQ(upload.Field("gameId"), "6");
    EXPECT_EQ(upload.Field("uuid"), "uuid-kim");
    EXPECT_TRUE(Logged(LogLevel::Info, R"([송신할 데이터] {"grade1":{"stage1":[0,0,2,0,0,0]}})"));
    EXPECT_TRUE(Logged(LogLevel::Info, "[송신 성공]"));

    stars->CheckNewRecord(0, 0, 2, StarDataManager::CheckStarCount(2));
    stars->CheckNewRecord(0, 0, 3, StarDataManager::CheckStarCount(4));
    Settle();
    EXPECT_EQ(Uploads().size(), 1u);
    EXPECT_TRUE(NetworkManager::Instance()->Outbox().Records().empty());
}

TEST_F(StarSyncTest, TheDownloadedDocumentFillsTheGridAndTheDisplay) {
    LogInWith(R"({"grade1":{"stage1":[1,2]}})");
    EXPECT_EQ(Grid(), (std::vector<int>{1, 2, 0, 0, 0, 0}));
    EXPECT_TRUE(Uploads().empty()) << "the server holds everything the game does";

    StarDataManager::Instance()->starDatas[0][0] = {3, 1, 0, 0, 0, 0};
    Engine::SceneObject* display = Engine::SceneObject::Create("Stars");
    display->SetActive(false);
    auto* manager = display->AddComponent<StarActiveManager>();
    std::vector<Engine::SceneObject*> icons;
    for (int k = 0; k < 18; ++k) {
        icons.push_back(Engine::SceneObject::Create("Star" + std::to_string(k), display->transform()));
        manager->LevelStars.emplace_back(icons.back());
    }
    display->SetActive(true);
    std::vector<int> shown;
    for (Engine::SceneObject* icon : icons) {
        shown.push_back(icon->activeSelf() ? 1 : 0);
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(StarSyncTest, ServerMembersGoBackUnchangedWithTheUpload) {
    LogInWith(R"({"grade1":{"stage1":[1,0,0,0,0,0]},"teacher":{"note":"잘했어요"}})");
    StarDataManager::Instance()->CheckNewRecord(0, 0, 1, 3);
    Settle();
    EXPECT_EQ(Uploads(), std::vector<std::string>{
                             R"({"grade1":{"stage1":[1,3,0,0,0,0]},"teacher":{"note":"잘했어요"}})"});
}

TEST_F(StarSyncTest, AFailedOrUnreadableDownloadLeavesTheGridAsItWas) {
    struct Case {
        const char* name;
        std::string body;
        LogLevel level;
        const char* line;
    };
    StartSession();
    NetworkManager::uuid = "uuid-kim";
    StarDataManager* stars = StarDataManager::Instance();
    stars->starDatas[0][0] = {1, 1, 1, 0, 0, 0};
    for (const Case& c : {
             Case{"code 0", R"({"code":0,"error":"점검 중 {0}"})", LogLevel::Warning,
                  "[수신 실패] 점검 중 {0}"},
             Case{"no content", R"({"code":1,"data":{}})", LogLevel::Error, "[수신 중 알 수 없는 오류] "},
             Case{"empty content", R"({"code":1,"data":{"progDetailContent":""}})", LogLevel::Error,
                  "[수신 중 알 수 없는 오류] the progress document is empty"},
             Case{"content not an object", R"({"code":1,"data":{"progDetailContent":"[1,2]"}})",
                  LogLevel::Error, "[수신 중 알 수 없는 오류] the progress document is not a JSON object"},
             Case{"content of another type", R"({"code":1,"data":{"progDetailContent":{"grade1":{}}}})",
                  LogLevel::Error, "[수신 중 알 수 없는 오류] "},
             Case{"not JSON", "<html>", LogLevel::Error, "[수신 중 알 수 없는 오류] the answer is not JSON"},
         }) {
        SCOPED_TRACE(c.name);
        log.Sink().Clear();
        server.SetAnswer("game/get/prog/detail", 200, c.body);
        stars->GetStarData();
        ASSERT_TRUE(RunUntil([&] { return !Lines(c.level).empty(); }));
        EXPECT_EQ(Lines(c.level)[0].rfind(c.line, 0), 0u) << Lines(c.level)[0];
        EXPECT_EQ(Grid(), (std::vector<int>{1, 1, 1, 0, 0, 0}));
        EXPECT_FALSE(stars->HasDownloaded("uuid-kim"));
    }
}

TEST_F(StarSyncTest, StarsNeverGoDownEvenOnAServerThatStoresWhatItGets) {
    server.SetMergeStars(false);
    server.SetStoredStars("uuid-kim", R"({"grade1":{"stage1":[3,0,0,0,0,0]}})");
    StartSession();
    NetworkManager::uuid = "uuid-kim";
    StarDataManager* stars = StarDataManager::Instance();
    // Records made before the pupil's stars are known wait for them.
    stars->CheckNewRecord(0, 0, 0, 1);
    stars->CheckNewRecord(0, 0, 1, 2);
    Settle();
    EXPECT_TRUE(Uploads().empty());

    stars->GetStarData();
    ASSERT_TRUE(RunUntil([this] { return Uploads().size() == 1; }));
    Settle();
    EXPECT_EQ(Uploads(), std::vector<std::string>{R"({"grade1":{"stage1":[3,2,0,0,0,0]}})"});
    EXPECT_EQ(Grid(), (std::vector<int>{3, 2, 0, 0, 0, 0}));
    stars->CheckNewRecord(0, 0, 0, 2);
    stars->CheckNewRecord(0, 0, 2, 1);
    Settle();
    EXPECT_EQ(server.StoredStars("uuid-kim"), R"({"grade1":{"stage1":[3,2,1,0,0,0]}})");
    EXPECT_TRUE(NetworkManager::Instance()->Outbox().Records().empty());
}

TEST_F(StarSyncTest, UploadsGoOneAtATimeAndTheLastCarriesEverything) {
    NetworkManager::attemptTimeoutSeconds = 0.3;
    LogInWith("{}");
    StarDataManager* stars = StarDataManager::Instance();
    server.SetMode(SchoolTestServer::Mode::StoreThenSilent);
    stars->CheckNewRecord(0, 0, 0, 1);
    ASSERT_TRUE(RunUntil([this] { return Uploads().size() == 1; }));
    stars->CheckNewRecord(0, 0, 1, 2);
    stars->CheckNewRecord(0, 0, 2, 3);
    EXPECT_EQ(NetworkManager::Instance()->Outbox().Records().size(), 1u)
        << "the newer record replaced the older";
    host.RunFrames(3);
    EXPECT_EQ(Uploads().size(), 1u) << "nothing else while one is on its way";
    server.SetMode(SchoolTestServer::Mode::Normal);
    ASSERT_TRUE(RunUntil([this] { return NetworkManager::Instance()->Outbox().Records().empty(); }, 0.1));
    const std::vector<std::string> uploads = Uploads();
    ASSERT_GE(uploads.size(), 2u);
    EXPECT_EQ(uploads.back(), R"({"grade1":{"stage1":[1,2,3,0,0,0]}})");
    EXPECT_EQ(server.StoredStars("uuid-kim"), R"({"grade1":{"stage1":[1,2,3,0,0,0]}})");
}

TEST_F(StarSyncTest, AnUploadTheServerRefusesIsLoggedWithItsText) {
    LogInWith("{}");
    server.SetAnswer("game/prog/detail/save", 200, R"({"code":-1,"error":"starData {not} an object"})");
    StarDataManager::Instance()->CheckNewRecord(0, 0, 0, 1);
    Settle();
    EXPECT_TRUE(Logged(LogLevel::Warning, "[송신 실패] starData {not} an object"));
    EXPECT_EQ(NetworkManager::Instance()->Outbox().Records().size(), 1u) << "kept for the next start";
    server.SetAnswer("game/prog/detail/save", 200, "{\"code\":");
    RestartSession();
    ASSERT_TRUE(LogIn("uuid-kim"));
    Settle();
    EXPECT_TRUE(Logged(LogLevel::Error, "[송신 중 알 수 없는 오류] the answer is not JSON"));
}

TEST_F(StarSyncTest, CellsOutsideTheGridAreRefused) {
    LogInWith("{}");
    StarDataManager* stars = StarDataManager::Instance();
    stars->CheckNewRecord(0, 0, 6, 3);
    stars->CheckNewRecord(1, 0, 0, 3);
    stars->CheckNewRecord(0, -1, 0, 3);
    Settle();
    EXPECT_TRUE(Uploads().empty());
    EXPECT_EQ(Lines(LogLevel::Error).size(), 3u);
}

}  // namespace
}  // namespace Oskel::Pennyroad::Testing
