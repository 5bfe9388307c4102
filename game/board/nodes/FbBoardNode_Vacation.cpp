/*
 * Marks the vacation square and locks a landing pawn for a fixed number of turns.
 */
#include "game/board/nodes/FbBoardNode_Vacation.h"

#include "game/board/FbBoardGame.h"
#include "game/board/FbMatchView.h"
#include "game/board/FbPlayer.h"
#include "game/core/FbRules.h"
#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbBoardNode_Vacation);

namespace Oskel::Pennyroad {

void FbBoardNode_Vacation::Awake() {
    Setting.NodeType = eBoardNodeType::Vacation;
}

void FbBoardNode_Vacation::PlayAction(FbPlayer* player) {
    if (!player) {
        return;
    }
    // Set before the board is looked up, so computer pawns are locked too; only the pupil gets the
    // window.
    player->_turn_lock = FbRules::kVacationTurns;
    FbBoardGame* game = Board();
    if (player->IsMyPlayer() && game) {
        game->View().ShowVacation(FbRules::kVacationTurns);
    }
}

}  // namespace Oskel::Pennyroad
