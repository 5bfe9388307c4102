/*
 * Runs rigid bodies over a static floor and checks how they fall, sleep, react to forces and drag,
 * slide, follow their transforms and rest on their shapes. The fixture's host advances one fixed
 * step per frame, so expected speeds can be worked out step by step. Tests usually set a body's
 * fields, run a frame or more, and then read velocity or position back. The last tests work on the
 * physics world itself, counting the steps a frame produces and checking that bad step lengths are
 * refused.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

// Frames of one fixed step (0.02 s) each, over a floor whose top is at y = 0.
class RigidbodyTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject* floor = SceneObject::Create("Floor");
        // A box 1 high centred at -0.5 puts the floor's top at y 0, so a body's resting height is
        // the distance from its origin to its lowest point.
        floor->transform()->SetPosition({0, -0.5f, 0});
        floorCollider_ = floor->AddComponent<BoxCollider>();
        floorCollider_->size = Vector3(40, 1, 40);
    }

    // The box is a cube centred on its position, so it rests at y = size / 2. Tests that call this
    // in a loop destroy the object before the next round.
    Rigidbody* MakeBox(const Vector3& position, float size = 1.0f) {
        SceneObject* object = SceneObject::Create("Box");
        object->transform()->SetPosition(position);
        object->AddComponent<BoxCollider>()->size = Vector3(size, size, size);
        return object->AddComponent<Rigidbody>();
    }

    Runtime runtime_;
    HeadlessHost host_{runtime_, 0.02};
    // Kept so the friction test can change the floor's material between cases.
    BoxCollider* floorCollider_ = nullptr;
};

TEST_F(RigidbodyTest, FallsLandsOnTheFloorAndFallsAsleep) {
    Rigidbody* body = MakeBox({0, 3, 0});
    host_.RunFrames(10);
    EXPECT_LT(body->transform()->position().y, 3.0f);
    EXPECT_LT(body->velocity().y, -1.0f);
    EXPECT_FALSE(body->IsSleeping());

    // At most 200 frames, which is 4 s of simulated time; RunUntil returning false means the box
    // never slept.
    EXPECT_TRUE(host_.RunUntil([&] { return body->IsSleeping(); }, 200));
    EXPECT_NEAR(body->transform()->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(body->velocity().magnitude(), 0.0f, 1e-6f);

    // A force wakes it; it moves in the force's direction.
    body->AddForce({0, 0, 500});
    host_.RunFrames(1);
    EXPECT_FALSE(body->IsSleeping());
    // A push of 500 for one 0.02 s step on 1 kg adds about 10 m/s before friction, so a limit of 1
    // leaves plenty of room.
    EXPECT_GT(body->velocity().z, 1.0f);
}

TEST_F(RigidbodyTest, SleepAndWakeUpOnRequest) {
    Rigidbody* body = MakeBox({0, 3, 0});
    host_.RunFrames(2);
    body->Sleep();
    EXPECT_TRUE(body->IsSleeping());
    const float height = body->transform()->position().y;
    host_.RunFrames(5);
    // Compared exactly: a sleeping body in mid-air must not move at all, not even by one step of
    // gravity.
    EXPECT_EQ(body->transform()->position().y, height) << "a sleeping body does not fall";
    body->WakeUp();
    host_.RunFrames(5);
    EXPECT_LT(body->transform()->position().y, height);
}

TEST_F(RigidbodyTest, ForceModesChangeTheVelocityByTheirRules) {
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // mass 2, one step of 0.02 s, a push of 10
    };
    // Force counts both time and mass, Acceleration time only, Impulse mass only and
    // VelocityChange neither, which gives 0.1, 0.2, 5 and 10 for the same push.
    const Case cases[] = {
        {ForceMode::Force, 10 * 0.02f / 2},
        {ForceMode::Acceleration, 10 * 0.02f},
        {ForceMode::Impulse, 10.0f / 2},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Rigidbody* body = MakeBox({0, 10, 0});
        body->mass = 2;
        // With gravity and drag off, the push is the one thing that changes the velocity.
        body->useGravity = false;
        body->drag = 0;
        host_.RunFrames(1);
        body->AddForce({10, 0, 0}, c.mode);
        host_.RunFrames(1);
        EXPECT_NEAR(body->velocity().x, c.expectedSpeed, 1e-4f);
        // Continuous forces last one step only.
        host_.RunFrames(1);
        // If the push were applied again, Force would show 0.2 here instead of 0.1.
        EXPECT_NEAR(body->velocity().x, c.expectedSpeed, 1e-4f);
        // The next case creates its box at the same spot, where a leftover one would collide with
        // it.
        Object::DestroyImmediate(body->sceneObject());
    }
}

TEST_F(RigidbodyTest, TorqueSpinsUpToTheAngularSpeedLimit) {
    Rigidbody* body = MakeBox({0, 10, 0});
    body->useGravity = false;
    // Angular drag would eat into the spin and upset the exact figure below.
    body->angularDrag = 0;
    host_.RunFrames(1);
    body->AddTorque({0, 0.1f, 0}, ForceMode::Impulse);
    host_.RunFrames(1);
    // A unit cube of 1 kg has a moment of 1/6.
    EXPECT_NEAR(body->angularVelocity().y, 0.6f, 1e-3f);
    body->AddTorque({0, 100, 0}, ForceMode::VelocityChange);
    host_.RunFrames(1);
    // The requested change of 100 rad/s has to be cut down to the body's own limit, which is read
    // from the field and not written out here.
    EXPECT_NEAR(body->angularVelocity().magnitude(), body->maxAngularVelocity, 1e-3f);
}

TEST_F(RigidbodyTest, DragAndGravitySwitchesTakeEffect) {
    Rigidbody* floating = MakeBox({0, 10, 0});
    floating->useGravity = false;
    Rigidbody* damped = MakeBox({5, 10, 0});
    damped->useGravity = false;
    // The other box keeps its default drag and must hold its speed, so it serves as the control.
    damped->drag = 5;
    host_.RunFrames(1);
    floating->SetVelocity({1, 0, 0});
    damped->SetVelocity({1, 0, 0});
    host_.RunFrames(10);
    EXPECT_NEAR(floating->transform()->position().y, 10.0f, 1e-5f);
    EXPECT_NEAR(floating->velocity().x, 1.0f, 1e-5f);
    // Each step divides by 1 + 5 x 0.02.
    EXPECT_NEAR(damped->velocity().x, std::pow(1.0f / 1.1f, 10.0f), 1e-3f);

    // The switch must also work on a body that is already being simulated.
    floating->useGravity = true;
    host_.RunFrames(5);
    EXPECT_LT(floating->velocity().y, -0.5f);
}

TEST_F(RigidbodyTest, KinematicBodiesFollowTheirTransformAndCanBeToggled) {
    Rigidbody* body = MakeBox({0, 5, 0});
    body->isKinematic = true;
    host_.RunFrames(20);
    EXPECT_EQ(body->transform()->position().y, 5.0f) << "gravity does not move a kinematic body";

    // Moved by its transform, the body goes along (a ray finds it there).
    body->transform()->SetPosition({3, 5, 0});
    host_.RunFrames(1);
    // Reads the body's own position, not the transform's, to show that the move reached the body.
    EXPECT_NEAR(body->position().x, 3.0f, 1e-5f);

    // Swept by MovePosition, a kinematic body pushes a simulated one out of its way.
    body->transform()->SetPosition({0, 0.5f, 0});
    Rigidbody* pushed = MakeBox({1.5f, 0.5f, 0});
    // Lets the second box settle on the floor first. The gap between the two is 0.5, from the face
    // at x 0.5 to the one at 1.0.
    host_.RunFrames(5);
    for (int i = 0; i < 40; ++i) {
        // Each target is 0.05 beyond the current position and one step runs per frame, so 40
        // rounds carry the body 2.0 along x.
        body->MovePosition(body->position() + Vector3(0.05f, 0, 0));
        host_.RunFrames(1);
        EXPECT_FALSE(body->IsSleeping());
    }
    EXPECT_NEAR(body->transform()->position().x, 2.0f, 1e-4f);
    EXPECT_EQ(body->transform()->position().y, 0.5f);
    // The kinematic box ends at x 2.0 with its face at 2.5, so a box 1 wide in front of it must
    // have its centre at about 3.0; the limit allows for a little overlap.
    EXPECT_GT(pushed->transform()->position().x, 2.9f);

    // Simulated again: it falls; kinematic again: it stops where it is, at rest.
    body->transform()->SetPosition({-5, 5, 0});
    // Clear of the other box and high enough that ten frames of falling do not reach the floor.
    body->isKinematic = false;
    host_.RunFrames(10);
    const float fallen = body->transform()->position().y;
    EXPECT_LT(fallen, 5.0f);
    body->isKinematic = true;
    host_.RunFrames(10);
    EXPECT_EQ(body->transform()->position().y, fallen);
    // The speed gained while falling must be dropped, not kept for the next time the body is
    // simulated.
    EXPECT_EQ(body->velocity().y, 0.0f);
}

TEST_F(RigidbodyTest, TeleportsAndReparentingMoveTheBody) {
    Rigidbody* body = MakeBox({0, 0.5f, 0});
    EXPECT_TRUE(host_.RunUntil([&] { return body->IsSleeping(); }, 200));

    // Moving a parent moves the sleeping child body too, and wakes it.
    SceneObject* carrier = SceneObject::Create("Carrier");
    // The carrier is still at the origin here, so the body's place in the world does not change
    // until the carrier moves.
    body->transform()->SetParent(carrier->transform());
    carrier->transform()->SetPosition({10, 4, 0});
    host_.RunFrames(1);
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_NEAR(body->position().x, 10.0f, 1e-4f);
    // The body goes from about 0.5 up to 4.5 with its carrier and may already have fallen for a
    // step, hence the loose limit.
    EXPECT_GT(body->position().y, 3.5f);
    // It then falls back to the floor, which reaches x 20, so landing at x 10 is still on it.
    EXPECT_TRUE(host_.RunUntil([&] { return body->IsSleeping(); }, 300));
    EXPECT_NEAR(body->transform()->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(body->transform()->position().x, 10.0f, 0.05f);
}

TEST_F(RigidbodyTest, ShapesRestAtTheirSize) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*build)(SceneObject&);
        float restingHeight;
    };
    // Heights are those of the object's origin. The scaled box is 0.5 high and rests at 0.25. The
    // box centred at y 1 has its bottom 0.5 above the origin, so the origin comes to rest at -0.5,
    // below the floor's top.
    const Case cases[] = {
        {"box 2", [](SceneObject& o) { o.AddComponent<BoxCollider>()->size = Vector3(2, 2, 2); }, 1.0f},
        {"sphere 0.25", [](SceneObject& o) { o.AddComponent<SphereCollider>()->radius = 0.25f; }, 0.25f},
        {"upright capsule", [](SceneObject& o) { o.AddComponent<CapsuleCollider>(); }, 1.0f},
        {"scaled box",
         [](SceneObject& o) {
             o.transform()->SetLocalScale({3, 0.5f, 3});
             o.AddComponent<BoxCollider>();
         },
         0.25f},
        {"box with centre",
         [](SceneObject& o) {
             auto* box = o.AddComponent<BoxCollider>();
             box->center = Vector3(0, 1, 0);
         },
         -0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* object = SceneObject::Create(c.name);
        object->transform()->SetPosition({0, 3, 0});
        c.build(*object);
        auto* body = object->AddComponent<Rigidbody>();
        // Strong angular drag takes the spin out of the round shapes, so that they can come to
        // rest within the frame limit.
        body->angularDrag = 5;
        EXPECT_TRUE(host_.RunUntil([&] { return body->IsSleeping(); }, 500));
        EXPECT_NEAR(object->transform()->position().y, c.restingHeight, 0.03f);
        // Clears the spot before the next shape is dropped on the same place.
        Object::DestroyImmediate(object);
    }
}

TEST_F(RigidbodyTest, FrictionOfBothSurfacesIsAveraged) {
    struct Case {
        float boxFriction;
        float floorFriction;
        bool stops;
    };
    // The averages are 0, 1 and 0.5. The mixed pair is the telling one: multiplying the two values
    // or taking the smaller would give 0, and the box would slide on.
    const Case cases[] = {{0, 0, false}, {1, 1, true}, {0, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.boxFriction) + " on " + std::to_string(c.floorFriction));
        floorCollider_->material.friction = c.floorFriction;
        Rigidbody* body = MakeBox({0, 0.5f, 0});
        body->GetComponent<BoxCollider>()->material.friction = c.boxFriction;
        // Lets the box settle into contact before it is pushed, so that friction acts from the
        // start of the slide.
        host_.RunFrames(5);
        body->SetVelocity({3, 0, 0});
        // One second of sliding. Without friction the box travels about 3 along x, well within the
        // floor.
        host_.RunFrames(50);
        if (c.stops) {
            EXPECT_LT(body->velocity().x, 0.05f);
        } else {
            EXPECT_GT(body->velocity().x, 2.9f);
        }
        Object::DestroyImmediate(body->sceneObject());
    }
}

TEST_F(RigidbodyTest, BadSettingsAreLoggedAndSurvived) {
    // Has to exist before the bad values are set, since the test counts the errors logged from
    // here on.
    ScopedLogCapture capture;
    Rigidbody* body = MakeBox({0, 5, 0});
    body->mass = 0;
    // Two frames per bad mass, so an error logged at every step would show up as more than one per
    // value.
    host_.RunFrames(2);
    body->mass = -3;
    host_.RunFrames(2);
    EXPECT_LT(body->transform()->position().y, 5.0f) << "still simulated with the last good mass";
    body->AddForce({std::nanf(""), 0, 0});
    host_.RunFrames(1);
    // A single NaN taken into the velocity would spread to the position and stay there, so the
    // force must be refused as a whole.
    EXPECT_TRUE(std::isfinite(body->transform()->position().x));

    SceneObject* flat = SceneObject::Create("Flat");
    // Three unusable shapes, a box with no height, a sphere with a negative radius and a capsule
    // with a direction of 3, run for several frames and must be reported once apiece.
    flat->AddComponent<BoxCollider>()->size = Vector3(1, 0, 1);
    SceneObject* ball = SceneObject::Create("Ball");
    ball->AddComponent<SphereCollider>()->radius = -1;
    SceneObject* pill = SceneObject::Create("Pill");
    pill->AddComponent<CapsuleCollider>()->direction = 3;
    host_.RunFrames(3);

    const std::vector<std::string> errors = capture.Sink().Texts(LogLevel::Error);
    // Counts messages that contain the text, at most once per message.
    const auto count = [&](const std::string& needle) {
        int n = 0;
        for (const std::string& text : errors) {
            n += text.find(needle) != std::string::npos ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(count("mass must be positive"), 2) << "once per bad value, not every step";
    EXPECT_EQ(count("force must be finite"), 1);
    EXPECT_EQ(count("box size"), 1);
    EXPECT_EQ(count("sphere radius"), 1);
    EXPECT_EQ(count("capsule direction"), 1);

    // Fixed, the collider joins the world.
    flat->GetComponent<BoxCollider>()->size = Vector3(1, 1, 1);
    host_.RunFrames(1);
    EXPECT_EQ(count("box size"), 1);
}

TEST_F(RigidbodyTest, ComponentsAreReflectedAndCopiedByInstantiate) {
    for (const char* name :
         {"Engine::Rigidbody", "Engine::BoxCollider", "Engine::SphereCollider", "Engine::CapsuleCollider"}) {
        SCOPED_TRACE(name);
        const TypeInfo* type = TypeRegistry::Find(name);
        // An ASSERT, because the next line would dereference a null pointer.
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->CanCreate());
    }
    std::vector<std::string> fields;
    // The list must hold the fields a capsule shares with the other colliders, such as isTrigger
    // and center, besides its own.
    for (const FieldInfo* field : TypeRegistry::Find("Engine::CapsuleCollider")->Fields()) {
        fields.push_back(field->Name());
    }
    for (const char* expected : {"isTrigger", "center", "material", "radius", "height", "direction"}) {
        EXPECT_NE(std::find(fields.begin(), fields.end(), expected), fields.end()) << expected;
    }

    SceneObject* original = SceneObject::Create("Original");
    original->transform()->SetPosition({0, 5, 0});
    // Switched off before the components are added, so the original never takes part in the
    // simulation; the copy has to be activated explicitly below.
    original->SetActive(false);
    auto* box = original->AddComponent<BoxCollider>();
    box->size = Vector3(2, 2, 2);
    auto* body = original->AddComponent<Rigidbody>();
    body->mass = 7;
    body->isKinematic = true;

    SceneObject* copy = Instantiate(*original);
    copy->SetActive(true);
    auto* copiedBody = copy->GetComponent<Rigidbody>();
    ASSERT_NE(copiedBody, nullptr);
    EXPECT_EQ(copiedBody->mass, 7.0f);
    EXPECT_TRUE(copiedBody->isKinematic);
    EXPECT_EQ(copy->GetComponent<BoxCollider>()->size.x, 2.0f);
    host_.RunFrames(5);
    // Still at its starting height after five frames, which shows that the copied kinematic flag
    // is in force and not merely stored.
    EXPECT_EQ(copy->transform()->position().y, 5.0f);
    copiedBody->isKinematic = false;
    EXPECT_TRUE(host_.RunUntil([&] { return copiedBody->IsSleeping(); }, 300));
    // A resting height of 1 is half of the copied size of 2, so the collider's size reached the
    // world as well.
    EXPECT_NEAR(copy->transform()->position().y, 1.0f, 0.03f);
    // The floor has a collider but no rigidbody and so does not count as a body either.
    EXPECT_EQ(runtime_.Service<PhysicsWorld>().bodyCount(), 1u)
        << "the inactive original is not in the world";
}

TEST(PhysicsStepTest, StepsInEveryFixedStepOfTheFrameLoopUpToTheCap) {
    struct Case {
        double frameSeconds;
        std::uint64_t expectedSteps;
    };
    // Fixed steps of 0.02 s; a frame's time is capped at 1/3 s.
    const Case cases[] = {{0.02, 1}, {0.1, 5}, {0.01, 0}, {1.0, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameSeconds);
        // A new runtime per case starts the step count at 0 and leaves no remaining time from the
        // case before.
        Runtime runtime;
        HeadlessHost host{runtime, c.frameSeconds};
        PhysicsWorld& world = runtime.Service<PhysicsWorld>();
        host.RunFrames(1);
        EXPECT_EQ(world.stepCount(), c.expectedSteps);
    }
}

TEST(PhysicsStepTest, RefusesBadStepsAndWorksWithoutBodies) {
    Runtime runtime;
    ScopedLogCapture capture;
    PhysicsWorld& world = runtime.Service<PhysicsWorld>();
    // Steps the world directly, without a host. A length of zero and a NaN each log one error and
    // leave the step count alone.
    world.Step(0);
    world.Step(std::nanf(""));
    EXPECT_EQ(world.stepCount(), 0u);
    EXPECT_EQ(capture.Sink().Texts(LogLevel::Error).size(), 2u);
    world.Step(0.02f);
    // A valid step counts even when there is nothing to move.
    EXPECT_EQ(world.stepCount(), 1u);
}

}  // namespace
}  // namespace Engine
