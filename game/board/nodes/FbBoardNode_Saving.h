#pragma once

#include "game/board/FbBoardNode.h"
#include "platform/reflect/ReflectDeclare.h"

namespace Oskel::Pennyroad {

/// The savings square: each visit pays the deposit into the match's shared pot, and the visit
/// that reaches the match's count collects the whole pot.
class FbBoardNode_Saving : public FbBoardNode {
public:
    void PlayAction(FbPlayer* player) override;

private:
    void Awake() override;

    BOOST_DESCRIBE_CLASS(FbBoardNode_Saving, (FbBoardNode), (), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbBoardNode_Saving);
