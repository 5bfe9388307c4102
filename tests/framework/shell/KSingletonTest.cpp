/*
 * Checks when a KSingleton class makes its own instance, when it takes over an object that is
 * already there, and when it gives none. The fixture builds a log capture, then a runtime, then a
 * host stepping 0.1 s a frame, and the tests call Instance() in a state they have arranged: empty,
 * named object present, duplicates, destroyed, quit, or a second runtime.
 */
#include "framework/shell/KSingleton.h"
#include "platform/host/Application.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

namespace Oskel {

class KTestManager : public KSingleton<KTestManager> {
public:
    // Stays 0 if Awake never ran; 1 means Instance() already gave this very object inside Awake,
    // -1 that it gave something else.
    int awakeInstanceSeen = 0;

private:
    void Awake() override { awakeInstanceSeen = Instance() == this ? 1 : -1; }
};

// Asks for nothing while it is made, so the first Instance() call is the test's own.
class KQuietManager : public KSingleton<KQuietManager> {};

namespace {

using Engine::LogLevel;

class KSingletonTest : public ::testing::Test {
protected:
    Engine::ScopedLogCapture log_;
    Engine::Runtime runtime_;
    Engine::HeadlessHost host_{runtime_, 0.1};
};

TEST_F(KSingletonTest, MadeOnANamedSurvivingObjectWhenNoneExists) {
    KTestManager* first = KTestManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sceneObject()->name(), "Oskel.KTestManager");
    EXPECT_EQ(first->sceneObject()->scene()->name(), "DontDestroyOnLoad");
    EXPECT_EQ(first->awakeInstanceSeen, 1) << "its own creation hook may ask for it";
    EXPECT_EQ(KTestManager::Instance(), first);
    EXPECT_TRUE(log_.Sink().Lines().empty());
}

TEST_F(KSingletonTest, ReusesAnObjectOfThatName) {
    // Only the name matches, as the object carries no KTestManager yet; the component has to be
    // added to it.
    Engine::SceneObject* holder = Engine::SceneObject::Create("Oskel.KTestManager");
    KTestManager* made = KTestManager::Instance();
    EXPECT_EQ(made->sceneObject(), holder);
}

TEST_F(KSingletonTest, DuplicatesAreReportedOnceAndTheFirstIsKept) {
    KQuietManager* first = Engine::SceneObject::Create("A")->AddComponent<KQuietManager>();
    Engine::SceneObject::Create("B")->AddComponent<KQuietManager>();
    EXPECT_EQ(KQuietManager::Instance(), first);
    EXPECT_EQ(KQuietManager::Instance(), first);
    EXPECT_EQ(log_.Sink().Texts(LogLevel::Error),
              std::vector<std::string>{"There is more than one KQuietManager in the scene."});
}

TEST_F(KSingletonTest, ADestroyedInstanceIsReplaced) {
    KTestManager* first = KTestManager::Instance();
    Engine::Object::DestroyImmediate(first->sceneObject());
    KTestManager* second = KTestManager::Instance();
    ASSERT_NE(second, nullptr);
    // Comparing the pointer with first would prove nothing, since a new object may get the same
    // address.
    EXPECT_TRUE(second->IsAlive());
}

TEST_F(KSingletonTest, NoneOnceTheApplicationQuits) {
    ASSERT_NE(KTestManager::Instance(), nullptr);
    Engine::Application::Quit();
    host_.RunFrames(1);
    EXPECT_EQ(KTestManager::Instance(), nullptr);
}

TEST(KSingletonRunTest, ANewRunStartsClean) {
    Engine::ScopedLogCapture quiet;
    {
        // The scope ends this runtime before the second is built, so the quit state has to end
        // with it.
        Engine::Runtime first;
        Engine::HeadlessHost host(first);
        ASSERT_NE(KTestManager::Instance(), nullptr);
        Engine::Application::Quit();
        host.RunFrames(1);
    }
    Engine::Runtime second;
    EXPECT_NE(KTestManager::Instance(), nullptr);
}

}  // namespace
}  // namespace Oskel
