/*
 * Node edits that change the network's drawing: plotting, deleting, moving, merging,
 * reinitializing and undeleting nodes, plus the polygon and link helpers they share. Each public
 * action opens a TScopedEdit, names it, registers the elements it touches with Around and damages
 * the rectangles to repaint, both before and after the change. Deletion only clears IsDrawnN or
 * IsDrawnL and pushes the node on the document's delete stack, so UnDelete and un_delete_node can
 * redraw the same objects later. Link rectangles are refreshed through the A-end link object, and
 * polygon rectangles through the owners listed in a point's YourPolygonList. Merges and bulk
 * reinitialization call DoNodeDelete or NodeReinitializeAction while their own edit is open.
 */
#include "edit/NodeOperations.h"

#include "edit/EditState.h"
#include "edit/LinkOperations.h"
#include "geo/LongLatNetwork.h"
#include "model/PolygonList.h"
#include "schemaedit/SchemaDefinition.h"

#include <algorithm>

namespace zr {

namespace {

// The drawn area a node's edit touches: the node, its links and the polygons it owns
// or lies on.
TRect NodeArea(const TNode& n) {
    // Starts from the centre point and grows to cover each link with both ends, the node's own
    // polygon and every polygon the node is a vertex of, so damaging this rectangle repaints
    // everything a change to the node can move.
    TRect r = TRect::Point(n.x_cent, n.y_cent);
    for (const TLink* l : n.LinkList)
        if (l->LinkData && l->LinkData->AEnd && l->LinkData->BEnd) r.Union(l->LinkData->Bounds());
    r.Union(n.PolygonRect());
    if (n.YourPolygonList)
        for (std::int32_t i = 0; i < n.YourPolygonList->Count(); ++i)
            r.Union(n.YourPolygonList->Owner(i)->PolygonRect());
    return r;
}

// Recomputes the polygon rectangles of the owners whose chains hold the point.
void UpdateOwners(THashTable& hash, TNetworkPoint& p, TScopedEdit& edit) {
    if (!p.YourPolygonList) return;
    for (std::int32_t i = 0; i < p.YourPolygonList->Count(); ++i) {
        TNode* owner = p.YourPolygonList->Owner(i);
        // Damaging before and after UpdateRectangle repaints both the old and the new extent of
        // each owner's polygon.
        edit.Damage(owner->PolygonRect());
        owner->UpdateRectangle(hash);
        edit.Damage(owner->PolygonRect());
    }
}

// Marks a link drawn or undrawn with its shape points; the polygons on those points
// follow.
void DrawLink(THashTable& hash, TLinkValues& rec, bool drawn, TScopedEdit& edit) {
    rec.IsDrawnL = drawn;
    edit.Damage(rec.Bounds());
    for (TShapePoint* s : rec.ShapePoints) {
        s->IsDrawnN = drawn;
        UpdateOwners(hash, *s, edit);
    }
    // The link's rectangle is kept in the cell of its A-end node, so that cell is refreshed;
    // rec.AEnd must be set.
    if (THashEntry* cell = hash.CellOf(*rec.AEnd)) cell->updatelinkrectangle();
}

// The position of a point in a chain, or -1.
std::int32_t PositionIn(const TMyPolygonList& chain, const TNetworkPoint* p) {
    std::int32_t at = 0;
    // IsInList writes the found index into `at`.
    return chain.IsInList(p, at) ? at : -1;
}

} // namespace

TLink* AEndOf(const TLinkValues& l) {
    // The A-end object is the entry in the A node's link list that has IsAEnd set and points back
    // at this record.
    if (!l.AEnd) return nullptr;
    for (TLink* e : l.AEnd->LinkList)
        if (e->IsAEnd && e->LinkData == &l) return e;
    return nullptr;
}

void TakePlaceInPolygons(THashTable& hash, TNetworkPoint& from, TNetworkPoint& to, TScopedEdit& edit) {
    if (!from.YourPolygonList) return;
    // The owners are copied first: memberships stay symmetric, so removing `from` from a chain
    // also changes the list being walked.
    std::vector<TNode*> owners;
    for (std::int32_t i = 0; i < from.YourPolygonList->Count(); ++i)
        owners.push_back(from.YourPolygonList->Owner(i));
    for (TNode* owner : owners) {
        const std::int32_t at = PositionIn(owner->MyPolygons(), &from);
        const bool had = PositionIn(owner->MyPolygons(), &to) >= 0;
        edit.Damage(owner->PolygonRect());
        // After the removal, index `at` is the slot `from` held, so inserting `to` there puts it
        // in the same place in the chain. If `to` was already a vertex, `from` just leaves, which
        // avoids a duplicate vertex.
        RemovePolygonPoint(*owner, from);
        if (!had && at >= 0) AddPolygonPoint(*owner, to, at);
        owner->UpdateRectangle(hash);
        edit.Damage(owner->PolygonRect());
    }
}

void SetLinkDrawn(TSketchPadWindow& w, TLinkValues& link, bool drawn) {
    TScopedEdit edit(w.Document());
    edit.Name(drawn ? "Link Restore" : "Link Delete");
    edit.Around(link);
    DrawLink(w.Document().Hash, link, drawn, edit);
}

void Retype(TValueSlots& values, TAttStrings& attStrings, std::uint8_t& type, int newType,
            const TEntityClass& schema) {
    // Out-of-range types are clamped: for example, newType -1 becomes type 0. The old type is
    // clamped the same way before its schema entry is read.
    const int t = std::clamp(newType, 0, kEntityTypes - 1);
    const TEntityType& before = schema.Type(std::clamp<int>(type, 0, kEntityTypes - 1));
    const TEntityType& after = schema.Type(t);
    std::vector<std::string> strings;
    for (std::int32_t i = 0; i < attStrings.Count(); ++i)
        strings.emplace_back(std::as_const(attStrings)[i]);
    // Strings stay with their attribute number, as the values do.
    if (type != t) RemapStrings(strings, before, after);
    strings.resize(after.numstrings);
    type = static_cast<std::uint8_t>(t);
    values.Resize(std::clamp(after.atcount, 0, kMaxAttributes));
    attStrings.Assign(strings);
}

void SetType(TNode& node, int type, const TEntityClass& NodeDef) {
    Retype(node.NValue, node.AttString, node.NType, type, NodeDef);
}

TNode* NodePlotAction(TSketchPadWindow& w) {
    TNetworkDocument& doc = w.Document();
    THashTable& hash = doc.Hash;
    const TNode& tmpl = w.Templates.InitialNode;
    // Checked before the edit opens, so a refused plot leaves no edit behind.
    if (!hash.Plotable(w, tmpl)) return nullptr;
    const int type = std::clamp<int>(tmpl.NType, 0, kEntityTypes - 1);
    TScopedEdit edit(doc);
    edit.Name("Node Plot");
    // The node is inserted with as many value slots as the template's type has attributes.
    TNode* n = hash.InsertNode(w.CurPosX, w.CurPosY, doc.NodeDef.Type(type).atcount, true, nullptr, &w);
    if (!n) {
        edit.Discard();
        return nullptr;
    }
    // The template's strings are sized for its type already; keep the two in step.
    SetType(*n, type, doc.NodeDef);
    SetLongLat(*n, hash, w.Settings);
    if (THashEntry* cell = hash.CellOf(*n)) cell->updatelonglat(*n);
    edit.Damage(TRect::Point(n->x_cent, n->y_cent));
    // The drawing area grows to take in the cursor position.
    edit.Grow(TRect::Point(w.CurPosX, w.CurPosY));
    return n;
}

void DoNodeDelete(TSketchPadWindow& w, TNode& node) {
    // A node that is already undrawn is left alone, so it is never pushed on the delete stack
    // twice.
    if (!node.IsDrawnN) return;
    TNetworkDocument& doc = w.Document();
    THashTable& hash = doc.Hash;
    TScopedEdit edit(doc);
    edit.Name("Node Delete");
    edit.Around(node);
    // The area is damaged while the node and its links are still drawn, so their old pixels are
    // cleared.
    edit.Damage(NodeArea(node));
    for (TLink* l : node.LinkList) {
        TLinkValues* rec = l->LinkData;
        if (!rec || !rec->IsDrawnL) continue;
        DrawLink(hash, *rec, false, edit);
        // IsNodeDelete marks the links that went with this node; un_delete_node redraws only links
        // that carry this mark.
        rec->IsNodeDelete = true;
    }
    // A polygon shown by the polygon search goes with its owner.
    for (TSketchPadWindow* view : w.Group())
        if (view->PolygonSearchNode == &node) {
            view->PolygonSearchNode = nullptr;
            edit.DamageAll();
        }
    node.IsDrawnN = false;
    UpdateOwners(hash, node, edit);
    node.UpdateRectangle(hash);
    // The entry has no link and IsNodeDelete set, which UnDelete reads as a node deletion.
    doc.Stacks.PushDelete({&node, nullptr, true});
    if (THashEntry* cell = hash.CellOf(node)) {
        cell->updatenoderectangle();
        cell->updatelinkrectangle();
    }
}

bool MoveNode(TSketchPadWindow& w, TNetworkPoint& p, std::int32_t x, std::int32_t y) {
    TNetworkDocument& doc = w.Document();
    THashTable& hash = doc.Hash;
    // The plane is the open interval (-kCoordinateLimit, kCoordinateLimit): a coordinate equal to
    // the limit is refused, and no edit is opened.
    if (x <= -kCoordinateLimit || x >= kCoordinateLimit || y <= -kCoordinateLimit || y >= kCoordinateLimit)
        return false;
    TScopedEdit edit(doc);
    edit.Name(p.IsShapePoint() ? "Shape Point Move" : "Node Move");
    edit.Around(p);
    TNode* node = p.AsNode();
    if (node) {
        edit.Damage(NodeArea(*node));
    } else if (const TShapePoint* s = static_cast<const TShapePoint*>(&p); s->MyLink && s->MyLink->LinkData) {
        // Where the link ran through the point before.
        edit.Damage(s->MyLink->LinkData->Bounds());
    }
    // The old cell is kept so its rectangles can be refreshed if the point lands in another cell.
    THashEntry* oldCell = hash.CellOf(p);
    const std::int32_t ox = p.x_cent, oy = p.y_cent;
    if (!hash.RemovePoint(p)) {
        edit.Discard();
        return false;
    }
    p.x_cent = x;
    p.y_cent = y;
    if (!hash.FilePoint(p)) {
        // The cell there is full: the point goes back where it was.
        p.x_cent = ox;
        p.y_cent = oy;
        // Refiling at the old position restores the point; the discarded edit records nothing.
        hash.FilePoint(p);
        edit.Discard();
        return false;
    }
    // The real coordinates are updated only after the point has been filed at its new position.
    p.xreal = x;
    p.yreal = y;
    edit.Grow(TRect::Point(x, y));
    // Long/lat is recomputed only when the setting asks for it, but the cell's long/lat is
    // refreshed every time.
    if (w.Settings.UpdateLongLat) SetLongLat(p, hash, w.Settings);
    if (THashEntry* cell = hash.CellOf(p)) cell->updatelonglat(p);
    UpdateOwners(hash, p, edit);
    if (node) {
        for (TLink* l : node->LinkList)
            if (l->LinkData && l->LinkData->BEnd)
                if (TLink* aEnd = AEndOf(*l->LinkData)) aEnd->ResetRectangle(hash);
        node->UpdateRectangle(hash);
        edit.Damage(NodeArea(*node));
    } else if (TShapePoint* s = static_cast<TShapePoint*>(&p); s->MyLink) {
        s->MyLink->ResetRectangle(hash);
        edit.Damage(s->MyLink->LinkData->Bounds());
    }
    if (oldCell && oldCell != hash.CellOf(p)) {
        oldCell->updatenoderectangle();
        oldCell->updatelinkrectangle();
    }
    edit.Damage(TRect::Point(ox, oy));
    return true;
}

bool mergepolygons(THashTable& hash, TNode& removed, TNode& survivor) {
    // A node without its own polygon has nothing to merge, which counts as success.
    if (removed.PolygonCount() == 0) return true;
    TMyPolygonList& v = removed.MyPolygons();
    TMyPolygonList& s = survivor.MyPolygons();
    // V and S are snapshots of the two chains, since the chains themselves change as vertices
    // move.
    std::vector<TNetworkPoint*> V(v.begin(), v.end()), S(s.begin(), s.end());
    auto move = [&](TNetworkPoint* p, std::int32_t at) {
        RemovePolygonPoint(removed, *p);
        AddPolygonPoint(survivor, *p, at);
    };
    if (S.empty()) {
        // When the survivor has no polygon, it takes every vertex of V in V's order.
        for (TNetworkPoint* p : V)
            move(p, -1);
        survivor.UpdateRectangle(hash);
        removed.UpdateRectangle(hash);
        return true;
    }
    const auto inV = [&](TNetworkPoint* p) { return std::find(V.begin(), V.end(), p) != V.end(); };
    const auto inS = [&](TNetworkPoint* p) { return std::find(S.begin(), S.end(), p) != S.end(); };
    const std::size_t ns = S.size(), nv = V.size();
    std::size_t shared = 0;
    for (TNetworkPoint* p : S)
        shared += inV(p) ? 1 : 0;
    // Refused before any change, so the chains stay as they were.
    if (shared < 2 || shared == ns || shared == nv) return false;
    // The shared run must be one contiguous arc of each chain (cyclically).
    auto runStart = [](const std::vector<TNetworkPoint*>& chain, auto shared) -> std::optional<std::size_t> {
        const std::size_t n = chain.size();
        std::optional<std::size_t> start;
        for (std::size_t i = 0; i < n; ++i)
            if (shared(chain[i]) && !shared(chain[(i + n - 1) % n])) {
                if (start) return std::nullopt; // a second run
                start = i;
            }
        return start;
    };
    const auto sStart = runStart(S, inV);
    const auto vStart = runStart(V, inS);
    if (!sStart || !vStart) return false;
    TNetworkPoint* rs = S[*sStart];
    // Rs and Re are the first and last vertices of the shared run in S's order.
    TNetworkPoint* re = S[(*sStart + shared - 1) % ns];
    // V's vertices outside the run, in the order of V's arc from Rs's outer neighbour
    // to Re's outer neighbour.
    const std::size_t rsInV = static_cast<std::size_t>(std::find(V.begin(), V.end(), rs) - V.begin());
    const std::size_t reInV = static_cast<std::size_t>(std::find(V.begin(), V.end(), re) - V.begin());
    std::vector<TNetworkPoint*> arc;
    // The walk leaves Rs in the direction where V's neighbour is not shared, and stops on reaching
    // Re. For example, with S=[a,b,c,d] and V=[c,b,x,y], the run is b,c, so rs=b and re=c. V[2]=x
    // is not in S, so the walk goes forward, collects x and y, then meets c and stops.
    const bool forward = !inS(V[(rsInV + 1) % nv]);
    for (std::size_t k = 1; k < nv; ++k) {
        const std::size_t i = forward ? (rsInV + k) % nv : (rsInV + nv - k) % nv;
        if (i == reInV) break;
        arc.push_back(V[i]);
    }
    // The new S: the run's inner vertices go, the arc comes in between Rs and Re.
    std::vector<TNetworkPoint*> inner;
    // These are the run's vertices strictly between Rs and Re; with a run of two there are none.
    for (std::size_t k = 1; k + 1 < shared; ++k)
        inner.push_back(S[(*sStart + k) % ns]);
    for (TNetworkPoint* p : inner)
        RemovePolygonPoint(survivor, *p);
    for (std::size_t k = 0; k < arc.size(); ++k) {
        // The position of Rs is read from the live chain on each pass, because earlier removals
        // can shift it. In the example, b is at 1, so x goes to 2 and y to 3, giving
        // [a,b,x,y,c,d].
        std::int32_t at = PositionIn(s, rs);
        move(arc[k], at + 1 + static_cast<std::int32_t>(k));
    }
    survivor.UpdateRectangle(hash);
    removed.UpdateRectangle(hash);
    return true;
}

bool MergeNodes(TSketchPadWindow& w, TNode& removed, TNode& survivor) {
    // Merging a node into itself changes nothing.
    if (&removed == &survivor) return true;
    TNetworkDocument& doc = w.Document();
    THashTable& hash = doc.Hash;
    TScopedEdit edit(doc);
    edit.Name("Node Merge");
    edit.Around(removed);
    edit.Around(survivor);
    edit.Damage(NodeArea(removed));
    edit.Damage(NodeArea(survivor));
    std::vector<TLink*> moved;
    for (TLink* l : removed.LinkList) {
        TLinkValues* rec = l->LinkData;
        TNode* other = l->OppEndNode();
        // A link to the survivor itself, or one whose far end is already linked to the survivor,
        // stays with `removed`. DoNodeDelete later undraws it as part of the deletion.
        if (!rec || !other || other == &survivor) continue;
        TLink* toSurvivor = nullptr;
        if (other->LinkList.FindLink(&survivor, toSurvivor)) continue;
        survivor.LinkList.Add(l);
        if (rec->AEnd == &removed) rec->AEnd = &survivor;
        if (rec->BEnd == &removed) rec->BEnd = &survivor;
        moved.push_back(l);
    }
    // The moved links leave `removed`'s list only after the walk, so the list is not changed while
    // it is being iterated.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
        removed.LinkList.Remove(*it);
    for (TLink* l : moved)
        if (TLink* aEnd = AEndOf(*l->LinkData)) aEnd->ResetRectangle(hash);
    // Memberships: the survivor takes the removed node's place, once.
    TakePlaceInPolygons(hash, removed, survivor, edit);
    const bool merged = mergepolygons(hash, removed, survivor);
    survivor.UpdateRectangle(hash);
    edit.Damage(survivor.PolygonRect());
    if (THashEntry* cell = hash.CellOf(survivor)) cell->updatelinkrectangle();
    // The removed node goes through the ordinary deletion, so it lands on the delete stack and can
    // be undeleted.
    DoNodeDelete(w, removed);
    edit.Damage(NodeArea(survivor));
    return merged;
}

bool MergeNodeIntoShapePoint(TSketchPadWindow& w, TNode& removed, TShapePoint& point) {
    // Both refusals happen before the edit opens, so a node that does not qualify leaves no edit.
    for (const TLink* l : removed.LinkList)
        if (l->LinkData && l->LinkData->IsDrawnL) return false;
    if (removed.PolygonCount() > 0) return false;
    TNetworkDocument& doc = w.Document();
    THashTable& hash = doc.Hash;
    TScopedEdit edit(doc);
    edit.Name("Node Merge");
    edit.Around(removed);
    edit.Around(point);
    TakePlaceInPolygons(hash, removed, point, edit);
    DoNodeDelete(w, removed);
    return true;
}

void NodeReinitializeAction(TSketchPadWindow& w, TNode& node) {
    const TEditMarks& options = w.Edit;
    TNetworkDocument& doc = w.Document();
    const TNode& t = w.Templates.InitialNode;
    TScopedEdit edit(doc);
    edit.Name("Node Reinitialize");
    edit.Around(node);
    edit.Damage(NodeArea(node));
    // The snapshot is pushed before any field changes, so ReinitializeUndo can restore the node as
    // it was.
    doc.Stacks.PushSnapshot(TReinitializeData::Create(&node, nullptr, doc.NodeDef));

    // The old value count is taken before SetType resizes the array.
    const std::int32_t before = node.NValue.Count();
    SetType(node, t.NType, doc.NodeDef);
    node.SetFormat(t.Format());
    node.Suppress = t.Suppress;
    // The layer is not copied, and the name is kept when ExemptNames is set.
    if (!options.ExemptNames) node.alabel = t.alabel;
    node.IsFeature = t.IsFeature;
    node.SetNotes(t.Notes());
    node.long_ = t.long_;
    node.lat = t.lat;
    node.elev = t.elev;
    doc.Counts.NodeLabels.Take(node);
    for (std::int32_t i = 0; i < node.NValue.Count(); ++i) {
        // When attributes are exempt, old values survive up to the old count and any new slots are
        // emptied. Otherwise each slot takes the template's value at that index, and slots past
        // the template's count are emptied.
        if (options.ExemptAttributes)
            node.NValue[i] = i < before ? node.NValue[i] : TValueCell{};
        else
            node.NValue[i] = i < t.NValue.Count() ? t.NValue[i] : TValueCell{};
    }
    if (!options.ExemptAttributes)
        for (std::int32_t i = 0; i < node.AttString.Count(); ++i)
            node.AttString[i] = i < t.AttString.Count() ? t.AttString[i] : std::string();
    if (THashEntry* cell = doc.Hash.CellOf(node)) cell->updatelonglat(node);
    edit.Damage(NodeArea(node));
}

int ReinitializeAllUndefined(TSketchPadWindow& w, bool nodes) {
    TNetworkDocument& doc = w.Document();
    std::vector<TNode*> undefinedNodes;
    std::vector<TLinkValues*> undefinedLinks;
    // The candidates are collected first and changed afterwards, so no type changes during the
    // hash walk. Links are taken only from their A-end object, so each link is listed once.
    doc.Hash.ForEachNode([&](const THashEntry&, TNode& n) {
        if (!n.IsDrawnN) return;
        if (nodes && n.NType == 0) undefinedNodes.push_back(&n);
        if (!nodes)
            for (TLink* l : n.LinkList)
                if (l->IsAEnd && l->LinkData && l->LinkData->IsDrawnL && l->LinkData->LType == 0)
                    undefinedLinks.push_back(l->LinkData);
    });
    TScopedEdit edit(doc);
    edit.Name("Reinitialize All Undefined");
    for (TNode* n : undefinedNodes)
        NodeReinitializeAction(w, *n);
    for (TLinkValues* l : undefinedLinks)
        LinkReinitializeAction(w, *l);
    const int count = static_cast<int>(undefinedNodes.size() + undefinedLinks.size());
    // When nothing was undefined, the empty edit is dropped.
    if (count == 0) edit.Discard();
    return count;
}

bool ReinitializeUndo(TSketchPadWindow& w) {
    TNetworkDocument& doc = w.Document();
    if (doc.Stacks.ReinitializeStack.empty()) return false;
    TScopedEdit edit(doc);
    edit.Name("Reinitialize Undo");
    TReinitializeData d = doc.Stacks.PopSnapshot();
    if (d.ChangedLink) edit.Around(*d.ChangedLink);
    if (d.ChangedNode) edit.Around(*d.ChangedNode);
    edit.DamageAll();
    // The snapshot is restored with the link schema when it holds a link, otherwise with the node
    // schema.
    d.restoredata(d.ChangedLink ? doc.LinkDef : doc.NodeDef);
    if (TLinkValues* l = d.ChangedLink) {
        SetType(*l, l->LType, doc.LinkDef);
        doc.Counts.LinkLabels.Take(*l);
    }
    if (TNode* n = d.ChangedNode) {
        doc.Counts.NodeLabels.Take(*n);
        // Values and strings fit the restored type together.
        SetType(*n, n->NType, doc.NodeDef);
        if (THashEntry* cell = doc.Hash.CellOf(*n)) cell->updatelonglat(*n);
    }
    return true;
}

namespace {

void RestoreLink(THashTable& hash, TLinkValues& rec, TScopedEdit& edit) {
    DrawLink(hash, rec, true, edit);
    // The link keeps its IsNodeDelete mark after being redrawn.
    rec.IsNodeDelete = true;
}

} // namespace

void un_delete_node(TSketchPadWindow& w, TNode& node) {
    TNetworkDocument& doc = w.Document();
    THashTable& hash = doc.Hash;
    TScopedEdit edit(doc);
    edit.Name("Undelete");
    edit.Around(node);
    node.IsDrawnN = true;
    for (TLink* l : node.LinkList) {
        TLinkValues* rec = l->LinkData;
        // Only links undrawn by a node deletion, and whose other end is drawn, come back with the
        // node.
        if (rec && !rec->IsDrawnL && l->OppEndNode() && l->OppEndNode()->IsDrawnN && rec->IsNodeDelete)
            RestoreLink(hash, *rec, edit);
    }
    node.UpdateRectangle(hash);
    UpdateOwners(hash, node, edit);
    if (THashEntry* cell = hash.CellOf(node)) {
        cell->updatenoderectangle();
        cell->updatelinkrectangle();
    }
    edit.Damage(NodeArea(node));
}

bool UnDelete(TSketchPadWindow& w, bool atCursor, bool* dropped) {
    if (dropped) *dropped = false;
    TNetworkDocument& doc = w.Document();
    auto& stack = doc.Stacks.DeleteStack;
    if (stack.empty()) return false;
    // The entry is only read here; it is popped only once the undo has gone ahead.
    const TDeletedItem item = stack.back();
    if (w.Edit.currentmode == nodelinkplot) SetMode(w, linksplitmode);
    if (w.Edit.currentmode == noderestoremode) {
        if (!item.node || !doc.Hash.Plotable(w, *item.node)) return false;
        SetMode(w, nodemovemode);
        TScopedEdit edit(doc);
        edit.Name("Node Restore");
        // MoveNode's refusal discards this edit and leaves the entry on the stack.
        if (atCursor && !MoveNode(w, *item.node, w.CurPosX, w.CurPosY)) {
            edit.Discard();
            return false;
        }
        un_delete_node(w, *item.node);
        doc.Stacks.PopDelete();
        return true;
    }
    TScopedEdit edit(doc);
    edit.Name("Undelete");
    // A link deleted on its own comes back only if both its end nodes are drawn. Either way its
    // entry is popped below, and `dropped` reports when it was not restored.
    if (!item.IsNodeDelete && item.link && item.link->LinkData) {
        TLinkValues& rec = *item.link->LinkData;
        edit.Around(rec);
        // A link comes back only between drawn nodes.
        if (rec.AEnd->IsDrawnN && rec.BEnd->IsDrawnN)
            RestoreLink(doc.Hash, rec, edit);
        else if (dropped)
            *dropped = true;
    } else if (item.node) {
        un_delete_node(w, *item.node);
    }
    doc.Stacks.PopDelete();
    return true;
}

} // namespace zr
