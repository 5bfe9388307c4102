#include "game/board/FbBoardGame.h"

#include <algorithm>
#include <exception>

#include "framework/shell/KLogger.h"
#include "framework/shell/KSoundManager.h"
#include "game/board/FbBoardNode.h"
#include "game/board/FbCamera.h"
#include "game/board/FbPlayer.h"
#include "game/board/dice/FbDiceManager.h"
#include "game/core/FbBase.h"
#include "game/core/FbNetDataCenter.h"
#include "game/scenes/FbRoot.h"
#include "game/scenes/FbScene_BoardGame.h"
#include "game/screens/FbTurnUI.h"
#include "game/screens/FbWindow_BoardGame.h"
#include "game/screens/FbWindow_Chance.h"
#include "game/screens/FbWindow_Event.h"
#include "game/screens/FbWindow_Quiz.h"
#include "game/screens/FbWindow_RealEstate.h"
#include "game/screens/FbWindow_Vacation.h"
#include "platform/camera/Camera.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/text/Format.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbBoardGame::NSetting);
ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbBoardGame);

namespace Oskel::Pennyroad {

namespace {

template <class Window>
bool IsOpen(Window* window) {
    return window && window->sceneObject()->activeSelf();
}

bool OverUserInterface(const Engine::Vector3& screenPoint) {
    Engine::EventSystem* events = Engine::EventSystem::current();
    return events && !events->RaycastAll(Engine::Vector2(screenPoint.x, screenPoint.y)).empty();
}

const Engine::TextAsset* EstateTable(int stage) {
    FbRoot* root = FbRoot::Instance();
    if (!root || stage < 1 || stage > static_cast<int>(root->GameSetting._database_board.size())) {
        return nullptr;
    }
    return root->GameSetting._database_board[stage - 1].get();
}

}  // namespace

FbDiceManager* FbBoardGame::DiceManager() const {
    return Setting.DiceManager.get();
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

int FbBoardGame::GetNextNodeIndex(int index) const {
    return index + 1 >= NodeCount() ? 0 : index + 1;
}

std::string FbBoardGame::FindMissingContent(int stage) const {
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
    const Engine::TextAsset* table = EstateTable(stage);
    if (!table) {
        return Engine::Format("an estate table for stage {0} in the root's _database_board", {stage});
    }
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
    if (rows < estates) {
        return Engine::Format(
            "a row for every estate square ({0} squares, {1} rows in the table of stage {2})",
            {static_cast<int>(estates), static_cast<int>(rows), stage});
    }
    return {};
}

void FbBoardGame::Init() {
    if (KSoundManager* sound = KSoundManager::Instance()) {
        sound->PlayBGM("Game", true, false);
    }
    initializeNodes();
    initializePlayers();
    ChangeState(eBoardGameState::Ready);
}

void FbBoardGame::initializeNodes() {
    _database_estates.clear();
    if (const Engine::TextAsset* table = EstateTable(FbNetDataCenter::Stage)) {
        try {
            if (auto records = FbBase::ConvertFromTextAsset<FbDataInfo_Estate>(*table)) {
                _database_estates = std::move(*records);
            }
        } catch (const std::exception& error) {
            KLogger::WriteError("[BoardGame] the estate table of stage {0} is unreadable: {1}",
                                {FbNetDataCenter::Stage, std::string(error.what())});
        }
    }
    _nodes.clear();
    if (Engine::Transform* root = Setting.BoardNodeRoot.get()) {
        for (FbBoardNode* node : root->sceneObject()->GetComponentsInChildren<FbBoardNode>(true)) {
            _nodes.emplace_back(node);
        }
    }
    std::size_t estate = 0;
    for (int i = 0; i < NodeCount(); ++i) {
        FbBoardNode* node = _nodes[i].get();
        if (node->NodeType() == eBoardNodeType::Estate && estate < _database_estates.size()) {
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
    if (FbPlayer* mine = MyPlayer()) {
        mine->SetIsMyPlayer(true);
    }
}

void FbBoardGame::ChangeState(eBoardGameState state) {
    StopAllCoroutines();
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
            break;
        default:
            break;
    }
}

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

bool FbBoardGame::CheckGameEnd() const {
    FbPlayer* mine = MyPlayer();
    return _nobodyLeft || GameOverPlayerCount() > 2 || (mine && mine->IsGameOver()) || _turn >= 30;
}

void FbBoardGame::ShowRollButton(bool shown) {
    FbWindow_BoardGame* hud = Window_BoardGame();
    if (Engine::SceneObject* button = hud ? hud->BaseSetting._btn_dice.get() : nullptr) {
        button->SetActive(shown);
    }
}

void FbBoardGame::PressRollOnBehalf() {
    _acceptRoll = true;
    if (FbWindow_BoardGame* hud = Window_BoardGame()) {
        hud->OnClick_RollDice();
    } else if (FbPlayer* player = CurrentPlayer(); player && player->IsMyPlayer()) {
        SetPlayerCommand(ePlayerCommand::RollDice);
    }
}

Engine::Routine FbBoardGame::coroutine_ready() {
    for (FbPlayer* player : Players()) {
        player->Init();
    }
    FbScene_BoardGame* scene = Scene_BoardGame();
    Engine::Time::SetTimeScale(scene ? scene->TimeScale() : 1.0f);
    ShowRollButton(false);
    _correct_count = 0;
    if (FbRoot* root = Root()) {
        if (FbCamera* camera = root->GameSetting._camera.get()) {
            camera->Reset(Setting.BoardNodeRoot.get());
        }
    }
    ChangeState(eBoardGameState::IngameProcess);
    co_return;
}

Engine::Routine FbBoardGame::coroutine_ingameProcess() {
    bool doubleFlag = false;
    co_await Engine::WaitForSeconds{1};
    for (;;) {
        if (CheckGameEnd()) {
            ChangeState(eBoardGameState::Result);
            co_return;
        }
        FbPlayer* player = CurrentPlayer();
        if (!player || player->IsGameOver()) {
            NextTurn();
            co_await Engine::NextFrame{};
            continue;
        }
        for (FbPlayer* pawn : Players()) {
            pawn->ChangeMat(pawn == player);
            pawn->SetTurnUI(pawn == player);
        }
        FbTurnUI* banner = FbTurnUI::Instance();
        if (player->IsMyPlayer()) {
            ++_turn;
            FbWindow_BoardGame* hud = Window_BoardGame();
            if (Engine::Text* label = hud ? hud->BaseSetting.Turn.get() : nullptr) {
                label->text = Engine::Format("{0}턴", {_turn});
            }
            if (banner) {
                banner->ActiveMyTurn();
            }
        } else if (banner) {
            banner->ActiveOtherTurn();
        }
        if (player->_turn_lock != 0) {
            player->_turn_lock -= 1;
        }
        if (player->_turn_lock >= 1) {
            if (player->IsMyPlayer()) {
                if (FbWindow_Vacation* vacation = Window_Vacation()) {
                    vacation->Open(player->_turn_lock);
                }
            }
            while (IsOpen(Window_Vacation())) {
                co_await Engine::NextFrame{};
            }
            const RollSnapshot before = Snapshot();
            PressRollOnBehalf();
            co_await coroutine_DiceRolling();
            const bool freed = DiceManager()->IsDouble();
            if (freed) {
                player->_turn_lock = 0;
            }
            ReportRoll(before);
            if (!freed) {
                NextTurn();
                co_await Engine::NextFrame{};
                continue;
            }
        }
        for (;;) {
            if (doubleFlag) {
                if (banner) {
                    banner->ActiveDouble();
                }
                doubleFlag = false;
            }
            const RollSnapshot before = Snapshot();
            if (player->IsMyPlayer()) {
                _acceptRoll = true;
                ShowRollButton(true);
            }
            co_await coroutine_DiceRolling();
            doubleFlag = DiceManager()->IsDouble();
            ShowRollButton(false);
            co_await coroutine_PlayerMovement();
            co_await coroutine_NodeAction();
            RankPlayers();
            co_await Engine::WaitForSeconds{1};
            while (AnyGameWindowOpen()) {
                co_await Engine::NextFrame{};
            }
            ReportRoll(before);
            // A pawn that went out on this roll does not roll again, double or not.
            if (DiceManager()->IsDouble() && !player->IsGameOver()) {
                continue;
            }
            doubleFlag = false;
            break;
        }
        NextTurn();
        co_await Engine::NextFrame{};
    }
}

Engine::Routine FbBoardGame::coroutine_DiceRolling() {
    FbPlayer* player = CurrentPlayer();
    if (player && player->IsMyPlayer()) {
        _acceptRoll = true;
        while (_playerCommand != ePlayerCommand::RollDice) {
            co_await Engine::NextFrame{};
        }
        _playerCommand = ePlayerCommand::None;
        ShowRollButton(false);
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

Engine::Routine FbBoardGame::coroutine_NodeAction() {
    FbPlayer* player = CurrentPlayer();
    FbBoardNode* node = player ? player->CurrentNode() : nullptr;
    if (node) {
        node->PlayAction(player);
        switch (node->NodeType()) {
            case eBoardNodeType::Estate:
                while (IsOpen(Window_RealEstate()) || IsOpen(Window_Quiz())) {
                    co_await Engine::NextFrame{};
                }
                break;
            case eBoardNodeType::Vacation:
                while (IsOpen(Window_Vacation())) {
                    co_await Engine::NextFrame{};
                }
                PressRollOnBehalf();
                co_await coroutine_DiceRolling();
                if (DiceManager()->IsDouble()) {
                    player->_turn_lock = 0;
                }
                break;
            case eBoardNodeType::Travel:
                if (player->IsMyPlayer()) {
                    while (IsOpen(Window_Event())) {
                        co_await Engine::NextFrame{};
                    }
                    co_await coroutine_PickTravel(player);
                }
                break;
            case eBoardNodeType::Saving:
                while (IsOpen(Window_Event())) {
                    co_await Engine::NextFrame{};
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
    Engine::Ref<FbPlayer> pawn(player);
    for (;; co_await Engine::NextFrame{}) {
        // Only a press that begins now and off the user interface: the tap that closed the notice,
        // or a finger still dragging the camera, is not a pick.
        Engine::Vector3 point;
        if (Engine::Input::touchCount() == 1) {
            const Engine::Touch touch = Engine::Input::GetTouch(0);
            if (touch.phase != Engine::TouchPhase::Began) {
                continue;
            }
            point = Engine::Vector3(touch.position.x, touch.position.y, 0);
        } else if (Engine::Input::GetMouseButtonDown(0)) {
            point = Engine::Input::mousePosition();
        } else {
            continue;
        }
        if (OverUserInterface(point)) {
            continue;
        }
        Engine::Camera* camera = Engine::Camera::main();
        if (!camera) {
            continue;
        }
        FbBoardNode* target = nullptr;
        for (const Engine::RaycastHit& hit : Engine::Physics::RaycastAll(camera->ScreenPointToRay(point))) {
            Engine::Collider* collider = hit.collider.get();
            if (FbBoardNode* node = collider ? collider->GetComponent<FbBoardNode>() : nullptr) {
                target = node;
                break;
            }
        }
        if (!target || target->NodeType() == eBoardNodeType::Travel || !pawn) {
            continue;
        }
        _pickingTravel = false;
        const int index = target->NodeIndex();
        co_await pawn->JumpToNode(index, index < pawn->CurrentNodeIndex());
        target->ThroughAction(pawn.get());
        target->PlayAction(pawn.get());
        co_return;
    }
}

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

bool FbBoardGame::AnyGameWindowOpen() const {
    // The vacation window too: a travel flight onto the vacation square opens it.
    return IsOpen(Window_RealEstate()) || IsOpen(Window_Quiz()) || IsOpen(Window_Event()) ||
           IsOpen(Window_Chance()) || IsOpen(Window_Vacation());
}

FbBoardGame::RollSnapshot FbBoardGame::Snapshot() const {
    RollSnapshot snapshot;
    FbPlayer* player = CurrentPlayer();
    snapshot.fromNode = player ? player->CurrentNodeIndex() : 0;
    for (const FbPlayer* pawn : Players()) {
        snapshot.money.push_back(pawn->CurrentMoney());
        snapshot.gameOver.push_back(pawn->IsGameOver());
        snapshot.houses += pawn->HouseCount();
    }
    snapshot.capitals = player ? player->CurrentBuildingCount() : 0;
    return snapshot;
}

std::string FbBoardGame::DescribeRoll(const RollSnapshot& before) const {
    FbPlayer* player = CurrentPlayer();
    if (!player) {
        return {};
    }
    std::vector<std::string> parts;
    const std::vector<FbPlayer*> players = Players();
    const int me = _currentPlayerIndex;
    if (player->CurrentBuildingCount() > before.capitals) {
        parts.push_back("구입");
    }
    int houses = 0;
    for (const FbPlayer* pawn : players) {
        houses += pawn->HouseCount();
    }
    if (houses > before.houses) {
        parts.push_back("건설");
    }
    for (int i = 0; i < static_cast<int>(players.size()) && i < static_cast<int>(before.money.size()); ++i) {
        const int gained = players[i]->CurrentMoney() - before.money[i];
        if (i != me && gained > 0 && me < static_cast<int>(before.money.size()) &&
            before.money[me] - player->CurrentMoney() >= gained) {
            parts.push_back(
                Engine::Format("통행료 {0} → {1}번", {FbBase::ToKoreaMoney(gained, false), i + 1}));
        }
    }
    if (player->IsGameOver() && !before.gameOver[me]) {
        parts.push_back("파산");
    }
    if (player->_turn_lock > 0) {
        parts.push_back(Engine::Format("휴가 {0}턴", {player->_turn_lock}));
    }
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : ", ") + part;
    }
    return text;
}

void FbBoardGame::ReportRoll(const RollSnapshot& before) {
    if (!TurnReport) {
        return;
    }
    FbPlayer* player = CurrentPlayer();
    FbDiceManager* dice = DiceManager();
    if (!player || !dice) {
        return;
    }
    FbTurnRecord record;
    record.turn = _turn;
    record.playerIndex = _currentPlayerIndex;
    record.isMyPlayer = player->IsMyPlayer();
    for (const FbDice* die : dice->Dices()) {
        record.dice.push_back(die->Value());
    }
    record.diceTotal = dice->DiceValue();
    record.isDouble = dice->IsDouble();
    record.fromNode = before.fromNode;
    record.toNode = player->CurrentNodeIndex();
    if (FbBoardNode* node = player->CurrentNode()) {
        record.nodeName = node->NodeName();
        record.nodeType = node->NodeType();
        if (record.nodeName.empty()) {
            switch (record.nodeType) {
                case eBoardNodeType::StartPoint:
                    record.nodeName = "출발";
                    break;
                case eBoardNodeType::Vacation:
                    record.nodeName = "휴가";
                    break;
                case eBoardNodeType::Saving:
                    record.nodeName = "적금";
                    break;
                case eBoardNodeType::Travel:
                    record.nodeName = "여행";
                    break;
                default:
                    break;
            }
        }
    }
    record.action = DescribeRoll(before);
    for (const FbPlayer* pawn : Players()) {
        record.money.push_back(pawn->CurrentMoney());
        record.gameOver.push_back(pawn->IsGameOver());
    }
    TurnReport(*this, record);
}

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

std::string FbBoardGame::DescribeRecord(const FbTurnRecord& record) {
    std::string dice;
    for (std::size_t i = 0; i < record.dice.size(); ++i) {
        dice += (i ? "+" : "") + std::to_string(record.dice[i]);
    }
    std::string line =
        Engine::Format("[{0}턴] {1}번{2} 주사위 {3}={4}{5} {6}→{7} {8}",
                       {record.turn, record.playerIndex + 1, std::string(record.isMyPlayer ? "(나)" : ""),
                        dice, record.diceTotal, std::string(record.isDouble ? " 더블" : ""), record.fromNode,
                        record.toNode, record.nodeName});
    if (!record.action.empty()) {
        line += ": " + record.action;
    }
    line += " |";
    for (std::size_t i = 0; i < record.money.size(); ++i) {
        line += Engine::Format("{0} {1}번 {2}{3}", {std::string(i ? " ·" : ""), static_cast<int>(i) + 1,
                                                    FbBase::ToKoreaMoney(record.money[i], false),
                                                    std::string(record.gameOver[i] ? " 파산" : "")});
    }
    return line;
}

Engine::Routine FbBoardGame::coroutine_GameResult() {
    co_await Engine::WaitForSeconds{1};
    co_await Engine::NextFrame{};
}

Engine::Routine FbBoardGame::coroutine_ZoomCamera(bool /*zoomin*/) {
    co_await Engine::NextFrame{};
}

}  // namespace Oskel::Pennyroad
