/*
 * Runs the three elevation methods on plain arrays of TElevationPoint. The constant and
 * shape-point methods write values directly. The triangulation methods first give the known points
 * to a TDelaunay through SetElevationsData, which adds them and meshes once. They then ask
 * FindElevation at positions with y negated, to match the vertices AddPoint stored. Zero means no
 * elevation both when choosing points and in FindElevation's answer.
 */
#include "geo/Elevations.h"

#include "base/Round.h"
#include "geo/Delaunay.h"

#include <cmath>
#include <vector>

namespace zr {

std::optional<std::int32_t> ConstantElevation(double constant) {
    // Example: 12.5 becomes 125000. The test is written negated so that NaN, failing both
    // comparisons, is rejected like the infinities.
    const double v = constant * kElevationUnitsPerUnit;
    if (!(v > -1e9 && v < 1e9)) return std::nullopt;
    return Round(v);
}

bool SetPlanarElevations(std::span<TElevationPoint> points, double constant, bool onlyZeros,
                         bool computeShape) {
    const auto value = ConstantElevation(constant);
    if (!value) return false;
    for (auto& p : points) {
        if (onlyZeros && p.elev != 0) continue;
        // Nodes are skipped when locked. Shape points are skipped unless computeShape is set,
        // whatever their link's lock.
        if (p.isNode ? p.locked : !computeShape) continue;
        p.elev = *value;
    }
    return true;
}

int SetShapePointElevations(TLinkElevations& link, bool onlyZeros) {
    // Distance along the link from A to each shape point, then to B.
    std::vector<double> along(link.shapes.size());
    // Cumulative distances: A at (0,0), one shape point at (3,4) and B at (3,10) give along 5 and
    // length 11. With elevations 100 and 1200 the point gets 100 + 1100·5/11 = 600.
    double length = 0, px = link.ax, py = link.ay;
    for (std::size_t i = 0; i < link.shapes.size(); ++i) {
        length += std::hypot(link.shapes[i].x - px, link.shapes[i].y - py);
        along[i] = length;
        px = link.shapes[i].x;
        py = link.shapes[i].y;
    }
    length += std::hypot(link.bx - px, link.by - py);
    int set = 0;
    for (std::size_t i = 0; i < link.shapes.size(); ++i) {
        auto& s = link.shapes[i];
        if (onlyZeros && s.elev != 0) continue;
        double v = link.aElev;
        // A zero, infinite or NaN length gives every shape point A's elevation.
        if (length > 0 && std::isfinite(length))
            v = link.aElev + (static_cast<double>(link.bElev) - link.aElev) * along[i] / length;
        s.elev = Round(v);
        ++set;
    }
    return set;
}

void SetElevationsData(TDelaunay& mesh, std::span<const TElevationPoint> points, bool useShape) {
    for (const auto& p : points) {
        if (!p.drawn || p.elev == 0 || p.locked) continue;
        if (!p.isNode && !useShape) continue;
        mesh.AddPoint(p.x, p.y, p.elev);
    }
    // With fewer than three usable points, or all on one line, there are no triangles, and every
    // lookup returns 0.
    mesh.Mesh();
}

int SetElevationsTriangulation(std::span<TElevationPoint> points, bool computeShape, bool useShape,
                               bool lockOut, MessageHost* host) {
    // The mesh is built once before filling. Points filled in this loop never become vertices, so
    // the results do not depend on point order.
    TDelaunay mesh(host);
    SetElevationsData(mesh, points, useShape);
    int omitted = 0;
    for (auto& p : points) {
        if (p.elev != 0) continue;
        if (p.isNode ? p.locked : !computeShape) continue;
        p.elev = mesh.FindElevation(p.x, -p.y);
        // An interpolated value that rounds to 0 is counted as omitted too.
        if (p.elev == 0)
            ++omitted;
        else if (lockOut && p.isNode)
            p.locked = true;
    }
    return omitted;
}

std::int32_t GetTriangleElevation(std::span<const TElevationPoint> points, double x, double y, bool useShape,
                                  MessageHost* host) {
    TDelaunay mesh(host);
    SetElevationsData(mesh, points, useShape);
    return mesh.FindElevation(x, -y);
}

} // namespace zr
