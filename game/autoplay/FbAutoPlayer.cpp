/*
 * Plays the board game as a pupil would, by queuing clicks in an input script instead of calling
 * the game's own click handlers. Each Update first lets the pause after the last tap run out, then
 * reads the current scene and makes at most one tap. With a match running, control goes to Act,
 * which tries the open windows before the board. Without one, the player either changes to the
 * match scene directly or, on the whole path, works through login, lobby and stage choice, and
 * later the result and the exit. Every random choice draws from one generator seeded from Seed, so
 * extra draws shift all later choices.
 */
#include "game/autoplay/FbAutoPlayer.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "framework/shell/KLogger.h"
#include "framework/shell/KScene.h"
#include "framework/shell/KSceneManager.h"
#include "game/autoplay/FbMatchReport.h"
#include "game/board/FbBoardGame.h"
#include "game/board/FbBoardNode.h"
#include "game/board/FbEffectLine.h"
#include "game/board/FbPlayer.h"
#include "game/core/FbNetDataCenter.h"
#include "game/core/FbRules.h"
#include "game/core/eBoardGameState.h"
#include "game/scenes/FbRoot.h"
#include "game/scenes/FbScene_BoardGame.h"
#include "game/scenes/FbScene_Lobby.h"
#include "game/screens/FbClickBinding.h"
#include "game/screens/FbStageButton.h"
#include "game/screens/FbWindow_BoardGame.h"
#include "game/screens/FbWindow_Chance.h"
#include "game/screens/FbWindow_Event.h"
#include "game/screens/FbWindow_Lobby.h"
#include "game/screens/FbWindow_Quiz.h"
#include "game/screens/FbWindow_RealEstate.h"
#include "game/screens/FbWindow_Result.h"
#include "game/screens/FbWindow_Vacation.h"
#include "platform/camera/Camera.h"
#include "platform/input/Input.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SceneQueries.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "school/LogInPanel.h"
#include "school/NetworkManager.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbAutoPlayer);

namespace Oskel::Pennyroad {
namespace {

bool Shown(const Engine::Ref<Engine::SceneObject>& object) {
    return object && object->activeInHierarchy();
}

/// The first button under `root` (root included) that is shown, interactable and wired to `method`.
Engine::SceneObject* FindButton(const Engine::SceneObject* root, const std::string& method) {
    // A null or hidden root simply finds nothing, so callers pass windows and roots that may not
    // exist without checking them first.
    if (!root || !root->activeInHierarchy()) {
        return nullptr;
    }
    for (FbClickBinding* binding : root->GetComponentsInChildren<FbClickBinding>()) {
        Engine::Button* button = binding->GetComponent<Engine::Button>();
        // The method name is matched as text, so renaming a handler in a window also means
        // changing the string here. The Button must sit on the same object as its binding.
        if (binding->Method == method && button && button->IsInteractable()) {
            return binding->sceneObject();
        }
    }
    return nullptr;
}

bool Usable(const Engine::Ref<Engine::Button>& button) {
    return button && button->sceneObject()->activeInHierarchy() && button->IsInteractable();
}

// Taken from the steady clock, so a change of the system time cannot stretch or cut a wait. Only
// differences between two readings mean anything.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// A pupil who cannot get in by the login panel stops trying after this many presses.
constexpr int kLoginTries = 3;

}  // namespace

FbAutoPlayer* FbAutoPlayer::Install(std::uint32_t seed, int stage,
                                    std::function<void(const FbBoardGame&)> onMatchEnd) {
    auto* pupil = Engine::SceneObject::Create("FbAutoPlayer")->AddComponent<FbAutoPlayer>();
    // Seed is assigned only after the component has been added, so the generator is seeded in the
    // first Update and not in Awake.
    pupil->Seed = seed;
    pupil->Stage = stage;
    pupil->OnMatchEnd = std::move(onMatchEnd);
    return pupil;
}

FbAutoPlayer* FbAutoPlayer::InstallWholePath(std::uint32_t seed, int stage,
                                             std::function<void(const FbBoardGame&)> onMatchEnd,
                                             std::function<void()> onBackInLobby) {
    FbAutoPlayer* pupil = Install(seed, stage, std::move(onMatchEnd));
    // WholePath makes Update go through ActInLobby and ActOnResult. Without it, Update requests
    // the scene change itself and leaves the result window alone.
    pupil->WholePath = true;
    pupil->OnBackInLobby = std::move(onBackInLobby);
    return pupil;
}

void FbAutoPlayer::Awake() {
    Engine::Input::AddSource(script_);
}

void FbAutoPlayer::OnDestroy() {
    // Pairs with AddSource in Awake, so the script does not stay registered after this component
    // is gone.
    Engine::Input::RemoveSource(script_);
}

void FbAutoPlayer::TapAt(Engine::Vector2 point, const std::string& action) {
    script_.AtNextFrame().Click(point);
    ++taps_;
    lastAction_ = action;
    // The rfind at position 0 is a prefix test. "travel to 7" and "travel to 12" are both counted
    // under "travel", while lastAction_ keeps the full text.
    ++actions_[action.rfind("travel", 0) == 0 ? std::string("travel") : action];
    // With PauseFrames at 10 this gives 12: the next 12 Updates only count down, and the 13th may
    // act again.
    cooldown_ = PauseFrames + 2;  // press and release frames, then the pause
}

void FbAutoPlayer::Tap(const Engine::SceneObject& object, const std::string& action) {
    // Without a RectTransform there is no place to tap, so nothing is queued and no pause starts.
    auto* rect = dynamic_cast<const Engine::RectTransform*>(object.transform());
    if (!rect) {
        return;
    }
    const auto corners = rect->GetWorldCorners();
    // Corners 0 and 2 are diagonal opposites, so their mean is the centre: (100, 50) and (300, 90)
    // give (200, 70). The world corners serve as screen points with no camera conversion.
    TapAt({(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f}, action);
}

void FbAutoPlayer::Update() {
    if (!seeded_) {
        random_.seed(Seed);
        seeded_ = true;
    }
    if (cooldown_ > 0) {
        --cooldown_;
        return;
    }
    FbRoot* root = FbRoot::Instance();
    FbScene_BoardGame* scene = root ? root->Scene_BoardGame() : nullptr;
    FbBoardGame* game = scene ? scene->CurrentBoardGame() : nullptr;
    if (!game) {
        if (WholePath) {
            ActInLobby();
            return;
        }
        // In the lobby: pick the stage, as the lobby's stage choice does.
        if (Stage > 0 && !startedStage_ && root && KScene::Current() == root->Scene_Lobby()) {
            // Set before the change is requested, because later Updates may still find no game and
            // would otherwise request it again.
            startedStage_ = true;
            FbNetDataCenter::Stage = Stage;
            if (KSceneManager* manager = KSceneManager::Instance()) {
                manager->ChangeScene<FbScene_BoardGame>().FireAndForget("FbAutoPlayer");
            }
        }
        return;
    }
    if (game->GameState() == eBoardGameState::Result) {
        // The Result state can last many frames. Remembering the game already reported keeps the
        // problems and OnMatchEnd to once per match.
        if (reported_ != game) {
            reported_ = game;
            for (const std::string& problem : FbMatchReport::FindProblems(*game)) {
                KLogger::WriteError("[AutoPlay] {0}", {problem});
            }
            matchEnded_ = true;
            if (OnMatchEnd) {
                OnMatchEnd(*game);
            }
        }
        // Comes after the report, since closing the result may end the match scene that the report
        // reads.
        if (WholePath) {
            ActOnResult(*scene);
        }
        return;
    }
    Act(*scene, *game);
}

// Tells whether this frame's turn was used. The order matters: quiz and real estate first, then
// notices, then travel, and the dice last, so the board is not tapped while a window waits for an
// answer.
bool FbAutoPlayer::Act(FbScene_BoardGame& scene, FbBoardGame& game) {
    if (FbWindow_BoardGame* hud = scene.Window_BoardGame(); hud && Shown(hud->_Popup_Pause)) {
        return false;  // a paused match is someone else's decision
    }
    if (ActOnQuiz(scene) || ActOnRealEstate(scene)) {
        return true;
    }
    const std::vector<std::pair<Engine::SceneObject*, const char*>> notices = {
        {scene.Window_Chance() ? scene.Window_Chance()->sceneObject() : nullptr, "OnClick_OK"},
        {scene.Window_Event() ? scene.Window_Event()->sceneObject() : nullptr, "OnClick_Close"},
        {scene.Window_Vacation() ? scene.Window_Vacation()->sceneObject() : nullptr, "OnClick_Close"},
    };
    for (const auto& [window, method] : notices) {
        if (Engine::SceneObject* button = FindButton(window, method)) {
            Tap(*button, "ok");
            return true;
        }
    }
    // Returns even when no square could be tapped, so the dice are not tried while a destination
    // is being picked.
    if (game.IsPickingTravel()) {
        return ActOnTravel(game);
    }
    FbWindow_BoardGame* hud = scene.Window_BoardGame();
    // Both are needed: the game must expect a roll and the dice button must be on screen.
    if (game.IsWaitingForRoll() && hud && Shown(hud->BaseSetting._btn_dice)) {
        if (Engine::SceneObject* roll = FindButton(hud->BaseSetting._btn_dice.get(), "OnClick_RollDice")) {
            Tap(*roll, "roll");
            return true;
        }
    }
    return false;
}

bool FbAutoPlayer::ActOnResult(FbScene_BoardGame& scene) {
    FbWindow_Result* result = scene.Window_Result();
    if (Engine::SceneObject* close = FindButton(result ? result->sceneObject() : nullptr, "OnClick_Close")) {
        Tap(*close, "close result");
        return true;
    }
    return false;
}

bool FbAutoPlayer::ActOnLogin() {
    LogInPanel* panel = Engine::FindObjectOfType<LogInPanel>();
    if (!panel || !panel->sceneObject()->activeInHierarchy() || NetworkManager::isLoginning ||
        loginTaps_ >= kLoginTries) {
        return false;
    }
    ++loginTaps_;
    // An empty LoginId means playing as a guest; otherwise the id and password are filled in
    // before the login button is tapped.
    if (LoginId.empty()) {
        if (Usable(panel->guestButton)) {
            Tap(*panel->guestButton->sceneObject(), "guest login");
            return true;
        }
        return false;
    }
    if (!Usable(panel->loginButton) || !panel->idInput || !panel->passwordInput) {
        return false;
    }
    // What the pupil types; the press is a real one.
    panel->idInput->SetText(LoginId);
    panel->passwordInput->SetText(LoginPassword);
    Tap(*panel->loginButton->sceneObject(), "login");
    return true;
}

bool FbAutoPlayer::ActInLobby() {
    FbRoot* root = FbRoot::Instance();
    if (!root || KScene::Current() != root->Scene_Lobby()) {
        return false;
    }
    FbWindow_Lobby* window = Engine::FindObjectOfType<FbWindow_Lobby>();
    if (!window) {
        return false;
    }
    const auto& setting = window->Setting;
    // The topmost page first: a button of a page underneath would be covered where it is tapped.
    Engine::SceneObject* page = Shown(setting.Lobby) ? setting.Lobby.get() : window->sceneObject();
    if (matchEnded_) {
        if (!backInLobby_) {
            backInLobby_ = true;
            // The deadline is set once, on the first frame back. Arriving at 100 s with
            // SendWaitSeconds at 10 gives 110.
            leaveBy_ = SteadySeconds() + SendWaitSeconds;
            if (OnBackInLobby) {
                OnBackInLobby();
            }
        }
        // An open stage selection is closed first, and the exit waits for a later turn.
        if (Engine::SceneObject* close =
                FindButton(setting.PopupStageSelect.get(), "OnClick_StageSelectClose")) {
            Tap(*close, "close stage selection");
            return true;
        }
        const bool sending = NetworkManager::IsSending() || NetworkManager::IsLoggingIn();
        // Holds the exit back while results or a login are still being sent, but only until the
        // deadline, so a stuck request cannot keep the player in the lobby.
        if (sending && SteadySeconds() < leaveBy_) {
            return false;
        }
        if (Engine::SceneObject* exit = FindButton(page, "OnClick_Exit")) {
            Tap(*exit, "exit");
            return true;
        }
        return false;
    }
    if (ActOnLogin()) {
        return true;
    }
    if (Engine::FindObjectOfType<LogInPanel>() || startedStage_) {
        return false;  // still at the login, or on the way to the match
    }
    if (Shown(setting.PopupStageSelect)) {
        // A Stage of zero or less means no preference, and stage 1 is taken.
        const int pick = Stage > 0 ? Stage : 1;
        for (FbStageButton* stage : setting.PopupStageSelect->GetComponentsInChildren<FbStageButton>()) {
            Engine::Button* button = stage->GetComponent<Engine::Button>();
            if (stage->Stage == pick && button && button->IsInteractable()) {
                startedStage_ = true;
                Tap(*stage->sceneObject(), "stage " + std::to_string(pick));
                return true;
            }
        }
        return false;
    }
    // Reaching a match takes three turns: play, then stage selection once the Lobby page is shown,
    // then the stage button in the popup above.
    const char* method = Shown(setting.Lobby) ? "OnClick_StageSelectPopup" : "OnClick_Play";
    if (Engine::SceneObject* button = FindButton(page, method)) {
        Tap(*button, Shown(setting.Lobby) ? "stage selection" : "play");
        return true;
    }
    return false;
}

bool FbAutoPlayer::ActOnQuiz(FbScene_BoardGame& scene) {
    FbWindow_Quiz* quiz = scene.Window_Quiz();
    if (!quiz || !quiz->IsOpend()) {
        return false;
    }
    if (Shown(quiz->Popup._comment_root)) {
        // Either picture may carry the dismiss button, so both are tried and the usable one is
        // tapped.
        for (const auto& picture : {quiz->Popup._correct, quiz->Popup._wrong}) {
            if (Engine::SceneObject* next = FindButton(picture.get(), "OnClick_Dismiss")) {
                Tap(*next, "next");
                return true;
            }
        }
        return false;
    }
    const FbDataInfo_Quiz* question = quiz->CurrentQuestion();
    if (!question || !Shown(quiz->Popup._quiz_root)) {
        return false;
    }
    std::vector<Engine::Button*> buttons;
    if (Shown(quiz->Setting._ox_root)) {
        for (const auto& button : quiz->Setting._btn_ox) {
            // Unusable buttons stay in the list as null, because a button's position gives its
            // answer number.
            buttons.push_back(Usable(button) ? button.get() : nullptr);
        }
    } else {
        for (const auto& button : quiz->Setting._btn_options) {
            buttons.push_back(Usable(button) ? button.get() : nullptr);
        }
    }
    // With RightChance at 0.8, a draw of 0.35 aims for a right answer and 0.9 for a wrong one. The
    // draw comes before the buttons are checked, so a frame with none usable still consumes one.
    const bool wantRight = std::uniform_real_distribution<float>(0.0f, 1.0f)(random_) < RightChance;
    std::vector<Engine::Button*> wanted;
    std::vector<Engine::Button*> any;
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        if (!buttons[k]) {
            continue;
        }
        any.push_back(buttons[k]);
        // Answers are numbered from 1, so the button at k = 1 is tested as answer 2.
        if (FbWindow_Quiz::IsRight(question->Answer, static_cast<int>(k) + 1) == wantRight) {
            wanted.push_back(buttons[k]);
        }
    }
    // If no usable button fits the aim, any usable one is taken so that the quiz does not stall.
    // The action recorded below names the aim, not the outcome.
    const std::vector<Engine::Button*>& from = wanted.empty() ? any : wanted;
    if (from.empty()) {
        return false;
    }
    Engine::Button* chosen = from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random_)];
    Tap(*chosen->sceneObject(), wantRight ? "answer right" : "answer wrong");
    return true;
}

bool FbAutoPlayer::ActOnRealEstate(FbScene_BoardGame& scene) {
    FbWindow_RealEstate* window = scene.Window_RealEstate();
    if (!window || !window->IsOpend()) {
        return false;
    }
    const auto& setting = window->Setting;
    struct Choice {
        Engine::SceneObject* root;
        const char* method;
        const char* action;
    };
    // In order of preference; the first button found shown and interactable is tapped.
    const std::vector<Choice> choices = {
        {setting._buy_root.get(), "OnClick_Buy", "buy"},
        {setting._buy_root.get(), "OnClick_Close", "skip buying"},
        {setting._pay_root.get(), "OnClick_UseHipath", "toll pass"},
        {setting._pay_root.get(), "OnClick_Buy", "pay rent"},
        {setting._build_root.get(), "OnClick_Buy", "build"},
        {setting._build_root.get(), "OnClick_Close", "skip building"},
        {setting._complete_root.get(), "OnClick_Close", "complete"},
        {window->sceneObject(), "OnClick_Close", "close"},
    };
    // When buying is not possible because its button is not interactable, the search falls through
    // to the close button under the same root. The last entry searches the whole window.
    for (const Choice& choice : choices) {
        if (Engine::SceneObject* button = FindButton(choice.root, choice.method)) {
            Tap(*button, choice.action);
            return true;
        }
    }
    return false;
}

bool FbAutoPlayer::ActOnTravel(FbBoardGame& game) {
    Engine::Camera* camera = Engine::Camera::main();
    // Fewer than two squares would leave nowhere to travel, and the loop below might never find a
    // valid index.
    if (!camera || game.NodeCount() < 2) {
        return false;
    }
    int index = FbRules::kTravelSquare;
    // Starting on the travel square forces at least one draw, and drawing repeats until another
    // square comes up. With 40 nodes the draw covers 0 to 39.
    while (index == FbRules::kTravelSquare || index >= game.NodeCount()) {
        index = std::uniform_int_distribution<int>(0, game.NodeCount() - 1)(random_);
    }
    FbBoardNode* node = game.GetNode(index);
    if (!node) {
        return false;
    }
    // A board square lies in the 3D world, so unlike a button it must be projected through the
    // main camera to get a point to tap.
    const Engine::Vector3 point = camera->WorldToScreenPoint(node->Pos());
    TapAt({point.x, point.y}, "travel to " + std::to_string(index));
    return true;
}

}  // namespace Oskel::Pennyroad
