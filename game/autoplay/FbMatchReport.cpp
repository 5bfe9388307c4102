/*
 * Audits and summarises a match by reading its board and pawns without changing either.
 * FindProblems stands apart: it compares what the pawns say with what the squares say and collects
 * a sentence per mismatch. Describe builds its line from the other three helpers, and PupilWon in
 * turn rests on PupilPlace. The match keeps no finished result for these helpers, so each call
 * works from the current money and out flags.
 */
#include "game/autoplay/FbMatchReport.h"

#include <algorithm>

#include "game/board/FbBoardGame.h"
#include "game/board/FbBoardNode.h"
#include "game/board/FbEffectLine.h"
#include "game/board/FbPlayer.h"
#include "game/core/FbRules.h"

namespace Oskel::Pennyroad {

// Ownership is recorded twice, in the pawn's capitals and in the square's owner, so one pass
// starts from the pawns and a second from the squares. Either pass alone would miss a link that is
// broken on the other side only.
std::vector<std::string> FbMatchReport::FindProblems(const FbBoardGame& game) {
    std::vector<std::string> problems;
    const std::vector<FbPlayer*> players = game.Players();
    for (std::size_t k = 0; k < players.size(); ++k) {
        const FbPlayer* player = players[k];
        if (!player) {
            continue;
        }
        const std::string who = "pawn " + std::to_string(k + 1);
        if (player->CurrentMoney() < 0) {
            problems.push_back(who + " has " + std::to_string(player->CurrentMoney()) + " won");
        }
        for (const FbBoardNode* node : player->Capitals()) {
            if (!node || node->Owner() != player) {
                problems.push_back(who + " lists square " + std::to_string(node ? node->NodeIndex() : -1) +
                                   " that it does not own");
            }
        }
    }
    for (const FbBoardNode* node : game.GetNodes()) {
        if (!node) {
            continue;
        }
        const std::string square = "square " + std::to_string(node->NodeIndex());
        const FbPlayer* owner = node->Owner();
        if (owner) {
            // The list is held in a local so that begin and end below belong to the same
            // container.
            const std::vector<FbBoardNode*> capitals = owner->Capitals();
            if (std::find(capitals.begin(), capitals.end(), node) == capitals.end()) {
                problems.push_back(square + " is owned by a pawn that does not list it");
            }
        }
        const bool outlined = node->GetComponentInChildren<FbEffectLine>(true) != nullptr;
        // Two booleans are compared, so both mismatches land here: an owner without an outline and
        // an outline without an owner.
        if (outlined != (owner != nullptr)) {
            problems.push_back(square + (owner ? " is owned but has no ownership outline"
                                               : " has an ownership outline but no owner"));
        }
        if (node->BuildingCount() > 0 && !owner) {
            problems.push_back(square + " has buildings but no owner");
        }
    }
    return problems;
}

// The pupil being out is tested first and wins when both causes hold. "turn limit" is what remains
// when neither does, so the answer only means something once the match is over.
std::string FbMatchReport::EndReason(const FbBoardGame& game) {
    const FbPlayer* pupil = game.MyPlayer();
    if (pupil && pupil->IsGameOver()) {
        return "pupil out";
    }
    return game.GameOverPlayerCount() > FbRules::kPawnsOutLimit ? "pawns out" : "turn limit";
}

int FbMatchReport::PupilPlace(const FbBoardGame& game) {
    const FbPlayer* pupil = game.MyPlayer();
    if (!pupil) {
        return 0;
    }
    // The result's ranking: every pawn by money, richest first, equal money in turn order.
    int place = 1;
    // Equal money counts against the pupil only for pawns earlier in turn order. With 500, 300,
    // 500 and the pupil third, the first pawn adds one and the second none, giving place 2; were
    // the pupil first, the place would be 1.
    bool beforePupil = true;
    for (const FbPlayer* other : game.Players()) {
        if (other == pupil) {
            beforePupil = false;
            continue;
        }
        if (other && (other->CurrentMoney() > pupil->CurrentMoney() ||
                      (beforePupil && other->CurrentMoney() == pupil->CurrentMoney()))) {
            ++place;
        }
    }
    return place;
}

// Being richest is not enough, because PupilPlace also ranks pawns that are out.
bool FbMatchReport::PupilWon(const FbBoardGame& game) {
    const FbPlayer* pupil = game.MyPlayer();
    return pupil && !pupil->IsGameOver() && PupilPlace(game) == 1;
}

std::string FbMatchReport::Describe(const FbBoardGame& game) {
    const FbPlayer* pupil = game.MyPlayer();
    std::string money;
    for (const FbPlayer* player : game.Players()) {
        money += (money.empty() ? "" : " ") + std::to_string(player ? player->CurrentMoney() : 0) +
                 (player && player->IsGameOver() ? "(out)" : "");
    }
    return "stage " + std::to_string(game.Stage()) + ", turns " + std::to_string(game.Turn()) +
           ", ended by " + EndReason(game) + ", pupil " + (PupilWon(game) ? "won" : "lost") + ", place " +
           std::to_string(PupilPlace(game)) + "/" + std::to_string(game.PlayerCount()) + ", pupil money " +
           std::to_string(pupil ? pupil->CurrentMoney() : 0) + ", correct answers " +
           std::to_string(game._correct_count) + ", money [" + money + "]";
}

}  // namespace Oskel::Pennyroad
