/*
 * Runs one match, from setting up squares and pawns to the result, as coroutines driven by a small
 * state machine. Init stores the view and content, collects the board's pieces and enters Ready,
 * which resets the match and hands over to the turn loop; that loop rolls, moves, plays the
 * square's action and passes the turn until CheckGameEnd holds. What the pupil sees or decides
 * goes through View(), and the loop polls it to know when a decision is closed. ChangeState stops
 * the running coroutines, including one that calls it, so a coroutine must return right after the
 * call.
 */
#include "game/board/FbBoardGame.h"

#include <algorithm>
#include <exception>

#include "framework/shell/KLogger.h"
#include "framework/shell/KSoundManager.h"
#include "game/board/FbBoardNode.h"
#include "game/board/FbCamera.h"
#include "game/board/FbMatchView.h"
#include "game/board/FbPlayer.h"
#include "game/board/dice/FbDiceManager.h"
#include "game/core/FbBase.h"
#include "platform/core/Time.h"
#include "platform/reflect/Reflect.h"
#include "platform/resources/TextAsset.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/text/Format.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbBoardGame::NSetting);
ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbBoardGame);

namespace Oskel::Pennyroad {

namespace {

/// The view of a match that has none (a board played without its scene): shows nothing, asks
/// nothing, and never has a decision open.
class FbSilentMatchView final : public FbMatchView {
public:
    void ShowMyTurn(int) override {}
    void ShowOtherTurn() override {}
    void ShowDouble() override {}
    void OfferRoll(bool) override {}
    void OfferEstate(FbBoardNode_Estate&, eEstateWindowType) override {}
    void ShowCard(int) override {}
    void ShowNotice(eNoticeType, int) override {}
    void ShowVacation(int) override {}
    // -1 is no square, so coroutine_PickTravel finds no target and asks again on the next frame.
    Engine::Routine PickTravel(int& picked) override {
        picked = -1;
        co_return;
    }
    // With no decision open, WaitForDecision returns without giving up a frame.
    bool IsDecisionOpen() const override { return false; }
    void ShowResult() override {}
    void HideResult() override {}
    FbPlayerPanel ShowPlayerPanel(int) override { return {}; }
};

}  // namespace

FbDiceManager* FbBoardGame::DiceManager() const {
    return Setting.DiceManager.get();
}

// Falls back to the silent view before Init and once a view that is an engine object has been
// destroyed. _viewIsObject tells a destroyed object from a view that was no engine object at all;
// the latter has no such check, so its owner must keep it alive as long as the match uses it. The
// silent view holds no state, so matches can share it.
FbMatchView& FbBoardGame::View() const {
    static FbSilentMatchView silent;
    if (!_view || (_viewIsObject && !_viewObject)) {
        return silent;
    }
    return *_view;
}

FbPlayer* FbBoardGame::CurrentPlayer() const {
    if (_currentPlayerIndex < 0 || _currentPlayerIndex >= PlayerCount()) {
        return nullptr;
    }
    return _players[_currentPlayerIndex].get();
}

FbPlayer* FbBoardGame::MyPlayer() const {
    if (_myPlayerIndex < 0 || _myPlayerIndex >= PlayerCount()) {
        return nullptr;
    }
    return _players[_myPlayerIndex].get();
}

// Pawns whose reference is gone are left out, so a position in this list can differ from the index
// in _players.
std::vector<FbPlayer*> FbBoardGame::Players() const {
    std::vector<FbPlayer*> players;
    for (const auto& ref : _players) {
        if (FbPlayer* player = ref.get()) {
            players.push_back(player);
        }
    }
    return players;
}

int FbBoardGame::GameOverPlayerCount() const {
    int count = 0;
    for (const FbPlayer* player : Players()) {
        count += player->IsGameOver() ? 1 : 0;
    }
    return count;
}

FbBoardNode* FbBoardGame::GetNode(int index) const {
    if (index < 0 || index >= NodeCount()) {
        return nullptr;
    }
    return _nodes[index].get();
}

std::vector<FbBoardNode*> FbBoardGame::GetNodes() const {
    std::vector<FbBoardNode*> nodes;
    for (const auto& ref : _nodes) {
        if (FbBoardNode* node = ref.get()) {
            nodes.push_back(node);
        }
    }
    return nodes;
}

int FbBoardGame::GetNodeIndex(const FbBoardNode* node) const {
    for (int i = 0; i < NodeCount(); ++i) {
        if (_nodes[i].get() == node) {
            return i;
        }
    }
    return -1;
}

Engine::Vector3 FbBoardGame::GetNodePosition(int index) const {
    FbBoardNode* node = GetNode(index);
    return node ? node->transform()->position() : Engine::Vector3::zero;
}

// The board is a ring: with 24 squares, 22 leads to 23 and 23 leads to 0.
int FbBoardGame::GetNextNodeIndex(int index) const {
    return index + 1 >= NodeCount() ? 0 : index + 1;
}

// Checks in order and returns the first thing missing as a phrase for a longer message; an empty
// string means nothing was found missing. Later checks rely on earlier ones, such as the node root
// being there before its squares are collected. Nothing is initialised, so it can be asked before
// Init.
std::string FbBoardGame::FindMissingContent(const FbMatchContent& content, int stage) const {
    FbDiceManager* dice = Setting.DiceManager.get();
    if (!dice) {
        return "a dice manager";
    }
    if (dice->GetComponentsInChildren<FbDice>(true).empty()) {
        return "dice under its dice manager";
    }
    Engine::Transform* nodeRoot = Setting.BoardNodeRoot.get();
    if (!nodeRoot) {
        return "a node root";
    }
    if (!Setting.PlayerRoot ||
        Setting.PlayerRoot->sceneObject()->GetComponentsInChildren<FbPlayer>(true).empty()) {
        return "pawns";
    }
    const std::vector<FbBoardNode*> nodes =
        nodeRoot->sceneObject()->GetComponentsInChildren<FbBoardNode>(true);
    if (nodes.empty()) {
        return "squares under its node root";
    }
    const Engine::TextAsset* table = content.estateTable.get();
    if (!table) {
        return Engine::Format("an estate table for stage {0} in the root's _database_board", {stage});
    }
    // A table that parses to no records counts as 0 rows and is caught by the comparison below,
    // while one that throws is reported with the parser's message.
    std::size_t rows = 0;
    try {
        auto records = FbBase::ConvertFromTextAsset<FbDataInfo_Estate>(*table);
        rows = records ? records->size() : 0;
    } catch (const std::exception& error) {
        return Engine::Format("a readable estate table for stage {0} ({1})",
                              {stage, std::string(error.what())});
    }
    // A template's estate squares declare their kind in their data, so this holds before they wake.
    std::size_t estates = 0;
    for (const FbBoardNode* node : nodes) {
        estates += node->NodeType() == eBoardNodeType::Estate ? 1 : 0;
    }
    // Spare rows are fine, since rows are dealt out in order: 16 estate squares accept 18 rows but
    // not 15.
    if (rows < estates) {
        return Engine::Format(
            "a row for every estate square ({0} squares, {1} rows in the table of stage {2})",
            {static_cast<int>(estates), static_cast<int>(rows), stage});
    }
    return {};
}

// The view is kept by address, not owned. Content must be stored before initializeNodes, which
// reads the estate table from it, and Ready comes last because its coroutine uses the pawns and
// the view.
void FbBoardGame::Init(FbMatchView& view, FbMatchContent content) {
    _view = &view;
    // FbMatchView is not itself tied to the engine's object type, so the cast finds out at run
    // time whether this view's lifetime can be tracked through _viewObject.
    _viewIsObject = dynamic_cast<Engine::Object*>(&view) != nullptr;
    _viewObject = dynamic_cast<Engine::Object*>(&view);
    _content = std::move(content);
    if (KSoundManager* sound = KSoundManager::Instance()) {
        sound->PlayBGM("Game", true, false);
    }
    initializeNodes();
    initializePlayers();
    ChangeState(eBoardGameState::Ready);
}

void FbBoardGame::initializeNodes() {
    _database_estates.clear();
    if (const Engine::TextAsset* table = _content.estateTable.get()) {
        try {
            if (auto records = FbBase::ConvertFromTextAsset<FbDataInfo_Estate>(*table)) {
                _database_estates = std::move(*records);
            }
        } catch (const std::exception& error) {
            // An unreadable table does not stop the setup: the rows stay empty and the estate
            // squares below are initialised with null.
            KLogger::WriteError("[BoardGame] the estate table of stage {0} is unreadable: {1}",
                                {Stage(), std::string(error.what())});
        }
    }
    _nodes.clear();
    if (Engine::Transform* root = Setting.BoardNodeRoot.get()) {
        for (FbBoardNode* node : root->sceneObject()->GetComponentsInChildren<FbBoardNode>(true)) {
            _nodes.emplace_back(node);
        }
    }
    // Counts estate squares only, so rows follow estates and not board positions: start, estate,
    // key, estate receive null, row 0, null, row 1.
    std::size_t estate = 0;
    for (int i = 0; i < NodeCount(); ++i) {
        FbBoardNode* node = _nodes[i].get();
        if (node->NodeType() == eBoardNodeType::Estate && estate < _database_estates.size()) {
            // The square gets the address of a row inside _database_estates. Growing or clearing
            // that vector later would leave the address dangling, which is why the table is fully
            // loaded before this loop.
            node->Init(&_database_estates[estate++]);
        } else {
            node->Init(nullptr);
        }
        node->SetNodeIndex(i);
    }
}

void FbBoardGame::initializePlayers() {
    _players.clear();
    if (Engine::Transform* root = Setting.PlayerRoot.get()) {
        for (FbPlayer* player : root->sceneObject()->GetComponentsInChildren<FbPlayer>(true)) {
            _players.emplace_back(player);
        }
    }
    // MyPlayer looks the pawn up in _players, so the list has to be filled first.
    if (FbPlayer* mine = MyPlayer()) {
        mine->SetIsMyPlayer(true);
    }
}

// Switches state and starts what belongs to it. The old coroutines are stopped before the new one
// starts, so two turn loops cannot run side by side.
void FbBoardGame::ChangeState(eBoardGameState state) {
    StopAllCoroutines();
    // A stopped coroutine does not reach the lines where it would clear these flags, for instance
    // when the state changes in the middle of a travel pick, so they are cleared here.
    _acceptRoll = false;
    _pickingTravel = false;
    _gameState = state;
    switch (state) {
        case eBoardGameState::Ready:
            StartCoroutine(coroutine_ready());
            break;
        case eBoardGameState::IngameProcess:
            StartCoroutine(coroutine_ingameProcess());
            break;
        case eBoardGameState::Result:
            KLogger::Write("[BoardGame] Result: {0}", {RankingText()});
            View().ShowResult();
            break;
        default:
            break;
    }
}

// A roll command outside the time a roll is accepted is dropped. If it were stored,
// coroutine_DiceRolling would find it on the pupil's next turn and roll without being asked.
void FbBoardGame::SetPlayerCommand(ePlayerCommand playerCommand) {
    if (playerCommand == ePlayerCommand::RollDice && !_acceptRoll) {
        return;
    }
    _playerCommand = playerCommand;
}

void FbBoardGame::NextTurn() {
    KLogger::Write("[BoardGame] NextTurn");
    NextUser();
}

// Moves to the next pawn that is not bankrupt. With four pawns, index 2 playing and index 3
// bankrupt, the turn goes to index 0. The search takes at most a full circle, so its last step is
// the current pawn itself, which plays again when the others are bankrupt.
void FbBoardGame::NextUser() {
    if (_players.empty()) {
        _nobodyLeft = true;
        return;
    }
    for (int step = 0; step < PlayerCount(); ++step) {
        _currentPlayerIndex = _currentPlayerIndex + 1 >= PlayerCount() ? 0 : _currentPlayerIndex + 1;
        FbPlayer* player = CurrentPlayer();
        if (player && !player->IsBankrupt()) {
            return;
        }
    }
    // Every pawn carries the bankrupt flag: nobody can take a turn, so the match is over.
    _nobodyLeft = true;
}

// The match also ends when NextUser found nobody to play. Without a pupil's pawn the third
// argument is false, leaving the turn and the pawn count to decide.
bool FbBoardGame::CheckGameEnd() const {
    FbPlayer* mine = MyPlayer();
    return _nobodyLeft || FbRules::IsMatchOver(_turn, GameOverPlayerCount(), mine && mine->IsGameOver());
}

// The gate must open first, or SetPlayerCommand would drop the roll. Other pawns need no command,
// as coroutine_DiceRolling waits for one only on the pupil's turn.
void FbBoardGame::RollOnBehalf() {
    _acceptRoll = true;
    if (FbPlayer* player = CurrentPlayer(); player && player->IsMyPlayer()) {
        SetPlayerCommand(ePlayerCommand::RollDice);
    }
}

// View() is fetched again on each pass, so a view destroyed while its window is open ends the wait
// through the silent view instead of hanging the turn.
Engine::Routine FbBoardGame::WaitForDecision() {
    while (View().IsDecisionOpen()) {
        co_await Engine::NextFrame{};
    }
}

Engine::Routine FbBoardGame::coroutine_ready() {
    for (FbPlayer* player : Players()) {
        player->Init();
    }
    Engine::Time::SetTimeScale(_content.timeScale);
    View().OfferRoll(false);
    View().HideResult();
    _correct_count = 0;
    if (FbCamera* camera = _content.camera.get()) {
        camera->Reset(Setting.BoardNodeRoot.get());
    }
    // Stops this coroutine as well, so the resets above have to be complete by now.
    ChangeState(eBoardGameState::IngameProcess);
    co_return;
}

Engine::Routine FbBoardGame::coroutine_ingameProcess() {
    bool doubleFlag = false;
    co_await Engine::WaitForSeconds{1};
    for (;;) {
        // Tested only between turns, so a roll that decides the match is still played out and
        // reported before the result shows.
        if (CheckGameEnd()) {
            ChangeState(eBoardGameState::Result);
            co_return;
        }
        FbPlayer* player = CurrentPlayer();
        if (!player || player->IsGameOver()) {
            NextTurn();
            // Gives up a frame so that passing over pawns that are out does not spin within a
            // single one.
            co_await Engine::NextFrame{};
            continue;
        }
        for (FbPlayer* pawn : Players()) {
            pawn->ChangeMat(pawn == player);
            pawn->SetTurnUI(pawn == player);
        }
        if (player->IsMyPlayer()) {
            // _turn counts the pupil's turns, not those of the other pawns. A turn spent locked
            // counts too, because this comes before the lock is checked.
            ++_turn;
            View().ShowMyTurn(_turn);
        } else {
            View().ShowOtherTurn();
        }
        // The lock is lowered before it is tested, so a lock of 3 holds the pawn for two turns (2,
        // then 1), and on the third it reaches 0 and the pawn plays normally.
        if (player->_turn_lock != 0) {
            player->_turn_lock -= 1;
        }
        if (player->_turn_lock >= 1) {
            if (player->IsMyPlayer()) {
                View().ShowVacation(player->_turn_lock);
            }
            co_await WaitForDecision();
            const FbRollReport::Snapshot before = FbRollReport::Take(*this);
            RollOnBehalf();
            co_await coroutine_DiceRolling();
            // A double ends the lock at once, and the pawn goes on to the ordinary roll below in
            // the same turn. The double that freed it moves it nowhere.
            const bool freed = DiceManager()->IsDouble();
            if (freed) {
                player->_turn_lock = 0;
            }
            // Reported after the lock is cleared, so the report sees the pawn's new state.
            ReportRoll(before);
            if (!freed) {
                NextTurn();
                co_await Engine::NextFrame{};
                continue;
            }
        }
        // One pass is one roll with its move and action; a double brings another pass for the same
        // pawn.
        for (;;) {
            if (doubleFlag) {
                View().ShowDouble();
                doubleFlag = false;
            }
            // Taken afresh for each roll, so that a report after a double covers that roll alone.
            const FbRollReport::Snapshot before = FbRollReport::Take(*this);
            if (player->IsMyPlayer()) {
                _acceptRoll = true;
                View().OfferRoll(true);
            }
            co_await coroutine_DiceRolling();
            doubleFlag = DiceManager()->IsDouble();
            View().OfferRoll(false);
            co_await coroutine_PlayerMovement();
            co_await coroutine_NodeAction();
            // Ranks are worked out after the square's action, as that can change the pawns' money.
            RankPlayers();
            co_await Engine::WaitForSeconds{1};
            co_await WaitForDecision();
            ReportRoll(before);
            // A pawn that went out on this roll does not roll again, double or not.
            if (DiceManager()->IsDouble() && !player->IsGameOver()) {
                // IsDouble speaks of the last dice rolled. After a vacation square that is the
                // extra roll made in coroutine_NodeAction, not the one that moved the pawn.
                continue;
            }
            // The flag can still be set here, for instance when the pawn went out on a double.
            // Left alone, it would announce a double on the next pawn's first roll.
            doubleFlag = false;
            break;
        }
        NextTurn();
        co_await Engine::NextFrame{};
    }
}

// Rolls the dice and returns once they have come to rest, so callers can read DiceValue and
// IsDouble straight away. The pupil's turn first waits for a roll command, from the button or from
// RollOnBehalf; other pawns roll at once. A dice manager must be set.
Engine::Routine FbBoardGame::coroutine_DiceRolling() {
    FbPlayer* player = CurrentPlayer();
    if (player && player->IsMyPlayer()) {
        _acceptRoll = true;
        while (_playerCommand != ePlayerCommand::RollDice) {
            co_await Engine::NextFrame{};
        }
        // The command is used up here, or the pupil's next roll would start by itself.
        _playerCommand = ePlayerCommand::None;
        View().OfferRoll(false);
    }
    _acceptRoll = false;
    FbDiceManager* dice = DiceManager();
    dice->RollDices();
    while (!dice->IsDiceFinish()) {
        co_await Engine::NextFrame{};
    }
    KLogger::Write("[DiceRolling]" + std::to_string(dice->DiceValue()));
}

Engine::Routine FbBoardGame::coroutine_PlayerMovement() {
    if (FbPlayer* player = CurrentPlayer()) {
        co_await player->coroutine_StepNode(DiceManager()->DiceValue());
    }
    co_await Engine::NextFrame{};
}

// Plays the action of the square the pawn stands on, then waits according to its kind. The kinds
// without a case go straight on.
Engine::Routine FbBoardGame::coroutine_NodeAction() {
    FbPlayer* player = CurrentPlayer();
    FbBoardNode* node = player ? player->CurrentNode() : nullptr;
    if (node) {
        node->PlayAction(player);
        // The golden key's card is not waited for here: the turn's last wait (after the ranking)
        // holds the turn until the pupil has confirmed it.
        switch (node->NodeType()) {
            case eBoardNodeType::Estate:
            case eBoardNodeType::Saving:
                co_await WaitForDecision();
                break;
            case eBoardNodeType::Vacation:
                co_await WaitForDecision();
                // This roll is made for the pupil too, without the button. It moves nobody; it
                // only gives the pawn a chance to clear its lock by a double before the next turn.
                RollOnBehalf();
                co_await coroutine_DiceRolling();
                if (DiceManager()->IsDouble()) {
                    player->_turn_lock = 0;
                }
                break;
            case eBoardNodeType::Travel:
                // Only the pupil chooses a destination here; for other pawns PlayAction above is
                // the whole of the travel square.
                if (player->IsMyPlayer()) {
                    co_await WaitForDecision();
                    co_await coroutine_PickTravel(player);
                }
                break;
            default:
                break;
        }
    }
    _pickingTravel = false;
    co_await Engine::NextFrame{};
}

Engine::Routine FbBoardGame::coroutine_PickTravel(FbPlayer* player) {
    _pickingTravel = true;
    // The pick can last many frames, so the pawn is held through a reference that can be tested
    // after the wait.
    Engine::Ref<FbPlayer> pawn(player);
    for (;; co_await Engine::NextFrame{}) {
        int picked = -1;
        co_await View().PickTravel(picked);
        FbBoardNode* target = GetNode(picked);
        // An unusable answer, such as -1 or a square the rules exclude, starts another request on
        // the next frame.
        if (!target || !FbRules::CanTravelTo(target->NodeType()) || !pawn) {
            continue;
        }
        _pickingTravel = false;
        const int index = target->NodeIndex();
        // The second argument tells whether the target lies behind the pawn in board order: from
        // 18 to 5 it is true, from 18 to 20 false.
        co_await pawn->JumpToNode(index, index < pawn->CurrentNodeIndex());
        target->ThroughAction(pawn.get());
        // A window opened by this action is not waited for here; the turn's last WaitForDecision
        // covers it.
        target->PlayAction(pawn.get());
        co_return;
    }
}

// Ranks start at 0 and go to the pawns still in; one that is out keeps the rank it last had. The
// stable sort leaves equal money in turn order, so 300, 500, 300 gives ranks 1, 0, 2.
void FbBoardGame::RankPlayers() {
    std::vector<FbPlayer*> ranking;
    for (FbPlayer* player : Players()) {
        if (!player->IsGameOver()) {
            ranking.push_back(player);
        }
    }
    std::stable_sort(ranking.begin(), ranking.end(), [](const FbPlayer* a, const FbPlayer* b) {
        return a->CurrentMoney() > b->CurrentMoney();
    });
    for (int rank = 0; rank < static_cast<int>(ranking.size()); ++rank) {
        ranking[rank]->SetCurrentRank(rank);
    }
}

void FbBoardGame::ReportRoll(const FbRollReport::Snapshot& before) {
    if (TurnReport && CurrentPlayer() && DiceManager()) {
        TurnReport(*this, FbRollReport::Make(*this, before));
    }
}

// Sorts indices rather than pawns, so each entry can still show the pawn's number in turn order.
// Unlike RankPlayers it includes pawns that are out, and marks them.
std::string FbBoardGame::RankingText() const {
    std::vector<int> order;
    const std::vector<FbPlayer*> players = Players();
    for (int i = 0; i < static_cast<int>(players.size()); ++i) {
        order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return players[a]->CurrentMoney() > players[b]->CurrentMoney(); });
    std::string line;
    for (int place = 0; place < static_cast<int>(order.size()); ++place) {
        const FbPlayer* pawn = players[order[place]];
        line += Engine::Format(
            "{0}{1}. {2}번{3} {4}{5}",
            {std::string(place ? ", " : ""), place + 1, order[place] + 1,
             std::string(pawn->IsMyPlayer() ? "(나)" : ""), FbBase::ToKoreaMoney(pawn->CurrentMoney(), false),
             std::string(pawn->IsGameOver() ? " 파산" : "")});
    }
    return line;
}

}  // namespace Oskel::Pennyroad
