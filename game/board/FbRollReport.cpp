/*
 * Describes a roll by comparing the match before and after it. Take must run before the roll
 * changes anything, and Make after its effects are applied but while the same pawn is still
 * current. No event is passed in: DescribeAction infers each one from differences in cash and
 * counts.
 */
#include "game/board/FbRollReport.h"

#include "game/board/FbBoardGame.h"
#include "game/board/FbBoardNode.h"
#include "game/board/FbPlayer.h"
#include "game/board/dice/FbDice.h"
#include "game/board/dice/FbDiceManager.h"
#include "game/core/FbBase.h"
#include "platform/text/Format.h"

namespace Oskel::Pennyroad {

FbRollReport::Snapshot FbRollReport::Take(const FbBoardGame& game) {
    Snapshot snapshot;
    FbPlayer* player = game.CurrentPlayer();
    snapshot.fromNode = player ? player->CurrentNodeIndex() : 0;
    for (const FbPlayer* pawn : game.Players()) {
        // Stored in the order of Players(), so index i must still mean the same pawn when the
        // record is made.
        snapshot.money.push_back(pawn->CurrentMoney());
        snapshot.gameOver.push_back(pawn->IsGameOver());
        snapshot.houses += pawn->HouseCount();
    }
    snapshot.capitals = player ? player->CurrentBuildingCount() : 0;
    return snapshot;
}

std::string FbRollReport::DescribeAction(const FbBoardGame& game, const Snapshot& before) {
    FbPlayer* player = game.CurrentPlayer();
    if (!player) {
        return {};
    }
    std::vector<std::string> parts;
    const std::vector<FbPlayer*> players = game.Players();
    const int me = game.CurrentPlayerIndex();
    if (player->CurrentBuildingCount() > before.capitals) {
        parts.push_back("구입");
    }
    int houses = 0;
    for (const FbPlayer* pawn : players) {
        houses += pawn->HouseCount();
    }
    // Compares totals over all pawns. HouseCount is a stored number, so a new building shows here
    // only once its owner has recounted.
    if (houses > before.houses) {
        parts.push_back("건설");
    }
    for (int i = 0; i < static_cast<int>(players.size()) && i < static_cast<int>(before.money.size()); ++i) {
        const int gained = players[i]->CurrentMoney() - before.money[i];
        // Another pawn's gain counts as a toll if the current pawn lost at least as much. If one
        // goes from 5000 to 4000 and the other from 3000 to 4000, a toll of 1000 is reported; had
        // the current pawn lost only 500, nothing would be.
        if (i != me && gained > 0 && me < static_cast<int>(before.money.size()) &&
            before.money[me] - player->CurrentMoney() >= gained) {
            parts.push_back(
                Engine::Format("통행료 {0} → {1}번", {FbBase::ToKoreaMoney(gained, false), i + 1}));
        }
    }
    // Needs the earlier state, so that going out is reported only for the roll that caused it.
    if (player->IsGameOver() && !before.gameOver[me]) {
        parts.push_back("파산");
    }
    // Reads the present lock and not a change, so it is repeated for every roll that ends with
    // turns left.
    if (player->_turn_lock > 0) {
        parts.push_back(Engine::Format("휴가 {0}턴", {player->_turn_lock}));
    }
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : ", ") + part;
    }
    return text;
}

FbTurnRecord FbRollReport::Make(const FbBoardGame& game, const Snapshot& before) {
    FbTurnRecord record;
    FbPlayer* player = game.CurrentPlayer();
    FbDiceManager* dice = game.DiceManager();
    // Without a current pawn or dice the caller gets a record with its default values.
    if (!player || !dice) {
        return record;
    }
    record.turn = game.Turn();
    record.playerIndex = game.CurrentPlayerIndex();
    record.isMyPlayer = player->IsMyPlayer();
    for (const FbDice* die : dice->Dices()) {
        record.dice.push_back(die->Value());
    }
    record.diceTotal = dice->DiceValue();
    record.isDouble = dice->IsDouble();
    // Comes from the snapshot, since the pawn's own index has already moved on to the destination.
    record.fromNode = before.fromNode;
    record.toNode = player->CurrentNodeIndex();
    if (FbBoardNode* node = player->CurrentNode()) {
        record.nodeName = node->NodeName();
        record.nodeType = node->NodeType();
        if (record.nodeName.empty()) {
            record.nodeName = FbTurnRecord::DefaultNodeName(record.nodeType);
        }
    }
    record.action = DescribeAction(game, before);
    for (const FbPlayer* pawn : game.Players()) {
        record.money.push_back(pawn->CurrentMoney());
        record.gameOver.push_back(pawn->IsGameOver());
    }
    return record;
}

}  // namespace Oskel::Pennyroad
