#include "edit/LinkOperations.h"

#include "edit/EditState.h"
#include "edit/NodeOperations.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zr {

namespace {

// The record fields a copied link takes: everything but its values, strings, shape
// points, ends and rectangle.
void CopyLinkRecord(TLinkValues& to, const TLinkValues& from) {
    to.alabel = from.alabel;
    to.notes = from.notes;
    to.IsFeature = from.IsFeature;
    to.Suppress = from.Suppress;
    to.Font = from.Font;
    to.Place = from.Place;
    to.BitmapOverride = from.BitmapOverride;
    to.selectlabel = from.selectlabel;
    to.XOffset = from.XOffset;
    to.YOffset = from.YOffset;
}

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

TLinkValues* CopyLink(TSketchPadWindow& w, const TLinkValues& old, TNode& from, TNode& to) {
    TNetworkDocument& doc = w.Document();
    TScopedEdit edit(doc);
    TLink* aEnd = nullptr;
    TLink* bEnd = nullptr;
    TLinkValues* rec = doc.Hash.InsertLink(&from, &to, &aEnd, &bEnd, 0, false, &w);
    if (!rec) {
        edit.Discard();
        return nullptr;
    }
    // The type first, so that values and strings are sized for it; then the copies.
    SetType(*rec, old.LType, doc.LinkDef);
    for (std::int32_t i = 0; i < rec->LValue.Count() && i < old.LValue.Count(); ++i)
        rec->LValue[i] = old.LValue[i];
    for (std::int32_t i = 0; i < rec->AttString.Count() && i < old.AttString.Count(); ++i)
        rec->AttString[i] = old.AttString[i];
    CopyLinkRecord(*rec, old);
    rec->IsDrawnL = true;
    rec->IsNodeDelete = true;
    aEnd->ResetRectangle(doc.Hash);
    edit.Damage(rec->Bounds());
    return rec;
}

void BeginLinkSplit(TSketchPadWindow& w, TNode& first, TLink& end, TNode& second) {
    if (!end.LinkData || !end.LinkData->IsDrawnL) return;
    LinkDeleteAction(w, first, end);
    SetMode(w, nodelinkplot);
    w.Edit.LastNode = &second;
    TEditState& s = EditStateOf(w);
    s.firstnode = &first;
    s.firstlink = &end;
}

bool FinishLinkSplit(TSketchPadWindow& w) {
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
    TNode* n = NodePlotAction(w);
    if (!n) {
        edit.Discard();
        return false;
    }
    TLinkValues& old = *end->LinkData;
    if (end->IsAEnd) {
        CopyLink(w, old, *first, *n);
        CopyLink(w, old, *n, *second);
    } else {
        CopyLink(w, old, *n, *first);
        CopyLink(w, old, *second, *n);
    }
    SetType(old, 0, doc.LinkDef);
    SetMode(w, linksplitmode);
    return true;
}

std::array<bool, 36> DecodeSpliceAttributes(std::string_view typed) {
    std::array<bool, 36> flags{};
    for (char c : typed.substr(0, 30)) {
        if (c >= '1' && c <= '9') flags[static_cast<std::size_t>(c - '0')] = true;
        if (c >= 'a' && c <= 'z') flags[static_cast<std::size_t>(c - 'a' + 10)] = true;
        if (c == 'A') flags[10] = true;
    }
    return flags;
}

void TSpliceRulesModel::Ok(TSketchPadWindow& w) const {
    w.Edit.linkfuseadd = Add.substr(0, 30);
    w.Edit.attributestoadd = DecodeSpliceAttributes(w.Edit.linkfuseadd);
    w.Edit.MatchTypes = MatchTypes;
    w.Edit.linkfuserule = std::clamp(Rule, 0, 2);
}

bool LinkSpliceAction(TSketchPadWindow& w, TNode& node) {
    TNode* up = nullptr;
    TNode* down = nullptr;
    TLinkValues* lu = nullptr;
    TLinkValues* ld = nullptr;
    if (!node.IsDrawnN || !node.LinkList.ValidCount(up, down, lu, ld) || !up || !down || !lu || !ld)
        return false;
    TNetworkDocument& doc = w.Document();
    TScopedEdit edit(doc);
    // What the two links were, before they become type 0 with the node's deletion.
    struct Was {
        int type;
        std::vector<TValueCell> values;
        std::vector<std::string> strings;
    };
    auto keep = [](const TLinkValues& l) {
        Was was{l.LType, {l.LValue.data(), l.LValue.data() + l.LValue.Count()}, {}};
        for (std::int32_t i = 0; i < l.AttString.Count(); ++i)
            was.strings.push_back(l.AttString[i]);
        return was;
    };
    const Was wu = keep(*lu), wd = keep(*ld);
    // The new link first: when it cannot be made, nothing has changed.
    TLink* existing = LinkEnd(*up, *down);
    const bool drawnAlready = existing && existing->LinkData->IsDrawnL;
    TLinkValues* rec = drawnAlready ? nullptr : LinkPlotAction(w, *up, *down);
    if (!drawnAlready && !rec) {
        edit.Discard();
        return false;
    }
    DoNodeDelete(w, node);
    SetType(*lu, 0, doc.LinkDef);
    SetType(*ld, 0, doc.LinkDef);
    killdaisy(w);
    // A link revived between the two keeps what it was.
    if (!rec || existing) return true;
    const TEditMarks& rules = w.Edit;
    auto copyFrom = [&](const TLinkValues& from, const Was& was) {
        CopyLinkRecord(*rec, from);
        SetType(*rec, was.type, doc.LinkDef);
        for (std::int32_t i = 0; i < rec->LValue.Count(); ++i)
            rec->LValue[i] = static_cast<std::size_t>(i) < was.values.size()
                                 ? was.values[static_cast<std::size_t>(i)]
                                 : TValueCell{};
        for (std::int32_t i = 0; i < rec->AttString.Count(); ++i)
            rec->AttString[i] = static_cast<std::size_t>(i) < was.strings.size()
                                    ? was.strings[static_cast<std::size_t>(i)]
                                    : "";
    };
    if (rules.linkfuserule == 1) copyFrom(*lu, wu);
    if (rules.linkfuserule == 2) copyFrom(*ld, wd);
    const bool sameTypes = wu.type == wd.type && wd.type == rec->LType;
    if (rules.MatchTypes && !sameTypes) return true;
    const TEntityType& t = doc.LinkDef.Type(rec->LType);
    const TEntityType& tu = doc.LinkDef.Type(wu.type);
    const TEntityType& td = doc.LinkDef.Type(wd.type);
    auto numeric = [](char f) { return f == 'I' || f == 'R'; };
    for (int i = 1; i <= std::min(t.atcount, kSystemAttributes); ++i) {
        if (!rules.attributestoadd[static_cast<std::size_t>(i)]) continue;
        if (!numeric(t.FormatOf(i)) || !numeric(tu.FormatOf(i)) || !numeric(td.FormatOf(i))) continue;
        const auto at = static_cast<std::size_t>(i - 1);
        const double a = at < wu.values.size() ? wu.values[at].Real() : 0;
        const double b = at < wd.values.size() ? wd.values[at].Real() : 0;
        double sum = a + b;
        if (t.FormatOf(i) == 'I') sum = std::nearbyint(sum);
        rec->LValue[i - 1] = TValueCell::FromReal(sum);
    }
    return true;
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
