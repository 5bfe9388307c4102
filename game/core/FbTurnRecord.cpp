/*
 * Turns the record of one roll into a single line of Korean text, and supplies names for squares
 * that have none.
 */
#include "game/core/FbTurnRecord.h"

#include "game/core/FbBase.h"
#include "platform/text/Format.h"

namespace Oskel::Pennyroad {

std::string FbTurnRecord::Describe() const {
    std::string faces;
    // The separator precedes every die but the first, so dice 4 and 3 give "4+3".
    for (std::size_t i = 0; i < dice.size(); ++i) {
        faces += (i ? "+" : "") + std::to_string(dice[i]);
    }
    // Pawns are stored from index 0 but shown from 1; the squares are printed by their raw
    // numbers.
    std::string line =
        Engine::Format("[{0}턴] {1}번{2} 주사위 {3}={4}{5} {6}→{7} {8}",
                       {turn, playerIndex + 1, std::string(isMyPlayer ? "(나)" : ""), faces, diceTotal,
                        std::string(isDouble ? " 더블" : ""), fromNode, toNode, nodeName});
    if (!action.empty()) {
        line += ": " + action;
    }
    line += " |";
    // The money list drives the loop, so gameOver must have at least as many entries.
    for (std::size_t i = 0; i < money.size(); ++i) {
        line += Engine::Format("{0} {1}번 {2}{3}", {std::string(i ? " ·" : ""), static_cast<int>(i) + 1,
                                                    FbBase::ToKoreaMoney(money[i], false),
                                                    std::string(gameOver[i] ? " 파산" : "")});
    }
    return line;
}

// Covers only the four corner kinds; any other kind gives an empty string.
std::string FbTurnRecord::DefaultNodeName(eBoardNodeType type) {
    switch (type) {
        case eBoardNodeType::StartPoint:
            return "출발";
        case eBoardNodeType::Vacation:
            return "휴가";
        case eBoardNodeType::Saving:
            return "적금";
        case eBoardNodeType::Travel:
            return "여행";
        default:
            return {};
    }
}

}  // namespace Oskel::Pennyroad
