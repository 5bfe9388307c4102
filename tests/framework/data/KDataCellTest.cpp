// The one cell rule every table reader shares: a cell fills a field with a valid value of the
// field's type, or leaves it untouched and says so.
#include <cstdint>
#include <string>

#include <boost/describe/enum.hpp>

#include "framework/data/KDataCell.h"
#include "platform/reflect/Reflect.h"

#include <gtest/gtest.h>

namespace KDataCellTestTypes {
enum class Kind { Land = 0, Sea = 1, Sky = 2 };
BOOST_DESCRIBE_ENUM(Kind, Land, Sea, Sky)
}  // namespace KDataCellTestTypes

ENGINE_REFLECT(KDataCellTestTypes::Kind);

namespace {

using KDataCellTestTypes::Kind;
using Oskel::KDataCell;

// Stores `text` into a field that holds `before`; returns whether it took and what the field holds.
template <class T>
std::pair<bool, T> StoreInto(T before, std::string_view text) {
    T field = before;
    const bool stored = KDataCell::Store(Engine::ValueRef(field), text);
    return {stored, field};
}

TEST(KDataCellTest, AValidValueFillsTheFieldAnythingElseLeavesItAlone) {
    struct IntCase {
        const char* text;
        bool stored;
        std::int32_t value;
    };
    const IntCase ints[] = {
        {"42", true, 42},         {" -7 ", true, -7},  {"2147483647", true, 2147483647},
        {"2147483648", false, 5}, {"1,000", false, 5}, {"", false, 5},
        {"12abc", false, 5},      {"3.5", false, 5},
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StoreInto<std::int32_t>(5, c.text), std::make_pair(c.stored, c.value));
    }
    struct KindCase {
        const char* text;
        bool stored;
        Kind value;
    };
    const KindCase kinds[] = {
        {"Sea", true, Kind::Sea},
        {"2", true, Kind::Sky},
        {"sea", false, Kind::Land},
        {"Ocean", false, Kind::Land},
    };
    for (const KindCase& c : kinds) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StoreInto<Kind>(Kind::Land, c.text), std::make_pair(c.stored, c.value));
    }
    EXPECT_EQ(StoreInto<bool>(false, "TRUE"), std::make_pair(true, true));
    EXPECT_EQ(StoreInto<bool>(true, "yes"), std::make_pair(false, true));
    EXPECT_EQ(StoreInto<std::uint8_t>(1, "256"), std::make_pair(false, std::uint8_t{1}));
    EXPECT_EQ(StoreInto<std::string>("x", " as it is "), std::make_pair(true, std::string(" as it is ")));
}

TEST(KDataCellTest, CutKeepsEmptyPieces) {
    EXPECT_EQ(KDataCell::Cut("a\t\tb", '\t'), (std::vector<std::string_view>{"a", "", "b"}));
    EXPECT_EQ(KDataCell::Cut("", '\t'), (std::vector<std::string_view>{""}));
}

}  // namespace
