#pragma once

#include "game/board/FbBoardNode.h"
#include "platform/reflect/ReflectDeclare.h"

namespace Oskel::Pennyroad {

/// The start square: every pawn that hops onto it, passing or stopping, is paid its salary.
class FbBoardNode_Start : public FbBoardNode {
public:
    void ThroughAction(FbPlayer* player) override;

private:
    void Awake() override;

    BOOST_DESCRIBE_CLASS(FbBoardNode_Start, (FbBoardNode), (), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbBoardNode_Start);
