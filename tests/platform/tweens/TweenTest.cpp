/*
 * Runs tweens and sequences in a headless runtime, one simulated frame of 0.1 s at a time, and
 * compares object state with values worked out by hand. A test typically builds objects, starts
 * tweens on them, runs frames and then reads positions, handles and captured error logs. Nothing
 * moves between calls to RunFrames, apart from what direct calls such as Complete or Restart do at
 * once. The later tests cover sequences and routines that wait for a tween, where the order of
 * phases within a frame decides the expected result.
 */
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/tweens/Ease.h"
#include "platform/tweens/Sequence.h"
#include "platform/tweens/TweenCompletion.h"
#include "platform/tweens/TweenManager.h"
#include "platform/tweens/Tweens.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

// Allows for rounding while a tween is under way. End values are often compared with EXPECT_EQ
// instead, because a finished tween must land on its target exactly.
constexpr float kTol = 1e-4f;

// Compares component by component, so a failure shows which axis is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Adds nothing to Behaviour; tests use it as a component that can serve as a tween's target or run
// a coroutine.
class Host : public Behaviour {};

// Frames of 0.1 s; a tween made before a frame advances 0.1 s in it.
class TweenTest : public ::testing::Test {
protected:
    Transform* Make(const char* name = "Subject") { return SceneObject::Create(name)->transform(); }

    // Order matters here: host_ is built on runtime_, so runtime_ must be declared first. Members
    // are destroyed in reverse, so the log capture covers the set-up and teardown of the runtime
    // too.
    ScopedLogCapture log_;
    Runtime runtime_;
    HeadlessHost host_{runtime_, 0.1};
};

// ----- eases ---------------------------------------------------------------------------------

struct EaseCase {
    Ease ease;
    float half;  // value at t = 0.5
};

class EaseTest : public ::testing::TestWithParam<EaseCase> {};

// The ends are compared without tolerance, since any error there would stop a tween from starting
// or landing exactly on its values. The midpoint tells the curves apart.
TEST_P(EaseTest, ExactEndsAndKnownMidpoint) {
    EXPECT_EQ(EvaluateEase(GetParam().ease, 0.0f), 0.0f);
    EXPECT_EQ(EvaluateEase(GetParam().ease, 1.0f), 1.0f);
    EXPECT_NEAR(EvaluateEase(GetParam().ease, 0.5f), GetParam().half, 1e-4f);
}

// Midpoints follow from the formulas: InQuad gives 0.5 squared, 0.25, and OutQuad mirrors it as 1
// - 0.25 = 0.75. The InOut curves pass through 0.5 by symmetry. Back and elastic curves leave the
// range 0 to 1, as InBack does with -0.0876975, so an ease result must not be clamped.
INSTANTIATE_TEST_SUITE_P(
    Eases, EaseTest,
    ::testing::Values(EaseCase{Ease::Linear, 0.5f}, EaseCase{Ease::InSine, 1.0f - std::cos(Mathf::PI / 4.0f)},
                      EaseCase{Ease::OutSine, std::sin(Mathf::PI / 4.0f)}, EaseCase{Ease::InOutSine, 0.5f},
                      EaseCase{Ease::InQuad, 0.25f}, EaseCase{Ease::OutQuad, 0.75f},
                      EaseCase{Ease::InOutQuad, 0.5f}, EaseCase{Ease::InCubic, 0.125f},
                      EaseCase{Ease::OutCubic, 0.875f}, EaseCase{Ease::InQuart, 0.0625f},
                      EaseCase{Ease::OutQuart, 0.9375f}, EaseCase{Ease::InQuint, 0.03125f},
                      EaseCase{Ease::OutQuint, 0.96875f}, EaseCase{Ease::InExpo, 0.03125f},
                      EaseCase{Ease::OutExpo, 0.96875f}, EaseCase{Ease::InOutExpo, 0.5f},
                      EaseCase{Ease::InCirc, 1.0f - std::sqrt(0.75f)},
                      EaseCase{Ease::OutCirc, std::sqrt(0.75f)}, EaseCase{Ease::InOutCirc, 0.5f},
                      EaseCase{Ease::InBack, -0.0876975f}, EaseCase{Ease::OutBack, 1.0876975f},
                      EaseCase{Ease::InOutBack, 0.5f}, EaseCase{Ease::InElastic, -0.015625f},
                      EaseCase{Ease::OutElastic, 1.015625f}, EaseCase{Ease::InOutElastic, 0.5f},
                      EaseCase{Ease::InBounce, 0.234375f}, EaseCase{Ease::OutBounce, 0.765625f},
                      EaseCase{Ease::InOutBounce, 0.5f}));

// ----- values over time ----------------------------------------------------------------------

TEST_F(TweenTest, MoveAndLocalMovePerAxis) {
    Transform* parent = Make("Parent");
    parent->SetPosition({10, 0, 0});
    Transform* child = SceneObject::Create("Child", parent)->transform();
    // The child's local x is 1 but its world x is 11, so writing local values as a world position
    // would show up in x.
    child->SetLocalPosition({1, 2, 3});
    Transform* mover = Make();
    Tweens::Move(mover, {10, 20, 30}, 1.0f).SetEase(Ease::Linear);
    Tweens::LocalMoveY(child, 12.0f, 1.0f).SetEase(Ease::Linear);
    // At half time the child's y is 2 + (12 - 2) * 0.5 = 7.
    host_.RunFrames(5);
    ExpectNear(mover->position(), {5, 10, 15});
    ExpectNear(child->localPosition(), {1, 7, 3});  // only y moves
    // Eleven frames in all, one more than the duration needs, so that rounding in the summed time
    // can't leave the tweens unfinished. Finished tweens must also be gone from the manager.
    host_.RunFrames(6);
    ExpectNear(mover->position(), {10, 20, 30});
    ExpectNear(child->localPosition(), {1, 12, 3});
    EXPECT_EQ(runtime_.Service<TweenManager>().activeCount(), 0u);
}

TEST_F(TweenTest, JumpHopsAndLandsExactly) {
    Transform* pawn = Make();
    const Vector3 end{4, 0, 0};
    Tween jump = Tweens::Jump(pawn, end, 1.0f, 2, 0.8f).SetEase(Ease::Linear);
    struct Sample {
        int frames;  // cumulative
        Vector3 position;
    };
    // Two hops of 0.4 s: a quarter of a hop is 3/4 of the height, half a hop the full height.
    const Sample samples[] = {{1, {0.5f, 0.75f, 0}}, {1, {1.0f, 1.0f, 0}},  {1, {1.5f, 0.75f, 0}},
                              {1, {2.0f, 0.0f, 0}},  {1, {2.5f, 0.75f, 0}}, {1, {3.0f, 1.0f, 0}}};
    // Runs that many further frames before each check, so the samples lie at 0.1 s to 0.6 s.
    // Linear x advances 4 / 8 = 0.5 a frame, and y is back at 0 between the hops at 0.4 s.
    for (const Sample& sample : samples) {
        host_.RunFrames(sample.frames);
        SCOPED_TRACE(Time::time());
        ExpectNear(pawn->position(), sample.position);
    }
    EXPECT_TRUE(jump.IsPlaying());
    // The eighth frame reaches 0.8 s. The landing is compared exactly, and the handle is dead
    // because a completed tween is killed by default.
    host_.RunFrames(2);
    EXPECT_EQ(pawn->position(), end);
    EXPECT_FALSE(jump.IsActive());
}

TEST_F(TweenTest, ScaleAndToOnFloatAndColor) {
    Transform* t = Make();
    float alpha = 1.0f;
    Color color = Color::black;
    Tweens::Scale(t, 3.0f, 1.0f).SetEase(Ease::Linear);
    // The accessors hold references to the locals, so frames may run only while alpha and color
    // are alive.
    Tweens::Fade([&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 0.5f).SetEase(Ease::Linear);
    Tweens::To([&] { return color; }, [&](Color c) { color = c; }, Color(1, 0.5f, 0, 0), 1.0f)
        .SetEase(Ease::Linear);
    // At 0.4 s the scale is 1 + 2 * 0.4 = 1.8, and the fade, which lasts 0.5 s, is 80% done at
    // 0.2. Black starts with alpha 1, so color.a has come down to 0.6.
    host_.RunFrames(4);
    ExpectNear(t->localScale(), {1.8f, 1.8f, 1.8f});
    EXPECT_NEAR(alpha, 0.2f, kTol);
    EXPECT_NEAR(color.r, 0.4f, kTol);
    EXPECT_NEAR(color.g, 0.2f, kTol);
    EXPECT_NEAR(color.a, 0.6f, kTol);
    host_.RunFrames(6);
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_EQ(color, Color(1, 0.5f, 0, 0));
}

TEST_F(TweenTest, LocalRotateShortestWayAndFullRotation) {
    struct Case {
        Vector3 start;
        Vector3 end;
        RotateMode mode;
        float yawAtHalf;
    };
    // Fast takes the smaller turn: from 350 to 10 is +20 degrees, so halfway is 0, and 0 to 270
    // becomes -90, so halfway is -45, the same as 315. FastBeyond360 keeps the angles as given,
    // which is what makes a turn of 360 a real spin instead of no movement.
    const Case cases[] = {
        {{0, 350, 0}, {0, 10, 0}, RotateMode::Fast, 0},            // through 0, not back round
        {{0, 0, 0}, {0, 270, 0}, RotateMode::Fast, 315},           // -90 the short way
        {{0, 0, 0}, {0, 270, 0}, RotateMode::FastBeyond360, 135},  // the long way
        {{0, 0, 0}, {0, 360, 0}, RotateMode::FastBeyond360, 180},  // one full spin
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yawAtHalf);
        Transform* t = Make();
        t->SetLocalEulerAngles(c.start);
        Tween tween = Tweens::LocalRotate(t, c.end, 1.0f, c.mode).SetEase(Ease::Linear);
        host_.RunFrames(5);
        // Compares rotations by the angle between them, since different Euler angles can describe
        // the same rotation.
        EXPECT_LT(Quaternion::Angle(t->localRotation(), Quaternion::Euler(0, c.yawAtHalf, 0)), 0.05f);
        // Complete jumps to the end at once, without another frame.
        tween.Complete();
        EXPECT_LT(Quaternion::Angle(t->localRotation(), Quaternion::Euler(c.end)), 0.05f);
    }
}

// ----- loops, delay, time scale, relative ----------------------------------------------------

TEST_F(TweenTest, YoyoLoopsGoForwardThenBackOverTwoLoopsAndCompleteOnce) {
    Transform* t = Make();
    int completed = 0;
    Tweens::LocalMoveX(t, 1.0f, 0.4f).SetEase(Ease::Linear).SetLoops(4, LoopType::Yoyo).OnComplete([&] {
        ++completed;
    });
    // Twelve frames cover the first three of four loops of 0.4 s: up, down and up again.
    // Completion must wait for the fourth, at 1.6 s, and with an even number of loops x finishes
    // back at 0.
    const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (float x : expected) {
        host_.RunFrames(1);
        EXPECT_NEAR(t->localPosition().x, x, kTol) << "at " << Time::time();
    }
    EXPECT_EQ(completed, 0);
    host_.RunFrames(10);
    EXPECT_EQ(completed, 1);
    EXPECT_NEAR(t->localPosition().x, 0.0f, kTol);
}

TEST_F(TweenTest, YoyoMirrorsTheEase) {
    Transform* t = Make();
    Tweens::LocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
    host_.RunFrames(13);                             // 0.3 s into the way back
    // The way back retraces the forward curve. Easing it afresh would give 1 - 0.3 * 0.3 = 0.91
    // here.
    EXPECT_NEAR(t->localPosition().x, 0.49f, kTol);  // InQuad(0.7), the forward value at 0.7 s
}

TEST_F(TweenTest, ForeverLoopsNeverComplete) {
    Transform* t = Make();
    int completed = 0;
    Tween tween =
        Tweens::Scale(t, 2.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart).OnComplete([&] {
            ++completed;
        });
    // 10.2 s is 20 loops of 0.5 s and 0.2 s more, 40% of the next one, so the scale is 1 + 0.4.
    host_.RunFrames(102);
    EXPECT_NEAR(t->localScale().x, 1.4f, kTol);
    EXPECT_TRUE(tween.IsPlaying());
    // An endless tween has no end to jump to, so Complete logs one error and the callback doesn't
    // run.
    tween.Complete();
    EXPECT_EQ(log_.Sink().Texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, IncrementalLoopsAddTheChange) {
    Transform* t = Make();
    Tweens::LocalMoveX(t, 2.0f, 0.5f).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
    // One loop has added 2, and 0.2 s of the second adds 2 * 0.4 = 0.8. After three loops the
    // total is 3 * 2 = 6.
    host_.RunFrames(7);
    EXPECT_NEAR(t->localPosition().x, 2.8f, kTol);
    host_.RunFrames(20);
    EXPECT_NEAR(t->localPosition().x, 6.0f, kTol);
}

TEST_F(TweenTest, RelativeAddsTheStartValueAndDelayWaits) {
    Transform* t = Make();
    t->SetLocalPosition({0, 5, 0});
    Tween tween = Tweens::LocalMoveY(t, -0.2f, 0.2f).SetRelative().SetDelay(0.3f).SetEase(Ease::Linear);
    host_.RunFrames(3);
    EXPECT_EQ(t->localPosition().y, 5.0f);
    // Elapsed leaves out the delay, so it is still 0 after three frames of waiting.
    EXPECT_EQ(tween.Elapsed(), 0.0f);
    t->SetLocalPosition({0, 6, 0});  // read when the delay is over
    host_.RunFrames(1);
    // The start value is 6, not the 5 seen when the tween was made. The end is 6 - 0.2 = 5.8, and
    // one frame is half of the 0.2 s.
    EXPECT_NEAR(t->localPosition().y, 5.9f, kTol);
    host_.RunFrames(1);
    EXPECT_NEAR(t->localPosition().y, 5.8f, kTol);
}

struct ScaleCase {
    float timeScale;
    bool unscaled;
    float expected;  // x after 5 frames of 0.1 s real time
};

// Joins the fixture, which brings the runtime and host, with the parameter interface that TEST_P
// needs.
class TimeScaleTest : public TweenTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(TimeScaleTest, FollowsScaledOrUnscaledTime) {
    Time::SetTimeScale(GetParam().timeScale);
    Transform* t = Make();
    Tweens::LocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(GetParam().unscaled);
    host_.RunFrames(5);
    EXPECT_NEAR(t->localPosition().x, GetParam().expected, kTol);
}

// Five frames are 0.5 s of real time. A scale of 2 makes that 1 s, the full duration, and a scale
// of 0 stops the tween unless it is set to unscaled time.
INSTANTIATE_TEST_SUITE_P(Scales, TimeScaleTest,
                         ::testing::Values(ScaleCase{1, false, 0.5f}, ScaleCase{0, false, 0.0f},
                                           ScaleCase{2, false, 1.0f}, ScaleCase{0, true, 0.5f}));

// ----- control, targets, safety --------------------------------------------------------------

TEST_F(TweenTest, PauseRestartAndHandleReportsKilled) {
    Transform* t = Make();
    Tween tween = Tweens::LocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear);
    // A copied handle refers to the same tween, so pausing or killing through one is seen through
    // the other.
    Tween copy = tween;
    host_.RunFrames(2);
    tween.Pause();
    // Paused frames don't count: x stays at 0.2, and one frame after Play it is 0.3 rather than
    // 0.6.
    host_.RunFrames(3);
    EXPECT_NEAR(t->localPosition().x, 0.2f, kTol);
    EXPECT_FALSE(copy.IsPlaying());
    tween.Play();
    host_.RunFrames(1);
    EXPECT_NEAR(t->localPosition().x, 0.3f, kTol);
    // Restart writes the start value back at once, before the next frame, and leaves the tween
    // playing.
    tween.Restart();
    EXPECT_EQ(t->localPosition().x, 0.0f);
    host_.RunFrames(1);
    EXPECT_NEAR(t->localPosition().x, 0.1f, kTol);
    // Kill leaves x where it was, at 0.1; it neither rewinds nor jumps to the end.
    copy.Kill();
    EXPECT_FALSE(tween.IsActive());
    tween.Kill();  // a dead handle is harmless
    host_.RunFrames(1);
    EXPECT_NEAR(t->localPosition().x, 0.1f, kTol);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
    Transform* a = Make("A");
    Transform* b = Make("B");
    auto* owner = a->sceneObject()->AddComponent<Host>();
    Tweens::LocalMoveX(a, 1.0f, 1.0f);
    // SetTarget replaces the transform as the key for Kill and IsTweening, so this tween answers
    // to owner although it scales a.
    Tweens::Scale(a, 2.0f, 1.0f).SetTarget(owner);
    Tweens::LocalMoveX(b, 1.0f, 1.0f);
    EXPECT_TRUE(Tweens::IsTweening(owner));
    // Kill returns how many tweens it stopped. No frame has run yet, so the killed tweens must
    // leave a at its starting position and scale.
    EXPECT_EQ(Tweens::Kill(owner), 1);
    EXPECT_FALSE(Tweens::IsTweening(owner));
    EXPECT_EQ(Tweens::Kill(a), 1);
    EXPECT_FALSE(Tweens::IsTweening(a));
    EXPECT_TRUE(Tweens::IsTweening(b));
    host_.RunFrames(2);
    EXPECT_EQ(a->localPosition().x, 0.0f);
    EXPECT_EQ(a->localScale(), Vector3::one);
    EXPECT_GT(b->localPosition().x, 0.0f);
}

TEST_F(TweenTest, DestroyedTargetStopsSilently) {
    Transform* t = Make();
    auto* owner = SceneObject::Create("Owner")->AddComponent<Host>();
    int calls = 0;
    float value = 0;
    Tween move = Tweens::LocalMoveX(t, 1.0f, 0.3f).OnComplete([&] { ++calls; });
    // This tween touches only a local variable, so SetTarget is what ties its life to owner. The
    // setter counts its calls, which shows whether it is still run after the owner is gone.
    Tween prop = Tweens::To([&] { return value; },
                            [&](float v) {
                                value = v;
                                ++calls;
                            },
                            1.0f, 0.3f)
                     .SetTarget(owner);
    host_.RunFrames(1);
    const int before = calls;
    Object::DestroyImmediate(t->sceneObject());
    Object::DestroyImmediate(owner);
    // The handles are dead right after the destruction, with no frame in between.
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(prop.IsActive());
    // A killed tween reports its completion as done, so a routine waiting for it isn't left
    // hanging. OnComplete still must not run, which the unchanged call count shows.
    EXPECT_TRUE(move.Completion().IsDone());
    host_.RunFrames(5);
    EXPECT_EQ(calls, before);
    EXPECT_TRUE(log_.Sink().Texts(LogLevel::Error).empty());
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweensDuringTheUpdate) {
    std::vector<Transform*> ts = {Make("A"), Make("B"), Make("C")};
    Tween later;
    Tween first = Tweens::LocalMoveX(ts[0], 1.0f, 0.1f);
    Tween victim = Tweens::LocalMoveX(ts[1], 1.0f, 1.0f).SetEase(Ease::Linear);
    // Set after first is assigned, because the callback kills first through that variable. It runs
    // inside the update pass of frame 1, as first lasts one frame, so the pass must cope with
    // tweens being removed and added while it is walking them.
    first.OnComplete([&] {
        victim.Kill();
        first.Kill();
        Transform* filler = SceneObject::Create("Filler")->transform();
        for (int i = 0; i < 100; ++i) {  // enough to grow the storage mid-pass
            Tweens::Scale(filler, 2.0f, 1.0f);
        }
        later = Tweens::LocalMoveX(ts[2], 1.0f, 1.0f).SetEase(Ease::Linear);
    });
    host_.RunFrames(1);
    EXPECT_EQ(ts[1]->localPosition().x, 0.0f);  // killed before its turn in the pass
    EXPECT_EQ(ts[2]->localPosition().x, 0.0f);  // made during the pass: starts next frame
    host_.RunFrames(1);
    EXPECT_NEAR(ts[2]->localPosition().x, 0.1f, kTol);
    EXPECT_TRUE(later.IsPlaying());
}

TEST_F(TweenTest, BadInputIsReportedNotFatal) {
    EXPECT_FALSE(Tweens::Move(nullptr, Vector3::one, 1.0f).IsActive());
    Transform* t = Make();
    Tween tween = Tweens::LocalMoveX(t, 1.0f, -1.0f);  // taken as 0: ends at once
    // Neither bad value stops the tween: it still ends in the first frame.
    tween.SetLoops(-5).SetDelay(std::nanf(""));
    host_.RunFrames(1);
    EXPECT_EQ(t->localPosition().x, 1.0f);
    // One error for each bad input: the null transform, the negative duration, the loop count of
    // -5 and the NaN delay.
    EXPECT_EQ(log_.Sink().Texts(LogLevel::Error).size(), 4u);
}

// ----- sequences -----------------------------------------------------------------------------

TEST_F(TweenTest, SequenceRunsInOrderWithJoinAndCallbacks) {
    Transform* a = Make("A");
    Transform* b = Make("B");
    std::vector<std::string> events;
    // The timeline is: both moves from 0 to 0.5 s, the callback at 0.5 s, the interval until 0.7
    // s, then the second move until 1.2 s. Join starts its tween together with the one appended
    // before it.
    Sequence seq = Tweens::CreateSequence();
    seq.Append(Tweens::LocalMoveX(a, 1.0f, 0.5f).SetEase(Ease::Linear))
        .Join(Tweens::LocalMoveY(b, 1.0f, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&] { events.push_back("mid " + std::to_string(a->localPosition().x)); })
        .AppendInterval(0.2f)
        .Append(Tweens::LocalMoveX(a, 3.0f, 0.5f).SetEase(Ease::Linear))
        .OnComplete([&] { events.push_back("done"); });
    host_.RunFrames(3);
    EXPECT_NEAR(a->localPosition().x, 0.6f, kTol);
    EXPECT_NEAR(b->localPosition().y, 0.6f, kTol);
    host_.RunFrames(4);  // 0.7 s: in the interval
    EXPECT_EQ(a->localPosition().x, 1.0f);
    host_.RunFrames(2);  // 0.9 s: second move 0.2 s in
    // The second move starts from where the first ended: 1 + (3 - 1) * 0.2 / 0.5 = 1.8.
    EXPECT_NEAR(a->localPosition().x, 1.8f, kTol);
    EXPECT_TRUE(seq.IsPlaying());
    host_.RunFrames(5);
    EXPECT_EQ(a->localPosition().x, 3.0f);
    // The text records x as the callback saw it, proving that the first move had already reached
    // its exact end value. The order also shows that OnComplete comes after the steps.
    EXPECT_EQ(events, (std::vector<std::string>{"mid " + std::to_string(1.0f), "done"}));
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(runtime_.Service<TweenManager>().activeCount(), 0u);
}

TEST_F(TweenTest, ReusableFadeSequenceRestarts) {
    float alpha = 0;
    auto* banner = SceneObject::Create("Banner");
    // Builds a new fade on the same variable for each call, since the two steps of the sequence
    // need a tween of their own.
    auto fadeTo = [&](float end) {
        return Tweens::Fade([&] { return alpha; }, [&](float a) { alpha = a; }, end, 0.5f)
            .SetEase(Ease::Linear);
    };
    Sequence seq = Tweens::CreateSequence();
    seq.Append(fadeTo(1)).AppendInterval(1.5f).Append(fadeTo(0)).AppendCallback(
        [&] { banner->SetActive(false); });
    // Without this the sequence would be killed when it completes, and the later Restart would
    // have nothing to replay.
    seq.SetAutoKill(false);
    // The steps add up to 0.5 + 1.5 + 0.5 = 2.5 s, so 26 frames pass the end. The sequence then
    // stays active but is no longer playing.
    host_.RunFrames(26);
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_FALSE(banner->activeSelf());
    EXPECT_TRUE(seq.IsActive());
    EXPECT_FALSE(seq.IsPlaying());
    banner->SetActive(true);
    seq.Restart();
    host_.RunFrames(3);
    EXPECT_NEAR(alpha, 0.6f, kTol);
    // Now at 2.0 s, the end of the interval, before the fade-out has lowered alpha.
    host_.RunFrames(17);  // 2.0 s
    EXPECT_EQ(alpha, 1.0f);
    seq.Restart();  // mid-way: rewinds the fade-in
    EXPECT_EQ(alpha, 0.0f);
    // The callback must fire again on the replay; the banner was switched on before the first
    // Restart, so finding it inactive proves that it did.
    host_.RunFrames(30);
    EXPECT_FALSE(banner->activeSelf());
    EXPECT_EQ(alpha, 0.0f);
}

TEST_F(TweenTest, SequenceRefusesStartedAndNestedControl) {
    Transform* t = Make();
    Tween started = Tweens::LocalMoveX(t, 1.0f, 1.0f);
    host_.RunFrames(1);
    Tween inner = Tweens::LocalMoveY(t, 1.0f, 1.0f);
    Sequence seq = Tweens::CreateSequence();
    // Appending a tween that has already advanced logs the first error. The fresh one is taken in,
    // and from then on it is controlled by the sequence, so pausing it by its own handle logs the
    // second.
    seq.Append(started).Append(inner);
    inner.Pause();
    EXPECT_EQ(log_.Sink().Texts(LogLevel::Error).size(), 2u);
    host_.RunFrames(1);
    // The sequence has begun to run in the frame before, so adding a step is refused with a third
    // error.
    seq.Append(Tweens::LocalMoveZ(t, 1.0f, 1.0f));
    EXPECT_EQ(log_.Sink().Texts(LogLevel::Error).size(), 3u);
    // Killing the sequence kills the tweens it holds.
    seq.Kill();
    EXPECT_FALSE(inner.IsActive());
}

// Waits for two tweens in turn and notes the time after each. The vector is held by reference
// across the suspensions, so it must outlive the routine.
Routine AwaitTween(Transform* t, std::vector<double>& when) {
    Tween tween = Tweens::LocalMoveX(t, 1.0f, 0.25f);
    co_await tween.Completion();
    when.push_back(Time::time());
    // The tween is made only when the first wait is over, so it starts from x = 1 and its time
    // counts from then.
    co_await Tweens::LocalMoveX(t, 0.0f, 0.25f).Completion();
    when.push_back(Time::time());
}

TEST_F(TweenTest, RoutineAwaitsCompletion) {
    Transform* t = Make();
    auto* owner = t->sceneObject()->AddComponent<Host>();
    std::vector<double> when;
    owner->StartCoroutine(AwaitTween(t, when));
    host_.RunFrames(10);
    ASSERT_EQ(when.size(), 2u);
    // Done in the tween phase of frame 3 and seen by the routine in that same frame; the second
    // tween, made there after the tween phase, first advances in frame 4 and is done in frame 6.
    EXPECT_NEAR(when[0], 0.3, 1e-6);
    EXPECT_NEAR(when[1], 0.6, 1e-6);
    EXPECT_EQ(t->localPosition().x, 0.0f);
}

// Notes the first frame whose LateUpdate (after the routines) sees the tween done (a completed
// tween is killed at once, so done is complete or gone).
class CompletionWatcher : public Behaviour {
public:
    // To be set before frames run, since LateUpdate asks this handle whether the tween is done.
    Tween tween;
    // 0 means not seen yet; the check in LateUpdate relies on it to keep the first frame and
    // ignore later ones.
    int completedInFrame = 0;

protected:
    void LateUpdate() override {
        if (completedInFrame == 0 && (tween.IsComplete() || !tween.IsActive())) {
            completedInFrame = Time::frameCount();
        }
    }
};

// Takes the handle by value so that the suspended routine has its own copy. The frame number goes
// out through a reference, whose variable must live until the routine has resumed.
Routine NoteResumeFrame(Tween tween, int& frame) {
    co_await tween.Completion();
    frame = Time::frameCount();
}

TEST_F(TweenTest, RoutineResumesInTheFrameItsTweenCompletes) {
    struct Case {
        float duration;
        int frame;  // frames of 0.1 s; a duration that ends between frames completes in the later one
    };
    // A tween completes in the first frame whose total time reaches its duration: 0.25 s is passed
    // at 0.3 s, in frame 3, and 0.71 s at 0.8 s, in frame 8. A duration of exactly 0.1 s is done
    // in frame 1, not one later.
    const Case cases[] = {{0.05f, 1}, {0.1f, 1}, {0.25f, 3}, {0.35f, 4}, {0.71f, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        Transform* t = Make();
        auto* watcher = t->sceneObject()->AddComponent<CompletionWatcher>();
        watcher->tween = Tweens::LocalMoveX(t, 1.0f, c.duration);
        int resumedInFrame = 0;
        // The frame counter runs on from case to case, so results are measured from here.
        const int start = Time::frameCount();
        watcher->StartCoroutine(NoteResumeFrame(watcher->tween, resumedInFrame));
        // Ten frames are enough for the longest case, which needs eight. A routine that never
        // resumed would leave resumedInFrame at 0 and fail the comparison.
        host_.RunFrames(10);
        EXPECT_EQ(watcher->completedInFrame - start, c.frame);
        EXPECT_EQ(resumedInFrame - start, c.frame);
        Object::Destroy(t->sceneObject());
    }
}

}  // namespace
}  // namespace Engine
