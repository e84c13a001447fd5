/*
 * Implements the behaviour of network elements: sizing of value arrays, making points and nodes
 * from a template, the polygon chain helpers, searches over a node's link list, link geometry, and
 * the snapshots taken before reinitializing. A rectangle update first calls Journal->Touch on the
 * record and cell it is about to change, when the hash table has a journal. It then changes the
 * element's own rectangle. Last, it updates the matching rectangle of the cell holding the A node
 * or the node itself.
 */
#include "model/Elements.h"

#include "base/Round.h"
#include "model/HashTable.h"
#include "model/History.h"
#include "model/ModelWindow.h"
#include "model/PolygonList.h"

#include <cmath>
#include <numbers>

namespace zr {

void TValueSlots::Resize(std::int32_t count) {
    // Cell 0 of the block is a header holding the count, so `count` values need count + 1 cells.
    // Value-initializing them with make_unique leaves new cells zero; for example, growing from 3
    // to 5 copies 3 values, and cells 4 and 5 read 0.
    count = std::clamp(count, 0, kMaxAttributes);
    const std::int32_t old = Count();
    if (count == old) return;
    // Freeing the block is what makes Count() read 0, so a zero count never keeps a header-only
    // block.
    if (count == 0) {
        block_.reset();
        return;
    }
    auto grown = std::make_unique<TValueCell[]>(static_cast<std::size_t>(count) + 1);
    std::memcpy(grown[0].bytes.data(), &count, sizeof count);
    if (old > 0) std::copy_n(data(), std::min(count, old), grown.get() + 1);
    block_ = std::move(grown);
}

void TValueSlots::CopyFrom(const TValueSlots& from, std::int32_t count) {
    // Resetting first makes Resize start from an empty array, so no value of this array survives.
    // With from holding 4 and count 6, cells 1-4 are copied and 5-6 stay 0.
    block_.reset();
    Resize(count);
    if (from.Count() > 0 && Count() > 0) std::copy_n(from.data(), std::min(Count(), from.Count()), data());
}

TNetworkPoint::TNetworkPoint() = default;
TNetworkPoint::~TNetworkPoint() = default;

void TNetworkPoint::Create(std::int32_t x, std::int32_t y, std::int32_t cellLeft, std::int32_t cellTop) {
    x_cent = x;
    y_cent = y;
    // The key is the position relative to the cell's top-left corner, packed as two 16-bit halves.
    setkey(x, y, cellLeft, cellTop);
    xreal = x;
    yreal = y;
    long_ = lat = elev = 0;
    IsActivePolygonCorner = false;
    Flag = false;
    IsDrawnN = true;
}

TYourPolygonList& TNetworkPoint::YourPolygons() {
    if (!YourPolygonList) YourPolygonList = std::make_unique<TYourPolygonList>();
    return *YourPolygonList;
}

std::int32_t TNetworkPoint::YourPolygonCount() const {
    return YourPolygonList ? YourPolygonList->Count() : 0;
}

TNode::TNode() = default;
TNode::~TNode() = default;

TMyPolygonList& TNode::MyPolygons() {
    // KeepExtras runs before the chain exists, so a polygon owner always has its extras block and
    // later rectangle changes do not allocate.
    if (!MyPolygonList) {
        KeepExtras();
        MyPolygonList = std::make_unique<TMyPolygonList>();
    }
    return *MyPolygonList;
}

std::int32_t TNode::PolygonCount() const {
    return MyPolygonList ? MyPolygonList->Count() : 0;
}

namespace {

// The string count of `type` in `schema`, 0 for a type out of range.
std::int32_t StringCount(const TEntityClass* schema, int type) {
    if (!schema || type < 0 || type >= kEntityTypes) return 0;
    return schema->Type(type).numstrings;
}

std::int32_t AttributeCount(const TEntityClass* schema, int type) {
    if (!schema || type < 0 || type >= kEntityTypes) return 0;
    return std::clamp(schema->Type(type).atcount, 0, kMaxAttributes);
}

// Copies the template's strings, fitted to `count` (missing ones empty).
void CopyStrings(TAttStrings& to, const TAttStrings& from, std::int32_t count) {
    to.Resize(count);
    for (std::int32_t i = 0; i < count && i < from.Count(); ++i)
        to[i] = from[i];
}

} // namespace

void TNode::Create(std::int32_t x, std::int32_t y, std::int32_t NumAttributes, std::int32_t cellLeft,
                   std::int32_t cellTop, bool complete, bool NeedsInitialize, std::int32_t serial,
                   const TEntityClass* NodeDef, const TNode* from) {
    // The point part is set first. PolyId is reset even for an incomplete node, so a temporary
    // point never keeps an id.
    TNetworkPoint::Create(x, y, cellLeft, cellTop);
    IsActivePolygonOwner = false;
    Flag = false;
    SetPolyId(0);
    if (complete) {
        snumb = serial;
        NValue.Resize(NumAttributes);
        SetPolygonRect(TRect::Empty());
        static const TNode cleared;
        // Without a template, the static default-constructed node supplies blank label, flags,
        // type and format.
        const TNode& t = from ? *from : cleared;
        alabel = t.alabel;
        Suppress = t.Suppress;
        IsFeature = t.IsFeature;
        // A template type of kEntityTypes or above becomes 0; this includes a shape point's code
        // 101.
        NType = t.NType < kEntityTypes ? t.NType : 0; // never a shape point's code
        Layer = t.Layer;
        SetFormat(t.Format());
        SetNotes(t.Notes());
        if (NeedsInitialize) {
            // With NodeDef null, the value count is the template's own. StringCount then gives 0,
            // so the strings are emptied.
            NValue.CopyFrom(t.NValue, NodeDef ? AttributeCount(NodeDef, NType) : t.NValue.Count());
            CopyStrings(AttString, t.AttString, StringCount(NodeDef, NType));
        }
    }
}

bool TNode::ValidLayer(const TModelWindow& view) const {
    return view.LayerShown(Layer);
}

void TNode::SetActivePolygon(bool state) {
    IsActivePolygonOwner = state;
    if (MyPolygonList)
        for (TNetworkPoint* p : *MyPolygonList)
            p->IsActivePolygonCorner = state;
}

TRect TNode::PolygonBounds() const {
    TRect r;
    // Only drawn corners count. A chain with none, or no chain, yields the empty rectangle.
    if (MyPolygonList)
        for (const TNetworkPoint* p : *MyPolygonList)
            if (p->IsDrawnN) r.Include(p->x_cent, p->y_cent);
    return r;
}

void TNode::UpdateRectangle(THashTable& hash) {
    // The node is touched before SetPolygonRect changes it, so the history holds its earlier
    // image.
    if (hash.Journal) hash.Journal->Touch(*this);
    SetPolygonRect(PolygonBounds());
    if (THashEntry* cell = hash.CellOf(*this)) cell->updatenoderectangle();
}

TRect TLinkValues::Bounds() const {
    // The rectangle starts as the A node's point rather than empty, so it is never empty.
    TRect r = TRect::Point(AEnd->x_cent, AEnd->y_cent);
    r.Include(BEnd->x_cent, BEnd->y_cent);
    for (const TShapePoint* s : ShapePoints)
        r.Include(s->x_cent, s->y_cent);
    return r;
}

bool TNode::PolygonIsClockwise() const {
    // Sums the signed turn between each edge and the one before it; a closed chain totals about
    // ±360. For (0,0),(10,0),(10,10),(0,10) each of the four turns has a negative cross product,
    // the sum is -360, and the result is true.
    const std::int32_t n = PolygonCount();
    if (n < 3) return true;
    const TMyPolygonList& c = *MyPolygonList;
    auto X = [&](std::int32_t i) { return static_cast<double>(c[i % n]->x_cent); };
    auto Y = [&](std::int32_t i) { return static_cast<double>(c[i % n]->y_cent); };
    // (a, b) starts as the closing edge from the last point to point 0, so the first pass measures
    // the turn at point 0.
    double a = X(n - 1) - X(0);
    double b = Y(0) - Y(n - 1);
    double sum = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double dx = X(i - 1) - X(i);
        const double dy = Y(i) - Y(i - 1);
        const double la = std::hypot(a, b);
        const double ld = std::hypot(dx, dy);
        const double dot = a * dx + b * dy;
        // A zero-length edge is skipped, and since it becomes (a, b), the turn after it is skipped
        // too. The bound check keeps the acos argument within -1..1 despite rounding.
        if (la > 0 && ld > 0 && std::fabs(dot) <= la * ld) {
            const double angle = std::acos(dot / (la * ld));
            if (a * dy - dx * b > 0)
                sum += angle;
            else
                sum -= angle;
        }
        a = dx;
        b = dy;
    }
    return sum <= 0;
}

void TNode::ReversePolygon() {
    if (!MyPolygonList) return;
    // The chain is rebuilt into a new list that replaces the old one. A node without a chain keeps
    // none.
    auto reversed = std::make_unique<TMyPolygonList>();
    for (std::int32_t i = MyPolygonList->Count(); i-- > 0;)
        reversed->Add(MyPolygonList->At(i));
    MyPolygonList = std::move(reversed);
}

bool TLinkList::FindLink(const TNode* node, TLink*& link) const {
    for (TLink* l : *this)
        if (l->LinkData && l->OppEndNode() == node) {
            link = l;
            return true;
        }
    link = nullptr;
    return false;
}

bool TLinkList::FindLinkSerial(std::int32_t serial, TLink*& link) const {
    for (TLink* l : *this)
        if (const TNode* far = l->OppEndNode(); far && far->snumb == serial) {
            link = l;
            return true;
        }
    link = nullptr;
    return false;
}

bool TLinkList::ValidCount(TNode*& nodeOne, TNode*& nodeTwo, TLinkValues*& dataOne,
                           TLinkValues*& dataTwo) const {
    nodeOne = nodeTwo = nullptr;
    dataOne = dataTwo = nullptr;
    const TLink* arriving = nullptr;
    const TLink* leaving = nullptr;
    int drawn = 0;
    for (const TLink* l : *this) {
        if (!l->LinkData || !l->LinkData->IsDrawnL) continue;
        // The walk stops at the third drawn link. Two drawn ends on the same side leave one of
        // arriving or leaving null and fail. On any failure all four outputs stay null.
        if (++drawn > 2) return false;
        (l->IsAEnd ? leaving : arriving) = l;
    }
    if (drawn != 2 || !arriving || !leaving) return false;
    nodeOne = arriving->OppEndNode();
    dataOne = arriving->LinkData;
    nodeTwo = leaving->OppEndNode();
    dataTwo = leaving->LinkData;
    return true;
}

double TLink::ABOrientation() const {
    const TNode* A = LinkData->AEnd;
    const TNode* B = LinkData->BEnd;
    // A vertical line, or A equal to B, gives 0 when B has the smaller y and 180 otherwise.
    if (A->x_cent == B->x_cent) return B->y_cent < A->y_cent ? 0.0 : 180.0;
    // dy is taken as A minus B so that smaller y is "up". Then t, in (-90, 270), is a
    // counterclockwise angle from +x, and 450 - t turns it into a bearing. Example: A(0,0),
    // B(-10,-10) gives atan(-1) = -45, plus 180 is 135, so the bearing is 315.
    const double dy = static_cast<double>(A->y_cent) - B->y_cent;
    const double dx = static_cast<double>(B->x_cent) - A->x_cent;
    double t = std::atan(dy / dx) * 180.0 / std::numbers::pi;
    if (B->x_cent < A->x_cent) t += 180.0;
    double b = 450.0 - t;
    if (b >= 360.0) b -= 360.0;
    return b;
}

void TLink::ExtendRectangle(const TNetworkPoint& point, THashTable& hash) {
    const TNode* a = LinkData->AEnd;
    // An undrawn A node passes a null cell, so only the link rectangle grows.
    ExtendRectangle(point, a && a->IsDrawnN ? hash.CellOf(*a) : nullptr);
}

void TLink::ExtendRectangle(const TNetworkPoint& point, THashEntry* aCell) {
    TLinkValues& d = *LinkData;
    // Both the record and the cell are touched before either changes, so the history can restore
    // the two together.
    if (aCell && aCell->MyHash && aCell->MyHash->Journal) {
        aCell->MyHash->Journal->Touch(d);
        aCell->MyHash->Journal->Touch(*aCell);
    }
    d.LinkRect.Include(point.x_cent, point.y_cent);
    // The link rectangle only grew, so the cell's union grows with it instead of
    // being recomputed from every link of the cell.
    if (aCell && d.AEnd && d.AEnd->IsDrawnN) aCell->linkcomprectangle.Union(d.LinkRect);
}

void TLink::ResetRectangle(THashTable& hash) {
    if (hash.Journal) hash.Journal->Touch(*LinkData);
    // Recomputing from every point lets the rectangle shrink after a point moves or leaves. The
    // cell then recomputes its union, which Extend only grows.
    LinkData->LinkRect = LinkData->Bounds();
    if (THashEntry* cell = hash.CellOf(*LinkData->AEnd)) cell->updatelinkrectangle();
}

namespace {

double Distance(const TNetworkPoint& p, const TNetworkPoint& q) {
    return std::hypot(static_cast<double>(q.x_cent) - p.x_cent, static_cast<double>(q.y_cent) - p.y_cent);
}

} // namespace

double TLink::LengthTo(const TShapePoint* upTo, double NetworkScale) const {
    const TLinkValues& d = *LinkData;
    double sum = 0;
    const TNetworkPoint* prev = d.AEnd;
    // Segments are summed from the A node. When upTo is null or absent, the last segment to B is
    // added too. Example: A(0,0), shape (3,4), B(3,10): up to the shape point is 5, the whole is
    // 11; with NetworkScale 2 these become 2.5 and 5.5.
    for (const TShapePoint* s : d.ShapePoints) {
        sum += Distance(*prev, *s);
        if (s == upTo) return sum / NetworkScale;
        prev = s;
    }
    sum += Distance(*prev, *d.BEnd);
    return sum / NetworkScale;
}

void TLink::MidPoint(std::int32_t& x, std::int32_t& y) const {
    const TLinkValues& d = *LinkData;
    auto mid = [&](const TNetworkPoint& p, const TNetworkPoint& q) {
        x = Round((static_cast<double>(p.x_cent) + q.x_cent) / 2.0);
        y = Round((static_cast<double>(p.y_cent) + q.y_cent) / 2.0);
    };
    if (d.ShapePoints.empty()) {
        mid(*d.AEnd, *d.BEnd);
        return;
    }
    // The result is the middle of the segment where half the length is first reached, not the
    // exact half-length point. Continuing the example above, half is 5.5, the first segment ends
    // at 5, so the middle of (3,4)-(3,10) gives (3,7).
    const double half = LengthTo(nullptr, 1.0) / 2.0;
    double sum = 0;
    const TNetworkPoint* prev = d.AEnd;
    for (const TShapePoint* s : d.ShapePoints) {
        sum += Distance(*prev, *s);
        if (sum >= half) {
            mid(*prev, *s);
            return;
        }
        prev = s;
    }
    mid(*prev, *d.BEnd);
}

std::int32_t DrawnLinkCount(const TNode& node) {
    std::int32_t n = 0;
    // Ends without a record are not counted.
    for (const TLink* l : node.LinkList)
        if (l->LinkData && l->LinkData->IsDrawnL) ++n;
    return n;
}

namespace {

// The fields nodes and link records share, copied into and out of a snapshot.
template <typename Element> void TakeShared(TReinitializeData& r, const Element& e) {
    // Label and notes are copied out as std::string; AttString is copied as a whole block.
    r.alabel = e.alabel.str();
    r.notes = std::string(e.Notes());
    r.format = e.Format();
    r.Suppress = e.Suppress;
    r.IsFeature = e.IsFeature;
    r.AttString = e.AttString;
}

template <typename Element> void GiveShared(const TReinitializeData& r, Element& e) {
    e.alabel = r.alabel;
    e.SetNotes(r.notes);
    e.SetFormat(r.format);
    e.Suppress = r.Suppress;
    e.IsFeature = r.IsFeature;
    e.AttString = r.AttString;
}

} // namespace

TReinitializeData TReinitializeData::Create(TNode* node, TLinkValues* link, const TEntityClass& schema) {
    TReinitializeData r;
    // A node wins when both pointers are given. Layer, long, lat and elev are kept only for a
    // node.
    r.ChangedNode = node;
    r.ChangedLink = link;
    auto values = [&](const TValueSlots& v, int type) {
        r.NLType = static_cast<std::uint8_t>(type);
        // The value count is bounded both by the schema's count for the type and by the cells the
        // element holds. The count is 0, leaving NLValues empty, when the type is out of range.
        const std::int32_t n = std::min(AttributeCount(&schema, type), v.Count());
        if (n > 0) r.NLValues.assign(v.data(), v.data() + n);
    };
    if (node) {
        TakeShared(r, *node);
        values(node->NValue, node->NType);
        r.Layer = node->Layer;
        r.long_ = node->long_;
        r.lat = node->lat;
        r.elev = node->elev;
    } else if (link) {
        TakeShared(r, *link);
        values(link->LValue, link->LType);
    }
    return r;
}

void TReinitializeData::restoredata(const TEntityClass& schema) const {
    auto values = [&](TValueSlots& v) {
        // Clearing before Resize makes every cell start at 0. A restored type with more attributes
        // than were saved therefore gets zeros beyond NLValues, and stale values never remain.
        v.Clear();
        v.Resize(AttributeCount(&schema, NLType));
        const auto n = std::min<std::size_t>(NLValues.size(), static_cast<std::size_t>(v.Count()));
        if (n > 0) std::copy_n(NLValues.begin(), n, v.data());
    };
    if (ChangedNode) {
        TNode& n = *ChangedNode;
        GiveShared(*this, n);
        // The type is restored as well, so the value count follows the type the snapshot was taken
        // with.
        n.NType = NLType;
        values(n.NValue);
        n.Layer = Layer;
        n.long_ = long_;
        n.lat = lat;
        n.elev = elev;
    } else if (ChangedLink) {
        TLinkValues& l = *ChangedLink;
        GiveShared(*this, l);
        l.LType = NLType;
        values(l.LValue);
    }
}

} // namespace zr
