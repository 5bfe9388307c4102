/*
 * Tests KSceneManager with three logical scenes that are child objects of one manager. Build
 * creates the tree asleep, names SceneB as the start scene and wakes everything together; the
 * first frame then makes that scene current. Changing scene stops the music, disables the old
 * scene, enables the new one and calls back, and the journal and the captured log show that order.
 * Objects given up by the manager or by a scene are checked only after another frame has run.
 */
#include <string>
#include <vector>

#include "framework/shell/KSceneManager.h"
#include "framework/shell/KSoundManager.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

namespace Oskel {

// A logical scene that notes its hooks, as the game's scenes start their work there.
class KTestScene : public KScene {
public:
    // Stays null for scenes that a test creates outside Build, and the hooks then note nothing.
    std::vector<std::string>* journal = nullptr;

protected:
    void OnEnable() override {
        KScene::OnEnable();
        if (journal)
            journal->push_back(Name() + ".enable");
    }
    void OnDisable() override {
        if (journal)
            journal->push_back(Name() + ".disable");
    }
};

namespace {

using Engine::LogLevel;

class KSceneManagerTest : public ::testing::Test {
protected:
    // Manager ─ SceneA, SceneB (start), SceneC; built asleep, then woken together as a loaded
    // scene is.
    void Build(bool withSound = true) {
        Engine::SceneObject* root = Engine::SceneObject::Create("Root");
        // Hooks would otherwise run while the tree is half built, before the scenes have a journal
        // and the manager has its start scene.
        root->SetActive(false);
        if (withSound) {
            sound_ = Engine::SceneObject::Create("Sound", root->transform())->AddComponent<KSoundManager>();
        }
        Engine::SceneObject* managerObject = Engine::SceneObject::Create("Manager", root->transform());
        for (const char* name : {"SceneA", "SceneB", "SceneC"}) {
            auto* scene =
                Engine::SceneObject::Create(name, managerObject->transform())->AddComponent<KTestScene>();
            scene->journal = &journal_;
            scenes_.push_back(scene);
        }
        manager_ = managerObject->AddComponent<KSceneManager>();
        // The field is set by name through reflection, as loading a scene file would do, and
        // before the manager wakes and chooses which scene stays active.
        Engine::ValueRef(*manager_).Field("_startScene").SetReferencedObject(scenes_[1]);
        root->SetActive(true);
    }

    Engine::ScopedLogCapture log_;
    // The scenes keep a pointer to this journal, so it is declared before runtime_ and outlives
    // them.
    std::vector<std::string> journal_;
    Engine::Runtime runtime_;
    Engine::HeadlessHost host_{runtime_, 0.1};
    KSceneManager* manager_ = nullptr;
    KSoundManager* sound_ = nullptr;
    std::vector<KTestScene*> scenes_;
};

TEST_F(KSceneManagerTest, OnlyTheStartSceneIsActiveAndBecomesCurrentOnTheFirstFrame) {
    Build();
    EXPECT_EQ(KSceneManager::Instance(), manager_);
    ASSERT_EQ(manager_->Scenes().size(), 3u);
    EXPECT_EQ(manager_->Scenes()[0].first, "SceneA");
    EXPECT_FALSE(scenes_[0]->sceneObject()->activeSelf());
    EXPECT_TRUE(scenes_[1]->sceneObject()->activeSelf());
    EXPECT_FALSE(scenes_[2]->sceneObject()->activeSelf());
    // Activation is settled when the tree wakes, but the current scene is set only once a frame
    // has run. Tests that depend on it run one frame after Build.
    host_.RunFrames(1);
    EXPECT_EQ(KScene::Current(), scenes_[1]);
    EXPECT_EQ(manager_->GetFirstScene(), scenes_[0]);
    EXPECT_TRUE(log_.Sink().Texts(LogLevel::Error).empty());
}

TEST_F(KSceneManagerTest, AChangeStopsTheMusicSwapsScenesThenCallsBack) {
    Build();
    host_.RunFrames(1);
    // Waking the tree has already written to the journal and perhaps to the log, so both are
    // emptied to leave only the change itself.
    journal_.clear();
    log_.Sink().Clear();
    bool called = false;
    auto result = manager_->ChangeScene("SceneC", [&] {
        journal_.push_back("changed");
        called = true;
    });
    // The change completes within the call, so no frame is needed before its result is read.
    ASSERT_TRUE(result.IsCompleted());
    EXPECT_TRUE(result.Result());
    EXPECT_TRUE(called);
    EXPECT_EQ(journal_, (std::vector<std::string>{"SceneB.disable", "SceneC.enable", "changed"}));
    EXPECT_EQ(KScene::Current(), scenes_[2]);
    EXPECT_EQ(log_.Sink().Texts(LogLevel::Info), std::vector<std::string>{"StopBGM"});
}

TEST_F(KSceneManagerTest, ChangingToTheCurrentSceneOrToNoneChangesNothing) {
    Build();
    host_.RunFrames(1);
    journal_.clear();
    bool called = false;
    // The start scene is switched off by hand and then named current again, which gives a current
    // scene that is inactive. Asking for it returns false and skips the callback, yet switches it
    // back on.
    scenes_[1]->sceneObject()->SetActive(false);
    KScene::SetCurrent(scenes_[1]);
    EXPECT_FALSE(manager_->ChangeScene(scenes_[1], [&] { called = true; }).Result());
    EXPECT_TRUE(scenes_[1]->sceneObject()->activeSelf()) << "the current scene is activated again";
    EXPECT_FALSE(called);

    log_.Sink().Clear();
    // An unknown name is rejected before anything is touched: the music plays on and the current
    // scene stays.
    EXPECT_FALSE(manager_->ChangeScene("Nowhere", [&] { called = true; }).Result());
    EXPECT_FALSE(called);
    EXPECT_EQ(log_.Sink().Texts(LogLevel::Error), std::vector<std::string>{"NULL scene"});
    EXPECT_EQ(KScene::Current(), scenes_[1]);
    EXPECT_TRUE(log_.Sink().Texts(LogLevel::Info).empty()) << "no music was stopped";
}

TEST_F(KSceneManagerTest, TypedChangeFindsTheSceneNamedLikeTheClass) {
    Build();
    host_.RunFrames(1);
    // The typed form looks for a scene named "KTestScene". The scenes from Build have the same
    // class but other names, so they do not match.
    Engine::SceneObject* object = Engine::SceneObject::Create("KTestScene", manager_->transform());
    object->SetActive(false);
    auto* named = object->AddComponent<KTestScene>();
    // Being a child of the manager is not enough after Build; a scene made later has to be added
    // by hand.
    manager_->AddScene(named);
    EXPECT_TRUE(manager_->ChangeScene<KTestScene>().Result());
    EXPECT_EQ(KScene::Current(), named);
}

TEST_F(KSceneManagerTest, AddReplacesByNameAndRemoveDestroys) {
    Build();
    auto* twin = Engine::SceneObject::Create("SceneA")->AddComponent<KTestScene>();
    // The name is the key, so the twin takes over the first slot and the count stays at 3.
    manager_->AddScene(twin);
    ASSERT_EQ(manager_->Scenes().size(), 3u);
    EXPECT_EQ(manager_->FindScene("SceneA"), twin);
    EXPECT_EQ(manager_->Scenes()[0].first, "SceneA") << "replaced where it stood";
    // This reference turns false once its object is destroyed, so it can be tested safely where a
    // plain pointer could not.
    Engine::Ref<Engine::SceneObject> removed(scenes_[2]->sceneObject());
    manager_->RemoveScene(scenes_[2]);
    // Removing null is accepted and does nothing.
    manager_->RemoveScene(nullptr);
    EXPECT_EQ(manager_->FindScene("SceneC"), nullptr);
    host_.RunFrames(1);
    EXPECT_FALSE(removed);
}

TEST_F(KSceneManagerTest, WithoutASoundManagerTheChangeStillHappens) {
    // Builds the tree without a sound manager, so the step that stops the music has nothing to
    // call.
    Build(false);
    host_.RunFrames(1);
    EXPECT_TRUE(manager_->ChangeScene("SceneA").Result());
    EXPECT_EQ(KScene::Current(), scenes_[0]);
}

TEST_F(KSceneManagerTest, GroupsAreChildObjectsThatClearTogether) {
    Build();
    KScene* scene = scenes_[1];
    Engine::SceneObject* group = scene->AddGroupGameObject("Markers");
    EXPECT_EQ(group->parent(), scene->sceneObject());
    EXPECT_EQ(scene->GetGroupGameObject("Markers"), group);
    Engine::SceneObject* marker = Engine::SceneObject::Create("Marker");
    scene->AttachToGroup("Markers", marker);
    EXPECT_EQ(marker->parent(), group);
    // Attaching to an unknown group throws, whereas looking one up gives null.
    EXPECT_THROW(scene->AttachToGroup("Missing", marker), std::out_of_range);

    Engine::Ref<Engine::SceneObject> groupRef(group);
    // The names are forgotten at once, while the group's object is only checked as gone after the
    // next frame.
    scene->ClearGroups();
    EXPECT_EQ(scene->GetGroupGameObject("Markers"), nullptr);
    host_.RunFrames(1);
    EXPECT_FALSE(groupRef);
}

}  // namespace
}  // namespace Oskel
