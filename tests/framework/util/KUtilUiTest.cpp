/*
 * Checks KUtil's user interface and animation helpers in a live scene driven by scripted input.
 * The fixture builds one canvas and one panel, and the tests convert points between screen, canvas
 * and panel, move the pointer over them, and build default controls on the panel. Input is queued
 * for the next frame and takes effect only once the host has run it, so each check of the pointer,
 * wheel or keyboard follows a call that runs frames. Output points start at (7, 7), a value that
 * none of the conversions is expected to give.
 */
#include <string>
#include <vector>

#include "framework/util/KUtil.h"
#include "platform/camera/Camera.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Animator.h"
#include "platform/render/AnimatorController.h"
#include "platform/resources/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "tests/support/UITestScene.h"
#include "tests/support/VectorNear.h"

namespace Oskel {
namespace {

using Engine::Testing::ExpectNear;

using Engine::RectTransform;
using Engine::SceneObject;
using Engine::Vector2;
using Engine::Vector3;

// An 800 × 600 screen with a pixel-sized overlay canvas (its pivot in the middle of the screen)
// and a 200 × 100 panel whose lower-left corner is at (100, 100).
class KUtilUiTest : public Engine::Testing::UITestScene {
protected:
    // The base class sets up the canvas that the panel is placed on, so it has to run first. The
    // image gives the panel something for the pointer to hit, and the layout is updated so that
    // the corners are right before the first check.
    void SetUp() override {
        UITestScene::SetUp();
        panel = Place(*Engine::CreateUIObject("Panel", canvasObject->transform()), {100, 100, 200, 100});
        panel->sceneObject()->AddComponent<Engine::Image>();
        canvas->UpdateLayout();
    }
    // The move is queued, then one frame is run so that the input and event systems see the new
    // position before the caller asks about it.
    void PointerAt(Vector2 point) {
        script.AtNextFrame().Move(point);
        host.RunFrames(1);
    }

    RectTransform* panel = nullptr;
};

TEST_F(KUtilUiTest, ScreenPointsOnOverlayAndCameraCanvases) {
    // A camera that frames the canvas exactly: orthographic, 300 units half-height, square on to
    // the canvas's plane, as a canvas drawn by a camera would be.
    SceneObject* eye = SceneObject::Create("CanvasCamera");
    eye->transform()->SetPosition({400, 300, -100});
    auto* camera = eye->AddComponent<Engine::Camera>();
    camera->orthographic = true;
    // Half the height is 300 units, so 600 units fill the 600 pixels and one unit is one pixel.
    // Both kinds of canvas can then share one table of expected points.
    camera->orthographicSize = 300;
    struct Case {
        const char* name;
        Vector2 screen;
        Vector2 local;
    };
    // The local point is the screen point less the middle of the screen, (400, 300). A point off
    // the screen still converts: (-100, 700) gives (-500, 400).
    const Case cases[] = {
        {"centre", {400, 300}, {0, 0}},
        {"lower-left corner", {0, 0}, {-400, -300}},
        {"upper-right corner", {800, 600}, {400, 300}},
        {"lower-right corner", {800, 0}, {400, -300}},
        {"outside", {-100, 700}, {-500, 400}},
    };
    const Engine::Camera* views[] = {nullptr, camera};
    for (const Engine::Camera* view : views) {
        const std::string kind = view ? "camera canvas: " : "overlay canvas: ";
        for (const Case& c : cases) {
            Vector2 local{7, 7};
            EXPECT_TRUE(KUtil::ScreenToCanvasPosition(canvas, c.screen, local, view)) << kind << c.name;
            ExpectNear(local, c.local, kind + c.name);
        }
    }
    // Seen from behind its camera the canvas cannot be reached; no canvas, no conversion.
    eye->transform()->SetRotation(Engine::Quaternion::Euler(0, 180, 0));
    Vector2 local{7, 7};
    EXPECT_FALSE(KUtil::ScreenToCanvasPosition(canvas, {400, 300}, local, camera));
    // A failed conversion writes zero over the marker, so callers must look at the returned flag:
    // (0, 0) is also the valid answer for the centre.
    EXPECT_EQ(local, Vector2::zero);
    EXPECT_FALSE(KUtil::ScreenToCanvasPosition(nullptr, {400, 300}, local));
}

TEST_F(KUtilUiTest, RectangleConversionsAndTheirScreenSpace) {
    struct Case {
        const char* name;
        Vector2 screen;
        bool inside;
        Vector2 local;
    };
    // Local points are measured from the panel's lower-left corner, so (150, 120) becomes (50,
    // 20). The corners themselves count as inside. A point outside reports (0, 0) instead of its
    // real offset, which would be (-50, -50).
    const Case cases[] = {
        {"lower-left corner", {100, 100}, true, {0, 0}},
        {"inside", {150, 120}, true, {50, 20}},
        {"upper-right corner", {300, 200}, true, {200, 100}},
        {"outside", {50, 50}, false, {0, 0}},
    };
    for (const Case& c : cases) {
        Vector2 local{7, 7};
        EXPECT_EQ(KUtil::ScreenToUiRect(panel, c.screen, local), c.inside) << c.name;
        ExpectNear(local, c.local, c.name);
    }

    // A world point on the main camera's screen centre is the canvas's centre.
    SceneObject* eye = SceneObject::Create("Main");
    // The tag alone does not make a main camera: the conversion fails until the object also has a
    // Camera component.
    eye->SetTag(Engine::Camera::kMainCameraTag);
    Vector2 onCanvas{7, 7};
    EXPECT_FALSE(KUtil::WorldToCanvasPosition(canvas, {0, 0, 10}, onCanvas)) << "no camera yet";
    eye->AddComponent<Engine::Camera>();
    // The new camera stands at the origin and looks along z, so a point straight ahead falls on
    // the middle of the screen whatever the field of view.
    EXPECT_TRUE(KUtil::WorldToCanvasPosition(canvas, {0, 0, 10}, onCanvas));
    ExpectNear(onCanvas, {0, 0}, "world to canvas");

    const Engine::Rect onScreen = KUtil::UiRectToScreenSpace(panel);
    // Here y is counted down from the top of the screen: the panel's lower edge at 100 gives 600 -
    // 100 = 500. The x and the size stay as they are.
    EXPECT_EQ(onScreen, Engine::Rect(100, 500, 200, 100));

    RectTransform* filler = KUtil::NewUiRect("Filler", panel);
    EXPECT_EQ(filler->sceneObject()->name(), "Filler");
    const auto corners = filler->GetWorldCorners();
    EXPECT_EQ(corners, panel->GetWorldCorners()) << "a stretched rectangle fills its parent";
    EXPECT_EQ(KUtil::GetUiRect(panel->sceneObject()), panel);
    SceneObject* plain = SceneObject::Create("Plain");
    EXPECT_NE(KUtil::GetUiRect(plain), nullptr) << "a rectangle is added when missing";
}

TEST_F(KUtilUiTest, ThePointerOverRectanglesAndTheUi) {
    panel->SetPivot({0.5f, 0.5f});
    panel->SetAnchoredPosition({200, 150});  // the same 100..300 × 100..200 with the pivot centred
    struct Case {
        const char* name;
        Vector2 pointer;
        Vector2 unit;
        bool overUi;
    };
    // The unit position is the distance from the lower-left corner divided by the size, and it is
    // not clamped: (400, 250) gives 300 / 200 and 150 / 100, both 1.5.
    const Case cases[] = {
        {"lower-left corner", {100, 100}, {0, 0}, true},
        {"middle", {200, 150}, {0.5f, 0.5f}, true},
        {"upper-right corner", {300, 200}, {1, 1}, true},
        {"beyond", {400, 250}, {1.5f, 1.5f}, false},
    };
    for (const Case& c : cases) {
        PointerAt(c.pointer);
        ExpectNear(KUtil::GetCanvasMouseUnitPos(nullptr, panel), c.unit, c.name);
        // This call is given its point, the next one uses the pointer's current position; both
        // must agree once the pointer has been moved.
        EXPECT_EQ(KUtil::IsPointerOverUIObject(c.pointer), c.overUi) << c.name;
        EXPECT_EQ(KUtil::IsPointerOverUI(), c.overUi) << c.name;
    }

    EXPECT_FALSE(KUtil::IsAnyTextInputFocus());
    SceneObject* field = Engine::CreateUIObject("Field", canvasObject->transform());
    field->AddComponent<Engine::InputField>();
    // Selecting the field is enough to count as text focus, with no click or typing. Selecting an
    // object without an input field ends it.
    events->SetSelectedGameObject(field);
    EXPECT_TRUE(KUtil::IsAnyTextInputFocus());
    events->SetSelectedGameObject(panel->sceneObject());
    EXPECT_FALSE(KUtil::IsAnyTextInputFocus());

    script.AtNextFrame().Scroll({0, 3});
    host.RunFrames(1);
    EXPECT_EQ(KUtil::MouseScroll(), 3.0f);
    // The wheel's movement belongs to a single frame, so with no new scroll the next frame reads
    // zero.
    host.RunFrames(1);
    EXPECT_EQ(KUtil::MouseScroll(), 0.0f);
}

TEST_F(KUtilUiTest, DefaultControlsAreWorkingWidgetsUnderTheirParent) {
    auto* picture = Engine::Resources::Load<Engine::Sprite>("UI/Player/Face1");
    // Without this stop a missing sprite would be null, and the later comparison with each
    // control's sprite could pass on two nulls.
    ASSERT_NE(picture, nullptr);
    SceneObject* button = KUtil::MakeDefaultButton(picture, panel);
    SceneObject* box = KUtil::MakeDefaultPanel(picture, panel);
    SceneObject* input = KUtil::MakeDefaultTextInput(picture, panel);
    struct Case {
        SceneObject* control;
        const char* name;
        Engine::Rect onScreen;
    };
    // A control 160 wide and 30 high, centred on (100, 100), starts at 100 - 80 = 20 and 100 - 15
    // = 85 and ends at (180, 115).
    const Case cases[] = {
        {button, "Button", {20, 85, 160, 30}},
        {box, "Panel", {100, 100, 200, 100}},
        {input, "InputField", {20, 85, 160, 30}},
    };
    // The 160 × 30 controls keep their local placement: centred on the panel's pivot, its lower-left
    // corner (100, 100). The panel control fills it.
    canvas->UpdateLayout();
    for (const Case& c : cases) {
        EXPECT_EQ(c.control->name(), c.name);
        EXPECT_EQ(c.control->transform()->parent(), panel) << c.name;
        const auto* background = c.control->GetComponent<Engine::Image>();
        ASSERT_NE(background, nullptr) << c.name;
        EXPECT_EQ(background->sprite.get(), picture) << c.name;
        const auto corners = dynamic_cast<RectTransform*>(c.control->transform())->GetWorldCorners();
        // Corner 0 is the lower left and corner 2 the upper right, so these two fix the whole
        // rectangle.
        ExpectNear(Vector2(corners[0].x, corners[0].y), c.onScreen.position(),
                   std::string(c.name) + " lower left");
        ExpectNear(Vector2(corners[2].x, corners[2].y), Vector2(c.onScreen.xMax(), c.onScreen.yMax()),
                   std::string(c.name) + " upper right");
    }
    EXPECT_EQ(button->transform()->Find("Text")->sceneObject()->GetComponent<Engine::Text>()->text, "Button");

    // The panel lies over the others (it came later): take it away, then press and type for real.
    Engine::Object::DestroyImmediate(box);
    int clicks = 0;
    button->GetComponent<Engine::Button>()->onClick.AddListener([&clicks] { ++clicks; });
    // The point (150, 100) lies within both the button and the text input, which share one
    // rectangle, so the control on top gets the click.
    Click({150, 100});
    EXPECT_EQ(clicks, 0) << "the text input lies over the button";
    // The input is removed at once, not at the end of the frame, so the same click now reaches the
    // button.
    Engine::Object::DestroyImmediate(input);
    Click({150, 100});
    EXPECT_EQ(clicks, 1);

    // A new input is needed because the first is gone. It covers the button again, so the next
    // click gives it the focus that typing depends on.
    SceneObject* second = KUtil::MakeDefaultTextInput(picture, panel);
    auto* field = second->GetComponent<Engine::InputField>();
    EXPECT_EQ(field->placeholder->sceneObject()->GetComponent<Engine::Text>()->text, "Enter text...");
    ASSERT_NE(field->textComponent.get(), nullptr);
    Click({150, 100});
    ASSERT_TRUE(field->isFocused());
    script.AtNextFrame().Type("abc");
    host.RunFrames(2);
    EXPECT_EQ(field->text(), "abc");
}

TEST_F(KUtilUiTest, AnimationStateOnLayerZero) {
    SceneObject* pawn = SceneObject::Create("Pawn");
    auto* animator = pawn->AddComponent<Engine::Animator>();
    EXPECT_EQ(KUtil::GetCurrentAnimationName(animator), "") << "no controller of its own";

    Engine::AnimatorController controller("Walker");
    controller.defaultState = "Idle";
    // The two lengths differ so that a time in seconds cannot be mistaken for a share of the
    // state's length.
    controller.states = {{.name = "Idle", .length = 1.0f, .loop = true},
                         {.name = "Walk", .length = 2.0f, .loop = true}};
    animator->runtimeAnimatorController = &controller;
    // The time is a share of the state's length: 0.5 of the 2 seconds of Walk is 1 second. The
    // results can be read at once, without running a frame.
    KUtil::SetAnimationTime(animator, "Walk", 0.5f);
    EXPECT_EQ(KUtil::GetCurrentAnimationName(animator), "Walk");
    EXPECT_FLOAT_EQ(KUtil::GetAnimationDuration(animator), 2.0f);
    EXPECT_FLOAT_EQ(KUtil::GetAnimationNormalTime(animator), 0.5f);
    EXPECT_FLOAT_EQ(KUtil::GetAnimationTime(animator), 1.0f);
    // Without a name the current state is kept and only its time moves: 0.25 * 2 = 0.5 seconds.
    KUtil::SetAnimationTime(animator, 0.25f);
    EXPECT_EQ(KUtil::GetCurrentAnimationName(animator), "Walk");
    EXPECT_FLOAT_EQ(KUtil::GetAnimationTime(animator), 0.5f);
    EXPECT_EQ(KUtil::GetAnimationTime(nullptr), 0.0f);
    // The controller is a local variable and the animator lives on in the scene, so the pointer is
    // cleared before the controller goes away.
    animator->runtimeAnimatorController = nullptr;
}

}  // namespace
}  // namespace Oskel
