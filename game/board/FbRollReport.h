#pragma once

#include <string>
#include <vector>

#include "game/core/FbTurnRecord.h"

namespace Oskel::Pennyroad {

class FbBoardGame;

/// The per-roll report of a match: a snapshot taken before a roll, and the roll's record made
/// from what changed since (bought, built, rent paid to whom, out, on vacation).
class FbRollReport {
public:
    /// The match before a roll of its current pawn.
    struct Snapshot {
        int fromNode = 0;
        std::vector<int> money;
        std::vector<bool> gameOver;
        int houses = 0;
        int capitals = 0;
    };

    static Snapshot Take(const FbBoardGame& game);
    /// The record of the roll the current pawn just finished.
    static FbTurnRecord Make(const FbBoardGame& game, const Snapshot& before);

private:
    static std::string DescribeAction(const FbBoardGame& game, const Snapshot& before);
};

}  // namespace Oskel::Pennyroad
