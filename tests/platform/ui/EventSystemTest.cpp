/*
 * Plays scripted pointer input into a test canvas and checks which control reacts, in what order,
 * and what state or draw output follows. A test builds panels and controls, queues input on the
 * script or calls Click, and lets frames run so that the event system delivers it. Button
 * listeners append to the fixture's list, while Recorder writes raw pointer events to a log the
 * test owns. Settings such as sorting order, raycast flags and group flags are changed between
 * clicks to show that the next hit test uses them. Child rectangles are given relative to the
 * parent's corner, and y grows upwards.
 */
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIDrawList.h"
#include "tests/support/UITestScene.h"

namespace Engine {
namespace {

using Testing::UITestScene;

// Records the pointer events it takes, by name.
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler {
public:
    // Owned by the test and set right after the component is added. Note dereferences it without a
    // check, so it must be set before the pointer can reach this object.
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }

private:
    // The object's name goes in front, so that recorders on several objects could share one log
    // and still be told apart.
    void Note(const char* what) { log->push_back(sceneObject()->name() + ":" + what); }
};

class EventSystemTest : public UITestScene {
protected:
    // Builds a panel with a Button on the same object, so the panel's Image is what the pointer
    // hits. The listener copies the name, because the caller's string may be gone by the time a
    // click arrives.
    Button* MakeButton(const std::string& name, const Rect& rect, SceneObject* parent = nullptr) {
        Image* image = Panel(name, rect, parent);
        auto* button = image->sceneObject()->AddComponent<Button>();
        button->onClick.AddListener([this, name] { clicks.push_back(name); });
        return button;
    }

    // Names of the clicked buttons, oldest first. Tests compare the whole list, so a click that
    // wrongly lands or is repeated shows up as well as a missing one.
    std::vector<std::string> clicks;
};

TEST_F(EventSystemTest, TheTopmostControlUnderThePointerTakesTheClick) {
    MakeButton("Back", {100, 100, 300, 300});
    MakeButton("Front", {200, 200, 300, 300});  // later sibling: drawn over Back
    // Back spans 100 to 400 and Front 200 to 500 on both axes. So 250 lies in both and goes to
    // Front, 150 lies only in Back, and 450 only in Front.
    Click({250, 250});
    Click({150, 150});
    Click({450, 450});
    Click({700, 50});  // nothing there
    EXPECT_EQ(clicks, (std::vector<std::string>{"Front", "Back", "Front"}));
}

TEST_F(EventSystemTest, AHigherSortingCanvasCoversALowerOne) {
    MakeButton("Low", {0, 0, 400, 400});
    SceneObject* overlayObject = CreateUIObject("Overlay");
    auto* overlay = overlayObject->AddComponent<Canvas>();
    MakeButton("High", {0, 0, 400, 400}, overlayObject);
    overlay->sortingOrder = 5;
    Click({100, 100});
    // The order drops below the other canvas between two identical clicks, so the same point now
    // belongs to Low. The raycast further down still runs with -5, which is why Low comes first
    // there.
    overlay->sortingOrder = -5;
    Click({100, 100});
    EXPECT_EQ(clicks, (std::vector<std::string>{"High", "Low"}));

    const std::vector<RaycastResult> hits = events->RaycastAll({100, 100});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->name(), "Low");  // topmost first
    EXPECT_EQ(hits[1].gameObject->name(), "High");
    // Depth grows towards the viewer, and the comparison holds even though the two hits come from
    // different canvases.
    EXPECT_GT(hits[0].depth, hits[1].depth);
}

TEST_F(EventSystemTest, RaycastAllListsEveryHitTopmostFirstAndSkipsNonTargets) {
    Image* window = Panel("Window", {0, 0, 500, 500});
    Image* title = Panel("Title", {0, 0, 200, 200}, window->sceneObject());
    Image* decoration = Panel("Decoration", {0, 0, 100, 100}, window->sceneObject());
    decoration->raycastTarget = false;
    Image* icon = Panel("Icon", {0, 0, 50, 50}, title->sceneObject());
    Image* hidden = Panel("Hidden", {0, 0, 500, 500});
    hidden->sceneObject()->SetActive(false);
    Image* off = Panel("Off", {0, 0, 500, 500});
    off->SetEnabled(false);
    std::vector<std::string> names;
    // The point (10, 10) lies inside all six panels. Drawing goes parent, then children, then
    // later siblings, so the hits in reverse are Icon, Title, Window. Decoration, Hidden and Off
    // would each be drawn above some of these, but each is left out for a different reason: not a
    // ray target, inactive object, disabled component.
    for (const RaycastResult& hit : events->RaycastAll({10, 10})) {
        names.push_back(hit.gameObject->name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Icon", "Title", "Window"}));
    EXPECT_TRUE(events->RaycastAll({600, 10}).empty());
    (void)icon;
}

TEST_F(EventSystemTest, ControlsThatCannotActIgnoreClicks) {
    struct Case {
        const char* name;
        void (*disable)(Button&);
        std::vector<std::string> expected;
    };
    // The cases split on whether Front's image still catches the ray. If it does, the click ends
    // there and nothing is recorded; if it does not, Back, which has the same rectangle, is hit
    // instead.
    const Case cases[] = {
        {"not interactable: takes the hit, does nothing", [](Button& b) { b.interactable = false; }, {}},
        {"component disabled: the image still blocks", [](Button& b) { b.SetEnabled(false); }, {}},
        {"object inactive: the control behind gets it",
         [](Button& b) { b.sceneObject()->SetActive(false); },
         {"Back"}},
        {"graphic not a ray target: the control behind gets it",
         [](Button& b) { b.GetComponent<Image>()->raycastTarget = false; },
         {"Back"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks.clear();
        // Each case gets its own parent for its pair of buttons, so destroying that one object
        // ends the case before the next one is built.
        SceneObject* group = CreateUIObject(c.name, canvasObject->transform());
        Place(*group, {0, 0, 800, 600});
        MakeButton("Back", {100, 100, 200, 200}, group);
        Button* front = MakeButton("Front", {100, 100, 200, 200}, group);
        c.disable(*front);
        Click({150, 150});
        EXPECT_EQ(clicks, c.expected);
        Object::DestroyImmediate(group);
    }
}

TEST_F(EventSystemTest, AClickNeedsPressAndReleaseOnTheSameControl) {
    MakeButton("A", {0, 0, 100, 100});
    MakeButton("B", {200, 0, 100, 100});
    // Press, move and release fall on three successive frames, and four are run so that the
    // release has been handled before the check. x = 250 is inside B, so neither button saw both
    // halves of a click.
    script.AtNextFrame().Press(0, {50, 50}).After(1).Move({250, 50}).After(1).Release(0, {250, 50});
    host.RunFrames(4);
    EXPECT_TRUE(clicks.empty());
    // Leaving and coming back before the release still clicks.
    script.AtNextFrame().Press(0, {50, 50}).After(1).Move({250, 50}).After(1).Release(0, {60, 50});
    host.RunFrames(4);
    EXPECT_EQ(clicks, std::vector<std::string>{"A"});
}

TEST_F(EventSystemTest, EventsGoToTheFirstHandlerUpTheParentChain) {
    std::vector<std::string> log;
    Image* window = Panel("Window", {100, 100, 400, 400});
    window->sceneObject()->AddComponent<Recorder>()->log = &log;
    // Body has an image but no handlers. It is hit first, and its events climb to the Recorder on
    // Window.
    Panel("Body", {0, 0, 400, 300}, window->sceneObject());
    MakeButton("Close", {350, 350, 50, 50}, window->sceneObject());

    Click({150, 150});  // on the body: the window takes everything
    EXPECT_EQ(log, (std::vector<std::string>{"Window:enter", "Window:down", "Window:up", "Window:click"}));
    log.clear();
    // Close sits at 350 inside a window that starts at 100, so it covers 450 to 500 and contains
    // 470.
    Click({470, 470});  // on the button: it takes down and up itself; the window sees no press
    EXPECT_EQ(clicks, std::vector<std::string>{"Close"});
    EXPECT_EQ(log, std::vector<std::string>{});  // still inside the window: no exit, no enter
    script.AtNextFrame().Move({700, 50});
    host.RunFrames(2);
    EXPECT_EQ(log, std::vector<std::string>{"Window:exit"});
}

TEST_F(EventSystemTest, PressingSelectsAControlAndPressingNothingClearsIt) {
    Button* button = MakeButton("OK", {0, 0, 100, 100});
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
    Click({50, 50});
    EXPECT_EQ(events->currentSelectedGameObject(), button->sceneObject());
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Selected);
    script.AtNextFrame().Move({50, 50});
    host.RunFrames(1);
    EXPECT_TRUE(events->IsPointerOverGameObject());
    Click({500, 500});
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
    EXPECT_FALSE(events->IsPointerOverGameObject());
    // Disabled controls are not selected by a press.
    button->interactable = false;
    // The click on empty space already cleared the selection, so a null result here shows that
    // this press did not select the button.
    Click({50, 50});
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Disabled);
}

TEST_F(EventSystemTest, ColourTintFollowsTheState) {
    Button* button = MakeButton("Tinted", {0, 0, 100, 100});
    button->colors.highlightedColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    button->colors.disabledColor = Color(0.1f, 0.1f, 0.1f, 0.5f);
    auto* image = button->GetComponent<Image>();
    script.AtNextFrame().Move({50, 50});
    host.RunFrames(1);
    EXPECT_EQ(image->tintColor(), Color(0.5f, 0.5f, 0.5f, 1.0f));
    button->interactable = false;
    // No frame runs after the flag is cleared. The vertex colour must therefore reflect the
    // disabled state when the list is built, not at the next update.
    const auto lists = UIDrawList::Build();
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].batches.size(), 1u);
    EXPECT_EQ(lists[0].batches[0].vertices[0].color, Color(0.1f, 0.1f, 0.1f, 0.5f));
}

TEST_F(EventSystemTest, CanvasGroupsBlockAndDisableTheirSubtree) {
    MakeButton("Behind", {0, 0, 200, 200});
    SceneObject* popup = CreateUIObject("Popup", canvasObject->transform());
    Place(*popup, {0, 0, 200, 200});
    auto* group = popup->AddComponent<CanvasGroup>();
    MakeButton("Front", {0, 0, 200, 200}, popup);

    // The three clicks hit the same point under different flags. The first passes through to
    // Behind, the second is absorbed without effect, and the third reaches Front, which leaves two
    // entries.
    group->blocksRaycasts = false;  // the popup lets clicks through
    Click({50, 50});
    group->blocksRaycasts = true;
    group->interactable = false;  // the popup takes the click but its button is off
    Click({50, 50});
    group->interactable = true;
    Click({50, 50});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Behind", "Front"}));

    // ignoreParentGroups cuts the chain.
    SceneObject* inner = CreateUIObject("Inner", popup->transform());
    Place(*inner, {0, 0, 200, 200});
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    group->interactable = false;
    // Of combines the groups up the parent chain. The inner group was never switched off itself,
    // so the false comes from the popup's group.
    EXPECT_FALSE(CanvasGroup::Of(*inner).interactable);
    innerGroup->ignoreParentGroups = true;
    EXPECT_TRUE(CanvasGroup::Of(*inner).interactable);
}

TEST_F(EventSystemTest, CanvasGroupAlphaMultipliesDownTheTree) {
    SceneObject* outer = CreateUIObject("Outer", canvasObject->transform());
    outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
    SceneObject* inner = CreateUIObject("Inner", outer->transform());
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    innerGroup->alpha = 0.5f;
    Image* image = Panel("Leaf", {0, 0, 10, 10}, inner);
    image->color = Color(1.0f, 0.0f, 0.0f, 0.8f);

    // Reads the alpha of the first vertex drawn. It uses at(), so an empty draw list throws and
    // fails the test instead of reading out of range.
    const auto alphaDrawn = [] {
        const auto lists = UIDrawList::Build();
        return lists.at(0).batches.at(0).vertices.at(0).color.a;
    };
    // Both groups apply: 0.8 * 0.5 * 0.5 = 0.2. With the parents ignored only the inner 0.5
    // counts, giving 0.4. With the inner group disabled the outer 0.5 counts again, also giving
    // 0.4.
    EXPECT_NEAR(alphaDrawn(), 0.8f * 0.25f, 1e-5f);
    innerGroup->ignoreParentGroups = true;
    EXPECT_NEAR(alphaDrawn(), 0.8f * 0.5f, 1e-5f);
    innerGroup->SetEnabled(false);  // a disabled group counts as absent
    EXPECT_NEAR(alphaDrawn(), 0.8f * 0.5f, 1e-5f);
    innerGroup->SetEnabled(true);
    innerGroup->alpha = 0.0f;
    // Fully transparent graphics produce no batch at all, so this checks the list directly;
    // alphaDrawn would throw here.
    EXPECT_TRUE(UIDrawList::Build().at(0).batches.empty());
}

TEST_F(EventSystemTest, DraggingTheSliderMovesItsValue) {
    Image* background = Panel("Slider", {100, 100, 200, 20});
    auto* slider = background->sceneObject()->AddComponent<Slider>();
    SceneObject* fill = CreateUIObject("Fill", background->transform());
    fill->AddComponent<Image>();
    slider->fillRect = dynamic_cast<RectTransform*>(fill->transform());
    // With no extra size of its own, the fill's edges can be compared directly with the slider's
    // share of the area.
    dynamic_cast<RectTransform*>(fill->transform())->SetSizeDelta(Vector2::zero);
    slider->minValue = 0;
    slider->maxValue = 10;
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    // The slider spans x 100 to 300. The press at 150 is a quarter of the way, so the first value
    // reported is 2.5, before any movement; the end at 250 is three quarters, 7.5. The fill then
    // reaches from 100 to 100 + 0.75 * 200 = 250.
    script.AtNextFrame().Drag({150, 110}, {250, 110}, 2);
    host.RunFrames(5);
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.front(), 2.5f, 1e-4f);
    EXPECT_NEAR(slider->value(), 7.5f, 1e-4f);
    EXPECT_NEAR(slider->normalizedValue(), 0.75f, 1e-5f);
    // The fill covers the value's share of the area.
    auto* fillRect = dynamic_cast<RectTransform*>(fill->transform());
    const auto corners = fillRect->GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 100.0f, 1e-3f);
    EXPECT_NEAR(corners[2].x, 250.0f, 1e-3f);

    slider->wholeNumbers = true;
    // Whole numbers round 3.4 to 3, and a value beyond the range is clamped to the maximum, 10.
    slider->SetValue(3.4f);
    EXPECT_EQ(slider->value(), 3.0f);
    slider->SetValue(99.0f);
    EXPECT_EQ(slider->value(), 10.0f);
}

TEST_F(EventSystemTest, TogglesInAGroupKeepOneOn) {
    auto* group = canvasObject->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        Image* box = Panel("T" + std::to_string(i), {static_cast<float>(i) * 100.0f, 0, 80, 80});
        auto* toggle = box->sceneObject()->AddComponent<Toggle>();
        // The first toggle is on before it joins the group, so the group starts with exactly one
        // on.
        toggle->SetIsOn(i == 0);
        toggle->SetGroup(group);
        toggles.push_back(toggle);
    }
    // The boxes start 100 apart and are 80 wide, so x = 140 falls in the second one. Turning it on
    // makes the group turn the first off.
    Click({140, 40});
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[1]->isOn());
    Click({140, 40});  // the last one on stays on
    EXPECT_TRUE(toggles[1]->isOn());
    group->allowSwitchOff = true;
    Click({140, 40});
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(EventSystemTest, ADropdownOpensAListAndPicksTheClickedOption) {
    Image* box = Panel("Stage", {100, 400, 200, 30});
    auto* dropdown = box->sceneObject()->AddComponent<Dropdown>();
    dropdown->AddOptions({"1단계", "2단계", "3단계"});
    std::vector<int> picked;
    dropdown->onValueChanged.AddListener([&](int v) { picked.push_back(v); });

    Click({150, 415});
    ASSERT_TRUE(dropdown->isShowing());
    // Items hang below the box, 30 units each: the third spans y 310..340.
    Click({150, 325});
    EXPECT_FALSE(dropdown->isShowing());
    EXPECT_EQ(dropdown->value(), 2);
    // One entry means that opening the list reported nothing and the pick reported once, with the
    // zero-based index of the third option.
    EXPECT_EQ(picked, std::vector<int>{2});
    // Clicking outside an open list only closes it.
    Click({150, 415});
    ASSERT_TRUE(dropdown->isShowing());
    Click({700, 50});
    EXPECT_FALSE(dropdown->isShowing());
    EXPECT_EQ(dropdown->value(), 2);
}

}  // namespace
}  // namespace Engine
