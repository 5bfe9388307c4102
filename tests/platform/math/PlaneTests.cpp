/*
 * Checks the plane: construction, distances and sides, flipping, moving, ray casts and degenerate
 * input. A point p lies on the plane when dot(normal, p) + distance is 0, so the sign of distance
 * is the opposite of the plane's offset along its normal. Most expected numbers follow from that
 * rule and the floor plane at y = 2.
 */
#include <sstream>

#include "platform/math/Plane.h"
#include "tests/platform/math/MathTestSupport.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

using MathTest::Near;

// GoogleTest builds a fresh fixture for each test. The normal is given with length 5, so every
// test also leans on the constructor scaling it to 1.
class PlaneTest : public ::testing::Test {
protected:
    // The horizontal plane y = 2, facing up.
    Plane floor{Vector3(0, 5, 0), Vector3(7, 2, -3)};
};

TEST_F(PlaneTest, ConstructionNormalisesAndPlacesThePlane) {
    EXPECT_TRUE(floor.normal.Equals(Vector3::up));
    EXPECT_EQ(floor.distance, -2.0f);
    EXPECT_TRUE(Plane().normal.Equals(Vector3::up));
    EXPECT_EQ(Plane().distance, 0.0f);

    // Only the normal is scaled to unit length. The 3 is kept as given, so z = -3 lies on the
    // plane.
    const Plane byDistance(Vector3(0, 0, 4), 3.0f);
    EXPECT_TRUE(byDistance.normal.Equals(Vector3::forward));
    EXPECT_EQ(byDistance.GetDistanceToPoint(Vector3(0, 0, -3)), 0.0f);
}

TEST_F(PlaneTest, ThreePointsWindClockwiseSeenFromTheFront) {
    // The edges from the first point are +z and +x, and their cross product is +y. Swapping the
    // last two points turns the normal round.
    const Plane p(Vector3(0, 2, 0), Vector3(0, 2, 1), Vector3(1, 2, 0));
    EXPECT_PRED_FORMAT3(Near, p.normal, Vector3::up, 1e-6f);
    EXPECT_NEAR(p.distance, -2.0f, 1e-6f);
    const Plane reversed(Vector3(0, 2, 0), Vector3(1, 2, 0), Vector3(0, 2, 1));
    EXPECT_PRED_FORMAT3(Near, reversed.normal, Vector3::down, 1e-6f);
}

TEST_F(PlaneTest, DistanceSideAndClosestPoint) {
    EXPECT_EQ(floor.GetDistanceToPoint(Vector3(3, 5, 1)), 3.0f);
    EXPECT_EQ(floor.GetDistanceToPoint(Vector3(3, -1, 1)), -3.0f);
    EXPECT_TRUE(floor.GetSide(Vector3(0, 2.5f, 0)));
    EXPECT_FALSE(floor.GetSide(Vector3(0, 1.5f, 0)));
    // A point on the plane counts as behind it, so the front side is strictly positive.
    EXPECT_FALSE(floor.GetSide(Vector3(0, 2, 0)));
    EXPECT_TRUE(floor.SameSide(Vector3(0, 3, 0), Vector3(9, 8, 7)));
    EXPECT_FALSE(floor.SameSide(Vector3(0, 3, 0), Vector3(0, 1, 0)));
    EXPECT_TRUE(floor.ClosestPointOnPlane(Vector3(4, 9, -1)).Equals({4, 2, -1}));
}

TEST_F(PlaneTest, FlipAndTranslate) {
    Plane p = floor;
    p.Flip();
    EXPECT_TRUE(p.normal.Equals(Vector3::down));
    // Flipping negates both normal and distance: the plane stays in place, but 3 above becomes -3.
    EXPECT_EQ(p.GetDistanceToPoint(Vector3(0, 5, 0)), -3.0f);
    EXPECT_TRUE(floor.flipped().normal.Equals(Vector3::down));
    Plane moved = floor;
    moved.Translate(Vector3(0, 1, 0));
    EXPECT_EQ(moved.GetDistanceToPoint(Vector3(0, 3, 0)), 0.0f);
}

TEST_F(PlaneTest, Raycast) {
    struct Case {
        const char* name;
        Ray ray;
        bool hit;
        float enter;
    };
    // The slanted ray drops 3 at 45 degrees, so it travels about 4.24 along its unit direction. A
    // plane behind the ray is a miss that still reports the negative distance, here -5.
    const Case cases[] = {
        {"straight down from above", Ray(Vector3(1, 7, 1), Vector3::down), true, 5.0f},
        {"up from below", Ray(Vector3(1, -1, 1), Vector3::up), true, 3.0f},
        {"slanted", Ray(Vector3(0, 5, 0), Vector3(0, -1, 1)), true, 3.0f * std::sqrt(2.0f)},
        {"pointing away", Ray(Vector3(1, 7, 1), Vector3::up), false, -5.0f},
        {"parallel", Ray(Vector3(1, 7, 1), Vector3::right), false, 0.0f},
        {"starting on the plane, parallel", Ray(Vector3(1, 2, 1), Vector3::forward), false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The odd start value shows that a miss overwrites enter too.
        float enter = 99.0f;
        EXPECT_EQ(floor.Raycast(c.ray, enter), c.hit);
        EXPECT_NEAR(enter, c.enter, 1e-5f);
        if (c.hit) {
            EXPECT_NEAR(floor.GetDistanceToPoint(c.ray.GetPoint(enter)), 0.0f, 1e-5f);
        }
    }
}

TEST_F(PlaneTest, DegenerateInputNeverHits) {
    const Plane collinear(Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(2, 2, 2));
    // Points on one line have a zero cross product and so no normal. A ray cast then behaves as if
    // parallel.
    EXPECT_TRUE(collinear.normal.Equals(Vector3::zero));
    float enter = 99.0f;
    EXPECT_FALSE(collinear.Raycast(Ray(Vector3(0, 5, 0), Vector3::down), enter));
    EXPECT_EQ(enter, 0.0f);
    const Plane noNormal(Vector3::zero, Vector3(1, 2, 3));
    // Without a normal the position drops out, so all points get the same answer.
    EXPECT_EQ(noNormal.GetSide(Vector3(5, 5, 5)), noNormal.GetSide(Vector3(-5, -5, -5)));

    std::ostringstream out;
    out << floor;
    EXPECT_EQ(out.str(), "(normal:(0, 1, 0), distance:-2)");
}

}  // namespace
}  // namespace Engine
