#pragma once

#include <vector>

#include "game/board/FbBaseObject.h"
#include "game/board/FbPlayerPanel.h"
#include "game/core/eItemType.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace Oskel::Pennyroad {

class FbListItem_InventorySlot;

/// The heads-up layer of a match: the turn counter, the elapsed match time, the roll button, the
/// players' panels (filled by the pawns), a small inventory and the pause popup (back to the lobby,
/// restart, go on). Not a managed window: the board game scene shows it while the scene is active;
/// the pause popup acts on the scene's match controls (`MatchControls`).
class FbWindow_BoardGame : public FbBaseObject {
public:
    struct NBaseSetting {
        /// "{0}턴", written by the match.
        Engine::Ref<Engine::Text> Turn;
        Engine::Ref<Engine::SceneObject> TimerIcon;
        /// The elapsed match time, "m:ss".
        Engine::Ref<Engine::Text> TimerGage;
        /// Shown by the match while the pupil may roll.
        Engine::Ref<Engine::SceneObject> _btn_dice;
        /// The floating text a pawn spawns when its money changes.
        Engine::Ref<Engine::SceneObject> _prefab_effect_text;
        /// Child n is the panel of the player whose id is n.
        Engine::Ref<Engine::SceneObject> _root_playerinfo;
        BOOST_DESCRIBE_CLASS(NBaseSetting, (),
                             (Turn, TimerIcon, TimerGage, _btn_dice, _prefab_effect_text, _root_playerinfo),
                             (), ())
    };
    NBaseSetting BaseSetting;
    Engine::Ref<Engine::SceneObject> _Popup_Pause;

    /// Elapsed match time in seconds of game time.
    float Timer() const { return _timer; }

    /// The elapsed match time starts again from 0.
    void ResetTimer();
    /// "{0}턴" in the turn counter.
    void ShowTurn(int turn);
    /// Shows or hides the roll button.
    void ShowRollButton(bool shown);
    /// Shows panel `playerID` (child `playerID` of the player-info root) and hands over its
    /// parts: the rank badge, money, house and estate labels (the first image or text under a
    /// child named "Rank", "Money", "House", "Estate"), the "Sad", "Face", "Finger" and
    /// "Gameover" pictures, and the floating money text.
    FbPlayerPanel ShowPlayerPanel(int playerID);
    const std::vector<Engine::Ref<FbListItem_InventorySlot>>& Slots() const { return _slots; }

    /// Puts the item in the first empty slot; false (and a log line) when it is held already or
    /// every slot is full.
    virtual bool AddItem(eItemType itemType);
    /// Empties the slot holding the item; false (and a log line) when none does.
    virtual bool RemoveItem(eItemType itemType);
    virtual FbListItem_InventorySlot* FindItemSlot(eItemType itemType) const;
    virtual FbListItem_InventorySlot* FindEmptyItemSlot() const;

    /// The pupil's roll: issues the roll command while the pupil's pawn is the current one.
    void OnClick_RollDice();
    /// Opens the pause popup and stops game time.
    void OnClick_Pause();
    /// Closes the pause popup and lets time run again.
    void OnClick_Resume();
    /// Leaves the match for the lobby.
    void OnClick_Close();
    /// Plays the stage again from the start.
    void OnClick_Reset();

    /// "m:ss" of a number of seconds (fractions dropped).
    static std::string FormatTimer(float seconds);

private:
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;

    float _timer = 0.0f;
    /// Whole seconds the timer label shows, so it is formatted once a second, not every step.
    int _shown_seconds = -1;
    std::vector<Engine::Ref<FbListItem_InventorySlot>> _slots;

    BOOST_DESCRIBE_CLASS(FbWindow_BoardGame, (FbBaseObject),
                         (BaseSetting, _Popup_Pause, OnClick_RollDice, OnClick_Pause, OnClick_Resume,
                          OnClick_Close, OnClick_Reset),
                         (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbWindow_BoardGame::NBaseSetting);
ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbWindow_BoardGame);
