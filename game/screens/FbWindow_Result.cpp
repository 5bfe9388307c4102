/*
 * Ranks the players by money, turns the pupil's rank into a win flag and a star count, and shows
 * these on the end-of-match window. Open reads the live match, fills the texts, asks Judge for the
 * outcome and reports it to the session unless the login is a guest. The buttons then act on the
 * match controls, which may be absent, so each handles a null.
 */
#include "game/screens/FbWindow_Result.h"

#include <algorithm>
#include <string>
#include <vector>

#include "framework/shell/KLogger.h"
#include "game/board/FbBoardGame.h"
#include "game/board/FbPlayer.h"
#include "game/core/FbBase.h"
#include "game/core/FbNetDataCenter.h"
#include "game/screens/FbMatchControls.h"
#include "game/screens/FbWindowParts.h"
#include "game/screens/FbWindow_BoardGame.h"
#include "platform/reflect/Reflect.h"
#include "school/NetworkManager.h"
#include "school/StarDataManager.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbWindow_Result::NSetting);
ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbWindow_Result);

namespace Oskel::Pennyroad {
namespace {

/// The pupil's pawn: the first one marked as the pupil's.
const FbPlayer* LocalPlayer(const FbBoardGame& game) {
    for (const FbPlayer* player : game.Players()) {
        if (player->IsMyPlayer()) {
            return player;
        }
    }
    return nullptr;
}

}  // namespace

FbWindow_Result::Outcome FbWindow_Result::Judge(const FbBoardGame& game) {
    Outcome outcome;
    const FbPlayer* pupil = LocalPlayer(game);
    // This is a copy, so sorting it leaves the match's own player order untouched.
    std::vector<FbPlayer*> ranking = game.Players();
    // Richest first; equal money keeps the order of the player list.
    std::stable_sort(ranking.begin(), ranking.end(), [](const FbPlayer* a, const FbPlayer* b) {
        return a->CurrentMoney() > b->CurrentMoney();
    });
    const auto found = std::find(ranking.begin(), ranking.end(), pupil);
    if (!pupil || found == ranking.end()) {
        return outcome;
    }
    // With money 500, 800, 500 and the pupil listed third, the ranking puts 800 first and keeps
    // the pupil behind the other 500, giving place 3.
    outcome.place = static_cast<int>(found - ranking.begin()) + 1;
    // A pupil who is out but still ranks first gets win = false, while the stars below still count
    // place 1.
    outcome.win = !pupil->IsGameOver() && outcome.place == 1;
    outcome.stars = StarDataManager::CheckStarCount(outcome.place);
    return outcome;
}

void FbWindow_Result::Open() {
    sceneObject()->SetActive(true);
    FbBoardGame* game = CurrentBoardGame();
    const FbPlayer* pupil = game ? LocalPlayer(*game) : nullptr;
    if (!game || !pupil) {
        KLogger::WriteError("FbWindow_Result: no match with the pupil's pawn to show");
        return;
    }
    FbWindowParts::Write(Setting._gold, FbBase::ToKoreaMoney(pupil->CurrentMoney(), false));
    FbWindowParts::Write(Setting._building, std::to_string(pupil->CurrentBuildingCount()));
    FbWindowParts::Write(Setting._correct, std::to_string(game->_correct_count));
    const Outcome outcome = Judge(*game);
    FbWindowParts::Show(Setting._win, outcome.win);
    FbWindowParts::Show(Setting._lose, !outcome.win);
    // The stage the match played (its template's), which is the one the pupil chose.
    const int stage = game->Stage();
    const bool guest = NetworkManager::isGuestLogin;
    // Only a win clears the stage, whereas the star record further down is sent after a loss too.
    if (outcome.win && !guest) {
        NetworkManager::StageClear(0, stage, 0);
    }
    if (outcome.place == 0) {
        return;
    }
    if (!guest) {
        if (StarDataManager* stars = StarDataManager::Instance()) {
            // The record takes the stage counted from zero, so stage 1 goes in as 0, unlike
            // StageClear above, which gets the number unchanged.
            stars->CheckNewRecord(0, 0, stage - 1, outcome.stars);
        }
    }
    // Every picture is set on or off, so none keeps its state from an earlier match: 2 stars show
    // indexes 0 and 1 and hide index 2.
    for (int k = 0; k < static_cast<int>(Setting._stars.size()); ++k) {
        FbWindowParts::Show(Setting._stars[static_cast<std::size_t>(k)], k < outcome.stars);
    }
}

void FbWindow_Result::OnClick_Restart() {
    FbMatchControls* controls = MatchControls();
    if (!controls) {
        KLogger::WriteError("FbWindow_Result: no board game scene, so the stage cannot start again");
        return;
    }
    controls->Pause(false);
    // A missing HUD only skips the timer; the match still restarts.
    if (FbWindow_BoardGame* hud = Window_BoardGame()) {
        hud->ResetTimer();
    }
    controls->ResetBoardGame();
}

void FbWindow_Result::OnClick_Close() {
    // Hiding comes first, so the window goes away even when no controls are found.
    Close();
    if (FbMatchControls* controls = MatchControls()) {
        controls->LeaveMatch();
    } else {
        KLogger::WriteError("FbWindow_Result: no board game scene, so the lobby cannot open");
        // With no controls to leave through, the stage number is cleared here directly.
        FbNetDataCenter::Stage = 0;
    }
}

void FbWindow_Result::Close() {
    StopAllCoroutines();
    sceneObject()->SetActive(false);
}

}  // namespace Oskel::Pennyroad
