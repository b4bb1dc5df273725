// Rect: edges, containment with its half-open edges, overlap and edge setters.
#include <gtest/gtest.h>

#include "engine/math/Rect.h"

using eng::Rect;
using eng::Vector2;

// Checks rectangles stored as a corner and a size, whose far edges are derived. The minimum edges
// belong to the rectangle and the maximum edges do not, so neighbours that touch share no point.
TEST(Rect, ContainsIncludesMinimumEdgesOnly) {
    // Covers x from 10 to 110 and y from 20 to 70.
    Rect r(10, 20, 100, 50);
    struct Case {
        Vector2 point;
        bool inside;
    } cases[] = {
        {{10, 20}, true},  {{60, 45}, true},    {{109.9f, 69.9f}, true}, {{110, 45}, false},
        {{60, 70}, false}, {{9.9f, 45}, false}, {{60, 19.9f}, false},    {{110, 70}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(r.Contains(c.point), c.inside) << c.point.x << "," << c.point.y;
    // A negative size contains nothing, not even a point between its corners.
    EXPECT_FALSE(Rect(0, 0, -10, -10).Contains({-5, -5}));
}

TEST(Rect, OverlapsNeedsSharedInterior) {
    Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.Overlaps({5, 5, 10, 10}));
    EXPECT_TRUE(r.Overlaps({2, 2, 1, 1}));
    EXPECT_FALSE(r.Overlaps({10, 0, 5, 5}));  // touching edge
    // Spans y from -5 to 0, so it only touches.
    EXPECT_FALSE(r.Overlaps({0, -5, 10, 5}));
}

TEST(Rect, DerivedValuesAndSetters) {
    Rect r = Rect::MinMaxRect(-10, 0, 30, 20);
    EXPECT_EQ(r, Rect(-10, 0, 40, 20));
    EXPECT_EQ(r.Center(), Vector2(10, 10));
    EXPECT_EQ(r.Max(), Vector2(30, 20));
    r.SetXMin(0);  // keeps the right edge
    EXPECT_EQ(r, Rect(0, 0, 30, 20));
    // Moves the top edge only: the height drops from 20 to 5.
    r.SetYMax(5);
    EXPECT_EQ(r, Rect(0, 0, 30, 5));
    // Keeps the size, so the corner is minus half of 30 by 5.
    r.SetCenter({0, 0});
    EXPECT_EQ(r, Rect(-15, -2.5f, 30, 5));
}
