/*
 * Collects deposits from visiting pawns in a pot kept in the match's Setting, and pays it out on
 * the visit that reaches the match's count. Because the golden-key cards change the same pot, this
 * square keeps no total of its own.
 */
#include "game/board/nodes/FbBoardNode_Saving.h"

#include "game/board/FbBoardGame.h"
#include "game/board/FbPlayer.h"
#include "game/screens/FbWindow_Event.h"
#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbBoardNode_Saving);

namespace Oskel::Pennyroad {

void FbBoardNode_Saving::Awake() {
    Setting.NodeType = eBoardNodeType::Saving;
}

void FbBoardNode_Saving::PlayAction(FbPlayer* player) {
    FbBoardGame* game = CurrentBoardGame();
    if (!player || !game) {
        return;
    }
    auto& pot = game->Setting;
    // Counted before the test, so with a count of 3 the third visit collects and pays no deposit.
    // A visit counts even if the deposit below is refused.
    pot._current_save_count += 1;
    if (pot._current_save_count >= pot._save_count) {
        const int whole = pot._current_save_money;
        if (player->IsMyPlayer()) {
            if (FbWindow_Event* window = Window_Event()) {
                window->Open(FbWindow_Event::eEventType::Recept, whole);
            }
        }
        player->AddMoney(whole);
        pot._current_save_money = 0;
        pot._current_save_count = 0;
        return;
    }
    if (player->PayMoney(pot._save_money)) {
        pot._current_save_money += pot._save_money;
        if (player->IsMyPlayer()) {
            if (FbWindow_Event* window = Window_Event()) {
                window->Open(FbWindow_Event::eEventType::Saving, pot._current_save_money);
            }
        }
    }
}

}  // namespace Oskel::Pennyroad
