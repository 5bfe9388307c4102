#pragma once

#include "game/core/eBoardNodeType.h"

namespace Oskel::Pennyroad {

/// Every rule and number of a match, in one place: the squares, the pawns and the windows all ask
/// here, so a price shown on a panel is the price charged. Money is in won throughout.
class FbRules {
public:
    FbRules() = delete;

    // The board: 32 squares, 8 a side, a corner at the start of each side.
    static constexpr int kSquaresPerSide = 8;
    static constexpr int kSquareCount = 4 * kSquaresPerSide;
    static constexpr int kStartSquare = 0;
    static constexpr int kVacationSquare = 1 * kSquaresPerSide;
    static constexpr int kSavingSquare = 2 * kSquaresPerSide;
    static constexpr int kTravelSquare = 3 * kSquaresPerSide;

    /// The side (0 to 3) a square lies on; a corner begins its side.
    static constexpr int SideOf(int square) { return square / kSquaresPerSide; }
    static constexpr bool IsCorner(int square) { return square % kSquaresPerSide == 0; }

    /// The salary a pawn starts a match with, paid each time it hops onto the start square.
    static constexpr int kStartSalary = 30000;

    /// The land's price, halved (rounding down) after a right quiz answer.
    static constexpr int Price(int buy, bool sale) { return sale ? buy / 2 : buy; }
    /// The rent: the base rent times one plus the buildings built (0 to 3), halved (rounding down)
    /// after a right quiz answer.
    static constexpr int Rent(int royaltie, int buildings, bool sale) {
        const int rent = royaltie * (1 + buildings);
        return sale ? rent / 2 : rent;
    }
    /// Each building (villa, building, hotel) costs the land's full price again.
    static constexpr int BuildingPrice(int buy) { return buy; }
    static constexpr int kMaxBuildings = 3;

    /// Turns a pawn sits out on the vacation corner; a double frees it sooner.
    static constexpr int kVacationTurns = 3;
    /// A travel pick may take any square but the travel corner itself.
    static constexpr bool CanTravelTo(eBoardNodeType type) { return type != eBoardNodeType::Travel; }

    /// The golden-key cards and what they move.
    static constexpr int kCardCount = 8;
    static constexpr int kCardFine = 10000;
    static constexpr int kCardPrize = 20000;
    static constexpr int kCardGiftToAll = 10000;
    static constexpr int kCardSalaryChange = 10000;

    /// The match ends after the pupil's 30th turn, when the pupil is out, or when more than two
    /// pawns are out.
    static constexpr int kTurnLimit = 30;
    static constexpr int kPawnsOutLimit = 2;
    static constexpr bool IsMatchOver(int pupilTurns, int pawnsOut, bool pupilOut) {
        return pupilOut || pawnsOut > kPawnsOutLimit || pupilTurns >= kTurnLimit;
    }
};

}  // namespace Oskel::Pennyroad
