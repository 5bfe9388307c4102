/*
 * Marks the travel square and, when the pupil's pawn lands, only shows a notice; no match state
 * changes here.
 */
#include "game/board/nodes/FbBoardNode_Travel.h"

#include "game/board/FbBoardGame.h"
#include "game/board/FbMatchView.h"
#include "game/board/FbPlayer.h"
#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbBoardNode_Travel);

namespace Oskel::Pennyroad {

void FbBoardNode_Travel::Awake() {
    Setting.NodeType = eBoardNodeType::Travel;
}

void FbBoardNode_Travel::PlayAction(FbPlayer* player) {
    FbBoardGame* game = Board();
    if (player && player->IsMyPlayer() && game) {
        // No money moves on this square, so the amount is zero.
        game->View().ShowNotice(eNoticeType::Travel, 0);
    }
}

}  // namespace Oskel::Pennyroad
