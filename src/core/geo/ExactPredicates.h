#pragma once
// Exact signs of the two determinants a triangulation decides on, for double
// coordinates: a floating-point estimate first, and when its error bound cannot rule
// out the other sign, the determinant again in exact arithmetic (sums of
// non-overlapping doubles). Exact as long as no product underflows or overflows; the
// triangulation hands in coordinates below 2^21 that are multiples of 2^-200, and
// network coordinates (within 512000, any fraction) are safe as they are.

namespace zr {

// +1 when c lies to the left of the directed line a->b (a, b, c counter-clockwise),
// -1 when to the right, 0 when the three points lie on one line.
int OrientSign(double ax, double ay, double bx, double by, double cx, double cy);

// +1 when d lies strictly inside the circle through a, b, c (counter-clockwise),
// -1 when outside, 0 when the four points lie on one circle.
int InCircleSign(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy);

} // namespace zr
