#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "framework/shell/KUserOptions.h"
#include "game/core/FbBase.h"
#include "game/core/FbDataInfo_Estate.h"
#include "game/core/FbDataInfo_Quiz.h"
#include "game/screens/FbSpeedControl.h"
#include "game/screens/FbWindow_Quiz.h"
#include "platform/font/RichText.h"
#include "platform/host/HeadlessHost.h"
#include "platform/input/Screen.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/resources/Resources.h"
#include "platform/resources/TextAsset.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/support/ShippedResources.h"

#include <gtest/gtest.h>

namespace Oskel::Pennyroad {
namespace {

// Every label of every shipped window layout, laid out by the engine with the bundled font at the
// screen sizes pupils have, keeps its glyphs inside its own box, breaks lines only between words
// and uses only characters the font has. The layouts are found by walking the resource folder, so a new
// window is checked as soon as its prefab is there.

/// Ink may spill this far (screen pixels) past the box: the antialiased edge of a glyph bitmap.
constexpr float kInkSlack = 1.5f;

/// Resource paths (no extension) of every prefab under Prefabs/ that holds a UI text.
std::vector<std::string> LayoutsWithTexts(const std::filesystem::path& folder) {
    std::vector<std::string> layouts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "Prefabs")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".prefab") {
            continue;
        }
        std::ifstream in(entry.path());
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (content.find("\"Engine::Text\"") == std::string::npos) {
            continue;
        }
        std::filesystem::path relative = std::filesystem::relative(entry.path(), folder);
        relative.replace_extension();
        layouts.push_back(relative.generic_string());
    }
    std::sort(layouts.begin(), layouts.end());
    return layouts;
}

std::string PathOf(const Engine::SceneObject* object) {
    std::string path;
    for (; object; object = object->parent()) {
        path = "/" + object->name() + path;
    }
    return path;
}

/// What is wrong with the label as laid out now ("" when it fits).
std::string Misfit(const Engine::Text& label) {
    const auto* box = dynamic_cast<const Engine::RectTransform*>(label.sceneObject()->transform());
    if (!box) {
        return "";
    }
    const auto corners = box->GetWorldCorners();
    const float left = std::min(corners[0].x, corners[2].x) - kInkSlack;
    const float right = std::max(corners[0].x, corners[2].x) + kInkSlack;
    const float bottom = std::min(corners[0].y, corners[2].y) - kInkSlack;
    const float top = std::max(corners[0].y, corners[2].y) + kInkSlack;
    const Engine::TextLayoutResult layout = label.Layout();
    std::ostringstream why;
    if (layout.truncated) {
        why << "lines cut off below the box; ";
    }
    for (const Engine::GlyphQuad& quad : layout.quads) {
        const Engine::Rect& at = quad.position;
        if (at.xMin() < left || at.xMax() > right || at.yMin() < bottom || at.yMax() > top) {
            why << "ink at x " << at.xMin() << ".." << at.xMax() << ", y " << at.yMin() << ".." << at.yMax()
                << " outside the box x " << left + kInkSlack << ".." << right - kInkSlack << ", y "
                << bottom + kInkSlack << ".." << top - kInkSlack << "; ";
            break;
        }
    }
    // A line that does not start after a space or a line break was cut inside a word.
    const std::string shown = label.supportRichText ? Engine::RichText::StripTags(label.text) : label.text;
    std::vector<char32_t> characters;
    for (char32_t c : Engine::Utf8::CodePoints(shown)) {
        characters.push_back(c);
    }
    // A character the font lacks draws as an empty box.
    if (const Engine::Font* font = label.activeFont()) {
        for (char32_t c : characters) {
            if (c != U' ' && c != U'\n' && c != U'\t' && !font->HasGlyph(c)) {
                why << "U+" << std::hex << static_cast<unsigned>(c) << std::dec << " is not in the font; ";
                break;
            }
        }
    }
    for (const Engine::TextLine& line : layout.lines) {
        if (line.firstCharacter == 0 || line.firstCharacter > characters.size()) {
            continue;
        }
        const char32_t before = characters[line.firstCharacter - 1];
        if (before != U' ' && before != U'\n' && before != U'\t') {
            why << "a word broken across lines; ";
            break;
        }
    }
    return why.str();
}

struct ScreenSize {
    int width;
    int height;
    /// The reader's text size: 1, or the large-text option's.
    float reader = 1.0f;
};

class TextFitTest : public ::testing::TestWithParam<ScreenSize> {
protected:
    void SetUp() override {
        Engine::Testing::UseShippedResources();
        Engine::Screen::SetResolution(GetParam().width, GetParam().height);
        Engine::Text::SetReaderScale(GetParam().reader);
        ASSERT_NE(Engine::Font::Default(), nullptr)
            << "the bundled font is missing: run scripts/fetch-fonts.sh";
    }

    /// A copy of the layout laid out as the game's canvas lays out its windows (a layout with a
    /// canvas of its own is laid out by that one), inside an inactive holder: nothing in the copy
    /// wakes, so only its layout is looked at. Null when it does not load.
    Engine::SceneObject* LaidOut(const std::string& path) {
        auto* prefab = Engine::Resources::Load<Engine::SceneObject>(path);
        if (!prefab) {
            return nullptr;
        }
        const bool ownCanvas = !prefab->GetComponentsInChildren<Engine::Canvas>(true).empty();
        Engine::SceneObject* canvasObject = Engine::CreateUIObject("Canvas");
        auto* canvas = canvasObject->AddComponent<Engine::Canvas>();
        canvas->scaleMode = Engine::CanvasScaleMode::ScaleWithScreenSize;
        canvas->referenceResolution = {1280.0f, 720.0f};
        canvas->matchWidthOrHeight = 0.5f;
        Engine::SceneObject* holder =
            Engine::CreateUIObject("Holder", ownCanvas ? nullptr : canvasObject->transform());
        holder->SetActive(false);
        auto* holderRect = static_cast<Engine::RectTransform*>(holder->transform());
        holderRect->SetAnchorMin({0.0f, 0.0f});
        holderRect->SetAnchorMax({1.0f, 1.0f});
        holderRect->SetSizeDelta({0.0f, 0.0f});
        Engine::SceneObject* copy = Engine::Instantiate(*prefab, holder->transform());
        canvas->UpdateLayout();
        // The frame's layout pass skips what is inactive; the holder is, so it is placed here.
        holderRect->ForceUpdateRectTransforms();
        for (Engine::Canvas* own : copy->GetComponentsInChildren<Engine::Canvas>(true)) {
            own->UpdateLayout();
            own->rectTransform()->ForceUpdateRectTransforms();
        }
        return copy;
    }

    static Engine::Text* LabelAt(Engine::SceneObject* root, const std::string& path) {
        Engine::Transform* found = root ? root->transform()->Find(path) : nullptr;
        return found ? found->sceneObject()->GetComponent<Engine::Text>() : nullptr;
    }

    void TearDown() override { Engine::Text::SetReaderScale(1.0f); }

    Engine::ScopedLogCapture log;
    Engine::Runtime runtime;
    Engine::HeadlessHost host{runtime, 0.1};
};

TEST_P(TextFitTest, EveryLabelOfEveryLayoutFitsItsBox) {
    const std::vector<std::string> layouts = LayoutsWithTexts(Engine::Testing::ShippedResourceFolder());
    // The match's windows and the school session's at least; more join by being there.
    ASSERT_GE(layouts.size(), 9u);
    int checked = 0;
    int grown = 0;
    for (const std::string& path : layouts) {
        SCOPED_TRACE(path);
        Engine::SceneObject* copy = LaidOut(path);
        ASSERT_NE(copy, nullptr);
        for (Engine::Text* label : copy->GetComponentsInChildren<Engine::Text>(true)) {
            if (label->text.empty()) {
                continue;
            }
            ++checked;
            grown += label->shownFontSize() > static_cast<float>(label->fontSize) ? 1 : 0;
            EXPECT_EQ(Misfit(*label), "") << PathOf(label->sceneObject()) << " \"" << label->text
                                          << "\" (size " << label->fontSize << ")";
        }
    }
    EXPECT_GT(checked, 50);
    // Large text makes most labels larger (those with room), not merely none of them.
    EXPECT_EQ(grown > checked / 2, GetParam().reader > 1.0f) << grown << " of " << checked;
}

// What the game writes into its labels: every quiz question, choice and explanation of the quiz
// table, every city name of the six boards, and the largest sums a match shows.
TEST_P(TextFitTest, TextsTheGameWritesFitTheirLabels) {
    auto* quizTable = Engine::Resources::Load<Engine::TextAsset>("Data/Quiz");
    ASSERT_NE(quizTable, nullptr);
    const auto quizzes = FbBase::ConvertFromTextAsset<FbDataInfo_Quiz>(*quizTable);
    ASSERT_TRUE(quizzes && !quizzes->empty());
    std::vector<std::string> cities;
    for (int stage = 1; stage <= 6; ++stage) {
        auto* table = Engine::Resources::Load<Engine::TextAsset>("Data/Board/Stage" + std::to_string(stage));
        ASSERT_NE(table, nullptr) << stage;
        const auto estates = FbBase::ConvertFromTextAsset<FbDataInfo_Estate>(*table);
        ASSERT_TRUE(estates.has_value()) << stage;
        for (const FbDataInfo_Estate& estate : *estates) {
            cities.push_back(estate.Name);
        }
    }
    std::vector<std::string> questions, choices, comments;
    for (const FbDataInfo_Quiz& quiz : *quizzes) {
        questions.push_back(FbWindow_Quiz::MarkCity(quiz.Quiz, quiz.City));
        comments.push_back(FbWindow_Quiz::RemoveQuotes(quiz.Comment));
        for (const std::string* option : {&quiz.Option1, &quiz.Option2, &quiz.Option3, &quiz.Option4}) {
            if (!option->empty()) {
                choices.push_back(FbWindow_Quiz::RemoveQuotes(*option));
            }
        }
    }
    // A pawn's money and a price: seven digits is more than any board's whole value.
    const std::vector<std::string> sums = {FbBase::ToKoreaMoney(9999999, false),
                                           FbBase::ToKoreaMoney(-999999, false)};
    const std::vector<std::string> speeds = {FbSpeedControl::SpeedName(FbSpeedControl::eSpeed::Normal),
                                             FbSpeedControl::SpeedName(FbSpeedControl::eSpeed::Double),
                                             FbSpeedControl::SpeedName(FbSpeedControl::eSpeed::Skip)};
    struct Case {
        const char* layout;
        const char* label;
        const std::vector<std::string>* texts;
    };
    const std::vector<Case> cases = {
        {"Prefabs/Game/FbWindow_Quiz", "Panel/QuizRoot/Question", &questions},
        {"Prefabs/Game/FbWindow_Quiz", "Panel/QuizRoot/OptionRoot/Option1/Label", &choices},
        {"Prefabs/Game/FbWindow_Quiz", "Panel/CommentRoot/Comment", &comments},
        {"Prefabs/Game/FbWindow_RealEstate", "Panel/Header/Title", &cities},
        {"Prefabs/Game/FbWindow_RealEstate", "Panel/Body/BuyRoot/BuyPriceRow/BuyPrice", &sums},
        {"Prefabs/Game/FbWindow_RealEstate", "Panel/Body/PayRoot/PayPriceRow/PayPrice", &sums},
        {"Prefabs/Game/FbWindow_BoardGame", "PlayerInfo/Player0/Money/Value", &sums},
        {"Prefabs/Game/FbWindow_Result", "Panel/Rows/GoldRow/Gold", &sums},
        {"Prefabs/Game/FbWindow_BoardGame", "BtnSpeed/Label", &speeds},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.layout) + " " + test.label);
        Engine::Text* label = LabelAt(LaidOut(test.layout), test.label);
        ASSERT_NE(label, nullptr);
        for (const std::string& shown : *test.texts) {
            label->text = shown;
            EXPECT_EQ(Misfit(*label), "") << "\"" << shown << "\"";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, TextFitTest,
                         ::testing::Values(ScreenSize{1280, 720}, ScreenSize{1920, 1080},
                                           ScreenSize{1280, 720, KUserOptions::kLargeTextScale},
                                           ScreenSize{1920, 1080, KUserOptions::kLargeTextScale}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) +
                                    (info.param.reader > 1.0f ? "LargeText" : "");
                         });

// The check itself, on a label of its own: what fits passes, each way of not fitting is named.
TEST(TextFitCheckTest, NamesEachWayALabelDoesNotFit) {
    Engine::Testing::UseShippedResources();
    Engine::ScopedLogCapture log;
    Engine::Runtime runtime;
    Engine::HeadlessHost host{runtime, 0.1};
    Engine::Screen::SetResolution(1280, 720);
    Engine::SceneObject* canvasObject = Engine::CreateUIObject("Canvas");
    canvasObject->AddComponent<Engine::Canvas>();
    Engine::SceneObject* object = Engine::CreateUIObject("Label", canvasObject->transform());
    static_cast<Engine::RectTransform*>(object->transform())->SetSizeDelta({200.0f, 40.0f});
    auto* label = object->AddComponent<Engine::Text>();
    label->fontSize = 28;
    label->alignment = Engine::TextAnchor::MiddleCenter;
    label->verticalOverflow = Engine::VerticalWrapMode::Overflow;
    struct Case {
        const char* text;
        Engine::HorizontalWrapMode wrap;
        const char* expected;  // part of the complaint, "" when it fits
    };
    const std::vector<Case> cases = {
        {"계속하기", Engine::HorizontalWrapMode::Wrap, ""},
        {"처음부터 다시 시작하기", Engine::HorizontalWrapMode::Wrap,
         "outside the box"},  // two lines, too tall
        {"처음부터다시시작하기", Engine::HorizontalWrapMode::Overflow,
         "outside the box"},  // one line, too wide
        {"가나다라마바사아자차카", Engine::HorizontalWrapMode::Wrap, "a word broken"},
        {"−", Engine::HorizontalWrapMode::Wrap, "not in the font"},
    };
    for (const Case& test : cases) {
        label->text = test.text;
        label->horizontalOverflow = test.wrap;
        const std::string misfit = Misfit(*label);
        if (std::string(test.expected).empty()) {
            EXPECT_EQ(misfit, "") << test.text;
        } else {
            EXPECT_NE(misfit.find(test.expected), std::string::npos) << test.text << ": " << misfit;
        }
    }
    label->verticalOverflow = Engine::VerticalWrapMode::Truncate;
    label->text = "처음부터 다시 시작하기";
    EXPECT_NE(Misfit(*label).find("cut off"), std::string::npos);
}

}  // namespace
}  // namespace Oskel::Pennyroad
