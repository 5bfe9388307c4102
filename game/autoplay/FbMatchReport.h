#pragma once

#include <string>
#include <vector>

namespace Oskel::Pennyroad {

class FbBoardGame;

/// How a finished match went, as the unattended runs print it and their tests check it: one line
/// of the result, the pupil's place, how it ended, and what is inconsistent in the match.
class FbMatchReport {
public:
    FbMatchReport() = delete;

    /// One line on how a finished match went: stage, turns, how it ended, the pupil's place and money.
    static std::string Describe(const FbBoardGame& game);
    /// What is inconsistent in a match: money below 0, an estate whose owner does not list it (or
    /// the other way round), an owned estate without its ownership outline or an unowned one with
    /// one, more buildings than the land holds. Empty when all is well.
    static std::vector<std::string> FindProblems(const FbBoardGame& game);
    /// How a match ended: "pupil out", "pawns out" or "turn limit".
    static std::string EndReason(const FbBoardGame& game);
    /// The pupil's place in the result's ranking: every pawn by money, richest first, equal money
    /// in turn order (pawns that are out included).
    static int PupilPlace(const FbBoardGame& game);
    /// The result's win: the pupil is still in and first in that ranking.
    static bool PupilWon(const FbBoardGame& game);
};

}  // namespace Oskel::Pennyroad
