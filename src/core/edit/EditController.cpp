/*
 * Routes clicks in a sketch pad window to one stateless handler per edit mode, which Handler picks
 * from the mode value; FormMouseDown wraps each click in a TClick and gives right clicks to Right
 * before Left. Modes that need several clicks keep their progress between clicks in the window's
 * Edit fields (LastNode, LastSp, Selected) and in the TEditState from EditStateOf. Select Object
 * drags run BeginDrag, DragTo and EndDrag in that order. A decoration drag only moves DragX/DragY
 * until DropDecoration writes the anchor; a node drag holds a history group open from BeginDrag to
 * EndDrag. The key commands share the drag's checks of mode noaction and GroupBusy.
 */
#include "edit/EditController.h"

#include "edit/EditState.h"
#include "edit/LinkOperations.h"
#include "edit/NodeOperations.h"
#include "edit/ShapeOperations.h"
#include "geo/ElevationNetwork.h"
#include "sketch/BackgroundDialogs.h"
#include "sketch/Legends.h"
#include "sketch/SketchViewport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace zr {

namespace {

// One click as a handler sees it.
struct TClick {
    // The references are only valid during the one FormMouseDown call that builds this TClick on
    // its stack.
    TSketchPadWindow& w;
    TEditHost& host;
    // Stays true when a right click falls through to Left, so Left can act on it.
    bool right;
    std::int32_t x, y;

    THashTable& Hash() const { return w.Document().Hash; }
    // The drawn node on a shown layer nearest the click, within the node extent.
    TNode* HitNode() const {
        TNode* n = nullptr;
        TShapePoint* s = nullptr;
        // Differs from HitPoint only in the last flag given to SearchMe.
        return Hash().SearchMe(w, n, s, x, y, false, false) ? n : nullptr;
    }
    // The same, shape points of drawn links allowed.
    TNetworkPoint* HitPoint() const {
        TNode* n = nullptr;
        TShapePoint* s = nullptr;
        if (!Hash().SearchMe(w, n, s, x, y, false, true)) return nullptr;
        // When SearchMe reports both, the node wins over the shape point.
        return n ? static_cast<TNetworkPoint*>(n) : s;
    }
    void WriteName() const { host.StatusText(0, ModeStatusName(w.Edit.currentmode)); }
    void WriteCursor() const { host.StatusText(0, CursorText(w)); }
};

// What one edit mode does with clicks.
class TModeHandler {
public:
    virtual ~TModeHandler() = default;
    // A right click: true when the mode handles it itself; false continues as a left
    // click.
    virtual bool Right(TClick&) const { return false; }
    virtual void Left(TClick&) const = 0;
};

// Select Object: selects the node or shape point under the click; where there is
// none, the description box, the node legend or the link legend (in that order) whose
// box, as last drawn, holds the click; else the background picture on top there, which
// gets its placement frame.
class TSelectObject : public TModeHandler {
public:
    void Left(TClick& c) const override {
        c.WriteName();
        TEditState& st = EditStateOf(c.w);
        // Reset first, so a click that hits nothing leaves no decoration selected; 0 means none is
        // selected.
        st.ActiveObject = 0;
        TNetworkPoint* p = c.HitPoint();
        // Overwritten even with nullptr, so a click on empty space clears the selection.
        c.w.Edit.Selected = p;
        if (p) {
            c.host.StatusText(0, std::to_string(p->x_cent) + "," + std::to_string(p->y_cent));
            FrameVisible(c.w, false);
            return;
        }
        // Decorations are indexed 1..kDecorations inclusive, and the first box that holds the
        // click wins. The bounds test includes all four edges.
        for (int k = 1; k <= kDecorations; ++k) {
            const TDrawnBox& b = c.w.Decorations[static_cast<std::size_t>(k)];
            if (b.IsThere && c.x >= b.bounds.left && c.x <= b.bounds.right && c.y >= b.bounds.top &&
                c.y <= b.bounds.bottom) {
                // The index stored here is what BeginDecorationDrag and DecorationMarker later
                // range-check against 1..kDecorations.
                st.ActiveObject = k;
                FrameVisible(c.w, false);
                return;
            }
        }
        // Only this branch leaves FrameVisible uncalled; the host shows the picture's placement
        // frame instead.
        if (const auto picture = BackgroundAt(c.w, c.x, c.y))
            c.host.PlaceBackground(c.w, picture->metafile, picture->slot);
        else
            FrameVisible(c.w, false);
    }
};

// The plot-cursor modes: a left click moves the cursor; a right click places what
// the mode places there.
class TPlotCursor : public TModeHandler {
public:
    // Always returns true, so a right click in these modes never reaches Left, even when the
    // action fails or the mode is not in the switch.
    bool Right(TClick& c) const override {
        switch (c.w.Edit.currentmode) {
        case nodeplotmode:
        case nodeplotopen:
            // Both modes place the node; only nodeplotopen then opens its full designation dialog.
            if (TNode* n = NodePlotAction(c.w); n && c.w.Edit.currentmode == nodeplotopen)
                c.host.OpenNode(c.w, *n, false);
            break;
        case noderestoremode:
            if (UnDelete(c.w, true)) {
                c.host.ModeChanged(c.w);
                c.WriteName();
            }
            break;
        case nodelinkplot:
            if (FinishLinkSplit(c.w)) {
                c.host.ModeChanged(c.w);
                c.WriteName();
            }
            break;
        case linkshaperestore: {
            // Reads the link and position that TShapeInsert stored. On success the mode goes back
            // to linkshapeinsert, so the next pair of points can be picked.
            TEditState& s = EditStateOf(c.w);
            TLink* link = s.firstlink;
            const std::int32_t at = s.shapeposition;
            if (link && ShapePointPlotAction(c.w, *link, at)) {
                SetMode(c.w, linkshapeinsert);
                c.host.ModeChanged(c.w);
                c.WriteName();
            }
            break;
        }
        default:
            break;
        }
        return true;
    }
    void Left(TClick& c) const override {
        // The status text changes only when the cursor move is not refused.
        if (MoveDrawingCursor(c.w, c.x, c.y) != TCursorMove::Refused) c.WriteCursor();
    }
};

class TNodeOpen : public TModeHandler {
public:
    void Left(TClick& c) const override {
        // A right click opens the node's attributes directly.
        if (TNode* n = c.HitNode()) c.host.OpenNode(c.w, *n, c.right);
    }
};

class TNodeDelete : public TModeHandler {
public:
    void Left(TClick& c) const override {
        if (TNode* n = c.HitNode()) DoNodeDelete(c.w, *n);
    }
};

// Node Move: the node goes, and the drawing cursor waits on its old place for the
// right click that puts it down again (Node Restore).
class TNodeMove : public TModeHandler {
public:
    // n is read after DoNodeDelete, so that call must leave the node object in memory.
    void Left(TClick& c) const override {
        TNode* n = c.HitNode();
        if (!n) return;
        DoNodeDelete(c.w, *n);
        SetMode(c.w, noderestoremode);
        // Overrides the click position FormMouseDown stored, so the cursor sits on the node's own
        // centre rather than wherever within the hit extent the click landed.
        c.w.CurPosX = n->x_cent;
        c.w.CurPosY = n->y_cent;
        c.host.ModeChanged(c.w);
        c.WriteCursor();
    }
};

// Shape Point Insert: two neighbouring points of a link, then the new point's place.
class TShapeInsert : public TModeHandler {
public:
    void Left(TClick& c) const override {
        TNetworkPoint* p = c.HitPoint();
        if (!p) return;
        // The first point is whichever of LastNode and LastSp is set; LastSp is held as const and
        // is cast back only to be compared and passed on.
        TNetworkPoint* prev = c.w.Edit.LastNode ? static_cast<TNetworkPoint*>(c.w.Edit.LastNode)
                                                : const_cast<TShapePoint*>(c.w.Edit.LastSp);
        // No first point yet, or it is no longer drawn: this click becomes the first point.
        if (!prev || !prev->IsDrawnN) {
            c.w.Edit.LastNode = p->AsNode();
            c.w.Edit.LastSp = p->AsShapePoint();
            return;
        }
        // Clicking the first point again keeps it and waits for another.
        if (p == prev) return;
        TLink* link = nullptr;
        std::int32_t at = 0;
        // When the two points are not neighbours on a link, both fields are cleared and the next
        // click starts over.
        if (!ShapeInsertPair(*prev, *p, link, at)) {
            c.w.Edit.LastNode = nullptr;
            c.w.Edit.LastSp = nullptr;
            return;
        }
        // Enters the second phase, in which a right click in TPlotCursor puts the point at the
        // cursor; RestorableMode maps this phase back to the first.
        SetMode(c.w, linkshaperestore);
        TEditState& s = EditStateOf(c.w);
        s.firstlink = link;
        s.shapeposition = at;
        c.host.ModeChanged(c.w);
        c.WriteCursor();
    }
};

class TShapeRemove : public TModeHandler {
public:
    void Left(TClick& c) const override {
        // Nodes under the click are ignored; only shape points are acted on.
        if (TNetworkPoint* p = c.HitPoint(); p && p->AsShapePoint())
            ShapePointRemove(c.w, *p->AsShapePoint());
    }
};

class TShapeOpen : public TModeHandler {
public:
    void Left(TClick& c) const override {
        if (TNetworkPoint* p = c.HitPoint(); p && p->AsShapePoint())
            c.host.OpenShapePoint(c.w, *p->AsShapePoint(), c.right);
    }
};

class TNodeToShape : public TModeHandler {
public:
    void Left(TClick& c) const override {
        if (TNode* n = c.HitNode()) NodeToShapePoint(c.w, *n);
    }
};

class TShapeToNode : public TModeHandler {
public:
    void Left(TClick& c) const override {
        if (TNetworkPoint* p = c.HitPoint(); p && p->AsShapePoint())
            ShapePointToNode(c.w, *p->AsShapePoint());
    }
};

// Polygon Insert and Delete: the first node clicked is the owner being edited; each
// further point joins its chain (Insert) or leaves it (Delete; a right click cuts the
// chain there).
class TPolygonEdit : public TModeHandler {
public:
    void Left(TClick& c) const override {
        TEditState& s = EditStateOf(c.w);
        TNetworkPoint* p = c.HitPoint();
        if (!p) return;
        TNode* owner = s.currentpolygon;
        // A missing owner, or one no longer drawn, makes this click choose the owner, and only a
        // node can be the owner.
        if (!owner || !owner->IsDrawnN) {
            TNode* n = p->AsNode();
            if (!n) return;
            // The owner's polygon area is damaged so that the change made by SetActivePolygon is
            // repainted.
            TScopedEdit edit(c.w.Document(), false);
            edit.Damage(n->PolygonRect());
            n->SetActivePolygon(true);
            s.currentpolygon = n;
            s.polyinsertion = 0;
            c.w.Edit.LastNode = n;
            return;
        }
        std::int32_t k = 0;
        const bool inChain = owner->MyPolygons().IsInList(p, k);
        if (c.w.Edit.currentmode == polygoninsertmode) {
            // polyinsertion is where the next new point enters the chain. For the chain A,B,C,
            // clicking B (k=1) sets it to 2, so X goes in at 2. The increment then puts a
            // following Y at 3, keeping click order.
            if (p == owner)
                s.polyinsertion = 0;
            else if (inChain)
                s.polyinsertion = k + 1;
            else if (PolygonInsert(c.w, *owner, *p, s.polyinsertion))
                ++s.polyinsertion;
        } else if (inChain) {
            // Only points already in the chain can be deleted; c.right is passed on as the cut
            // flag.
            PolygonDelete(c.w, *owner, k, c.right);
        }
    }
};

// Polygon Move: the chain of the first node clicked goes to the second.
class TPolygonMove : public TModeHandler {
public:
    void Left(TClick& c) const override {
        // The first node is kept until a move succeeds, so after a failed move the next click
        // retries from the same source.
        c.WriteName();
        TNode* n = c.HitNode();
        if (!n) return;
        TNode* from = c.w.Edit.LastNode;
        if (!from || !from->IsDrawnN) {
            c.w.Edit.LastNode = n;
            return;
        }
        if (PolygonMove(c.w, *from, *n)) c.w.Edit.LastNode = nullptr;
    }
};

class TLinkSplice : public TModeHandler {
public:
    void Left(TClick& c) const override {
        if (TNode* n = c.HitNode()) LinkSpliceAction(c.w, *n);
    }
};

class TNodeReinitialize : public TModeHandler {
public:
    void Left(TClick& c) const override {
        if (TNode* n = c.HitNode()) NodeReinitializeAction(c.w, *n);
    }
};

// Node Merge: the first node clicked goes into the second (or into a shape point).
class TNodeMerge : public TModeHandler {
public:
    void Left(TClick& c) const override {
        c.WriteName();
        TNode* first = c.w.Edit.LastNode;
        // The first click stores the hit node, or null when nothing was hit.
        if (!first || !first->IsDrawnN) {
            c.w.Edit.LastNode = c.HitNode();
            return;
        }
        TNetworkPoint* p = c.HitPoint();
        // A click on nothing or on the first node again is ignored and keeps the first node.
        if (!p || p == first) return;
        if (TNode* survivor = p->AsNode()) {
            // A failed node merge still ends the selection after its warning; a failed merge into
            // a shape point returns first and keeps the first node for another try.
            if (!MergeNodes(c.w, *first, *survivor)) c.host.Warning(kPolygonNotMerged);
        } else if (!MergeNodeIntoShapePoint(c.w, *first, static_cast<TShapePoint&>(*p)))
            return;
        c.w.Edit.LastNode = nullptr;
    }
};

// The two-click link selection: the first node clicked is the anchor, the second
// completes the mode's operation on the link between them and becomes the anchor of
// the next (a daisy chain: A, B, C acts on A-B, then B-C).
class TLinkSelection : public TModeHandler {
public:
    void Left(TClick& c) const override {
        TNode* n = c.HitNode();
        if (!n) return;
        TNode* first = c.w.Edit.LastNode;
        if (!first || !first->IsDrawnN) {
            c.w.Edit.LastNode = n;
            return;
        }
        if (n == first) return;
        // The second node becomes the anchor before the action runs, so the chain continues even
        // when the action fails.
        c.w.Edit.LastNode = n;
        const int mode = c.w.Edit.currentmode;
        // The plot modes need no existing link. The link is looked up only afterwards, for the
        // dialog of linkplotopen.
        if (mode == linkplotmode || mode == linkplotopen) {
            LinkPlotAction(c.w, *first, *n);
            if (mode == linkplotopen)
                if (TLink* end = LinkEnd(*first, *n); end && end->LinkData->IsDrawnL)
                    c.host.OpenLink(c.w, *first, *end, false);
            return;
        }
        TLink* end = LinkEnd(*first, *n);
        if (!end || !end->LinkData->IsDrawnL) {
            // No drawn link between the two: both are drawn normally again.
            c.w.Edit.LastNode = nullptr;
            return;
        }
        switch (mode) {
        case linkopenmode:
            c.host.OpenLink(c.w, *first, *end, c.right);
            break;
        case linkdeletemode:
            LinkDeleteAction(c.w, *first, *end);
            break;
        case linkreversemode:
            SetLinkDirection(c.w, *end);
            break;
        case linkreinitialize:
            LinkReinitializeAction(c.w, *end->LinkData);
            break;
        case linkintersect:
            LinkIntersectAction(c.w, *end);
            break;
        case linksplitmode:
            // The host hears of the mode change; TPlotCursor::Right then finishes the split with
            // FinishLinkSplit.
            BeginLinkSplit(c.w, *first, *end, *n);
            c.host.ModeChanged(c.w);
            c.WriteCursor();
            break;
        default:
            break;
        }
    }
};

// The handlers hold no state, so one function-local static of each serves every window. Modes not
// listed give nullptr, and FormMouseDown then ignores the click.
const TModeHandler* Handler(int mode) {
    static const TSelectObject select;
    static const TPlotCursor cursor;
    static const TNodeOpen open;
    static const TNodeDelete remove;
    static const TNodeMove move;
    static const TNodeReinitialize reinitialize;
    static const TNodeMerge merge;
    static const TLinkSelection links;
    static const TLinkSplice splice;
    static const TShapeInsert shapeInsert;
    static const TShapeRemove shapeRemove;
    static const TShapeToNode shapeToNode;
    static const TNodeToShape nodeToShape;
    static const TShapeOpen shapeOpen;
    static const TPolygonEdit polygon;
    static const TPolygonMove polygonMove;
    switch (mode) {
    case linkshapeinsert:
        return &shapeInsert;
    case linkshaperemove:
        return &shapeRemove;
    case shapetonode:
        return &shapeToNode;
    case nodetoshape:
        return &nodeToShape;
    case shapeopen:
        return &shapeOpen;
    case polygoninsertmode:
    case polygondeletemode:
        return &polygon;
    case polygonmove:
        return &polygonMove;
    case linkfusemode:
        return &splice;
    case linksplitmode:
    case linkintersect:
    case linkplotmode:
    case linkplotopen:
    case linkopenmode:
    case linkdeletemode:
    case linkreversemode:
    case linkreinitialize:
        return &links;
    case noaction:
        return &select;
    case nodeplotmode:
    case nodeplotopen:
    case noderestoremode:
    case nodelinkplot:
    case linkshaperestore:
        return &cursor;
    case nodeopenmode:
        return &open;
    case nodedeletemode:
        return &remove;
    case nodemovemode:
        return &move;
    case nodereinitialize:
        return &reinitialize;
    case nodemerge:
        return &merge;
    default:
        return nullptr;
    }
}

} // namespace

void FormMouseDown(TSketchPadWindow& w, TEditHost& host, bool right, std::int32_t x, std::int32_t y) {
    // Clicks, drags and the key commands are all refused while GroupBusy holds.
    if (w.GroupBusy()) return;
    const TModeHandler* h = Handler(w.Edit.currentmode);
    if (!h) return;
    TClick c{w, host, right, x, y};
    // The plot cursor modes keep the cursor where the right click places things.
    const bool cursorMode = IsPlotCursorMode(w.Edit.currentmode);
    // In the other modes the drawing cursor follows the click before the handler runs.
    if (!cursorMode) {
        w.CurPosX = x;
        w.CurPosY = y;
    }
    // A right click reaches Left only when Right returns false.
    if (right && h->Right(c)) return;
    h->Left(c);
}

namespace {

std::string PositionText(std::int32_t x, std::int32_t y) {
    return std::to_string(x) + "," + std::to_string(y);
}

// Whether network point (x, y) lies on the marker standing at (ax, ay).
bool OnMarker(const TSketchPadWindow& w, std::int32_t ax, std::int32_t ay, std::int32_t x, std::int32_t y) {
    // A non-positive factor counts as 1. The reach is ceil(kMarkerReach / f): 3 units at f = 2,
    // and 10 at f = 0.5. The differences are taken in 64 bits, so extreme coordinates cannot
    // overflow.
    const double f = w.Screen.ViewportFactor > 0 ? w.Screen.ViewportFactor : 1.0;
    const std::int64_t reach = static_cast<std::int64_t>(std::ceil(kMarkerReach / f));
    return std::abs(std::int64_t{x} - ax) <= reach && std::abs(std::int64_t{y} - ay) <= reach;
}

// Presses on the marker of the selected decoration start dragging it.
bool BeginDecorationDrag(TSketchPadWindow& w, std::int32_t x, std::int32_t y, TEditHost* host) {
    // Without an edit record there is no decoration selection to drag.
    if (!w.EditRecord) return false;
    TEditState& st = EditStateOf(w);
    if (st.ActiveObject < 1 || st.ActiveObject > kDecorations) return false;
    const CanvasPoint a = DecorationAnchor(w.Settings, st.ActiveObject);
    if (!OnMarker(w, a.x, a.y, x, y)) return false;
    // MovingObject marks this as a decoration drag for DragTo and EndDrag, and BeginMove makes
    // Dragging true.
    st.BeginMove = st.MovingObject = true;
    // The offset of the press from the anchor keeps the marker from jumping to the pointer;
    // DragX/DragY start at the anchor.
    st.Shapex = x - a.x;
    st.Shapey = y - a.y;
    st.DragX = a.x;
    st.DragY = a.y;
    if (host) host->StatusText(0, PositionText(a.x, a.y));
    return true;
}

void DragDecoration(TEditState& st, TEditHost& host, std::int32_t x, std::int32_t y) {
    // The subtraction is done in 64 bits and clamped to ±kCoordinateLimit, so a far offset cannot
    // overflow int32.
    const auto limit = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -kCoordinateLimit, kCoordinateLimit));
    };
    st.DragX = limit(std::int64_t{x} - st.Shapex);
    st.DragY = limit(std::int64_t{y} - st.Shapey);
    host.StatusText(0, PositionText(st.DragX, st.DragY));
}

// The box of a decoration grown by what its outline draws outside it.
TRect OutlineArea(const TRect& r, std::int32_t pen) {
    // With pen 3, g = 2, and {10,10,20,20} grows to {8,8,22,22}.
    const std::int32_t g = pen / 2 + 1;
    return {r.left - g, r.top - g, r.right + g, r.bottom + g};
}

// The release: the anchor goes where the marker is, as one edit that repaints the
// box at its old and at its new place.
void DropDecoration(TSketchPadWindow& w, TEditState& st, TEditHost& host) {
    // Cleared first, so even a drop on the old place ends the drag.
    st.BeginMove = st.MovingObject = false;
    const int k = st.ActiveObject;
    const CanvasPoint old = DecorationAnchor(w.Settings, k);
    // An unmoved drop records no edit.
    if (old.x == st.DragX && old.y == st.DragY) return;
    TScopedEdit edit(w.Document());
    TDrawnBox& box = w.Decorations[static_cast<std::size_t>(k)];
    // A box that was never drawn has nothing to repaint, so only the anchor moves.
    if (box.IsThere) {
        const std::int32_t dx = st.DragX - old.x, dy = st.DragY - old.y;
        edit.Damage(OutlineArea(box.bounds, box.penwidth));
        box.bounds = {box.bounds.left + dx, box.bounds.top + dy, box.bounds.right + dx,
                      box.bounds.bottom + dy};
        edit.Damage(OutlineArea(box.bounds, box.penwidth));
    }
    SetDecorationAnchor(w.Settings, k, st.DragX, st.DragY);
    host.StatusText(0, PositionText(st.DragX, st.DragY));
}

} // namespace

std::optional<TDecorationMarker> DecorationMarker(const TSketchPadWindow& w) {
    // The marker exists only in Select Object with an edit record. The record is cast as const
    // here because EditStateOf needs a non-const window.
    if (!w.EditRecord || w.Edit.currentmode != noaction) return std::nullopt;
    const auto& st = static_cast<const TEditState&>(*w.EditRecord);
    if (st.ActiveObject < 1 || st.ActiveObject > kDecorations) return std::nullopt;
    TDecorationMarker m;
    m.decoration = st.ActiveObject;
    const CanvasPoint a = DecorationAnchor(w.Settings, m.decoration);
    m.dragging = st.MovingObject;
    // While dragging, the outline moves by the same delta as the marker: anchor 100,50 with the
    // marker at 130,40 shifts the box by 30,-10.
    m.x = m.dragging ? st.DragX : a.x;
    m.y = m.dragging ? st.DragY : a.y;
    const TDrawnBox& box = w.Decorations[static_cast<std::size_t>(m.decoration)];
    if (box.IsThere) {
        const std::int32_t dx = m.x - a.x, dy = m.y - a.y;
        m.outline = {box.bounds.left + dx, box.bounds.top + dy, box.bounds.right + dx,
                     box.bounds.bottom + dy};
    }
    return m;
}

std::optional<std::string> DecorationHint(const TSketchPadWindow& w, std::int32_t x, std::int32_t y) {
    const std::optional<TDecorationMarker> m = DecorationMarker(w);
    if (!m || !OnMarker(w, m->x, m->y, x, y)) return std::nullopt;
    return std::string(DecorationName(m->decoration));
}

void HideDecorationMarker(TSketchPadWindow& w) {
    if (!w.EditRecord) return;
    TEditState& st = EditStateOf(w);
    // With ActiveObject 0, DecorationMarker returns nullopt and the marker disappears.
    st.ActiveObject = 0;
    st.BeginMove = st.MovingObject = false;
}

bool BeginDrag(TSketchPadWindow& w, std::int32_t x, std::int32_t y, TEditHost* host) {
    if (w.Edit.currentmode != noaction || w.GroupBusy()) return false;
    // The decoration marker is tried first, so a press on it wins over the selected node beneath.
    if (BeginDecorationDrag(w, x, y, host)) return true;
    TNetworkPoint* p = w.Edit.Selected;
    if (!p || !p->IsDrawnN) return false;
    TNode* n = nullptr;
    TShapePoint* s = nullptr;
    // The press must land on the selected element (its marker).
    if (!w.Document().Hash.SearchMe(w, n, s, x, y, false, true)) return false;
    // The element hit must be the selected one itself, not just any point.
    if (n != p && s != p) return false;
    TEditState& st = EditStateOf(w);
    st.BeginMove = true;
    // The whole drag is one step of the history.
    w.Document().BeginGroup(p->IsShapePoint() ? "Shape Point Move" : "Node Move");
    // The grip offset keeps the element from jumping to the pointer during DragTo.
    st.Shapex = x - p->x_cent;
    st.Shapey = y - p->y_cent;
    return true;
}

bool Dragging(const TSketchPadWindow& w) {
    return w.EditRecord && static_cast<const TEditState&>(*w.EditRecord).BeginMove;
}

void DragTo(TSketchPadWindow& w, TEditHost& host, std::int32_t x, std::int32_t y) {
    if (!Dragging(w)) return;
    TEditState& st = EditStateOf(w);
    // A decoration drag changes nothing in the network until the release.
    if (st.MovingObject) {
        DragDecoration(st, host, x, y);
        return;
    }
    if (!w.Edit.Selected) return;
    TNetworkPoint& p = *w.Edit.Selected;
    const std::int32_t nx = x - st.Shapex, ny = y - st.Shapey;
    // An unchanged position is skipped, so no empty move is recorded.
    if (nx == p.x_cent && ny == p.y_cent) return;
    if (MoveNode(w, p, nx, ny)) host.StatusText(0, std::to_string(nx) + "," + std::to_string(ny));
}

namespace {

// A shape point put down: its elevation follows its new place along the link.
void SettleShapePoint(TSketchPadWindow& w, TNetworkPoint* p) {
    TShapePoint* s = p ? p->AsShapePoint() : nullptr;
    if (!s || !s->MyLink || !s->MyLink->LinkData) return;
    // Both callers run this before EndGroup, so the elevation edit falls in the same history group
    // as the move.
    TScopedEdit edit(w.Document());
    edit.Name("Shape Point Move");
    edit.Around(*s->MyLink->LinkData);
    LinkShapePointElevations(*s->MyLink->LinkData);
}

} // namespace

void EndDrag(TSketchPadWindow& w, TEditHost& host, std::int32_t x, std::int32_t y) {
    if (!Dragging(w)) return;
    // The release position is applied before the drag ends.
    DragTo(w, host, x, y);
    if (TEditState& st = EditStateOf(w); st.MovingObject) {
        DropDecoration(w, st, host);
        return;
    }
    // BeginMove is cleared before the group closes, so Dragging is already false.
    EditStateOf(w).BeginMove = false;
    SettleShapePoint(w, w.Edit.Selected);
    w.Document().EndGroup();
}

bool NudgeSelection(TSketchPadWindow& w, TEditHost& host, std::int32_t dx, std::int32_t dy) {
    TNetworkPoint* p = w.Edit.Selected;
    if (w.Edit.currentmode != noaction || !p || !p->IsDrawnN || w.GroupBusy()) return false;
    // The sums are taken in 64 bits. Both new coordinates must lie strictly inside
    // ±kCoordinateLimit, or nothing happens and no group is opened.
    const std::int64_t x = std::int64_t{p->x_cent} + dx, y = std::int64_t{p->y_cent} + dy;
    if (x <= -kCoordinateLimit || x >= kCoordinateLimit || y <= -kCoordinateLimit || y >= kCoordinateLimit)
        return false;
    // The group is closed on both outcomes, so a refused MoveNode leaves no group open.
    w.Document().BeginGroup(p->IsShapePoint() ? "Shape Point Move" : "Node Move");
    const bool moved = MoveNode(w, *p, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    if (moved) SettleShapePoint(w, p);
    w.Document().EndGroup();
    if (!moved) return false;
    host.StatusText(0, std::to_string(p->x_cent) + "," + std::to_string(p->y_cent));
    return true;
}

const char* const kPolygonNotMerged = "Polygon not merged";
const char* const kLinkNotRestored = "Link not restored: an end node is deleted";

bool InsertKey(TSketchPadWindow& w, TEditHost& host) {
    if (w.GroupBusy()) return false;
    const int before = w.Edit.currentmode;
    bool dropped = false;
    // dropped reports a restored link entry that could not come back and was discarded.
    if (!UnDelete(w, false, &dropped)) return false;
    if (dropped) host.Warning(kLinkNotRestored);
    // Only when UnDelete changed the mode are the host and the status panel told.
    if (w.Edit.currentmode != before) {
        host.ModeChanged(w);
        host.StatusText(0, ModeStatusName(w.Edit.currentmode));
    }
    return true;
}

// The host is not used.
bool DeleteSelection(TSketchPadWindow& w, TEditHost&) {
    if (w.Edit.currentmode != noaction || w.GroupBusy()) return false;
    TNetworkPoint* p = w.Edit.Selected;
    if (!p || !p->IsDrawnN) return false;
    if (TNode* n = p->AsNode())
        DoNodeDelete(w, *n);
    else if (!ShapePointRemove(w, *p->AsShapePoint()))
        return false;
    // Cleared because the selected element has just been deleted.
    w.Edit.Selected = nullptr;
    return true;
}

// Each second phase maps back to its first phase, and every other mode maps to itself.
int RestorableMode(int mode) {
    if (mode == nodelinkplot) return linksplitmode;
    if (mode == linkshaperestore) return linkshapeinsert;
    if (mode == noderestoremode) return nodemovemode;
    return mode;
}

} // namespace zr
