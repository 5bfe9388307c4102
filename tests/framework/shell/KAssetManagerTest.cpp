/*
 * Loads and instantiates assets through a static manager, against a temporary resource folder that
 * holds one prefab and one sound clip. The fixture builds that folder, points the resource system
 * at it, empties the manager's cache and records every loaded-object announcement in a list. The
 * tests then compare three outcomes of a call: the returned value or exception, the announcements,
 * and the error log. Default asset kind, cache, resource folder and event registration are all
 * static state, so the fixture's destructor puts them back. Asynchronous calls are driven to
 * completion by running frames.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "framework/events/KEventHandler.h"
#include "framework/shell/KAssetManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "tests/support/ShippedResources.h"

#include <gtest/gtest.h>

namespace Oskel {
namespace {

namespace fs = std::filesystem;

// The listener on the root is what a typed instantiation finds. There is no AudioSource, so asking
// for one covers the case of a copy without the wanted component.
constexpr const char* kTokenPrefab = R"({
  "format": "pennyroad-prefab", "version": 1,
  "root": { "name": "Token", "components": [ { "type": "Engine::AudioListener" } ],
    "children": [ { "name": "Child" } ] } })";

/// Made before the runtime: the template's listener wakes the audio, which must not open a device.
struct NullAudioChoice {
    // The last argument makes the call replace a value already in the environment, so the choice
    // holds whatever the shell had set.
    NullAudioChoice() { setenv("PENNYROAD_AUDIO", "null", 1); }
};

class KAssetManagerTest : public ::testing::Test {
protected:
    // The initialiser reads the current folder before the body replaces it. The members, the
    // runtime among them, are already built when the body starts.
    KAssetManagerTest() : previous_(Engine::Resources::Folder()) {
        const fs::path source = Engine::Testing::ShippedResourceFolder();
        // The folder carries the test's name, for example "kasset-DownloadsCompleteAtOnce", so
        // different tests running in separate processes do not share files.
        folder_ = fs::temp_directory_path() /
                  ("kasset-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // An interrupted run can leave its folder behind, and copy_file below throws if its
        // destination already exists.
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "Prefabs");
        fs::create_directories(folder_ / "Sound");
        std::ofstream(folder_ / "Prefabs/Token.prefab") << kTokenPrefab;
        fs::copy_file(source / "Sound/Etc/Coin.ogg", folder_ / "Sound/Clip.ogg");
        Engine::Resources::SetFolder(folder_);
        // Cached records outlive a fixture. One left under the same name by an earlier test in
        // this process would be returned in place of a fresh record.
        KAssetManager::ReleaseCachingAssets();
        // The handler also stores null announcements, which is how tests see a load that announced
        // an empty result. It captures this fixture, so it must be unregistered before the fixture
        // goes.
        KEventHandler::RegisterEvent<Engine::SceneObject*>(
            "OnGameObjectAssetLoaded", [this](Engine::SceneObject* loaded) { announced_.push_back(loaded); });
    }
    ~KAssetManagerTest() override {
        // The destructor's body runs before the members are destroyed, so the list the handler
        // writes to still exists at this point.
        KEventHandler::UnregisterEvent("OnGameObjectAssetLoaded");
        // Most tests switch the default to engine resources, while others count on the addressable
        // default without setting it.
        KAssetManager::DefaultAssetType = eAssetType::AddressableAsset;
        KAssetManager::ReleaseCachingAssets();
        Engine::Resources::SetFolder(previous_);
        // With an error code the removal reports failure instead of throwing, and an exception
        // leaving a destructor would end the process.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    /// Runs frames until the task completes; the load behind it decodes on a worker.
    template <class T>
    bool Finish(const Engine::Task<T>& task) {
        // The limit turns a stalled load into a failed assertion instead of a hang: 5000 frames
        // with a sleep of 1 ms each give it at least five seconds. A task that is already complete
        // runs no frame.
        for (int frame = 0; frame < 5000 && !task.IsCompleted(); ++frame) {
            host_.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return task.IsCompleted();
    }

    fs::path previous_;
    fs::path folder_;
    std::vector<Engine::SceneObject*> announced_;
    // Members are built in this order and destroyed in reverse. The log capture therefore outlives
    // the runtime, the audio choice precedes it, and the host, which refers to the runtime, goes
    // first.
    Engine::ScopedLogCapture log_;
    NullAudioChoice nullAudio_;
    Engine::Runtime runtime_;
    Engine::HeadlessHost host_{runtime_, 0.1};
};

TEST_F(KAssetManagerTest, CachedRecordsKeepTheirFirstKindAndUncachedOnesAreFresh) {
    std::shared_ptr<KAsset> first = KAssetManager::GetAsset(eAssetType::EngineResources, "A", true);
    // The cache is keyed by name alone: asking for "A" as text returns the engine resource record
    // with its kind unchanged.
    std::shared_ptr<KAsset> again = KAssetManager::GetAsset(eAssetType::Text, "A", true);
    EXPECT_EQ(first, again);
    EXPECT_EQ(again->AssetType(), eAssetType::EngineResources);
    EXPECT_EQ(KAssetManager::CachedCount(), 1u);

    // Without the caching flag a call neither looks in the cache nor adds to it, so the count
    // stays at 1. Getting a record does not load it either.
    std::shared_ptr<KAsset> loose1 = KAssetManager::GetAsset("B");
    std::shared_ptr<KAsset> loose2 = KAssetManager::GetAsset("B");
    EXPECT_NE(loose1, loose2);
    EXPECT_FALSE(loose1->IsLoaded());
    EXPECT_EQ(loose1->AssetType(), eAssetType::AddressableAsset) << "the default kind";
    EXPECT_EQ(KAssetManager::CachedCount(), 1u);

    KAssetManager::ReleaseCachingAssets();
    EXPECT_EQ(KAssetManager::CachedCount(), 0u);
    // The old record is still held by first, so its address cannot be reused and the comparison
    // really tells the two apart.
    EXPECT_NE(KAssetManager::GetAsset(eAssetType::Text, "A", true), first);
}

TEST_F(KAssetManagerTest, OtherKindsLoadNothingButStillAnnounce) {
    // The prefab exists in the folder, so the null comes from the addressable default kind and not
    // from a missing file.
    EXPECT_EQ(KAssetManager::Load<Engine::SceneObject>("Prefabs/Token"), nullptr);
    ASSERT_EQ(announced_.size(), 1u);
    EXPECT_EQ(announced_[0], nullptr);
    Engine::Task<Engine::SceneObject*> task = KAssetManager::InstantiateAsync("Prefabs/Token");
    // No frame has run since the call, so the task must come back already completed.
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), nullptr);
    EXPECT_EQ(KAssetManager::Load<Engine::AudioClip>(eAssetType::Json, "Sound/Clip"), nullptr);
    EXPECT_TRUE(log_.Sink().Texts(Engine::LogLevel::Error).empty());
}

TEST_F(KAssetManagerTest, ResourceLoadsConvertOrRaiseACastError) {
    KAssetManager::DefaultAssetType = eAssetType::EngineResources;
    Engine::SceneObject* token = KAssetManager::Load<Engine::SceneObject>("Prefabs/Token");
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(token->name(), "Token");
    ASSERT_EQ(announced_.size(), 1u);
    EXPECT_EQ(announced_[0], token);

    EXPECT_NE(KAssetManager::Load<Engine::AudioClip>("Sound/Clip"), nullptr);
    EXPECT_EQ(announced_.size(), 1u) << "a clip cannot be a scene object: no announcement";
    // An object that exists but has another type raises the cast error, while a path with no
    // object gives null. Callers can tell the two apart.
    EXPECT_THROW(KAssetManager::Load<Engine::AudioClip>("Prefabs/Token"), std::bad_cast);
    EXPECT_EQ(KAssetManager::Load<Engine::SceneObject>("Prefabs/Missing"), nullptr);
    EXPECT_EQ(KAssetManager::Load<Engine::SceneObject>(""), nullptr);
    EXPECT_TRUE(log_.Sink().Texts(Engine::LogLevel::Error).empty()) << "not found is not an error";

    // The asynchronous form does not throw at the call. The cast error is kept in the task, which
    // completes as faulted and throws when its result is read.
    Engine::Task<Engine::SceneObject*> wrong = KAssetManager::LoadAsync<Engine::SceneObject>("Sound/Clip");
    ASSERT_TRUE(Finish(wrong));
    EXPECT_TRUE(wrong.IsFaulted());
    EXPECT_THROW(wrong.Result(), std::bad_cast);
}

TEST_F(KAssetManagerTest, TypedInstantiateGivesTheComponentOrEmptyButStillPlacesTheCopy) {
    KAssetManager::DefaultAssetType = eAssetType::EngineResources;
    const Engine::Vector3 where{1.0f, 2.0f, 3.0f};
    auto* listener = KAssetManager::Instantiate<Engine::AudioListener>("Prefabs/Token", where,
                                                                       Engine::Quaternion::identity);
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(listener->transform()->position(), where);
    EXPECT_EQ(listener->sceneObject()->name(), "Token(Clone)");

    EXPECT_EQ(KAssetManager::Instantiate<Engine::AudioSource>("Prefabs/Token"), nullptr);
    EXPECT_NE(Engine::SceneObject::Find("Token(Clone)"), nullptr);
    EXPECT_EQ(KAssetManager::Instantiate<Engine::SceneObject>(""), nullptr);
    EXPECT_THROW(KAssetManager::Instantiate<Engine::SceneObject>("Sound/Clip"), std::bad_cast);
}

TEST_F(KAssetManagerTest, FailedAsynchronousInstantiationLogsOnceAndCompletesEmpty) {
    KAssetManager::DefaultAssetType = eAssetType::EngineResources;
    // Loaded as a clip first and cached, so the instantiation finds a record that is not a template.
    KAssetManager::Load<Engine::AudioClip>(eAssetType::EngineResources, "Sound/Clip", true);
    // The final flag makes this call use the record cached above. Because that record is already
    // loaded, the wrong type ends in one logged error and an empty result, not in a faulted task.
    Engine::Task<Engine::SceneObject*> task = KAssetManager::InstantiateAsync(
        "Sound/Clip", Engine::Vector3(), Engine::Quaternion::identity, nullptr, true);
    ASSERT_TRUE(Finish(task));
    EXPECT_FALSE(task.IsFaulted());
    EXPECT_EQ(task.Result(), nullptr);
    const auto errors = log_.Sink().Texts(Engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("[KAsset][Sound/Clip]"), std::string::npos) << errors[0];
}

// The loaded object is stored in the record before it is converted, asynchronously as
// synchronously: a record asked for as the wrong type is still loaded, and the next cached call
// finds it instead of loading (and failing) again.
TEST_F(KAssetManagerTest, AFailedConversionKeepsTheLoadedRecordForTheNextCall) {
    KAssetManager::DefaultAssetType = eAssetType::EngineResources;
    struct Case {
        const char* name;
        std::function<void()> firstCall;
    };
    const std::vector<Case> cases = {
        {"asynchronous: a cached InstantiateAsync of a clip faults the first time",
         [this] {
             Engine::Task<Engine::SceneObject*> first = KAssetManager::InstantiateAsync(
                 "Sound/Clip", Engine::Vector3(), Engine::Quaternion::identity, nullptr, true);
             ASSERT_TRUE(Finish(first));
             EXPECT_TRUE(first.IsFaulted());
             EXPECT_THROW(first.Result(), std::bad_cast);
         }},
        {"synchronous: a cached Load of a clip as a template raises the cast error",
         [] { EXPECT_THROW(KAssetManager::Load<Engine::SceneObject>("Sound/Clip", true), std::bad_cast); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Without this the second row would find the record its predecessor loaded, and its first
        // call would no longer be a first load.
        KAssetManager::ReleaseCachingAssets();
        log_.Sink().Clear();
        row.firstCall();
        // The caching flag matters here: without it the call would return a fresh record, which is
        // never loaded.
        EXPECT_TRUE(KAssetManager::GetAsset("Sound/Clip", true)->IsLoaded());
        EXPECT_TRUE(log_.Sink().Texts(Engine::LogLevel::Error).empty());

        Engine::Task<Engine::SceneObject*> second = KAssetManager::InstantiateAsync(
            "Sound/Clip", Engine::Vector3(), Engine::Quaternion::identity, nullptr, true);
        // The same wrong type now shows differently. The first call failed with a cast error and
        // no log entry; this one completes empty with one error logged.
        ASSERT_TRUE(second.IsCompleted()) << "the record is loaded: nothing to wait for";
        EXPECT_FALSE(second.IsFaulted());
        EXPECT_EQ(second.Result(), nullptr);
        const auto errors = log_.Sink().Texts(Engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("[KAsset][Sound/Clip]"), std::string::npos) << errors[0];
    }
}

TEST_F(KAssetManagerTest, AMissingAssetLoadedAsynchronouslyIsSilent) {
    KAssetManager::DefaultAssetType = eAssetType::EngineResources;
    Engine::Task<Engine::SceneObject*> task = KAssetManager::InstantiateAsync("Prefabs/Missing");
    ASSERT_TRUE(Finish(task));
    EXPECT_FALSE(task.IsFaulted());
    EXPECT_EQ(task.Result(), nullptr);
    // Loading a clip adds no announcement, so the single one counted below belongs to the
    // instantiation above.
    Engine::Task<Engine::AudioClip*> clip = KAssetManager::LoadAsync<Engine::AudioClip>("Sound/Missing");
    ASSERT_TRUE(Finish(clip));
    EXPECT_EQ(clip.Result(), nullptr);
    EXPECT_TRUE(log_.Sink().Texts(Engine::LogLevel::Error).empty()) << "not found is not an error";
    ASSERT_EQ(announced_.size(), 1u) << "the template load still announces its empty result";
    EXPECT_EQ(announced_[0], nullptr);
}

TEST_F(KAssetManagerTest, CachedAsynchronousInstantiationLoadsOnce) {
    KAssetManager::DefaultAssetType = eAssetType::EngineResources;
    Engine::Task<Engine::AudioListener*> first = KAssetManager::InstantiateAsync<Engine::AudioListener>(
        "Prefabs/Token", Engine::Vector3(), Engine::Quaternion::identity, nullptr, true);
    ASSERT_TRUE(Finish(first));
    ASSERT_NE(first.Result(), nullptr);
    // Announcements stand in for loads: the count is 1 after the first call and must still be 1
    // after the second, which only makes another copy.
    EXPECT_EQ(announced_.size(), 1u);
    Engine::Task<Engine::SceneObject*> second = KAssetManager::InstantiateAsync(
        "Prefabs/Token", Engine::Vector3(), Engine::Quaternion::identity, nullptr, true);
    ASSERT_TRUE(second.IsCompleted()) << "the cached record is loaded: nothing to wait for";
    EXPECT_NE(second.Result(), nullptr);
    EXPECT_EQ(announced_.size(), 1u);
}

TEST_F(KAssetManagerTest, DownloadsCompleteAtOnce) {
    // No frame runs before the check, with a list of names or without one, and the reported
    // percentage remains 0 afterwards.
    EXPECT_TRUE(KAssetManager::DownloadAllAssets(std::vector<std::string>{"a", "b"}).IsCompleted());
    EXPECT_TRUE(KAssetManager::DownloadAllAssets(std::nullopt).IsCompleted());
    EXPECT_EQ(KAssetManager::GetDownloadPercent(), 0.0f);
}

}  // namespace
}  // namespace Oskel
