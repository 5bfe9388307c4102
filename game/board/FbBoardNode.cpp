/*
 * Gives every kind of square its default behaviour: the data row and a stopping pawn are ignored
 * until a subclass overrides those hooks, while hopping on is handled here.
 */
#include "game/board/FbBoardNode.h"

#include "game/board/FbBoardGame.h"
#include "game/board/FbPlayer.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Transform.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbBoardNode::NSetting);
ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbBoardNode);

namespace Oskel::Pennyroad {

FbPlayer* FbBoardNode::Owner() const {
    return _owner.get();
}

void FbBoardNode::SetOwner(FbPlayer* owner) {
    _owner = owner;
}

Engine::Vector3 FbBoardNode::Pos() const {
    Engine::Vector3 position = transform()->position();
    // Flattens only the local copy; the square's own transform keeps its height.
    position.y = 0;
    return position;
}

FbBoardGame* FbBoardNode::Board() const {
    return GetComponentInParent<FbBoardGame>(true);
}

void FbBoardNode::Init(const Oskel::KDataInfo* /*data*/) {}

void FbBoardNode::PlayAction(FbPlayer* /*player*/) {}

void FbBoardNode::ThroughAction(FbPlayer* player) {
    // Landing exactly on the start square is also paid here, so a PlayAction override must not pay
    // again.
    if (player && NodeType() == eBoardNodeType::StartPoint) {
        player->GetSalaly();
    }
}

}  // namespace Oskel::Pennyroad
