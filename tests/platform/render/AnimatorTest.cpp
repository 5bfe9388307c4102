/*
 * Drives an animator through its states frame by frame and checks the pose, the timing and the use
 * of parameters, then checks how controller definitions are parsed and loaded. The fixture's model
 * starts with built-in Idle and Jump states, and some tests replace these with a controller
 * written as JSON. Tests set triggers or parameters, run frames of 0.05 s so that transitions can
 * be taken, and read the state name back. Play is the exception: it changes state and pose without
 * waiting for a frame.
 */
#include <functional>
#include <string>

#include "platform/core/Time.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/render/Animator.h"
#include "platform/render/AnimatorController.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "tests/support/TempResourceFolder.h"

#include <gtest/gtest.h>

namespace {

using Engine::Animator;
using Engine::AnimatorController;
using Engine::Vector3;

/// A pawn model with an animator, run with a 0.05 s step.
class AnimatorTest : public ::testing::Test {
protected:
    Engine::Runtime runtime;
    Engine::HeadlessHost host{runtime, 0.05};
    Engine::SceneObject* model = Engine::SceneObject::Create("Model");
    Animator* animator = nullptr;
    // The x and z offsets are not zero, so a hop that wrote absolute positions instead of moving
    // relative to the rest pose would fail the position checks.
    const Vector3 rest{1, 0, 2};

    void SetUp() override {
        model->transform()->SetLocalPosition(rest);
        animator = model->AddComponent<Animator>();
        host.RunFrames(1);
    }
    std::string State() const { return animator->GetCurrentAnimatorStateInfo(0).name; }
};

TEST_F(AnimatorTest, JumpTriggerHopsWithSquashAndReturnsToIdle) {
    // No controller has been assigned, so Idle and the Jump transition used below come with the
    // animator itself.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    animator->SetTrigger("Jump");
    host.RunFrames(1);
    EXPECT_EQ(State(), "Jump");
    EXPECT_FALSE(animator->IsTriggerSet("Jump")) << "the transition uses the trigger up";
    // Take-off: squashed, sides bulging, still on the ground.
    animator->Play("Jump", 0, 0.1f);
    // No frame runs between Play and this read, so Play has to apply the pose for the requested
    // normalized time at once.
    const Vector3 crouch = model->transform()->localScale();
    EXPECT_LT(crouch.y, 0.95f);
    EXPECT_GT(crouch.x, 1.0f);
    EXPECT_NEAR(model->transform()->localPosition().y, rest.y, 1e-5f);
    // Mid-air: up by the hop height.
    animator->Play("Jump", 0, 0.5f);
    EXPECT_NEAR(model->transform()->localPosition().y, rest.y + 0.3f, 1e-4f);
    EXPECT_NEAR(model->transform()->localPosition().x, rest.x, 1e-6f);
    // The hop lasts 0.35 s; then the pose is back exactly.
    host.RunFrames(12);
    // Play left the hop half done, with 0.175 s of its 0.35 s to go. The 12 frames cover 0.6 s,
    // which leaves ample room for the return to Idle.
    EXPECT_EQ(State(), "Idle");
    // The position is compared exactly, so the rest pose must be restored as it was and not
    // approached by adding offsets back.
    EXPECT_EQ(model->transform()->localPosition(), rest);
    EXPECT_EQ(model->transform()->localScale(), Vector3::one);
}

TEST_F(AnimatorTest, NormalizedTimeFollowsScaledTime) {
    animator->SetTrigger("Jump");
    host.RunFrames(1);
    const float start = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    host.RunFrames(2);
    // Two frames of 0.05 s advance a 0.35 s state by 0.1 / 0.35, about 0.286. Taking the
    // difference from start leaves out whatever time the frame that entered Jump had already
    // added.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime - start, 0.1f / 0.35f, 1e-4f);
    // The scale is put back at the end of the test. The check in between is an EXPECT, which
    // carries on after a failure, so the reset is still reached.
    Engine::Time::SetTimeScale(0.0f);
    const float frozen = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    host.RunFrames(3);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, frozen);
    Engine::Time::SetTimeScale(1.0f);
}

TEST_F(AnimatorTest, ResetTriggerCancelsAndUnknownStatesAreReported) {
    animator->SetTrigger("Jump");
    animator->ResetTrigger("Jump");
    host.RunFrames(1);
    EXPECT_EQ(State(), "Idle");
    // Capturing starts after the frame has run, so the single warning expected below can only come
    // from asking Play for an unknown state.
    Engine::ScopedLogCapture capture;
    animator->Play("Dance");
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(capture.Sink().Texts(Engine::LogLevel::Warning).size(), 1u);
}

TEST_F(AnimatorTest, ParametersDriveTheTransitionsOfAController) {
    // The transition to Win names no source state, so it can fire from Run, and it needs both of
    // its conditions. Run goes back to Idle only below 0.1, not below the 0.5 that started it, so
    // speeds in between keep the current state.
    auto controller = AnimatorController::FromJson(R"({
        "defaultState": "Idle",
        "states": [ {"name": "Idle"}, {"name": "Run", "motion": "Bounce", "loop": true},
                    {"name": "Win", "motion": "Spin"}, {"name": "Lost"} ],
        "transitions": [
            {"from": "Idle", "to": "Run", "conditions": [{"parameter": "speed", "mode": "Greater", "threshold": 0.5}]},
            {"from": "Run", "to": "Idle", "conditions": [{"parameter": "speed", "mode": "Less", "threshold": 0.1}]},
            {"to": "Win", "conditions": [{"parameter": "won", "mode": "If"}, {"parameter": "rank", "mode": "Equals", "threshold": 1}]},
            {"from": "Win", "to": "Lost", "conditions": [{"parameter": "won", "mode": "IfNot"}]}
        ]})",
                                                   "Pawn");
    animator->runtimeAnimatorController = controller.get();
    const struct {
        const char* what;
        std::function<void()> change;
        const char* expected;
    } steps[] = {
        {"below the threshold", [&] { animator->SetFloat("speed", 0.4f); }, "Idle"},
        {"above it", [&] { animator->SetFloat("speed", 0.8f); }, "Run"},
        {"a bool alone is not enough", [&] { animator->SetBool("won", true); }, "Run"},
        {"both conditions", [&] { animator->SetInteger("rank", 1); }, "Win"},
        {"the bool cleared", [&] { animator->SetBool("won", false); }, "Lost"},
    };
    // The order of the steps matters, because each starts from the state and parameters the
    // previous one left. Speed stays at 0.8 from the second step on, which keeps the pawn in Run
    // until won and rank both match.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        host.RunFrames(1);
        EXPECT_EQ(State(), step.expected);
    }
    // Unlike a trigger, an ordinary parameter is not used up by the transition that tested it.
    EXPECT_EQ(animator->GetInteger("rank"), 1);
    EXPECT_FALSE(animator->GetBool("won"));
}

TEST_F(AnimatorTest, TriggerWaitsUntilATransitionTakesIt) {
    auto controller = AnimatorController::FromJson(R"({
        "states": [ {"name": "Idle"}, {"name": "Wave", "length": 0.2}, {"name": "Bow"} ],
        "transitions": [ {"from": "Idle", "to": "Wave", "trigger": "Hello"},
                         {"from": "Wave", "to": "Bow", "trigger": "Bye", "hasExitTime": true, "exitTime": 1} ]})",
                                                   "Greeter");
    animator->runtimeAnimatorController = controller.get();
    host.RunFrames(1);
    EXPECT_EQ(State(), "Idle") << "the first state is the default";
    animator->SetTrigger("Bye");
    host.RunFrames(1);
    // No transition out of Idle uses Bye, so the trigger stays set and is still there when Wave is
    // reached.
    EXPECT_TRUE(animator->IsTriggerSet("Bye"));
    animator->SetTrigger("Hello");
    host.RunFrames(2);
    // At most two frames, 0.1 s, have been spent in the 0.2 s Wave state, so its exit time of 1
    // (the full length) has not come although Bye is already set.
    EXPECT_EQ(State(), "Wave") << "waits for its exit time";
    host.RunFrames(4);
    // Four more frames add another 0.2 s, enough to pass the end of Wave and let the waiting
    // trigger through.
    EXPECT_EQ(State(), "Bow");
    EXPECT_FALSE(animator->IsTriggerSet("Bye"));
}

TEST(AnimatorControllerTest, RefusesBrokenDefinitions) {
    // Each definition has one defect, and reason is a fragment of the message expected for it. The
    // transition from A to A, for example, is refused because it has no trigger, condition or exit
    // time.
    const struct {
        const char* json;
        const char* reason;
    } cases[] = {
        {R"({"states": [)", "not valid JSON"},
        {R"({"states": []})", "no states"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "two states"},
        {R"({"states": [{"name": "A", "length": 0}]})", "not positive"},
        {R"({"states": [{"name": "A"}], "transitions": [{"to": "B", "trigger": "t"}]})", "not a state"},
        {R"({"states": [{"name": "A"}], "transitions": [{"to": "A"}]})", "neither a test"},
        {R"({"states": [{"name": "A", "motion": "Fly"}]})", "unknown motion"},
        {R"({"states": [{"name": "A", "colour": 1}]})", "unknown key"},
        {R"({"defaultState": "B", "states": [{"name": "A"}]})", "default state"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            AnimatorController::FromJson(c.json, "Bad");
            // Records a failure without leaving the loop, so the remaining definitions are still
            // tried.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
}

TEST(AnimatorControllerTest, LoadsFromTheResourceFolder) {
    Engine::Runtime runtime;
    Engine::Testing::TempResourceFolder folder;
    folder.Write("Animators/Pawn.controller",
                 R"({"defaultState": "Idle", "states": [{"name": "Idle"}, {"name": "Jump", "motion": "Jump"}],
                     "transitions": [{"from": "Any", "to": "Jump", "trigger": "Jump"}]})");
    // The path omits the .controller extension, and the loaded asset takes its name from the last
    // part of the path.
    auto* controller = Engine::Resources::Load<AnimatorController>("Animators/Pawn");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->name(), "Pawn");
    // Fatal on a mismatch, because the next line indexes the first transition.
    ASSERT_EQ(controller->transitions.size(), 1u);
    EXPECT_TRUE(controller->transitions[0].from.empty()) << "\"Any\" is any state";
}

}  // namespace
