/*
 * Checks the order in which ResourceFolder::Find tries its places, and what it logs on the way.
 * Each test starts from FullSearch, where all four inputs are filled, then removes or spoils some
 * of them so that the search has to reach a later place. The fixture builds the folders on disk
 * before each test, and its log capture lets a test tell a silent step to the next place from one
 * that warns or fails.
 */
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/log/ScopedLogCapture.h"
#include "platform/resources/ResourceFolder.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

namespace fs = std::filesystem;

// A throw-away tree with a program folder, an installed share folder and a source tree.
class ResourceFolderTest : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side apart. No resources folder exists
    // around the program yet, so the program directory yields nothing until a test adds one.
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("pennyroad-resfolder-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "flag");
        fs::create_directories(root_ / "env");
        fs::create_directories(root_ / "prefix" / "bin");
        fs::create_directories(root_ / "source" / "resources");
    }
    void TearDown() override { fs::remove_all(root_); }

    ResourceFolderSearch FullSearch() const {
        ResourceFolderSearch search;
        search.flag = root_ / "flag";
        search.environment = (root_ / "env").string();
        search.programDirectory = root_ / "prefix" / "bin";
        search.sourceTree = root_ / "source" / "resources";
        return search;
    }

    fs::path root_;
    ScopedLogCapture capture_;
};

TEST_F(ResourceFolderTest, EachPlaceWinsOverTheOnesAfterIt) {
    fs::create_directories(root_ / "prefix" / "share" / "pennyroad" / "resources");
    auto search = FullSearch();

    auto found = ResourceFolder::Find(search);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->source, ResourceFolderSource::Flag);
    EXPECT_EQ(found->path, fs::weakly_canonical(root_ / "flag"));

    search.flag.reset();
    found = ResourceFolder::Find(search);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->source, ResourceFolderSource::Environment);

    search.environment.reset();
    found = ResourceFolder::Find(search);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->source, ResourceFolderSource::NextToProgram);
    EXPECT_EQ(found->path, fs::weakly_canonical(root_ / "prefix" / "share" / "pennyroad" / "resources"));

    // Nothing in the search changes here, only the disk: the folder beside the program now wins
    // over the share folder found a moment ago.
    fs::create_directories(root_ / "prefix" / "bin" / "resources");
    found = ResourceFolder::Find(search);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, fs::weakly_canonical(root_ / "prefix" / "bin" / "resources"));

    search.programDirectory.clear();
    found = ResourceFolder::Find(search);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->source, ResourceFolderSource::SourceTree);
    EXPECT_TRUE(capture_.Sink().Lines().empty());
}

TEST_F(ResourceFolderTest, MissingFlagFolderIsAnErrorWithoutFallback) {
    auto search = FullSearch();
    // The environment folder and the source tree are still valid, so a null result proves that
    // nothing after the flag was tried.
    search.flag = root_ / "typo";
    EXPECT_FALSE(ResourceFolder::Find(search));
    ASSERT_EQ(capture_.Sink().Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(capture_.Sink().Texts(LogLevel::Error)[0].find("typo"), std::string::npos);
}

TEST_F(ResourceFolderTest, BadEnvironmentValueWarnsAndSearchGoesOn) {
    auto search = FullSearch();
    search.flag.reset();
    search.environment = (root_ / "gone").string();
    const auto found = ResourceFolder::Find(search);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->source, ResourceFolderSource::SourceTree);
    // The program directory is searched in vain too, yet only the bad environment value earns a
    // warning.
    EXPECT_EQ(capture_.Sink().Texts(LogLevel::Warning).size(), 1u);
}

TEST_F(ResourceFolderTest, AFileIsNotAFolder) {
    auto search = FullSearch();
    search.flag.reset();
    search.environment.reset();
    search.programDirectory.clear();
    // The folder has to go first, because a file of the same name takes its place.
    fs::remove_all(search.sourceTree);
    { std::ofstream(search.sourceTree) << "not a folder"; }
    EXPECT_FALSE(ResourceFolder::Find(search));
    EXPECT_EQ(capture_.Sink().Texts(LogLevel::Error).size(), 1u);
}

}  // namespace
}  // namespace Engine
