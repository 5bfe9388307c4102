/*
 * Asks the pupil a question about a city and passes the result on to the real estate window. Init
 * fills the question table, and Open picks a random row for the city, fills the O/X or the
 * four-choice page and binds to each button whether it is right. A tap runs coroutine_checkanswer,
 * which shows the explanation and waits until the picture is hidden by OnClick_Dismiss. It then
 * opens the real estate window with the answer as its discount flag. Init must come before Open,
 * or no city finds a question.
 */
#include "game/screens/FbWindow_Quiz.h"

#include <algorithm>
#include <string>

#include "framework/shell/KLogger.h"
#include "framework/shell/KSoundManager.h"
#include "game/board/FbBoardGame.h"
#include "game/core/FbBase.h"
#include "game/screens/FbWindowParts.h"
#include "game/screens/FbWindow_RealEstate.h"
#include "platform/math/Random.h"
#include "platform/reflect/Reflect.h"
#include "platform/resources/TextAsset.h"
#include "platform/routines/NextFrame.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbWindow_Quiz::NSetting);
ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbWindow_Quiz::NPopup);
ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbWindow_Quiz);

namespace Oskel::Pennyroad {
std::string FbWindow_Quiz::RemoveQuotes(const std::string& text) {
    std::string result = text;
    std::erase(result, '"');
    return result;
}

std::string FbWindow_Quiz::MarkCity(const std::string& text, const std::string& city) {
    std::string result = RemoveQuotes(text);
    // The quotes are already removed here, so even an unmarked text comes back without them.
    if (city.empty()) {
        return result;  // an empty name occurs everywhere: nothing to mark
    }
    const std::string marked = "<color=red>" + city + "</color>";
    // The search resumes behind the inserted markup, because that markup contains the city itself
    // and would be found again without end. For a 4-byte city the marked form is 23 bytes long, so
    // a match at 10 is followed by a search from 33.
    for (std::size_t at = result.find(city); at != std::string::npos;
         at = result.find(city, at + marked.size())) {
        result.replace(at, city.size(), marked);
    }
    return result;
}

// A plain search for the digit, so an answer may name several choices in any format: "1,3" makes 1
// and 3 right. This works because k stays a single digit, 1 to 4.
bool FbWindow_Quiz::IsRight(const std::string& answer, int k) {
    return answer.find(std::to_string(k)) != std::string::npos;
}

std::string FbWindow_Quiz::AnswerText(const FbDataInfo_Quiz& quiz) {
    const std::array<const std::string*, 4> options{&quiz.Option1, &quiz.Option2, &quiz.Option3,
                                                    &quiz.Option4};
    std::string words;
    for (std::size_t k = 0; k < options.size(); ++k) {
        // The index is 0-based and the choices are 1-based, hence the + 1. For the answer "1,3"
        // the words of Option1 and Option3 are joined; an empty option is left out even when its
        // digit occurs.
        if (!options[k]->empty() && IsRight(quiz.Answer, static_cast<int>(k) + 1)) {
            words += (words.empty() ? "" : ", ") + RemoveQuotes(*options[k]);
        }
    }
    return "정답: " + words;
}

void FbWindow_Quiz::Init(const Engine::TextAsset* table) {
    // Cleared first, so a missing or unreadable table leaves no old questions behind. Open then
    // offers each estate without a quiz.
    _database_quiz.clear();
    if (!table) {
        KLogger::WriteWarning("FbWindow_Quiz: no quiz table is set");
        return;
    }
    try {
        if (auto records = FbBase::ConvertFromTextAsset<FbDataInfo_Quiz>(*table)) {
            _database_quiz = std::move(*records);
        }
    } catch (const std::exception& error) {
        KLogger::WriteError("FbWindow_Quiz: the quiz table cannot be read: {0}", {std::string(error.what())});
    }
}

void FbWindow_Quiz::Open(const std::string& city_name, eEstateWindowType type) {
    sceneObject()->SetActive(true);
    // The previous question ended on the explanation page, so the pages are switched back before
    // anything is filled in.
    FbWindowParts::Show(Popup._quiz_root, true);
    FbWindowParts::Show(Popup._comment_root, false);
    // Until a question is picked, CurrentQuestion returns null; it stays so when the city has
    // none.
    _current = -1;

    std::vector<int> candidates;
    for (std::size_t k = 0; k < _database_quiz.size(); ++k) {
        // An empty city name matches nothing, not even a row whose City is empty.
        if (!city_name.empty() && _database_quiz[k].City == city_name) {
            candidates.push_back(static_cast<int>(k));
        }
    }
    if (candidates.empty()) {
        // Without a question the pupil must still get to decide on the land: no discount then.
        KLogger::WriteWarning("FbWindow_Quiz: no question for {0}; the estate is offered without a quiz",
                              {city_name});
        if (FbWindow_RealEstate* estate = Window_RealEstate()) {
            estate->Open(type, false);
        }
        sceneObject()->SetActive(false);
        return;
    }
    // Range must leave out its upper bound here: with 3 candidates, Range(0, 3) has to give 0, 1
    // or 2. The result is mapped back to a row of _database_quiz, which is what _current indexes.
    _current =
        candidates[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(candidates.size())))];
    const FbDataInfo_Quiz& quiz = _database_quiz[static_cast<std::size_t>(_current)];
    FbWindowParts::Write(Setting._quiz, MarkCity(quiz.Quiz, quiz.City));
    FbWindowParts::Write(Popup._comment, RemoveQuotes(quiz.Comment));
    FbWindowParts::Write(Popup._answer, AnswerText(quiz));

    // The table has no field for the kind of question: it is O/X when both Option3 and Option4 are
    // empty. One filled option of the two is enough for the four-choice page.
    if (quiz.Option3.empty() && quiz.Option4.empty()) {
        FbWindowParts::Show(Setting._ox_root, true);
        FbWindowParts::Show(Setting._option_root, false);
        for (std::size_t k = 0; k < Setting._btn_ox.size(); ++k) {
            // The first button stands for choice 1 (O), the second for choice 2 (X).
            Bind(Setting._btn_ox[k].get(), IsRight(quiz.Answer, static_cast<int>(k) + 1), type);
        }
        return;
    }
    FbWindowParts::Show(Setting._option_root, true);
    FbWindowParts::Show(Setting._ox_root, false);
    const std::array<const std::string*, 4> options{&quiz.Option1, &quiz.Option2, &quiz.Option3,
                                                    &quiz.Option4};
    for (std::size_t k = 0; k < options.size(); ++k) {
        FbWindowParts::Write(Setting._options[k], RemoveQuotes(*options[k]));
        Bind(Setting._btn_options[k].get(), IsRight(quiz.Answer, static_cast<int>(k) + 1), type);
    }
}

void FbWindow_Quiz::Bind(Engine::Button* button, bool right, eEstateWindowType type) {
    if (!button) {
        return;
    }
    // The buttons are reused for each question. Without this, a tap would also run the listeners
    // of earlier questions, with their own right and type.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([self = Engine::Ref<FbWindow_Quiz>(this), right, type] {
        if (FbWindow_Quiz* quiz = self.get()) {
            quiz->OnClick_Check(right, type);
        }
    });
}

void FbWindow_Quiz::OnClick_Check(bool answer, eEstateWindowType type) {
    _routine = StartCoroutine(coroutine_checkanswer(answer, type));
}

// Takes its arguments by value, so they stay valid across the frames it waits.
Engine::Routine FbWindow_Quiz::coroutine_checkanswer(bool answer, eEstateWindowType type) {
    FbWindowParts::Show(Popup._quiz_root, false);
    FbWindowParts::Show(Popup._comment_root, true);
    KSoundManager* sound = KSoundManager::Instance();
    Engine::Ref<Engine::SceneObject> picture = answer ? Popup._correct : Popup._wrong;
    if (answer) {
        if (sound) {
            sound->PlayEffect("Correct", 1.0f, 0);
        }
        if (FbBoardGame* game = CurrentBoardGame()) {
            game->_correct_count += 1;
        }
    } else if (sound) {
        sound->PlayEffect("Wrong", 1.0f, 0);
    }
    FbWindowParts::Show(picture, true);
    // A picture that is not set ends the wait at once, so the real estate window still follows.
    while (picture && picture->activeSelf()) {
        co_await Engine::NextFrame{};
    }
    // The real estate window opens before this one closes, so the match always sees one open.
    if (FbWindow_RealEstate* estate = Window_RealEstate()) {
        estate->Open(type, answer);
    }
    sceneObject()->SetActive(false);
}

void FbWindow_Quiz::OnClick_Dismiss() {
    FbWindowParts::Show(Popup._correct, false);
    FbWindowParts::Show(Popup._wrong, false);
}

void FbWindow_Quiz::OnClick_Close() {
    Close();
}

void FbWindow_Quiz::Close() {
    // Stopped before the pictures are hidden: hiding them is what ends the wait in
    // coroutine_checkanswer, which would go on to open the real estate window.
    StopAllCoroutines();
    OnClick_Dismiss();
    sceneObject()->SetActive(false);
}

bool FbWindow_Quiz::IsOpend() const {
    return sceneObject()->activeSelf();
}

}  // namespace Oskel::Pennyroad
