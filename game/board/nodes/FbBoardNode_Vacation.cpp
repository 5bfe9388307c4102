#include "game/board/nodes/FbBoardNode_Vacation.h"

#include "game/board/FbPlayer.h"
#include "game/screens/FbWindow_Vacation.h"
#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbBoardNode_Vacation);

namespace Oskel::Pennyroad {

namespace {
/// Turns a pawn sits out on vacation; the vacation notice's "/3" says the same.
constexpr int kVacationTurns = 3;
}  // namespace

void FbBoardNode_Vacation::Awake() {
    Setting.NodeType = eBoardNodeType::Vacation;
}

void FbBoardNode_Vacation::PlayAction(FbPlayer* player) {
    if (!player) {
        return;
    }
    player->_turn_lock = kVacationTurns;
    if (player->IsMyPlayer()) {
        if (FbWindow_Vacation* window = Window_Vacation()) {
            window->Open(kVacationTurns);
        }
    }
}

}  // namespace Oskel::Pennyroad
