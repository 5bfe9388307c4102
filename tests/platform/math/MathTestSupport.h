#pragma once

// Tolerant comparisons for the maths tests, as predicate formatters so a failure prints both
// values and how far apart they are: EXPECT_PRED_FORMAT3(Near, actual, expected, tolerance).

#include <cmath>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

#include <gtest/gtest.h>

namespace Engine::MathTest {

template <typename T>
::testing::AssertionResult NearResult(const char* actualText, const char* expectedText, const T& actual,
                                      const T& expected, float gap, float tolerance) {
    if (gap <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actualText << " = " << actual << "\n"
                                         << expectedText << " = " << expected << "\nare " << gap
                                         << " apart (tolerance " << tolerance << ")";
}

inline ::testing::AssertionResult Near(const char* a, const char* b, const char*, const Vector2& actual,
                                       const Vector2& expected, float tolerance) {
    return NearResult(a, b, actual, expected, Vector2::Distance(actual, expected), tolerance);
}

inline ::testing::AssertionResult Near(const char* a, const char* b, const char*, const Vector3& actual,
                                       const Vector3& expected, float tolerance) {
    return NearResult(a, b, actual, expected, Vector3::Distance(actual, expected), tolerance);
}

inline ::testing::AssertionResult Near(const char* a, const char* b, const char*, const Vector4& actual,
                                       const Vector4& expected, float tolerance) {
    return NearResult(a, b, actual, expected, Vector4::Distance(actual, expected), tolerance);
}

/// Largest element difference.
inline ::testing::AssertionResult Near(const char* a, const char* b, const char*, const Matrix4x4& actual,
                                       const Matrix4x4& expected, float tolerance) {
    float gap = 0.0f;
    for (int i = 0; i < 16; ++i) {
        gap = Mathf::Max(gap, Mathf::Abs(actual[i] - expected[i]));
    }
    return NearResult(a, b, actual, expected, gap, tolerance);
}

/// Degrees between two directions, accurate for tiny angles too (acos of a float dot is not).
inline float DegreesBetween(const Vector3& a, const Vector3& b) {
    const double cx = double(a.y) * b.z - double(a.z) * b.y;
    const double cy = double(a.z) * b.x - double(a.x) * b.z;
    const double cz = double(a.x) * b.y - double(a.y) * b.x;
    const double dot = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
    return static_cast<float>(std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot) * 180.0 /
                              3.14159265358979323846);
}

/// Same rotation within `toleranceDegrees` (q and -q are the same rotation).
inline ::testing::AssertionResult SameRotation(const char* a, const char* b, const char*,
                                               const Quaternion& actual, const Quaternion& expected,
                                               float toleranceDegrees) {
    // Measured by where the rotations send two axes, independent of Quaternion::Angle itself.
    const float gap = Mathf::Max(DegreesBetween(actual * Vector3::forward, expected * Vector3::forward),
                                 DegreesBetween(actual * Vector3::up, expected * Vector3::up));
    return NearResult(a, b, actual, expected, gap, toleranceDegrees);
}

/// Angles equal modulo 360, within `tolerance` degrees.
inline ::testing::AssertionResult SameAngle(const char* a, const char* b, const char*, float actual,
                                            float expected, float tolerance) {
    return NearResult(a, b, actual, expected, Mathf::Abs(Mathf::DeltaAngle(actual, expected)), tolerance);
}

}  // namespace Engine::MathTest
