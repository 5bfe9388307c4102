#include <string>
#include <vector>

#include "platform/host/HeadlessHost.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

// Writes "Enter Other" and "Exit Other" for those callbacks and counts the stays.
class Recorder : public Behaviour {
public:
    std::vector<std::string> events;
    int stays = 0;

private:
    void OnTriggerEnter(Collider* other) override {
        events.push_back("Enter " + other->sceneObject()->name());
    }
    void OnTriggerStay(Collider* /*other*/) override { ++stays; }
    void OnTriggerExit(Collider* other) override { events.push_back("Exit " + other->sceneObject()->name()); }
};

// A static trigger box "Zone" (2 wide) at the origin and a kinematic ball "Ball" that the test
// moves along x, one fixed step per frame.
class TriggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject* zone = SceneObject::Create("Zone");
        zoneCollider_ = zone->AddComponent<BoxCollider>();
        zoneCollider_->size = Vector3(2, 2, 2);
        zoneCollider_->isTrigger = true;
        zoneRecorder_ = zone->AddComponent<Recorder>();
        zoneSecond_ = zone->AddComponent<Recorder>();

        ball_ = SceneObject::Create("Ball");
        ball_->transform()->SetPosition({-5, 0, 0});
        ball_->AddComponent<SphereCollider>()->radius = 0.5f;
        ballBody_ = ball_->AddComponent<Rigidbody>();
        ballBody_->isKinematic = true;
        ballRecorder_ = ball_->AddComponent<Recorder>();
        host_.RunFrames(1);
    }

    void MoveBallTo(float x) {
        ball_->transform()->SetPosition({x, 0, 0});
        host_.RunFrames(1);
    }

    Runtime runtime_;
    HeadlessHost host_{runtime_, 0.02};
    BoxCollider* zoneCollider_ = nullptr;
    Recorder* zoneRecorder_ = nullptr;
    Recorder* zoneSecond_ = nullptr;
    SceneObject* ball_ = nullptr;
    Rigidbody* ballBody_ = nullptr;
    Recorder* ballRecorder_ = nullptr;
};

TEST_F(TriggerTest, EnterOnceStayWhileInsideExitOnce) {
    MoveBallTo(-3);
    EXPECT_TRUE(zoneRecorder_->events.empty());

    MoveBallTo(-1);  // overlapping from this step on
    EXPECT_EQ(zoneRecorder_->events, std::vector<std::string>{"Enter Ball"});
    EXPECT_EQ(ballRecorder_->events, std::vector<std::string>{"Enter Zone"});
    EXPECT_EQ(zoneSecond_->events, std::vector<std::string>{"Enter Ball"}) << "every component hears it";

    const int staysBefore = zoneRecorder_->stays;
    for (int step = 0; step < 8; ++step) {
        MoveBallTo(-0.8f + 0.2f * static_cast<float>(step));
    }
    EXPECT_EQ(zoneRecorder_->stays - staysBefore, 8) << "one stay per step inside";
    EXPECT_EQ(zoneRecorder_->events.size(), 1u) << "no second enter while inside";

    MoveBallTo(4);
    host_.RunFrames(3);
    EXPECT_EQ(zoneRecorder_->events, (std::vector<std::string>{"Enter Ball", "Exit Ball"}));
    EXPECT_EQ(ballRecorder_->events, (std::vector<std::string>{"Enter Zone", "Exit Zone"}));
    const int staysAfter = zoneRecorder_->stays;
    host_.RunFrames(5);
    EXPECT_EQ(zoneRecorder_->stays, staysAfter) << "no stays once outside";
}

TEST_F(TriggerTest, StaticShapesAloneRaiseNoTriggers) {
    // Without a body on either side nothing is reported, as with two pieces of scenery.
    ballBody_->SetEnabled(false);
    MoveBallTo(0);
    host_.RunFrames(3);
    EXPECT_TRUE(zoneRecorder_->events.empty());
    // With its body back, the ball is found inside.
    ballBody_->SetEnabled(true);
    host_.RunFrames(2);
    EXPECT_EQ(zoneRecorder_->events, std::vector<std::string>{"Enter Ball"});
}

TEST_F(TriggerTest, ASolidColliderIsNotPushedByATrigger) {
    // A falling body passes through a trigger: the trigger reports it and does not stop it.
    SceneObject* rock = SceneObject::Create("Rock");
    rock->transform()->SetPosition({0, 4, 0});
    rock->AddComponent<BoxCollider>()->size = Vector3(0.5f, 0.5f, 0.5f);
    auto* body = rock->AddComponent<Rigidbody>();
    auto* recorder = rock->AddComponent<Recorder>();
    host_.RunFrames(100);
    EXPECT_LT(rock->transform()->position().y, -3.0f);
    EXPECT_LT(body->velocity().y, -5.0f);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"Enter Zone", "Exit Zone"}));
}

TEST_F(TriggerTest, DisabledOrDestroyedPartnersEndTheirPairsQuietly) {
    MoveBallTo(0);
    host_.RunFrames(1);
    ASSERT_EQ(zoneRecorder_->events.size(), 1u);
    zoneCollider_->SetEnabled(false);
    host_.RunFrames(3);
    const int stays = ballRecorder_->stays;
    host_.RunFrames(3);
    EXPECT_EQ(ballRecorder_->stays, stays);
    EXPECT_EQ(ballRecorder_->events, std::vector<std::string>{"Enter Zone"});

    // Enabled again, it is a new overlap.
    zoneCollider_->SetEnabled(true);
    host_.RunFrames(2);
    EXPECT_EQ(ballRecorder_->events, (std::vector<std::string>{"Enter Zone", "Enter Zone"}));

    Object::DestroyImmediate(ball_);
    host_.RunFrames(3);
    EXPECT_EQ(zoneRecorder_->events.size(), 2u);
}

TEST_F(TriggerTest, TriggersCarriedByASleepingBodyKeepTheirOverlap) {
    // A body with a trigger child settles on a floor: the trigger enters the floor once and does
    // not exit while the body sleeps.
    SceneObject* floor = SceneObject::Create("Floor");
    floor->transform()->SetPosition({20, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = Vector3(10, 1, 10);
    SceneObject* crate = SceneObject::Create("Crate");
    crate->transform()->SetPosition({20, 2, 0});
    crate->AddComponent<BoxCollider>();
    auto* body = crate->AddComponent<Rigidbody>();
    auto* crateRecorder = crate->AddComponent<Recorder>();
    SceneObject* foot = SceneObject::Create("Foot", crate->transform());
    foot->transform()->SetLocalPosition({0, -0.5f, 0});
    auto* footTrigger = foot->AddComponent<BoxCollider>();
    footTrigger->isTrigger = true;
    footTrigger->size = Vector3(0.5f, 0.2f, 0.5f);
    auto* footRecorder = foot->AddComponent<Recorder>();

    ASSERT_TRUE(host_.RunUntil([&] { return body->IsSleeping(); }, 300));
    host_.RunFrames(20);
    EXPECT_EQ(footRecorder->events, std::vector<std::string>{"Enter Floor"});
    EXPECT_EQ(crateRecorder->events, std::vector<std::string>{"Enter Floor"}) << "the body's object hears it";

    body->AddForce({0, 2000, 0});
    host_.RunFrames(10);
    EXPECT_EQ(footRecorder->events, (std::vector<std::string>{"Enter Floor", "Exit Floor"}));
}

}  // namespace
}  // namespace Engine
