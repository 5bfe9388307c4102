#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/board/dice/FbDiceSide.h"
#include "game/core/eDiceState.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace Engine {
class Collider;
class MeshRenderer;
class Rigidbody;
class Transform;
}  // namespace Engine

namespace Oskel::Pennyroad {

/// One physical die. A throw puts it back at its throw point (its parent's origin) at a random
/// rotation, switches gravity on, spins and pushes it, and lets the physics roll it; once its
/// body has gone to sleep the die reads its number from the lowest side marker and is `Finish`.
///
/// States: Null (no side markers) | Ready (hidden at the throw point) -> Rolling (visible,
/// simulated) -> Finish (asleep, value read, gravity off) -> Ready at the next throw. The die stays
/// visible where it landed between throws.
///
/// A throw that does not come to a fair rest is thrown again, with one warning each time: when the
/// die leaves the table (falls below it or gets farther than `tableRadius` from the throw point),
/// when it has not settled `settleTimeout` seconds after the throw, or when it fell asleep tilted
/// (leaning on a wall or another die) so that no face points up. So the match never waits forever,
/// and the number read is always the face on top. A settled die that the other die knocks awake
/// rolls on and is read again when it rests.
class FbDice : public Engine::Behaviour {
public:
    float minTorque = 50;
    float maxTorque = 100;
    float force = 200;
    /// Only its y is used: the vertical factor of the throw.
    Engine::Vector3 forceDirection{0, -1, 0};
    Engine::Quaternion rotation = Engine::Quaternion::identity;
    std::string diceGroundTagName = "Dice Ground";
    std::vector<std::string> collisionObjectTags{"Dice", "Dice Ground Wall"};
    /// Seconds of game time a throw may take to settle before it is thrown again.
    float settleTimeout = 8;
    /// How far (horizontally) from its throw point a die may roll and still be on the table.
    float tableRadius = 9;
    /// How far below its throw point a die counts as fallen off the table.
    float tableDepth = 6;
    /// Degrees the lowest marker may lie off straight down for the die to count as flat.
    float flatTolerance = 20;

    bool IsGrounded() const { return _isGrounded; }
    int Value() const { return _value; }
    eDiceState DiceState() const { return _diceState; }
    /// Also shows the die's renderer in every state but Ready.
    void SetDiceState(eDiceState state);
    /// Throws thrown again since the die was made (settle timeout, off the table, tilted).
    int Rethrows() const { return _rethrows; }
    const std::vector<FbDiceSide*>& Sides() const { return _diceSides; }

    /// `ResetDice()`, then the throw.
    void RollDice();
    /// Back to the throw point: visible object, value 0, random rotation, state Ready (hidden).
    void ResetDice();
    /// The value of the lowest side marker (the first among equal heights), 0 without markers.
    int ReadValue() const;

private:
    void Awake() override;
    void Update() override;
    void Throw();
    /// The side marker lowest in the world (the first among equal heights), null without markers.
    const FbDiceSide* LowestSide() const;
    /// The die has settled tilted, not flat on a face.
    bool IsTilted() const;
    bool OffTable() const;
    void Rethrow(const char* reason);

    Engine::Ref<Engine::Rigidbody> _rigidbody;
    Engine::Ref<Engine::Collider> _collider;
    Engine::Ref<Engine::MeshRenderer> _renderer;
    std::vector<FbDiceSide*> _diceSides;
    eDiceState _diceState = eDiceState::Null;
    bool _isGrounded = false;
    bool _thrown = false;
    Engine::Vector3 _initPosition;
    int _value = 0;
    Engine::Vector3 _origin_scale{1, 1, 1};
    Engine::Ref<Engine::Transform> _origin_parent;
    double _thrownAt = 0;
    int _rethrows = 0;
    /// The die's chain stamp when its settled number was last checked (0: not checked yet).
    std::uint64_t _checkedStamp = 0;

    BOOST_DESCRIBE_CLASS(FbDice, (Engine::Behaviour),
                         (minTorque, maxTorque, force, forceDirection, rotation, diceGroundTagName,
                          collisionObjectTags, settleTimeout, tableRadius, tableDepth, flatTolerance),
                         (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbDice);
