/*
 * Compares vectors component by component with non-fatal GoogleTest expectations, so one call can
 * report several differing components and the test carries on.
 */
#pragma once

#include <string>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

#include <gtest/gtest.h>

namespace Engine::Testing {

/// Each component within `tolerance`, the failure naming `what`.
inline void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& what,
                       float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The default tolerance is ten times looser than for Vector3: a difference of 0.005 passes here
// but fails there.
inline void ExpectNear(const Vector2& actual, const Vector2& expected, const std::string& what,
                       float tolerance = 1e-2f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

}  // namespace Engine::Testing
