#pragma once

#include <boost/describe/enum.hpp>

#include "game/board/FbBoardNode.h"
#include "game/core/FbRules.h"
#include "platform/reflect/ReflectDeclare.h"

namespace Oskel::Pennyroad {

/// The golden key: a pawn that stops here draws one of eight cards. The pupil sees the card and
/// confirms it; a computer pawn gets it applied at once.
class FbBoardNode_Chance : public FbBoardNode {
public:
    enum class eEventType : int { BoomBoom = 0, End = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(eEventType, BoomBoom, End)

    /// Number of golden-key cards.
    static constexpr int kCardCount = FbRules::kCardCount;

    void PlayAction(FbPlayer* player) override;
    /// Applies card `chanceType` (0 to 7) to `currentPlayer`; any other number does nothing. The
    /// pupil's card comes back here when the pupil confirms it.
    ///  0 pay 10,000 (nothing when it cannot) · 1 receive 20,000 · 2 every pawn, out ones too,
    ///  receives 10,000 · 3 pay the savings deposit into the pot · 4 receive the whole pot (pot and
    ///  visits back to 0) · 5 one more toll pass · 6 salary up 10,000 · 7 salary down 10,000.
    void PlayChance(FbPlayer* currentPlayer, int chanceType);

private:
    void Awake() override;

    BOOST_DESCRIBE_CLASS(FbBoardNode_Chance, (FbBoardNode), (), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbBoardNode_Chance::eEventType);
ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbBoardNode_Chance);
