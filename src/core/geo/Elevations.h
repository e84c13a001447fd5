#pragma once
// Elevations of points: a constant for all, linear along a link's shape points, or
// interpolated over a triangulation of the points whose elevations are known.
//
// Elevations are stored as integers (the user's unit × 10,000; 0 means none). Nodes
// can be locked (not used as triangle vertices, not recomputed) and links can lock
// their shape points out of the triangulation. The functions work on plain arrays;
// the caller copies the elevations and lock flags back to the network.

#include "base/Messages.h"

#include <cstdint>
#include <optional>
#include <span>

namespace zr {

constexpr double kElevationUnitsPerUnit = 1e4;

struct TElevationPoint {
    double x = 0, y = 0;
    std::int32_t elev = 0;
    bool isNode = true;
    // A node's own lock, or for a shape point its link's lock.
    bool locked = false;
    // Deleted points are not used as triangle vertices (but are still filled).
    bool drawn = true;
};

// The stored form of a constant elevation, or nullopt when it is not a number or its
// product with 10,000 is not strictly between −10^9 and 10^9.
std::optional<std::int32_t> ConstantElevation(double constant);

// Constant method: every node that is not locked, and every shape point when
// computeShape is set, gets the constant; with onlyZeros, only points without an
// elevation. Returns false, changing nothing, when the constant is out of range.
bool SetPlanarElevations(std::span<TElevationPoint> points, double constant, bool onlyZeros,
                         bool computeShape);

// One link's geometry for the shape-point method: its A and B nodes and its shape
// points in order from A.
struct TLinkElevations {
    double ax = 0, ay = 0;
    std::int32_t aElev = 0;
    double bx = 0, by = 0;
    std::int32_t bElev = 0;
    std::span<TElevationPoint> shapes;
};

// Shape points get the A and B elevations interpolated by their distance along the
// link from A (A's elevation when the link has no length); with onlyZeros, only
// those without an elevation. Returns how many were set (the caller locks the link
// when asked to and any was set).
int SetShapePointElevations(TLinkElevations& link, bool onlyZeros);

class TDelaunay;

// Adds the usable vertices to a triangulation and meshes it: drawn points with an
// elevation that are unlocked nodes, or (useShape) shape points of unlocked links.
void SetElevationsData(TDelaunay& mesh, std::span<const TElevationPoint> points, bool useShape);

// Triangulation method: every point without an elevation that is an unlocked node, or
// (computeShape) a shape point, gets the elevation interpolated at its position; with
// lockOut, nodes that received one are locked. Returns how many of those points still
// have none. `host` hears once if the known points all lie on one line.
int SetElevationsTriangulation(std::span<TElevationPoint> points, bool computeShape, bool useShape,
                               bool lockOut, MessageHost* host = nullptr);

// The triangulated elevation at one position (0 outside the triangulated area).
std::int32_t GetTriangleElevation(std::span<const TElevationPoint> points, double x, double y, bool useShape,
                                  MessageHost* host = nullptr);

} // namespace zr
