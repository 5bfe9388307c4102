/*
 * Drives a text field through scripted clicks, keys and typed text, then checks its text, caret,
 * label and events. The fixture puts a label and a placeholder in a clickable box, and two
 * listeners append what the field reports to vectors that the tests compare as a whole. Input is
 * queued on the script for the next frame and takes effect when the host runs frames, so the
 * helpers queue first and run after. Typing changes the field only while it is focused, so a test
 * that types calls Focus first unless it checks the refusal.
 */
#include <string>
#include <vector>

#include "platform/font/Font.h"
#include "platform/input/InputEvent.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIDrawList.h"
#include "tests/support/ShippedResources.h"
#include "tests/support/UITestScene.h"

namespace Engine {
namespace {

using Testing::UITestScene;

class InputFieldTest : public UITestScene {
protected:
    // The base goes first because the canvas and the helpers used below are its own.
    void SetUp() override {
        UITestScene::SetUp();
        Image* box = Panel("Password", {100, 100, 300, 40});
        field = box->sceneObject()->AddComponent<InputField>();
        SceneObject* labelObject = CreateUIObject("Text", box->transform());
        label = labelObject->AddComponent<Text>();
        dynamic_cast<RectTransform*>(labelObject->transform())->SetSizeDelta({300, 40});
        // The label is as large as the box and lies over it, so it must let clicks through to the
        // field behind.
        label->raycastTarget = false;
        field->textComponent = label;
        SceneObject* hintObject = CreateUIObject("Placeholder", box->transform());
        hint = hintObject->AddComponent<Text>();
        hint->text = "비밀번호";
        field->placeholder = hint;
        field->onValueChanged.AddListener([this](const std::string& text) { changes.push_back(text); });
        field->onEndEdit.AddListener([this](const std::string& text) { ended.push_back(text); });
    }

    // The runtime (in the base) outlives this fixture's members, and ends the edit as it tears
    // the field down: the listeners must not outlive what they write to.
    void TearDown() override {
        field->onValueChanged.RemoveAllListeners();
        field->onEndEdit.RemoveAllListeners();
    }

    /// Focuses the field with a click.
    void Focus() {
        // The point lies inside the box, which spans x 100 to 400 and y 100 to 140. A failed
        // ASSERT leaves only this helper; the calling test goes on.
        Click({200, 120});
        ASSERT_TRUE(field->isFocused());
    }

    void Type(const std::string& text) {
        script.AtNextFrame().Type(text);
        host.RunFrames(1);
    }

    void Key(KeyCode key) {
        script.AtNextFrame().KeyPress(key);
        host.RunFrames(2);
    }

    /// How many glyph quads the label draws.
    std::size_t LabelGlyphs() {
        std::size_t glyphs = 0;
        // Build covers the whole scene, so a visible placeholder would be counted too: four
        // asterisks plus its four glyphs would give 8.
        for (const UICanvasDrawList& list : UIDrawList::Build()) {
            for (const UIDrawBatch& batch : list.batches) {
                if (batch.texture.kind == UITextureSource::Kind::GlyphPage && batch.texture.font) {
                    // A quad is two triangles of three indices, so 24 indices make 4 glyphs.
                    glyphs += batch.indices.size() / 6;
                }
            }
        }
        return glyphs;
    }

    // The scene objects own these components; the fixture only points at them.
    InputField* field = nullptr;
    Text* label = nullptr;
    Text* hint = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> ended;
};

TEST_F(InputFieldTest, TypingEditsAtTheCaretInCodePoints) {
    Focus();
    Type("서울");
    EXPECT_EQ(field->text(), "서울");
    EXPECT_EQ(field->caretPosition(), 2);
    // The caret goes from 2 to 1, so the x lands between the two syllables. Moving the caret adds
    // nothing to the changes.
    Key(KeyCode::LeftArrow);
    Type("x");
    EXPECT_EQ(field->text(), "서x울");
    Key(KeyCode::Home);
    Key(KeyCode::Delete);
    EXPECT_EQ(field->text(), "x울");
    Key(KeyCode::End);
    Key(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "x");
    EXPECT_EQ(field->caretPosition(), 1);
    EXPECT_EQ(label->text, "x");
    // One change per frame of typing, not per character.
    EXPECT_EQ(changes, (std::vector<std::string>{"서울", "서x울", "x울", "x"}));
}

TEST_F(InputFieldTest, TheCharacterLimitCountsCodePoints) {
    field->characterLimit = 3;
    Focus();
    // Five code points are cut to the first three; in UTF-8 bytes even one of these syllables
    // would use up the limit.
    Type("한국어교육");
    EXPECT_EQ(field->text(), "한국어");
    // Text set from code obeys the same limit, and the caret ends behind the last code point kept.
    field->SetText("abcdef");
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(field->caretPosition(), 3);
}

TEST_F(InputFieldTest, PasswordShowsOneAsteriskPerCodePoint) {
    field->contentType = InputContentType::Password;
    Focus();
    // Eight bytes in UTF-8 but four code points, so a mask made per byte would show eight
    // asterisks.
    Type("pw한글");
    EXPECT_EQ(field->text(), "pw한글");
    EXPECT_EQ(label->text, "****");
    EXPECT_EQ(LabelGlyphs(), 4u);  // four asterisks drawn, the placeholder hidden
    EXPECT_FALSE(hint->enabled());
}

TEST_F(InputFieldTest, ForceLabelUpdateRedrawsAtOnceAfterAContentTypeChange) {
    field->SetText("secret");
    EXPECT_EQ(label->text, "secret");
    field->contentType = InputContentType::Password;
    EXPECT_EQ(label->text, "secret");  // not yet: the label follows in LateUpdate
    field->ForceLabelUpdate();
    EXPECT_EQ(label->text, "******");
    field->contentType = InputContentType::Standard;
    host.RunFrames(1);
    EXPECT_EQ(label->text, "secret");
}

TEST_F(InputFieldTest, ReturnOrLosingTheSelectionEndsTheEdit) {
    Focus();
    Type("id01");
    Key(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"id01"});
    Type("zz");  // not focused: ignored
    EXPECT_EQ(field->text(), "id01");
    Focus();
    // An empty spot outside the box: the click takes the selection away, and the edit ends with
    // it. The text is reported again although it did not change.
    Click({700, 500});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"id01", "id01"}));
}

TEST_F(InputFieldTest, ANonInteractableFieldCannotBeFocused) {
    field->interactable = false;
    // Clicks directly, since Focus would fail the test when the field stays unfocused.
    Click({200, 120});
    EXPECT_FALSE(field->isFocused());
    Type("a");
    EXPECT_EQ(field->text(), "");
}

TEST_F(InputFieldTest, TypedTextReachesInputStringInOrderWithEditingKeys) {
    std::string seen;
    // All four events fall in one frame. Backspace and Return join the string as \b and \n at
    // their place among the typed characters.
    script.AtNextFrame().Type("가a").KeyDown(KeyCode::Backspace).Type("b").KeyDown(KeyCode::Return);
    host.RunFrames(1);
    seen = Input::inputString();
    EXPECT_EQ(seen, "가a\bb\n");
    host.RunFrames(1);
    EXPECT_EQ(Input::inputString(), "");
    // Typed text that is not one printable code point is refused when scripted.
    EXPECT_FALSE(InputEvent::Text(U'\n').Problem().empty());
    // A surrogate is not a character on its own, so it is refused like the control character
    // above.
    EXPECT_FALSE(InputEvent::Text(0xD800).Problem().empty());
    EXPECT_TRUE(InputEvent::Text(U'한').Problem().empty());
    EXPECT_EQ(InputEvent::TextEvents("한b").size(), 2u);
    EXPECT_EQ(InputEvent::TextEvents("한b")[0].typedText(), "한");
}

TEST_F(InputFieldTest, AMissingFontDrawsNothingAndLogsOnce) {
    // The folder is set before the new runtime starts, so its first font load already looks in the
    // place without fonts.
    Resources::SetFolder(::testing::TempDir());
    Runtime fresh;  // a run whose resource folder has no fonts
    SceneObject* canvasRoot = CreateUIObject("Canvas");
    canvasRoot->AddComponent<Canvas>();
    SceneObject* labelObject = CreateUIObject("Label", canvasRoot->transform());
    labelObject->AddComponent<Text>()->text = "안녕";
    // Three builds, so a label that reported its missing font on each one would push the count
    // below past 2.
    for (int i = 0; i < 3; ++i) {
        for (const UICanvasDrawList& list : UIDrawList::Build()) {
            EXPECT_TRUE(list.batches.empty());
        }
    }
    std::size_t fontErrors = 0;
    for (const std::string& error : Errors()) {
        fontErrors += error.find("font") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(fontErrors, 2u);  // the default font's load, and the label's report
    // The folder setting outlives this test's objects, so later tests would find no fonts without
    // this. Keep the checks above as EXPECT: an ASSERT that returned early would skip it.
    Engine::Testing::UseShippedResources();
}

}  // namespace
}  // namespace Engine
