/*
 * Pins the rectangle's geometry: a corner plus a size, with the far edges derived from them. The
 * setter test runs as one chain on a single Rect, so each expectation depends on the calls before
 * it. Containment and overlap share one convention, in which shared borders do not count as
 * overlap and negative sizes match only when the caller asks for it.
 */
#include <sstream>

#include "platform/math/Rect.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(RectGeometry, EdgesCentreAndSize) {
    const Rect r(10, 20, 30, 40);
    EXPECT_EQ(r.xMin(), 10.0f);
    EXPECT_EQ(r.xMax(), 40.0f);
    EXPECT_EQ(r.yMin(), 20.0f);
    EXPECT_EQ(r.yMax(), 60.0f);
    EXPECT_TRUE(r.center().Equals({25, 40}));
    EXPECT_TRUE(r.size().Equals({30, 40}));
    EXPECT_TRUE(r.position().Equals({10, 20}));
    EXPECT_TRUE(r.min().Equals({10, 20}));
    EXPECT_TRUE(r.max().Equals({40, 60}));
    EXPECT_EQ(Rect::MinMaxRect(10, 20, 40, 60), r);
    EXPECT_EQ(Rect(Vector2(10, 20), Vector2(30, 40)), r);
}

TEST(RectGeometry, SettersMoveOneEdgeAndKeepTheOther) {
    Rect r(10, 20, 30, 40);
    // The right edge stays at 40, so moving the left edge from 10 to 0 widens the rect from 30 to
    // 40.
    r.SetXMin(0);
    EXPECT_EQ(r, Rect(0, 20, 40, 40));
    r.SetYMax(100);
    EXPECT_EQ(r, Rect(0, 20, 40, 80));
    r.SetYMin(30);
    EXPECT_EQ(r.yMax(), 100.0f);
    r.SetXMax(5);
    EXPECT_EQ(r.width, 5.0f);
    // The height is 70 by now (yMin 30, yMax 100); moving the centre must leave the 5 x 70 size
    // alone.
    r.SetCenter(Vector2(0, 0));
    EXPECT_TRUE(r.center().Equals({0, 0}));
    EXPECT_TRUE(r.size().Equals({5, 70}));
    r.SetSize(Vector2(2, 2));
    r.SetPosition(Vector2(1, 1));
    EXPECT_EQ(r, Rect(1, 1, 2, 2));
}

TEST(RectContains, MinimumEdgesInsideMaximumEdgesOutside) {
    const Rect r(0, 0, 10, 5);
    struct Case {
        Vector2 point;
        bool inside;
    };
    // With the maximum edges excluded, a point on the border between two adjoining rects belongs
    // to just one of them: (10, 2) is outside here but would be inside a rect starting at x = 10.
    const Case cases[] = {{{5, 2}, true},       {{0, 0}, true},         {{10, 2}, false}, {{5, 5}, false},
                          {{-0.01f, 2}, false}, {{9.99f, 4.99f}, true}, {{5, -1}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        EXPECT_EQ(r.Contains(c.point), c.inside);
        // The z of 99 shows that the Vector3 overload looks at x and y only.
        EXPECT_EQ(r.Contains(Vector3(c.point, 99.0f)), c.inside);
    }
}

TEST(RectContains, InverseRectsOnlyWhenAllowed) {
    const Rect flipped(10, 5, -10, -5);  // covers the same area as (0, 0, 10, 5)
    EXPECT_FALSE(flipped.Contains(Vector3(5, 2, 0)));
    EXPECT_TRUE(flipped.Contains(Vector3(5, 2, 0), true));
    EXPECT_FALSE(flipped.Contains(Vector3(5, 2, 0), false));
    // Read literally, the x edges run from 10 down to 0, so nothing lies between them until the
    // flag allows the inverse.
    EXPECT_FALSE(flipped.Overlaps(Rect(2, 2, 1, 1)));
    EXPECT_TRUE(flipped.Overlaps(Rect(2, 2, 1, 1), true));
}

TEST(RectOverlaps, InteriorsMustIntersect) {
    const Rect r(0, 0, 10, 10);
    struct Case {
        const char* name;
        Rect other;
        bool overlaps;
    };
    const Case cases[] = {{"inside", {2, 2, 1, 1}, true},
                          {"straddling", {8, 8, 5, 5}, true},
                          {"around", {-5, -5, 20, 20}, true},
                          {"touching an edge", {10, 0, 5, 5}, false},
                          {"touching a corner", {-5, -5, 5, 5}, false},
                          {"apart", {20, 20, 1, 1}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.Overlaps(c.other), c.overlaps);
        // Overlap has to be symmetric, so each pair is also asked the other way round.
        EXPECT_EQ(c.other.Overlaps(r), c.overlaps);
    }
}

TEST(RectPrinting, ShowsAllFields) {
    std::ostringstream out;
    out << Rect(1, 2, 3, 4);
    EXPECT_EQ(out.str(), "(x:1, y:2, width:3, height:4)");
}

}  // namespace
}  // namespace Engine
