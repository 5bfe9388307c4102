/*
 * Checks the two stores and the password hash directly, with no HTTP server between. The StoreTest
 * cases run once on SQLite and once on PostgreSQL through TestStore, and cover what survives a
 * reopening and what happens when several threads write at once. The other tests cover what
 * belongs to one store or to the hash alone: connections, files and schema versions that must be
 * refused with a Store::Error, and stored hash texts that must not match.
 */
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <latch>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "PostgresTestServer.h"
#include "SchoolServerFixture.h"
#include "apps/school-server/PasswordHash.h"
#include "apps/school-server/PostgresStore.h"
#include "apps/school-server/SqliteStore.h"
#include "apps/school-server/StarDocument.h"

#include <gtest/gtest.h>

namespace SchoolServer::Testing {
namespace {

// Uses 1000 iterations to keep the many pupils of these tests cheap. The user number is left
// alone, as the store gives it out in AddPupil.
Store::Pupil Pupil(const std::string& login, const std::string& uuid) {
    Store::Pupil pupil;
    pupil.loginId = login;
    pupil.uuid = uuid;
    pupil.passwordHash = PasswordHash::Make("pw", 1000);
    return pupil;
}

/// What each store must do the same way, run on both.
class StoreTest : public ::testing::TestWithParam<StoreKind> {
protected:
    // A database that cannot be had fails the test before its body could call Open on it.
    void SetUp() override {
        if (!database_.Problem().empty())
            GTEST_FAIL() << database_.Problem();
    }
    TestStore database_{GetParam()};
};

TEST_P(StoreTest, KeepsEverythingAcrossOpens) {
    {
        // The inner scope closes this store before the second Open, so what is read later comes
        // from the database and not from the first object's memory.
        const auto store = database_.Open();
        EXPECT_EQ(store->AddPupil(Pupil("kim", "u-kim")).userNo, 1);
        EXPECT_EQ(store->AddPupil(Pupil("lee", "u-lee")).userNo, 2);
        EXPECT_THROW(store->AddPupil(Pupil("kim", "u-other")), Store::Error) << "login id taken";
        EXPECT_THROW(store->AddPupil(Pupil("park", "u-lee")), Store::Error) << "uuid taken";
        store->SetShutdown(Store::ShutdownPeriod{"21:00", "08:00"});
        store->AddTimeLog(1, "2027-01-01T12:00:00.000Z");
        // Both clears carry the same record id, 32 times 'a', but name stages 3 and 4. The second
        // returns false and changes nothing, which the stage read back at the end confirms.
        EXPECT_TRUE(store->AddStageClear({1, 0, 3, 0, std::string(32, 'a'), "2027-01-01T12:00:01.000Z"}));
        EXPECT_FALSE(store->AddStageClear({1, 0, 4, 0, std::string(32, 'a'), "2027-01-01T12:00:02.000Z"}));
        // Looked at while the store is still open, since SQLite normally deletes the -wal file
        // when the last connection closes.
        if (GetParam() == StoreKind::Sqlite) {
            EXPECT_TRUE(std::filesystem::exists(database_.Folder() / "school.db-wal"))
                << "write-ahead logging";
        }
    }
    const auto store = database_.Open();
    // The two refused pupils above must not use up a number: kim has 1 and lee 2, so park gets 3.
    EXPECT_EQ(store->AddPupil(Pupil("park", "u-park")).userNo, 3) << "numbers go on after the last";
    // An assertion that stops the test, because the next line dereferences the result.
    ASSERT_TRUE(store->PupilByLogin("lee"));
    EXPECT_EQ(store->PupilByLogin("lee")->uuid, "u-lee");
    EXPECT_EQ(store->PupilByUuid("u-kim")->loginId, "kim");
    EXPECT_EQ(store->PupilByUserNo(2)->loginId, "lee");
    std::vector<std::string> logins;
    for (const Store::Pupil& pupil : store->Pupils())
        logins.push_back(pupil.loginId);
    EXPECT_EQ(logins, (std::vector<std::string>{"kim", "lee", "park"})) << "every pupil, by user number";
    EXPECT_EQ(store->PupilByLogin("' OR '1'='1"), std::nullopt) << "values are bound, never SQL";
    EXPECT_EQ(store->Shutdown()->start, "21:00");
    const Store::PupilRecords records = store->Records(1);
    EXPECT_EQ(records.timeLogs, std::vector<std::string>{"2027-01-01T12:00:00.000Z"});
    ASSERT_EQ(records.stageClears.size(), 1u);
    EXPECT_EQ(records.stageClears[0].stage, 3) << "the first of one record id stays";
}

TEST_P(StoreTest, WritersAtTheSameTimeKeepEachOthersRows) {
    // Every thread at once, so only the store's transactions and locks keep them apart: new
    // pupils each get a number of their own, star uploads to one pupil merge one after another
    // (each raises one star of its own; a lost update leaves a 0), and clears sent by every
    // thread with the same record ids are stored once each.
    const auto store = database_.Open();
    // Takes number 1 before the threads start, so the six pupils they add must get 2 to 7.
    const std::int64_t first = store->AddPupil(Pupil("first", "u-first")).userNo;
    constexpr int kThreads = 6;
    constexpr int kCells = 6;
    // Each thread writes only the element at its own index, here and in storedClears, so the
    // vectors need no lock.
    std::vector<std::int64_t> numbers(kThreads);
    std::vector<int> storedClears(kThreads);
    // Holds every thread until all six have arrived; without it the first could be done before the
    // last is created.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            numbers[static_cast<std::size_t>(t)] =
                store->AddPupil(Pupil("p" + std::to_string(t), "u-" + std::to_string(t))).userNo;
            for (int cell = 0; cell < kCells; ++cell) {
                nlohmann::ordered_json document;
                // Thread t owns the key "stage<t>" and sends six zeros with a single 3 in them.
                // Only a merge that starts from the latest stored text ends with six 3s under each
                // key.
                document["grade1"]["stage" + std::to_string(t)] = std::vector<int>(kCells, 0);
                document["grade1"]["stage" + std::to_string(t)][static_cast<std::size_t>(cell)] = 3;
                // Thread number, cell number and 30 times 'f' make 32 characters that no other
                // upload uses, so all 36 uploads must be kept.
                const std::string id = std::to_string(t) + std::to_string(cell) + std::string(30, 'f');
                // The merge is passed in as a function of the stored text, so the store can read,
                // merge and write as one step.
                store->SaveStars(first, id, "2027-01-01T12:00:00.000Z", document.dump(),
                                 [&](const std::string& stored) {
                                     return StarDocument::Text(
                                         StarDocument::Merge(*StarDocument::Parse(stored), document));
                                 });
                store->AddTimeLog(first, "2027-01-01T12:00:00.000Z");
                // The id depends on the cell alone, so all six threads send the same six ids. The
                // returned bool adds 1 for the thread whose row was stored and 0 for the others.
                storedClears[static_cast<std::size_t>(t)] +=
                    store->AddStageClear({first, 0, cell, 0, std::string(31, 'a') + std::to_string(cell),
                                          "2027-01-01T12:00:00.000Z"});
            }
        });
    }
    // The joins must come before the checks: they end the writing to the vectors and to the store.
    for (std::thread& thread : threads)
        thread.join();

    std::vector<std::int64_t> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::int64_t>{2, 3, 4, 5, 6, 7}));
    const Store::PupilRecords records = store->Records(first);
    ASSERT_TRUE(records.stars);
    const nlohmann::ordered_json stars = nlohmann::ordered_json::parse(*records.stars);
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(stars["grade1"]["stage" + std::to_string(t)],
                  nlohmann::ordered_json(std::vector<int>(kCells, 3)))
            << *records.stars;
    }
    // Six threads with six cells each give 36 uploads and 36 time logs, while the clears come down
    // to the six shared ids.
    EXPECT_EQ(records.starUploads.size(), std::size_t{kThreads * kCells});
    EXPECT_EQ(records.timeLogs.size(), std::size_t{kThreads * kCells});
    EXPECT_EQ(records.stageClears.size(), std::size_t{kCells});
    EXPECT_EQ(std::accumulate(storedClears.begin(), storedClears.end(), 0), kCells)
        << "each record id stored by exactly one of the threads";
}

// StoreKindName supplies the last part of the names, as in
// Stores/StoreTest.KeepsEverythingAcrossOpens/Postgres.
INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, kBothStores, StoreKindName);

TEST(PostgresStoreTest, RefusesWhatItCannotUseAndNeverShowsThePassword) {
    const std::string password = "pw-for-no-message";
    // Returns the error's text, or "opened" when nothing was thrown; that word holds none of the
    // expected reasons, so a connection wrongly accepted fails the check.
    const auto refusal = [](const std::string& connection) -> std::string {
        try {
            PostgresStore::Open(connection, 1);
        } catch (const Store::Error& error) {
            return error.what();
        }
        return "opened";
    };
    // An empty folder given as the host: libpq takes an absolute path as the directory of a Unix
    // socket, and there is none in it, so the connection fails without any network.
    TempFolder nowhere;
    struct Case {
        const char* name;
        std::string connection;
        const char* reason;
    } cases[] = {
        // libpq's own reason for this one quotes the word it could not read: the password.
        {"a password without its key", "host=" + nowhere.path().string() + " user=kim " + password,
         "cannot be read"},
        {"an unreadable URI", "postgresql://kim:" + password + "@localhost/db?" + password + "=1",
         "cannot be read"},
        {"no server there", "host=" + nowhere.path().string() + " user=kim password=" + password,
         "cannot connect to PostgreSQL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each message is checked twice: it must name the reason, and it must not contain the
        // password.
        const std::string message = refusal(c.connection);
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_EQ(message.find(password), std::string::npos) << message;
    }

    TestStore database(StoreKind::Postgres);
    ASSERT_EQ(database.Problem(), "");
    // Opened only to have the schema written; the returned store is dropped at once. The version
    // is then raised behind the store's back.
    database.Open();
    std::string error;
    ASSERT_TRUE(PostgresTestServer::Get().Execute(database.Connection(),
                                                  "UPDATE schema_version SET version = 99", &error))
        << error;
    EXPECT_NE(refusal(database.Connection()).find("schema version is 99"), std::string::npos)
        << "a schema this program does not know is refused";
}

TEST(SqliteStoreTest, RefusesAFileItCannotUse) {
    TempFolder folder;
    // The stream is a temporary, so the text is written and the file closed before the store tries
    // to open it.
    std::ofstream(folder.path() / "text.db") << "this is not a database, only long enough to look like one\n";
    EXPECT_THROW(SqliteStore::Open(folder.path() / "text.db"), Store::Error);
    EXPECT_THROW(SqliteStore::Open(folder.path() / "no-such-folder" / "school.db"), Store::Error);

    const auto newer = folder.path() / "newer.db";
    // Creates a valid database and closes it in the same statement, leaving the file free for the
    // command below.
    SqliteStore::Open(newer);
    // Needs the sqlite3 command-line program on the path; if it is missing or fails, the exit
    // status is not 0 and the test stops here.
    ASSERT_EQ(
        std::system(("sqlite3 '" + newer.string() + "' 'UPDATE schema_version SET version = 99'").c_str()),
        0);
    // Caught by hand and not with EXPECT_THROW, because the message has to name the version found.
    try {
        SqliteStore::Open(newer);
        ADD_FAILURE() << "a schema this program does not know must be refused";
    } catch (const Store::Error& error) {
        EXPECT_NE(std::string(error.what()).find("schema version is 99"), std::string::npos) << error.what();
    }
}

TEST(PasswordHashTest, ChecksThePasswordAndNothingElse) {
    const std::string hash = PasswordHash::Make("비밀번호 1");
    // Found at position 0 means the hash starts with this text: the scheme, then the iteration
    // count used when Make is given none.
    EXPECT_EQ(hash.rfind("pbkdf2-sha256$100000$", 0), 0u) << hash;
    EXPECT_EQ(hash.find("비밀번호"), std::string::npos);
    EXPECT_TRUE(PasswordHash::Verify("비밀번호 1", hash));
    EXPECT_FALSE(PasswordHash::Verify("비밀번호 2", hash));
    EXPECT_FALSE(PasswordHash::Verify("", hash));
    EXPECT_NE(PasswordHash::Make("same", 1000), PasswordHash::Make("same", 1000)) << "a salt of its own";

    const std::string cheap = PasswordHash::Make("pw", 1000);
    // The text reads scheme, iterations, salt and hash with '$' between them, so the last '$'
    // stands before the hash. The scheme's 13 characters put the first '$' at index 13; a search
    // from 14 finds the one after the iterations, and what follows it is salt and hash.
    const std::size_t last = cheap.rfind('$');
    // Each text breaks one thing: nothing at all, a bare password, another scheme, no hash, a hash
    // too long, zero iterations, a count too big for 32 bits, and "zz" for the hash. Verify must
    // answer false to each; an exception would fail the test as well.
    for (const std::string& broken :
         {std::string(""), std::string("pw"), "md5$1000$00$" + cheap.substr(last + 1), cheap.substr(0, last),
          cheap + "00", "pbkdf2-sha256$0$" + cheap.substr(cheap.find('$', 14) + 1),
          "pbkdf2-sha256$99999999999$" + cheap.substr(cheap.find('$', 14) + 1),
          cheap.substr(0, last + 1) + "zz"}) {
        EXPECT_FALSE(PasswordHash::Verify("pw", broken)) << broken;
    }
}

}  // namespace
}  // namespace SchoolServer::Testing
