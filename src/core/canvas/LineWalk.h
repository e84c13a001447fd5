#pragma once
// Walking the pixels of a straight line one by one, for patterns laid along a line
// (link textures stamped every few pixels).

#include "canvas/Canvas.h"

#include <cstdlib>

namespace zr {

// Calls visit(point) for every point of the digital line from `a` towards `b`, `a`
// included and `b` left out: max(|dx|, |dy|) points, each one step (straight or
// diagonal) from the one before, never more than half a step off the true line.
// Nothing for a = b. The visitor returns false to stop early.
template <typename Visit> void WalkLine(CanvasPoint a, CanvasPoint b, Visit&& visit) {
    const std::int64_t dx = std::int64_t(b.x) - a.x, dy = std::int64_t(b.y) - a.y;
    const std::int64_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    const std::int64_t steps = ax > ay ? ax : ay;
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    // Bresenham: the error term tracks twice the distance to the true line along the
    // minor axis; at exactly half a step the line stays on the row (or column) it is on.
    const bool xMajor = ax >= ay;
    const std::int64_t major = xMajor ? ax : ay, minor = xMajor ? ay : ax;
    std::int64_t error = 2 * minor - major;
    CanvasPoint p = a;
    for (std::int64_t i = 0; i < steps; ++i) {
        if (!visit(p)) return;
        if (error > 0) {
            if (xMajor)
                p.y += sy;
            else
                p.x += sx;
            error -= 2 * major;
        }
        if (xMajor)
            p.x += sx;
        else
            p.y += sy;
        error += 2 * minor;
    }
}

} // namespace zr
