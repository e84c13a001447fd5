#pragma once
// Shape point and polygon editing: inserting, removing (with its one-step undo) and
// converting shape points, and building polygon chains vertex by vertex. Each runs in
// one scoped edit; chains and memberships stay symmetric, and a removed point is
// retired (taken out of its cell and undrawn), never freed.

#include "sketch/SketchPadWindow.h"

#include <cstdint>

namespace zr {

// Shape Point Insert, the pair of clicks: two adjacent points of one drawn link (two
// neighbouring shape points, a shape point and its link's end, or the two ends of a
// link without shape points). True, with the link and the insertion index, when the
// pair is valid.
bool ShapeInsertPair(const TNetworkPoint& first, const TNetworkPoint& second, TLink*& link,
                     std::int32_t& position);
// A new shape point at the drawing cursor in `link` at `position`; the removal undo
// goes. Null when it cannot be placed.
TShapePoint* ShapePointPlotAction(TSketchPadWindow& w, TLink& link, std::int32_t position);

// Removes a shape point of a drawn link, keeping what Undo Shape Remove needs.
bool ShapePointRemove(TSketchPadWindow& w, TShapePoint& point);
// Puts the last removed shape point back; false when there is nothing to undo or its
// link has been deleted or changed so that the place no longer exists.
bool UndoShapeRemove(TSketchPadWindow& w);
bool CanUndoShapeRemove(const TSketchPadWindow& w);

// Polygon Insert: `point` joins the owner's chain at `at` (appended past the end);
// nothing when it is already in the chain or is the owner.
bool PolygonInsert(TSketchPadWindow& w, TNode& owner, TNetworkPoint& point, std::int32_t at);
// Polygon Delete: the vertex at `index` leaves the chain, or (all) every vertex from
// it to the end.
bool PolygonDelete(TSketchPadWindow& w, TNode& owner, std::int32_t index, bool all);
// Polygon Move: the owner's chain goes to `to`, which owns none.
bool PolygonMove(TSketchPadWindow& w, TNode& from, TNode& to);

// Shape Point to Node: the point's link is split at it by a new node (the link is
// deleted and two copies take its place); the point's polygons take the node.
TNode* ShapePointToNode(TSketchPadWindow& w, TShapePoint& point);

} // namespace zr
