// Whole matches on the shipped stage boards, headless, with a fixed seed. The pupil is played by a
// small script: it presses the roll command whenever a roll is offered, declines every offer of
// the game windows (closes them; a golden key is confirmed), and on travel taps one square of the
// board through the pointer.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/shell/KLogger.h"
#include "framework/shell/KSceneManager.h"
#include "game/board/FbBoardGame.h"
#include "game/board/FbBoardNode.h"
#include "game/board/FbEffectLine.h"
#include "game/board/FbPlayer.h"
#include "game/board/dice/FbDiceManager.h"
#include "game/core/FbDataInfo_Estate.h"
#include "game/core/FbNetDataCenter.h"
#include "game/scenes/FbRoot.h"
#include "game/scenes/FbScene_BoardGame.h"
#include "game/scenes/FbScene_Lobby.h"
#include "game/screens/FbWindow_BoardGame.h"
#include "game/screens/FbWindow_Chance.h"
#include "game/screens/FbWindow_Event.h"
#include "game/screens/FbWindow_Quiz.h"
#include "game/screens/FbWindow_RealEstate.h"
#include "game/screens/FbWindow_Vacation.h"
#include "platform/camera/Camera.h"
#include "platform/core/Time.h"
#include "platform/host/HeadlessHost.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/math/Random.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "tests/support/ShippedResources.h"

#include <gtest/gtest.h>

namespace Oskel::Pennyroad {
namespace {

using Engine::LogLevel;

constexpr int kMaxFrames = 400000;
// Where the script flies on travel: past the travel corner, so the flight pays no salary.
constexpr int kTravelTarget = 28;

class MatchScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Testing::UseShippedResources();
        Engine::Resources::InstallSceneProvider(runtime_);
        ASSERT_TRUE(runtime_.LoadScene("Main"));
        Engine::Input::AddSource(pointer_);
        host_.RunFrames(1);
        FbBoardGame::TurnReport = [this](const FbBoardGame& board, const FbTurnRecord& record) {
            records_.push_back(record);
            salaries_.emplace_back();
            for (const FbPlayer* player : board.Players()) {
                salaries_.back().push_back(player->_salaly);
            }
            KLogger::Write("record {0} {1}>{2}", {record.playerIndex + 1, record.fromNode, record.toNode});
        };
    }
    void TearDown() override {
        FbBoardGame::TurnReport = nullptr;
        Engine::Input::RemoveSource(pointer_);
    }

    FbScene_BoardGame* Scene() const { return FbRoot::Instance()->Scene_BoardGame(); }
    FbBoardGame* Board() const { return Scene()->CurrentBoardGame(); }

    void EnterMatch(int stage, std::uint32_t seed) {
        Engine::Random::InitState(seed);
        FbNetDataCenter::Stage = stage;
        ASSERT_TRUE(KSceneManager::Instance()->ChangeScene<FbScene_BoardGame>().Result());
    }

    // One frame of the pupil.
    void Pupil() {
        FbBoardGame* board = Board();
        if (!board) {
            return;
        }
        if (board->IsWaitingForRoll()) {
            board->SetPlayerCommand(ePlayerCommand::RollDice);
        }
        if (auto* w = Scene()->Window_Quiz(); w && w->IsOpend()) {
            w->OnClick_Close();
        }
        if (auto* w = Scene()->Window_RealEstate(); w && w->IsOpend()) {
            w->OnClick_Close();
        }
        if (auto* w = Scene()->Window_Chance(); w && w->sceneObject()->activeSelf()) {
            w->OnClick_OK();
        }
        if (auto* w = Scene()->Window_Event(); w && w->IsOpend()) {
            w->OnClick_Close();
        }
        if (auto* w = Scene()->Window_Vacation(); w && w->IsOpend()) {
            w->OnClick_Close();
        }
        if (board->IsPickingTravel() && !tapped_ && autoTravel_) {
            const Engine::Vector3 point =
                Engine::Camera::main()->WorldToScreenPoint(board->GetNode(kTravelTarget)->Pos());
            pointer_.AtNextFrame().Click(Engine::Vector2(point.x, point.y));
            tapped_ = true;
        } else if (!board->IsPickingTravel()) {
            tapped_ = false;
        }
    }

    bool PlayUntil(const std::function<bool()>& done) {
        for (int frame = 0; frame < kMaxFrames; ++frame) {
            if (done()) {
                return true;
            }
            Pupil();
            host_.RunFrames(1);
        }
        return done();
    }

    bool PlayToResult() {
        return PlayUntil([this] { return Board() && Board()->GameState() == eBoardGameState::Result; });
    }

    // Money, the savings pot and what was paid for land and buildings (at full price): only
    // salaries and golden-key cards change this sum.
    long long Wealth() const {
        long long total = Board()->Setting._current_save_money;
        for (const FbPlayer* player : Board()->Players()) {
            total += player->CurrentMoney();
        }
        for (const FbBoardNode* node : Board()->GetNodes()) {
            if (node->Owner() && node->DataInfo()) {
                total += static_cast<long long>(node->DataInfo()->Buy) * (1 + node->BuildingCount());
            }
        }
        return total;
    }

    Engine::ScopedLogCapture log_;
    Engine::Runtime runtime_;
    Engine::HeadlessHost host_{runtime_, 1.0 / 50.0};
    Engine::ScriptedInput pointer_;
    bool tapped_ = false;
    bool autoTravel_ = true;
    std::vector<FbTurnRecord> records_;
    std::vector<std::vector<int>> salaries_;
};

TEST_F(MatchScenarioTest,
       TheResultComesAtTheStartOfTheTurnAfterThePupilsThirtiethAndEveryRollKeepsTheLedger) {
    EnterMatch(1, 20261224);
    ASSERT_NE(Board(), nullptr);
    const int salary = Board()->Setting.Salary;
    std::vector<int> salaryBefore(Board()->PlayerCount(), salary);
    long long wealth = Wealth();
    std::vector<bool> outBefore(Board()->PlayerCount(), false);
    std::size_t checked = 0;
    bool ok = PlayUntil([&] {
        // After every roll: the ledger, owners with their markers and outlines, out pawns.
        for (; checked < records_.size(); ++checked) {
            const FbTurnRecord& record = records_[checked];
            EXPECT_FALSE(outBefore[record.playerIndex]) << "an out pawn rolled, record " << checked;
            const int moved = record.toNode == record.fromNode ? 0 : record.diceTotal;
            // Hops pass the start square; the script's travel flight goes forward and pays nothing.
            const int passes = (record.fromNode + moved) / 32;
            const long long now = Wealth();
            const long long unexplained =
                now - wealth - static_cast<long long>(passes) * salaryBefore[record.playerIndex];
            EXPECT_TRUE(unexplained == 0 || unexplained == -10000 || unexplained == 20000 ||
                        unexplained == 10000 * Board()->PlayerCount())
                << "money made from nothing on record " << checked << ": " << unexplained << " ("
                << record.Describe() << ")";
            wealth = now;
            salaryBefore = salaries_[checked];
            for (std::size_t i = 0; i < record.gameOver.size(); ++i) {
                outBefore[i] = record.gameOver[i];
            }
        }
        return Board() && Board()->GameState() == eBoardGameState::Result;
    });
    ASSERT_TRUE(ok);
    ASSERT_FALSE(records_.empty());
    FbBoardGame* board = Board();
    // The pupil never goes out, so the match ran to the turn limit unless three pawns went out.
    if (board->GameOverPlayerCount() <= 2) {
        EXPECT_EQ(board->Turn(), 30);
        EXPECT_EQ(records_.back().turn, 30);
        // Every roll of the pupil's 30th turn was played, and the others' turns after it.
        int pupilRollsInTurn30 = 0;
        for (const FbTurnRecord& record : records_) {
            pupilRollsInTurn30 += record.turn == 30 && record.isMyPlayer ? 1 : 0;
        }
        EXPECT_GE(pupilRollsInTurn30, 1);
        // The match ended at the head of the next turn: nobody rolled after the pupil's 30th.
        EXPECT_TRUE(records_.back().isMyPlayer);
        EXPECT_NE(board->CurrentPlayer(), board->MyPlayer());
    }
    // Owners, holdings, markers and outlines agree.
    for (const FbBoardNode* node : board->GetNodes()) {
        const FbPlayer* owner = node->Owner();
        const auto outlines = node->sceneObject()->GetComponentsInChildren<FbEffectLine>(true);
        if (!owner) {
            EXPECT_TRUE(outlines.empty()) << node->sceneObject()->name();
            continue;
        }
        const auto owned = owner->Capitals();
        EXPECT_EQ(std::count(owned.begin(), owned.end(), node), 1) << node->sceneObject()->name();
        ASSERT_EQ(outlines.size(), 1u) << node->sceneObject()->name();
        EXPECT_EQ(outlines[0]->OwnerColor(), owner->Setting.PersonalColor);
        int markers = 0;
        for (int i = 0; i < node->sceneObject()->childCount(); ++i) {
            markers += node->sceneObject()->GetChild(i)->name().rfind("Marker", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(markers, 1) << node->sceneObject()->name();
    }
    EXPECT_TRUE(log_.Sink().Texts(LogLevel::Error).empty() ||
                log_.Sink().Texts(LogLevel::Error).front().find("NodeImgs") != std::string::npos)
        << log_.Sink().Texts(LogLevel::Error).front();
}

// The turn loop's order, checked on one seeded match's journal (log lines and roll records).
TEST_F(MatchScenarioTest, TheJournalOfASeededMatchFollowsTheTurnLoop) {
    EnterMatch(2, 7);
    ASSERT_TRUE(PlayToResult());
    std::vector<std::string> journal;
    for (const std::string& line : log_.Sink().Texts(LogLevel::Info)) {
        if (line.rfind("[DiceRolling]", 0) == 0 || line == "[BoardGame] NextTurn" ||
            line.rfind("record ", 0) == 0 || line.rfind("[BoardGame] Result", 0) == 0) {
            journal.push_back(line);
        }
    }
    ASSERT_GT(journal.size(), 100u);
    // Every roll is a throw, then its record; a roll ends its pawn's turn (one NextTurn) unless it
    // was a double; the result is the last entry.
    std::size_t record = 0;
    for (std::size_t i = 0; i < journal.size(); ++i) {
        if (journal[i].rfind("record ", 0) != 0) {
            continue;
        }
        ASSERT_LT(record, records_.size());
        const FbTurnRecord& r = records_[record++];
        ASSERT_GT(i, 0u);
        EXPECT_EQ(journal[i - 1].rfind("[DiceRolling]", 0), 0u) << "entry " << i;
        // A landing on vacation throws once more inside the square's action.
        const bool escapeThrow = r.nodeType == eBoardNodeType::Vacation && r.fromNode != r.toNode;
        if (!escapeThrow) {
            EXPECT_EQ(journal[i - 1], "[DiceRolling]" + std::to_string(r.diceTotal)) << "entry " << i;
        }
        if (i + 1 < journal.size() && journal[i + 1].rfind("[BoardGame] Result", 0) != 0) {
            const bool lockedStay = r.fromNode == r.toNode && r.nodeType == eBoardNodeType::Vacation;
            const bool rollsAgain = r.isDouble && !r.gameOver[r.playerIndex];
            EXPECT_EQ(journal[i + 1] == "[BoardGame] NextTurn", !rollsAgain || (lockedStay && !r.isDouble))
                << "entry " << i << ": " << r.Describe();
        }
    }
    EXPECT_EQ(record, records_.size());
    EXPECT_EQ(journal.back().rfind("[BoardGame] Result", 0), 0u);
    // Turn order: after a NextTurn the next pawn in order (or the one after an out pawn) rolls.
    for (std::size_t k = 1; k < records_.size(); ++k) {
        const FbTurnRecord& a = records_[k - 1];
        const FbTurnRecord& b = records_[k];
        if (b.playerIndex != a.playerIndex) {
            int next = (a.playerIndex + 1) % static_cast<int>(a.money.size());
            while (a.gameOver[next]) {
                next = (next + 1) % static_cast<int>(a.money.size());
            }
            EXPECT_EQ(b.playerIndex, next) << k;
        }
    }
}

// Vacation: the arrival locks the pawn (a double on the escape throw frees it at once); then each
// of its next turns is a throw only, until a double frees it and it moves in that same turn.
TEST_F(MatchScenarioTest, VacationLocksUntilADoubleOrTwoThrowOnlyTurns) {
    EnterMatch(3, 99);
    ASSERT_TRUE(PlayToResult());
    int episodes = 0;
    for (std::size_t k = 0; k < records_.size(); ++k) {
        const FbTurnRecord& arrival = records_[k];
        if (arrival.nodeType != eBoardNodeType::Vacation || arrival.fromNode == arrival.toNode) {
            continue;
        }
        ++episodes;
        // The pawn's following rolls.
        std::vector<const FbTurnRecord*> next;
        for (std::size_t j = k + 1; j < records_.size() && next.size() < 4; ++j) {
            if (records_[j].playerIndex == arrival.playerIndex) {
                next.push_back(&records_[j]);
            }
        }
        int stays = 0;
        for (const FbTurnRecord* roll : next) {
            if (roll->fromNode != 8 || roll->toNode != 8) {
                break;
            }
            ++stays;
            if (roll->isDouble) {
                break;  // freed: the next roll moves
            }
        }
        EXPECT_LE(stays, 2) << "a vacation lasts two throw-only turns at most";
    }
    EXPECT_GT(episodes, 0) << "the seeded match should send someone on vacation";
}

TEST_F(MatchScenarioTest, LobbyMatchLobbyMatchLeavesExactlyOneBoard) {
    auto liveBoards = [this] {
        int count = 0;
        Engine::Transform* root = Scene()->Setting.BoardGameRoot.get();
        for (int i = 0; i < root->childCount(); ++i) {
            count += root->GetChild(i)->sceneObject()->IsAlive() ? 1 : 0;
        }
        return count;
    };
    EnterMatch(1, 1);
    host_.RunFrames(5);
    EXPECT_EQ(liveBoards(), 1);
    ASSERT_TRUE(KSceneManager::Instance()->ChangeScene<FbScene_Lobby>().Result());
    host_.RunFrames(1);
    EXPECT_EQ(liveBoards(), 0);
    EnterMatch(1, 1);
    host_.RunFrames(1);
    Scene()->ResetBoardGame();
    host_.RunFrames(1);
    EXPECT_EQ(liveBoards(), 1);
    // The templates stay asleep.
    for (const auto& prefab : Scene()->BoardGamePrefabs()) {
        EXPECT_FALSE(prefab->sceneObject()->activeSelf());
    }
}

// A stage's board is read when the stage is first entered, then kept: the game starts with none.
TEST_F(MatchScenarioTest, AStagesBoardIsReadWhenItIsFirstEnteredAndKept) {
    EXPECT_TRUE(Scene()->BoardGamePrefabs().empty());
    EnterMatch(2, 1);
    ASSERT_NE(Board(), nullptr);
    EXPECT_EQ(Board()->Stage(), 2);
    ASSERT_EQ(Scene()->BoardGamePrefabs().size(), 1u);
    FbBoardGame* stage2 = Scene()->BoardGamePrefabs()[0].get();
    EXPECT_EQ(stage2->Stage(), 2);
    ASSERT_TRUE(KSceneManager::Instance()->ChangeScene<FbScene_Lobby>().Result());
    EnterMatch(3, 1);
    EXPECT_EQ(Board()->Stage(), 3);
    ASSERT_TRUE(KSceneManager::Instance()->ChangeScene<FbScene_Lobby>().Result());
    EnterMatch(2, 1);
    EXPECT_EQ(Board()->Stage(), 2);
    EXPECT_EQ(Scene()->BoardGamePrefabs().size(), 2u);
    EXPECT_EQ(Scene()->FindBoardGamePrefab(2), stage2) << "a board read once is not read again";
    EXPECT_TRUE(log_.Sink().Texts(LogLevel::Error).empty());
}

// The travel pick takes only a press that begins while picking, off the user interface, on a
// square that is not the travel corner.
TEST_F(MatchScenarioTest, TheTravelPickTakesOnlyAFreshTapOnAnotherSquare) {
    EnterMatch(1, 11);
    FbBoardGame* board = Board();
    board->DiceManager()->_use_debug_dice = true;
    board->DiceManager()->_debug_dice_value = 24;
    autoTravel_ = false;
    FbWindow_Event* notice = Scene()->Window_Event();
    ASSERT_TRUE(PlayUntil([&] { return notice->IsOpend(); }));
    FbPlayer* pupil = board->MyPlayer();
    ASSERT_EQ(pupil->CurrentNodeIndex(), 24);
    auto screenOf = [&](int index) {
        const Engine::Vector3 p = Engine::Camera::main()->WorldToScreenPoint(board->GetNode(index)->Pos());
        return Engine::Vector2(p.x, p.y);
    };
    // A finger that went down while the travel notice was up, still on the screen and dragging
    // once the pick begins.
    pointer_.AtNextFrame().TouchBegin(0, screenOf(28));
    host_.RunFrames(1);
    notice->OnClick_Close();
    ASSERT_TRUE(PlayUntil([&] { return board->IsPickingTravel(); }));
    pointer_.AtNextFrame().TouchMove(0, screenOf(29));
    host_.RunFrames(3);
    EXPECT_TRUE(board->IsPickingTravel());
    pointer_.AtNextFrame().TouchEnd(0, screenOf(29));
    host_.RunFrames(2);
    EXPECT_TRUE(board->IsPickingTravel());
    EXPECT_EQ(pupil->CurrentNodeIndex(), 24);
    // A tap on the pupil's panel of the heads-up window (it lies over the board's near corner),
    // then on the travel corner itself.
    const Engine::Vector2 panel(160, 90);
    ASSERT_FALSE(Engine::EventSystem::current()->RaycastAll(panel).empty());
    pointer_.AtNextFrame().Click(panel);
    host_.RunFrames(3);
    EXPECT_TRUE(board->IsPickingTravel());
    pointer_.AtNextFrame().Click(screenOf(24));
    host_.RunFrames(3);
    EXPECT_TRUE(board->IsPickingTravel());
    EXPECT_EQ(pupil->CurrentNodeIndex(), 24);
    // A fresh tap on square 28 flies there.
    pointer_.AtNextFrame().Click(screenOf(28));
    ASSERT_TRUE(PlayUntil([&] { return pupil->CurrentNodeIndex() == 28; }));
}

// At the head of a turn the current pawn shows its own look, its face in full and the finger; the
// others stay in their own colour, only lighter (opaque, clearly not white), with faint faces. The
// pupil's pawn carries its "나" on every turn, its own and the computers'.
TEST_F(MatchScenarioTest, TheCurrentPawnStandsOutAndTheOthersStayInTheirColour) {
    EnterMatch(1, 8);
    FbBoardGame* board = Board();
    Engine::Material* alpha = FbRoot::Instance()->GameSetting.AlphaMat.get();
    ASSERT_NE(alpha, nullptr);
    Engine::SceneObject* panels = Scene()->Window_BoardGame()->BaseSetting._root_playerinfo.get();
    auto checkTurn = [&](FbPlayer* expectedCurrent) {
        for (int i = 0; i < board->PlayerCount(); ++i) {
            SCOPED_TRACE(i);
            FbPlayer* pawn = board->Players()[i];
            const bool current = pawn == board->CurrentPlayer();
            ASSERT_EQ(current, pawn == expectedCurrent);
            const Engine::Color own = pawn->Setting.PersonalColor;
            int coloured = 0;
            for (auto* renderer : pawn->GetComponentsInChildren<Engine::SkinnedMeshRenderer>()) {
                const std::string& part = renderer->sceneObject()->name();
                SCOPED_TRACE(part);
                const Engine::Material* drawn = renderer->drawnMaterial();
                ASSERT_NE(drawn, nullptr);
                EXPECT_NE(drawn, alpha);
                if (part != "Body" && part != "Head" && part != "Base") {
                    continue;
                }
                ++coloured;
                const Engine::Color c = drawn->color;
                EXPECT_GE(c.a, 0.99f) << "a pawn is never see-through";
                if (current) {
                    EXPECT_EQ(c, own);
                    continue;
                }
                const float ownChannels[3] = {own.r, own.g, own.b};
                const float channels[3] = {c.r, c.g, c.b};
                float lighter = 0, farthestFromWhite = 0;
                for (int k = 0; k < 3; ++k) {
                    EXPECT_GE(channels[k], ownChannels[k] - 1e-4f);
                    lighter = std::max(lighter, channels[k] - ownChannels[k]);
                    farthestFromWhite = std::max(farthestFromWhite, 1 - channels[k]);
                    for (int j = 0; j < 3; ++j) {
                        if (ownChannels[k] > ownChannels[j] + 0.05f) {
                            EXPECT_GT(channels[k], channels[j])
                                << "its own hue, channel " << k << " over " << j;
                        }
                    }
                }
                EXPECT_GT(lighter, 0.1f) << "a waiting pawn is lighter than the one whose turn it is";
                EXPECT_GT(farthestFromWhite, 0.3f) << "and still far from a white ghost";
            }
            EXPECT_EQ(coloured, 3) << "body, head and disc";
            Engine::SceneObject* mark = pawn->_me_mark.get();
            ASSERT_NE(mark, nullptr);
            EXPECT_EQ(mark->activeInHierarchy(), pawn->IsMyPlayer());
            if (pawn->IsMyPlayer()) {
                // Turned as the camera is, so its "나" reads upright whichever way the pawn faces.
                const Engine::Transform* view = Engine::Camera::main()->transform();
                EXPECT_GT(Engine::Vector3::Dot(mark->transform()->forward(), view->forward()), 0.999f);
                EXPECT_GT(Engine::Vector3::Dot(mark->transform()->up(), view->up()), 0.999f);
            }
            Engine::SceneObject* panel = panels->GetChild(pawn->Setting._playerID);
            for (auto* image : panel->GetComponentsInChildren<Engine::Image>(true)) {
                if (image->sceneObject()->name() == "Finger") {
                    EXPECT_EQ(image->sceneObject()->activeSelf(), current);
                } else if (image->sceneObject()->name() == "Face") {
                    EXPECT_FLOAT_EQ(image->color.a, current ? 1.0f : 0.2f);
                }
            }
        }
    };
    ASSERT_TRUE(PlayUntil([&] { return board->IsWaitingForRoll(); }));
    ASSERT_TRUE(board->Players()[0]->IsMyPlayer());
    checkTurn(board->Players()[0]);
    // A computer's turn: it rolls at once, so catch it while its pawn walks.
    FbPlayer* computer = board->Players()[1];
    ASSERT_TRUE(PlayUntil([&] { return board->CurrentPlayer() == computer; }));
    host_.RunFrames(2);
    checkTurn(computer);
}

// Going out: the game-over stamp and the sad face show, and the badge counts from the last place
// (the first pawn out is fourth, the next third).
TEST_F(MatchScenarioTest, PawnsGoingOutTakeTheLastPlacesInTurn) {
    EnterMatch(1, 8);
    FbBoardGame* board = Board();
    ASSERT_TRUE(PlayUntil([&] { return board->IsWaitingForRoll(); }));
    const auto& badges = Scene()->Setting.RankImgs;
    Engine::SceneObject* panels = Scene()->Window_BoardGame()->BaseSetting._root_playerinfo.get();
    auto panelImage = [&](FbPlayer* pawn, const std::string& name, bool byParent) -> Engine::Image* {
        for (auto* image :
             panels->GetChild(pawn->Setting._playerID)->GetComponentsInChildren<Engine::Image>(true)) {
            const Engine::SceneObject* object =
                byParent ? image->sceneObject()->parent() : image->sceneObject();
            if (object && object->name() == name) {
                return image;
            }
        }
        return nullptr;
    };
    FbPlayer* second = board->Players()[1];
    FbPlayer* fourth = board->Players()[3];
    second->GameOver();
    fourth->GameOver();
    EXPECT_EQ(panelImage(second, "Rank", true)->sprite.get(), badges[3].get());
    EXPECT_EQ(panelImage(fourth, "Rank", true)->sprite.get(), badges[2].get());
    EXPECT_TRUE(panelImage(second, "Gameover", false)->sceneObject()->activeSelf());
    EXPECT_TRUE(panelImage(second, "Sad", false)->sceneObject()->activeSelf());
    EXPECT_FALSE(panelImage(board->Players()[2], "Gameover", false)->sceneObject()->activeSelf());
    EXPECT_EQ(board->GameOverPlayerCount(), 2);
    EXPECT_FALSE(board->CheckGameEnd());
    board->Players()[2]->GameOver();
    EXPECT_TRUE(board->CheckGameEnd()) << "a third pawn out ends the match";
}

// With equal money the pawn earlier in turn order ranks first.
TEST_F(MatchScenarioTest, EqualMoneyKeepsTurnOrderInTheRanking) {
    EnterMatch(1, 5);
    std::vector<FbPlayer*> players = Board()->Players();
    for (FbPlayer* player : players) {
        player->_money = 120000;
    }
    EXPECT_EQ(Board()->RankingText(), "1. 1번(나) 120,000, 2. 2번 120,000, 3. 3번 120,000, 4. 4번 120,000");
    players[2]->_money = 130000;
    EXPECT_EQ(Board()->RankingText(), "1. 3번 130,000, 2. 1번(나) 120,000, 3. 2번 120,000, 4. 4번 120,000");
}

// Mended faults of the scene and the match.
TEST_F(MatchScenarioTest, AStageWithoutABoardIsRefusedWithOneErrorAndTheLobbyComesBack) {
    struct Case {
        const char* name;
        int stage;
        std::function<void(FbScene_BoardGame&)> spoil;
        const char* error;
    };
    const Case cases[] = {
        {"stage 0", 0, [](FbScene_BoardGame&) {}, "there is no board template for stage 0"},
        {"no dice manager", 2,
         [](FbScene_BoardGame& s) { s.FindBoardGamePrefab(2)->Setting.DiceManager = nullptr; },
         "lacks a dice manager"},
        {"no node root", 3,
         [](FbScene_BoardGame& s) { s.FindBoardGamePrefab(3)->Setting.BoardNodeRoot = nullptr; },
         "lacks a node root"},
        {"no pawns", 4, [](FbScene_BoardGame& s) { s.FindBoardGamePrefab(4)->Setting.PlayerRoot = nullptr; },
         "lacks pawns"},
        {"short table", 5,
         [](FbScene_BoardGame&) {
             FbRoot::Instance()->GameSetting._database_board[4] = new Engine::TextAsset(
                 "short", "Idx\tName\tType\tRank\tBuy\tRoyaltie\n1\tA\tEstate\tOrange\t1\t1\n");
         },
         "a row for every estate square (20 squares, 1 rows in the table of stage 5)"},
        // The board files, read when their stage is entered.
        {"no board file", 6,
         [](FbScene_BoardGame& s) { s.Setting.BoardGamePrefabPaths[5] = "Prefabs/Boards/NoSuchBoard"; },
         "the board file of stage 6 could not be read: no SceneObject at 'Prefabs/Boards/NoSuchBoard'"},
        {"a file of another kind", 6,
         [](FbScene_BoardGame& s) { s.Setting.BoardGamePrefabPaths[5] = "Data/Board/Stage6"; },
         "the board file of stage 6 could not be read: 'Data/Board/Stage6' is a TextAsset"},
        {"not a board", 6,
         [](FbScene_BoardGame& s) { s.Setting.BoardGamePrefabPaths[5] = "Prefabs/Board/Marker"; },
         "the board file of stage 6 (Prefabs/Board/Marker) holds no board"},
        {"another stage's board", 6,
         [](FbScene_BoardGame& s) { s.Setting.BoardGamePrefabPaths[5] = "Prefabs/Boards/Stage4"; },
         "the board file of stage 6 (Prefabs/Boards/Stage4) is the board of stage 4"},
        {"beyond the board files", 7, [](FbScene_BoardGame&) {}, "there is no board template for stage 7"},
    };
    std::vector<std::unique_ptr<Engine::TextAsset>> keep;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene wakes (and finds its templates) on its first entry; spoil them after that.
        EnterMatch(1, 1);
        ASSERT_TRUE(KSceneManager::Instance()->ChangeScene<FbScene_Lobby>().Result());
        c.spoil(*Scene());
        if (std::string(c.name) == "short table") {
            keep.emplace_back(FbRoot::Instance()->GameSetting._database_board[4].get());
        }
        log_.Sink().Clear();
        EnterMatch(c.stage, 1);
        host_.RunFrames(2);
        const auto errors = log_.Sink().Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        EXPECT_EQ(Board(), nullptr);
        EXPECT_EQ(KScene::Current(), FbRoot::Instance()->Scene_Lobby());
        EXPECT_EQ(FbNetDataCenter::Stage, 0);
    }
}

TEST_F(MatchScenarioTest, ANewMatchStartsAtNormalSpeedAndPauseKeepsTheSpeedSet) {
    EnterMatch(1, 1);
    Scene()->SetTimeScale(2);
    Scene()->Pause(true);
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
    Scene()->Pause(false);
    EXPECT_EQ(Engine::Time::timeScale(), 2.0f);
    Scene()->ResetBoardGame();
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(Scene()->TimeScale(), 1.0f);
}

TEST_F(MatchScenarioTest, TheRollCommandIsTakenOnceAndOnlyWhenOffered) {
    EnterMatch(1, 3);
    FbBoardGame* board = Board();
    board->SetPlayerCommand(ePlayerCommand::RollDice);  // nothing offered yet
    EXPECT_EQ(board->PlayerCommand(), ePlayerCommand::None);
    host_.RunUntil([&] { return board->IsWaitingForRoll(); }, 1000);
    ASSERT_TRUE(board->IsWaitingForRoll());
    board->SetPlayerCommand(ePlayerCommand::RollDice);
    host_.RunFrames(1);
    // Taken: the button is gone and a second tap while the dice roll is not kept for later.
    EXPECT_FALSE(board->IsWaitingForRoll());
    board->SetPlayerCommand(ePlayerCommand::RollDice);
    EXPECT_EQ(board->PlayerCommand(), ePlayerCommand::None);
    EXPECT_TRUE(board->DiceManager()->IsDiceRolling());
}

}  // namespace
}  // namespace Oskel::Pennyroad
