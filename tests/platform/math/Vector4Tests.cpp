/*
 * Covers conversions between vector sizes and the four-component arithmetic, with cases that put
 * their values in w, the component that code copied from three dimensions would most easily miss.
 */
#include <sstream>
#include <stdexcept>

#include "platform/math/Vector4.h"
#include "tests/platform/math/MathTestSupport.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

using MathTest::Near;

TEST(Vector4Basics, ConversionsKeepComponents) {
    // Widening fills the components not supplied with zero, w included; narrowing drops the extra
    // ones.
    EXPECT_TRUE(Vector4(Vector3(1, 2, 3)).Equals({1, 2, 3, 0}));
    EXPECT_TRUE(Vector4(Vector3(1, 2, 3), 1.0f).Equals({1, 2, 3, 1}));
    EXPECT_TRUE(Vector4(Vector2(1, 2)).Equals({1, 2, 0, 0}));
    EXPECT_TRUE(static_cast<Vector3>(Vector4(1, 2, 3, 4)).Equals({1, 2, 3}));
    EXPECT_TRUE(static_cast<Vector2>(Vector4(1, 2, 3, 4)).Equals({1, 2}));
}

TEST(Vector4Basics, ArithmeticLengthAndIndex) {
    const Vector4 v(1, 2, 3, 4);
    EXPECT_EQ(Vector4::Dot(v, Vector4::one), 10.0f);
    EXPECT_TRUE((v * 2.0f - Vector4::one).Equals({1, 3, 5, 7}));
    EXPECT_TRUE(Vector4::Scale(v, v).Equals({1, 4, 9, 16}));
    EXPECT_EQ(Vector4(1, 1, 1, 1).magnitude(), 2.0f);
    EXPECT_PRED_FORMAT3(Near, Vector4(0, 0, 3, 4).normalized(), Vector4(0, 0, 0.6f, 0.8f), 1e-6f);
    EXPECT_TRUE(Vector4(0, 0, 0, 1e-7f).normalized().Equals(Vector4::zero));
    // The dot product is 4 * 2 = 8 and the squared length 4, so the projection is 8 / 4 * 2 = 4 in
    // w.
    EXPECT_PRED_FORMAT3(Near, Vector4::Project(v, Vector4(0, 0, 0, 2)), Vector4(0, 0, 0, 4), 1e-6f);
    EXPECT_PRED_FORMAT3(Near, Vector4::MoveTowards(Vector4::zero, Vector4(0, 0, 0, 10), 1.0f),
                        Vector4(0, 0, 0, 1), 1e-6f);
    EXPECT_TRUE(Vector4::Lerp(Vector4::zero, v, 0.5f).Equals({0.5f, 1, 1.5f, 2}));
    EXPECT_TRUE(v == Vector4(1, 2, 3, 4.000001f));

    // Writing goes to a copy, so v still prints its original values below.
    Vector4 w = v;
    w[3] = 9.0f;
    EXPECT_EQ(w.w, 9.0f);
    EXPECT_THROW(w[4], std::out_of_range);
    std::ostringstream out;
    out << v;
    EXPECT_EQ(out.str(), "(1, 2, 3, 4)");
}

}  // namespace
}  // namespace Engine
