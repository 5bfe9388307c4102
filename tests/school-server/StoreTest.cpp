#include <cstdlib>
#include <fstream>
#include <string>

#include "SchoolServerFixture.h"
#include "apps/school-server/PasswordHash.h"
#include "apps/school-server/SqliteStore.h"

#include <gtest/gtest.h>

namespace SchoolServer::Testing {
namespace {

Store::Pupil Pupil(const std::string& login, const std::string& uuid) {
    Store::Pupil pupil;
    pupil.loginId = login;
    pupil.uuid = uuid;
    pupil.passwordHash = PasswordHash::Make("pw", 1000);
    return pupil;
}

TEST(SqliteStoreTest, KeepsEverythingInOneFileAcrossOpens) {
    TempFolder folder;
    const auto file = folder.path() / "school.db";
    {
        const auto store = SqliteStore::Open(file);
        EXPECT_EQ(store->AddPupil(Pupil("kim", "u-kim")).userNo, 1);
        EXPECT_EQ(store->AddPupil(Pupil("lee", "u-lee")).userNo, 2);
        EXPECT_THROW(store->AddPupil(Pupil("kim", "u-other")), Store::Error) << "login id taken";
        EXPECT_THROW(store->AddPupil(Pupil("park", "u-lee")), Store::Error) << "uuid taken";
        store->SetShutdown(Store::ShutdownPeriod{"21:00", "08:00"});
        store->AddTimeLog(1, "2027-01-01T12:00:00.000Z");
        EXPECT_TRUE(store->AddStageClear({1, 0, 3, 0, std::string(32, 'a'), "2027-01-01T12:00:01.000Z"}));
        EXPECT_FALSE(store->AddStageClear({1, 0, 4, 0, std::string(32, 'a'), "2027-01-01T12:00:02.000Z"}));
        EXPECT_TRUE(std::filesystem::exists(folder.path() / "school.db-wal")) << "write-ahead logging";
    }
    const auto store = SqliteStore::Open(file);
    EXPECT_EQ(store->AddPupil(Pupil("park", "u-park")).userNo, 3) << "numbers go on after the last";
    ASSERT_TRUE(store->PupilByLogin("lee"));
    EXPECT_EQ(store->PupilByLogin("lee")->uuid, "u-lee");
    EXPECT_EQ(store->PupilByUuid("u-kim")->loginId, "kim");
    EXPECT_EQ(store->PupilByUserNo(2)->loginId, "lee");
    EXPECT_EQ(store->PupilByLogin("' OR '1'='1"), std::nullopt) << "values are bound, never SQL";
    EXPECT_EQ(store->Shutdown()->start, "21:00");
    const Store::PupilRecords records = store->Records(1);
    EXPECT_EQ(records.timeLogs, std::vector<std::string>{"2027-01-01T12:00:00.000Z"});
    ASSERT_EQ(records.stageClears.size(), 1u);
    EXPECT_EQ(records.stageClears[0].stage, 3) << "the first of one record id stays";
}

TEST(SqliteStoreTest, RefusesAFileItCannotUse) {
    TempFolder folder;
    std::ofstream(folder.path() / "text.db") << "this is not a database, only long enough to look like one\n";
    EXPECT_THROW(SqliteStore::Open(folder.path() / "text.db"), Store::Error);
    EXPECT_THROW(SqliteStore::Open(folder.path() / "no-such-folder" / "school.db"), Store::Error);

    const auto newer = folder.path() / "newer.db";
    SqliteStore::Open(newer);
    ASSERT_EQ(
        std::system(("sqlite3 '" + newer.string() + "' 'UPDATE schema_version SET version = 99'").c_str()),
        0);
    try {
        SqliteStore::Open(newer);
        ADD_FAILURE() << "a schema this program does not know must be refused";
    } catch (const Store::Error& error) {
        EXPECT_NE(std::string(error.what()).find("schema version is 99"), std::string::npos) << error.what();
    }
}

TEST(PasswordHashTest, ChecksThePasswordAndNothingElse) {
    const std::string hash = PasswordHash::Make("비밀번호 1");
    EXPECT_EQ(hash.rfind("pbkdf2-sha256$100000$", 0), 0u) << hash;
    EXPECT_EQ(hash.find("비밀번호"), std::string::npos);
    EXPECT_TRUE(PasswordHash::Verify("비밀번호 1", hash));
    EXPECT_FALSE(PasswordHash::Verify("비밀번호 2", hash));
    EXPECT_FALSE(PasswordHash::Verify("", hash));
    EXPECT_NE(PasswordHash::Make("same", 1000), PasswordHash::Make("same", 1000)) << "a salt of its own";

    const std::string cheap = PasswordHash::Make("pw", 1000);
    const std::size_t last = cheap.rfind('$');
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
