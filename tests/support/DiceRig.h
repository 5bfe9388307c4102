#pragma once

// A walled board and dice built the way the board game builds them: a box body with a solid box
// collider and six trigger markers, one on each face, each carrying the number of the face
// opposite it (the one that shows when the marker is lowest). Shared by the dice tests and the
// physics benchmark.

#include <cstdint>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Random.h"
#include "platform/math/Vector3.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace DiceRig {

/// Marks the board's floor, which the face markers look for.
class Ground : public Engine::Behaviour {};

/// A face marker: counts whether the floor is inside it.
class Side : public Engine::Behaviour {
public:
    int value = 0;
    int groundContacts = 0;
    int enters = 0;

private:
    void OnTriggerEnter(Engine::Collider* other) override {
        ++enters;
        if (other->GetComponent<Ground>()) {
            ++groundContacts;
        }
    }
    void OnTriggerExit(Engine::Collider* other) override {
        if (other->GetComponent<Ground>()) {
            --groundContacts;
        }
    }
};

// The tuned content. Mass and damping keep the strongest throw (up to 1000 N sideways for one
// step) from flying around for long; a rough, barely bouncy surface and an eager sleep threshold
// let the die settle well within three seconds.
constexpr float kDieSize = 1.0f;
constexpr float kDieMass = 4.0f;
constexpr float kDieDrag = 0.3f;
constexpr float kDieAngularDrag = 0.5f;
constexpr float kDieFriction = 0.7f;
constexpr float kDieBounciness = 0.1f;
constexpr float kDieSleepThreshold = 0.005f;
constexpr float kBoardHalf = 6.0f;
constexpr float kWallHeight = 8.0f;
constexpr float kThrowHeight = 3.0f;

// The throw's numbers, as the dice script uses them.
constexpr float kMinTorque = 50.0f;
constexpr float kMaxTorque = 100.0f;
constexpr float kForce = 200.0f;
constexpr float kForceDirectionY = -1.0f;

struct Die {
    Engine::SceneObject* object = nullptr;
    Engine::Rigidbody* body = nullptr;
    std::vector<Side*> sides;
    Engine::Transform* throwPoint = nullptr;

    /// The number shown: the value of the lowest marker (the first among equals).
    int Value() const {
        const Side* lowest = nullptr;
        float lowestY = 0;
        for (const Side* side : sides) {
            const float y = side->transform()->position().y;
            if (!lowest || y < lowestY) {
                lowest = side;
                lowestY = y;
            }
        }
        return lowest ? lowest->value : 0;
    }

    /// Back to the throw point, at rest, gravity off.
    void Reset() {
        object->SetActive(true);
        object->transform()->SetLocalPosition(Engine::Vector3::zero);
        object->transform()->SetRotation(Engine::Random::rotation());
        body->isKinematic = false;
        body->useGravity = false;
        body->SetVelocity(Engine::Vector3::zero);
        body->SetAngularVelocity(Engine::Vector3::zero);
    }

    void Throw() {
        body->useGravity = true;
        body->AddTorque(Engine::Vector3(Engine::Random::Range(kMinTorque, kMaxTorque),
                                        Engine::Random::Range(kMinTorque, kMaxTorque),
                                        Engine::Random::Range(kMinTorque, kMaxTorque)));
        const float a = Engine::Random::Range(-5.0f, 5.0f);
        const float b = Engine::Random::Range(-5.0f, 5.0f);
        body->AddForce(Engine::Vector3(a * kForce, kForceDirectionY * kForce, b * kForce),
                       Engine::ForceMode::Force);
        object->transform()->SetRotation(Engine::Quaternion(Engine::Random::value(), Engine::Random::value(),
                                                            Engine::Random::value(), Engine::Random::value())
                                             .normalized());
    }

    bool OnBoard() const {
        const Engine::Vector3 p = object->transform()->position();
        return p.x > -kBoardHalf && p.x < kBoardHalf && p.z > -kBoardHalf && p.z < kBoardHalf &&
               p.y > -0.01f && p.y < kWallHeight;
    }
};

inline Engine::SceneObject* MakeBox(const char* name, const Engine::Vector3& position,
                                    const Engine::Vector3& size, Engine::Transform* parent = nullptr) {
    Engine::SceneObject* object = Engine::SceneObject::Create(name, parent);
    object->transform()->SetPosition(position);
    object->AddComponent<Engine::BoxCollider>()->size = size;
    return object;
}

/// The floor (top face at y = 0) and four walls around a square of 2 x kBoardHalf.
inline Engine::SceneObject* MakeBoard() {
    Engine::SceneObject* board = Engine::SceneObject::Create("Board");
    const float span = 2 * kBoardHalf + 2;
    Engine::SceneObject* floor = MakeBox("Floor", {0, -0.5f, 0}, {span, 1, span}, board->transform());
    floor->AddComponent<Ground>();
    const float wallY = kWallHeight / 2;
    MakeBox("Wall+X", {kBoardHalf + 0.5f, wallY, 0}, {1, kWallHeight, span}, board->transform());
    MakeBox("Wall-X", {-kBoardHalf - 0.5f, wallY, 0}, {1, kWallHeight, span}, board->transform());
    MakeBox("Wall+Z", {0, wallY, kBoardHalf + 0.5f}, {span, kWallHeight, 1}, board->transform());
    MakeBox("Wall-Z", {0, wallY, -kBoardHalf - 0.5f}, {span, kWallHeight, 1}, board->transform());
    return board;
}

/// A die under its own throw point at `throwPoint`.
inline Die MakeDie(const char* name, const Engine::Vector3& throwPoint) {
    Die die;
    Engine::SceneObject* point = Engine::SceneObject::Create(std::string(name) + " Throw Point");
    point->transform()->SetPosition(throwPoint);
    die.throwPoint = point->transform();
    die.object = Engine::SceneObject::Create(name, point->transform());
    die.body = die.object->AddComponent<Engine::Rigidbody>();
    die.body->mass = kDieMass;
    die.body->drag = kDieDrag;
    die.body->angularDrag = kDieAngularDrag;
    die.body->sleepThreshold = kDieSleepThreshold;
    die.body->useGravity = false;
    auto* solid = die.object->AddComponent<Engine::BoxCollider>();
    solid->size = Engine::Vector3(kDieSize, kDieSize, kDieSize);
    solid->material.friction = kDieFriction;
    solid->material.bounciness = kDieBounciness;
    // Face markers stick out a little, so the face lying on the floor overlaps it.
    struct Face {
        Engine::Vector3 normal;
        int opposite;
    };
    const Face faces[6] = {{{0, 1, 0}, 6},  {{0, -1, 0}, 1}, {{1, 0, 0}, 5},
                           {{-1, 0, 0}, 2}, {{0, 0, 1}, 4},  {{0, 0, -1}, 3}};
    for (const Face& face : faces) {
        Engine::SceneObject* marker = Engine::SceneObject::Create("Side", die.object->transform());
        marker->transform()->SetLocalPosition(face.normal * (kDieSize / 2));
        auto* trigger = marker->AddComponent<Engine::BoxCollider>();
        trigger->isTrigger = true;
        const Engine::Vector3 thin(std::abs(face.normal.x), std::abs(face.normal.y), std::abs(face.normal.z));
        trigger->size = Engine::Vector3(0.6f, 0.6f, 0.6f) - thin * 0.5f;  // 0.1 thick across the face
        auto* side = marker->AddComponent<Side>();
        side->value = face.opposite;
        die.sides.push_back(side);
    }
    return die;
}

}  // namespace DiceRig
