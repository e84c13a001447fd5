#pragma once
// Polygon chains. A polygon belongs to a node, its owner; its outline is the owner's
// vertex chain (TMyPolygonList), an ordered list of network points (nodes and shape
// points alike) that closes from the last point back to the first. Each point keeps,
// in its TYourPolygonList, the owners whose chains contain it:
//   P is in O's chain exactly when O is in P's owner list.
// Geometry is computed from the points' current positions, so moving a point
// reshapes every polygon through it. Computations that say "drawn" skip deleted
// points (their drawn flag is clear) without removing them from the chain.

#include "model/Collect.h"
#include "model/Elements.h"

#include <cstdint>
#include <vector>

namespace zr {

// A position used in polygon computations.
struct TPolyPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const TPolyPoint&) const = default;
};

class TMyPolygonList : public TMyList<TNetworkPoint> {
public:
    TMyPolygonList() : TMyList<TNetworkPoint>(1, 4) {}

    // The chain holds its points; it never destroys them.
    void FreeItem(TNetworkPoint*) override {}

    // Whether the point is in the chain; position is its index (0 for an empty chain).
    bool IsInList(const TNetworkPoint* point, std::int32_t& position) const;
    // The positions of the drawn points in chain order, appended to `points` after
    // clearing it; returns how many.
    std::int32_t GetPolygonPoints(std::vector<TPolyPoint>& points) const;
    // Drawn nodes of the chain, plus (when asked) drawn shape points of drawn links.
    std::int32_t NetCount(bool includeShapePoints) const;
    // 1-based position of the point among the drawn points; for a point not in the
    // chain, the number of all drawn points.
    std::int32_t NetOrder(const TNetworkPoint* point) const;
    // Area in square length units.
    double Area(double NetworkScale) const;
    // x (isX) or y of the centroid, in network units.
    double Centroid(bool isX) const;
    // Outline length in length units: closed unless isOpen or a point is given; with
    // a point, only the drawn points up to it count.
    double Perimeter(bool isOpen, const TNetworkPoint* point, double NetworkScale) const;
};

// The owners (nodes) whose chains contain a point.
class TYourPolygonList : public TMyPolygonList {
public:
    TNode* Owner(std::int32_t i) const { return static_cast<TNode*>(At(i)); }
};

// Adds the point to the owner's chain (at the end, or at `position`) and the owner to
// the point's owner list. Does nothing when the point is already in the chain.
bool AddPolygonPoint(TNode& owner, TNetworkPoint& point, std::int32_t position = -1);
// Removes the point from the owner's chain and the owner from the point's list.
bool RemovePolygonPoint(TNode& owner, TNetworkPoint& point);

// Classifies (x, y) against the closed outline through `points`, whose bounding
// rectangle is `rect`: 0 outside, 1 on the outline, 2 inside.
int PointInPolygon(std::int32_t x, std::int32_t y, const TPolyPoint* points, std::int32_t count,
                   const TRect& rect);
// The bounding rectangle of a set of points (empty for none).
TRect BoundsOf(const std::vector<TPolyPoint>& points);

} // namespace zr
