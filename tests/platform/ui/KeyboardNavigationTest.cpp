#include <string>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "tests/support/UITestScene.h"

namespace Engine {
namespace {

using Testing::UITestScene;

// A screen of buttons driven by real key events through the scripted input:
//
//     A  B  C        (top row)
//        D  E        (E not interactable)
//     F              (under a panel drawn above it)
class KeyboardNavigationTest : public UITestScene {
protected:
    void SetUp() override {
        UITestScene::SetUp();
        for (const auto& [name, rect] : std::vector<std::pair<std::string, Rect>>{{"A", {50, 450, 100, 50}},
                                                                                  {"B", {250, 450, 100, 50}},
                                                                                  {"C", {450, 450, 100, 50}},
                                                                                  {"D", {250, 250, 100, 50}},
                                                                                  {"E", {450, 250, 100, 50}},
                                                                                  {"F", {50, 50, 100, 50}}}) {
            auto* button = Panel(name, rect)->sceneObject()->AddComponent<Button>();
            button->onClick.AddListener([this, name] { pressed.push_back(name); });
        }
        Find("E")->GetComponent<Button>()->interactable = false;
        Panel("Cover", {0, 0, 300, 150});  // made last, so drawn above F
        host.RunFrames(1);
    }

    SceneObject* Find(const std::string& name) const {
        return canvasObject->transform()->Find(name)->sceneObject();
    }
    std::string Selected() const {
        const SceneObject* selected = events->currentSelectedGameObject();
        return selected ? selected->name() : "";
    }
    void Key(KeyCode key) {
        script.AtNextFrame().KeyPress(key);
        host.RunFrames(2);
    }
    void ShiftTab() {
        script.AtNextFrame().KeyDown(KeyCode::LeftShift).KeyPress(KeyCode::Tab);
        host.RunFrames(2);
        script.AtNextFrame().KeyUp(KeyCode::LeftShift);
        host.RunFrames(1);
    }

    std::vector<std::string> pressed;
};

TEST_F(KeyboardNavigationTest, TabAndShiftTabWalkTheReachableButtonsInReadingOrder) {
    std::vector<std::string> walked;
    for (int k = 0; k < 5; ++k) {
        Key(KeyCode::Tab);
        walked.push_back(Selected());
    }
    // E cannot be pressed and F is covered: neither is ever reached; the walk wraps round.
    EXPECT_EQ(walked, (std::vector<std::string>{"A", "B", "C", "D", "A"}));
    ShiftTab();
    EXPECT_EQ(Selected(), "D");
    ShiftTab();
    EXPECT_EQ(Selected(), "C");
    EXPECT_TRUE(pressed.empty());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(KeyboardNavigationTest, ArrowsGoToTheNearestButtonInTheirDirection) {
    struct Step {
        KeyCode key;
        const char* selected;
    };
    const std::vector<Step> steps = {
        {KeyCode::DownArrow, "A"},  // from nothing: the first
        {KeyCode::RightArrow, "B"}, {KeyCode::DownArrow, "D"},
        {KeyCode::RightArrow, "D"},  // E is out of reach, C more above than beside
        {KeyCode::UpArrow, "B"},    {KeyCode::RightArrow, "C"},
        {KeyCode::LeftArrow, "B"},  {KeyCode::LeftArrow, "A"},
        {KeyCode::LeftArrow, "A"},  {KeyCode::DownArrow, "A"},  // F is covered, D as far aside as below
    };
    for (const Step& step : steps) {
        Key(step.key);
        EXPECT_EQ(Selected(), step.selected) << static_cast<int>(step.key);
    }
}

TEST_F(KeyboardNavigationTest, EnterAndSpacePressTheSelectedButtonOnly) {
    Key(KeyCode::Return);  // nothing selected: nothing pressed
    Key(KeyCode::Space);
    EXPECT_TRUE(pressed.empty());
    Key(KeyCode::Tab);
    Key(KeyCode::Return);
    Key(KeyCode::Tab);
    Key(KeyCode::Space);
    EXPECT_EQ(pressed, (std::vector<std::string>{"A", "B"}));
    // A button that stops being pressable keeps the selection but takes no key.
    Find("B")->GetComponent<Button>()->interactable = false;
    Key(KeyCode::Space);
    EXPECT_EQ(pressed.size(), 2u);
    // Nor does one the pointer selected while covered: the keys go only to what is reachable.
    events->SetSelectedGameObject(Find("F"));
    Key(KeyCode::Return);
    EXPECT_EQ(pressed.size(), 2u);
}

TEST_F(KeyboardNavigationTest, TheFocusRingFramesTheKeyboardsChoiceAndGoesWithThePointer) {
    EXPECT_FALSE(events->focusRing().IsShown());
    Key(KeyCode::Tab);
    Key(KeyCode::Tab);
    ASSERT_TRUE(events->focusRing().IsShown());
    const Rect framed = events->focusRing().framed();
    EXPECT_NEAR(framed.x, 250.0f, 0.01f);
    EXPECT_NEAR(framed.y, 450.0f, 0.01f);
    EXPECT_NEAR(framed.width, 100.0f, 0.01f);
    // Drawn above every canvas, outside the button, and never in the pointer's way.
    const auto sides = events->focusRing().object()->GetComponentsInChildren<Image>();
    ASSERT_EQ(sides.size(), 8u);
    for (const Image* side : sides) {
        EXPECT_FALSE(side->raycastTarget);
    }
    Click({300, 475});
    EXPECT_EQ(pressed, (std::vector<std::string>{"B"}));
    EXPECT_FALSE(events->focusRing().IsShown());
    Key(KeyCode::Tab);
    EXPECT_TRUE(events->focusRing().IsShown());
    EXPECT_NEAR(events->focusRing().framed().x, 450.0f, 0.01f);
    // A selection that goes out of reach (its window closed) takes the ring with it.
    Find("C")->SetActive(false);
    host.RunFrames(1);
    EXPECT_FALSE(events->focusRing().IsShown());
}

TEST_F(KeyboardNavigationTest, AFocusedTextFieldKeepsItsKeysButTabMovesOn) {
    SceneObject* object = Panel("Field", {250, 350, 300, 50})->sceneObject();
    SceneObject* label = CreateUIObject("Text", object->transform());
    auto* field = object->AddComponent<InputField>();
    field->textComponent = label->AddComponent<Text>();
    field->SetText("ab");
    host.RunFrames(1);
    for (int k = 0; k < 4; ++k) {
        Key(KeyCode::Tab);
    }
    ASSERT_EQ(Selected(), "Field");  // below the top row, above D
    EXPECT_TRUE(field->isFocused());
    Key(KeyCode::LeftArrow);
    EXPECT_EQ(Selected(), "Field");
    EXPECT_EQ(field->caretPosition(), 1);
    Key(KeyCode::Tab);
    EXPECT_EQ(Selected(), "D");
    EXPECT_FALSE(field->isFocused());
}

}  // namespace
}  // namespace Engine
