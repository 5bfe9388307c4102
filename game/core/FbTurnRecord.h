#pragma once

#include <string>
#include <vector>

#include "game/core/eBoardNodeType.h"

namespace Oskel::Pennyroad {

/// What one roll of a pawn did, reported when the roll's turn step is over (after the game
/// windows it opened have closed): the teacher's per-turn line and the match's tests read it.
struct FbTurnRecord {
    /// The pupil's turn count when the roll was played (`_turn`).
    int turn = 0;
    int playerIndex = 0;
    bool isMyPlayer = false;
    std::vector<int> dice;
    int diceTotal = 0;
    bool isDouble = false;
    int fromNode = 0;
    int toNode = 0;
    std::string nodeName;
    eBoardNodeType nodeType = eBoardNodeType::None;
    /// What happened there, in words ("구입", "통행료 4,000 → 2번", ...), empty for nothing.
    std::string action;
    /// Every pawn's money after the roll, in turn order.
    std::vector<int> money;
    std::vector<bool> gameOver;

    /// One readable line, e.g.
    /// "[3턴] 2번 주사위 4+3=7 11→18 싱가포르: 구입 | 1번(나) 300,000 · 2번 276,000 · ...".
    std::string Describe() const;
    /// The name a square without a name of its own is reported under ("출발", "휴가", ...).
    static std::string DefaultNodeName(eBoardNodeType type);
};

}  // namespace Oskel::Pennyroad
