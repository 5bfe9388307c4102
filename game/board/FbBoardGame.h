#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/board/FbBaseObject.h"
#include "game/board/FbMatchContent.h"
#include "game/board/FbRollReport.h"
#include "game/core/FbDataInfo_Estate.h"
#include "game/core/FbRules.h"
#include "game/core/FbTurnRecord.h"
#include "game/core/eBoardGameState.h"
#include "game/core/eBoardNodeType.h"
#include "game/core/ePlayerCommand.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Ref.h"

namespace Engine {
class Transform;
}

namespace Oskel::Pennyroad {

class FbBoardNode;
class FbDiceManager;
class FbMatchView;
class FbPlayer;

/// The match: the component on the root of every board template. `Init` takes the scene's view
/// (everything the match shows or asks the pupil, `FbMatchView`) and content (the stage's estate
/// table, materials and templates, `FbMatchContent`), numbers the squares, hands each estate its
/// row of the table, collects the pawns and runs the match as frame routines on this component: a
/// one-frame `Ready`, the turn loop of `IngameProcess`, then `Result`. Changing state always stops
/// the routines of the state before. The rules and numbers it plays by are `FbRules`'.
///
/// The turn loop, once per turn (every wait yields one frame at a time; nothing blocks a frame):
///   0. ready (one step): the pawns take their places, the roll offer and the last result go
///   1. (once) wait 1 s
///   2. turn head:
///      a. the match is over (CheckGameEnd) -> Result: the pupil sees the result
///      b. the current pawn is out -> NextTurn, next frame, back to 2
///      c. the current pawn shows its own look and face, the others are translucent
///      d. the pupil's turn: turn count + 1, "{0}턴", my-turn banner; else the other-turn banner
///      e. a vacation lock above 0 goes down by one; still locked: (the pupil sees the vacation
///         counter and closes it) throw only; a double frees the pawn and it goes on at 3, else
///         NextTurn, next frame, back to 2
///   3. roll (again after every double):
///      a. the double banner after a double; the pupil's roll button
///      b. dice: the pupil's roll command (taken once: the button hides at once and later taps are
///         ignored until the next roll is offered), throw, wait until every die has settled
///      c. hop square by square (salary on the start square), then the square's action; a pupil's
///         decision is waited for on an estate, vacation, travel or savings square; vacation
///         throws at once (a double frees); travel lets the pupil pick a square and flies there
///      d. ranking by money (equal money keeps turn order), wait 1 s, wait while any decision is
///         open; the roll is reported (FbTurnRecord)
///      e. a double (and the pawn still in the match) -> 3 again; else NextTurn, next frame, 2
class FbBoardGame : public FbBaseObject {
public:
    struct NSetting {
        /// The stage this template belongs to.
        int Stage = 1;
        /// Parent of the squares; the camera is centred on it.
        Engine::Ref<Engine::Transform> BoardNodeRoot;
        /// Parent of the pawns.
        Engine::Ref<Engine::Transform> PlayerRoot;
        Engine::Ref<FbDiceManager> DiceManager;
        /// The salary every pawn starts the match with.
        int Salary = FbRules::kStartSalary;
        /// Savings visits after which the pot is paid out.
        int _save_count = 0;
        /// Deposit per savings visit.
        int _save_money = 0;
        int _current_save_count = 0;
        int _current_save_money = 0;
        BOOST_DESCRIBE_CLASS(NSetting, (),
                             (Stage, BoardNodeRoot, PlayerRoot, DiceManager, Salary, _save_count, _save_money,
                              _current_save_count, _current_save_money),
                             (), ())
    };
    NSetting Setting;

    /// Quiz questions answered right in this match (the quiz window counts them).
    int _correct_count = 0;

    /// Called with every roll's record of every match (the headless program's per-turn print).
    static inline std::function<void(const FbBoardGame&, const FbTurnRecord&)> TurnReport;

    int Stage() const { return Setting.Stage; }
    FbDiceManager* DiceManager() const;
    int PlayerCount() const { return static_cast<int>(_players.size()); }
    FbPlayer* CurrentPlayer() const;
    FbPlayer* MyPlayer() const;
    int CurrentPlayerIndex() const { return _currentPlayerIndex; }
    int MyPlayerIndex() const { return _myPlayerIndex; }
    ePlayerCommand PlayerCommand() const { return _playerCommand; }
    std::vector<FbPlayer*> Players() const;
    int GameOverPlayerCount() const;
    int NodeCount() const { return static_cast<int>(_nodes.size()); }
    eBoardGameState GameState() const { return _gameState; }
    /// The pupil's turns begun so far.
    int Turn() const { return _turn; }
    /// The match offers the pupil a roll and has not taken it yet.
    bool IsWaitingForRoll() const { return _acceptRoll; }
    /// The pupil is to pick a travel destination by tapping a square.
    bool IsPickingTravel() const { return _pickingTravel; }
    const std::vector<FbDataInfo_Estate>& Estates() const { return _database_estates; }
    /// The pawns by money, richest first (equal money keeps turn order), e.g.
    /// "1. 2번 410,000, 2. 1번(나) 300,000, 3. 4번 12,000, 4. 3번 0 파산".
    std::string RankingText() const;
    /// What the match shows and asks the pupil through; a view that shows nothing before `Init`.
    FbMatchView& View() const;
    /// What the scene handed to `Init`.
    const FbMatchContent& Content() const { return _content; }

    /// Starts the match with the scene's view and content. The view must outlive the match (the
    /// scene destroys its board before itself).
    void Init(FbMatchView& view, FbMatchContent content);
    void ChangeState(eBoardGameState state);
    /// The roll command counts only while the match offers the pupil a roll; any other command,
    /// or a tap while the dice are already rolling, is dropped.
    void SetPlayerCommand(ePlayerCommand playerCommand);
    void NextTurn();
    /// The next pawn in turn order that is not bankrupt; after one full cycle without one, the
    /// match has nobody left to play and ends.
    void NextUser();
    bool CheckGameEnd() const;

    FbBoardNode* GetNode(int index) const;
    std::vector<FbBoardNode*> GetNodes() const;
    int GetNodeIndex(const FbBoardNode* node) const;
    Engine::Vector3 GetNodePosition(int index) const;
    int GetNextNodeIndex(int index) const;

    void initializeNodes();
    void initializePlayers();

    /// What is missing for a template to make a playable match with `content`, or empty when
    /// nothing is: the dice manager (with its dice), the node root, the pawns, a readable estate
    /// table and a row for every estate square. Checked on the template before it is copied.
    std::string FindMissingContent(const FbMatchContent& content, int stage) const;

    Engine::Routine coroutine_DiceRolling();
    Engine::Routine coroutine_PlayerMovement();
    Engine::Routine coroutine_NodeAction();

private:
    Engine::Routine coroutine_ready();
    Engine::Routine coroutine_ingameProcess();
    Engine::Routine coroutine_PickTravel(FbPlayer* player);
    /// The throw a locked pawn makes without being offered a roll (the vacation throws): the
    /// pupil's pawn is given the roll command, as its roll button would.
    void RollOnBehalf();
    /// Waits one frame at a time while the pupil has a decision open.
    Engine::Routine WaitForDecision();
    void RankPlayers();
    void ReportRoll(const FbRollReport::Snapshot& before);

    eBoardGameState _gameState = eBoardGameState::None;
    std::vector<Engine::Ref<FbBoardNode>> _nodes;
    std::vector<FbDataInfo_Estate> _database_estates;
    std::vector<Engine::Ref<FbPlayer>> _players;
    int _currentPlayerIndex = 0;
    int _myPlayerIndex = 0;
    ePlayerCommand _playerCommand = ePlayerCommand::None;
    int _turn = 0;
    bool _acceptRoll = false;
    bool _pickingTravel = false;
    bool _nobodyLeft = false;
    /// The view, and the object behind it when it is one: a view destroyed before the match reads
    /// as none rather than as freed memory.
    FbMatchView* _view = nullptr;
    Engine::Ref<Engine::Object> _viewObject;
    bool _viewIsObject = false;
    FbMatchContent _content;

    BOOST_DESCRIBE_CLASS(FbBoardGame, (FbBaseObject), (Setting), (), (_myPlayerIndex))
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbBoardGame::NSetting);
ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbBoardGame);
