/*
 * Marks the square as the start point and pays the salary from the pass-through hook, ignoring a
 * null player.
 */
#include "game/board/nodes/FbBoardNode_Start.h"

#include "game/board/FbPlayer.h"
#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbBoardNode_Start);

namespace Oskel::Pennyroad {

void FbBoardNode_Start::Awake() {
    Setting.NodeType = eBoardNodeType::StartPoint;
}

void FbBoardNode_Start::ThroughAction(FbPlayer* player) {
    if (player) {
        player->GetSalaly();
    }
}

}  // namespace Oskel::Pennyroad
