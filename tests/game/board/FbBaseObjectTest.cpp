/*
 * Checks how a board object's position and rotation accessors map onto its transform. The fixture
 * hangs one object under a parent, so that world and local values can be made to differ by turning
 * the parent. A small subclass with a shifted position shows that the centre accessors go through
 * the virtual position and not straight to the transform.
 */
#include "game/board/FbBaseObject.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

namespace Oskel::Pennyroad {
namespace {

using Engine::Quaternion;
using Engine::Vector3;

// Places its centre one unit above its position, as a component may.
class RaisedObject : public FbBaseObject {
public:
    // The getter and the setter shift by the same unit in opposite directions, so a value written
    // through one reads back unchanged through the other.
    Vector3 Position() const override { return FbBaseObject::Position() + Vector3(0, 1, 0); }
    void SetPosition(const Vector3& value) override { FbBaseObject::SetPosition(value - Vector3(0, 1, 0)); }
};

class FbBaseObjectTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the log capture spans the
    // runtime's whole life, and the runtime exists before the two objects are created in it.
    Engine::ScopedLogCapture quiet_;
    Engine::Runtime runtime_;
    Engine::SceneObject* parent_ = Engine::SceneObject::Create("Parent");
    FbBaseObject* object_ =
        Engine::SceneObject::Create("Child", parent_->transform())->AddComponent<FbBaseObject>();
};

TEST_F(FbBaseObjectTest, YawAccessorsReadNormalisedAndWritePureYaw) {
    struct Case {
        float written;
        float read;
    };
    // Reading gives an angle within one turn: -90 comes back as 270 and 450 as 90. Each case
    // overwrites the rotation left by the one before.
    for (const Case c : {Case{90, 90}, Case{-90, 270}, Case{450, 90}, Case{0, 0}}) {
        SCOPED_TRACE(c.written);
        object_->SetLocalRotationY(c.written);
        EXPECT_NEAR(object_->LocalRotationY(), c.read, 1e-3f);
        EXPECT_NEAR(object_->LocalRotation().eulerAngles().x, 0.0f, 1e-3f);
        object_->SetRotationY(c.written);
        EXPECT_NEAR(object_->RotationY(), c.read, 1e-3f);
    }
}

TEST_F(FbBaseObjectTest, DirectionsAreWorldOrLocalAsNamed) {
    // With the parent turned a quarter about Y and the child unturned within it, the child's world
    // forward becomes +X and its world right -Z, while its local forward stays +Z. Up is the axis
    // of the turn and does not move.
    parent_->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    object_->SetLocalRotation(Quaternion::identity);
    EXPECT_TRUE(object_->ForwardDirection() == Vector3(1, 0, 0));
    EXPECT_TRUE(object_->LocalForwardDirection() == Vector3(0, 0, 1));
    EXPECT_TRUE(object_->RightDirection() == Vector3(0, 0, -1));
    EXPECT_TRUE(object_->UpDirection() == Vector3::up);

    // The parent is still turned by 90, so facing world +Z means the child has to turn back
    // against it; a setter that wrote the local rotation would fail here.
    object_->SetForwardDirection(Vector3(0, 0, 1));
    EXPECT_TRUE(object_->ForwardDirection() == Vector3(0, 0, 1));
    object_->SetLocalForwardDirection(Vector3(1, 0, 0));
    EXPECT_TRUE(object_->LocalRotation() * Vector3::forward == Vector3(1, 0, 0));
}

TEST_F(FbBaseObjectTest, CentrePositionGoesThroughTheVirtualPosition) {
    auto* raised = Engine::SceneObject::Create("Raised")->AddComponent<RaisedObject>();
    // The setter's (2, 5, 0) passes through the override, which takes one off the height, so the
    // transform ends at (2, 4, 0). Reading adds the one again and gives 5.
    raised->SetCenterPosition(Vector3(2, 5, 0));
    EXPECT_TRUE(raised->transform()->position() == Vector3(2, 4, 0));
    EXPECT_TRUE(raised->CenterPosition() == Vector3(2, 5, 0));
    object_->SetLocalPosition(Vector3(1, 2, 3));
    EXPECT_TRUE(object_->LocalPosition() == Vector3(1, 2, 3));
    EXPECT_EQ(object_->Root(), nullptr) << "no root in this scene";
    EXPECT_EQ(object_->Scene_Lobby(), nullptr);
}

}  // namespace
}  // namespace Oskel::Pennyroad
