#pragma once
// The node operations the edit modes drive: plot, delete, move, merge and reinitialize
// a node, undelete, and the reinitialize undo. Each runs in one scoped edit of the
// network (every view repaints what it touched and shows the network changed), and
// leaves a network CheckNetwork accepts. Deleting never frees a node: it is undrawn
// and pushed on the network's delete stack.

#include "sketch/SketchPadWindow.h"

#include <cstdint>

namespace zr {

// Gives the node type `type`: its value array and string list are re-sized together
// for the type (values kept up to the new count, new ones 0; strings kept by their
// attribute, new ones empty).
void SetType(TNode& node, int type, const TEntityClass& NodeDef);
// The same over an element's parts: its values, strings and type field.
void Retype(TValueSlots& values, TAttStrings& strings, std::uint8_t& type, int newType,
            const TEntityClass& schema);

// The A-end object of a link record (the one its shape points belong to), or null.
TLink* AEndOf(const TLinkValues& link);

// `to` takes the place of `from` in every polygon that has `from` as a vertex (where
// `to` is a vertex already, `from` only leaves); chains and memberships stay
// symmetric and the polygons' rectangles follow.
void TakePlaceInPolygons(THashTable& hash, TNetworkPoint& from, TNetworkPoint& to, TScopedEdit& edit);

// Draws or undraws a link with its shape points; the polygons on those points follow.
void SetLinkDrawn(TSketchPadWindow& w, TLinkValues& link, bool drawn);

// Plots a node from the window's template at its drawing cursor. Null, changing
// nothing, when the template's layer is hidden, a drawn node is already there, or
// the plane or cell is full.
TNode* NodePlotAction(TSketchPadWindow& w);

// Deletes a drawn node with its drawn links (they come back with it) and pushes it on
// the delete stack.
void DoNodeDelete(TSketchPadWindow& w, TNode& node);

// Moves a node or shape point to (x, y): refiles it, grows the drawing area, updates
// its long/lat when the window says so, and the rectangles of its links and polygons.
// False, moving nothing, outside the plane or when the cell there is full.
bool MoveNode(TSketchPadWindow& w, TNetworkPoint& point, std::int32_t x, std::int32_t y);

// Merges `removed` into `survivor`: links move over unless they would double a link
// of the survivor, polygon memberships and the removed node's own polygon pass to the
// survivor, then the removed node is deleted (it can be undeleted). False when the two
// polygons could not be merged (the chains are then as they were).
bool MergeNodes(TSketchPadWindow& w, TNode& removed, TNode& survivor);
// Merges a node without drawn links and without a polygon of its own into a shape
// point: the point takes its place in every polygon. False, changing nothing, when
// the node does not qualify.
bool MergeNodeIntoShapePoint(TSketchPadWindow& w, TNode& removed, TShapePoint& point);

// Merges the polygon of `removed` into the polygon of `survivor`. False when refused
// (fewer than two shared vertices, all of either chain shared, or a shared run that
// is not contiguous on both); the chains are then unchanged.
bool mergepolygons(THashTable& hash, TNode& removed, TNode& survivor);

// Reinitializes a node from the window's template (layer kept), keeping a snapshot;
// the window's options exempt the name or the values.
void NodeReinitializeAction(TSketchPadWindow& w, TNode& node);
// "Reinitialize All Undefined": every drawn node (nodes) or link of type 0 from the
// template, in one edit. Returns how many.
int ReinitializeAllUndefined(TSketchPadWindow& w, bool nodes);
// Takes back the newest reinitialization; false when there is none.
bool ReinitializeUndo(TSketchPadWindow& w);

// Restores a deleted node with the links that went with it and whose other end is
// drawn.
void un_delete_node(TSketchPadWindow& w, TNode& node);
// Undoes the newest deletion. In Node Restore mode, the node comes back at the drawing
// cursor (moved there when `atCursor`) and the mode returns to Node Move; where no node
// may be placed there, nothing happens and the entry stays. A link whose end node is
// still deleted stays deleted: its entry is dropped and `dropped` (when given) says
// so. False when nothing was undone.
bool UnDelete(TSketchPadWindow& w, bool atCursor, bool* dropped = nullptr);

} // namespace zr
