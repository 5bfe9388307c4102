#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>
#include <unistd.h>

#include "framework/data/KFile.h"
#include "framework/util/DirectoryNotFoundError.h"
#include "framework/util/KUtil.h"
#include "platform/io/BinaryFormatter.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/reflect/Reflect.h"
#include "platform/tasks/MainThreadScope.h"

#include <gtest/gtest.h>

namespace KUtilSystemTestTypes {
struct Node {
    int value = 0;
    std::shared_ptr<Node> next;
};
BOOST_DESCRIBE_STRUCT(Node, (), (value, next))
}  // namespace KUtilSystemTestTypes
ENGINE_REFLECT(KUtilSystemTestTypes::Node);

namespace {

namespace fs = std::filesystem;
using KUtilSystemTestTypes::Node;
using Oskel::KUtil;

class KUtilSystemTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("kutil-system-" + std::to_string(::getpid()) + "-" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
    Engine::ScopedLogCapture log_;
};

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST_F(KUtilSystemTest, ArgumentsReachTheChildVerbatimWithoutAShell) {
    EXPECT_EQ(KUtil::SplitArguments(R"(a  "b c" "" d"e f"g)"),
              (std::vector<std::string>{"a", "b c", "", "de fg"}));
    // touch, started in the folder, makes one file per argument it got.
    fs::create_symlink("/usr/bin/touch", folder_ / "touch");
    const std::optional<int> child =
        KUtil::ExecuteProcess(folder_.string(), "touch", false, "\"; rm x\" \"$(id)\" `id`");
    ASSERT_TRUE(child);
    EXPECT_EQ(KUtil::WaitForExit(*child), 0);
    EXPECT_EQ(Names(folder_), (std::set<std::string>{"touch", "; rm x", "$(id)", "`id`"}));
    EXPECT_FALSE(KUtil::ExecuteProcess(folder_.string(), "no-such-program", false, ""));
}

TEST_F(KUtilSystemTest, ProcessesByNameAreThisUsersOnly) {
    fs::copy_file("/usr/bin/sleep", folder_ / "kutil-sleeper");
    const std::optional<int> child = KUtil::ExecuteProcess(folder_.string(), "kutil-sleeper", false, "30");
    ASSERT_TRUE(child);
    EXPECT_TRUE(KUtil::IsRunningProcess(*child));
    for (int i = 0; i < 200 && !KUtil::IsRunningProcess("kutil-sleeper", true); ++i) {
        usleep(5000);  // until the child has exec'd under its name
    }
    EXPECT_TRUE(KUtil::IsRunningProcess("kutil-sleeper", true));
    EXPECT_FALSE(KUtil::IsRunningProcess("kutil-sleepe", true));  // exactly that name
    KUtil::KillProcess("kutil-sleeper");
    EXPECT_NE(KUtil::WaitForExit(*child), 0);  // ended by the signal
    EXPECT_FALSE(KUtil::IsRunningProcess("kutil-sleeper", true));
}

TEST_F(KUtilSystemTest, FolderCopyAndDeleteNeverFollowFolderLinks) {
    const fs::path outside = folder_ / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "keep.txt") << "keep";
    const fs::path source = folder_ / "src";
    fs::create_directories(source / "sub");
    std::ofstream(source / "a.txt") << "a";
    std::ofstream(source / "sub" / "b.txt") << "b";
    fs::create_directory_symlink(outside, source / "link");
    fs::create_directory_symlink(source, source / "sub" / "loop");

    KUtil::DirectoryCopy(source.string(), (folder_ / "flat").string(), false);
    EXPECT_EQ(Names(folder_ / "flat"), (std::set<std::string>{"a.txt"}));
    KUtil::DirectoryCopy(source.string(), (folder_ / "deep").string(), true);
    EXPECT_EQ(Names(folder_ / "deep"), (std::set<std::string>{"a.txt", "sub"}));
    EXPECT_EQ(Names(folder_ / "deep" / "sub"), (std::set<std::string>{"b.txt"}));

    try {
        KUtil::DirectoryCopy((folder_ / "none").string(), (folder_ / "x").string(), true);
        FAIL();
    } catch (const Oskel::DirectoryNotFoundError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Source directory does not exist or could not be found: " + (folder_ / "none").string());
    }

    KUtil::DeleteFolder((source / "link").string(), true);  // the link goes, its target stays
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    KUtil::DeleteFolder(source.string(), true);
    EXPECT_FALSE(KUtil::ExistsFolder(source.string()));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
}

TEST_F(KUtilSystemTest, IniValues) {
    const std::string ini = (folder_ / "settings.ini").string();
    EXPECT_EQ(KUtil::ReadIniString("Main", "Volume", "def", ini), "def");  // no file
    KUtil::WriteIniString("Main", "Volume", "7", ini);
    KUtil::WriteIniString("Other", "Volume", "1", ini);
    KUtil::WriteIniString("main", "Name", "페니", ini);  // sections compare without case
    KUtil::WriteIniString("Main", "Volume", "8", ini);
    EXPECT_EQ(KUtil::ReadIniString("Main", "Volume", "", ini), "8");
    EXPECT_EQ(KUtil::ReadIniString("Other", "volume", "", ini), "1");
    EXPECT_EQ(KUtil::ReadIniString("Main", "Name", "", ini), "페니");
    EXPECT_EQ(KUtil::ReadIniString("Main", "Missing", "d", ini), "d");
    EXPECT_EQ(KUtil::ReadAllText(ini), "[Main]\nVolume=8\nName=페니\n[Other]\nVolume=1\n");
    KUtil::WriteIniString("Main", "Long", std::string(300, 'x'), ini);
    EXPECT_EQ(KUtil::ReadIniString("Main", "Long", "", ini).size(), 255u);
    KUtil::WriteIniString("Main", "Evil", "1\n[Other]\nVolume=9", ini);  // refused
    EXPECT_EQ(KUtil::ReadIniString("Other", "Volume", "", ini), "1");
}

TEST_F(KUtilSystemTest, SerializationShortcuts) {
    const std::vector<std::uint8_t> bytes =
        KUtil::MakeSerializableStream([](std::ostream& out) { out << "abc"; });
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'a', 'b', 'c'}));  // exactly what was written
    EXPECT_EQ(KUtil::MakeSerializableWriter([](Engine::BinaryWriter& w) { w.Write(std::int32_t{1}); }).size(),
              4u);

    const std::string file = (folder_ / "graph.bin").string();
    auto head = std::make_shared<Node>();
    head->value = 5;
    head->next = std::make_shared<Node>();
    head->next->value = 6;
    ASSERT_TRUE(KUtil::SerializeBinary(file, Engine::ValueRef(head)));
    const auto back = KUtil::DeserializeBinary<std::shared_ptr<Node>>(file);
    ASSERT_TRUE(back && *back && (*back)->next);
    EXPECT_EQ((*back)->next->value, 6);
    EXPECT_FALSE(KUtil::DeserializeBinary<std::shared_ptr<Node>>((folder_ / "none").string()));

    // A graph too deep to write: the error reaches the caller and the old file is whole.
    const std::vector<std::uint8_t> before = Oskel::KFile::ReadAllBytes(file);
    auto deep = std::make_shared<Node>();
    for (int i = 0; i < Engine::BinaryFormatter::kMaxDepth + 10; ++i) {
        auto node = std::make_shared<Node>();
        node->next = deep;
        deep = node;
    }
    EXPECT_ANY_THROW(KUtil::SerializeBinary(file, Engine::ValueRef(deep)));
    EXPECT_EQ(Oskel::KFile::ReadAllBytes(file), before);
    EXPECT_FALSE(KUtil::SerializeBinary((folder_ / "no-folder" / "x.bin").string(), Engine::ValueRef(head)));

    Node parsed;
    EXPECT_TRUE(KUtil::FromJson(KUtil::ToJson(Engine::ValueRef(*head)), Engine::ValueRef(parsed)));
    EXPECT_EQ(parsed.next->value, 6);
    EXPECT_FALSE(KUtil::FromJson<Node>("{\"value\": \"x\"}"));
}

struct NeverDone {
    bool IsDone() const { return false; }
};

TEST_F(KUtilSystemTest, WaitSyncRefusesTheMainThreadAndWaitsElsewhere) {
    {
        Engine::MainThreadScope scope;
        EXPECT_THROW(KUtil::WaitSync(NeverDone{}), std::logic_error);
    }
    int checks = 0;
    KUtil::WaitSync(
        NeverDone{}, [&] { return ++checks == 3; }, 1);
    EXPECT_EQ(checks, 3);
}

TEST_F(KUtilSystemTest, MailRefusesHeaderInjectionAndReportsAFailedServer) {
    EXPECT_FALSE(KUtil::SendEMail("a@example.org", "b@example.org\r\nBcc: c@example.org", "s", "body"));
    EXPECT_FALSE(KUtil::SendEMail("a@example.org", "b@example.org", "s\nBcc: x", "body"));
    const std::string previous = KUtil::s_smtpServerHost;
    KUtil::s_smtpServerHost = "smtp://127.0.0.1:9";  // nothing listens on the discard port
    EXPECT_FALSE(KUtil::SendEMail("a@example.org", "b@example.org", "s", "body"));
    KUtil::s_smtpServerHost = previous;
    EXPECT_EQ(log_.Sink().Texts(Engine::LogLevel::Error).size(), 3u);
}

TEST_F(KUtilSystemTest, WindowHelpersLogAndGiveZeroHere) {
    EXPECT_EQ(KUtil::WindowHandleByProcessID(::getpid()), 0);
    const KUtil::WinRect rect = KUtil::GetWindowRect(::getpid());
    EXPECT_EQ(rect.Right - rect.Left, 0);
    EXPECT_EQ(log_.Sink().Texts(Engine::LogLevel::Warning).size(), 2u);
}

}  // namespace
