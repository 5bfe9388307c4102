/*
 * Marks its square as the travel corner and, for the pupil's pawn, opens the event window with the
 * travel notice. It moves no pawn itself; other pawns and null are ignored.
 */
#include "game/board/nodes/FbBoardNode_Travel.h"

#include "game/board/FbPlayer.h"
#include "game/screens/FbWindow_Event.h"
#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbBoardNode_Travel);

namespace Oskel::Pennyroad {

void FbBoardNode_Travel::Awake() {
    Setting.NodeType = eBoardNodeType::Travel;
}

void FbBoardNode_Travel::PlayAction(FbPlayer* player) {
    if (player && player->IsMyPlayer()) {
        if (FbWindow_Event* window = Window_Event()) {
            window->Open(FbWindow_Event::eEventType::Travel, 0);
        }
    }
}

}  // namespace Oskel::Pennyroad
