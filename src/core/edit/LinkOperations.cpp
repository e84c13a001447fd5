#include "edit/LinkOperations.h"

#include "edit/NodeOperations.h"

#include <algorithm>
#include <vector>

namespace zr {

namespace {

// The end object of the link's other node.
TLink* OtherEnd(const TLink& end) {
    if (!end.OppEndNode) return nullptr;
    for (TLink* e : end.OppEndNode->LinkList)
        if (e != &end && e->LinkData == end.LinkData) return e;
    return nullptr;
}

// Files an end object under its new side: a node's list keeps each entry's side.
void SetSide(TNode& holder, TLink& end, bool isA) {
    if (end.IsAEnd == isA) return;
    const std::int32_t at = holder.LinkList.IndexOf(&end);
    if (at < 0) return;
    holder.LinkList.Delete(at);
    end.IsAEnd = isA;
    holder.LinkList.Insert(at, &end);
}

} // namespace

TLink* LinkEnd(const TNode& from, const TNode& to) {
    for (TLink* l : from.LinkList)
        if (l->OppEndNode == &to && l->LinkData) return l;
    return nullptr;
}

void SetType(TLinkValues& link, int type, const TEntityClass& LinkDef) {
    Retype(link.LValue, link.AttString, link.LType, type, LinkDef);
}

TLinkValues* LinkPlotAction(TSketchPadWindow& w, TNode& a, TNode& b) {
    if (&a == &b || !a.IsDrawnN || !b.IsDrawnN) return nullptr;
    TNetworkDocument& doc = w.Document();
    TLink* ab = LinkEnd(a, b);
    TLink* ba = LinkEnd(b, a);
    if (ab && ba) {
        TLinkValues& rec = *ab->LinkData;
        if (rec.IsDrawnL) return nullptr;
        // A deleted link between the two comes back, directed as now clicked.
        TScopedEdit edit(doc);
        SetLinkDrawn(w, rec, true);
        rec.IsNodeDelete = true;
        SetLinkDirection(w, *ab);
        return &rec;
    }
    const TLinkValues* tmpl = w.Templates.InitialLink.LinkData;
    const int type = tmpl ? std::clamp<int>(tmpl->LType, 0, kEntityTypes - 1) : 0;
    TScopedEdit edit(doc);
    TLink* aEnd = nullptr;
    TLink* bEnd = nullptr;
    TLinkValues* rec = doc.Hash.InsertLink(&a, &b, &aEnd, &bEnd, doc.LinkDef.Type(type).atcount, true, &w);
    if (!rec) {
        edit.Discard();
        return nullptr;
    }
    SetType(*rec, type, doc.LinkDef);
    rec->IsDrawnL = true;
    aEnd->ResetRectangle(doc.Hash);
    edit.Damage(rec->Bounds());
    return rec;
}

void LinkDeleteAction(TSketchPadWindow& w, TNode& first, TLink& end) {
    TLinkValues* rec = end.LinkData;
    if (!rec || !rec->IsDrawnL) return;
    TNetworkDocument& doc = w.Document();
    TScopedEdit edit(doc);
    SetLinkDrawn(w, *rec, false);
    rec->IsNodeDelete = false;
    doc.Stacks.DeleteStack.push_back({&first, &end, false});
}

void SetLinkDirection(TSketchPadWindow& w, TLink& end) {
    TLinkValues* rec = end.LinkData;
    TLink* other = OtherEnd(end);
    if (!rec || !other || end.IsAEnd) return;
    TNode* newA = other->OppEndNode; // the node holding `end`
    TNode* newB = end.OppEndNode;
    if (!newA || !newB) return;
    TNetworkDocument& doc = w.Document();
    TScopedEdit edit(doc);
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

void LinkReinitializeAction(TSketchPadWindow& w, TLinkValues& link) {
    const TLinkValues* t = w.Templates.InitialLink.LinkData;
    if (!t) return;
    TNetworkDocument& doc = w.Document();
    TScopedEdit edit(doc);
    edit.Damage(link.Bounds());
    doc.Stacks.PushSnapshot(TReinitializeData::Create(nullptr, &link, doc.LinkDef));
    const std::int32_t before = link.LValue.Count();
    SetType(link, t->LType, doc.LinkDef);
    const bool keep = w.Edit.ExemptAttributes;
    for (std::int32_t i = 0; i < link.LValue.Count(); ++i) {
        if (keep)
            link.LValue[i] = i < before ? link.LValue[i] : TValueCell{};
        else
            link.LValue[i] = i < t->LValue.Count() ? t->LValue[i] : TValueCell{};
    }
    if (!keep)
        for (std::int32_t i = 0; i < link.AttString.Count(); ++i)
            link.AttString[i] = i < t->AttString.Count() ? t->AttString[i] : std::string();
    if (!w.Edit.ExemptNames) link.alabel = t->alabel;
    link.Suppress = t->Suppress;
    link.IsFeature = t->IsFeature;
    link.Place = t->Place;
    link.Font = t->Font;
    link.selectlabel = t->selectlabel;
    link.XOffset = t->XOffset;
    link.YOffset = t->YOffset;
    link.BitmapOverride = t->BitmapOverride;
    link.notes = t->notes;
}

} // namespace zr
