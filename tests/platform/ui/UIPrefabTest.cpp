/*
 * Checks that widget trees written as JSON prefab text load, copy, write out and fail as expected.
 * Text is read into a template in the runtime's asset scene, and Instantiate copies that template
 * under the test canvas. References between widgets are the main subject: inside the copied tree
 * they must lead to the copy, while those leading out of it stay as they were. Expected positions
 * are worked out for an 800 × 600 canvas with its origin at the lower left.
 */
#include <string>
#include <vector>

#include "platform/resources/ResourceSceneFiles.h"
#include "platform/scene/Instantiate.h"
#include "platform/scenefile/SceneFileReader.h"
#include "platform/scenefile/SceneFileWriter.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/support/UITestScene.h"

namespace Engine {
namespace {

using Testing::UITestScene;

// References come in two shapes: "OK:Image" names an object and one of its components, while
// "Password/Text" is a path to an object, which the first test finds resolved to that object's
// Text. The sizes, the offsets, the limit of 13 and "abc" all reappear in expected values below,
// so they have to change together.
constexpr const char* kLoginWindow = R"({
  "format": "pennyroad-prefab", "version": 1,
  "root": { "name": "LoginWindow",
    "rectTransform": { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [400, 300] },
    "components": [
      { "type": "Engine::Image", "fields": { "color": [0.2, 0.2, 0.2, 1] } },
      { "type": "CanvasGroup", "fields": { "alpha": 0.5 } } ],
    "children": [
      { "name": "Title",
        "rectTransform": { "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 40] },
        "components": [ { "type": "Engine::Text",
                          "fields": { "text": "<color=red>로그인</color>", "fontSize": 24, "alignment": "MiddleCenter",
                                      "raycastTarget": false } } ] },
      { "name": "OK",
        "rectTransform": { "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                           "sizeDelta": [120, 40], "anchoredPosition": [0, 20] },
        "components": [ { "type": "Engine::Image" },
                        { "type": "Engine::Button", "fields": { "targetGraphic": {"ref": "OK:Image"},
                                                                "colors": { "pressedColor": [1, 0, 0, 1] } } } ] },
      { "name": "Password",
        "rectTransform": { "anchorMin": [0, 0.5], "anchorMax": [1, 0.5], "sizeDelta": [-40, 40] },
        "components": [ { "type": "Engine::Image" },
                        { "type": "Engine::InputField",
                          "fields": { "textComponent": {"ref": "Password/Text"}, "contentType": "Password",
                                      "characterLimit": 13, "text_": "abc" } } ],
        "children": [ { "name": "Text",
                        "rectTransform": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
                        "components": [ { "type": "Engine::Text", "fields": { "raycastTarget": false } } ] } ] } ] } })";

class UIPrefabTest : public UITestScene {
protected:
    // Returns null when reading fails, with the reader's message already reported. ASSERT macros
    // work only in functions returning void, so this uses EXPECT and callers must check the
    // pointer themselves. The objects stay in the asset scene after the local reader is gone.
    SceneObject* ReadTemplate(const char* text) {
        SceneFileReader reader(ResourceSceneFiles::Sources());
        SceneObject* root = reader.ReadPrefabText(text, "LoginWindow.prefab", runtime.assetScene());
        EXPECT_NE(root, nullptr) << reader.error();
        return root;
    }
};

TEST_F(UIPrefabTest, AWindowOfWidgetsLoadsFromAFileAndCopiesWithItsReferences) {
    SceneObject* prefab = ReadTemplate(kLoginWindow);
    ASSERT_NE(prefab, nullptr);
    SceneObject* window = Instantiate(*prefab, canvasObject->transform());
    ASSERT_NE(window, nullptr);
    host.RunFrames(1);

    // Placement: a 400 × 300 window centred on the 800 × 600 screen, its parts on their anchors.
    const auto corners = dynamic_cast<RectTransform*>(window->transform())->GetWorldCorners();
    // Left edge (800 − 400) / 2 = 200, bottom edge (600 − 300) / 2 = 150; corner 0 is the lower
    // left one.
    EXPECT_NEAR(corners[0].x, 200.0f, 1e-3f);
    EXPECT_NEAR(corners[0].y, 150.0f, 1e-3f);
    SceneObject* ok = window->transform()->Find("OK")->sceneObject();
    const auto okCorners = dynamic_cast<RectTransform*>(ok->transform())->GetWorldCorners();
    // The button sits on the middle of the window's bottom edge, (400, 150). Half its width of 120
    // to the left gives 340, and the offset of 20 upwards gives 170.
    EXPECT_NEAR(okCorners[0].x, 340.0f, 1e-3f);
    EXPECT_NEAR(okCorners[0].y, 170.0f, 1e-3f);

    // Fields came through, and the copy's references point into the copy.
    auto* button = ok->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->targetGraphic.get(), ok->GetComponent<Image>());
    EXPECT_EQ(button->colors.pressedColor, Color(1, 0, 0, 1));
    SceneObject* password = window->transform()->Find("Password")->sceneObject();
    auto* field = password->GetComponent<InputField>();
    ASSERT_NE(field, nullptr);
    Text* shown = password->transform()->Find("Text")->sceneObject()->GetComponent<Text>();
    EXPECT_EQ(field->textComponent.get(), shown);
    // A reference copied without remapping would still point at the template's Text, and typing
    // into the copy would then show up there.
    EXPECT_NE(field->textComponent.get(),
              prefab->transform()->Find("Password/Text")->sceneObject()->GetComponent<Text>());
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(field->contentType, InputContentType::Password);
    // One mask character for each letter of "abc": masking applies to a value that came from the
    // file, not just to typed text.
    EXPECT_EQ(shown->text, "***");
    EXPECT_FLOAT_EQ(window->GetComponent<CanvasGroup>()->alpha, 0.5f);

    // The copy works: its button clicks, its field takes typing.
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // The middle of the button, which spans x 340 to 460 and y 170 to 210.
    Click({400, 190});
    EXPECT_EQ(clicks, 1);
    // The middle of the password box, 360 × 40 around (400, 300). The click gives the field the
    // focus that typing needs.
    Click({400, 300});
    ASSERT_TRUE(field->isFocused());
    // Fourteen letters follow the three already there. The limit leaves room for ten, d to m, so n
    // to q are dropped.
    script.AtNextFrame().Type("defghijklmnopq");
    host.RunFrames(1);
    EXPECT_EQ(field->text(), "abcdefghijklm");  // 13 code points at most
    EXPECT_EQ(shown->text, std::string(13, '*'));
    EXPECT_TRUE(Errors().empty());
}

// A screen-filling layout is empty as a template (it has no parent to fill), so its parts were
// placed against nothing; a copy under a real parent still puts each part on its anchors.
TEST_F(UIPrefabTest, ACopyOfAStretchedLayoutPlacesItsPartsOnTheirAnchors) {
    constexpr const char* kHud = R"({
      "format": "pennyroad-prefab", "version": 1,
      "root": { "name": "Hud",
        "rectTransform": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
        "children": [
          { "name": "Pause",
            "rectTransform": { "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [100, 50],
                               "anchoredPosition": [-10, -20] },
            "children": [ { "name": "Label",
                            "rectTransform": { "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                               "sizeDelta": [-10, 20], "anchoredPosition": [0, 5] } } ] },
          { "name": "Bar",
            "rectTransform": { "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "sizeDelta": [0, 40] } } ] } })";
    SceneObject* prefab = ReadTemplate(kHud);
    ASSERT_NE(prefab, nullptr);
    SceneObject* hud = Instantiate(*prefab, canvasObject->transform());
    host.RunFrames(1);
    const auto cornersOf = [&](const char* path) {
        return dynamic_cast<RectTransform*>(hud->transform()->Find(path))->GetWorldCorners();
    };
    const auto pause = cornersOf("Pause");
    // Pause's upper right corner lies 10 left of and 20 below the canvas's, at (790, 580). Taking
    // off its size of 100 × 50 gives (690, 530).
    EXPECT_NEAR(pause[0].x, 690.0f, 1e-3f);
    EXPECT_NEAR(pause[0].y, 530.0f, 1e-3f);
    const auto label = cornersOf("Pause/Label");
    // Label is as wide as Pause less 10, so 90, and centred on x = 740: its left edge is 695. Its
    // bottom is 5 above Pause's 530.
    EXPECT_NEAR(label[0].x, 695.0f, 1e-3f);
    EXPECT_NEAR(label[0].y, 535.0f, 1e-3f);
    const auto bar = cornersOf("Bar");
    EXPECT_NEAR(bar[0].x, 0.0f, 1e-3f);
    EXPECT_NEAR(bar[0].y, 0.0f, 1e-3f);
    EXPECT_NEAR(bar[2].x, 800.0f, 1e-3f);
    // A second copy, and a copy of a copy, stand in the same places.
    SceneObject* again = Instantiate(*hud, canvasObject->transform());
    // This source was already laid out under a full-size parent, unlike the template. The result
    // must not depend on that.
    host.RunFrames(1);
    const auto copied = dynamic_cast<RectTransform*>(again->transform()->Find("Pause"))->GetWorldCorners();
    EXPECT_NEAR(copied[0].x, 690.0f, 1e-3f);
    EXPECT_NEAR(copied[0].y, 530.0f, 1e-3f);
    EXPECT_TRUE(Errors().empty());
}

// Comparing two written texts catches what reading changes or loses, but not a value missing from
// the first text already. The checks on OK at the end cover part of that, against the numbers in
// kLoginWindow.
TEST_F(UIPrefabTest, WrittenWidgetsReadBackTheSame) {
    SceneObject* prefab = ReadTemplate(kLoginWindow);
    ASSERT_NE(prefab, nullptr);
    SceneFileWriter writer(ResourceSceneFiles::Sources());
    const std::string written = writer.WritePrefab(*prefab);
    EXPECT_TRUE(writer.warnings().empty());
    SceneObject* again = ReadTemplate(written.c_str());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(writer.WritePrefab(*again), written);
    auto* ok = dynamic_cast<RectTransform*>(again->transform()->Find("OK"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->anchoredPosition(), Vector2(0, 20));
    EXPECT_EQ(ok->sizeDelta(), Vector2(120, 40));
    EXPECT_EQ(ok->pivot(), Vector2(0.5f, 0));
}

TEST_F(UIPrefabTest, InstantiateRemapsWidgetReferencesInsideTheCopiedTree) {
    Image* track = Panel("Volume", {0, 0, 200, 20});
    auto* slider = track->sceneObject()->AddComponent<Slider>();
    SceneObject* fill = CreateUIObject("Fill", track->transform());
    fill->AddComponent<Image>();
    slider->fillRect = dynamic_cast<RectTransform*>(fill->transform());
    Image* outside = Panel("Outside", {300, 0, 20, 20});
    slider->targetGraphic = outside;  // points out of the copied tree: kept as it is
    slider->SetValue(0.25f);

    SceneObject* copy = Instantiate(*track->sceneObject(), canvasObject->transform());
    auto* copied = copy->GetComponent<Slider>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->fillRect.get(), copy->transform()->Find("Fill"));
    EXPECT_NE(copied->fillRect.get(), slider->fillRect.get());
    EXPECT_EQ(copied->targetGraphic.get(), outside);
    EXPECT_FLOAT_EQ(copied->value(), 0.25f);
    // Listeners are not copied: they belong to the original's owner.
    slider->onValueChanged.AddListener([](float) {});
    // The listener was added after the first copy was made, so it takes a second copy to show that
    // the list starts out empty.
    SceneObject* second = Instantiate(*track->sceneObject(), canvasObject->transform());
    EXPECT_EQ(second->GetComponent<Slider>()->onValueChanged.listenerCount(), 0u);
}

// Each text has one mistake in its rectangle: an unknown key, then a string where a number
// belongs. Reading must give null, and the message must name the place.
TEST_F(UIPrefabTest, BadRectTransformInAFileIsAClearError) {
    SceneFileReader reader(ResourceSceneFiles::Sources());
    EXPECT_EQ(reader.ReadPrefabText(R"({"format": "pennyroad-prefab", "version": 1,
        "root": { "name": "X", "rectTransform": { "anchorMin": [0, 0], "ancorMax": [1, 1] } } })",
                                    "Bad.prefab", runtime.assetScene()),
              nullptr);
    EXPECT_NE(reader.error().find("ancorMax"), std::string::npos) << reader.error();
    EXPECT_EQ(reader.ReadPrefabText(R"({"format": "pennyroad-prefab", "version": 1,
        "root": { "name": "X", "rectTransform": { "pivot": [0, "a"] } } })",
                                    "Bad.prefab", runtime.assetScene()),
              nullptr);
    // The reader is reused, so its message must now be about this second text.
    EXPECT_NE(reader.error().find("rectTransform.pivot"), std::string::npos) << reader.error();
}

}  // namespace
}  // namespace Engine
