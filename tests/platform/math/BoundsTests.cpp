/*
 * Checks Bounds, an axis-aligned box kept as a centre and half-sizes, from which min, max and full
 * size are derived. The tests cover resizing and merging, then the queries for points, boxes and
 * rays, where a touching face counts as inside. The expected values follow by hand from one shared
 * box.
 */
#include <sstream>

#include "platform/math/Bounds.h"
#include "tests/platform/math/MathTestSupport.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

using MathTest::Near;

// Googletest builds a new fixture object for each test, so a change to box cannot leak into
// another one.
class BoundsTest : public ::testing::Test {
protected:
    // A 2 x 4 x 6 box centred on (1, 2, 3): it spans [0, 2] x [0, 4] x [0, 6].
    Bounds box{Vector3(1, 2, 3), Vector3(2, 4, 6)};
};

TEST_F(BoundsTest, CentreExtentsMinMax) {
    EXPECT_TRUE(box.extents.Equals({1, 2, 3}));
    EXPECT_TRUE(box.size().Equals({2, 4, 6}));
    EXPECT_TRUE(box.min().Equals({0, 0, 0}));
    EXPECT_TRUE(box.max().Equals({2, 4, 6}));
    Bounds other;
    // Centre is the midpoint, (-1 + 3) / 2 = 1 on x, and the extent is half the span, (3 - -1) / 2
    // = 2.
    other.SetMinMax(Vector3(-1, -1, -1), Vector3(3, 1, 1));
    EXPECT_TRUE(other.center.Equals({1, 0, 0}));
    EXPECT_TRUE(other.extents.Equals({2, 1, 1}));
    // Moving one corner keeps the opposite one, so both centre and extents have to change.
    other.SetMax(Vector3(5, 1, 1));
    EXPECT_TRUE(other.min().Equals({-1, -1, -1}));
    other.SetSize(Vector3(2, 2, 2));
    EXPECT_TRUE(other.extents.Equals({1, 1, 1}));
    // The amount is added to the full size, not to the extents: 2 + 2 = 4, which moves each face
    // out by 1.
    other.Expand(2.0f);
    EXPECT_TRUE(other.size().Equals({4, 4, 4}));
}

TEST_F(BoundsTest, ContainsIsInclusive) {
    struct Case {
        Vector3 point;
        bool inside;
    };
    const Case cases[] = {{{1, 2, 3}, true},      {{0, 0, 0}, true},       {{2, 4, 6}, true},
                          {{2, 4, 6.01f}, false}, {{-0.01f, 2, 3}, false}, {{1, 5, 3}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        EXPECT_EQ(box.Contains(c.point), c.inside);
    }
}

TEST_F(BoundsTest, EncapsulateGrowsJustEnough) {
    Bounds grown = box;
    grown.Encapsulate(Vector3(5, -1, 3));
    EXPECT_TRUE(grown.min().Equals({0, -1, 0}));
    EXPECT_TRUE(grown.max().Equals({5, 4, 6}));
    grown.Encapsulate(Vector3(1, 1, 1));  // already inside: unchanged
    EXPECT_TRUE(grown.min().Equals({0, -1, 0}));
    EXPECT_TRUE(grown.max().Equals({5, 4, 6}));

    Bounds merged = box;
    // This box spans [9, 11] x [-1, 1] x [-1, 1], so the union takes its lower y and z and its
    // upper x.
    merged.Encapsulate(Bounds(Vector3(10, 0, 0), Vector3(2, 2, 2)));
    EXPECT_TRUE(merged.min().Equals({0, -1, -1}));
    EXPECT_TRUE(merged.max().Equals({11, 4, 6}));
}

TEST_F(BoundsTest, IntersectsIncludesTouching) {
    EXPECT_TRUE(box.Intersects(Bounds(Vector3(2, 2, 3), Vector3(2, 2, 2))));
    EXPECT_TRUE(box.Intersects(Bounds(Vector3(3, 2, 3), Vector3(2, 2, 2))));  // faces touch at x = 2
    // The left face is now at 3.01 - 1 = 2.01, just clear of the box's face at 2.
    EXPECT_FALSE(box.Intersects(Bounds(Vector3(3.01f, 2, 3), Vector3(2, 2, 2))));
    EXPECT_TRUE(box.Intersects(Bounds(Vector3(1, 2, 3), Vector3(100, 100, 100))));
}

TEST_F(BoundsTest, IntersectRay) {
    struct Case {
        const char* name;
        Ray ray;
        bool hit;
        float distance;
    };
    // Distances are in world units whatever the length of the direction given: the diagonal ray
    // passes (1, 1, 1) and travels sqrt(3) to reach the corner at the origin. A ray that starts
    // inside hits at distance 0.
    const Case cases[] = {
        {"straight in from -x", Ray(Vector3(-5, 2, 3), Vector3::right), true, 5.0f},
        {"straight in from +z", Ray(Vector3(1, 2, 10), Vector3::back), true, 4.0f},
        {"diagonal into a corner", Ray(Vector3(-1, -1, -1), Vector3(1, 1, 1)), true, std::sqrt(3.0f)},
        {"from inside", Ray(Vector3(1, 2, 3), Vector3::up), true, 0.0f},
        {"pointing away", Ray(Vector3(-5, 2, 3), Vector3::left), false, 0.0f},
        {"passing beside", Ray(Vector3(-5, 10, 3), Vector3::right), false, 0.0f},
        {"parallel outside a slab", Ray(Vector3(-1, 2, 3), Vector3::up), false, 0.0f},
        {"parallel inside a slab", Ray(Vector3(1, -3, 3), Vector3::up), true, 3.0f},
        {"grazing a face", Ray(Vector3(-5, 4, 3), Vector3::right), true, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value that no row expects, so a miss must really write 0 to the output.
        float distance = -1.0f;
        EXPECT_EQ(box.IntersectRay(c.ray, distance), c.hit);
        EXPECT_NEAR(distance, c.distance, 1e-5f);
        EXPECT_EQ(box.IntersectRay(c.ray), c.hit);
        // Misses have no hit point, and a start inside the box says nothing about the surface, so
        // both skip this check.
        if (c.hit && c.distance > 0.0f) {
            EXPECT_LE(box.SqrDistance(c.ray.GetPoint(distance)), 1e-8f);
        }
    }
}

TEST_F(BoundsTest, ClosestPointAndSqrDistance) {
    EXPECT_TRUE(box.ClosestPoint(Vector3(1, 1, 1)).Equals({1, 1, 1}));
    EXPECT_TRUE(box.ClosestPoint(Vector3(5, 2, -3)).Equals({2, 2, 0}));
    // The closest point is (2, 2, 0), so the offset is 3 on x and 3 on z: 9 + 9 = 18.
    EXPECT_EQ(box.SqrDistance(Vector3(5, 2, -3)), 18.0f);
    EXPECT_EQ(box.SqrDistance(Vector3(1, 1, 1)), 0.0f);
    EXPECT_EQ(box.SqrDistance(Vector3(1, 6, 3)), 4.0f);
}

TEST_F(BoundsTest, EqualityAndPrinting) {
    EXPECT_TRUE(box == Bounds(Vector3(1, 2, 3.000001f), Vector3(2, 4, 6)));
    EXPECT_TRUE(box != Bounds(Vector3(1, 2, 3), Vector3(2, 4, 7)));
    std::ostringstream out;
    out << box;
    EXPECT_EQ(out.str(), "Center: (1, 2, 3), Extents: (1, 2, 3)");
}

}  // namespace
}  // namespace Engine
