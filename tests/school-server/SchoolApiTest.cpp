/*
 * Drives the school server's HTTP endpoints with form posts and compares the answers, and the rows
 * they leave behind, with what is expected. The SchoolApiTest cases run once for each kind of
 * store, on the pupils kim_, guest_ and locked_ that the fixture provides. They send requests
 * through Post or the HTTP client, then look past the answer with RecordsOf, since a retry or a
 * refusal is proved by what was stored. StarDocumentTest needs no server: it checks directly the
 * merging and parsing of star documents that the upload tests see from outside.
 */
#include <optional>
#include <string>
#include <vector>

#include "SchoolServerFixture.h"
#include "apps/school-server/StarDocument.h"
#include "platform/web/HttpContent.h"

#include <gtest/gtest.h>

namespace SchoolServer::Testing {
namespace {

using Json = nlohmann::ordered_json;

// Well-formed record ids have 32 characters with lower-case letters; the malformed cases below
// show that 31 characters or upper case are refused. Two different ids let a test tell a retry
// from a new record.
constexpr const char* kRecordA = "0123456789abcdef0123456789abcdef";
constexpr const char* kRecordB = "fedcba9876543210fedcba9876543210";

// Members keep the order in which they were written, because Json is the ordered kind.
Json Parsed(const char* text) {
    return Json::parse(text);
}

/// The endpoints on each store: every answer comes from the store's rows.
class SchoolApiTest : public SchoolServerFixture, public StoreParameterised {
protected:
    // GetParam is the store kind of the current run, so the fixture is built on that store before
    // the test body starts.
    SchoolApiTest() : SchoolServerFixture(GetParam()) {}
    std::string KimNo() const { return std::to_string(kim_.userNo); }
    // A valid stage clear of kim, which names the pupil by user number and the game as gameNo. The
    // default stage is the 3 that the first test looks for in the stored record.
    Fields StageClear(const std::string& recordId, const std::string& stage = "3") const {
        return {{"userNo", KimNo()}, {"gameNo", "6"}, {"grade", "0"},
                {"stageNum", stage}, {"level", "0"},  {"recordId", recordId}};
    }
    // Star uploads name the pupil by uuid and the game as gameId, unlike stage clears, so the two
    // forms cannot be swapped.
    Fields StarUpload(const std::string& starData, const std::string& recordId) const {
        return {{"gameId", "6"}, {"starData", starData}, {"uuid", kim_.uuid}, {"recordId", recordId}};
    }
};

TEST_P(SchoolApiTest, EachEndpointAnswersItsSuccessAndItsRefusals) {
    // The answer for a user who is not registered, shared by the endpoints that look up a uuid or
    // a user number.
    const std::string unknown = "{\"code\":-1,\"error\":\"등록되지 않은 사용자입니다.\"}";
    // One text serves a wrong password, an unknown id, empty fields and a locked account with a
    // wrong password, so the answer does not tell which it was. The lock shows only to someone who
    // gives the right password, as code -2.
    const std::string wrongLogin = "{\"code\":-1,\"error\":\"아이디 또는 비밀번호가 올바르지 않습니다.\"}";
    struct Case {
        const char* name;
        std::string path;
        Fields fields;
        std::string answer;  // the whole JSON answer, member order included
    };
    // The order matters, as all the cases run against one store: the download that expects "{}"
    // must come before the accepted upload, and the one that expects stage1 to start with 3 must
    // come after it. The refused uploads in between carry kRecordB, so they are not taken for
    // retries of kRecordA.
    const std::vector<Case> cases = {
        {"user info of a pupil",
         "game/userInfo",
         {{"gameNo", "6"}, {"uuid", kim_.uuid}},
         "{\"code\":1,\"data\":{\"userNo\":\"" + KimNo() + "\",\"uuid\":\"" + kim_.uuid +
             "\",\"isGuest\":false}}"},
        {"user info of the guest",
         "game/userInfo",
         {{"gameNo", "6"}, {"uuid", guest_.uuid}},
         "{\"code\":1,\"data\":{\"userNo\":\"" + std::to_string(guest_.userNo) + "\",\"uuid\":\"" +
             guest_.uuid + "\",\"isGuest\":true}}"},
        {"user info of an unknown uuid", "game/userInfo", {{"gameNo", "6"}, {"uuid", "nobody"}}, unknown},
        {"user info of a locked pupil",
         "game/userInfo",
         {{"gameNo", "6"}, {"uuid", locked_.uuid}},
         "{\"code\":-1,\"error\":\"사용이 중지된 계정입니다. 선생님께 문의해 주세요.\"}"},
        {"login with the right password",
         "game/login",
         {{"gameNo", "6"}, {"loginId", "kim"}, {"loginPw", "kim-password"}},
         "{\"code\":1,\"data\":{\"uuid\":\"" + kim_.uuid + "\"}}"},
        {"login of the guest",
         "game/login",
         {{"gameNo", "6"}, {"loginId", "guest"}, {"loginPw", "guest-password"}},
         "{\"code\":1,\"data\":{\"uuid\":\"" + guest_.uuid + "\"}}"},
        {"login with a wrong password",
         "game/login",
         {{"gameNo", "6"}, {"loginId", "kim"}, {"loginPw", "kim"}},
         wrongLogin},
        {"login of an unknown id",
         "game/login",
         {{"gameNo", "6"}, {"loginId", "lee"}, {"loginPw", "kim-password"}},
         wrongLogin},
        {"login with empty fields, as typed",
         "game/login",
         {{"gameNo", "6"}, {"loginId", ""}, {"loginPw", ""}},
         wrongLogin},
        {"login of a locked account",
         "game/login",
         {{"gameNo", "6"}, {"loginId", "locked"}, {"loginPw", "locked-password"}},
         "{\"code\":-2,\"error\":\"잠긴 계정입니다. 선생님께 문의해 주세요.\"}"},
        {"a locked account with a wrong password tells nothing of the lock",
         "game/login",
         {{"gameNo", "6"}, {"loginId", "locked"}, {"loginPw", "guess"}},
         wrongLogin},
        {"stage clear", "game/prog/save", StageClear(kRecordA), "{\"code\":1}"},
        {"stage clear of an unknown user number",
         "game/prog/save",
         {{"userNo", "999"},
          {"gameNo", "6"},
          {"grade", "0"},
          {"stageNum", "1"},
          {"level", "0"},
          {"recordId", kRecordA}},
         unknown},
        {"time log",
         "game/over",
         {{"userNo", KimNo()}, {"gameNo", "6"}, {"uuid", kim_.uuid}},
         "{\"code\":1}"},
        {"time log of an unknown user number",
         "game/over",
         {{"userNo", "999"}, {"gameNo", "6"}, {"uuid", kim_.uuid}},
         unknown},
        {"time log whose uuid is another pupil's",
         "game/over",
         {{"userNo", KimNo()}, {"gameNo", "6"}, {"uuid", guest_.uuid}},
         "{\"code\":-1,\"error\":\"사용자 정보가 일치하지 않습니다.\"}"},
        {"star download before any upload",
         "game/get/prog/detail",
         {{"uuid", kim_.uuid}, {"gameId", "6"}},
         "{\"code\":1,\"data\":{\"progDetailContent\":\"{}\"}}"},
        {"star download of an unknown uuid",
         "game/get/prog/detail",
         {{"uuid", "nobody"}, {"gameId", "6"}},
         unknown},
        {"star upload", "game/prog/detail/save",
         StarUpload("{\"grade1\":{\"stage1\":[3,0,0,0,0,0]}}", kRecordA), "{\"code\":1}"},
        {"star upload of an unknown uuid",
         "game/prog/detail/save",
         {{"gameId", "6"}, {"starData", "{}"}, {"uuid", "nobody"}, {"recordId", kRecordB}},
         unknown},
        {"star upload that is not an object", "game/prog/detail/save", StarUpload("[3,0,0]", kRecordB),
         "{\"code\":-1,\"error\":\"별 기록의 형식이 올바르지 않습니다.\"}"},
        {"star upload that is not JSON", "game/prog/detail/save", StarUpload("{\"grade1\":", kRecordB),
         "{\"code\":-1,\"error\":\"별 기록의 형식이 올바르지 않습니다.\"}"},
        {"star download after the upload",
         "game/get/prog/detail",
         {{"uuid", kim_.uuid}, {"gameId", "6"}},
         "{\"code\":1,\"data\":{\"progDetailContent\":\"{\\\"grade1\\\":{\\\"stage1\\\":[3,0,0,0,0,0]}}\"}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reply reply = Post(c.path, c.fields);
        ASSERT_TRUE(reply.answered) << reply.failure;
        // A well-formed request that is refused is still HTTP 200; the refusal is in the negative
        // code. Status 400 is for malformed requests, tested further down.
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, c.answer);
    }
    // Of three time logs, two stage clears and four star uploads in the table, one of each was
    // accepted.
    const Store::PupilRecords kim = RecordsOf(kim_);
    EXPECT_EQ(kim.timeLogs.size(), 1u) << "refused time logs store nothing";
    // An ASSERT, because the next line reads the first element and must not run on an empty list.
    ASSERT_EQ(kim.stageClears.size(), 1u);
    EXPECT_EQ(kim.stageClears[0].stage, 3);
    EXPECT_EQ(kim.starUploads.size(), 1u) << "refused uploads store nothing";
    EXPECT_TRUE(RecordsOf(guest_).timeLogs.empty()) << "the mismatched time log is nobody's";
}

TEST_P(SchoolApiTest, TheShutdownPeriodIsInTheUserInfoAnswerWhileSet) {
    // Asks the server anew at each call, so each expectation below shows the store's state at that
    // moment.
    const auto period = [&]() -> std::optional<std::pair<std::string, std::string>> {
        const Reply reply = Post("game/userInfo", {{"gameNo", "6"}, {"uuid", kim_.uuid}});
        EXPECT_EQ(reply.json.value("code", 0), 1);
        // Only an answer with neither time counts as no period. If just one were present, the pair
        // would hold an empty string for the other and the comparison would fail.
        if (!reply.json.contains("startTime") && !reply.json.contains("endTime"))
            return std::nullopt;
        EXPECT_FALSE(reply.json["data"].contains("startTime")) << "the times sit beside data, not in it";
        return std::make_pair(reply.json.value("startTime", ""), reply.json.value("endTime", ""));
    };
    EXPECT_EQ(period(), std::nullopt);
    store_->SetShutdown(Store::ShutdownPeriod{"21:00", "08:00"});
    EXPECT_EQ(period(), std::make_pair(std::string("21:00"), std::string("08:00")));
    // A second period replaces the first while the server runs, which an answer remembered from
    // the earlier request would not show.
    store_->SetShutdown(Store::ShutdownPeriod{"12:00", "13:00"});
    EXPECT_EQ(period(), std::make_pair(std::string("12:00"), std::string("13:00")));
    store_->SetShutdown(std::nullopt);
    EXPECT_EQ(period(), std::nullopt);
}

TEST_P(SchoolApiTest, ARecordIdIsStoredOncePerPupil) {
    // The same id goes to both endpoints, and each keeps one record of it: stage clears and star
    // uploads do not share their ids.
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(Post("game/prog/save", StageClear(kRecordA)).body, "{\"code\":1}")
            << "a retry is a success";
        EXPECT_EQ(Post("game/prog/detail/save", StarUpload("{\"grade1\":{\"stage1\":[1]}}", kRecordA)).body,
                  "{\"code\":1}");
    }
    // A new id makes a new record. The checks below also rely on stage clears coming back in the
    // order they were stored.
    Post("game/prog/save", StageClear(kRecordB, "4"));
    Store::PupilRecords records = RecordsOf(kim_);
    ASSERT_EQ(records.stageClears.size(), 2u);
    EXPECT_EQ(records.stageClears[0].recordId, kRecordA);
    EXPECT_EQ(records.stageClears[1].stage, 4);
    EXPECT_EQ(records.starUploads.size(), 1u);

    // A retried upload that (wrongly) carries other stars is still the one record: nothing changes.
    Post("game/prog/detail/save", StarUpload("{\"grade1\":{\"stage1\":[3,3]}}", kRecordA));
    // Had the retry been merged, stage1 would now be [3,3].
    EXPECT_EQ(RecordsOf(kim_).stars, "{\"grade1\":{\"stage1\":[1]}}");

    // The record id is the pupil's: another pupil's record with the same id is a record of its own.
    EXPECT_EQ(Post("game/prog/save", {{"userNo", std::to_string(guest_.userNo)},
                                      {"gameNo", "6"},
                                      {"grade", "0"},
                                      {"stageNum", "3"},
                                      {"level", "0"},
                                      {"recordId", kRecordA}})
                  .body,
              "{\"code\":1}");
    EXPECT_EQ(RecordsOf(guest_).stageClears.size(), 1u);
}

// Traces one merge through the endpoints. For stage1, [3,0,1,0,0,0] and [1,2,0,0,0,0] give the
// larger count at each place, [3,2,1,0,0,0]. The stage9 that only the server holds survives, label
// and client are added, and teacher, which is not a grade, is replaced as a whole, so its note
// becomes "b".
TEST_P(SchoolApiTest, StarUploadsKeepTheHigherCountsAndEveryMember) {
    Post("game/prog/detail/save",
         StarUpload("{\"grade1\":{\"stage1\":[3,0,1,0,0,0],\"stage9\":[2]},\"teacher\":{\"note\":\"a\"}}",
                    kRecordA));
    const Reply upload =
        Post("game/prog/detail/save", StarUpload("{\"grade1\":{\"stage1\":[1,2,0,0,0,0],\"label\":\"x\"},"
                                                 "\"client\":true,\"teacher\":{\"note\":\"b\"}}",
                                                 kRecordB));
    EXPECT_EQ(upload.body, "{\"code\":1}");
    const Reply download = Post("game/get/prog/detail", {{"uuid", kim_.uuid}, {"gameId", "6"}});
    // progDetailContent is a JSON document held as a string inside the JSON answer, so it has to
    // be parsed a second time. In the expected text the client's members come first and stage9,
    // known only to the server, follows them.
    EXPECT_EQ(Json::parse(download.json["data"].value("progDetailContent", "")),
              Parsed("{\"grade1\":{\"stage1\":[3,2,1,0,0,0],\"label\":\"x\",\"stage9\":[2]},\"client\":true,"
                     "\"teacher\":{\"note\":\"b\"}}"))
        << "higher counts of both, the client's members as it sent them, the server's own kept";
}

TEST_P(SchoolApiTest, UploadsAtTheSameTimeKeepEachOthersStars) {
    // Each upload raises one level of its own; merged one after another, nothing is lost.
    std::vector<Engine::Task<Engine::HttpResponse>> sent;
    // Level 0 sends [3,0,0,0,0,0], level 1 sends [0,3,0,0,0,0], and so on. The zeros must not
    // lower what another upload has raised.
    for (int level = 0; level < 6; ++level) {
        Json cells = Json::array({0, 0, 0, 0, 0, 0});
        cells[static_cast<std::size_t>(level)] = 3;
        Json document;
        document["grade1"]["stage1"] = cells;
        // The requests are all started before any is waited for, so that they can overlap at the
        // server. Each id is 31 letters and the level's digit, 32 characters in all; a shared id
        // would make the later uploads retries that change nothing.
        sent.push_back(
            client_.PostAsync(server_->Url() + "/api/game/prog/detail/save",
                              Engine::HttpContent::FormUrlEncoded(StarUpload(
                                  document.dump(), std::string(31, 'c') + std::to_string(level)))));
    }
    for (auto& task : sent) {
        // The limit turns uploads that block one another into a failed test instead of one that
        // hangs.
        ASSERT_TRUE(task.WaitFor(std::chrono::seconds(10)));
        EXPECT_EQ(task.Result().StatusCode(), 200);
    }
    // If two uploads merged into the same old document and each wrote its result, the later write
    // would drop the other's 3 and leave a 0 here.
    EXPECT_EQ(RecordsOf(kim_).stars, "{\"grade1\":{\"stage1\":[3,3,3,3,3,3]}}");
    EXPECT_EQ(RecordsOf(kim_).starUploads.size(), 6u);
}

// The rules of the merge, one per row. Counts are compared place by place, and places beyond the
// shorter array are kept: [1,2,3,0,0,0] with [2,2] gives [2,2,3,0,0,0]. Where either side is not a
// number, or the two shapes do not match, the received value wins, even over a stored 3.
TEST(StarDocumentTest, MergesCountByCount) {
    struct Case {
        const char* stored;
        const char* received;
        const char* merged;
    } cases[] = {
        {"{}", "{\"grade1\":{\"stage1\":[0,0,3,0,0,0]}}", "{\"grade1\":{\"stage1\":[0,0,3,0,0,0]}}"},
        {"{\"grade1\":{\"stage1\":[1,2,3,0,0,0]}}", "{\"grade1\":{\"stage1\":[2,2]}}",
         "{\"grade1\":{\"stage1\":[2,2,3,0,0,0]}}"},
        {"{\"grade1\":{\"stage1\":[3,\"x\"]}}", "{\"grade1\":{\"stage1\":[\"y\",1]}}",
         "{\"grade1\":{\"stage1\":[\"y\",1]}}"},  // only numbers are counts
        {"{\"grade1\":{\"stage1\":[3]}}", "{\"grade1\":{\"stage1\":{\"odd\":1}}}",
         "{\"grade1\":{\"stage1\":{\"odd\":1}}}"},  // not an array: the client's
        {"{\"grade1\":[1]}", "{\"grade1\":{\"stage1\":[1]}}", "{\"grade1\":{\"stage1\":[1]}}"},
        {"{\"gradeX\":{\"stage1\":[3]}}", "{\"gradeX\":{\"stage1\":[1]}}",
         "{\"gradeX\":{\"stage1\":[1]}}"},  // no grade of the document: a member like any other
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.received);
        // The arguments are not interchangeable: the stored document comes first and the received
        // one second, and the second wins wherever there are no counts to compare.
        EXPECT_EQ(StarDocument::Merge(Parsed(c.stored), Parsed(c.received)), Parsed(c.merged));
    }
    // A star document must be an object, so an array is refused however well formed it is.
    EXPECT_EQ(StarDocument::Parse("[1]"), std::nullopt);
    EXPECT_EQ(StarDocument::Parse(std::string(40, '[') + std::string(40, ']')), std::nullopt);
    // The outer object and 20 arrays make 21 levels, which is too deep, while the object and three
    // arrays below, 4 levels, are accepted.
    EXPECT_EQ(StarDocument::Parse("{\"a\":" + std::string(20, '[') + std::string(20, ']') + "}"),
              std::nullopt)
        << "too deep";
    EXPECT_NE(StarDocument::Parse("{\"a\":[[[1]]]}"), std::nullopt);
}

// Each case takes a valid form and spoils one thing, so the error can be traced to that field. The
// error text must name the field or the problem, and at the end the pupil must have no records at
// all.
TEST_P(SchoolApiTest, AMalformedRequestGets400AndStoresNothing) {
    const Fields userInfo = {{"gameNo", "6"}, {"uuid", kim_.uuid}};
    // Takes the form by value, so the valid one stays intact for the other cases. It changes a
    // field that is there and adds none.
    const auto with = [](Fields fields, const std::string& name, const std::string& value) {
        for (auto& [key, old] : fields) {
            if (key == name)
                old = value;
        }
        return fields;
    };
    const auto without = [](Fields fields, const std::string& name) {
        std::erase_if(fields, [&](const auto& field) { return field.first == name; });
        return fields;
    };
    // These would all be accepted as they stand. An entry that slipped through would therefore be
    // stored for kim and show in the checks at the end.
    const Fields clear = StageClear(kRecordB);
    const Fields over = {{"userNo", KimNo()}, {"gameNo", "6"}, {"uuid", kim_.uuid}};
    const Fields stars = StarUpload("{\"grade1\":{\"stage1\":[3]}}", kRecordB);
    const Fields login = {{"gameNo", "6"}, {"loginId", "kim"}, {"loginPw", "kim-password"}};
    Fields twice = over;
    // The repeated uuid has the same value as the first, so it is the repetition itself that is
    // refused.
    twice.emplace_back("uuid", kim_.uuid);
    struct Case {
        const char* name;
        const char* path;
        Fields fields;
        const char* error;  // a part of the error text
    };
    // Several values sit just past a limit: 65 characters for 64, 257 bytes for 256, 31 for 32,
    // and 9007199254740992, which is 2^53 itself. The star data is 65536 letters plus 8 characters
    // of JSON around them, 65544 bytes in all. An empty level is malformed, whereas the empty
    // login fields in the first test are an ordinary failed login.
    const std::vector<Case> cases = {
        {"unknown path", "game/nothing", userInfo, "no such endpoint"},
        {"no uuid", "game/userInfo", without(userInfo, "uuid"), "'uuid' is missing"},
        {"uuid over 64", "game/userInfo", with(userInfo, "uuid", std::string(65, 'a')), "'uuid'"},
        {"uuid with a space", "game/userInfo", with(userInfo, "uuid", "a b"), "'uuid'"},
        {"uuid with a control character", "game/userInfo", with(userInfo, "uuid", "a\x01"), "'uuid'"},
        {"another game", "game/userInfo", with(userInfo, "gameNo", "7"), "'gameNo'"},
        {"no game number", "game/over", without(over, "gameNo"), "'gameNo' is missing"},
        {"user number not a number", "game/over", with(over, "userNo", "abc"), "'userNo'"},
        {"user number zero", "game/over", with(over, "userNo", "0"), "'userNo'"},
        {"user number negative", "game/over", with(over, "userNo", "-1"), "'userNo'"},
        {"user number past 2^53", "game/over", with(over, "userNo", "9007199254740992"), "'userNo'"},
        {"user number with a plus", "game/over", with(over, "userNo", "+1"), "'userNo'"},
        {"a field twice", "game/over", twice, "more than once"},
        {"grade out of range", "game/prog/save", with(clear, "grade", "100"), "'grade'"},
        {"stage not an integer", "game/prog/save", with(clear, "stageNum", "3.5"), "'stageNum'"},
        {"level empty", "game/prog/save", with(clear, "level", ""), "'level'"},
        {"record id short", "game/prog/save", with(clear, "recordId", std::string(31, 'a')), "'recordId'"},
        {"record id upper case", "game/prog/save", with(clear, "recordId", std::string(32, 'A')),
         "'recordId'"},
        {"no record id", "game/prog/save", without(clear, "recordId"), "'recordId' is missing"},
        {"star data over 64 KiB", "game/prog/detail/save",
         with(stars, "starData", "{\"a\":\"" + std::string(64 * 1024, 'x') + "\"}"), "'starData'"},
        {"star upload without a record id", "game/prog/detail/save", without(stars, "recordId"),
         "'recordId'"},
        {"login id with a control character", "game/login", with(login, "loginId", "kim\n"), "'loginId'"},
        {"login id not UTF-8", "game/login", with(login, "loginId", "kim\xff"), "'loginId'"},
        {"password over 256 bytes", "game/login", with(login, "loginPw", std::string(257, 'p')), "'loginPw'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reply reply = Post(c.path, c.fields);
        ASSERT_TRUE(reply.answered) << reply.failure;
        EXPECT_EQ(reply.status, 400);
        // A malformed request is answered with an error object of status, error, path and
        // timestamp, not with the code and data of the other answers.
        EXPECT_EQ(reply.json.value("status", 0), 400);
        EXPECT_NE(reply.json.value("error", "").find(c.error), std::string::npos) << reply.body;
        EXPECT_EQ(reply.json.value("path", ""), std::string("/api/") + c.path);
        // The time differs from run to run, so only the length of its format is compared, 20
        // characters.
        EXPECT_EQ(reply.json.value("timestamp", "").size(), std::string("2027-01-01T12:00:00Z").size());
    }
    // Not a form, and not a POST.
    Engine::HttpClient& client = client_;
    const std::string url = server_->Url() + "/api/game/over";
    // The body is valid JSON but not a form, so its content type alone is enough for a 400.
    Engine::Task<Engine::HttpResponse> json =
        client.PostAsync(url, Engine::HttpContent::FromString("{\"userNo\":1}", "application/json"));
    Engine::Task<Engine::HttpResponse> get = client.GetAsync(url);
    ASSERT_TRUE(json.WaitFor(std::chrono::seconds(10)) && get.WaitFor(std::chrono::seconds(10)));
    EXPECT_EQ(json.Result().StatusCode(), 400);
    EXPECT_EQ(get.Result().StatusCode(), 400);

    const Store::PupilRecords records = RecordsOf(kim_);
    EXPECT_TRUE(records.timeLogs.empty());
    EXPECT_TRUE(records.stageClears.empty());
    EXPECT_TRUE(records.starUploads.empty());
    // No stars at all differs from an empty document: the store has nothing, although a download
    // would answer "{}".
    EXPECT_EQ(records.stars, std::nullopt);
}

TEST_P(SchoolApiTest, TheEndpointsAnswerUnderAnyBase) {
    // The endpoint is found by the end of the path, so whatever stands before /api/ does not
    // matter. PostForm is used because it takes the whole address.
    const std::string base = server_->Url() + "/test-server/v2";
    const Reply reply =
        PostForm(client_, base + "/api/game/userInfo", {{"gameNo", "6"}, {"uuid", kim_.uuid}});
    EXPECT_EQ(reply.json.value("code", 0), 1) << reply.body;
    EXPECT_EQ(PostForm(client_, base + "/game/userInfo", {{"gameNo", "6"}, {"uuid", kim_.uuid}}).status, 400)
        << "the path must still end in /api/<endpoint>";
}

// Registers the TEST_P cases above for each store in kBothStores, with StoreKindName giving the
// readable part of the test names. The plain StarDocumentTest is not affected and runs once.
INSTANTIATE_TEST_SUITE_P(Stores, SchoolApiTest, kBothStores, StoreKindName);

}  // namespace
}  // namespace SchoolServer::Testing
