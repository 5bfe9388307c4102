/*
 * Treats the dice below its object as a single throw. Awake gathers them once, and later calls go
 * through Dices(), which skips references that no longer resolve. The values mean something only
 * after the dice have settled, so a caller rolls, waits for IsDiceFinish and then asks for the
 * total or a double.
 */
#include "game/board/dice/FbDiceManager.h"

#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/tweens/Ease.h"
#include "platform/tweens/Tweens.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbDiceManager);

namespace Oskel::Pennyroad {

void FbDiceManager::Awake() {
    _dices.clear();
    for (FbDice* dice : GetComponentsInChildren<FbDice>()) {
        _dices.emplace_back(dice);
    }
}

std::vector<FbDice*> FbDiceManager::Dices() const {
    std::vector<FbDice*> dices;
    for (const auto& ref : _dices) {
        if (FbDice* dice = ref.get()) {
            dices.push_back(dice);
        }
    }
    return dices;
}

// True when there are no dice, so an empty manager is ready, rolling and finished at once.
bool FbDiceManager::AllIn(eDiceState state) const {
    for (const FbDice* dice : Dices()) {
        if (dice->DiceState() != state) {
            return false;
        }
    }
    return true;
}

int FbDiceManager::DiceValue() const {
    // Replaces the total only; IsDouble still compares the real dice unless its own switch is set.
    if (_use_debug_dice) {
        return _debug_dice_value;
    }
    int total = 0;
    for (const FbDice* dice : Dices()) {
        total += dice->Value();
    }
    return total;
}

bool FbDiceManager::IsDouble() const {
    if (_debug_double) {
        return true;
    }
    const std::vector<FbDice*> dices = Dices();
    if (dices.size() < 2) {
        return false;
    }
    for (const FbDice* dice : dices) {
        // Two fours make a double, but so do two dice still at 0 after a reset, so ask only when
        // both have settled.
        if (dice->Value() != dices.front()->Value()) {
            return false;
        }
    }
    return true;
}

void FbDiceManager::RollDices() {
    for (FbDice* dice : Dices()) {
        dice->RollDice();
    }
}

void FbDiceManager::ResetDices() {
    for (FbDice* dice : Dices()) {
        dice->ResetDice();
    }
}

Engine::Vector3 FbDiceManager::GetRotationBySide(int idx) const {
    const std::vector<FbDice*> dices = Dices();
    if (idx < 0 || idx >= static_cast<int>(dices.size())) {
        return Engine::Vector3::zero;
    }
    switch (dices[idx]->Value()) {
        case 1:
            return OneSide;
        case 2:
            return TwoSide;
        case 3:
            return ThreeSide;
        case 4:
            return FourSide;
        case 5:
            return FiveSide;
        case 6:
            return SixSide;
        default:
            return Engine::Vector3::zero;
    }
}

Engine::Routine FbDiceManager::coroutine_animation_dice() {
    const std::vector<FbDice*> dices = Dices();
    // Stops at the shorter list, so a die without an anchor stays where it landed.
    for (std::size_t i = 0; i < dices.size() && i < _forward_camera_pos.size(); ++i) {
        FbDice* dice = dices[i];
        if (Engine::Rigidbody* body = dice->GetComponent<Engine::Rigidbody>()) {
            // Keeps the physics from pulling against the tweens.
            body->isKinematic = true;
        }
        // Parented before the move, so that local zero is the anchor's position.
        dice->transform()->SetParent(_forward_camera_pos[i].get());
        Engine::Tweens::LocalMove(dice->transform(), Engine::Vector3::zero, 2)
            .SetEase(Engine::Ease::InOutCubic);
        Engine::Tweens::Rotate(dice->transform(), GetRotationBySide(static_cast<int>(i)), 2)
            .SetEase(Engine::Ease::InOutCubic);
    }
    co_await Engine::WaitForSeconds{50};
    // Fetches the dice again, since a pointer taken before the long wait may be stale by now.
    for (FbDice* dice : Dices()) {
        dice->sceneObject()->SetActive(false);
    }
    co_await Engine::NextFrame{};
}

}  // namespace Oskel::Pennyroad
