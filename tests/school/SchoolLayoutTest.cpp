/*
 * Checks that the shipped school layouts are wired as the code expects. The first test adds the
 * session prefab to a scene through one line of scene text and follows its objects through the
 * load of another scene. The second makes a copy of the login panel and looks at its references
 * and its state before any input.
 */
#include <string>

#include "SchoolSessionTest.h"
#include "platform/resources/ResourceSceneFiles.h"
#include "platform/scene/Scene.h"
#include "platform/scenefile/SceneFileReader.h"
#include "school/DeepLinkManager.h"
#include "school/LogInPanel.h"
#include "school/PopupManager.h"
#include "school/StarDataManager.h"

namespace Oskel::Pennyroad::Testing {
namespace {

TEST_F(SchoolSessionTest, TheSessionGoesIntoAGameSceneWithOneLineAndSurvivesItsLoads) {
    // What the game's scene adds: the session prefab as one more root.
    Engine::SceneFileReader reader(Engine::ResourceSceneFiles::Sources());
    ASSERT_TRUE(reader.ReadSceneText(R"({"format": "pennyroad-scene", "version": 1, "roots": [
        { "prefab": "Prefabs/School/Session" } ]})",
                                     "Main.scene", runtime.activeScene()))
        << reader.error();
    // After this frame the root is in the DontDestroyOnLoad scene, which is what carries it
    // through the load below.
    host.RunFrames(1);
    NetworkManager* network = NetworkManager::Instance();
    ASSERT_NE(network, nullptr);
    Engine::SceneObject* root = network->sceneObject();
    EXPECT_EQ(root->name(), "Session");
    EXPECT_EQ(root->scene()->name(), "DontDestroyOnLoad");
    // PopupManager::Instance() makes an object of its own when it finds none, so a non-null result
    // would not show that the prefab's popup is in use.
    EXPECT_EQ(PopupManager::Instance()->sceneObject(), root);
    ASSERT_NE(StarDataManager::Instance(), nullptr);
    EXPECT_EQ(StarDataManager::Instance()->sceneObject(), root);
    EXPECT_NE(root->GetComponent<DeepLinkManager>(), nullptr);

    PopupManager* popup = PopupManager::Instance();
    // A reference the prefab fails to fill would be null here. Without popupBox and message the
    // popup only logs an error when opened.
    EXPECT_TRUE(popup->popupBox && popup->message && popup->confirmButton && popup->cancelButton);
    EXPECT_FALSE(popup->IsShown());
    auto* canvas = At(root, "PopupCanvas")->GetComponent<Engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_GT(canvas->sortingOrder, 0) << "above the game's canvases";

    // The provider accepts the name and adds no objects, so "Other" loads as an empty scene.
    runtime.AddSceneProvider([](std::string_view name) { return name == "Other"; });
    ASSERT_TRUE(runtime.LoadScene("Other"));
    host.RunFrames(1);
    // The same pointer as before the load: the session was neither destroyed nor made a second
    // time.
    EXPECT_EQ(NetworkManager::Instance(), network);
    EXPECT_TRUE(popup->IsAlive());
    EXPECT_TRUE(log.Sink().Lines().empty());
}

TEST_F(SchoolSessionTest, TheLoginPanelLayoutNamesEveryPartOfThePanel) {
    Engine::SceneObject* root = Layout("LogInPanel", canvasObject->transform());
    ASSERT_NE(root, nullptr);
    const LogInPanel* panel = root->GetComponent<LogInPanel>();
    ASSERT_NE(panel, nullptr);
    // These pointers are filled from the layout file, so a part renamed or removed there shows up
    // as null here.
    EXPECT_TRUE(panel->idInput && panel->passwordInput && panel->errorText && panel->errorObject &&
                panel->loginButton && panel->guestButton && panel->viewPassword && panel->exitButton);
    // Has to agree with isViewPW being false: the password starts out hidden.
    EXPECT_EQ(panel->passwordInput->contentType, Engine::InputContentType::Password);
    EXPECT_EQ(panel->idInput->contentType, Engine::InputContentType::Standard);
    EXPECT_FALSE(panel->errorObject->activeSelf());
    EXPECT_FALSE(panel->isViewPW);
}

}  // namespace
}  // namespace Oskel::Pennyroad::Testing
