#include <ostream>
#include <string>
#include <string_view>

#include "platform/text/Format.h"

#include <gtest/gtest.h>

namespace Game {

// A value type that formats itself with the item's format, like an IFormattable.
struct Money {
    long long won = 0;
    std::string ToString(std::string_view format) const {
        return Engine::Format(format.empty() ? "{0}원" : std::string("{0:") + std::string(format) + "}원",
                              won);
    }
};

// A type with only a plain ToString: the item's format is ignored.
struct Tag {
    std::string ToString() const { return "<tag>"; }
};

// A type known only through a stream operator.
struct Point {
    int x = 0;
    int y = 0;
};
std::ostream& operator<<(std::ostream& stream, const Point& point) {
    return stream << '(' << point.x << ", " << point.y << ')';
}

enum class Suit { Hearts, Spades };

}  // namespace Game

// A specialisation wins over the members the type also has.
template <>
struct Engine::Formatter<Game::Suit> {
    static void Append(std::string& out, Game::Suit suit, std::string_view format) {
        out += suit == Game::Suit::Hearts ? "Hearts" : "Spades";
        if (format == "short") {
            out.resize(out.size() - 5);
        }
    }
};

namespace Engine {
namespace {

TEST(FormatArgTest, CustomTypesFormatThroughTheirOwnMembers) {
    const Game::Money money{1234567};
    EXPECT_EQ(Format("{0}", money), "1234567원");
    EXPECT_EQ(Format("{0:N0}", money), "1,234,567원");
    EXPECT_EQ(Format("[{0,12:N0}]", money), "[  1,234,567원]");
    EXPECT_EQ(Format("{0} {0:X}", Game::Tag{}), "<tag> <tag>");
    EXPECT_EQ(Format("at {0}", Game::Point{3, -4}), "at (3, -4)");
    EXPECT_EQ(Format("{0} {1:short}", Game::Suit::Hearts, Game::Suit::Spades), "Hearts S");
}

TEST(FormatArgTest, CustomFormatErrorsNameTheItem) {
    const Game::Money money{5};
    try {
        Format("total {0:Q}", money);
        FAIL() << "no FormatError";
    } catch (const FormatError& error) {
        EXPECT_NE(std::string(error.what()).find("\"{0:Q}\""), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace Engine
