/*
 * Draws a golden-key card for the pawn that lands here and applies its effect. A computer pawn
 * goes from PlayAction straight into PlayChance, while the pupil's card number is handed to the
 * chance window instead. Cards 3 and 4 work on the savings pot in the match's Setting, the same
 * fields the savings square uses.
 */
#include "game/board/nodes/FbBoardNode_Chance.h"

#include "game/board/FbBoardGame.h"
#include "game/board/FbPlayer.h"
#include "game/screens/FbWindow_Chance.h"
#include "platform/math/Random.h"
#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbBoardNode_Chance::eEventType);
ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbBoardNode_Chance);

namespace Oskel::Pennyroad {

namespace {
/// The travel corner's index on every board.
constexpr int kTravelNode = 24;
}  // namespace

void FbBoardNode_Chance::Awake() {
    Setting.NodeType = eBoardNodeType::Chance;
    _name = "황금열쇠";
}

// The pupil's draw changes no money here; the card number only reaches the window. Drawing before
// the split gives both kinds of pawn the same odds.
void FbBoardNode_Chance::PlayAction(FbPlayer* player) {
    if (!player) {
        return;
    }
    const int card = Engine::Random::Range(0, kCardCount);
    if (player->IsMyPlayer()) {
        if (FbWindow_Chance* window = Window_Chance()) {
            window->Open(card);
        }
    } else {
        PlayChance(player, card);
    }
}

void FbBoardNode_Chance::PlayChance(FbPlayer* currentPlayer, int chanceType) {
    FbBoardGame* game = CurrentBoardGame();
    if (!currentPlayer || !game) {
        return;
    }
    // A reference, not a copy, so that cards 3 and 4 change the match's own pot.
    auto& pot = game->Setting;
    switch (chanceType) {
        case 0:
            currentPlayer->PayMoney(10000);
            break;
        case 1:
            currentPlayer->AddMoney(20000);
            break;
        case 2:
            for (FbPlayer* player : game->Players()) {
                if (player) {
                    player->AddMoney(10000);
                }
            }
            break;
        case 3:
            // The pot grows only when the payment went through, so no money appears from nowhere.
            // The visit count stays as it is, since a card is not a visit.
            if (currentPlayer->PayMoney(pot._save_money)) {
                pot._current_save_money += pot._save_money;
            }
            break;
        case 4: {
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
            currentPlayer->RiseSalaly(10000);
            break;
        case 7:
            currentPlayer->CutSalaly(10000);
            break;
        default:
            break;
    }
}

// The jump is awaited so that the travel square is played after the pawn has arrived. The match
// and the pawn are used again after the wait, so both must outlive it.
Engine::Routine FbBoardNode_Chance::coroutine_travel(FbPlayer* currentPlayer) {
    FbBoardGame* game = CurrentBoardGame();
    if (!currentPlayer || !game) {
        co_return;
    }
    co_await currentPlayer->JumpToNode(kTravelNode, false);
    if (FbBoardNode* travel = game->GetNode(kTravelNode)) {
        travel->PlayAction(currentPlayer);
    }
}

}  // namespace Oskel::Pennyroad
