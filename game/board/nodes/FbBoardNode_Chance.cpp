/*
 * Draws a golden-key card at random and applies its effect to pawns and the savings pot.
 * PlayAction applies a computer pawn's card at once through PlayChance, but only shows the pupil's
 * card in the match view, so no money moves until PlayChance is called with that card number.
 */
#include "game/board/nodes/FbBoardNode_Chance.h"

#include "game/board/FbBoardGame.h"
#include "game/board/FbMatchView.h"
#include "game/board/FbPlayer.h"
#include "platform/math/Random.h"
#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbBoardNode_Chance::eEventType);
ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbBoardNode_Chance);

namespace Oskel::Pennyroad {

void FbBoardNode_Chance::Awake() {
    Setting.NodeType = eBoardNodeType::Chance;
    _name = "황금열쇠";
}

void FbBoardNode_Chance::PlayAction(FbPlayer* player) {
    if (!player) {
        return;
    }
    const int card = Engine::Random::Range(0, kCardCount);
    if (player->IsMyPlayer()) {
        if (FbBoardGame* game = Board()) {
            game->View().ShowCard(card);
        }
    } else {
        PlayChance(player, card);
    }
}

void FbBoardNode_Chance::PlayChance(FbPlayer* currentPlayer, int chanceType) {
    FbBoardGame* game = Board();
    if (!currentPlayer || !game) {
        return;
    }
    // A reference, not a copy: the deposit and payout cards below write straight into the match's
    // own settings.
    auto& pot = game->Setting;
    switch (chanceType) {
        case 0:
            currentPlayer->PayMoney(FbRules::kCardFine);
            break;
        case 1:
            currentPlayer->AddMoney(FbRules::kCardPrize);
            break;
        case 2:
            for (FbPlayer* player : game->Players()) {
                if (player) {
                    player->AddMoney(FbRules::kCardGiftToAll);
                }
            }
            break;
        case 3:
            // The pot grows only when the payment went through; otherwise a pawn short of money
            // would add money nobody paid.
            if (currentPlayer->PayMoney(pot._save_money)) {
                pot._current_save_money += pot._save_money;
            }
            break;
        case 4: {
            // The visit count is cleared along with the amount, so the next round of saving starts
            // from zero in both.
            const int whole = pot._current_save_money;
            currentPlayer->AddMoney(whole);
            pot._current_save_money = 0;
            pot._current_save_count = 0;
            break;
        }
        case 5:
            currentPlayer->AddHipath();
            break;
        case 6:
            currentPlayer->RiseSalaly(FbRules::kCardSalaryChange);
            break;
        case 7:
            currentPlayer->CutSalaly(FbRules::kCardSalaryChange);
            break;
        default:
            break;
    }
}

}  // namespace Oskel::Pennyroad
