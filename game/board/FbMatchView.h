#pragma once

#include "game/board/FbPlayerPanel.h"
#include "game/core/eEstateWindowType.h"
#include "game/core/eNoticeType.h"
#include "platform/routines/Routine.h"

namespace Oskel::Pennyroad {

class FbBoardNode_Estate;

/// Everything the match shows the pupil or asks the pupil, and nothing more: the match and its
/// squares call it, the board game scene implements it over the windows. A decision the pupil
/// makes on a window comes back to the square it belongs to (`FbBoardNode_Estate::Settle`,
/// `FbBoardNode_Chance::PlayChance`), which applies the rule; the view only presents and confirms.
///
/// Only the pupil's pawn is ever shown a decision; computer pawns decide inside the squares.
class FbMatchView {
public:
    virtual ~FbMatchView() = default;

    /// The pupil's turn `turn` begins: the turn count and the my-turn banner.
    virtual void ShowMyTurn(int turn) = 0;
    /// A computer pawn's turn begins.
    virtual void ShowOtherTurn() = 0;
    /// The same pawn rolls again after a double.
    virtual void ShowDouble() = 0;
    /// Offers the pupil the roll, or takes the offer away.
    virtual void OfferRoll(bool offered) = 0;
    /// The pupil stands on `estate`: to buy it (a quiz first), build on it, or pay its rent (a
    /// quiz first, a right answer halves it).
    virtual void OfferEstate(FbBoardNode_Estate& estate, eEstateWindowType type) = 0;
    /// The pupil drew golden-key card `card`; it is applied when the pupil confirms it.
    virtual void ShowCard(int card) = 0;
    /// A notice of the savings or travel square; for the savings pages `value` is the pot in won.
    virtual void ShowNotice(eNoticeType type, int value) = 0;
    /// The pupil sits out on vacation: `turnsLeft` turns remain.
    virtual void ShowVacation(int turnsLeft) = 0;
    /// Waits for the pupil to tap a square of the board (off the user interface) and puts its
    /// index in `picked` (-1 when the tap hit no square). Whether the square may be taken is the
    /// match's to decide.
    virtual Engine::Routine PickTravel(int& picked) = 0;
    /// A window still waits for the pupil's decision; the match waits while one does.
    virtual bool IsDecisionOpen() const = 0;
    /// The pupil chose to have the pawns go straight to each square, without the hop animation.
    virtual bool SkipHops() const { return false; }
    /// The match is over: its result for the pupil (the result window reads the match itself).
    virtual void ShowResult() = 0;
    /// A (re)started match gets ready: the last match's result goes away.
    virtual void HideResult() = 0;
    /// Shows the heads-up panel of the pawn whose panel id is `playerID` and hands it over.
    virtual FbPlayerPanel ShowPlayerPanel(int playerID) = 0;
};

}  // namespace Oskel::Pennyroad
