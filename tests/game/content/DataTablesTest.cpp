#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/core/FbBase.h"
#include "game/core/FbDataInfo_Estate.h"
#include "game/core/FbDataInfo_Quiz.h"
#include "game/core/eBoardNodeType.h"
#include "game/core/eEstateRank.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/resources/Resources.h"
#include "platform/resources/TextAsset.h"
#include "platform/scene/Runtime.h"
#include "tests/support/ShippedResources.h"

#include <gtest/gtest.h>

namespace Oskel::Pennyroad {
namespace {

using Engine::LogLevel;
using Engine::Resources;
using Engine::TextAsset;

constexpr int kStages = 6;
// The board squares that carry an estate, in board order: per side of eight, squares 1, 2, 4, 5
// and 7 (0 is the corner, 3 and 6 golden keys).
constexpr std::array<int, 20> kEstateSquares = {1,  2,  4,  5,  7,  9,  10, 12, 13, 15,
                                                17, 18, 20, 21, 23, 25, 26, 28, 29, 31};

// An O/X question leaves both of the last two choices empty; the quiz window shows O and X then.
bool IsOX(const FbDataInfo_Quiz& q) {
    return q.Option3.empty() && q.Option4.empty();
}

// The choice numbers the quiz window counts as right: n is right when its digit occurs in Answer.
std::vector<int> RightChoices(const FbDataInfo_Quiz& q) {
    std::vector<int> right;
    for (int n = 1; n <= (IsOX(q) ? 2 : 4); ++n) {
        if (q.Answer.find(std::to_string(n)) != std::string::npos) {
            right.push_back(n);
        }
    }
    return right;
}

const std::string& Option(const FbDataInfo_Quiz& q, int n) {
    const std::array<const std::string*, 4> options = {&q.Option1, &q.Option2, &q.Option3, &q.Option4};
    return *options.at(static_cast<std::size_t>(n - 1));
}

// The shipped tables, read through the resource folder and the game's table loader as a match
// and the quiz window read them.
class DataTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Testing::UseShippedResources();
        for (int stage = 1; stage <= kStages; ++stage) {
            boards_.push_back(Read<FbDataInfo_Estate>("Data/Board/Stage" + std::to_string(stage)));
        }
        quiz_ = Read<FbDataInfo_Quiz>("Data/Quiz");
        ASSERT_TRUE(log_.Sink().Texts(LogLevel::Error).empty());
    }

    template <class T>
    std::vector<T> Read(const std::string& path) {
        const TextAsset* table = Resources::Load<TextAsset>(path);
        EXPECT_NE(table, nullptr) << path;
        if (!table) {
            return {};
        }
        auto rows = FbBase::ConvertFromTextAsset<T>(*table);
        EXPECT_TRUE(rows.has_value()) << path;
        return rows.value_or(std::vector<T>{});
    }

    // The questions of every estate name, in table order.
    std::map<std::string, std::vector<const FbDataInfo_Quiz*>> QuestionsByCity() const {
        std::map<std::string, std::vector<const FbDataInfo_Quiz*>> byCity;
        for (const FbDataInfo_Quiz& q : quiz_) {
            byCity[q.City].push_back(&q);
        }
        return byCity;
    }

    Engine::ScopedLogCapture log_;
    Engine::Runtime runtime_;
    Engine::HeadlessHost host_{runtime_, 1.0 / 60.0};
    std::vector<std::vector<FbDataInfo_Estate>> boards_;
    std::vector<FbDataInfo_Quiz> quiz_;
};

TEST_F(DataTablesTest, EveryBoardHasTwentyEstatesInBoardOrderWithBandsAndRisingPrices) {
    ASSERT_EQ(boards_.size(), static_cast<std::size_t>(kStages));
    std::set<std::string> names;
    for (int stage = 1; stage <= kStages; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        const std::vector<FbDataInfo_Estate>& board = boards_[stage - 1];
        ASSERT_EQ(board.size(), kEstateSquares.size());
        for (std::size_t k = 0; k < board.size(); ++k) {
            const FbDataInfo_Estate& e = board[k];
            SCOPED_TRACE(e.Name);
            EXPECT_EQ(e.Idx, kEstateSquares[k]);
            EXPECT_EQ(e.Type, eBoardNodeType::Estate);
            // One colour band per side of the board.
            EXPECT_EQ(static_cast<int>(e.Rank), kEstateSquares[k] / 8);
            EXPECT_FALSE(e.Name.empty());
            EXPECT_TRUE(names.insert(e.Name).second) << "the name is on two boards";
            EXPECT_GT(e.Royaltie, 0);
            EXPECT_LT(e.Royaltie, e.Buy);
            if (k > 0) {
                EXPECT_GT(e.Buy, board[k - 1].Buy);
                EXPECT_GE(e.Royaltie, board[k - 1].Royaltie);
            }
        }
        // A later board is dearer square for square.
        if (stage > 1) {
            for (std::size_t k = 0; k < board.size(); ++k) {
                EXPECT_GT(board[k].Buy, boards_[stage - 2][k].Buy) << "square " << kEstateSquares[k];
            }
        }
    }
}

TEST_F(DataTablesTest, EveryEstateHasThreeQuestionsWithAnOXAndAFourChoiceOne) {
    const auto byCity = QuestionsByCity();
    for (const auto& board : boards_) {
        for (const FbDataInfo_Estate& e : board) {
            SCOPED_TRACE(e.Name);
            const auto found = byCity.find(e.Name);
            ASSERT_NE(found, byCity.end()) << "no question for the estate";
            const auto& questions = found->second;
            EXPECT_GE(questions.size(), 3u);
            int ox = 0;
            for (const FbDataInfo_Quiz* q : questions) {
                ox += IsOX(*q) ? 1 : 0;
            }
            EXPECT_GE(ox, 1) << "no O/X question";
            EXPECT_GE(static_cast<int>(questions.size()) - ox, 1) << "no four-choice question";
        }
    }
}

TEST_F(DataTablesTest, EveryQuestionBelongsToAnEstateAndNamesIt) {
    std::set<std::string> names;
    for (const auto& board : boards_) {
        for (const FbDataInfo_Estate& e : board) {
            names.insert(e.Name);
        }
    }
    ASSERT_FALSE(quiz_.empty());
    for (const FbDataInfo_Quiz& q : quiz_) {
        SCOPED_TRACE(q.Quiz);
        EXPECT_TRUE(names.count(q.City)) << "City is no estate name: " << q.City;
        // The window paints the name red in the question; a question that never names its place
        // would show nothing of it.
        EXPECT_NE(q.Quiz.find(q.City), std::string::npos);
        EXPECT_FALSE(q.Comment.empty());
        // Quotes would be stripped before display; texts must not rely on them.
        for (const std::string* text :
             {&q.Quiz, &q.Option1, &q.Option2, &q.Option3, &q.Option4, &q.Comment}) {
            EXPECT_EQ(text->find('"'), std::string::npos) << *text;
        }
    }
}

TEST_F(DataTablesTest, AnswersPointAtNonEmptyChoicesAndLeaveSomeWrong) {
    ASSERT_FALSE(quiz_.empty());
    for (const FbDataInfo_Quiz& q : quiz_) {
        SCOPED_TRACE(q.Quiz);
        EXPECT_FALSE(q.Option1.empty());
        EXPECT_FALSE(q.Option2.empty());
        if (IsOX(q)) {
            EXPECT_EQ(q.Option1, "O");
            EXPECT_EQ(q.Option2, "X");
        } else {
            EXPECT_FALSE(q.Option3.empty());
            EXPECT_FALSE(q.Option4.empty());
            const std::set<std::string> distinct = {q.Option1, q.Option2, q.Option3, q.Option4};
            EXPECT_EQ(distinct.size(), 4u) << "a choice repeats";
        }
        // Every digit of Answer names a choice that is shown.
        for (char c : q.Answer) {
            if (c >= '0' && c <= '9') {
                const int n = c - '0';
                ASSERT_GE(n, 1) << "Answer " << q.Answer;
                ASSERT_LE(n, IsOX(q) ? 2 : 4) << "Answer " << q.Answer;
                EXPECT_FALSE(Option(q, n).empty()) << "Answer " << q.Answer;
            }
        }
        const std::vector<int> right = RightChoices(q);
        if (IsOX(q)) {
            EXPECT_EQ(right.size(), 1u) << "O/X needs exactly one of O and X right: " << q.Answer;
        } else {
            EXPECT_GE(right.size(), 1u) << "no right choice: " << q.Answer;
            EXPECT_LT(right.size(), 4u) << "every choice right: " << q.Answer;
        }
    }
}

TEST_F(DataTablesTest, NoQuestionIsAskedTwice) {
    std::set<std::string> texts;
    for (const FbDataInfo_Quiz& q : quiz_) {
        EXPECT_TRUE(texts.insert(q.Quiz).second) << "asked twice: " << q.Quiz;
    }
    EXPECT_EQ(texts.size(), quiz_.size());
}

}  // namespace
}  // namespace Oskel::Pennyroad
