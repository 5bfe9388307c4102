/*
 * Exercises whole-file reads and writes, line-based text files and their async forms against a
 * real disk. The fixture gives each test an empty folder of its own, plus a runtime that has to be
 * stepped by hand for work bound to the main thread to go on. Tests that start a task therefore
 * pass it to FinishOnMain before looking at its result. Two checks recur: the content read back,
 * and the folder listing, which would show a leftover temporary file. Text files opened by
 * relative name land in the application's data folder instead and are removed separately.
 */
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include "framework/data/KFile.h"
#include "framework/data/KSerialization.h"
#include "framework/events/KScheduler.h"
#include "platform/host/Application.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/scene/Runtime.h"
#include "platform/tasks/MainThread.h"
#include "platform/tasks/ThreadPool.h"

#include <gtest/gtest.h>

namespace {

using Oskel::KFile;
using Bytes = std::vector<std::uint8_t>;

class KFileTest : public ::testing::Test {
protected:
    // The process id and test name keep parallel runs apart. The folder is removed before it is
    // made, because a run that died earlier may have left files under the same id, and Entries()
    // would list them.
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("kfile-test-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Path(const std::string& name) const { return (folder_ / name).string(); }
    /// Whatever is in the folder besides the files named.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no defined order, so the names are sorted to compare with a
        // fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Steps the runtime until the task completes, and gives up after 5000 frames so that a stuck
    // task fails the test instead of hanging it. That is 100 seconds of runtime time but at least
    // one second of real time, since each frame sleeps 200 microseconds to let worker threads
    // progress. A faulted task counts as finished too, so callers check IsFaulted or Result
    // afterwards.
    template <class T>
    bool FinishOnMain(const Engine::Task<T>& task) {
        for (int frame = 0; frame < 5000 && !task.IsCompleted(); ++frame) {
            runtime_.Step(0.02);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return task.IsCompleted();
    }

    Engine::ScopedLogCapture log_;
    Engine::Runtime runtime_;
    // Made with this run's runtime, so the main thread's context it records is this one.
    Oskel::KScheduler* scheduler_ = Oskel::KScheduler::Instance();
    std::filesystem::path folder_;
};

TEST_F(KFileTest, BinaryFilesOpenForReadingOnlyWhenTheyExist) {
    EXPECT_EQ(KFile::OpenBinary(Path("missing.bin"), true), nullptr);
    {
        auto file = KFile::OpenBinary(Path("data.bin"), false);
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(KFile::Exists(Path("data.bin"))) << "created empty at once";
        EXPECT_EQ(std::filesystem::file_size(Path("data.bin")), 0u);
        // Holds only if a binary file has no text writer: with one, the right side would be null
        // while Stream() is not.
        EXPECT_EQ(file->Stream(), static_cast<std::ios*>(file->StreamWriter() ? nullptr : file->Stream()));
        // 258 is 0x0102, so its two low bytes differ and a mix-up in byte order would read back as
        // another number.
        file->BinaryWriter()->Write(std::int32_t{258});
        file->Dispose();
        file->Dispose();  // a second one does nothing
        EXPECT_EQ(file->BinaryWriter(), nullptr);
        EXPECT_EQ(file->Stream(), nullptr);
    }
    auto file = KFile::OpenBinary(Path("data.bin"), true);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->BinaryReader()->ReadInt32(), 258);
    EXPECT_EQ(file->StreamWriter(), nullptr);
}

TEST_F(KFileTest, WholeFilesAreReplacedAndTextSkipsAByteOrderMark) {
    KFile::WriteAllText(Path("a.txt"), "old");
    // The mark takes 3 bytes and the text 7 (two Hangul syllables of 3 bytes each and a space),
    // which gives the size checked below. ReadAllText drops the mark, while ReadAllBytes still
    // shows it.
    KFile::WriteAllText(Path("a.txt"), "\xEF\xBB\xBF새 글");
    EXPECT_EQ(KFile::ReadAllText(Path("a.txt")), "새 글");
    EXPECT_EQ(KFile::ReadAllBytes(Path("a.txt")).size(), 3u + 7u)
        << "written as given: no mark added or removed";
    EXPECT_THROW(KFile::ReadAllText(Path("missing.txt")), std::filesystem::filesystem_error);
    // The parent folders do not exist, and writing does not create them.
    EXPECT_THROW(KFile::WriteAllText(Path("no/such/folder.txt"), "x"), std::filesystem::filesystem_error);

    KFile::WriteAllBinaryDatas(Path("graph.bin"),
                               [](const Engine::BinaryFormatter& formatter, Engine::BinaryWriter& out) {
                                   const Engine::Vector3 v(1, 2, 3);
                                   formatter.Serialize(out, Engine::ValueRef(v));
                               });
    Engine::Vector3 read;
    EXPECT_TRUE(KFile::ReadAllBinaryDatas(
        Path("graph.bin"), [&](const Engine::BinaryFormatter& formatter, Engine::BinaryReader& in) {
            read = formatter.Deserialize<Engine::Vector3>(in);
        }));
    EXPECT_EQ(read, Engine::Vector3(1, 2, 3));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a.txt", "graph.bin"})) << "no temporaries left";
}

TEST_F(KFileTest, AFailingWriteKeepsTheOldFileAndLeavesNoTemporary) {
    KFile::WriteAllBytes(Path("keep.bin"), Bytes(100, 7));
    // A disk that fills up midway: the process may write no file past 1000 bytes.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    // Only the soft limit is lowered. The hard limit stays, so an unprivileged process may raise
    // the soft one again afterwards.
    limited.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    EXPECT_THROW(KFile::WriteAllBytes(Path("keep.bin"), Bytes(5000, 9)), std::filesystem::filesystem_error);
    const Engine::Task<void> failed =
        KFile::WriteAllTextAsync(Path("keep.bin"), std::string(5000, 'x'), false);
    // The limit has to stay in force until the async write has ended, and it is lifted before the
    // first ASSERT, which could otherwise leave the test with the limit still on.
    const bool finished = FinishOnMain(failed);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    ASSERT_TRUE(finished);
    EXPECT_TRUE(failed.IsFaulted()) << "the task carries the error";
    EXPECT_EQ(KFile::ReadAllBytes(Path("keep.bin")), Bytes(100, 7));
    // A target that cannot be replaced (a folder) fails at the rename.
    std::filesystem::create_directory(Path("folder"));
    EXPECT_THROW(KFile::WriteAllText(Path("folder"), "x"), std::filesystem::filesystem_error);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"folder", "keep.bin"}));
}

// The path is taken by value so that the coroutine keeps its own copy across the suspension. The
// text goes out through a pointer, so the caller's string must outlive the task.
Engine::Task<bool> ReadThenCheckMainThread(std::string path, std::string* text) {
    *text = co_await KFile::ReadAllTextAsync(path, true);
    co_return Engine::MainThread::IsMainThread();
}

TEST_F(KFileTest, AsyncReadsResumeOnTheMainThreadWhenAsked) {
    KFile::WriteAllText(Path("async.txt"), "line");
    std::string text;
    const std::string path = Path("async.txt");
    // Run yields the inner coroutine's result, so this task completes only once the continuation
    // has returned, not when the worker has merely started it.
    Engine::Task<bool> task =
        Engine::ThreadPool::Shared().Run([&] { return ReadThenCheckMainThread(path, &text); });
    ASSERT_TRUE(FinishOnMain(task));
    EXPECT_TRUE(task.Result()) << "called from a worker, continued on the main thread";
    EXPECT_EQ(text, "line");
    // A missing file does not throw at the call: the error arrives in the task.
    Engine::Task<std::string> missing = KFile::ReadAllTextAsync(Path("missing"), true);
    ASSERT_TRUE(FinishOnMain(missing));
    EXPECT_TRUE(missing.IsFaulted());
}

TEST_F(KFileTest, TextFilesStayInTheDataFolderAndCloseWaitsForPendingLines) {
    // In turn: a path climbing out of the folder, an absolute path, a name with a zero byte
    // inside, and no name. The length 3 is needed because a plain literal would end at the zero
    // and become the valid name "a".
    for (const std::string& bad :
         std::vector<std::string>{"../escape.txt", "/etc/passwd", std::string("a\0b", 3), ""}) {
        EXPECT_EQ(KFile::OpenText(bad, false), nullptr) << bad;
    }
    const std::string name = "kfile-test/lines.txt";
    {
        auto writer = KFile::OpenText(name, false);
        ASSERT_NE(writer, nullptr);
        EXPECT_EQ(writer->FullName(), (Engine::Application::persistentDataPath() / name).string());
        for (int i = 0; i < 50; ++i) {
            // Nobody waits for these tasks, so only the writer's destructor can ensure that all 50
            // lines are on disk, in order, when the file is reopened.
            writer->WriteLineAsync("line " + std::to_string(i), false).FireAndForget();
        }
        // Destroyed with the writes still pending: they finish first.
    }
    auto reader = KFile::OpenText(name, true);
    ASSERT_NE(reader, nullptr);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(reader->ReadLine(), "line " + std::to_string(i));
    }
    // The end of the file is nullopt, which keeps it distinct from an empty line.
    EXPECT_EQ(reader->ReadLine(), std::nullopt);
    reader->WriteLine("dropped: no writer");
    // Opened as binary and for writing, so it has no text reader. The async read then completes
    // with an empty string and does not fault.
    auto none = KFile::OpenBinary(Path("x.bin"), false);
    Engine::Task<std::string> empty = none->ReadLineAsync(false);
    ASSERT_TRUE(FinishOnMain(empty));
    EXPECT_EQ(empty.Result(), "") << "no reader held";
    EXPECT_EQ(KFile::OpenText("kfile-test/missing.txt", true), nullptr);
    // This folder lies outside the fixture's own, so TearDown does not remove it.
    std::filesystem::remove_all(Engine::Application::persistentDataPath() / "kfile-test");
}

}  // namespace
