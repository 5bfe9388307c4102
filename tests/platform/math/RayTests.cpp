/*
 * Checks that a ray keeps a normalized direction whether it comes from the constructor or a
 * setter, so the argument of GetPoint is a distance, and pins the default ray and the printed
 * form.
 */
#include <sstream>

#include "platform/math/Ray.h"
#include "tests/platform/math/MathTestSupport.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

using MathTest::Near;

TEST(RayTest, DirectionIsAlwaysUnitLength) {
    Ray ray(Vector3(1, 2, 3), Vector3(0, 0, 10));
    EXPECT_TRUE(ray.direction().Equals(Vector3::forward));
    EXPECT_TRUE(ray.GetPoint(2.5f).Equals({1, 2, 5.5f}));
    // (3, 4, 0) has length 5, so the direction becomes (0.6, 0.8, 0) and five units along it from
    // (1, 2, 3) is (4, 6, 3).
    ray.SetDirection(Vector3(3, 4, 0));
    EXPECT_PRED_FORMAT3(Near, ray.direction(), Vector3(0.6f, 0.8f, 0), 1e-6f);
    EXPECT_PRED_FORMAT3(Near, ray.GetPoint(5), Vector3(4, 6, 3), 1e-5f);
    ray.SetOrigin(Vector3::zero);
    EXPECT_PRED_FORMAT3(Near, ray.GetPoint(-5), Vector3(-3, -4, 0), 1e-5f);
}

TEST(RayTest, DefaultAndDegenerateRays) {
    const Ray ray;
    EXPECT_TRUE(ray.origin().Equals(Vector3::zero));
    EXPECT_TRUE(ray.direction().Equals(Vector3::forward));
    // A zero direction cannot be normalized; it stays zero, so GetPoint gives the origin at
    // distance 100.
    const Ray stuck(Vector3(1, 1, 1), Vector3::zero);
    EXPECT_TRUE(stuck.direction().Equals(Vector3::zero));
    EXPECT_TRUE(stuck.GetPoint(100).Equals({1, 1, 1}));
    std::ostringstream out;
    out << Ray(Vector3(1, 2, 3), Vector3::up);
    EXPECT_EQ(out.str(), "Origin: (1, 2, 3), Dir: (0, 1, 0)");
}

}  // namespace
}  // namespace Engine
