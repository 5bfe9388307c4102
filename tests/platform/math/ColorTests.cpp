/*
 * Checks Color, four float channels with no limit to the 0 to 1 range: named values, arithmetic,
 * interpolation, indexing and printing. Two kinds of comparison are in play: Equals is exact,
 * while == accepts small rounding differences. Computed results are therefore mostly compared with
 * ==, and constants with Equals.
 */
#include <limits>
#include <sstream>
#include <stdexcept>

#include "platform/math/Color.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(ColorNamed, NamedColoursAreOpaqueExceptClear) {
    struct Case {
        const char* name;
        Color color;
        Color expected;
    };
    // Yellow is not plain red plus green: its green is 235/255 and its blue 4/255. Clear differs
    // from black in alpha alone.
    const Case cases[] = {
        {"red", Color::red, {1, 0, 0, 1}},
        {"green", Color::green, {0, 1, 0, 1}},
        {"blue", Color::blue, {0, 0, 1, 1}},
        {"white", Color::white, {1, 1, 1, 1}},
        {"black", Color::black, {0, 0, 0, 1}},
        {"yellow", Color::yellow, {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}},
        {"cyan", Color::cyan, {0, 1, 1, 1}},
        {"magenta", Color::magenta, {1, 0, 1, 1}},
        {"gray", Color::gray, {0.5f, 0.5f, 0.5f, 1}},
        {"grey", Color::grey, {0.5f, 0.5f, 0.5f, 1}},
        {"clear", Color::clear, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.color.Equals(c.expected)) << c.color;
    }
    EXPECT_TRUE(Color().Equals(Color::clear));
    // Leaving out alpha gives an opaque colour, whereas the default constructor above gives a
    // fully transparent one.
    EXPECT_EQ(Color(0.2f, 0.4f, 0.6f).a, 1.0f);
}

TEST(ColorMath, OperatorsAndLerp) {
    const Color a(0.2f, 0.4f, 0.6f, 1.0f);
    const Color b(0.5f, 0.5f, 0.5f, 0.5f);
    // Sums are not clamped: 0.6 + 0.5 stays 1.1, and alpha is added like the other channels.
    EXPECT_TRUE((a + b) == Color(0.7f, 0.9f, 1.1f, 1.5f));
    EXPECT_TRUE((a - b) == Color(-0.3f, -0.1f, 0.1f, 0.5f));
    EXPECT_TRUE((a * b) == Color(0.1f, 0.2f, 0.3f, 0.5f));
    EXPECT_TRUE((a * 2.0f) == Color(0.4f, 0.8f, 1.2f, 2.0f));
    EXPECT_TRUE((2.0f * a) == a * 2.0f);
    EXPECT_TRUE((a / 2.0f) == Color(0.1f, 0.2f, 0.3f, 0.5f));
    Color c = a;
    // White is the identity for multiplication and clear for addition, so the exact Equals below
    // is a fair demand.
    c *= Color::white;
    c += Color::clear;
    EXPECT_TRUE(c.Equals(a));

    EXPECT_TRUE(Color::Lerp(Color::black, Color::white, 0.25f) == Color(0.25f, 0.25f, 0.25f, 1));
    EXPECT_TRUE(Color::Lerp(Color::black, Color::white, 4.0f).Equals(Color::white));
    EXPECT_TRUE(Color::Lerp(Color::black, Color::white, -4.0f).Equals(Color::black));
    // Going twice the way from 0 to 1 gives 2, but alpha stays 1 because both ends have it.
    EXPECT_TRUE(Color::LerpUnclamped(Color::black, Color::white, 2.0f) == Color(2, 2, 2, 1));
    EXPECT_TRUE(Color::Lerp(Color::clear, Color::red, 0.5f) == Color(0.5f, 0, 0, 0.5f));
}

TEST(ColorMath, EqualityIndexAndPrinting) {
    // The same pair is equal by == and unequal by Equals, which marks the difference between the
    // two.
    EXPECT_TRUE(Color(0.5f, 0.5f, 0.5f, 1) == Color(0.500001f, 0.5f, 0.5f, 1));
    EXPECT_FALSE(Color(0.5f, 0.5f, 0.5f, 1).Equals(Color(0.500001f, 0.5f, 0.5f, 1)));
    EXPECT_TRUE(Color(0.5f, 0.5f, 0.5f, 1) != Color(0.51f, 0.5f, 0.5f, 1));
    EXPECT_NEAR(Color::white.grayscale(), 1.0f, 1e-6f);
    EXPECT_NEAR(Color::green.grayscale(), 0.587f, 1e-6f);
    // The alpha of 1 is larger but does not take part; the result is the greatest of red, green
    // and blue.
    EXPECT_EQ(Color(0.1f, 0.7f, 0.3f).maxColorComponent(), 0.7f);

    Color c(1, 2, 3, 4);
    EXPECT_EQ(c[0], 1.0f);
    c[3] = 0.5f;
    EXPECT_EQ(c.a, 0.5f);
    EXPECT_THROW(c[4], std::out_of_range);
    EXPECT_THROW(c[-1], std::out_of_range);

    std::ostringstream out;
    out << Color(1, 0.5f, 0, 1);
    EXPECT_EQ(out.str(), "RGBA(1, 0.5, 0, 1)");
}

}  // namespace
}  // namespace Engine
