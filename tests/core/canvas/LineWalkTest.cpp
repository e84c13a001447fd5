/*
 * Checks that WalkLine visits every grid point from the start up to, but not including, the end.
 * Each step moves at most one pixel per axis and stays near the true line. The walk stops as soon
 * as the callback returns false.
 */
#include "canvas/LineWalk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zr;

namespace {

// Collects every visited point. The callback always returns true, so the walk never stops early.
std::vector<CanvasPoint> Walk(CanvasPoint a, CanvasPoint b) {
    std::vector<CanvasPoint> points;
    WalkLine(a, b, [&](CanvasPoint p) {
        points.push_back(p);
        return true;
    });
    return points;
}

} // namespace

TEST(LineWalk, StepsFromStartToJustBeforeTheEnd) {
    EXPECT_EQ(Walk({3, 4}, {3, 4}), std::vector<CanvasPoint>{});
    EXPECT_EQ(Walk({0, 0}, {3, 0}), (std::vector<CanvasPoint>{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(Walk({0, 0}, {0, -2}), (std::vector<CanvasPoint>{{0, 0}, {0, -1}}));
    EXPECT_EQ(Walk({0, 0}, {3, 3}), (std::vector<CanvasPoint>{{0, 0}, {1, 1}, {2, 2}}));
    // Here y = x / 4. At x = 2 the true y is 0.5 and the walk stays on row 0; at x = 3 it is 0.75
    // and the walk moves to row 1.
    EXPECT_EQ(Walk({0, 0}, {4, 1}), (std::vector<CanvasPoint>{{0, 0}, {1, 0}, {2, 0}, {3, 1}}));

    // Every direction: the right count, one step at a time, close to the true line.
    const CanvasPoint a{10, -7};
    for (const CanvasPoint b : {CanvasPoint{17, -4}, CanvasPoint{2, -1}, CanvasPoint{8, -30},
                                CanvasPoint{31, -50}, CanvasPoint{-5, 2}, CanvasPoint{10, 40}}) {
        const auto points = Walk(a, b);
        const std::size_t steps = std::size_t(std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)));
        ASSERT_EQ(points.size(), steps);
        EXPECT_EQ(points.front(), a);
        CanvasPoint last = a;
        for (std::size_t i = 1; i <= points.size(); ++i) {
            // After the last visited point, the end point b takes its place, so the final step
            // into b is checked as well.
            const CanvasPoint p = i < points.size() ? points[i] : b;
            EXPECT_LE(std::max(std::abs(p.x - last.x), std::abs(p.y - last.y)), 1);
            const double cross = double(b.x - a.x) * (p.y - a.y) - double(b.y - a.y) * (p.x - a.x);
            EXPECT_LE(std::abs(cross) / double(steps), 0.5 + 1e-9);
            last = p;
        }
    }

    int visited = 0;
    // The counter rises before the comparison, so the fifth call returns false and there is no
    // sixth call.
    WalkLine({0, 0}, {100, 0}, [&](CanvasPoint) { return ++visited < 5; });
    EXPECT_EQ(visited, 5);
}
