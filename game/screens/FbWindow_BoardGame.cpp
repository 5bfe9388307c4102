/*
 * Runs the display of a match: it counts the elapsed time, hands panel parts to its callers, keeps
 * items in the inventory slots and turns button presses into commands. The slots are collected in
 * Awake, and the item methods search that list. The roll goes through CurrentBoardGame, while
 * pause, restart and leaving go through MatchControls; the handlers check both for null before
 * use.
 */
#include "game/screens/FbWindow_BoardGame.h"

#include "framework/shell/KLogger.h"
#include "game/board/FbBoardGame.h"
#include "game/board/FbPlayer.h"
#include "game/screens/FbListItem_InventorySlot.h"
#include "game/screens/FbMatchControls.h"
#include "platform/core/Time.h"
#include "platform/reflect/EnumInfo.h"
#include "platform/reflect/Reflect.h"
#include "platform/text/Format.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbWindow_BoardGame::NBaseSetting);
ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbWindow_BoardGame);

namespace Oskel::Pennyroad {
namespace {

// A value the enum does not describe is logged as its number.
std::string ItemName(eItemType type) {
    const char* name = boost::describe::enum_to_string(type, nullptr);
    return name ? name : std::to_string(static_cast<int>(type));
}

}  // namespace

void FbWindow_BoardGame::ResetTimer() {
    _timer = 0.0f;
    // No whole second equals -1, so the next FixedUpdate rewrites the label even when less than a
    // second has passed.
    _shown_seconds = -1;
}

void FbWindow_BoardGame::ShowTurn(int turn) {
    if (Engine::Text* label = BaseSetting.Turn.get()) {
        label->text = Engine::Format("{0}턴", {turn});
    }
}

void FbWindow_BoardGame::ShowRollButton(bool shown) {
    if (Engine::SceneObject* button = BaseSetting._btn_dice.get()) {
        button->SetActive(shown);
    }
}

FbPlayerPanel FbWindow_BoardGame::ShowPlayerPanel(int playerID) {
    FbPlayerPanel found;
    found.moneyEffect = BaseSetting._prefab_effect_text;
    Engine::SceneObject* infoRoot = BaseSetting._root_playerinfo.get();
    Engine::SceneObject* panel = infoRoot ? infoRoot->GetChild(playerID) : nullptr;
    // Without a panel the caller still gets moneyEffect; the other parts stay unset, so they need
    // a check before use.
    if (!panel) {
        return found;
    }
    panel->SetActive(true);
    // Looks at the parent's name, as the badge and labels sit one level below the named object. An
    // object without a parent never matches.
    auto parentNamed = [](const Engine::Component* c, const char* name) {
        const Engine::SceneObject* parent = c->sceneObject()->parent();
        return parent && parent->name() == name;
    };
    for (Engine::Image* image : panel->GetComponentsInChildren<Engine::Image>()) {
        if (!found.rank && parentNamed(image, "Rank")) {
            found.rank = image;
        }
    }
    for (Engine::Text* text : panel->GetComponentsInChildren<Engine::Text>()) {
        if (!found.money && parentNamed(text, "Money")) {
            found.money = text;
        } else if (!found.house && parentNamed(text, "House")) {
            found.house = text;
        } else if (!found.estate && parentNamed(text, "Estate")) {
            found.estate = text;
        }
    }
    for (Engine::Image* image : panel->GetComponentsInChildren<Engine::Image>(true)) {
        const std::string& name = image->sceneObject()->name();
        // These pictures are matched by their own name, not the parent's. Other names give null
        // and are skipped, and of two images with the same name the first is kept.
        Engine::Ref<Engine::Image>* slot = name == "Sad"        ? &found.sad
                                           : name == "Face"     ? &found.face
                                           : name == "Finger"   ? &found.finger
                                           : name == "Gameover" ? &found.gameover
                                                                : nullptr;
        if (slot && !*slot) {
            *slot = image;
        }
    }
    return found;
}

void FbWindow_BoardGame::Awake() {
    // Rebuilt whole, in the order the search returns the slots; that order decides which empty
    // slot AddItem fills first.
    _slots.clear();
    for (FbListItem_InventorySlot* slot : GetComponentsInChildren<FbListItem_InventorySlot>()) {
        _slots.emplace_back(slot);
    }
}

void FbWindow_BoardGame::OnEnable() {
    // The clock starts from 0 each time the window is enabled, not just the first time.
    ResetTimer();
}

void FbWindow_BoardGame::FixedUpdate() {
    _timer += Engine::Time::fixedDeltaTime();
    Engine::Text* gage = BaseSetting.TimerGage.get();
    const int seconds = _timer > 0.0f ? static_cast<int>(_timer) : 0;
    // An empty label is written even within the same second, so text cleared from elsewhere comes
    // back at the next step.
    if (gage && (seconds != _shown_seconds || gage->text.empty())) {
        gage->text = FormatTimer(_timer);
        _shown_seconds = seconds;
    }
}

std::string FbWindow_BoardGame::FormatTimer(float seconds) {
    // 125.9 is cut to 125, then 125 / 60 = 2 and 125 % 60 = 5 give "2:05". Negative input gives
    // "0:00", and minutes run on past an hour: 3600 gives "60:00".
    const int whole = seconds > 0.0f ? static_cast<int>(seconds) : 0;
    return Engine::Format("{0:0}:{1:00}", whole / 60, whole % 60);
}

bool FbWindow_BoardGame::AddItem(eItemType itemType) {
    // Keeps each item type to one slot. None is refused as well: an empty slot matches it here,
    // and with no empty slot the next search fails.
    if (FindItemSlot(itemType)) {
        KLogger::Write("Item Exist." + ItemName(itemType));
        return false;
    }
    FbListItem_InventorySlot* slot = FindEmptyItemSlot();
    if (!slot) {
        KLogger::Write("Slot Full." + ItemName(itemType));
        return false;
    }
    slot->SetItem(itemType);
    return true;
}

bool FbWindow_BoardGame::RemoveItem(eItemType itemType) {
    FbListItem_InventorySlot* slot = FindItemSlot(itemType);
    if (!slot) {
        KLogger::Write("Item Not Exist." + ItemName(itemType));
        return false;
    }
    slot->SetItem(eItemType::None);
    return true;
}

FbListItem_InventorySlot* FbWindow_BoardGame::FindItemSlot(eItemType itemType) const {
    for (const auto& slot : _slots) {
        // A slot reference that reads null is skipped, so it counts neither as holding an item nor
        // as empty.
        if (slot && slot->ItemType() == itemType) {
            return slot.get();
        }
    }
    return nullptr;
}

FbListItem_InventorySlot* FbWindow_BoardGame::FindEmptyItemSlot() const {
    // An empty slot is one that holds None, so the same search finds it.
    return FindItemSlot(eItemType::None);
}

void FbWindow_BoardGame::OnClick_RollDice() {
    FbBoardGame* game = CurrentBoardGame();
    if (!game) {
        return;
    }
    FbPlayer* current = game->CurrentPlayer();
    // A press during another player's turn is dropped here, not queued.
    if (current && current->IsMyPlayer()) {
        game->SetPlayerCommand(ePlayerCommand::RollDice);
    }
}

void FbWindow_BoardGame::OnClick_Pause() {
    if (Engine::SceneObject* popup = _Popup_Pause.get()) {
        popup->SetActive(true);
    }
    if (FbMatchControls* controls = MatchControls()) {
        controls->Pause(true);
    }
}

void FbWindow_BoardGame::OnClick_Resume() {
    if (Engine::SceneObject* popup = _Popup_Pause.get()) {
        popup->SetActive(false);
    }
    if (FbMatchControls* controls = MatchControls()) {
        controls->Pause(false);
    }
}

void FbWindow_BoardGame::OnClick_Close() {
    KLogger::ColorWrite(eLogColor::CLEAR, "버튼 - 닫기");
    if (Engine::SceneObject* popup = _Popup_Pause.get()) {
        popup->SetActive(false);
    }
    FbMatchControls* controls = MatchControls();
    if (!controls) {
        KLogger::WriteError("FbWindow_BoardGame: no board game scene, so the lobby cannot open");
        return;
    }
    // The pause is lifted before leaving, so the match is not left with its time stopped.
    controls->Pause(false);
    controls->LeaveMatch();
}

void FbWindow_BoardGame::OnClick_Reset() {
    if (Engine::SceneObject* popup = _Popup_Pause.get()) {
        popup->SetActive(false);
    }
    // Without the controls the popup still closes and the clock still returns to 0; only the
    // restart is left out.
    FbMatchControls* controls = MatchControls();
    if (controls) {
        controls->Pause(false);
    }
    // Zeroed by hand, since OnEnable does it only when the window is enabled again.
    ResetTimer();
    if (controls) {
        controls->ResetBoardGame();
    }
}

}  // namespace Oskel::Pennyroad
