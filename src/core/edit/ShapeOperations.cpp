/*
 * Edits the shape points and polygon chains of the window's document. Each public operation first
 * checks its operands and returns false or null without opening an edit. It then opens a
 * TScopedEdit, names it, records what it will touch with Around or Keep, and marks repaint areas
 * with Damage; Discard drops the edit when a step fails. ShapePointRemove and UndoShapeRemove
 * share the one record in doc.Stacks.ShapeRemove: a removal fills it, and a shape point insert or
 * a successful undo empties it. Retire takes a point out of its cell without freeing it, so the
 * record's pointer still reaches it.
 */
#include "edit/ShapeOperations.h"

#include "edit/LinkOperations.h"
#include "edit/NodeOperations.h"
#include "geo/LongLatNetwork.h"
#include "model/PolygonList.h"

#include <algorithm>
#include <vector>

namespace zr {

namespace {

// The A-end object of the link `end` belongs to.
TLink* AEndObject(TLink& end) {
    // An end that is already the A end is returned as it is; a B end finds its A end through the
    // shared record; an end without a record gives null.
    return end.IsAEnd ? &end : end.LinkData ? AEndOf(*end.LinkData) : nullptr;
}

// Negative when the point is not in the link's list; callers test < 0.
std::int32_t IndexIn(const TLinkValues& l, const TShapePoint* p) {
    return l.ShapePoints.IndexOf(p);
}

// Takes a point out of the network's drawing: out of its cell, undrawn, linkless.
void Retire(THashTable& hash, TShapePoint& p) {
    hash.RemovePoint(p);
    p.IsDrawnN = false;
    p.MyLink = nullptr;
}

// The owners whose chains hold the point.
std::vector<TNode*> OwnersOf(const TNetworkPoint& p) {
    // The owners are copied into a vector, so callers may change the point's memberships while
    // walking the result, as RemovePolygonPoint does in ShapePointRemove.
    std::vector<TNode*> owners;
    if (p.YourPolygonList)
        for (std::int32_t i = 0; i < p.YourPolygonList->Count(); ++i)
            owners.push_back(p.YourPolygonList->Owner(i));
    return owners;
}

} // namespace

// Outputs are reset first, so a false return leaves link null and position 0. In every case the
// final answer also needs the link's record to be drawn.
bool ShapeInsertPair(const TNetworkPoint& first, const TNetworkPoint& second, TLink*& link,
                     std::int32_t& position) {
    link = nullptr;
    position = 0;
    const TShapePoint* s1 = first.AsShapePoint();
    const TShapePoint* s2 = second.AsShapePoint();
    if (s1 && s2) {
        if (!s1->MyLink || s1->MyLink != s2->MyLink) return false;
        const TLinkValues& l = *s1->MyLink->LinkData;
        const std::int32_t i = IndexIn(l, s1), j = IndexIn(l, s2);
        // Neighbours only: shape points at indexes 3 and 4 give position 4, the slot between them;
        // indexes 2 and 4 are refused.
        if (i < 0 || j < 0 || std::abs(i - j) != 1) return false;
        link = s1->MyLink;
        position = std::max(i, j);
    } else if (s1 || s2) {
        const TShapePoint* s = s1 ? s1 : s2;
        const TNetworkPoint* n = s1 ? &second : &first;
        if (!s->MyLink) return false;
        const TLinkValues& l = *s->MyLink->LinkData;
        // Against the A end the new point goes first (position 0); against the B end it goes after
        // the last shape point (position Count()).
        if (l.AEnd == n)
            position = 0;
        else if (l.BEnd == n)
            position = l.ShapePoints.Count();
        else
            return false;
        link = s->MyLink;
    } else {
        const TNode* a = first.AsNode();
        const TNode* b = second.AsNode();
        // Two nodes qualify only when a link joins them and it has no shape points yet; position
        // stays 0.
        TLink* end = a && b ? LinkEnd(*a, *b) : nullptr;
        if (!end || !end->LinkData->ShapePoints.empty()) return false;
        link = AEndObject(*end);
    }
    return link && link->LinkData && link->LinkData->IsDrawnL;
}

// Inserts at the drawing cursor, then gives the point its longitude and latitude and updates its
// cell with them.
TShapePoint* ShapePointPlotAction(TSketchPadWindow& w, TLink& link, std::int32_t position) {
    TLink* a = AEndObject(link);
    if (!a || !a->LinkData || !a->LinkData->IsDrawnL) return nullptr;
    TNetworkDocument& doc = w.Document();
    TScopedEdit edit(doc);
    edit.Name("Shape Point Insert");
    edit.Around(*a->LinkData);
    // When the table refuses the point, the edit is discarded so the history gets nothing.
    TShapePoint* s = doc.Hash.InsertShapePoint(w.CurPosX, w.CurPosY, a, position);
    if (!s) {
        edit.Discard();
        return nullptr;
    }
    s->IsDrawnN = true;
    SetLongLat(*s, doc.Hash, w.Settings);
    if (THashEntry* cell = doc.Hash.CellOf(*s)) cell->updatelonglat(*s);
    // An insert shifts the indexes after `position`, so the saved index of a removed point could
    // now name another place; the record is emptied.
    doc.Stacks.SetShapeRemove({});
    // Damage covers the link as it was drawn; Grow takes in the new point's position.
    edit.Damage(a->LinkData->Bounds());
    edit.Grow(TRect::Point(w.CurPosX, w.CurPosY));
    return s;
}

// The point must be drawn, listed in a drawn link, and found in that link's list; otherwise
// nothing opens.
bool ShapePointRemove(TSketchPadWindow& w, TShapePoint& p) {
    TLink* link = p.MyLink;
    if (!link || !link->LinkData || !link->LinkData->IsDrawnL || !p.IsDrawnN) return false;
    TLinkValues& rec = *link->LinkData;
    const std::int32_t at = IndexIn(rec, &p);
    if (at < 0) return false;
    TNetworkDocument& doc = w.Document();
    TScopedEdit edit(doc);
    edit.Name("Shape Point Remove");
    edit.Around(rec);
    edit.Damage(rec.Bounds());
    // Taken before anything changes, so the record holds the point's index and coordinates as they
    // were; each owner's chain position is added below.
    TShapeRemoveUndo undo{&p, link, at, rec.ShapePoints.Count() - 1, p.x_cent, p.y_cent, {}};
    for (TNode* owner : OwnersOf(p)) {
        std::int32_t pos = 0;
        // IsInList gives the point's position in this owner's chain, saved so the undo can put it
        // back in the same slot.
        owner->MyPolygons().IsInList(&p, pos);
        undo.polygons.emplace_back(owner, pos);
        edit.Damage(owner->PolygonRect());
        RemovePolygonPoint(*owner, p);
        owner->UpdateRectangle(doc.Hash);
    }
    // The index taken above still holds here, because leaving the polygons does not change the
    // link's own list.
    rec.ShapePoints.Delete(at);
    Retire(doc.Hash, p);
    link->ResetRectangle(doc.Hash);
    // Replaces any earlier record: only the latest removal can be undone.
    doc.Stacks.SetShapeRemove(std::move(undo));
    return true;
}

// The record must name a point and a drawn link through its A end, and its position must still
// fit: a link now holding 3 shape points takes positions 0 to 3.
bool CanUndoShapeRemove(const TSketchPadWindow& w) {
    const TShapeRemoveUndo& u = w.Document().Stacks.ShapeRemove;
    return u.point && u.TheLink && u.TheLink->LinkData && u.TheLink->IsAEnd &&
           u.TheLink->LinkData->IsDrawnL && u.ThePosition <= u.TheLink->LinkData->ShapePoints.Count();
}

bool UndoShapeRemove(TSketchPadWindow& w) {
    TNetworkDocument& doc = w.Document();
    // A record whose link is gone or changed stays as it is: undoing the change that
    // made it stale makes it usable again.
    if (!CanUndoShapeRemove(w)) return false;
    TScopedEdit edit(doc);
    edit.Name("Undo Shape Remove");
    // The record is copied, because SetShapeRemove({}) at the end empties the stored one while `u`
    // is still read.
    const TShapeRemoveUndo u = doc.Stacks.ShapeRemove;
    TShapePoint& p = *u.point;
    TLinkValues& rec = *u.TheLink->LinkData;
    edit.Around(rec);
    // The point is no part of the link's list yet, so it is recorded on its own.
    edit.Keep(p);
    for (const auto& [owner, pos] : u.polygons)
        edit.Around(*owner);
    p.x_cent = u.x;
    p.y_cent = u.y;
    // The point goes back into its cell first; if that fails, the edit is dropped and the record
    // stays for a later try.
    if (!doc.Hash.FilePoint(p)) {
        edit.Discard();
        return false;
    }
    p.IsDrawnN = true;
    p.MyLink = u.TheLink;
    rec.ShapePoints.Insert(u.ThePosition, &p);
    for (const auto& [owner, pos] : u.polygons) {
        // A saved chain position past the owner's current count appends instead: with saved
        // position 5 and a chain of 3, the point goes last.
        AddPolygonPoint(*owner, p, pos <= owner->PolygonCount() ? pos : -1);
        owner->UpdateRectangle(doc.Hash);
        edit.Damage(owner->PolygonRect());
    }
    u.TheLink->ResetRectangle(doc.Hash);
    edit.Damage(rec.Bounds());
    doc.Stacks.SetShapeRemove({});
    return true;
}

// Rejects the owner itself and a point already in the chain; the corner flag follows the owner's
// active-polygon state.
bool PolygonInsert(TSketchPadWindow& w, TNode& owner, TNetworkPoint& point, std::int32_t at) {
    std::int32_t k = 0;
    if (&point == &owner || owner.MyPolygons().IsInList(&point, k)) return false;
    TNetworkDocument& doc = w.Document();
    TScopedEdit edit(doc);
    edit.Name("Polygon Insert");
    edit.Around(owner);
    edit.Around(point);
    edit.Damage(owner.PolygonRect());
    // In a chain of 4 points, at = 4 or at = 9 appends, while at = 2 inserts before the third
    // point.
    AddPolygonPoint(owner, point, at >= owner.PolygonCount() ? -1 : at);
    point.IsActivePolygonCorner = owner.IsActivePolygonOwner;
    owner.UpdateRectangle(doc.Hash);
    edit.Damage(owner.PolygonRect());
    edit.Damage(TRect::Point(point.x_cent, point.y_cent));
    return true;
}

// With n = 5 and index = 2, `all` removes the points at 2, 3 and 4; without it, only the point at
// 2.
bool PolygonDelete(TSketchPadWindow& w, TNode& owner, std::int32_t index, bool all) {
    const std::int32_t n = owner.PolygonCount();
    if (index < 0 || index >= n) return false;
    TNetworkDocument& doc = w.Document();
    TScopedEdit edit(doc);
    edit.Name("Polygon Delete");
    edit.Around(owner);
    edit.Damage(owner.PolygonRect());
    // The points are gathered before any removal, since each removal shifts the indexes after it.
    std::vector<TNetworkPoint*> gone;
    for (std::int32_t i = index; i < (all ? n : index + 1); ++i)
        gone.push_back(owner.MyPolygons().At(i));
    for (TNetworkPoint* p : gone) {
        RemovePolygonPoint(owner, *p);
        p->IsActivePolygonCorner = false;
        edit.Damage(TRect::Point(p->x_cent, p->y_cent));
    }
    owner.UpdateRectangle(doc.Hash);
    return true;
}

bool PolygonMove(TSketchPadWindow& w, TNode& from, TNode& to) {
    // Moves only onto a different node with no chain, from a node that has one.
    if (&from == &to || to.PolygonCount() > 0 || from.PolygonCount() == 0) return false;
    TNetworkDocument& doc = w.Document();
    TScopedEdit edit(doc);
    edit.Name("Polygon Move");
    edit.Around(from);
    edit.Around(to);
    edit.Damage(from.PolygonRect());
    // The chain is copied first because removing points changes the list being walked; the copy
    // also keeps the vertex order for `to`.
    std::vector<TNetworkPoint*> chain(from.MyPolygons().begin(), from.MyPolygons().end());
    for (TNetworkPoint* p : chain)
        RemovePolygonPoint(from, *p);
    for (TNetworkPoint* p : chain)
        AddPolygonPoint(to, *p);
    from.SetActivePolygon(false);
    from.UpdateRectangle(doc.Hash);
    to.UpdateRectangle(doc.Hash);
    edit.Damage(to.PolygonRect());
    return true;
}

// The node is placed where the point is: the window's drawing cursor is set there and stays there.
// The link is then replaced by two copies meeting at the node, the remaining shape points are
// handed to the copies on either side, the node takes the point's places in polygon chains, and
// the point is retired.
TNode* ShapePointToNode(TSketchPadWindow& w, TShapePoint& s) {
    TLink* end = s.MyLink;
    if (!end || !end->LinkData || !end->LinkData->IsDrawnL || !s.IsDrawnN) return nullptr;
    TLinkValues& l = *end->LinkData;
    const std::int32_t at = IndexIn(l, &s);
    if (at < 0 || !l.AEnd || !l.BEnd) return nullptr;
    TNetworkDocument& doc = w.Document();
    TScopedEdit edit(doc);
    edit.Name("Shape Point to Node");
    edit.Around(l);
    // The node first: where it cannot be placed, nothing changes.
    w.CurPosX = s.x_cent;
    w.CurPosY = s.y_cent;
    TNode* node = NodePlotAction(w);
    if (!node) {
        edit.Discard();
        return nullptr;
    }
    edit.Damage(l.Bounds());
    // Copied before CopyLink and LinkDeleteAction change the link; the point at `at` belongs to
    // neither half.
    std::vector<TShapePoint*> before(l.ShapePoints.begin(), l.ShapePoints.begin() + at);
    std::vector<TShapePoint*> after(l.ShapePoints.begin() + at + 1, l.ShapePoints.end());
    TLinkValues* one = CopyLink(w, l, *l.AEnd, *node);
    TLinkValues* two = one ? CopyLink(w, l, *node, *l.BEnd) : nullptr;
    if (!one || !two) return node;
    LinkDeleteAction(w, *l.AEnd, *end);
    // The deleted link's list is emptied, since its points now belong to the copies.
    l.ShapePoints.Clear();
    SetType(l, 0, doc.LinkDef);
    auto give = [&](TLinkValues& to, const std::vector<TShapePoint*>& points) {
        TLink* a = AEndOf(to);
        for (TShapePoint* p : points) {
            to.ShapePoints.Add(p);
            // Each point is tied to its new link's A end, and its owners' rectangles are refreshed
            // with it.
            p->MyLink = a;
            p->IsDrawnN = true;
            for (TNode* owner : OwnersOf(*p))
                owner->UpdateRectangle(doc.Hash);
        }
        if (a) a->ResetRectangle(doc.Hash);
    };
    give(*one, before);
    give(*two, after);
    // Runs before Retire, while the point is still filed.
    TakePlaceInPolygons(doc.Hash, s, *node, edit);
    Retire(doc.Hash, s);
    return node;
}

} // namespace zr
