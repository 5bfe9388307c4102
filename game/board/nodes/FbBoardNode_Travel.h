#pragma once

#include "game/board/FbBoardNode.h"
#include "platform/reflect/ReflectDeclare.h"

namespace Oskel::Pennyroad {

/// The travel corner: the pupil is told to pick any square to fly to (the match lets it tap
/// one); a computer pawn stays.
class FbBoardNode_Travel : public FbBoardNode {
public:
    void PlayAction(FbPlayer* player) override;

private:
    void Awake() override;

    BOOST_DESCRIBE_CLASS(FbBoardNode_Travel, (FbBoardNode), (), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbBoardNode_Travel);
