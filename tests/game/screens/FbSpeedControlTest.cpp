#include <string>
#include <vector>

#include "game/screens/FbSpeedControl.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "tests/support/MatchTestScene.h"

namespace Oskel::Pennyroad {
namespace {

class FbSpeedControlTest : public Testing::MatchTestScene {
protected:
    Engine::SceneObject* SpeedButton() const {
        return Button(Scene()->Window_BoardGame()->sceneObject(), "OnClick_Speed");
    }
    std::string Shown() const { return SpeedButton()->GetComponent<FbSpeedControl>()->Label->text; }
    /// The squares the pupil's pawn stands on, frame by frame, while it walks `count` squares.
    std::vector<int> SquaresOfAWalk(int count) {
        std::vector<int> seen{Pupil()->CurrentNodeIndex()};
        const int target = (seen.front() + count) % Game()->NodeCount();
        Pupil()->StartCoroutine(Pupil()->coroutine_StepNode(count));
        for (int frame = 0; frame < 600 && seen.back() != target; ++frame) {
            host.RunFrames(1);
            if (Pupil()->CurrentNodeIndex() != seen.back()) {
                seen.push_back(Pupil()->CurrentNodeIndex());
            }
        }
        return seen;
    }
};

// Each press moves on: double speed, then straight to the square, then normal again; the label
// says which, pausing keeps the speed, and a restarted match is back at normal speed.
TEST_F(FbSpeedControlTest, EachPressMovesOnToTheNextSpeed) {
    ASSERT_TRUE(StartMatch(1, 7));
    ASSERT_NE(SpeedButton(), nullptr);
    EXPECT_EQ(Shown(), "속도 1배");
    Tap(SpeedButton());
    EXPECT_EQ(Shown(), "속도 2배");
    EXPECT_EQ(Engine::Time::timeScale(), 2.0f);
    TapButton(Scene()->Window_BoardGame()->sceneObject(), "OnClick_Pause");
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
    TapButton(Scene()->Window_BoardGame()->sceneObject(), "OnClick_Resume");
    EXPECT_EQ(Engine::Time::timeScale(), 2.0f);
    Tap(SpeedButton());
    EXPECT_EQ(Shown(), "바로 이동");
    EXPECT_TRUE(Scene()->SkipHops());
    EXPECT_EQ(Engine::Time::timeScale(), 2.0f);
    Tap(SpeedButton());
    EXPECT_EQ(Shown(), "속도 1배");
    EXPECT_FALSE(Scene()->SkipHops());
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);

    Tap(SpeedButton());
    Tap(SpeedButton());
    Scene()->Window_BoardGame()->OnClick_Reset();
    ASSERT_TRUE(
        host.RunUntil([&] { return Game() && Game()->GameState() == eBoardGameState::IngameProcess; }, 60));
    host.RunFrames(1);
    EXPECT_EQ(Shown(), "속도 1배");
    EXPECT_FALSE(Scene()->SkipHops());
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
}

TEST_F(FbSpeedControlTest, SkippingHopsPutsThePawnOnItsSquareAtOnce) {
    ASSERT_TRUE(StartMatch(1, 7));
    Freeze();
    EXPECT_EQ(SquaresOfAWalk(3).size(), 4u);  // a square at a time
    Scene()->SetSkipHops(true);
    const std::vector<int> skipped = SquaresOfAWalk(3);
    ASSERT_EQ(skipped.size(), 2u);  // from where it stood to where it stops, in one frame
    EXPECT_EQ(skipped[1], (skipped[0] + 3) % Game()->NodeCount());
    const Engine::Vector3 at = Pupil()->transform()->position();
    const Engine::Vector3 square = Game()->GetNode(skipped[1])->Pos();
    EXPECT_NEAR(at.x, square.x, 1e-3f);
    EXPECT_NEAR(at.z, square.z, 1e-3f);
}

}  // namespace
}  // namespace Oskel::Pennyroad
