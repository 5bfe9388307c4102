#pragma once

#include <vector>

#include "game/board/dice/FbDice.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace Engine {
class Transform;
}

namespace Oskel::Pennyroad {

/// The dice of one board, on the parent of the dice: throws them all and answers the match's
/// questions (all settled? the total? a double?).
class FbDiceManager : public Engine::Behaviour {
public:
    /// Euler angles that show the face 1 ... 6 to the camera.
    Engine::Vector3 OneSide{90, 0, 0};
    Engine::Vector3 TwoSide{0, 180, 0};
    Engine::Vector3 ThreeSide{0, 0, 90};
    Engine::Vector3 FourSide{0, 0, 270};
    Engine::Vector3 FiveSide{0, 0, 0};
    Engine::Vector3 SixSide{90, 180, 0};
    /// Presentation anchors in front of the camera, one per die.
    std::vector<Engine::Ref<Engine::Transform>> _forward_camera_pos;
    bool _use_debug_dice = false;
    int _debug_dice_value = 0;
    bool _debug_double = false;

    bool IsDiceReady() const { return AllIn(eDiceState::Ready); }
    bool IsDiceRolling() const { return AllIn(eDiceState::Rolling); }
    bool IsDiceFinish() const { return AllIn(eDiceState::Finish); }
    /// `_debug_dice_value` when `_use_debug_dice`, else the sum of the dice.
    int DiceValue() const;
    /// Every throw with `_debug_double`; otherwise all dice equal. A double takes at least two
    /// dice: with one (or none) every throw would be a double and the pawn would roll forever.
    bool IsDouble() const;
    void RollDices();
    void ResetDices();
    /// The Euler angles showing the value of die `idx`; (0, 0, 0) for any other value.
    Engine::Vector3 GetRotationBySide(int idx) const;
    /// Brings the dice in front of the camera and shows their faces for a while.
    Engine::Routine coroutine_animation_dice();

    std::vector<FbDice*> Dices() const;

private:
    void Awake() override;
    bool AllIn(eDiceState state) const;

    std::vector<Engine::Ref<FbDice>> _dices;

    BOOST_DESCRIBE_CLASS(FbDiceManager, (Engine::Behaviour),
                         (OneSide, TwoSide, ThreeSide, FourSide, FiveSide, SixSide, _forward_camera_pos,
                          _use_debug_dice, _debug_dice_value, _debug_double),
                         (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbDiceManager);
