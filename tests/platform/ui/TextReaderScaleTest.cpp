#include "platform/ui/Text.h"
#include "tests/support/UITestScene.h"

namespace Engine {
namespace {

using Testing::UITestScene;

class TextReaderScaleTest : public UITestScene {
protected:
    void TearDown() override {
        Text::SetReaderScale(1.0f);
        UITestScene::TearDown();
    }
    Text* Label(const char* text, const Rect& box, HorizontalWrapMode wrap) {
        SceneObject* object = CreateUIObject("Label", canvasObject->transform());
        Place(*object, box);
        auto* label = object->AddComponent<Text>();
        label->text = text;
        label->fontSize = 20;
        label->horizontalOverflow = wrap;
        label->verticalOverflow = VerticalWrapMode::Overflow;
        return label;
    }
};

// A label grows by the reader's scale where its box has room, only as far as the text stays
// inside, and never below its own size.
TEST_F(TextReaderScaleTest, LabelsGrowAsFarAsTheirBoxAllows) {
    Text* roomy = Label("확인", {0, 0, 300, 100}, HorizontalWrapMode::Wrap);
    Text* snug = Label("처음부터 다시", {0, 200, 130, 26}, HorizontalWrapMode::Overflow);
    Text* tight = Label("처음부터 다시 시작하기", {0, 300, 60, 20}, HorizontalWrapMode::Wrap);
    host.RunFrames(1);
    const float snugAlone = snug->shownFontSize();
    EXPECT_EQ(roomy->shownFontSize(), 20.0f);
    EXPECT_EQ(snugAlone, 20.0f);

    Text::SetReaderScale(1.5f);
    EXPECT_EQ(roomy->shownFontSize(), 30.0f);
    const float grown = snug->shownFontSize();
    EXPECT_GT(grown, 20.0f);  // a little room: a little larger
    EXPECT_LT(grown, 30.0f);
    EXPECT_LE(snug->preferredWidth(), 130.0f + 0.5f);
    EXPECT_EQ(tight->shownFontSize(), 20.0f);  // no room at all: its own size, not smaller
    // What is drawn is the grown size: the glyphs are taller.
    const auto small = roomy->Layout();
    ASSERT_FALSE(small.lines.empty());
    EXPECT_GT(small.lines.front().height, 30.0f);

    Text::SetReaderScale(0.5f);  // below 1 counts as 1
    EXPECT_EQ(roomy->shownFontSize(), 20.0f);
}

}  // namespace
}  // namespace Engine
