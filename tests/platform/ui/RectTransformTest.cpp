/*
 * Checks where rectangles end up for given anchors, pivots, sizes and positions, and that they
 * stay right through screen resizes, canvas scaling, re-parenting and copying. The tests set
 * values on a rectangle, run a frame where the canvas or the screen has to be followed, and
 * compare the world corners with an expected rectangle. Coordinates start at the lower left with y
 * upwards, on a screen that begins at 800 by 600. Change stamps show the other half of the
 * contract: a frame in which nothing changed must not move a transform.
 */
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/input/Screen.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Ref.h"
#include "tests/support/UITestScene.h"

namespace Engine {
namespace {

using Testing::UITestScene;

class RectTransformTest : public UITestScene {};

// Compares only corners 0 and 2, the lower left and the upper right. That settles the whole
// rectangle as long as it is not rotated, which holds for the rectangles in these tests.
void ExpectCorners(const RectTransform& rect, const Rect& expected) {
    const std::array<Vector3, 4> corners = rect.GetWorldCorners();
    EXPECT_NEAR(corners[0].x, expected.xMin(), 0.01f);
    EXPECT_NEAR(corners[0].y, expected.yMin(), 0.01f);
    EXPECT_NEAR(corners[2].x, expected.xMax(), 0.01f);
    EXPECT_NEAR(corners[2].y, expected.yMax(), 0.01f);
}

TEST_F(RectTransformTest, AnchoredRectanglesFollowTheScreenSize) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Rect at800x600;
        Rect at1600x900;
    };
    // The size is the anchors' span of the parent plus sizeDelta, and the pivot sits at
    // anchoredPosition from its anchor point. Top-right at 800x600: the pivot is at (800 - 10, 600
    // - 20) = (790, 580), and taking off 120 by 40 gives the corner (670, 540). Stretched with
    // margins: the width is 800 - 20 = 780, centred, so it starts at 10.
    const Case cases[] = {
        {"centred fixed size",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 50},
         {0, 0},
         {350, 275, 100, 50},
         {750, 425, 100, 50}},
        {"top-right corner, offset in",
         {1, 1},
         {1, 1},
         {1, 1},
         {120, 40},
         {-10, -20},
         {670, 540, 120, 40},
         {1470, 840, 120, 40}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-20, -40},
         {0, 0},
         {10, 20, 780, 560},
         {10, 20, 1580, 860}},
        {"bottom bar stretched across",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 60},
         {0, 5},
         {0, 5, 800, 60},
         {0, 5, 1600, 60}},
        {"left column, pivot bottom-left",
         {0, 0},
         {0, 1},
         {0, 0},
         {200, -100},
         {30, 50},
         {30, 50, 200, 500},
         {30, 50, 200, 800}},
    };
    std::vector<RectTransform*> rects;
    for (const Case& c : cases) {
        SceneObject* object = CreateUIObject(c.name, canvasObject->transform());
        auto* rect = dynamic_cast<RectTransform*>(object->transform());
        rect->SetAnchorMin(c.anchorMin);
        rect->SetAnchorMax(c.anchorMax);
        rect->SetPivot(c.pivot);
        rect->SetSizeDelta(c.sizeDelta);
        rect->SetAnchoredPosition(c.anchoredPosition);
        rects.push_back(rect);
    }
    host.RunFrames(1);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ExpectCorners(*rects[i], cases[i].at800x600);
    }
    // No rectangle is touched from here on; the new corners must come from the frame's pass alone.
    Screen::SetResolution(1600, 900);
    host.RunFrames(1);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].name) + " after resize");
        ExpectCorners(*rects[i], cases[i].at1600x900);
        // The anchored position is an input of the layout, so a resize moves the corners but must
        // leave it as it was set.
        EXPECT_EQ(rects[i]->anchoredPosition(), cases[i].anchoredPosition);
    }
}

TEST_F(RectTransformTest, ScaleWithScreenSizeMatchesWidthOrHeight) {
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {400.0f, 300.0f};
    struct Case {
        int width, height;
        float match;
        float scale;
    };
    // A match of 0 takes the width's ratio to the reference, 1 takes the height's, and values
    // between blend them as powers. At 800x300 the ratios are 800/400 = 2 and 300/300 = 1, so 0.5
    // gives the square root of 2. At 800x600 both ratios are 2 and the match makes no difference.
    const Case cases[] = {{800, 600, 0.0f, 2.0f},
                          {800, 600, 1.0f, 2.0f},
                          {800, 300, 0.0f, 2.0f},
                          {800, 300, 1.0f, 1.0f},
                          {800, 300, 0.5f, 1.41421f}};
    Image* box = Panel("Box", {0, 0, 100, 100});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " match " +
                     std::to_string(c.match));
        canvas->matchWidthOrHeight = c.match;
        Screen::SetResolution(c.width, c.height);
        host.RunFrames(1);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-3f);
        // The canvas covers the screen whatever the scale; the box grows with it.
        ExpectCorners(*canvas->rectTransform(),
                      Rect(0, 0, static_cast<float>(c.width), static_cast<float>(c.height)));
        ExpectCorners(*box->rectTransform(), Rect(0, 0, 100 * c.scale, 100 * c.scale));
    }
}

TEST_F(RectTransformTest, OffsetsAndSizeSettersAgreeWithTheRect) {
    // The panel is anchored at the parent's lower-left corner, so its offsets read as plain screen
    // coordinates here.
    RectTransform* rect = Panel("Box", {100, 100, 200, 80})->rectTransform();
    EXPECT_EQ(rect->offsetMin(), Vector2(100, 100));
    EXPECT_EQ(rect->offsetMax(), Vector2(300, 180));
    // Moves only the upper-right corner: the width becomes 350 - 100 = 250 and the height 200 -
    // 100 = 100.
    rect->SetOffsetMax({350, 200});
    ExpectCorners(*rect, Rect(100, 100, 250, 100));
    // Now the upper-right corner stays at (350, 200), so the size grows to 300 by 110.
    rect->SetOffsetMin({50, 90});
    ExpectCorners(*rect, Rect(50, 90, 300, 110));
    // The size changes around the pivot, which is on the left edge, so x stays at 50.
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 40);
    EXPECT_NEAR(rect->rect().width, 40.0f, 1e-4f);
    // Measured down from the parent's top edge: 600 - 10 - 30 = 560 for the lower side. The
    // horizontal placement is left alone.
    rect->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 30);
    ExpectCorners(*rect, Rect(50, 560, 40, 30));
    EXPECT_TRUE(rect->ContainsScreenPoint({60, 570}));
    EXPECT_FALSE(rect->ContainsScreenPoint({60, 550}));
}

TEST_F(RectTransformTest, ChildrenFollowTheirParentsRectangle) {
    RectTransform* parent = Panel("Window", {100, 100, 400, 300})->rectTransform();
    SceneObject* child = CreateUIObject("Fill", parent);
    auto* fill = dynamic_cast<RectTransform*>(child->transform());
    fill->SetAnchorMin({0, 0});
    fill->SetAnchorMax({0.5f, 1});
    // With no size delta the child fills its anchored area exactly: the left half of the window,
    // 400 / 2 = 200 wide and 300 high.
    fill->SetSizeDelta({0, 0});
    fill->SetAnchoredPosition({0, 0});
    ExpectCorners(*fill, Rect(100, 100, 200, 300));
    // No frame is run in this test, so the child has to follow its parent's setters at once.
    parent->SetSizeDelta({600, 200});
    ExpectCorners(*fill, Rect(100, 100, 300, 200));
    parent->SetAnchoredPosition({0, 0});
    ExpectCorners(*fill, Rect(0, 0, 300, 200));
}

// The frame's pass hands each rectangle down the tree instead of recomputing it per descendant; a
// deep chain still ends where its anchors put it, and an element already in place is left alone.
TEST_F(RectTransformTest, TheFramePassPlacesDeepChainsAndLeavesPlacedOnesUntouched) {
    RectTransform* window = Panel("Window", {100, 100, 400, 300})->rectTransform();
    window->SetAnchorMin({0, 0});
    window->SetAnchorMax({1, 1});
    window->SetSizeDelta({-200, -200});
    window->SetAnchoredPosition({0, 0});
    RectTransform* inner = window;
    // Each link takes the right half of the one before and loses 10 in height. From a window of
    // 600 by 400 at the origin, the left edge goes 300, 450, 525 and the height 390, 380, 370.
    // Being centred, each starts 5 higher than its parent, hence y = 15.
    for (const char* name : {"Half", "Quarter", "Eighth"}) {
        auto* next = dynamic_cast<RectTransform*>(CreateUIObject(name, inner)->transform());
        next->SetAnchorMin({0.5f, 0});
        next->SetAnchorMax({1, 1});
        next->SetSizeDelta({0, -10});
        next->SetAnchoredPosition({0, 0});
        inner = next;
    }
    host.RunFrames(1);
    // The window: the screen less 200 each way, from the corner (its pivot); then the right half of
    // each, 10 shorter each time, centred.
    ExpectCorners(*inner, Rect(525, 15, 75, 370));
    // Read after the first frame, once the chain has been placed; any later write to this
    // transform would raise it.
    const std::uint64_t settled = inner->changeStamp();
    host.RunFrames(2);
    EXPECT_EQ(inner->changeStamp(), settled) << "a frame with nothing changed rewrote the position";

    // The window is now 1400 by 700, so the left edge goes 700, 1050, 1225 and the last height is
    // 670.
    Screen::SetResolution(1600, 900);
    host.RunFrames(1);
    ExpectCorners(*inner, Rect(1225, 15, 175, 670));
    EXPECT_GT(inner->changeStamp(), settled);
}

// The frame's pass is skipped while nothing it reads has changed (so an idle UI moves no transform
// at all), and runs again after each change a rectangle's own setters do not see.
TEST_F(RectTransformTest, TheFramePassRunsAfterEachChangeItCannotSeeAndOnlyThen) {
    RectTransform* fill = Panel("Fill", {0, 0, 10, 10})->rectTransform();
    fill->SetAnchorMin({0, 0});
    fill->SetAnchorMax({1, 1});
    fill->SetSizeDelta({-200, -200});
    fill->SetPivot({0.5f, 0.5f});
    fill->SetAnchoredPosition({0, 0});
    // Stands outside the canvas until a case below makes it the canvas's parent. It is made here
    // so that creating it cannot disturb the stamps compared later.
    SceneObject* holder = SceneObject::Create("Holder");
    host.RunFrames(1);
    ExpectCorners(*fill, Rect(100, 100, 600, 400));
    // This stamp covers every transform, not just the one under test, so a move anywhere in the
    // scene would show.
    const std::uint64_t idle = Transform::LatestChangeStamp();
    host.RunFrames(3);
    EXPECT_EQ(Transform::LatestChangeStamp(), idle) << "an idle frame changed a transform";

    struct Case {
        const char* change;
        std::function<void()> apply;
        Rect expected;
    };
    // The cases build on each other: each starts from the state the one before left, so their
    // order matters. With a scale of 2, the margin of 100 units takes 200 pixels on each side, and
    // 1600 by 900 leaves 1200 by 500.
    const std::vector<Case> cases{
        {"the screen size", [] { Screen::SetResolution(1600, 900); }, Rect(100, 100, 1400, 700)},
        {"the canvas's scale", [&] { canvas->scaleFactorSetting = 2; }, Rect(200, 200, 1200, 500)},
        {"the canvas's scale mode",
         [&] {
             // The reference equals the current screen, so the scale returns to 1 and the margins
             // to 100 pixels.
             canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
             canvas->referenceResolution = {1600, 900};
         },
         Rect(100, 100, 1400, 700)},
        // The canvas below a plain object that then moves: the canvas goes back over the screen.
        {"a new place in the tree", [&] { canvasObject->transform()->SetParent(holder->transform()); },
         Rect(100, 100, 1400, 700)},
        {"a transform above the canvas", [&] { holder->transform()->SetPosition(Vector3(50, 50, 0)); },
         Rect(100, 100, 1400, 700)},
    };
    for (const Case& c : cases) {
        c.apply();
        host.RunFrames(1);
        SCOPED_TRACE(c.change);
        ExpectCorners(*fill, c.expected);
        // One frame is enough to settle a change; the second must find nothing left to move.
        const std::uint64_t settled = Transform::LatestChangeStamp();
        host.RunFrames(1);
        EXPECT_EQ(Transform::LatestChangeStamp(), settled);
    }
}

TEST_F(RectTransformTest, MovesThroughTheTransformApiAreKept) {
    RectTransform* rect = Panel("Pawn", {100, 100, 50, 50})->rectTransform();
    // This sets the world position; the rectangle must take it over as its anchored position, or
    // the next frame would put the panel back at (100, 100).
    rect->SetPosition(Vector3(300, 200, 0));  // what a tween does
    host.RunFrames(1);
    ExpectCorners(*rect, Rect(300, 200, 50, 50));
    EXPECT_EQ(rect->anchoredPosition(), Vector2(300, 200));
    // Re-parenting keeps the world position and re-expresses the anchored one.
    RectTransform* other = Panel("Other", {200, 100, 300, 300})->rectTransform();
    // The flag asks for the world position to be kept. Measured from the new parent's corner at
    // (200, 100), the point (300, 200) becomes (100, 100).
    rect->SetParent(other, true);
    host.RunFrames(1);
    ExpectCorners(*rect, Rect(300, 200, 50, 50));
    EXPECT_EQ(rect->anchoredPosition(), Vector2(100, 100));
}

TEST_F(RectTransformTest, AddingOneReplacesThePlainTransformAndItsPlacement) {
    SceneObject* object = SceneObject::Create("Plain", canvasObject->transform());
    // Set on the plain transform first, to show that its replacement takes the scale over.
    object->transform()->SetLocalScale(Vector3(2, 2, 1));
    // The reference watches the old transform: it reads null once that one is destroyed, where a
    // raw pointer would dangle.
    Ref<Transform> plain = object->transform();
    auto* rect = object->AddComponent<RectTransform>();
    EXPECT_EQ(object->transform(), rect);
    EXPECT_EQ(plain.get(), nullptr);
    EXPECT_EQ(rect->localScale(), Vector3(2, 2, 1));
    EXPECT_EQ(object->GetComponents<Transform>().size(), 1u);
    // A second specialised transform is refused like any second transform.
    object->AddComponent<RectTransform>();
    EXPECT_EQ(object->GetComponents<Transform>().size(), 1u);
    // The one error comes from the refused second transform; replacing the plain one logged
    // nothing.
    EXPECT_EQ(Errors().size(), 1u);
    // A canvas on a plain object gives it one.
    SceneObject* overlay = SceneObject::Create("Overlay");
    overlay->AddComponent<Canvas>();
    EXPECT_NE(dynamic_cast<RectTransform*>(overlay->transform()), nullptr);
}

TEST_F(RectTransformTest, InstantiateCopiesTheRectangle) {
    RectTransform* rect = Panel("Card", {10, 20, 120, 60})->rectTransform();
    // The pivot point stays at (10, 20) and the card shifts around it. It now lies 0.25 * 120 = 30
    // from the left and 0.75 * 60 = 45 from the bottom, so the corner moves to (-20, -25).
    rect->SetPivot({0.25f, 0.75f});
    SceneObject* copy = Instantiate(*rect->sceneObject(), canvasObject->transform());
    auto* copied = dynamic_cast<RectTransform*>(copy->transform());
    // Must stop the test here, because the lines below dereference the pointer.
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->pivot(), Vector2(0.25f, 0.75f));
    EXPECT_EQ(copied->sizeDelta(), Vector2(120, 60));
    host.RunFrames(1);
    // A pivot change keeps the anchored position, so the card moved; the copy stands where it does.
    ExpectCorners(*rect, Rect(-20, -25, 120, 60));
    ExpectCorners(*copied, Rect(-20, -25, 120, 60));
}

}  // namespace
}  // namespace Engine
