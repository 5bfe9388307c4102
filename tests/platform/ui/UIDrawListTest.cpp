/*
 * Checks that draw lists always say what the UI currently shows, although labels keep their layout
 * and lists are built again in place. Flatten reduces a set of lists to plain values, so two
 * results compare as a whole. The first test changes each input of a label's layout in turn and
 * expects a different picture, the same one a fresh copy draws. The second carries one set of
 * lists through a series of scene changes and compares it with a new build after each.
 */
#include <functional>
#include <string>
#include <vector>

#include "platform/font/Font.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Instantiate.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIDrawList.h"
#include "tests/support/UITestScene.h"

namespace Engine {
namespace {

using Testing::UITestScene;

/// Everything a draw list says, flattened, so two lists compare as a whole.
struct Drawn {
    // Values are compared exactly, with no tolerance, because the same scene must give the same
    // numbers.
    std::vector<float> values;
    // Canvases, textures and fonts are told apart by address only; the pointers are never
    // followed.
    std::vector<const void*> textures;
    friend bool operator==(const Drawn&, const Drawn&) = default;
};

Drawn Flatten(const std::vector<UICanvasDrawList>& lists) {
    Drawn drawn;
    for (const UICanvasDrawList& list : lists) {
        // Marks where a canvas begins, so one with no batches still counts in the comparison.
        drawn.textures.push_back(list.canvas);
        for (const UIDrawBatch& batch : list.batches) {
            drawn.textures.push_back(batch.texture.texture);
            drawn.textures.push_back(batch.texture.font);
            drawn.values.push_back(static_cast<float>(batch.texture.kind));
            drawn.values.push_back(static_cast<float>(batch.texture.page));
            for (const UIVertex& v : batch.vertices) {
                drawn.values.insert(drawn.values.end(), {v.position.x, v.position.y, v.uv.x, v.uv.y,
                                                         v.color.r, v.color.g, v.color.b, v.color.a});
            }
            for (std::uint32_t index : batch.indices) {
                // A float holds whole numbers exactly up to 2^24, far above the indices of these
                // small scenes.
                drawn.values.push_back(static_cast<float>(index));
            }
        }
    }
    return drawn;
}

class UIDrawListTest : public UITestScene {
protected:
    Text* Label(const std::string& name, const Rect& rect) {
        SceneObject* object = CreateUIObject(name, canvasObject->transform());
        Place(*object, rect);
        auto* label = object->AddComponent<Text>();
        // Two lines, so that line spacing has something to act on.
        label->text = "보유 자산\n1,000";
        label->fontSize = 20;
        label->alignment = TextAnchor::MiddleCenter;
        return label;
    }
};

// Labels keep their layout between frames; every input of the layout must make a new one, or the
// screen would go on showing the old text.
TEST_F(UIDrawListTest, ALabelShowsEveryChangeOfWhatItIsLaidOutFrom) {
    Font* bold = Resources::Load<Font>("Fonts/NanumGothicBold");
    ASSERT_NE(bold, nullptr) << "run scripts/fetch-fonts.sh";
    struct Case {
        const char* name;
        std::function<void(Text&)> change;
    };
    // Each case gets a label of its own, so the changes do not add up.
    const Case cases[] = {
        {"text", [](Text& t) { t.text = "보유 자산\n2,000"; }},
        {"font", [&](Text& t) { t.font = bold; }},
        {"fontSize", [](Text& t) { t.fontSize = 24; }},
        {"fontStyle", [](Text& t) { t.fontStyle = FontStyle::Italic; }},
        {"color", [](Text& t) { t.color = Color(0.2f, 0.2f, 0.2f, 0.5f); }},
        {"alignment", [](Text& t) { t.alignment = TextAnchor::UpperLeft; }},
        {"lineSpacing", [](Text& t) { t.lineSpacing = 1.5f; }},
        {"richText",
         [](Text& t) {
             // The tags matter only through the flag: with rich text off they are drawn as
             // ordinary characters.
             t.text = "<color=red>보유</color> 자산";
             t.supportRichText = false;
         }},
        {"horizontalOverflow",
         [](Text& t) {
             // Long enough to wrap in a box 160 wide, so turning wrapping off changes the picture.
             t.text = "보유 자산 보유 자산 보유 자산 보유 자산";
             t.horizontalOverflow = HorizontalWrapMode::Overflow;
         }},
        {"verticalOverflow",
         [](Text& t) {
             t.fontSize = 40;
             t.verticalOverflow = VerticalWrapMode::Overflow;
         }},
        {"rectangle",
         [](Text& t) {
             dynamic_cast<RectTransform*>(t.transform())->SetSizeDelta({300, 60});
         }},
        {"canvas scale",
         [this](Text&) {
             canvas->scaleFactorSetting = 2.0f;
             // Applied by hand, because this test runs no frames that would pick up the new scale.
             canvas->UpdateLayout();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text* label = Label(c.name, {100, 100, 160, 60});
        // These two cases change the text as well as a flag. Applying the change once and then
        // putting the flags back means that, between the two pictures, only the flag differs;
        // otherwise the new text alone would make the test pass.
        if (std::string(c.name) == "richText" || std::string(c.name) == "horizontalOverflow") {
            c.change(*label);  // the text the flag matters for, laid out with the flag as it was
            label->supportRichText = true;
            label->horizontalOverflow = HorizontalWrapMode::Wrap;
        }
        std::vector<UICanvasDrawList> lists;
        UIDrawList::Build(lists);
        const Drawn before = Flatten(lists);
        // The second build can use the layout kept from the first and must come out identical.
        UIDrawList::Build(lists);
        EXPECT_EQ(Flatten(lists), before) << "an unchanged frame draws the same";
        c.change(*label);
        UIDrawList::Build(lists);
        const Drawn changed = Flatten(lists);
        EXPECT_NE(changed, before);
        // A copy has no layout yet: what it draws is the layout made afresh.
        SceneObject* copy = Instantiate(*label->sceneObject(), canvasObject->transform());
        // Taken away at once, so that the copy alone is drawn and takes the original's place in
        // the picture.
        Object::DestroyImmediate(label->sceneObject());
        EXPECT_EQ(Flatten(UIDrawList::Build()), changed);
        // Reset only after the comparison, since the copy has to be drawn at the same scale as the
        // changed label.
        canvas->scaleFactorSetting = 1.0f;
        canvas->UpdateLayout();
        Object::DestroyImmediate(copy);
    }
    EXPECT_TRUE(Errors().empty());
}

// The renderer rebuilds one list in place each frame: whatever was in it before, the result is
// the list a fresh build gives, as widgets appear, go, change texture and reorder.
TEST_F(UIDrawListTest, RebuildingIntoUsedListsGivesWhatAFreshBuildGives) {
    Image* back = Panel("Back", {0, 0, 400, 300});
    Text* label = Label("Label", {20, 20, 200, 40});
    Image* front = Panel("Front", {50, 50, 100, 100});
    // Kept across all steps on purpose: each build starts with what the step before left in it.
    std::vector<UICanvasDrawList> lists;
    // The steps add up, and the empty first one covers building into lists that hold nothing yet.
    const std::function<void()> steps[] = {
        [] {},
        [&] { front->sceneObject()->SetActive(false); },
        [&] { label->text = "다른 글"; },
        [&] { front->sceneObject()->SetActive(true); },
        [&] { back->SetEnabled(false); },
        [&] { front->transform()->SetSiblingIndex(0); },
        [&] { Object::DestroyImmediate(label->sceneObject()); },
        [&] {
            // A second canvas makes the set of lists itself grow, not just the batches within one.
            SceneObject* second = CreateUIObject("Second");
            second->AddComponent<Canvas>()->sortingOrder = -1;
            Panel("Other", {10, 10, 10, 10}, second);
        },
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        steps[i]();
        UIDrawList::Build(lists);
        EXPECT_EQ(Flatten(lists), Flatten(UIDrawList::Build()));
    }
    // Confirms that the last step really added a list, which the comparison of two builds alone
    // would not show.
    EXPECT_EQ(lists.size(), 2u);
}

}  // namespace
}  // namespace Engine
