#pragma once
// The link operations of the two-click link selection: plot (or revive) a link, delete
// it, set its direction and reinitialize it from the window's link template. Each runs
// in one scoped edit and leaves a network CheckNetwork accepts.

#include "sketch/SketchPadWindow.h"

namespace zr {

// The end object `from` holds of a link to `to` (drawn or not), or null.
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

// Reinitializes a link from the window's link template, keeping a snapshot.
void LinkReinitializeAction(TSketchPadWindow& w, TLinkValues& link);

} // namespace zr
