#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/board/FbBaseObject.h"
#include "game/core/FbDataInfo_Quiz.h"
#include "game/core/eEstateWindowType.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/routines/Routine.h"
#include "platform/routines/RoutineHandle.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace Engine {
class TextAsset;
}

namespace Oskel::Pennyroad {

/// The question asked before the pupil buys an unowned estate or pays the rent on another
/// player's: a random question about the estate's city, O/X or four-choice, then the explanation
/// with a correct or wrong picture (the pupil taps it away), then the real estate window, at half
/// price after a right answer. Open while its object is active; the match waits for it.
class FbWindow_Quiz : public FbBaseObject {
public:
    struct NSetting {
        Engine::Ref<Engine::Text> _quiz;
        std::array<Engine::Ref<Engine::Text>, 4> _options;
        Engine::Ref<Engine::SceneObject> _option_root;
        std::array<Engine::Ref<Engine::Button>, 4> _btn_options;
        Engine::Ref<Engine::SceneObject> _ox_root;
        /// O, then X.
        std::array<Engine::Ref<Engine::Button>, 2> _btn_ox;
        BOOST_DESCRIBE_CLASS(NSetting, (), (_quiz, _options, _option_root, _btn_options, _ox_root, _btn_ox),
                             (), ())
    };
    struct NPopup {
        Engine::Ref<Engine::SceneObject> _quiz_root;
        Engine::Ref<Engine::SceneObject> _comment_root;
        Engine::Ref<Engine::SceneObject> _correct;
        Engine::Ref<Engine::SceneObject> _wrong;
        Engine::Ref<Engine::Text> _comment;
        /// The right answer in words above the explanation ("정답: 신라"), so a wrong guess learns it.
        Engine::Ref<Engine::Text> _answer;
        BOOST_DESCRIBE_CLASS(NPopup, (), (_quiz_root, _comment_root, _correct, _wrong, _comment, _answer), (),
                             ())
    };
    NSetting Setting;
    NPopup Popup;

    /// Reads the quiz table (the scene hands over the first quiz table of the root's settings);
    /// none leaves the window without questions, and says so.
    void Init(const Engine::TextAsset* table);
    /// "정답: " and the right options' words, in order, joined by ", ".
    static std::string AnswerText(const FbDataInfo_Quiz& quiz);
    /// Uses `questions` as the quiz table instead (tests, tools).
    void SetQuestions(std::vector<FbDataInfo_Quiz> questions) { _database_quiz = std::move(questions); }
    const std::vector<FbDataInfo_Quiz>& Questions() const { return _database_quiz; }

    /// Asks a random question about `city_name`; `type` goes on to the real estate window. A city
    /// without a question opens the real estate window at once, without the discount.
    void Open(const std::string& city_name, eEstateWindowType type);
    /// An answer: `answer` tells whether the chosen option is right.
    void OnClick_Check(bool answer, eEstateWindowType type);
    /// Taps the correct or wrong picture away, so the explanation's routine goes on.
    void OnClick_Dismiss();
    /// Closes the window; no real estate window follows.
    void OnClick_Close();
    /// Hides the window and stops its routine; used when the board goes away.
    void Close();

    bool IsOpend() const;
    /// The question shown by the last Open, or null.
    const FbDataInfo_Quiz* CurrentQuestion() const {
        return _current >= 0 ? &_database_quiz[static_cast<std::size_t>(_current)] : nullptr;
    }

    /// `text` without double quotes, with every occurrence of `city` wrapped in red markup (an
    /// empty city wraps nothing).
    static std::string MarkCity(const std::string& text, const std::string& city);
    static std::string RemoveQuotes(const std::string& text);
    /// Whether choice `k` (1-based) is right for `answer` ("k" occurs in it).
    static bool IsRight(const std::string& answer, int k);

private:
    Engine::Routine coroutine_checkanswer(bool answer, eEstateWindowType type);
    void Bind(Engine::Button* button, bool right, eEstateWindowType type);

    std::vector<FbDataInfo_Quiz> _database_quiz;
    int _current = -1;
    Engine::RoutineHandle _routine;

    BOOST_DESCRIBE_CLASS(FbWindow_Quiz, (FbBaseObject), (Setting, Popup, OnClick_Dismiss, OnClick_Close), (),
                         ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbWindow_Quiz::NSetting);
ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbWindow_Quiz::NPopup);
ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbWindow_Quiz);
