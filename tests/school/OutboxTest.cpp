/*
 * Tests the school outbox, the JSON file of records that still wait for the server's confirmation.
 * The session tests drive NetworkManager against the in-test server while answers are lost, the
 * server is down or the file is damaged. They then compare the requests that arrived, the rows the
 * server stored and the ids read back by FileRecordIds. The recordId ties these views together: it
 * is in the file, goes out as a form field, and lets the server store a repeated record once. The
 * two SchoolOutboxTest cases use SchoolOutbox directly, without a session.
 */
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "SchoolSessionTest.h"
#include "platform/json/JsonDocument.h"
#include "school/SchoolOutbox.h"
#include "school/StarDataManager.h"

namespace Oskel::Pennyroad::Testing {
namespace {

using Engine::LogLevel;

// A file that cannot be opened reads as an empty string, because the iterator is at its end from
// the start.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// The record ids the outbox file holds.
std::vector<std::string> FileRecordIds(const std::filesystem::path& file) {
    std::vector<std::string> ids;
    // Text that does not parse and a document without "records" both give an empty list, so an
    // empty result does not prove that the file exists.
    const auto json = Engine::JsonDocument::Parse(ReadFile(file));
    if (json && json->contains("records")) {
        for (const auto& record : (*json)["records"]) {
            // A record without the key adds an empty string, so the size of the list is still the
            // number of records.
            ids.push_back(record.value("recordId", ""));
        }
    }
    return ids;
}

TEST_F(SchoolSessionTest, AStageClearIsStoredOnceWhenItsAnswerIsLost) {
    // Short enough for the unanswered attempt to give up well within the five real seconds that
    // the timeout wait below allows.
    NetworkManager::attemptTimeoutSeconds = 0.3;
    StartSession();
    ASSERT_TRUE(LogIn("uuid-kim"));
    // Lets the login's own traffic end first, so that the change of mode hits nothing but the
    // stage clear.
    Settle();
    server.SetMode(SchoolTestServer::Mode::StoreThenSilent);
    NetworkManager::StageClear(0, 3, 0);
    ASSERT_TRUE(RunUntil([this] { return server.Requests("game/prog/save").size() == 1; }));
    // The idle step of 0 keeps the fake clock still, so the pause before the retry cannot run out
    // until the mode is back to Normal.
    ASSERT_TRUE(RunUntil([this] { return Logged(LogLevel::Warning, "timeout"); }, 0.0, 5.0));
    server.SetMode(SchoolTestServer::Mode::Normal);
    // The clock now moves 0.1 s per idle frame. The first pause lasts 0.5 to 1.5 s, so the second
    // attempt goes after roughly 5 to 15 such frames.
    ASSERT_TRUE(RunUntil([this] { return NetworkManager::Instance()->Outbox().Records().empty(); }, 0.1));

    const auto attempts = server.Requests("game/prog/save");
    ASSERT_EQ(attempts.size(), 2u);
    EXPECT_EQ(attempts[0].fields, attempts[1].fields) << "the retry is the same record";
    EXPECT_TRUE(SchoolOutbox::IsRecordId(attempts[0].Field("recordId")));
    EXPECT_EQ(attempts[0].fields, (std::vector<std::pair<std::string, std::string>>{
                                      {"userNo", "1001"},
                                      {"gameNo", "6"},
                                      {"grade", "0"},
                                      {"stageNum", "3"},
                                      {"level", "0"},
                                      {"recordId", attempts[0].Field("recordId")}}));
    // The first attempt was stored although its answer never came. The second carries the same
    // userNo and recordId, so the server confirms it without adding a row.
    EXPECT_EQ(server.StageClearRows().size(), 1u);
    EXPECT_TRUE(FileRecordIds(OutboxFile()).empty()) << "a confirmed record leaves the file";
    EXPECT_TRUE(Logged(LogLevel::Info, "game/prog/save: {\"code\":1}"));
}

TEST_F(SchoolSessionTest, EveryRecordArrivesOnceAfterTheServerWasDownAcrossARestart) {
    StartSession();
    ASSERT_TRUE(LogIn("uuid-kim"));
    Settle();
    server.SetMode(SchoolTestServer::Mode::Unavailable);
    for (const int stage : {1, 2, 3}) {
        NetworkManager::StageClear(0, stage, 0);
    }
    StarDataManager::Instance()->CheckNewRecord(0, 0, 4, 2);
    // One record at a time: only the first is tried while the server is down.
    ASSERT_TRUE(RunUntil([this] { return server.Requests("game/prog/save").size() == 4; }, 0.05));
    // A set of the ids seen: if a later record were tried while the first still fails, it would
    // hold more than one.
    std::set<std::string> tried;
    const auto attempts = server.Requests("game/prog/save");
    for (std::size_t k = 0; k < attempts.size(); ++k) {
        tried.insert(attempts[k].Field("recordId"));
        if (k > 0) {
            // Spaced by the backoff, on the (fake) wall clock.
            const double nominal = RetryPolicy::NominalPauseSeconds(static_cast<int>(k));
            // For k = 3 the nominal pause is 4 s, so the gap must lie between 2 and 6.06 s. The
            // extra 0.06 covers the 0.05 s clock step, by which an attempt can start late.
            EXPECT_GE(attempts[k].stamp - attempts[k - 1].stamp, nominal * 0.5) << k;
            EXPECT_LE(attempts[k].stamp - attempts[k - 1].stamp, nominal * 1.5 + 0.06) << k;
        }
    }
    EXPECT_EQ(tried.size(), 1u);
    const std::vector<std::string> recorded = FileRecordIds(OutboxFile());
    ASSERT_EQ(recorded.size(), 4u) << "three stage clears and one star upload, on disk";

    // The game closes and starts again; the server is back.
    RestartSession();
    server.SetMode(SchoolTestServer::Mode::Normal);
    // Nobody has logged in since the restart. The stage clears can go from the file alone because
    // their userNo was saved among their fields.
    ASSERT_TRUE(RunUntil([this] { return server.StageClearRows().size() == 3; }, 0.1));
    std::vector<std::string> stored;
    for (const auto& row : server.StageClearRows()) {
        stored.push_back(row.Field("recordId"));
    }
    EXPECT_EQ(stored, std::vector<std::string>(recorded.begin(), recorded.begin() + 3))
        << "in the order recorded";
    // Gives a star upload time to go out wrongly; without this wait the empty request list would
    // prove little.
    Settle();
    EXPECT_TRUE(server.Requests("game/prog/detail/save").empty()) << "stars wait for the pupil's download";
    // Index 3 is the star upload, added after the three stage clears.
    EXPECT_EQ(FileRecordIds(OutboxFile()), std::vector<std::string>{recorded[3]});

    ASSERT_TRUE(LogIn("uuid-kim"));
    ASSERT_TRUE(RunUntil([this] { return NetworkManager::Instance()->Outbox().Records().empty(); }, 0.1));
    // The arguments (0, 0, 4, 2) come back as the value 2 at index 4 of stage1 in grade1: grade
    // and stage count from 0 in the call and from 1 in the document's keys.
    EXPECT_EQ(server.StoredStars("uuid-kim"), R"({"grade1":{"stage1":[0,0,0,0,2,0]}})");
    Settle();
    EXPECT_EQ(server.StageClearRows().size(), 3u);
    EXPECT_EQ(server.Requests("game/prog/detail/save").size(), 1u);
}

TEST_F(SchoolSessionTest, ARecordTheServerRefusesWaitsForTheNextStart) {
    StartSession();
    ASSERT_TRUE(LogIn("uuid-kim"));
    Settle();
    // The refusal is in the body's code, under HTTP status 200, so the request itself succeeds and
    // the backoff for failed requests does not apply.
    server.SetAnswer("game/prog/save", 200, R"({"code":-1,"error":"unknown userNo"})");
    NetworkManager::StageClear(0, 1, 0);
    NetworkManager::StageClear(0, 2, 0);
    Settle();
    // Unlike a server that is down, a refusal does not hold up the records behind it.
    EXPECT_EQ(server.Requests("game/prog/save").size(), 2u) << "each tried once, the second after the first";
    EXPECT_EQ(FileRecordIds(OutboxFile()).size(), 2u);

    // The fixed answer goes before the restart, so the first tries of the new session reach the
    // server's normal storing.
    server.ClearAnswers();
    RestartSession();
    ASSERT_TRUE(RunUntil([this] { return NetworkManager::Instance()->Outbox().Records().empty(); }, 0.1));
    EXPECT_EQ(server.StageClearRows().size(), 2u);
    EXPECT_TRUE(FileRecordIds(OutboxFile()).empty());
}

TEST_F(SchoolSessionTest, ADamagedOutboxFileIsSetAsideAndTheSessionWorks) {
    {
        // The inner block closes the stream, which writes the text out before the session loads
        // the file.
        std::ofstream out(OutboxFile());
        // The text breaks off inside the array, so the document as a whole cannot be parsed.
        out << "{\"records\": [ {\"recordId\": \"not-an-id\"";
    }
    StartSession();
    EXPECT_TRUE(Logged(LogLevel::Error, "cannot be read"));
    std::filesystem::path aside = OutboxFile();
    // Appends to the file name without a separator, giving school-outbox.json.damaged in the same
    // folder.
    aside += ".damaged";
    EXPECT_TRUE(std::filesystem::exists(aside));
    ASSERT_TRUE(LogIn("uuid-kim"));
    NetworkManager::StageClear(0, 1, 0);
    ASSERT_TRUE(RunUntil([this] { return server.StageClearRows().size() == 1; }));
}

TEST_F(SchoolSessionTest, DamagedRecordsAreSkippedAndTheWholeOnesKept) {
    const std::string good = SchoolOutbox::NewRecordId();
    {
        std::ofstream out(OutboxFile());
        // Three records: the first has an id of four characters and no fields, the second is
        // whole, and the third has numbers where a field's name and value should be strings. The
        // document itself parses, so the damage is judged record by record and the log counts 2.
        out << R"({"records":[)"
            << R"({"recordId":"0123","path":"game/prog/save","fields":[]},)"
            << R"({"recordId":")" << good
            << R"(","path":"game/prog/save","fields":[["userNo","1001"],["gameNo","6"],)"
            << R"(["grade","0"],["stageNum","5"],["level","0"],["recordId",")" << good << R"("]]},)"
            << R"({"recordId":")" << SchoolOutbox::NewRecordId()
            << R"(","path":"game/prog/save","fields":[[1,2]]}]})";
    }
    StartSession();
    EXPECT_TRUE(Logged(LogLevel::Error, "2 damaged record(s)"));
    ASSERT_TRUE(RunUntil([this] { return server.StageClearRows().size() == 1; }));
    EXPECT_EQ(server.StageClearRows()[0].Field("recordId"), good);
}

TEST(SchoolOutboxTest, RecordIdsAreRandomLowercaseHex) {
    std::set<std::string> ids;
    for (int k = 0; k < 100; ++k) {
        const std::string id = SchoolOutbox::NewRecordId();
        EXPECT_TRUE(SchoolOutbox::IsRecordId(id)) << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 100u);
    // An id is exactly 32 lowercase hex digits. The texts break this by being empty, ending in an
    // uppercase F, having 31 digits, having 33, and ending in g.
    for (const char* text : {"", "0123456789abcdef0123456789abcdeF", "0123456789abcdef0123456789abcde",
                             "0123456789abcdef0123456789abcdefa", "0123456789abcdef0123456789abcdeg"}) {
        EXPECT_FALSE(SchoolOutbox::IsRecordId(text)) << text;
    }
}

TEST(SchoolOutboxTest, EveryChangeIsOnDiskAndNoTemporaryFileIsLeft) {
    Engine::ScopedLogCapture log;
    // The random id in the name keeps runs that share the temporary folder apart.
    const auto folder =
        std::filesystem::temp_directory_path() / ("pennyroad-outbox-" + SchoolOutbox::NewRecordId());
    // Neither the folder nor "deeper" exists yet, so saving has to create both.
    const auto file = folder / "deeper" / "outbox.json";
    SchoolOutbox outbox;
    outbox.Load(file);
    const std::string first = outbox.Add("game/prog/save", {{"userNo", "1"}});
    const std::string second = outbox.Add("game/prog/detail/save", {{"uuid", "u"}});
    // Passing the second id makes this record take that one's place, which is why the third alone
    // is left after the first is removed.
    const std::string third = outbox.Add("game/prog/detail/save", {{"uuid", "u"}}, second);
    EXPECT_TRUE(outbox.Remove(first));
    EXPECT_FALSE(outbox.Remove(first));

    // A second object has nothing in memory, so what it holds after Load must have come from the
    // disk.
    SchoolOutbox reread;
    reread.Load(file);
    ASSERT_EQ(reread.Records().size(), 1u);
    EXPECT_EQ(reread.Records()[0].recordId, third);
    // Add puts the recordId behind the caller's fields itself.
    EXPECT_EQ(reread.Records()[0].fields, (OutboxRecord::Fields{{"uuid", "u"}, {"recordId", third}}));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"outbox.json"});
    EXPECT_TRUE(log.Sink().Lines().empty());
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Oskel::Pennyroad::Testing
