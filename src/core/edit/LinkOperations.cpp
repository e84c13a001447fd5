/*
 * Carries out the sketch pad's link edits: plotting, deleting, reversing, copying, splitting,
 * intersecting, splicing, turning a node into a shape point, and reinitializing from the window's
 * link template. An edit opens a TScopedEdit on the window's document, names it, and registers the
 * records it will change with Around before changing them. It then damages the areas to repaint,
 * and several edits discard themselves when they fail or change nothing. A link is one TLinkValues
 * record reached from two TLink end objects, one in each end node's LinkList. Its shape points run
 * from the A end and point back to the A-end object. Deleted links and nodes are undrawn rather
 * than freed, so LinkEnd can still find and revive them.
 */
#include "edit/LinkOperations.h"

#include "edit/EditState.h"
#include "edit/NodeOperations.h"
#include "geo/LongLatNetwork.h"
#include "model/PolygonList.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace zr {

namespace {

// The record fields a copied link takes: everything but its values, strings, shape
// points, ends and rectangle.
void CopyLinkRecord(TLinkValues& to, const TLinkValues& from) {
    to.alabel = from.alabel;
    to.SetNotes(from.Notes());
    to.IsFeature = from.IsFeature;
    to.Suppress = from.Suppress;
    to.SetFormat(from.Format());
}

// The end object of the link's other node.
TLink* OtherEnd(const TLink& end) {
    // The other end object is the one in the opposite node's list that shares this end's record;
    // `end` itself is skipped.
    if (!end.OppEndNode()) return nullptr;
    for (TLink* e : end.OppEndNode()->LinkList)
        if (e != &end && e->LinkData == end.LinkData) return e;
    return nullptr;
}

// Files an end object under its new side: a node's list keeps each entry's side.
void SetSide(TNode& holder, TLink& end, bool isA) {
    // Nothing is done when the side is already right, and an end missing from the list is left
    // alone.
    if (end.IsAEnd == isA) return;
    const std::int32_t at = holder.LinkList.IndexOf(&end);
    if (at < 0) return;
    // The entry is removed and reinserted at the same index after its side changes, so the list
    // files it under the new side while its position stays.
    holder.LinkList.Delete(at);
    end.IsAEnd = isA;
    holder.LinkList.Insert(at, &end);
}

} // namespace

TLink* LinkEnd(const TNode& from, const TNode& to) {
    // Two nodes may be joined by several links, at most one of them drawn (a deleted
    // link stays when a crossing, a splice or a merge makes another): the drawn one is
    // the link between them, a deleted one only when none is drawn.
    TLink* deleted = nullptr;
    for (TLink* l : from.LinkList) {
        if (l->OppEndNode() != &to || !l->LinkData) continue;
        if (l->LinkData->IsDrawnL) return l;
        if (!deleted) deleted = l;
    }
    return deleted;
}

void SetType(TLinkValues& link, int type, const TEntityClass& LinkDef) {
    Retype(link.LValue, link.AttString, link.LType, type, LinkDef);
}

TLinkValues* LinkPlotAction(TSketchPadWindow& w, TNode& a, TNode& b) {
    // No link is made from a node to itself or to an undrawn node.
    if (&a == &b || !a.IsDrawnN || !b.IsDrawnN) return nullptr;
    TNetworkDocument& doc = w.Document();
    TLink* ab = LinkEnd(a, b);
    TLink* ba = LinkEnd(b, a);
    // A link found in both directions means a record already joins the two nodes: a drawn one is
    // refused and a deleted one is revived.
    if (ab && ba) {
        TLinkValues& rec = *ab->LinkData;
        if (rec.IsDrawnL) return nullptr;
        // A deleted link between the two comes back, directed as now clicked.
        TScopedEdit edit(doc);
        edit.Name("Link Plot");
        edit.Around(rec);
        SetLinkDrawn(w, rec, true);
        rec.IsNodeDelete = true;
        // SetLinkDirection makes the clicked-from node the A end; it acts only when ab is
        // currently the B-end object.
        SetLinkDirection(w, *ab);
        return &rec;
    }
    const TLinkValues* tmpl = w.Templates.InitialLink.LinkData;
    // The new link takes the template's type clamped into range, or type 0 when the window has no
    // link template.
    const int type = tmpl ? std::clamp<int>(tmpl->LType, 0, kEntityTypes - 1) : 0;
    TScopedEdit edit(doc);
    edit.Name("Link Plot");
    TLink* aEnd = nullptr;
    TLink* bEnd = nullptr;
    TLinkValues* rec = doc.Hash.InsertLink(&a, &b, &aEnd, &bEnd, doc.LinkDef.Type(type).atcount, true, &w);
    if (!rec) {
        edit.Discard();
        return nullptr;
    }
    SetType(*rec, type, doc.LinkDef);
    rec->IsDrawnL = true;
    // The link's rectangle is computed from its A-end object, which holds its shape points.
    aEnd->ResetRectangle(doc.Hash);
    edit.Damage(rec->Bounds());
    return rec;
}

void LinkDeleteAction(TSketchPadWindow& w, TNode& first, TLink& end) {
    TLinkValues* rec = end.LinkData;
    if (!rec || !rec->IsDrawnL) return;
    TNetworkDocument& doc = w.Document();
    TScopedEdit edit(doc);
    edit.Name("Link Delete");
    edit.Around(*rec);
    SetLinkDrawn(w, *rec, false);
    // Cleared so that, like a replaced link, this link does not come back with an end node's
    // undelete.
    rec->IsNodeDelete = false;
    doc.Stacks.PushDelete({&first, &end, false});
}

void SetLinkDirection(TSketchPadWindow& w, TLink& end) {
    TLinkValues* rec = end.LinkData;
    TLink* other = OtherEnd(end);
    // Acts only when `end` is the B-end object: the node holding it becomes the A end and the
    // opposite node the B end. A link already directed this way is left unchanged.
    if (!rec || !other || end.IsAEnd) return;
    TNode* newA = other->OppEndNode(); // the node holding `end`
    TNode* newB = end.OppEndNode();
    if (!newA || !newB) return;
    TNetworkDocument& doc = w.Document();
    TScopedEdit edit(doc);
    edit.Name("Link Direction");
    edit.Around(*rec);
    // The old extent is damaged before anything moves; the rectangle is recomputed at the end.
    edit.Damage(rec->Bounds());
    SetSide(*newA, end, true);
    SetSide(*newB, *other, false);
    rec->AEnd = newA;
    rec->BEnd = newB;
    // The shape points run from the A end and belong to the A-end object.
    std::vector<TShapePoint*> points(rec->ShapePoints.begin(), rec->ShapePoints.end());
    std::reverse(points.begin(), points.end());
    // Refilled in place: the list keeps its room, so this cannot run out of memory.
    rec->ShapePoints.Clear();
    for (TShapePoint* p : points) {
        rec->ShapePoints.Add(p);
        p->MyLink = &end;
    }
    end.ResetRectangle(doc.Hash);
    if (THashEntry* cell = doc.Hash.CellOf(*newB)) cell->updatelinkrectangle();
}

TLinkValues* CopyLink(TSketchPadWindow& w, const TLinkValues& old, TNode& from, TNode& to) {
    TNetworkDocument& doc = w.Document();
    TScopedEdit edit(doc);
    edit.Name("Link Copy");
    TLink* aEnd = nullptr;
    TLink* bEnd = nullptr;
    // The link is inserted with no values; SetType below sizes them for the old link's type.
    TLinkValues* rec = doc.Hash.InsertLink(&from, &to, &aEnd, &bEnd, 0, false, &w);
    if (!rec) {
        edit.Discard();
        return nullptr;
    }
    // The type first, so that values and strings are sized for it; then the copies.
    SetType(*rec, old.LType, doc.LinkDef);
    // Only as many values as both lists hold are copied.
    for (std::int32_t i = 0; i < rec->LValue.Count() && i < old.LValue.Count(); ++i)
        rec->LValue[i] = old.LValue[i];
    for (std::int32_t i = 0; i < rec->AttString.Count() && i < old.AttString.Count(); ++i)
        rec->AttString[i] = old.AttString[i];
    CopyLinkRecord(*rec, old);
    // The copy is drawn and marked to come back with an end node's undelete.
    rec->IsDrawnL = true;
    rec->IsNodeDelete = true;
    aEnd->ResetRectangle(doc.Hash);
    edit.Damage(rec->Bounds());
    return rec;
}

void BeginLinkSplit(TSketchPadWindow& w, TNode& first, TLink& end, TNode& second) {
    // Only a drawn link can be split.
    if (!end.LinkData || !end.LinkData->IsDrawnL) return;
    LinkDeleteAction(w, first, end);
    // Order matters here. SetMode clears LastNode and drops the edit record, so the second node
    // and the operands are stored after it, in the record EditStateOf makes anew.
    SetMode(w, nodelinkplot);
    w.Edit.LastNode = &second;
    TEditState& s = EditStateOf(w);
    s.firstnode = &first;
    s.firstlink = &end;
}

bool FinishLinkSplit(TSketchPadWindow& w) {
    // The second part runs only while the window is still in the mode BeginLinkSplit set and its
    // record still exists.
    if (w.Edit.currentmode != nodelinkplot || !w.EditRecord) return false;
    TEditState& s = EditStateOf(w);
    TNode* first = s.firstnode;
    TNode* second = w.Edit.LastNode;
    TLink* end = s.firstlink;
    // The operands must still be what the first part left.
    if (!first || !second || !end || !end->LinkData || end->LinkData->IsDrawnL || !first->IsDrawnN ||
        !second->IsDrawnN)
        return false;
    TNetworkDocument& doc = w.Document();
    TScopedEdit edit(doc);
    edit.Name("Link Split");
    edit.Around(*end->LinkData);
    TNode* n = NodePlotAction(w);
    if (!n) {
        edit.Discard();
        return false;
    }
    TLinkValues& old = *end->LinkData;
    // The copies keep the old link's direction. With `first` at the A end they run first→n and
    // n→second. Otherwise they run n→first and second→n, so the old second→first order still holds
    // through n.
    if (end->IsAEnd) {
        CopyLink(w, old, *first, *n);
        CopyLink(w, old, *n, *second);
    } else {
        CopyLink(w, old, *n, *first);
        CopyLink(w, old, *second, *n);
    }
    // The old record, now undrawn, is retyped to 0.
    SetType(old, 0, doc.LinkDef);
    // Leaves the two-click state and returns to the split mode for the next split.
    SetMode(w, linksplitmode);
    return true;
}

std::array<bool, 36> DecodeSpliceAttributes(std::string_view typed) {
    // Only the first 30 characters count: '1'..'9' set flags 1..9, 'a'..'z' set flags 10..35, and
    // 'A' also sets flag 10. Any other character is ignored. For example, "29b" sets flags 2, 9
    // and 11.
    std::array<bool, 36> flags{};
    for (char c : typed.substr(0, 30)) {
        if (c >= '1' && c <= '9') flags[static_cast<std::size_t>(c - '0')] = true;
        if (c >= 'a' && c <= 'z') flags[static_cast<std::size_t>(c - 'a' + 10)] = true;
        if (c == 'A') flags[10] = true;
    }
    return flags;
}

namespace {

using TXY = TPolyPoint;

// Twice the signed area of o, a, b: exact in 64 bits for coordinates of the plane.
std::int64_t Orientation(TXY o, TXY a, TXY b) {
    // The sign tells which side of the line o→a the point b lies on; zero means the three points
    // are collinear.
    return (std::int64_t{a.x} - o.x) * (std::int64_t{b.y} - o.y) -
           (std::int64_t{a.y} - o.y) * (std::int64_t{b.x} - o.x);
}

bool Within(std::int32_t v, std::int32_t a, std::int32_t b) {
    // The range is inclusive in either order, so Within(5, 10, 0) holds.
    return v >= std::min(a, b) && v <= std::max(a, b);
}

bool Meets(TRect a, const TRect& b) {
    // Rectangles are closed, so touching edges count as meeting.
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

TRect Grown(TRect r, std::int32_t by) {
    if (r.IsEmpty()) return r;
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

} // namespace

std::vector<TPolyPoint> LinkPolyline(const TLinkValues& l) {
    // Lists the A node, the shape points in stored order, then the B node; both ends are
    // dereferenced.
    std::vector<TPolyPoint> p{{l.AEnd->x_cent, l.AEnd->y_cent}};
    for (const TShapePoint* s : l.ShapePoints)
        p.push_back({s->x_cent, s->y_cent});
    p.push_back({l.BEnd->x_cent, l.BEnd->y_cent});
    return p;
}

std::optional<TPolyPoint> SegmentCrossing(TPolyPoint p1, TPolyPoint p2, TPolyPoint q1, TPolyPoint q2) {
    const std::int64_t d1 = Orientation(q1, q2, p1), d2 = Orientation(q1, q2, p2);
    const std::int64_t d3 = Orientation(p1, p2, q1), d4 = Orientation(p1, p2, q2);
    auto sign = [](std::int64_t v) { return (v > 0) - (v < 0); };
    // Each segment's endpoints must lie on opposite sides of the other segment's line, or on it,
    // so touching counts.
    const bool proper = sign(d1) * sign(d2) <= 0 && sign(d3) * sign(d4) <= 0;
    if (!proper) return std::nullopt;
    const double rx = p2.x - p1.x, ry = p2.y - p1.y, sx = q2.x - q1.x, sy = q2.y - q1.y;
    const double den = rx * sy - ry * sx;
    // Parallel or collinear segments give no single point.
    if (den == 0) return std::nullopt;
    // t is the fraction along p1→p2 where the signed distances to q's line cancel. For example,
    // with p (0,0)→(10,0) and q (5,-5)→(5,5): d1 = 50, d2 = -50, t = 0.5, and the crossing is
    // (5,0).
    const double t = static_cast<double>(d1) / static_cast<double>(d1 - d2);
    const double x = p1.x + t * rx, y = p1.y + t * ry;
    // Points outside the coordinate limit are refused before the cast to 32 bits.
    if (std::abs(x) > kCoordinateLimit || std::abs(y) > kCoordinateLimit) return std::nullopt;
    const TPolyPoint at{static_cast<std::int32_t>(std::nearbyint(x)),
                        static_cast<std::int32_t>(std::nearbyint(y))};
    // Rounding may push the point off the bounding box of p1→p2, and such a point is refused.
    if (!Within(at.x, p1.x, p2.x) || !Within(at.y, p1.y, p2.y)) return std::nullopt;
    return at;
}

int LinkIntersectAction(TSketchPadWindow& w, TLink& end) {
    TLinkValues* t = end.LinkData;
    // The clicked link must be drawn and have both ends.
    if (!t || !t->IsDrawnL || !t->AEnd || !t->BEnd) return 0;
    TNetworkDocument& doc = w.Document();
    THashTable& hash = doc.Hash;
    TScopedEdit edit(doc);
    const TRect reach = Grown(t->Bounds(), 1);
    std::vector<TLinkValues*> candidates;
    // Only A-end objects are taken, so each link is seen once. Links sharing an end node with T
    // already meet it there and are skipped. A 1-unit margin on both rectangles keeps links that
    // only touch T's rectangle.
    hash.ForEachNode([&](const THashEntry&, TNode& n) {
        for (TLink* l : n.LinkList) {
            TLinkValues* c = l->LinkData;
            if (!l->IsAEnd || !c || c == t || !c->IsDrawnL) continue;
            if (c->AEnd == t->AEnd || c->AEnd == t->BEnd || c->BEnd == t->AEnd || c->BEnd == t->BEnd)
                continue;
            if (Meets(Grown(c->Bounds(), 1), reach)) candidates.push_back(c);
        }
    });
    // Every link that may change is registered before any shape point is inserted.
    edit.Name("Link Intersect");
    edit.Around(*t);
    for (TLinkValues* c : candidates)
        edit.Around(*c);
    // Pairs of shape points (of T, then of the other link) where a node goes.
    std::vector<std::pair<TShapePoint*, TShapePoint*>> pairs;
    // Coincident shape points of T and a candidate are paired as they are, up to 1000 pairs.
    for (TLinkValues* c : candidates)
        for (TShapePoint* a : t->ShapePoints)
            for (TShapePoint* b : c->ShapePoints)
                if (pairs.size() < 1000 && a->x_cent == b->x_cent && a->y_cent == b->y_cent)
                    pairs.emplace_back(a, b);
    for (TLinkValues* c : candidates) {
        // Finds the first crossing of the current polylines, inserts a shape point on each link
        // there, and looks again. Segments with a shared endpoint are skipped, so the point just
        // inserted is not found again. The loop stops at no crossing, at a failed insert, or at
        // 999 pairs.
        while (pairs.size() < 999) {
            // The polylines are rebuilt on each pass because the last insertion split a segment of
            // both links.
            const std::vector<TXY> pt = LinkPolyline(*t), pc = LinkPolyline(*c);
            std::optional<TXY> at;
            std::size_t i = 0, j = 0;
            for (i = 0; !at && i + 1 < pt.size(); ++i)
                for (j = 0; !at && j + 1 < pc.size(); ++j) {
                    const TXY a1 = pt[i], a2 = pt[i + 1], b1 = pc[j], b2 = pc[j + 1];
                    if (a1 == b1 || a1 == b2 || a2 == b1 || a2 == b2) continue;
                    at = SegmentCrossing(a1, a2, b1, b2);
                    if (at) break;
                }
            if (!at) break;
            --i; // the loops stepped past the crossing segment of T
            // Segment j runs from polyline point j to j+1, and point 0 is the A node, so
            // shape-point index j puts the new point inside that segment. The other link gets its
            // point first, and T gets one only if that worked.
            TShapePoint* sc = hash.InsertShapePoint(at->x, at->y, AEndOf(*c), static_cast<std::int32_t>(j));
            TShapePoint* st =
                sc ? hash.InsertShapePoint(at->x, at->y, AEndOf(*t), static_cast<std::int32_t>(i)) : nullptr;
            if (!sc || !st) break;
            sc->IsDrawnN = st->IsDrawnN = true;
            SetLongLat(*sc, hash, w.Settings);
            SetLongLat(*st, hash, w.Settings);
            pairs.emplace_back(st, sc);
        }
    }
    int inserted = 0;
    for (const auto& [first, second] : pairs) {
        // Each node takes the node template's type, clamped into range.
        const int type = std::clamp<int>(w.Templates.InitialNode.NType, 0, kEntityTypes - 1);
        TNode* node =
            hash.InsertNode(first->x_cent, first->y_cent, doc.NodeDef.Type(type).atcount, true, nullptr, &w);
        if (!node) continue;
        SetType(*node, type, doc.NodeDef);
        ++inserted;
        // Both points of the pair sit where the node is, and each one's link is split there.
        for (TShapePoint* s : {first, second}) {
            TLinkValues* l = s->MyLink ? s->MyLink->LinkData : nullptr;
            if (!l) continue;
            edit.Damage(l->Bounds());
            // The link is replaced by two through the node; its points are shared out.
            std::vector<TShapePoint*> before, after;
            bool past = false;
            // Shape points before s go to the A-side copy and those after it to the B-side copy; s
            // itself is dropped. For example, P1, s, P2, P3 gives `one` P1 and `two` P2, P3.
            for (TShapePoint* p : l->ShapePoints) {
                if (p == s) {
                    past = true;
                    continue;
                }
                (past ? after : before).push_back(p);
            }
            // The copies run from the A end to the node and from the node to the B end, keeping
            // the old direction.
            TLinkValues* one = CopyLink(w, *l, *l->AEnd, *node);
            TLinkValues* two = one ? CopyLink(w, *l, *node, *l->BEnd) : nullptr;
            if (!one || !two) continue;
            // Replaced, not deleted: it must not come back with an end node's undelete.
            l->IsDrawnL = false;
            l->IsNodeDelete = false;
            l->ShapePoints.Clear();
            auto give = [&](TLinkValues& to, const std::vector<TShapePoint*>& points) {
                TLink* a = AEndOf(to);
                for (TShapePoint* p : points) {
                    to.ShapePoints.Add(p);
                    p->MyLink = a;
                }
                a->ResetRectangle(hash);
            };
            give(*one, before);
            give(*two, after);
            // The new node takes s's place in any polygon that has s as a vertex.
            TakePlaceInPolygons(hash, *s, *node, edit);
            // The point itself is retired: out of its cell and undrawn.
            hash.RemovePoint(*s);
            s->IsDrawnN = false;
            s->MyLink = nullptr;
        }
        edit.Damage(TRect::Point(node->x_cent, node->y_cent));
    }
    // The edit is kept whenever pairs were found, since crossing shape points may already have
    // been inserted.
    if (inserted == 0 && pairs.empty()) edit.Discard();
    return inserted;
}

void TSpliceRulesModel::Ok(TSketchPadWindow& w) const {
    // Only the first 30 characters are kept, and the flags are decoded from the kept text.
    w.Edit.linkfuseadd = Add.substr(0, 30);
    w.Edit.attributestoadd = DecodeSpliceAttributes(w.Edit.linkfuseadd);
    w.Edit.MatchTypes = MatchTypes;
    w.Edit.linkfuserule = std::clamp(Rule, 0, 2);
}

namespace {

// What a spliced link was, kept before its type becomes 0 with the node's deletion.
struct TSplicedLink {
    const TLinkValues* link;
    int type;
    std::vector<TValueCell> values;
    std::vector<std::string> strings;
};

TSplicedLink Keep(const TLinkValues& l) {
    // Values and strings are copied out because the link is retyped to 0 afterwards.
    TSplicedLink was{&l, l.LType, {l.LValue.data(), l.LValue.data() + l.LValue.Count()}, {}};
    for (std::int32_t i = 0; i < l.AttString.Count(); ++i)
        was.strings.emplace_back(l.AttString[i]);
    return was;
}

// The splice rules on the new link `rec` that replaces the upstream link `wu` and the
// downstream link `wd`: it copies one of them, and adds the chosen values of both.
void ApplySpliceRules(TSketchPadWindow& w, TLinkValues& rec, const TSplicedLink& wu, const TSplicedLink& wd) {
    const TEntityClass& links = w.Document().LinkDef;
    const TEditMarks& rules = w.Edit;
    auto copyFrom = [&](const TSplicedLink& was) {
        CopyLinkRecord(rec, *was.link);
        SetType(rec, was.type, links);
        for (std::int32_t i = 0; i < rec.LValue.Count(); ++i)
            rec.LValue[i] = static_cast<std::size_t>(i) < was.values.size()
                                ? was.values[static_cast<std::size_t>(i)]
                                : TValueCell{};
        for (std::int32_t i = 0; i < rec.AttString.Count(); ++i)
            rec.AttString[i] = static_cast<std::size_t>(i) < was.strings.size()
                                   ? was.strings[static_cast<std::size_t>(i)]
                                   : "";
    };
    // Rule 1 copies the upstream link and rule 2 the downstream one; rule 0 keeps the new link's
    // record as it is.
    if (rules.linkfuserule == 1) copyFrom(wu);
    if (rules.linkfuserule == 2) copyFrom(wd);
    const bool sameTypes = wu.type == wd.type && wd.type == rec.LType;
    // With MatchTypes set, nothing is added unless both old links and the new one share a type.
    if (rules.MatchTypes && !sameTypes) return;
    const TEntityType& t = links.Type(rec.LType);
    const TEntityType& tu = links.Type(wu.type);
    const TEntityType& td = links.Type(wd.type);
    auto numeric = [](char f) { return f == 'I' || f == 'R'; };
    // Attribute i is stored at value index i-1. A flagged attribute is summed only when its format
    // is 'I' or 'R' in all three types, and an 'I' sum is rounded. For example, 2.4 upstream and
    // 3.3 downstream give 5.7, or 6 for an integer attribute.
    for (int i = 1; i <= std::min(t.atcount, kSystemAttributes); ++i) {
        if (!rules.attributestoadd[static_cast<std::size_t>(i)]) continue;
        if (!numeric(t.FormatOf(i)) || !numeric(tu.FormatOf(i)) || !numeric(td.FormatOf(i))) continue;
        const auto at = static_cast<std::size_t>(i - 1);
        const double a = at < wu.values.size() ? wu.values[at].Real() : 0;
        const double b = at < wd.values.size() ? wd.values[at].Real() : 0;
        double sum = a + b;
        if (t.FormatOf(i) == 'I') sum = std::nearbyint(sum);
        rec.LValue[i - 1] = TValueCell::FromReal(sum);
    }
}

// The upstream and downstream links of a node that one drawn link enters and one
// leaves.
struct TThrough {
    TNode* up = nullptr;
    TNode* down = nullptr;
    TLinkValues* lu = nullptr;
    TLinkValues* ld = nullptr;
};
std::optional<TThrough> Through(TNode& node) {
    TThrough t;
    if (!node.IsDrawnN || !node.LinkList.ValidCount(t.up, t.down, t.lu, t.ld) || !t.up || !t.down || !t.lu ||
        !t.ld)
        return std::nullopt;
    return t;
}

} // namespace

bool LinkSpliceAction(TSketchPadWindow& w, TNode& node) {
    const auto through = Through(node);
    if (!through) return false;
    auto [up, down, lu, ld] = *through;
    TNetworkDocument& doc = w.Document();
    TScopedEdit edit(doc);
    edit.Name("Link Splice");
    edit.Around(node);
    // The old links are saved before DoNodeDelete and the retyping below change them.
    const TSplicedLink wu = Keep(*lu), wd = Keep(*ld);
    // The new link first: when it cannot be made, nothing has changed.
    TLink* existing = LinkEnd(*up, *down);
    // When a drawn link already joins up and down, no link is made and the node is still deleted.
    const bool drawnAlready = existing && existing->LinkData->IsDrawnL;
    TLinkValues* rec = drawnAlready ? nullptr : LinkPlotAction(w, *up, *down);
    if (!drawnAlready && !rec) {
        edit.Discard();
        return false;
    }
    DoNodeDelete(w, node);
    // Both old links lose their type once the node is gone.
    SetType(*lu, 0, doc.LinkDef);
    SetType(*ld, 0, doc.LinkDef);
    killdaisy(w);
    // A link revived between the two keeps what it was.
    if (rec && !existing) ApplySpliceRules(w, *rec, wu, wd);
    return true;
}

bool NodeToShapePoint(TSketchPadWindow& w, TNode& node) {
    const auto through = Through(node);
    if (!through) return false;
    auto [up, down, lu, ld] = *through;
    // A link between the two ends already: nothing changes (no second link).
    if (LinkEnd(*up, *down)) return false;
    TNetworkDocument& doc = w.Document();
    THashTable& hash = doc.Hash;
    TScopedEdit edit(doc);
    edit.Name("Node to Shape Point");
    edit.Around(node);
    const TSplicedLink wu = Keep(*lu), wd = Keep(*ld);
    TLinkValues* rec = LinkPlotAction(w, *up, *down);
    if (!rec) {
        edit.Discard();
        return false;
    }
    TLink* a = AEndOf(*rec);
    // Moves a link's shape points onto the end of the new link and reattaches them to its A-end
    // object.
    auto take = [&](TLinkValues& from) {
        for (TShapePoint* p : from.ShapePoints) {
            rec->ShapePoints.Add(p);
            p->MyLink = a;
        }
        from.ShapePoints.Clear();
    };
    // The new link gets up's points, then the node's point, then down's: with P1, P2 upstream and
    // Q1 downstream it holds P1, P2, S, Q1.
    take(*lu);
    TShapePoint* s = hash.InsertShapePoint(node.x_cent, node.y_cent, a, rec->ShapePoints.Count());
    if (s) {
        s->IsDrawnN = true;
        SetLongLat(*s, hash, w.Settings);
        // The new shape point takes the node's place in the polygons the node was a vertex of.
        TakePlaceInPolygons(hash, node, *s, edit);
    }
    take(*ld);
    DoNodeDelete(w, node);
    SetType(*lu, 0, doc.LinkDef);
    SetType(*ld, 0, doc.LinkDef);
    ApplySpliceRules(w, *rec, wu, wd);
    a->ResetRectangle(hash);
    // Owner rectangles are recomputed for every polygon that any point of the new link belongs to,
    // including those the new shape point joined.
    for (TShapePoint* p : rec->ShapePoints)
        if (p->YourPolygonList)
            for (std::int32_t k = 0; k < p->YourPolygonList->Count(); ++k)
                p->YourPolygonList->Owner(k)->UpdateRectangle(hash);
    edit.Damage(rec->Bounds());
    killdaisy(w);
    return true;
}

void LinkReinitializeAction(TSketchPadWindow& w, TLinkValues& link) {
    const TLinkValues* t = w.Templates.InitialLink.LinkData;
    if (!t) return;
    TNetworkDocument& doc = w.Document();
    TScopedEdit edit(doc);
    edit.Name("Link Reinitialize");
    edit.Around(link);
    edit.Damage(link.Bounds());
    // The snapshot is pushed before any field changes, so it holds the link as it was.
    doc.Stacks.PushSnapshot(TReinitializeData::Create(nullptr, &link, doc.LinkDef));
    const std::int32_t before = link.LValue.Count();
    SetType(link, t->LType, doc.LinkDef);
    const bool keep = w.Edit.ExemptAttributes;
    // With ExemptAttributes, the link keeps what its first `before` value slots hold and any new
    // slots start empty: three values retyped to a five-value type keep slots 0..2 and clear 3 and
    // 4. Otherwise the link takes the template's values.
    for (std::int32_t i = 0; i < link.LValue.Count(); ++i) {
        if (keep)
            link.LValue[i] = i < before ? link.LValue[i] : TValueCell{};
        else
            link.LValue[i] = i < t->LValue.Count() ? t->LValue[i] : TValueCell{};
    }
    if (!keep)
        for (std::int32_t i = 0; i < link.AttString.Count(); ++i)
            link.AttString[i] = i < t->AttString.Count() ? t->AttString[i] : std::string();
    // The name is kept when ExemptNames is set; suppression, the feature flag, the format and the
    // notes come from the template.
    if (!w.Edit.ExemptNames) link.alabel = t->alabel;
    link.Suppress = t->Suppress;
    link.IsFeature = t->IsFeature;
    link.SetFormat(t->Format());
    link.SetNotes(t->Notes());
    doc.Counts.LinkLabels.Take(link);
}

} // namespace zr
