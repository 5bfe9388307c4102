/*
 * Exercises two static helpers of FbBase: the formatting of money with grouped digits, and the
 * conversion of tab-separated text into typed rows. Estate tables go through ReadEstates, while
 * one quiz table is built directly. The conversion has three outcomes to tell apart: nullopt when
 * no line feed closes the header, a vector of rows that may be empty, and an FbTableError whose
 * message names the line and column. The tests share nothing but the constant header, so their
 * order does not matter.
 */
#include <optional>
#include <string>
#include <vector>

#include "game/core/FbBase.h"
#include "game/core/FbDataInfo_Estate.h"
#include "game/core/FbDataInfo_Quiz.h"
#include "game/core/FbTableError.h"
#include "platform/resources/TextAsset.h"

#include <gtest/gtest.h>

namespace {

using Oskel::Pennyroad::eBoardNodeType;
using Oskel::Pennyroad::eEstateRank;
using Oskel::Pennyroad::FbBase;
using Oskel::Pennyroad::FbDataInfo_Estate;
using Oskel::Pennyroad::FbDataInfo_Quiz;
using Oskel::Pennyroad::FbTableError;

TEST(FbBaseTest, ToKoreaMoneyGroupsDigitsInThrees) {
    struct Case {
        int num;
        bool frontSign;
        const char* expected;
    };
    // -300000 has six digits, so a sign counted as a digit would put a comma right after the
    // minus. The last value is the smallest 32-bit int: its magnitude does not fit an int, so
    // negating it before formatting would overflow, and the literal is written as a subtraction
    // for the same reason.
    const Case cases[] = {
        {0, false, "0"},
        {999, false, "999"},
        {1000, false, "1,000"},
        {30000, false, "30,000"},
        {1000000, false, "1,000,000"},
        {1234567, false, "1,234,567"},
        {-30000, false, "-30,000"},
        {-300000, false, "-300,000"},
        {-999, false, "-999"},
        {30000, true, "\\ 30,000"},
        {-1000, true, "\\ -1,000"},
        {2147483647, false, "2,147,483,647"},
        {-2147483647 - 1, false, "-2,147,483,648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.num);
        EXPECT_EQ(FbBase::ToKoreaMoney(c.num, c.frontSign), c.expected);
    }
}

// The asset lives only for this call, while the rows are handed back by value. A table that does
// not fit leaves through the exception, not as nullopt.
std::optional<std::vector<FbDataInfo_Estate>> ReadEstates(const std::string& text) {
    const Engine::TextAsset asset("estates", text);
    return FbBase::ConvertFromTextAsset<FbDataInfo_Estate>(asset);
}

// Ends without a line feed, so that a case can add its own line ending or leave it off.
const std::string kEstateHeader = "Idx\tName\tType\tRank\tBuy\tRoyaltie";

TEST(FbBaseTest, ConvertFromTextAssetNeedsAHeaderAndALineFeed) {
    EXPECT_EQ(ReadEstates(""), std::nullopt);
    EXPECT_EQ(ReadEstates(kEstateHeader), std::nullopt);
    const auto headerOnly = ReadEstates(kEstateHeader + "\n");
    ASSERT_TRUE(headerOnly.has_value());
    EXPECT_TRUE(headerOnly->empty());
    // A lone CR LF is a line feed once the returns are gone.
    const auto headerCrLf = ReadEstates(kEstateHeader + "\r\n");
    ASSERT_TRUE(headerCrLf.has_value());
    EXPECT_TRUE(headerCrLf->empty());
}

TEST(FbBaseTest, ConvertFromTextAssetReadsRowsInFileOrder) {
    struct Case {
        const char* name;
        std::string text;
    };
    // The same two estates, written every way a table arrives: trailing line feed or not, Windows
    // line ends, empty lines in between, enumerations by name or by number.
    const Case cases[] = {
        {"plain", kEstateHeader + "\n1\t서울\tEstate\tOrange\t200\t20\n2\t부산\tChance\tRed\t-5\t0"},
        {"trailing line feed",
         kEstateHeader + "\n1\t서울\tEstate\tOrange\t200\t20\n2\t부산\tChance\tRed\t-5\t0\n"},
        {"CR LF", kEstateHeader + "\r\n1\t서울\tEstate\tOrange\t200\t20\r\n2\t부산\tChance\tRed\t-5\t0\r\n"},
        {"empty lines",
         kEstateHeader + "\n\n1\t서울\tEstate\tOrange\t200\t20\n\n\n2\t부산\tChance\tRed\t-5\t0\n\n"},
        {"numbers for enumerations", kEstateHeader + "\n1\t서울\t1\t0\t200\t20\n2\t부산\t2\t3\t-5\t0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto estates = ReadEstates(c.text);
        ASSERT_TRUE(estates.has_value());
        // An empty line taken for a row would raise this count. The fatal check also stops the
        // test before the indexing below.
        ASSERT_EQ(estates->size(), 2u);
        const FbDataInfo_Estate& first = (*estates)[0];
        EXPECT_EQ(first.Idx, 1);
        EXPECT_EQ(first.Name, "서울");
        // In the last case the cell holds 1 here and 2 in the second row, which must read as
        // Estate and Chance; the ranks 0 and 3 must read as Orange and Red.
        EXPECT_EQ(first.Type, eBoardNodeType::Estate);
        EXPECT_EQ(first.Rank, eEstateRank::Orange);
        EXPECT_EQ(first.Buy, 200);
        EXPECT_EQ(first.Royaltie, 20);
        const FbDataInfo_Estate& second = (*estates)[1];
        EXPECT_EQ(second.Idx, 2);
        EXPECT_EQ(second.Name, "부산");
        EXPECT_EQ(second.Type, eBoardNodeType::Chance);
        EXPECT_EQ(second.Rank, eEstateRank::Red);
        EXPECT_EQ(second.Buy, -5);
    }
}

TEST(FbBaseTest, ConvertFromTextAssetFollowsTheTitlesNotTheFieldOrder) {
    // Royaltie stands last in the usual header and first here, so filling fields by position would
    // put the 7 elsewhere.
    const auto estates = ReadEstates("Royaltie\tName\n7\tA\n8\n");
    ASSERT_TRUE(estates.has_value());
    ASSERT_EQ(estates->size(), 2u);
    EXPECT_EQ((*estates)[0].Royaltie, 7);
    EXPECT_EQ((*estates)[0].Name, "A");
    // A short line leaves the remaining fields at their defaults.
    EXPECT_EQ((*estates)[1].Royaltie, 8);
    EXPECT_EQ((*estates)[1].Name, "");
    // Compared with a freshly built row, so the check follows the default of the struct if that
    // changes.
    EXPECT_EQ((*estates)[1].Type, FbDataInfo_Estate().Type);
    EXPECT_EQ((*estates)[1].Idx, 0);
}

TEST(FbBaseTest, ConvertFromTextAssetKeepsCellsAsTheyAre) {
    // Neighbouring tabs enclose empty cells and must not merge: after X come an empty Option3 and
    // an empty Option4, then the comment. Merged tabs would move the comment into Option3. Quotes
    // and outer spaces belong to the cell.
    const Engine::TextAsset asset("quiz",
                                  "Quiz\tCity\tAnswer\tOption1\tOption2\tOption3\tOption4\tComment\n"
                                  "\"서울은 수도?\"\t서울\t1\t O \tX\t\t\t\"설명\"\n");
    const auto quiz = FbBase::ConvertFromTextAsset<FbDataInfo_Quiz>(asset);
    ASSERT_TRUE(quiz.has_value());
    ASSERT_EQ(quiz->size(), 1u);
    EXPECT_EQ((*quiz)[0].Quiz, "\"서울은 수도?\"");
    EXPECT_EQ((*quiz)[0].Option1, " O ");
    EXPECT_EQ((*quiz)[0].Option3, "");
    EXPECT_EQ((*quiz)[0].Comment, "\"설명\"");
}

TEST(FbBaseTest, ConvertFromTextAssetRejectsTablesThatDoNotFit) {
    struct Case {
        const char* name;
        std::string text;
        const char* where;
    };
    const Case cases[] = {
        {"title naming no field", "Idx\tPrice\n1\t2\n", "line 2, column 2"},
        {"title in another letter case", "idx\n1\n", "line 2, column 1"},
        {"private base field", "_guid\n1\n", "line 2, column 1"},
        {"enumeration name in another case", kEstateHeader + "\n1\tA\testate\n", "line 2, column 3"},
        {"enumeration value too large", kEstateHeader + "\n1\tA\t99999999999\n", "line 2, column 3"},
        {"integer that is no number", kEstateHeader + "\n1\tA\tEstate\tRed\t1,000\n", "line 2, column 5"},
        {"integer beyond 32 bits", kEstateHeader + "\n2147483648\n", "line 2, column 1"},
        {"more cells than titles", "Idx\tName\n1\tA\n2\tB\textra\n", "line 3, column 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Caught by hand because the message is checked too, not just the type of the exception.
        try {
            ReadEstates(c.text);
            ADD_FAILURE() << "no error";
        } catch (const FbTableError& error) {
            EXPECT_NE(std::string(error.what()).find(c.where), std::string::npos) << error.what();
        }
    }
}

TEST(FbBaseTest, ConvertFromTextAssetLooksTitlesUpOnlyForCellsPresent) {
    // The unknown title is never reached: no line has a cell under it.
    const auto estates = ReadEstates("Idx\tNoSuchField\n5\n");
    ASSERT_TRUE(estates.has_value());
    ASSERT_EQ(estates->size(), 1u);
    EXPECT_EQ((*estates)[0].Idx, 5);
}

}  // namespace
