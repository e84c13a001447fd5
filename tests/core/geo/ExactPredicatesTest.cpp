#include "geo/ExactPredicates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zr {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Cases whose answer geometry gives exactly, where plain double arithmetic rounds the
// determinant to the wrong sign or to zero.
TEST(ExactPredicatesTest, OrientationOfNearlyCollinearPoints) {
    const double tiny = std::ldexp(1.0, -50); // below the rounding of 23.5 and 11.5
    struct Case {
        double ax, ay, bx, by, cx, cy;
        int sign;
    };
    const Case cases[] = {
        {0.5, 0.5, 12, 12, 24, 24, 0},         // on y = x
        {0.5, 0.5 + tiny, 12, 12, 24, 24, 1},  // a just above the line through b and c
        {0.5, 0.5 - tiny, 12, 12, 24, 24, -1}, // just below
        {24, 24, 12, 12, 0.5, 0.5 + tiny, -1}, // the same, the other way round
        {0, 0, 1, 0, 0, 1, 1},
        {1e-30, 0, 1e30, 1e30, 1e30, 1e30, 0}, // a repeated point
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrientSign(c.ax, c.ay, c.bx, c.by, c.cx, c.cy), c.sign)
            << c.ax << " " << c.ay << " / " << c.cx << " " << c.cy;
}

TEST(ExactPredicatesTest, InCircleOfRectangleCornersMovedByOneUlp) {
    // The corners of any rectangle lie on one circle, whatever their coordinates; the
    // fourth corner moved one ulp toward the centre is inside, away from it outside.
    struct Rect {
        double x1, y1, x2, y2;
    };
    const Rect rects[] = {
        {250000.123, 250000.456, 250000.124, 250000.457}, // a 0.001 square in a wide network
        {-511999.9, 3.25, 511999.7, 3.2500001},           // long and thin
        {0.1, 0.2, 0.30000000000000004, 0.7},
    };
    for (const Rect& r : rects) {
        SCOPED_TRACE(r.x1);
        const auto in = [&](double dx, double dy) {
            return InCircleSign(r.x1, r.y1, r.x2, r.y1, r.x2, r.y2, dx, dy);
        };
        EXPECT_EQ(in(r.x1, r.y2), 0);
        EXPECT_EQ(in(std::nextafter(r.x1, kInf), r.y2), 1);
        EXPECT_EQ(in(std::nextafter(r.x1, -kInf), r.y2), -1);
        EXPECT_EQ(in(r.x1, std::nextafter(r.y2, -kInf)), 1);
        EXPECT_EQ(in(r.x1, std::nextafter(r.y2, kInf)), -1);
        // Far inside and far outside are answered by the estimate alone.
        EXPECT_EQ(in((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2), 1);
        EXPECT_EQ(in(r.x2 + (r.x2 - r.x1) * 4, r.y2), -1);
    }
}

} // namespace
} // namespace zr
