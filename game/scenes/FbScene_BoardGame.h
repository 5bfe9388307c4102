#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/shell/KScene.h"
#include "framework/shell/eMessageBoxType.h"
#include "game/board/FbMatchContent.h"
#include "game/board/FbMatchView.h"
#include "game/screens/FbMatchControls.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/resources/Sprite.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace Oskel::Pennyroad {

class FbBoardGame;
class FbDiceManager;
class FbRoot;
class FbScene_Lobby;
class FbWindow_BoardGame;
class FbWindow_Chance;
class FbWindow_Event;
class FbWindow_Quiz;
class FbWindow_RealEstate;
class FbWindow_Result;
class FbWindow_Vacation;

/// The logical scene in which a match is played; its object is named "FbScene_BoardGame". It
/// keeps one inactive board template per stage and, each time it is entered, reset or restarted,
/// throws the old board away and starts a fresh copy of the current stage's template, so a match
/// always begins from the template's values and exactly one board is live while the scene is.
///
/// A stage's template is read from its board file when the stage is first entered (or asked for),
/// not when the game starts: a board file is large, and a pupil plays one stage at a time. Once
/// read it is kept for the scene's life. Templates placed under BoardGamePrefabRoot are used first.
///
/// A stage without a template, a board file that is missing, unreadable, not a board or the board
/// of another stage, or a template without what a match needs (dice, squares, pawns, estate rows),
/// is refused before anything is copied: one error names what is wrong and the game goes back to
/// the lobby.
///
/// The scene is the match's view (`FbMatchView`): it shows what the match shows on its windows
/// and tells the match when a decision is still open. It hands the match its content (the stage's
/// estate table, the root's materials and templates, the rank badges) when the match starts, and
/// gives the heads-up window its pause, reset and leave controls (`FbMatchControls`).
class FbScene_BoardGame : public KScene, public FbMatchView, public FbMatchControls {
public:
    struct NSetting {
        /// Parent of board templates kept in the scene itself (none in the shipped scene).
        Engine::Ref<Engine::SceneObject> BoardGamePrefabRoot;
        /// Resource path of each stage's board file: element k is stage k + 1.
        std::vector<std::string> BoardGamePrefabPaths;
        /// Parent under which the live board is instantiated.
        Engine::Ref<Engine::Transform> BoardGameRoot;
        Engine::Ref<FbWindow_BoardGame> Window_BoardGame;
        Engine::Ref<FbWindow_RealEstate> Window_RealEstate;
        Engine::Ref<FbWindow_Quiz> Window_Quiz;
        Engine::Ref<FbWindow_Vacation> Window_Vacation;
        Engine::Ref<FbWindow_Event> Window_Event;
        Engine::Ref<FbWindow_Chance> Window_Chance;
        Engine::Ref<FbWindow_Result> Window_Result;
        /// Rank badges: element k is place k + 1.
        std::vector<Engine::Ref<Engine::Sprite>> RankImgs;
        BOOST_DESCRIBE_CLASS(NSetting, (),
                             (BoardGamePrefabRoot, BoardGamePrefabPaths, BoardGameRoot, Window_BoardGame,
                              Window_RealEstate, Window_Quiz, Window_Vacation, Window_Event, Window_Chance,
                              Window_Result, RankImgs),
                             (), ())
    };
    NSetting Setting;
    /// The ownership marker placed on a bought estate.
    Engine::Ref<Engine::SceneObject> _prefab_marker;

    /// Throws the live board away and starts a fresh match of `stage`.
    void StartBoardGame(int stage);
    /// The same for the stage being played (FbNetDataCenter::Stage).
    void ResetBoardGame() override;
    /// Leaves the match for the lobby; no stage is being played any more.
    void LeaveMatch() override;
    void DestroyBoardGame();
    /// The template of `stage`: the first under BoardGamePrefabRoot in hierarchy order, else one
    /// read before, else the one the stage's board file holds (read now); none when there is none.
    FbBoardGame* FindBoardGamePrefab(int stage) const;
    /// Time stands still while paused; otherwise it runs at the remembered speed.
    void Pause(bool pause) override;
    /// Sets the game speed and remembers it.
    void SetTimeScale(float scale) override;
    float TimeScale() const override { return _time_scale; }
    /// The pawns go straight to each square instead of hopping (the pupil's choice of speed; a new
    /// match starts without it, as at normal speed).
    bool SkipHops() const override { return _skip_hops; }
    void SetSkipHops(bool skip) override { _skip_hops = skip; }
    /// What a match of `stage` is handed: the stage's estate table and the root's and this
    /// scene's materials, templates and badges.
    FbMatchContent MatchContent(int stage) const;
    /// Message boxes, passed on to the window manager as they are.
    void ShowMessageBox(eMessageBoxType mbtype, std::string text,
                        std::function<void(eMessageBoxButton)> fun_res = nullptr);
    void CloseMessageBox(eMessageBoxButton btnType = eMessageBoxButton::OK);
    /// A box of type None.
    void ShowErrorMessage(std::string text, std::function<void(eMessageBoxButton)> fun_res = nullptr);

    FbRoot* Root() const;
    FbBoardGame* CurrentBoardGame() const;
    FbDiceManager* DiceManager() const;
    FbScene_Lobby* Scene_Lobby() const;
    FbScene_BoardGame* Scene_BoardGame() { return this; }
    FbWindow_BoardGame* Window_BoardGame() const;
    FbWindow_RealEstate* Window_RealEstate() const;
    FbWindow_Quiz* Window_Quiz() const;
    FbWindow_Vacation* Window_Vacation() const;
    FbWindow_Event* Window_Event() const;
    FbWindow_Chance* Window_Chance() const;
    FbWindow_Result* Window_Result() const;
    /// The templates known so far: those under BoardGamePrefabRoot, then those read from board files.
    const std::vector<Engine::Ref<FbBoardGame>>& BoardGamePrefabs() const { return _boardGamePrefabs; }

    // The match's view, over the windows.
    void ShowMyTurn(int turn) override;
    void ShowOtherTurn() override;
    void ShowDouble() override;
    void OfferRoll(bool offered) override;
    void OfferEstate(FbBoardNode_Estate& estate, eEstateWindowType type) override;
    void ShowCard(int card) override;
    void ShowNotice(eNoticeType type, int value) override;
    void ShowVacation(int turnsLeft) override;
    Engine::Routine PickTravel(int& picked) override;
    /// Any of the game windows is open: real estate, quiz, event, golden key or vacation (a
    /// travel flight onto the vacation square opens the last).
    bool IsDecisionOpen() const override;
    void ShowResult() override;
    void HideResult() override;
    FbPlayerPanel ShowPlayerPanel(int playerID) override;

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    /// Refuses the stage: one error, then back to the lobby (in the next frame, so the change does
    /// not run inside this scene's own activation).
    void RefuseStage(const std::string& reason);
    /// FindBoardGamePrefab, with the reason for finding none in `error`.
    FbBoardGame* FindBoardGamePrefab(int stage, std::string& error) const;
    Engine::Routine coroutine_backToLobby();
    void ShowHeadsUp(bool shown);

    // A board file read on demand extends what the scene knows without changing what it is.
    mutable std::vector<Engine::Ref<FbBoardGame>> _boardGamePrefabs;
    Engine::Ref<FbBoardGame> _boardGame;
    float _time_scale = 1.0f;
    bool _skip_hops = false;

    BOOST_DESCRIBE_CLASS(FbScene_BoardGame, (KScene), (Setting, _prefab_marker), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbScene_BoardGame::NSetting);
ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbScene_BoardGame);
