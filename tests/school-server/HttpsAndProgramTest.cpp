/*
 * Tests the school server over HTTPS, first inside the test process and then as the built program
 * run in child processes. The program test adds a pupil, serves requests, stops the server and
 * lists the records, each step in a process of its own, so the database is all that carries data
 * from one to the next. What the test needs to know, such as the uuid, control token and port, it
 * reads from standard output. Standard error of the runs gathers in one file, which is searched
 * for expected messages and for secrets that must not be there.
 */
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SchoolServerFixture.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/web/WebTestSupport.h"
#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>

extern char** environ;

namespace SchoolServer::Testing {
namespace {

using namespace std::chrono_literals;
using Engine::WebTest::TestCertificates;

class SchoolHttpsTest : public SchoolServerFixture {};

TEST_F(SchoolHttpsTest, ServesHttpsWithTheGivenCertificate) {
    const TestCertificates& certs = TestCertificates::Get();
    SchoolHttpServer::Options options;
    options.https = true;
    options.certificateFile = certs.serverCert.string();
    options.privateKeyFile = certs.serverKey.string();
    StartServer(options);
    ASSERT_EQ(server_->Url().rfind("https://127.0.0.1:", 0), 0u) << server_->Url();

    // The server's certificate is signed by the test CA, so the client must be given that CA
    // before its first HTTPS request.
    client_.SetCaFile(certs.caFile.string());
    const Reply trusted =
        Post("game/login", {{"gameNo", "6"}, {"loginId", "kim"}, {"loginPw", "kim-password"}});
    EXPECT_EQ(trusted.body, "{\"code\":1,\"data\":{\"uuid\":\"" + kim_.uuid + "\"}}") << trusted.failure;
    EXPECT_EQ(SetFault("drop").status, 200) << "the control endpoint over HTTPS too";

    Engine::HttpClient untrusting;
    const Reply refused =
        PostForm(untrusting, server_->Url() + "/api/game/userInfo", {{"gameNo", "6"}, {"uuid", kim_.uuid}});
    EXPECT_FALSE(refused.answered) << "a client without the test CA does not trust the server";
    EXPECT_TRUE(RecordsOf(kim_).timeLogs.empty());

    // Capture starts only now, so the count of one error below belongs to the failed start alone.
    Engine::ScopedLogCapture log;
    SchoolHttpServer::Options badKey = options;
    // The rest is copied from the options that worked, which leaves the key as the cause of the
    // refusal.
    badKey.privateKeyFile = certs.otherHostKey.string();  // not the certificate's key
    badKey.controlToken = "t";
    SchoolHttpServer wrong(*store_, badKey);
    EXPECT_FALSE(wrong.Start()) << "a key that is not the certificate's is refused at start";
    EXPECT_EQ(log.Sink().Texts(Engine::LogLevel::Error).size(), 1u);
}

/// The built server program, run with arguments.
class Program : public Engine::Testing::ChildProgram {
public:
    Program(const std::vector<std::string>& args, const std::filesystem::path& errors)
        : ChildProgram(SCHOOL_SERVER_PROGRAM, args, errors) {}
};

// A file that cannot be opened gives empty text, not an error.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Runs one command to its end: the exit status and standard output.
std::pair<int, std::string> RunCommand(const std::vector<std::string>& args,
                                       const std::filesystem::path& errors) {
    // Output is read to its end before the wait, since a child blocked on output nobody reads
    // would never exit. A program that keeps serving would therefore hold this call up for good.
    Program program(args, errors);
    std::string out = program.ReadAll();
    return {program.Wait(), out};
}

/// The program on each store: --db FILE or --postgres CONNECTION.
class SchoolServerProgramTest : public ::testing::TestWithParam<StoreKind> {};

// Follows one pupil through the commands on each kind of store. Refused commands are mixed in on
// purpose: the later checks of shutdown times and password also show that those commands changed
// nothing.
TEST_P(SchoolServerProgramTest, ServesOverHttpsFromItsCommandsAndReadsBackTheRecords) {
    const TestStore database(GetParam());
    ASSERT_EQ(database.Problem(), "");
    const std::string flag = database.ProgramOptions()[0];
    // A connection string may hold a password (the test server trusts its local user and never
    // asks for it); it is as secret as the pupil's.
    const std::string connectionSecret = "a-connection-secret-for-no-log";
    // Only the Postgres run carries this extra secret; for the file store the value is a plain
    // path and stays as it is.
    const std::string db = database.ProgramOptions()[1] +
                           (GetParam() == StoreKind::Postgres ? " password=" + connectionSecret : "");
    const auto errors = database.Folder() / "stderr.txt";
    const std::string password = "a-secret-for-no-log";

    const auto [added, addedText] =
        RunCommand({"add-pupil", flag, db, "--login", "kim", "--password", password}, errors);
    ASSERT_EQ(added, 0) << ReadFile(errors);
    const std::size_t at = addedText.find("uuid: ");
    ASSERT_NE(at, std::string::npos) << addedText;
    // Takes what lies between the 6 characters of the label and the end of the line: with the
    // label at 10 and the newline at 20, the 4 characters from 16.
    const std::string uuid = addedText.substr(at + 6, addedText.find('\n', at) - at - 6);
    EXPECT_NE(addedText.find("userNo: 1\n"), std::string::npos) << addedText;
    EXPECT_EQ(RunCommand({"set-shutdown", flag, db, "--start", "21:00", "--end", "08:00"}, errors).first, 0);
    EXPECT_EQ(RunCommand({"set-shutdown", flag, db, "--start", "9:30", "--end", "08:00"}, errors).first, 2)
        << "a time that is not HH:mm";
    EXPECT_NE(RunCommand({"add-pupil", flag, db, "--login", "kim", "--password", "x"}, errors).first, 0)
        << "the login id is taken";

    const TestCertificates& certs = TestCertificates::Get();
    // Port 0 lets the system pick a free port, so the address has to be read from the program's
    // output.
    auto server = std::make_unique<Program>(
        std::vector<std::string>{"serve", flag, db, "--port", "0", "--https", "--cert",
                                 certs.serverCert.string(), "--key", certs.serverKey.string()},
        errors);
    const std::string tokenLine = server->ReadLine();
    ASSERT_EQ(tokenLine.rfind("control token: ", 0), 0u) << tokenLine << ReadFile(errors);
    // Skips the 15 characters of "control token: ".
    const std::string token = tokenLine.substr(15);
    EXPECT_EQ(token.size(), 32u);
    // Reading this line also waits until the server is listening, so the requests below cannot
    // come too early.
    const std::string listening = server->ReadLine();
    ASSERT_EQ(listening.rfind("listening on https://127.0.0.1:", 0), 0u) << listening;
    // Skips the 13 characters of "listening on ", leaving the scheme, host and port as the base
    // for each request.
    const std::string base = listening.substr(13);

    Engine::HttpClient client;
    client.SetCaFile(certs.caFile.string());
    // The times come from the accepted set-shutdown; the refused one with 9:30 must not have
    // replaced them.
    const Reply info = PostForm(client, base + "/api/game/userInfo", {{"gameNo", "6"}, {"uuid", uuid}});
    EXPECT_EQ(info.body, "{\"code\":1,\"data\":{\"userNo\":\"1\",\"uuid\":\"" + uuid +
                             "\",\"isGuest\":false},\"startTime\":\"21:00\",\"endTime\":\"08:00\"}")
        << info.failure;
    // This still works after the second add-pupil for kim, whose password x must not have taken
    // over.
    EXPECT_EQ(PostForm(client, base + "/api/game/login",
                       {{"gameNo", "6"}, {"loginId", "kim"}, {"loginPw", password}})
                  .json.value("code", 0),
              1)
        << "the password add-pupil stored";
    // Posted twice below with one recordId, first dropped and then answered, and listed as a
    // single stage clear at the end.
    const Fields clear = {{"userNo", "1"}, {"gameNo", "6"},
                          {"grade", "0"},  {"stageNum", "5"},
                          {"level", "0"},  {"recordId", "abcdef0123456789abcdef0123456789"}};
    EXPECT_EQ(PostForm(client, base + "/control/faults", {{"mode", "drop"}, {"token", token}}).status, 200);
    EXPECT_FALSE(PostForm(client, base + "/api/game/prog/save", clear).answered);
    EXPECT_EQ(PostForm(client, base + "/control/faults", {{"mode", "none"}, {"token", token}}).status, 200);
    EXPECT_EQ(PostForm(client, base + "/api/game/prog/save", clear).body, "{\"code\":1}");
    PostForm(client, base + "/api/game/over", {{"userNo", "1"}, {"gameNo", "6"}, {"uuid", uuid}});
    PostForm(client, base + "/api/game/prog/detail/save",
             {{"gameId", "6"},
              {"starData", "{\"grade1\":{\"stage1\":[0,0,0,0,2,0]}}"},
              {"uuid", uuid},
              {"recordId", "00000000000000000000000000000001"}});

    server->Signal(SIGTERM);
    EXPECT_EQ(server->ReadLine(), "stopped");
    EXPECT_EQ(server->Wait(), 0) << "a clean stop on SIGTERM";
    // The process has already ended here, so the records command reads only what reached the
    // database.
    server.reset();

    const auto [shown, records] = RunCommand({"records", flag, db, "--login", "kim"}, errors);
    EXPECT_EQ(shown, 0);
    EXPECT_NE(records.find("pupil 1: login kim, uuid " + uuid), std::string::npos) << records;
    EXPECT_NE(records.find("time logs: 1\n"), std::string::npos) << records;
    EXPECT_NE(records.find("stage clears: 1\n"), std::string::npos)
        << "the dropped clear and its retry: " << records;
    EXPECT_NE(records.find("grade 0, stage 5, level 0"), std::string::npos) << records;
    EXPECT_NE(records.find("stars: {\"grade1\":{\"stage1\":[0,0,0,0,2,0]}}"), std::string::npos) << records;
    EXPECT_EQ(RunCommand({"records", flag, db, "--uuid", "nobody"}, errors).first, 2);

    const std::string log = ReadFile(errors);
    // The log tells what the client could not see: the clear was stored with status 200 and only
    // its answer was dropped.
    EXPECT_NE(log.find("POST /api/game/prog/save 200 stored, dropped"), std::string::npos) << log;
    EXPECT_EQ(log.find(password), std::string::npos) << "the password never reaches the log";
    EXPECT_EQ(log.find(token), std::string::npos) << "nor the control token";
    EXPECT_EQ((log + addedText + records).find(connectionSecret), std::string::npos)
        << "nor the connection string's password";
}

INSTANTIATE_TEST_SUITE_P(Stores, SchoolServerProgramTest, kBothStores, StoreKindName);

// Exit status 2 is for arguments the program refuses, 1 for sound arguments it cannot carry out,
// such as an address it cannot bind or a database it cannot reach. Each serve here has to fail at
// start, as RunCommand returns only when the program ends.
TEST(SchoolServerCommandLineTest, RefusesWhatItCannotServe) {
    TempFolder folder;
    const std::string db = (folder.path() / "school.db").string();
    const auto errors = folder.path() / "stderr.txt";
    EXPECT_EQ(RunCommand({"serve", "--db", db, "--fault", "slow:fast"}, errors).first, 2);
    EXPECT_EQ(RunCommand({"serve", "--db", db, "--https"}, errors).first, 2) << "no certificate";
    // This address is reserved for documentation, so no interface of the machine should have it
    // and the bind fails.
    EXPECT_EQ(RunCommand({"serve", "--db", db, "--bind", "192.0.2.1"}, errors).first, 1);
    EXPECT_NE(ReadFile(errors).find("cannot bind to '192.0.2.1'"), std::string::npos) << ReadFile(errors);

    EXPECT_EQ(RunCommand({"serve"}, errors).first, 2) << "no database";
    EXPECT_EQ(RunCommand({"records", "--db", db, "--postgres", "host=/tmp", "--login", "kim"}, errors).first,
              2)
        << "two databases";
    const std::string secret = "a-secret-of-no-server";
    // PostgreSQL's client library takes a host that begins with a slash as a socket folder; no
    // server listens in this fresh one.
    EXPECT_EQ(
        RunCommand({"serve", "--postgres", "host=" + folder.path().string() + " password=" + secret}, errors)
            .first,
        1)
        << "no PostgreSQL server there";
    EXPECT_NE(ReadFile(errors).find("cannot connect to PostgreSQL"), std::string::npos) << ReadFile(errors);
    // This message comes from an earlier run than the one above, so the file must keep the text of
    // each run.
    EXPECT_NE(ReadFile(errors).find("give the database as --db FILE or --postgres CONNECTION"),
              std::string::npos);
    EXPECT_EQ(ReadFile(errors).find(secret), std::string::npos) << ReadFile(errors);

    // The teacher's password comes from a file of one line, and is never shown.
    const auto empty = folder.path() / "empty-password";
    const auto twoLines = folder.path() / "two-lines";
    std::ofstream(empty).close();
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program reads it.
    std::ofstream(twoLines) << "a-teacher-secret\nsecond line\n";
    for (const auto& file : {empty, twoLines})
        EXPECT_EQ(RunCommand({"serve", "--db", db, "--teacher-password-file", file.string()}, errors).first,
                  2);
    EXPECT_EQ(ReadFile(errors).find("a-teacher-secret"), std::string::npos);
    // In turn: no minutes, minutes past 59, too many hours, and no sign.
    for (const char* offset : {"+9", "+09:60", "+15:00", "09:00"})
        EXPECT_EQ(RunCommand({"serve", "--db", db, "--utc-offset", offset}, errors).first, 2) << offset;

    // The first run fills the database with pupils, which is why the same command fails the second
    // time.
    EXPECT_EQ(RunCommand({"demo-class", "--db", db}, errors).first, 0);
    EXPECT_EQ(RunCommand({"demo-class", "--db", db}, errors).first, 1)
        << "only into a database without pupils";
}

}  // namespace
}  // namespace SchoolServer::Testing
