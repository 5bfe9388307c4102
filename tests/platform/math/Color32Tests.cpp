/*
 * Checks Color32, four byte channels, against the float Color it converts to and from. Converting
 * scales by 255, rounds to the nearest byte and clamps, and the interpolation results are rounded
 * and clamped in the same way. Bytes must survive the trip through floats unchanged.
 */
#include <limits>
#include <sstream>
#include <stdexcept>

#include "platform/math/Color32.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(Color32Conversion, FromColorRoundsAndClamps) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float channel;
        int byte;
    };
    // 0.0019 * 255 is 0.48 and goes to 0, while 0.0021 * 255 is 0.54 and goes to 1; 0.5 gives
    // 127.5 and goes up to 128. NaN needs its own rule, as it fails any ordered comparison, and
    // becomes 0.
    const Case cases[] = {{0.0f, 0},
                          {1.0f, 255},
                          {0.5f, 128},
                          {0.25f, 64},
                          {0.0019f, 0},
                          {0.0021f, 1},
                          {0.998f, 254},
                          {0.999f, 255},
                          {1.2f, 255},
                          {-0.3f, 0},
                          {nan, 0},
                          {Mathf::Infinity, 255},
                          {-Mathf::Infinity, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        // Every channel goes through the same rule.
        const Color32 converted(Color(c.channel, c.channel, c.channel, c.channel));
        EXPECT_EQ(converted, Color32(c.byte, c.byte, c.byte, c.byte)) << converted;
    }
    EXPECT_EQ(Color32(Color(1, 0, 0.5f, 0.25f)), Color32(255, 0, 128, 64));
}

TEST(Color32Conversion, EveryByteSurvivesARoundTrip) {
    for (int value = 0; value <= 255; ++value) {
        const auto byte = static_cast<std::uint8_t>(value);
        // Green runs opposite to red and blue, so a conversion that swapped it with either would
        // show up.
        const Color32 original(byte, static_cast<std::uint8_t>(255 - value), byte, 255);
        const Color widened = original;
        EXPECT_EQ(widened.r, value / 255.0f);
        ASSERT_EQ(Color32(widened), original) << value;
    }
}

TEST(Color32Math, LerpRoundsAndSaturates) {
    const Color32 black(0, 0, 0, 255);
    const Color32 white(255, 255, 255, 255);
    EXPECT_EQ(Color32::Lerp(black, white, 0.5f), Color32(128, 128, 128, 255));
    EXPECT_EQ(Color32::Lerp(black, white, 2.0f), white);
    EXPECT_EQ(Color32::Lerp(white, black, 0.2f), Color32(204, 204, 204, 255));
    // 100 * 3 is 300, which must stop at 255 and not wrap round to 44. The next line tests the
    // lower end, 100 - 300 = -200. Unclamped refers to t, not to the resulting bytes.
    EXPECT_EQ(Color32::LerpUnclamped(black, Color32(100, 100, 100, 255), 3.0f), Color32(255, 255, 255, 255));
    EXPECT_EQ(Color32::LerpUnclamped(Color32(100, 100, 100, 255), black, 3.0f), Color32(0, 0, 0, 255));
}

TEST(Color32Math, IndexEqualityAndPrinting) {
    Color32 c(1, 2, 3, 4);
    EXPECT_EQ(c[2], 3);
    c[0] = 200;
    EXPECT_EQ(c.r, 200);
    EXPECT_THROW(c[4], std::out_of_range);
    // A const reference picks the const overload of the index operator, which needs its own range
    // check.
    const Color32& constant = c;
    EXPECT_THROW(constant[-1], std::out_of_range);
    EXPECT_NE(c, Color32(200, 2, 3, 5));
    std::ostringstream out;
    out << Color32(255, 0, 7, 128);
    EXPECT_EQ(out.str(), "RGBA(255, 0, 7, 128)");
}

}  // namespace
}  // namespace Engine
