/*
 * Turns a physical throw into a number. RollDice resets the die and launches it; from then on
 * Update watches it frame by frame and either throws it again or stores its value and moves it to
 * Finish. The side markers collected in Awake serve both the reading and the tilt test. Awake also
 * saves the parent and scale that each reset puts back, so it has to run before the first throw.
 */
#include "game/board/dice/FbDice.h"

#include <cmath>

#include "framework/shell/KLogger.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbDice);

namespace Oskel::Pennyroad {

void FbDice::Awake() {
    _rigidbody = GetComponent<Engine::Rigidbody>();
    for (Engine::Collider* collider : GetComponents<Engine::Collider>()) {
        if (!collider->isTrigger) {
            _collider = collider;
            break;
        }
    }
    _renderer = GetComponentInChildren<Engine::MeshRenderer>();
    _initPosition = transform()->position();
    if (Engine::Rigidbody* body = _rigidbody.get()) {
        body->useGravity = false;
        body->isKinematic = false;
    }
    _diceSides = GetComponentsInChildren<FbDiceSide>();
    if (_diceSides.empty()) {
        KLogger::Write("No side found.");
        return;
    }
    SetDiceState(eDiceState::Ready);
    _origin_scale = transform()->localScale();
    _origin_parent = transform()->parent();
}

void FbDice::SetDiceState(eDiceState state) {
    _diceState = state;
    if (Engine::MeshRenderer* renderer = _renderer.get()) {
        renderer->SetEnabled(state != eDiceState::Ready);
    }
}

void FbDice::RollDice() {
    ResetDice();
    Throw();
}

void FbDice::ResetDice() {
    // The dice manager's presentation ends by deactivating the die, so a new throw has to switch
    // it on again.
    sceneObject()->SetActive(true);
    _value = 0;
    // The presentation may have hung the die on a camera anchor. The parent is restored first
    // because the local position and scale below are relative to it.
    transform()->SetParent(_origin_parent.get(), false);
    transform()->SetLocalPosition(Engine::Vector3::zero);
    transform()->SetRotation(Engine::Random::rotation());
    transform()->SetLocalScale(_origin_scale);
    if (Engine::Rigidbody* body = _rigidbody.get()) {
        // The presentation leaves the body kinematic, and a kinematic body would ignore the forces
        // of the throw.
        body->isKinematic = false;
        body->useGravity = false;
        // A die picked up from where it lay starts the throw at rest.
        body->SetVelocity(Engine::Vector3::zero);
        body->SetAngularVelocity(Engine::Vector3::zero);
    }
    _isGrounded = false;
    // With this cleared, Update leaves the die alone until Throw sets it again.
    _thrown = false;
    SetDiceState(eDiceState::Ready);
}

void FbDice::Throw() {
    SetDiceState(eDiceState::Rolling);
    _thrown = true;
    _thrownAt = Engine::Time::time();
    Engine::Rigidbody* body = _rigidbody.get();
    if (!body) {
        return;
    }
    body->useGravity = true;
    body->AddTorque(Engine::Vector3(Engine::Random::Range(minTorque, maxTorque),
                                    Engine::Random::Range(minTorque, maxTorque),
                                    Engine::Random::Range(minTorque, maxTorque)));
    const float a = Engine::Random::Range(-5.0f, 5.0f);
    const float b = Engine::Random::Range(-5.0f, 5.0f);
    // With the defaults (force 200, y factor -1) each horizontal axis gets between -1000 and 1000,
    // and the vertical push is -200, which is downwards.
    body->AddForce(Engine::Vector3(a * force, forceDirection.y * force, b * force), Engine::ForceMode::Force);
    // Uniformly random: a quaternion of four uniform [0, 1] components would only reach the rotations
    // whose components are all positive, and the dice would favour a few faces by far.
    transform()->SetRotation(Engine::Random::rotation());
}

const FbDiceSide* FbDice::LowestSide() const {
    const FbDiceSide* lowest = nullptr;
    float lowestY = 0;
    for (const FbDiceSide* side : _diceSides) {
        const float y = side->transform()->position().y;
        // The first marker is taken whatever its height, so the starting 0 in lowestY is never
        // compared.
        if (!lowest || y < lowestY) {
            lowest = side;
            lowestY = y;
        }
    }
    return lowest;
}

int FbDice::ReadValue() const {
    const FbDiceSide* lowest = LowestSide();
    return lowest ? lowest->Value : 0;
}

bool FbDice::IsTilted() const {
    const FbDiceSide* lowest = LowestSide();
    if (!lowest) {
        return false;
    }
    const Engine::Vector3 down = lowest->transform()->position() - transform()->position();
    // A marker at the die's centre gives no direction to normalise, so the die counts as flat.
    if (down.magnitude() < 1e-4f) {
        return false;
    }
    const float cosine = Engine::Vector3::Dot(down.normalized(), Engine::Vector3::down);
    // The cosine shrinks as the angle grows. The default 20 degrees gives a limit of about 0.94; a
    // die leaning 45 degrees yields about 0.71 and is tilted.
    return cosine < std::cos(flatTolerance * Engine::Mathf::Deg2Rad);
}

bool FbDice::OffTable() const {
    const Engine::Transform* point = _origin_parent.get();
    const Engine::Vector3 origin = point ? point->position() : _initPosition;
    const Engine::Vector3 offset = transform()->position() - origin;
    const float horizontal = std::sqrt(offset.x * offset.x + offset.z * offset.z);
    // NaN fails every comparison, so a broken position needs its own test. With the default radius
    // 9, an offset of (6, -1, 8) is 10 away horizontally and off the table.
    return !std::isfinite(horizontal) || horizontal > tableRadius || offset.y < -tableDepth;
}

void FbDice::Rethrow(const char* reason) {
    ++_rethrows;
    KLogger::WriteWarning("[Dice] {0} {1}; thrown again", {sceneObject()->name(), std::string(reason)});
    RollDice();
}

void FbDice::Update() {
    Engine::Rigidbody* body = _rigidbody.get();
    // A settled die is read again only when it (or what carries it) has moved.
    const std::uint64_t stamp = transform()->ChainStamp();
    const bool moved = stamp != _checkedStamp;
    _checkedStamp = stamp;
    // Only a changed number restarts the die; one that was nudged but still shows the same face
    // stays in Finish.
    if (_diceState == eDiceState::Finish && _thrown && moved && ReadValue() != _value) {
        // Knocked by the other die after it had settled: its number may have changed, so it rolls
        // on (with gravity again) and is read once more when it rests.
        _isGrounded = false;
        _value = 0;
        if (body) {
            body->useGravity = true;
        }
        // The timeout starts afresh; measured from the original throw it could already have run
        // out.
        _thrownAt = Engine::Time::time();
        SetDiceState(eDiceState::Rolling);
    }
    if (_diceState != eDiceState::Rolling || !_thrown || _isGrounded) {
        return;
    }
    if (OffTable()) {
        Rethrow("left the table");
        return;
    }
    // A missing body also takes this branch and returns, so the code after it can use body without
    // a check.
    if (!body || !body->IsSleeping()) {
        if (Engine::Time::time() - _thrownAt > settleTimeout) {
            Rethrow("did not settle in time");
        }
        return;
    }
    // Tested only once the body sleeps, because a rolling die is tilted most of the time.
    if (IsTilted()) {
        Rethrow("came to rest on an edge");
        return;
    }
    _value = ReadValue();
    _isGrounded = true;
    body->useGravity = false;
    SetDiceState(eDiceState::Finish);
}

}  // namespace Oskel::Pennyroad
