/*
 * Checks how a screen point is turned into a rectangle's local coordinates, and whether it counts
 * as inside. One table runs both calls over a panel on the overlay canvas, with no camera, and
 * over a board standing in the world before a camera. The second test turns first the camera and
 * then the board, to reach the cases where no point can be found.
 */
#include "platform/camera/Camera.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/RectTransformUtility.h"
#include "tests/support/UITestScene.h"

namespace Engine {
namespace {

using Testing::UITestScene;

class RectTransformUtilityTest : public UITestScene {
protected:
    void SetUp() override {
        UITestScene::SetUp();
        SceneObject* eye = SceneObject::Create("Eye");
        camera = eye->AddComponent<Camera>();
        // A 100 × 100 rectangle standing 10 units in front of the camera, one unit wide.
        SceneObject* board = CreateUIObject("Board");
        standing = dynamic_cast<RectTransform*>(board->transform());
        standing->SetPosition({0, 0, 10});
        // The scale turns the board's 100 units into one world unit, so a world offset of 0.49
        // from its centre reads as 49 locally.
        standing->SetLocalScale({0.01f, 0.01f, 0.01f});
    }
    // Drops the depth, as the calls under test take a flat screen point.
    Vector2 ScreenOf(const Vector3& world) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }

    Camera* camera = nullptr;
    RectTransform* standing = nullptr;
};

TEST_F(RectTransformUtilityTest, ScreenPointsLandInTheRectanglesLocalSpace) {
    RectTransform* panel = Place(*CreateUIObject("Panel", canvasObject->transform()), {100, 100, 200, 100});
    // No frame is run here, so the layout is brought up to date by hand before the panel is
    // measured.
    canvas->UpdateLayout();
    struct Case {
        const char* name;
        const RectTransform* rect;
        const Camera* camera;
        Vector2 screen;
        bool converted;
        Vector2 local;
        bool inside;
    };
    // Being converted and being inside are separate answers: a point off the rectangle but on its
    // plane still gets coordinates. World (1.0, -0.25) becomes (100, -25), beyond the board's half
    // width of 50. Local coordinates count from the pivot, which is the panel's lower-left corner
    // but the board's centre.
    const Case cases[] = {
        {"overlay: lower-left corner", panel, nullptr, {100, 100}, true, {0, 0}, true},
        {"overlay: inside", panel, nullptr, {150, 120}, true, {50, 20}, true},
        {"overlay: upper-right corner", panel, nullptr, {300, 200}, true, {200, 100}, true},
        {"overlay: outside", panel, nullptr, {50, 50}, true, {-50, -50}, false},
        {"camera: centre", standing, camera, {400, 300}, true, {0, 0}, true},
        {"camera: near a corner", standing, camera, ScreenOf({0.49f, 0.49f, 10}), true, {49, 49}, true},
        {"camera: outside", standing, camera, ScreenOf({1.0f, -0.25f, 10}), true, {100, -25}, false},
        {"no rectangle", nullptr, camera, {400, 300}, false, {0, 0}, false},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a call that left the output unwritten would fail,
        // even where there is no rectangle.
        Vector2 local{7, 7};
        EXPECT_EQ(RectTransformUtility::ScreenPointToLocalPointInRectangle(c.rect, c.screen, c.camera, local),
                  c.converted)
            << c.name;
        EXPECT_NEAR(local.x, c.local.x, 0.05f) << c.name;
        EXPECT_NEAR(local.y, c.local.y, 0.05f) << c.name;
        EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(c.rect, c.screen, c.camera), c.inside)
            << c.name;
    }
}

TEST_F(RectTransformUtilityTest, ARectangleBehindTheCameraOrEdgeOnIsNotHit) {
    Vector2 local{7, 7};
    // The camera now looks away. The line of sight meets the board's plane only behind the camera,
    // which must not count.
    camera->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
    EXPECT_FALSE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(standing, {400, 300}, camera, local));
    EXPECT_EQ(local, Vector2::zero);
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(standing, {400, 300}, camera));

    // Turned back, so that only the board's own rotation can make the next call fail.
    camera->transform()->SetRotation(Quaternion::identity);
    standing->SetRotation(Quaternion::Euler(0, 90, 0));  // its plane now holds the line of sight
    // The first call left zero here, which would hide a call that wrote nothing.
    local = {7, 7};
    EXPECT_FALSE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(standing, {400, 300}, camera, local));
    EXPECT_EQ(local, Vector2::zero);
}

}  // namespace
}  // namespace Engine
