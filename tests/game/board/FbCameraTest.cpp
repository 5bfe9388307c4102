// The board camera: a horizontal drag begun off the user interface swings it round its target;
// a press on a button, or a purely vertical drag, leaves it where it is; Reset brings the start
// view back.
#include "game/board/FbCamera.h"
#include "platform/camera/Camera.h"
#include "platform/math/Mathf.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "tests/support/UITestScene.h"

#include <gtest/gtest.h>

namespace Oskel::Pennyroad {
namespace {

class FbCameraTest : public Engine::Testing::UITestScene {
protected:
    void SetUp() override {
        UITestScene::SetUp();
        target_ = Engine::SceneObject::Create("Board")->transform();
        Engine::SceneObject* object = Engine::SceneObject::Create("BoardCamera");
        object->transform()->SetPosition(Engine::Vector3(0, 10, -10));
        object->transform()->LookAt(Engine::Vector3::zero);
        object->AddComponent<Engine::Camera>();
        camera_ = object->AddComponent<FbCamera>();
        Panel("Button", Engine::Rect(0, 0, 100, 100));
        host.RunFrames(1);
        camera_->Reset(target_);
        start_ = camera_->transform()->position();
    }

    Engine::Transform* target_ = nullptr;
    FbCamera* camera_ = nullptr;
    Engine::Vector3 start_;
};

TEST_F(FbCameraTest, DragsSwingItOnlyWhenTheyBeginOffTheUserInterfaceAndMoveSideways) {
    struct Case {
        const char* name;
        Engine::Vector2 from;
        Engine::Vector2 to;
        bool swings;
    };
    const Case cases[] = {
        {"sideways on the board", {400, 300}, {600, 300}, true},
        {"begun on a button", {50, 50}, {450, 50}, false},
        {"straight up", {400, 200}, {400, 500}, false},
        {"a tap far from the pointer", {700, 500}, {700, 500}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera_->Reset(target_);
        // The pointer jumps from where the last case left it to the press: that jump never counts.
        if (c.from == c.to) {
            script.AtNextFrame().Click(c.from);
        } else {
            script.AtNextFrame().Drag(c.from, c.to, 5);
        }
        host.RunFrames(8);
        const Engine::Vector3 now = camera_->transform()->position();
        EXPECT_EQ((now - start_).magnitude() > 0.01f, c.swings);
        // An orbit keeps the distance to the target and the height.
        EXPECT_NEAR(now.magnitude(), start_.magnitude(), 1e-3f);
        EXPECT_NEAR(now.y, start_.y, 1e-3f);
        EXPECT_EQ(camera_->DragState(), FbCamera::State::End);
    }
}

TEST_F(FbCameraTest, ResetPutsTheStartViewBack) {
    script.AtNextFrame().Drag({400, 300}, {700, 300}, 5);
    host.RunFrames(8);
    ASSERT_GT((camera_->transform()->position() - start_).magnitude(), 0.01f);
    camera_->Reset(target_);
    EXPECT_LT((camera_->transform()->position() - start_).magnitude(), 1e-4f);
    EXPECT_EQ(camera_->CenterTarget(), target_);
}

}  // namespace
}  // namespace Oskel::Pennyroad
