/*
 * Runs a shared savings pot held in the game's settings, so deposits from one pawn can be
 * collected by another.
 */
#include "game/board/nodes/FbBoardNode_Saving.h"

#include "game/board/FbBoardGame.h"
#include "game/board/FbMatchView.h"
#include "game/board/FbPlayer.h"
#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbBoardNode_Saving);

namespace Oskel::Pennyroad {

void FbBoardNode_Saving::Awake() {
    Setting.NodeType = eBoardNodeType::Saving;
}

void FbBoardNode_Saving::PlayAction(FbPlayer* player) {
    FbBoardGame* game = Board();
    if (!player || !game) {
        return;
    }
    auto& pot = game->Setting;
    // The visit counts before any payment, so one whose payment fails still advances the counter.
    // With a count of 3, two visits deposit and the third collects without depositing.
    pot._current_save_count += 1;
    if (pot._current_save_count >= pot._save_count) {
        // Copied first because the pot is zeroed below.
        const int whole = pot._current_save_money;
        if (player->IsMyPlayer()) {
            game->View().ShowNotice(eNoticeType::Recept, whole);
        }
        player->AddMoney(whole);
        pot._current_save_money = 0;
        pot._current_save_count = 0;
        return;
    }
    if (player->PayMoney(pot._save_money)) {
        pot._current_save_money += pot._save_money;
        if (player->IsMyPlayer()) {
            game->View().ShowNotice(eNoticeType::Saving, pot._current_save_money);
        }
    }
}

}  // namespace Oskel::Pennyroad
