/*
 * Checks how much of the screen must be drawn again when something changes between two frames. The
 * fixture builds a small world and a UI, runs one host frame and takes a first comparison, so each
 * test starts from a picture already shown. A test then makes a change, runs host frames and asks
 * Next for the damage: everything, a region or nothing. Next also marks the frame as drawn, so
 * each answer is relative to the call before it.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/gl/ScreenChanges.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/resources/Sprite.h"
#include "platform/resources/Texture2D.h"
#include "platform/routines/WaitForSeconds.h"
#include "platform/scene/Behaviour.h"
#include "platform/tweens/Tweens.h"
#include "platform/ui/Text.h"
#include "tests/support/UITestScene.h"

namespace Engine {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The image's and the label's screen rectangles.
const Rect kImageRect(100, 100, 40, 40);
// Spans x 400 to 600 and y 500 to 540, clear of the image's 100 to 140, so a region around one
// need not reach the other.
const Rect kLabelRect(400, 500, 200, 40);

/// A world and a UI with one of everything the renderer draws, compared frame by frame as a
/// window compares them: what the renderer would draw now against what it drew last.
class ScreenChangesTest : public Testing::UITestScene {
public:
    // The base scene comes first, since the objects made here need it. The closing frame and First
    // set the baseline: without them a test's first comparison would be Everything whatever it had
    // changed.
    void SetUp() override {
        UITestScene::SetUp();
        auto* eye = SceneObject::Create("Camera");
        eye->transform()->SetPosition({0, 0, -5});
        camera = eye->AddComponent<Camera>();
        light = SceneObject::Create("Sun")->AddComponent<Light>();
        material = Asset<Material>("White", Color::white);
        auto* boxObject = SceneObject::Create("Box");
        box = boxObject->AddComponent<MeshRenderer>();
        box->meshName = "Box";
        box->sharedMaterial = material;
        std::vector<std::uint8_t> rgba(4 * 4 * 4, 255);
        auto* texture = Asset<Texture2D>("Solid", 4, 4, rgba);
        auto* spriteObject = SceneObject::Create("Marker");
        spriteObject->transform()->SetPosition({1, 1, 0});
        sprite = spriteObject->AddComponent<SpriteRenderer>();
        sprite->sprite = Asset<Sprite>("Solid", texture, Rect(0, 0, 4, 4));
        auto* nameObject = SceneObject::Create("Name");
        nameObject->transform()->SetPosition({-1, 1, 0});
        name = nameObject->AddComponent<TextMesh>();
        name->text = "서울";
        particles = SceneObject::Create("Sparkle")->AddComponent<ParticleSystem>();
        // No emission of its own: a particle appearing by itself would change the world and spoil
        // the rows that expect Nothing or Region.
        particles->playOnAwake = false;
        particles->rateOverTime = 0;

        image = Panel("Image", kImageRect);
        SceneObject* labelObject = CreateUIObject("Label", canvasObject->transform());
        Place(*labelObject, kLabelRect);
        label = labelObject->AddComponent<Text>();
        label->text = "0:10";
        label->fontSize = 24;
        host.RunFrames(1);
        First();
    }

    // Keeps the asset alive with the fixture and returns a plain pointer to it. The vector may
    // grow and move its unique_ptrs, but the objects stay where they are, so earlier pointers
    // remain valid.
    template <class T, class... Args>
    T* Asset(Args&&... args) {
        assets.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        return static_cast<T*>(assets.back().get());
    }

    /// What the next frame changes; the frame is then the one shown, as a window would show it.
    ScreenDamage Next(int width = kWidth, int height = kHeight) {
        UIDrawList::Build(lists);
        // Compare has to run before MarkDrawn: it needs the frame last shown, which MarkDrawn
        // replaces with this one.
        const ScreenDamage damage = changes.Compare(width, height, lists, false);
        changes.MarkDrawn();
        return damage;
    }
    void First() { ASSERT_EQ(Next().kind, ScreenDamage::Kind::Everything) << "nothing was shown before"; }

    ScriptedInput& Pointer() { return script; }

    // True when the rectangle lies wholly inside the region; touching edges count. For the image
    // the region must start at or before 100 and end at or after 140 on both axes.
    static bool Covers(const PixelRect& region, const Rect& rect) {
        return region.x <= rect.x && region.y <= rect.y && region.x + region.width >= rect.xMax() &&
               region.y + region.height >= rect.yMax();
    }

    std::vector<std::unique_ptr<Object>> assets;
    ScreenChanges changes;
    std::vector<UICanvasDrawList> lists;
    Camera* camera = nullptr;
    Light* light = nullptr;
    Material* material = nullptr;
    MeshRenderer* box = nullptr;
    SpriteRenderer* sprite = nullptr;
    TextMesh* name = nullptr;
    ParticleSystem* particles = nullptr;
    Image* image = nullptr;
    Text* label = nullptr;
};

struct Change {
    // Becomes the last part of the test's name, so it must be unique in the table and hold
    // letters, digits or underscores.
    const char* name;
    std::function<void(ScreenChangesTest&)> act;
    ScreenDamage::Kind expected;
    /// For a region: where the change is, which the region must cover.
    std::vector<Rect> within;
};

class ScreenChangesTableTest : public ScreenChangesTest, public ::testing::WithParamInterface<Change> {};

// One change a row, made between two frames. Anything in the world redraws it whole; a change in
// the UI redraws the part of the screen under it; nothing redraws nothing.
TEST_P(ScreenChangesTableTest, TheNextFrameDrawsWhatTheChangeTouches) {
    const Change& change = GetParam();
    change.act(*this);
    host.RunFrames(1);
    const ScreenDamage damage = Next();
    EXPECT_EQ(damage.kind, change.expected);
    if (change.expected == ScreenDamage::Kind::Region) {
        // A quarter of the 480,000 pixels is 120,000. The image has 1,600 and the label 8,000, so
        // a region that swells over much of the screen fails here.
        EXPECT_LT(damage.region.width * damage.region.height, kWidth * kHeight / 4) << "a small part";
        for (const Rect& rect : change.within) {
            EXPECT_TRUE(Covers(damage.region, rect))
                << "the region " << damage.region.x << "," << damage.region.y << " " << damage.region.width
                << "x" << damage.region.height << " misses " << rect.x << "," << rect.y;
        }
    }
    // No host frame runs before this call; what differs from the last one is that the change has
    // been marked as drawn.
    EXPECT_EQ(Next().kind, ScreenDamage::Kind::Nothing) << "once shown, the change is no change";
}

using Kind = ScreenDamage::Kind;

// A row without rectangles has its kind checked, and for a region its size, but not its place. The
// pointer row moves to (700, 300), outside both the image and the label. The hidden image still
// names its rectangle, because the pixels it leaves must be redrawn even though it is no longer
// shown.
INSTANTIATE_TEST_SUITE_P(
    EachKindOfChange, ScreenChangesTableTest,
    ::testing::Values(
        Change{"Nothing", [](ScreenChangesTest&) {}, Kind::Nothing, {}},
        Change{"APointerMovingOverNothing",
               [](ScreenChangesTest& t) { t.Pointer().AtNextFrame().Move({700, 300}); }, Kind::Nothing, {}},
        Change{"ABoxMoving", [](ScreenChangesTest& t) { t.box->transform()->SetPosition({0.01f, 0, 0}); },
               Kind::Everything, {}},
        Change{"AMaterialColour", [](ScreenChangesTest& t) { t.material->color = Color::red; },
               Kind::Everything, {}},
        Change{"AMaterialTextureOffset",
               [](ScreenChangesTest& t) { t.material->mainTextureOffset = {0.5f, 0}; }, Kind::Everything, {}},
        Change{"ARendererDisabled", [](ScreenChangesTest& t) { t.box->SetEnabled(false); }, Kind::Everything,
               {}},
        Change{"AnotherBuiltInMesh", [](ScreenChangesTest& t) { t.box->meshName = "Cylinder"; },
               Kind::Everything, {}},
        Change{"AnObjectOnAnotherLayer", [](ScreenChangesTest& t) { t.box->sceneObject()->SetLayer(5); },
               Kind::Everything, {}},
        Change{"TheCameraTurning",
               [](ScreenChangesTest& t) { t.camera->transform()->SetEulerAngles({0, 1, 0}); },
               Kind::Everything, {}},
        Change{"TheFieldOfView", [](ScreenChangesTest& t) { t.camera->fieldOfView = 50; }, Kind::Everything,
               {}},
        Change{"TheBackground", [](ScreenChangesTest& t) { t.camera->backgroundColor = Color::green; },
               Kind::Everything, {}},
        Change{"TheLight", [](ScreenChangesTest& t) { t.light->intensity = 0.5f; }, Kind::Everything, {}},
        Change{"TheAmbientLight", [](ScreenChangesTest&) { RenderSettings::SetAmbientLight(Color::grey); },
               Kind::Everything, {}},
        Change{"ASpriteColour", [](ScreenChangesTest& t) { t.sprite->color = Color::blue; }, Kind::Everything,
               {}},
        Change{"ASpriteFlipped", [](ScreenChangesTest& t) { t.sprite->flipX = true; }, Kind::Everything, {}},
        Change{"AWorldText", [](ScreenChangesTest& t) { t.name->text = "부산"; }, Kind::Everything, {}},
        Change{"AParticle", [](ScreenChangesTest& t) { t.particles->Emit(1); }, Kind::Everything, {}},
        Change{"AnImageColour", [](ScreenChangesTest& t) { t.image->color = Color::yellow; }, Kind::Region,
               {kImageRect}},
        Change{"AnImageMovingByAPixel",
               [](ScreenChangesTest& t) {
                   // The old and the new rectangle must both be covered, x 100 to 141 together. A
                   // region around the new one alone would leave the old image's column at x = 100
                   // on the screen.
                   dynamic_cast<RectTransform*>(t.image->transform())->SetAnchoredPosition({101, 100});
               },
               Kind::Region, {kImageRect, Rect(101, 100, 40, 40)}},
        Change{"AnImageHidden", [](ScreenChangesTest& t) { t.image->sceneObject()->SetActive(false); },
               Kind::Region, {kImageRect}},
        Change{"ALabelTickingOver", [](ScreenChangesTest& t) { t.label->text = "0:11"; }, Kind::Region, {}}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

// The frame after a tween ends is the last one drawn: while it runs every frame changes the
// part of the screen it moves, before and after it nothing does.
TEST_F(ScreenChangesTest, ATweenIsDrawnWhileItRunsAndNotAfter) {
    // Grows the image from 40 to 48 pixels a side over five frames, so each of them differs from
    // the one before.
    Tweens::Scale(image->transform(), 1.2f, 0.5f);
    int changed = 0;
    for (int frame = 0; frame < 5; ++frame) {  // 0.5 s in frames of 0.1 s
        host.RunFrames(1);
        const ScreenDamage damage = Next();
        EXPECT_EQ(damage.kind, Kind::Region) << "frame " << frame;
        EXPECT_TRUE(Covers(damage.region, kImageRect));
        changed += damage.kind == Kind::Region ? 1 : 0;
    }
    EXPECT_EQ(changed, 5);
    host.RunFrames(3);
    EXPECT_EQ(Next().kind, Kind::Nothing);
}

class Waiter : public Behaviour {
public:
    Text* label = nullptr;

private:
    // The label is not read until the wait is over, so the test may set it after adding the
    // component.
    void Start() override { StartCoroutine(WaitThenWrite()); }
    Routine WaitThenWrite() {
        co_await WaitForSeconds{1.0f};
        label->text = "끝";
    }
};

// A routine waiting shows nothing until what it does after the wait.
TEST_F(ScreenChangesTest, ARoutineWaitingChangesNothingUntilItActs) {
    SceneObject::Create("Waiter")->AddComponent<Waiter>()->label = label;
    host.RunFrames(1);
    Next();  // the waiter's frame
    // At 0.1 s a frame these eight make 0.8 s, short of the 1 s wait. The three after the loop
    // bring it to 1.1 s, so the text is written within them.
    for (int frame = 0; frame < 8; ++frame) {
        host.RunFrames(1);
        EXPECT_EQ(Next().kind, Kind::Nothing) << "frame " << frame;
    }
    host.RunFrames(3);
    EXPECT_EQ(Next().kind, Kind::Region);
}

// A new framebuffer size, and a picture lost, draw everything.
TEST_F(ScreenChangesTest, ANewSizeOrALostPictureDrawsEverything) {
    // One pixel wider is enough. The repeat at the same size gives Nothing, so it is the change of
    // size that counts.
    EXPECT_EQ(Next(kWidth + 1, kHeight).kind, Kind::Everything);
    EXPECT_EQ(Next(kWidth + 1, kHeight).kind, Kind::Nothing);
    changes.Invalidate();
    EXPECT_EQ(Next(kWidth + 1, kHeight).kind, Kind::Everything);
    // Calls Compare directly because Next passes false as the last argument. This frame was just
    // marked as drawn and nothing has changed since, so the flag alone makes the answer
    // Everything.
    UIDrawList::Build(lists);
    EXPECT_EQ(changes.Compare(kWidth + 1, kHeight, lists, true).kind, Kind::Everything)
        << "overlays can draw anything";
}

}  // namespace
}  // namespace Engine
