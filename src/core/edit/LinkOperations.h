#pragma once
// The link operations of the two-click link selection: plot (or revive) a link, delete
// it, set its direction and reinitialize it from the window's link template. Each runs
// in one scoped edit and leaves a network CheckNetwork accepts.

#include "model/PolygonList.h"
#include "sketch/SketchPadWindow.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

// The end object `from` holds of a link to `to`: of the drawn one when there is one,
// else of a deleted one; null when none joins them.
TLink* LinkEnd(const TNode& from, const TNode& to);

// Gives the link record type `type`: values and strings re-sized together, strings
// kept with their attribute.
void SetType(TLinkValues& link, int type, const TEntityClass& LinkDef);

// A link from `a` to `b`: a new one from the window's template, or a deleted one
// between them brought back (directed from `a` to `b`). Null when a drawn link joins
// them already or the link cannot be made.
TLinkValues* LinkPlotAction(TSketchPadWindow& w, TNode& a, TNode& b);

// Deletes the link `end` belongs to (`end` is held by `first`, the first node
// clicked) and pushes it on the delete stack; it stays deleted when one of its nodes
// is deleted and restored.
void LinkDeleteAction(TSketchPadWindow& w, TNode& first, TLink& end);

// Makes the node holding `end` the link's A end: the ends, the A and B nodes, the
// order of the shape points and the shape points' link change together. Nothing
// changes when it is the A end already.
void SetLinkDirection(TSketchPadWindow& w, TLink& end);

// Link Split, first part: the link `end` belongs to is deleted (so the split can be
// undone) and the window waits in Node Link Plot for the new node's place.
void BeginLinkSplit(TSketchPadWindow& w, TNode& first, TLink& end, TNode& second);
// Link Split, second part (a right click in Node Link Plot): a node at the drawing
// cursor and two links through it, copies of the deleted link in its direction; the
// window returns to Link Split. False, changing nothing, when no node can go there.
bool FinishLinkSplit(TSketchPadWindow& w);

// A copy of `old` (type, name, notes, look, values and strings; no shape points) from
// `from` to `to`, drawn.
TLinkValues* CopyLink(TSketchPadWindow& w, const TLinkValues& old, TNode& from, TNode& to);

// Link Splice: a node with exactly one drawn link entering and one leaving is deleted
// with them and a link from the upstream to the downstream node takes their place,
// following the window's splice rules. False, changing nothing, for any other node.
bool LinkSpliceAction(TSketchPadWindow& w, TNode& node);
// Node to Shape Point: the same splice, with the node becoming a shape point of the
// new link between the two links' own shape points (and taking the node's place in its
// polygons). False, changing nothing, for any other node or when a link between the
// two ends exists already.
bool NodeToShapePoint(TSketchPadWindow& w, TNode& node);
// Decodes typed splice attributes: "1"-"9" are 1-9, "a"-"z" 10-35 ("A" is 10 too).
std::array<bool, 36> DecodeSpliceAttributes(std::string_view typed);

// Link Intersect: a node at every crossing of the link `end` belongs to with another
// drawn link that shares no end node with it, and where a shape point of each lies at
// the same place. Each crossed link is replaced by two links through the node. Returns
// how many nodes were inserted.
int LinkIntersectAction(TSketchPadWindow& w, TLink& end);

// "Link Splice Rules": "Attributes to Add" (at most 30 characters), "Types must match
// to add", and "Otherwise" (0 "Normal Initialize", 1 "Upstream Link", 2 "Downstream
// Link"). OK stores them in the window and decodes the attributes.
struct TSpliceRulesModel {
    explicit TSpliceRulesModel(const TSketchPadWindow& w)
        : Add(w.Edit.linkfuseadd), MatchTypes(w.Edit.MatchTypes), Rule(w.Edit.linkfuserule) {}
    static constexpr const char* kCaption = "Link Splice Rules";
    std::string Add;
    bool MatchTypes;
    int Rule;
    void Ok(TSketchPadWindow& w) const;
};

// Where segments p1-p2 and q1-q2 meet, rounded (halves to even), or nullopt: apart,
// parallel (overlapping segments have no single crossing point), or beyond the plane.
// Touching at an end point counts. Whether they meet is decided exactly; only the
// point is computed in reals.
std::optional<TPolyPoint> SegmentCrossing(TPolyPoint p1, TPolyPoint p2, TPolyPoint q1, TPolyPoint q2);
// The polyline of a link with both ends: A node, shape points in order, B node.
std::vector<TPolyPoint> LinkPolyline(const TLinkValues& link);

// Reinitializes a link from the window's link template, keeping a snapshot.
void LinkReinitializeAction(TSketchPadWindow& w, TLinkValues& link);

} // namespace zr
