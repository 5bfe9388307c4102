/*
 * Turns a stage number into a live board and stands between that board and the windows. Entering
 * the scene or resetting it calls StartBoardGame, which finds a template, gathers the content,
 * checks the one against the other, and then copies the template and hands the copy this scene as
 * its view. A missing template or missing content goes through RefuseStage to the lobby instead.
 * The view methods pass the match's requests on to the windows and do nothing for a window that is
 * not set. FbNetDataCenter::Stage must hold the stage before the scene is enabled; leaving sets it
 * to 0.
 */
#include "game/scenes/FbScene_BoardGame.h"

#include "framework/shell/KLogger.h"
#include "framework/shell/KSceneManager.h"
#include "framework/shell/KWindowManager.h"
#include "game/board/FbBoardGame.h"
#include "game/board/dice/FbDiceManager.h"
#include "game/board/nodes/FbBoardNode_Estate.h"
#include "game/core/FbDataInfo_Estate.h"
#include "game/core/FbNetDataCenter.h"
#include "game/scenes/FbRoot.h"
#include "game/scenes/FbScene_Lobby.h"
#include "game/screens/FbTravelPick.h"
#include "game/screens/FbTurnUI.h"
#include "game/screens/FbWindow_BoardGame.h"
#include "game/screens/FbWindow_Chance.h"
#include "game/screens/FbWindow_Event.h"
#include "game/screens/FbWindow_Quiz.h"
#include "game/screens/FbWindow_RealEstate.h"
#include "game/screens/FbWindow_Result.h"
#include "game/screens/FbWindow_Vacation.h"
#include "platform/core/Time.h"
#include "platform/reflect/Reflect.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Instantiate.h"
#include "platform/text/Format.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbScene_BoardGame::NSetting);
ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbScene_BoardGame);

namespace Oskel::Pennyroad {

void FbScene_BoardGame::Awake() {
    // The scene's own templates come before any board file already read (someone may have asked
    // for a stage's template before the scene first woke).
    std::vector<Engine::Ref<FbBoardGame>> templates;
    if (Engine::SceneObject* root = Setting.BoardGamePrefabRoot.get()) {
        for (FbBoardGame* prefab : root->GetComponentsInChildren<FbBoardGame>(true)) {
            templates.emplace_back(prefab);
            // Kept inactive so that the template itself does not run as a second board beside the
            // live copy.
            prefab->sceneObject()->SetActive(false);
        }
    }
    // FindBoardGamePrefab takes the first template that fits, so this order decides which one wins
    // when a stage has two.
    templates.insert(templates.end(), _boardGamePrefabs.begin(), _boardGamePrefabs.end());
    _boardGamePrefabs = std::move(templates);
    if (FbWindow_Quiz* quiz = Window_Quiz()) {
        FbRoot* root = Root();
        // Init runs even without a root or a quiz table, and then gets a null pointer.
        quiz->Init(root && !root->GameSetting._database_quiz.empty()
                       ? root->GameSetting._database_quiz.front().get()
                       : nullptr);
    }
}

void FbScene_BoardGame::OnEnable() {
    KScene::OnEnable();
    ShowHeadsUp(true);
    StartBoardGame(FbNetDataCenter::Stage);
}

void FbScene_BoardGame::OnDisable() {
    DestroyBoardGame();
    ShowHeadsUp(false);
}

void FbScene_BoardGame::ShowHeadsUp(bool shown) {
    if (FbWindow_BoardGame* hud = Window_BoardGame()) {
        hud->sceneObject()->SetActive(shown);
    }
}

FbBoardGame* FbScene_BoardGame::FindBoardGamePrefab(int stage) const {
    std::string ignored;
    return FindBoardGamePrefab(stage, ignored);
}

// Looks through the known templates first, then reads the stage's board file and keeps its
// template only once it has passed the checks below. A failed read is therefore not remembered and
// is tried again on the next call. `error` is written only when the result is null.
FbBoardGame* FbScene_BoardGame::FindBoardGamePrefab(int stage, std::string& error) const {
    for (const auto& ref : _boardGamePrefabs) {
        // Empty references are passed over, and the stage number comes from the board itself, not
        // from its place in the list.
        if (FbBoardGame* prefab = ref.get(); prefab && prefab->Stage() == stage) {
            return prefab;
        }
    }
    const std::vector<std::string>& paths = Setting.BoardGamePrefabPaths;
    // Stages count from 1 and paths from 0: with three paths, stage 3 reads paths[2] and stage 4
    // is refused. The test for stage < 1 has to come before the indexing, since stage 0, the value
    // left behind by LeaveMatch, would pass the size test and reach for paths[-1].
    if (stage < 1 || static_cast<std::size_t>(stage) > paths.size() || paths[stage - 1].empty()) {
        error = Engine::Format("there is no board template for stage {0}", {stage});
        return nullptr;
    }
    // Read silently: the caller reports the one reason, with the stage it was for.
    const std::string& path = paths[stage - 1];
    std::string reason;
    // The cast gives null both for a failed load and for a resource of another type, so the one
    // test below covers both.
    auto* root = dynamic_cast<Engine::SceneObject*>(
        Engine::Resources::TryLoad(path, Engine::TypeOf<Engine::SceneObject>(), &reason));
    if (!root) {
        error = Engine::Format("the board file of stage {0} could not be read: {1}", {stage, reason});
        return nullptr;
    }
    FbBoardGame* prefab = root->GetComponent<FbBoardGame>();
    if (!prefab) {
        error = Engine::Format("the board file of stage {0} ({1}) holds no board", {stage, path});
        return nullptr;
    }
    // Without this check, a path entered at the wrong element would start another stage's board.
    if (prefab->Stage() != stage) {
        error = Engine::Format("the board file of stage {0} ({1}) is the board of stage {2}",
                               {stage, path, prefab->Stage()});
        return nullptr;
    }
    // The template stays in the resource cache as long as this reference holds it.
    _boardGamePrefabs.emplace_back(prefab);
    return prefab;
}

// The template, not a copy, is asked what it lacks, so an incomplete board is never instantiated.
// A refusal also ends a match that is still running, because RefuseStage destroys the live board.
void FbScene_BoardGame::StartBoardGame(int stage) {
    std::string error;
    FbBoardGame* prefab = FindBoardGamePrefab(stage, error);
    if (!prefab) {
        RefuseStage(error);
        return;
    }
    FbMatchContent content = MatchContent(stage);
    if (const std::string missing = prefab->FindMissingContent(content, stage); !missing.empty()) {
        RefuseStage(Engine::Format("the board template of stage {0} lacks {1}", {stage, missing}));
        return;
    }
    // This has to come before the new board is stored: DestroyBoardGame destroys whatever
    // _boardGame refers to and then clears it.
    DestroyBoardGame();
    Engine::SceneObject* copy = Engine::Instantiate(*prefab->sceneObject(), Setting.BoardGameRoot.get());
    // Templates from the scene are inactive, so the copy is switched on explicitly before Init.
    copy->SetActive(true);
    _boardGame = copy->GetComponent<FbBoardGame>();
    // The new match starts at normal speed whatever the last one was set to: its ready step reads this.
    _time_scale = 1.0f;
    _skip_hops = false;
    // MatchContent ran before the reset above and still carries the old speed: after a match at
    // speed 2, content.timeScale would be 2 while _time_scale is already 1.
    content.timeScale = _time_scale;
    if (FbBoardGame* board = _boardGame.get()) {
        // The content is moved into the match, so it must not be read after this call.
        board->Init(*this, std::move(content));
    }
}

FbMatchContent FbScene_BoardGame::MatchContent(int stage) const {
    FbMatchContent content;
    if (FbRoot* root = Root()) {
        const auto& setting = root->GameSetting;
        // Stage 2 takes element 1. A stage outside the list leaves estateTable unset, and
        // StartBoardGame has FindMissingContent look at the result before a match uses it.
        if (stage >= 1 && stage <= static_cast<int>(setting._database_board.size())) {
            content.estateTable = setting._database_board[static_cast<std::size_t>(stage - 1)];
        }
        content.alphaMat = setting.AlphaMat;
        content.effectBuild = setting.EffectBuild;
        content.ownershipOutline = setting._prefab_effect;
        content.camera = setting._camera;
    }
    content.ownershipMarker = _prefab_marker;
    content.rankPictures = Setting.RankImgs;
    content.timeScale = _time_scale;
    return content;
}

void FbScene_BoardGame::ResetBoardGame() {
    StartBoardGame(FbNetDataCenter::Stage);
}

// Also runs with no board live, as on first entry, and then only closes windows. These are the
// same five windows IsDecisionOpen asks about, so a new decision window belongs in both places.
// The result window is left alone; HideResult closes that one.
void FbScene_BoardGame::DestroyBoardGame() {
    // A window left open by the old match would hold up the new one's turn loop.
    if (FbWindow_RealEstate* window = Window_RealEstate()) {
        window->Close();
    }
    if (FbWindow_Quiz* window = Window_Quiz()) {
        window->Close();
    }
    if (FbWindow_Vacation* window = Window_Vacation()) {
        window->Close();
    }
    if (FbWindow_Event* window = Window_Event()) {
        window->Close();
    }
    if (FbWindow_Chance* window = Window_Chance()) {
        window->Close();
    }
    if (FbBoardGame* board = _boardGame.get()) {
        // Deactivated at once, so its routines stop now rather than at the frame's end.
        board->sceneObject()->SetActive(false);
        Engine::Object::Destroy(board->sceneObject());
    }
    // Cleared at once, so that CurrentBoardGame and DiceManager give null for the rest of the
    // frame rather than a board about to be destroyed.
    _boardGame.reset();
}

void FbScene_BoardGame::RefuseStage(const std::string& reason) {
    KLogger::WriteError("[BoardGame] {0}; back to the lobby", {reason});
    DestroyBoardGame();
    // The way back is a coroutine on this object, so it is started only while the object is
    // active. If the scene is inactive, the refusal ends with the logged error and no scene
    // change.
    if (sceneObject()->activeInHierarchy()) {
        StartCoroutine(coroutine_backToLobby());
    }
}

void FbScene_BoardGame::LeaveMatch() {
    if (KSceneManager* manager = KSceneManager::Instance()) {
        manager->ChangeScene<FbScene_Lobby>().FireAndForget("FbWindow_BoardGame");
    } else {
        KLogger::WriteError("FbWindow_BoardGame: no scene manager, so the lobby cannot open");
    }
    // The stage is cleared even when there is no scene manager to open the lobby.
    FbNetDataCenter::Stage = 0;
}

Engine::Routine FbScene_BoardGame::coroutine_backToLobby() {
    co_await Engine::NextFrame{};
    FbNetDataCenter::Stage = 0;
    if (KSceneManager* manager = KSceneManager::Instance()) {
        manager->ChangeScene<FbScene_Lobby>().FireAndForget("FbScene_BoardGame");
    }
}

// Without a window manager no box appears and `fun_res` is dropped without being called, so a
// caller cannot count on getting an answer.
void FbScene_BoardGame::ShowMessageBox(eMessageBoxType mbtype, std::string text,
                                       std::function<void(eMessageBoxButton)> fun_res) {
    if (KWindowManager* windows = KWindowManager::Instance()) {
        windows->ShowMessageBox(mbtype, std::move(text), std::move(fun_res));
    }
}

void FbScene_BoardGame::CloseMessageBox(eMessageBoxButton btnType) {
    if (KWindowManager* windows = KWindowManager::Instance()) {
        windows->CloseMessageBox(btnType);
    }
}

void FbScene_BoardGame::ShowErrorMessage(std::string text, std::function<void(eMessageBoxButton)> fun_res) {
    ShowMessageBox(eMessageBoxType::None, std::move(text), std::move(fun_res));
}

// Pausing leaves _time_scale alone, which is how resuming finds the speed again: at speed 2, time
// goes to 0 and back to 2.
void FbScene_BoardGame::Pause(bool pause) {
    Engine::Time::SetTimeScale(pause ? 0.0f : _time_scale);
}

void FbScene_BoardGame::SetTimeScale(float scale) {
    Engine::Time::SetTimeScale(scale);
    _time_scale = scale;
}

FbRoot* FbScene_BoardGame::Root() const {
    return FbRoot::Instance();
}

FbBoardGame* FbScene_BoardGame::CurrentBoardGame() const {
    return _boardGame.get();
}

// Null while no match is live, so callers have to check the result.
FbDiceManager* FbScene_BoardGame::DiceManager() const {
    FbBoardGame* board = _boardGame.get();
    return board ? board->DiceManager() : nullptr;
}

FbScene_Lobby* FbScene_BoardGame::Scene_Lobby() const {
    FbRoot* root = Root();
    return root ? root->Scene_Lobby() : nullptr;
}

FbWindow_BoardGame* FbScene_BoardGame::Window_BoardGame() const {
    return Setting.Window_BoardGame.get();
}
FbWindow_RealEstate* FbScene_BoardGame::Window_RealEstate() const {
    return Setting.Window_RealEstate.get();
}
FbWindow_Quiz* FbScene_BoardGame::Window_Quiz() const {
    return Setting.Window_Quiz.get();
}
FbWindow_Vacation* FbScene_BoardGame::Window_Vacation() const {
    return Setting.Window_Vacation.get();
}
FbWindow_Event* FbScene_BoardGame::Window_Event() const {
    return Setting.Window_Event.get();
}
FbWindow_Chance* FbScene_BoardGame::Window_Chance() const {
    return Setting.Window_Chance.get();
}
FbWindow_Result* FbScene_BoardGame::Window_Result() const {
    return Setting.Window_Result.get();
}

// The heads-up window and the banner are independent: if one is missing, the other still announces
// the turn.
void FbScene_BoardGame::ShowMyTurn(int turn) {
    if (FbWindow_BoardGame* hud = Window_BoardGame()) {
        hud->ShowTurn(turn);
    }
    if (FbTurnUI* banner = FbTurnUI::Instance()) {
        banner->ActiveMyTurn();
    }
}

void FbScene_BoardGame::ShowOtherTurn() {
    if (FbTurnUI* banner = FbTurnUI::Instance()) {
        banner->ActiveOtherTurn();
    }
}

void FbScene_BoardGame::ShowDouble() {
    if (FbTurnUI* banner = FbTurnUI::Instance()) {
        banner->ActiveDouble();
    }
}

void FbScene_BoardGame::OfferRoll(bool offered) {
    if (FbWindow_BoardGame* hud = Window_BoardGame()) {
        hud->ShowRollButton(offered);
    }
}

// Only Build opens the real estate window directly. Any other type opens the quiz with the
// estate's name and passes the type along; if the quiz window or the estate's data is missing,
// nothing opens.
void FbScene_BoardGame::OfferEstate(FbBoardNode_Estate& estate, eEstateWindowType type) {
    if (type == eEstateWindowType::Build) {
        if (FbWindow_RealEstate* window = Window_RealEstate()) {
            window->Open(eEstateWindowType::Build, false);
        }
        return;
    }
    // Buying and paying rent come after a quiz question: a right answer halves the price.
    const FbDataInfo_Estate* data = estate.DataInfo();
    if (FbWindow_Quiz* quiz = Window_Quiz(); quiz && data) {
        quiz->Open(data->Name, type);
    }
}

void FbScene_BoardGame::ShowCard(int card) {
    if (FbWindow_Chance* window = Window_Chance()) {
        window->Open(card);
    }
}

void FbScene_BoardGame::ShowNotice(eNoticeType type, int value) {
    if (FbWindow_Event* window = Window_Event()) {
        window->Open(type, value);
    }
}

void FbScene_BoardGame::ShowVacation(int turnsLeft) {
    if (FbWindow_Vacation* window = Window_Vacation()) {
        window->Open(turnsLeft);
    }
}

// The choice comes back through `picked`, so the caller's variable has to outlive the routine.
Engine::Routine FbScene_BoardGame::PickTravel(int& picked) {
    return FbTravelPick::coroutine_Pick(picked);
}

namespace {
// A window that is not set counts as closed, so it cannot make IsDecisionOpen true.
template <class Window>
bool IsOpen(const Window* window) {
    return window && window->sceneObject()->activeSelf();
}
}  // namespace

bool FbScene_BoardGame::IsDecisionOpen() const {
    return IsOpen(Window_RealEstate()) || IsOpen(Window_Quiz()) || IsOpen(Window_Event()) ||
           IsOpen(Window_Chance()) || IsOpen(Window_Vacation());
}

void FbScene_BoardGame::ShowResult() {
    if (FbWindow_Result* window = Window_Result()) {
        window->Open();
    }
}

void FbScene_BoardGame::HideResult() {
    if (FbWindow_Result* window = Window_Result()) {
        window->Close();
    }
}

// Without a heads-up window the caller gets a default-constructed panel.
FbPlayerPanel FbScene_BoardGame::ShowPlayerPanel(int playerID) {
    FbWindow_BoardGame* hud = Window_BoardGame();
    return hud ? hud->ShowPlayerPanel(playerID) : FbPlayerPanel{};
}

}  // namespace Oskel::Pennyroad
