#pragma once

#include "game/board/FbBoardNode.h"
#include "platform/reflect/ReflectDeclare.h"

namespace Oskel::Pennyroad {

/// The vacation corner: the pawn is locked for three turns (counted down by the match), each of
/// which it only throws, a double setting it free.
class FbBoardNode_Vacation : public FbBoardNode {
public:
    void PlayAction(FbPlayer* player) override;

private:
    void Awake() override;

    BOOST_DESCRIBE_CLASS(FbBoardNode_Vacation, (FbBoardNode), (), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbBoardNode_Vacation);
