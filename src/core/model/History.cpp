/*
 * Records what one edit changes and swaps it back and forth with the live network. Touch copies
 * each element, cell, table list or schema set once, keyed by address, into an owned before-image.
 * The shared Walk functions list the fields, so copying and swapping cover the same fields. Undo
 * and Redo swap every image with the live state and then take back or replay the logged stack
 * steps. THistory moves commands between its done and undone vectors, trims the oldest by count
 * and byte budget, and tracks the saved position as dropped plus done.
 */
#include "model/History.h"

#include "model/NetworkDocument.h"
#include "model/PolygonList.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace zr {

namespace {

// Appends each pointer of `from` in order. The copy holds the same element pointers and does not
// copy the elements they point to.
template <typename List> void CopyList(const List& from, List& to) {
    to.Clear();
    to.Reserve(from.Count());
    for (auto* p : from)
        to.Insert(to.Count(), p);
}

// An image never holds an empty owned list: both a missing list and an empty one come out as null.
template <typename List> std::unique_ptr<List> CopyOwned(const std::unique_ptr<List>& from) {
    if (!from || from->empty()) return nullptr;
    auto to = std::make_unique<List>();
    CopyList(*from, *to);
    return to;
}

// A rough size: 4 bytes per string plus one more slot, plus the characters. For example, 3 strings
// holding 20 characters give 4*4+20 = 36. No strings gives 0.
std::size_t StringBytes(const TAttStrings& s) {
    return s.Count() > 0 ? 4 * static_cast<std::size_t>(s.Count() + 1) + s.CharCount() : 0;
}

} // namespace

// --- Element state ------------------------------------------------------------------------------

namespace {

// The images of an element are made and restored by one walk over its fields per
// record type, given an operation: TCopyField makes `to` a deep copy of `from`,
// TSwapField exchanges the two without allocating (owned lists and out-of-line blocks
// trade pointers). A field listed in a walk is thus copied and swapped alike.
struct TCopyField {
    // Plain fields are assigned. The overloads below give the container types their own deep copy.
    template <typename T> void operator()(const T& from, T& to) const { to = from; }
    void operator()(const TValueSlots& from, TValueSlots& to) const { to.CopyFrom(from, from.Count()); }
    void operator()(const TLinkList& from, TLinkList& to) const { to.CopyFrom(from); }
    template <typename T> void operator()(const TPtrVector<T>& from, TPtrVector<T>& to) const {
        to.CopyFrom(from);
    }
    // Owned lists get a fresh list of their own, so the image and the live element never share
    // one.
    template <typename List>
    void operator()(const std::unique_ptr<List>& from, std::unique_ptr<List>& to) const {
        to = CopyOwned(from);
    }
    void Extras(const TElementExtras& from, TElementExtras& to) const { to.CopyExtrasFrom(from); }
    // Marks that belong to whatever runs now are copied into a new image but stay
    // where they are on undo and redo.
    template <typename T> void Transient(const T& from, T& to) const { to = from; }
};

// Owned lists match the generic overload, so std::swap exchanges their pointers and neither list
// is copied.
struct TSwapField {
    template <typename T> void operator()(T& a, T& b) const noexcept {
        using std::swap;
        swap(a, b);
    }
    void operator()(TLinkList& a, TLinkList& b) const noexcept { a.Swap(b); }
    template <typename T> void operator()(TPtrVector<T>& a, TPtrVector<T>& b) const noexcept { a.Swap(b); }
    void operator()(TAttStrings& a, TAttStrings& b) const noexcept { a.Swap(b); }
    void Extras(TElementExtras& a, TElementExtras& b) const noexcept { a.SwapExtras(b); }
    template <typename T> void Transient(T&, T&) const noexcept {}
};

// `a` is const when copying and mutable when swapping. `b` is always the mutable side. These are
// the fields nodes and shape points share.
template <typename Point, typename Op> void WalkPoint(Point& a, std::remove_const_t<Point>& b, const Op& op) {
    op(a.x_cent, b.x_cent);
    op(a.y_cent, b.y_cent);
    op(a.long_, b.long_);
    op(a.lat, b.lat);
    op(a.elev, b.elev);
    op(a.MyKey, b.MyKey);
    op(a.xreal, b.xreal);
    op(a.yreal, b.yreal);
    op(a.YourPolygonList, b.YourPolygonList);
    op(a.NType, b.NType);
    op(a.IsDrawnN, b.IsDrawnN);
    op.Transient(a.Flag, b.Flag);
    op.Transient(a.IsActivePolygonCorner, b.IsActivePolygonCorner);
}

// A node is its point fields, then its extras, then its own lists and values.
template <typename Node, typename Op> void WalkNode(Node& a, std::remove_const_t<Node>& b, const Op& op) {
    WalkPoint(a, b, op);
    op.Extras(a, b);
    op(a.snumb, b.snumb);
    op(a.NInteger, b.NInteger);
    op(a.NValue, b.NValue);
    op(a.LinkList, b.LinkList);
    op(a.MyPolygonList, b.MyPolygonList);
    op(a.alabel, b.alabel);
    op(a.AttString, b.AttString);
    op(a.NReal, b.NReal);
    op(a.NLink, b.NLink);
    op(a.Layer, b.Layer);
    op(a.HasALabel, b.HasALabel);
    op(a.Suppress, b.Suppress);
    op(a.IsFeature, b.IsFeature);
    op.Transient(a.IsActivePolygonOwner, b.IsActivePolygonOwner);
}

// A shape point also keeps the end object it belongs to, so undo can re-attach it to its link.
template <typename Shape, typename Op> void WalkShape(Shape& a, std::remove_const_t<Shape>& b, const Op& op) {
    WalkPoint(a, b, op);
    op(a.MyLink, b.MyLink);
}

template <typename Record, typename Op>
void WalkRecord(Record& a, std::remove_const_t<Record>& b, const Op& op) {
    op.Extras(a, b);
    op(a.LValue, b.LValue);
    op(a.alabel, b.alabel);
    op(a.AttString, b.AttString);
    op(a.ShapePoints, b.ShapePoints);
    op(a.AEnd, b.AEnd);
    op(a.BEnd, b.BEnd);
    op(a.LinkRect, b.LinkRect);
    op(a.serial, b.serial);
    op(a.IsDrawnL, b.IsDrawnL);
    op(a.IsFeature, b.IsFeature);
    op(a.Mark, b.Mark);
    op(a.Suppress, b.Suppress);
    op(a.IsNodeDelete, b.IsNodeDelete);
    op(a.HasALabel, b.HasALabel);
    op(a.LType, b.LType);
}

// A cell's own fields (its point list is copied or swapped apart).
template <typename Cell, typename Image, typename Op> void WalkCell(Cell& c, Image& m, const Op& op) {
    op(c.xdist, m.xdist);
    op(c.ydist, m.ydist);
    op(c.latmin, m.latmin);
    op(c.latmax, m.latmax);
    op(c.longmin, m.longmin);
    op(c.longmax, m.longmax);
    op(c.HasPolygons, m.HasPolygons);
    op(c.compositerectangle, m.compositerectangle);
    op(c.linkcomprectangle, m.linkcomprectangle);
}

// The counts and the table's own fields every command keeps.
template <typename Doc, typename Scalars, typename Op> void WalkScalars(Doc& doc, Scalars& s, const Op& op) {
    // Covers the document's counts and the table's bounds and polygon flag, which the constructor
    // images for every command.
    op(doc.Counts, s.counts);
    op(doc.Hash.HasPolygons, s.HasPolygons);
    op(doc.Hash.NodeXMin, s.NodeXMin);
    op(doc.Hash.NodeYMin, s.NodeYMin);
    op(doc.Hash.NodeXMax, s.NodeXMax);
    op(doc.Hash.NodeYMax, s.NodeYMax);
}

// How many of the steps are of the kind (room to reserve before a step runs).
std::size_t CountSteps(const std::vector<TStackStep>& steps, TStackStep::Kind kind) {
    return static_cast<std::size_t>(std::count_if(
        steps.begin(), steps.end(), [kind](const TStackStep& step) { return step.kind == kind; }));
}

} // namespace

// Copies only the fields common to all points. Node or shape fields of a derived object are left
// as they are.
void CopyPointState(const TNetworkPoint& f, TNetworkPoint& t) {
    WalkPoint(f, t, TCopyField{});
}

void CopyNodeState(const TNode& f, TNode& t) {
    WalkNode(f, t, TCopyField{});
}

void CopyShapeState(const TShapePoint& f, TShapePoint& t) {
    WalkShape(f, t, TCopyField{});
}

void CopyRecordState(const TLinkValues& f, TLinkValues& t) {
    WalkRecord(f, t, TCopyField{});
}

// These go through TSwapField, which has only noexcept operations, so undo and redo never allocate
// for elements.
void SwapNodeState(TNode& a, TNode& b) noexcept {
    WalkNode(a, b, TSwapField{});
}

void SwapShapeState(TShapePoint& a, TShapePoint& b) noexcept {
    WalkShape(a, b, TSwapField{});
}

void SwapRecordState(TLinkValues& a, TLinkValues& b) noexcept {
    WalkRecord(a, b, TSwapField{});
}

// --- Command ------------------------------------------------------------------------------------

THistoryCommand::THistoryCommand(TNetworkDocument& doc) : doc_(doc) {
    // Taken for every command, whatever it touches, so counts, table bounds and each attached
    // view's extents come back on undo.
    WalkScalars(std::as_const(doc), scalars_, TCopyField{});
    for (TNetworkView* v : doc.Views())
        views_.emplace_back(v, v->Extents());
}

THistoryCommand::~THistoryCommand() = default;

bool THistoryCommand::First(const void* part) {
    // One set of addresses covers parts of every kind, so each part is imaged only at its first
    // touch, before any change.
    return seen_.insert(part).second;
}

void THistoryCommand::Touch(TNode& node) {
    if (!First(&node)) return;
    auto image = std::make_unique<TNode>();
    CopyNodeState(node, *image);
    // An estimate only: the object plus 64, 8 bytes per value and link entry, the label and notes
    // text, the strings, and 8 per polygon entry.
    bytes_ += sizeof(TNode) + 64 + 8 * static_cast<std::size_t>(node.NValue.Count() + node.LinkList.Count()) +
              node.alabel.size() + node.Notes().size() + StringBytes(node.AttString) +
              8 * static_cast<std::size_t>(node.PolygonCount() + node.YourPolygonCount());
    nodes_.emplace_back(&node, std::move(image));
}

void THistoryCommand::Touch(TShapePoint& point) {
    if (!First(&point)) return;
    auto image = std::make_unique<TShapePoint>();
    CopyShapeState(point, *image);
    bytes_ += sizeof(TShapePoint) + 48 + 8 * static_cast<std::size_t>(point.YourPolygonCount());
    shapes_.emplace_back(&point, std::move(image));
}

void THistoryCommand::Touch(TNetworkPoint& point) {
    // A point that is not a node is taken to be a shape point; the result of AsShapePoint is
    // dereferenced without a check.
    if (TNode* n = point.AsNode())
        Touch(*n);
    else
        Touch(*point.AsShapePoint());
}

void THistoryCommand::Touch(TLink& end) {
    if (!First(&end)) return;
    bytes_ += sizeof(TLink) + 48;
    // End objects are imaged by value, and undo swaps the whole object.
    ends_.emplace_back(&end, end);
}

void THistoryCommand::Touch(TLinkValues& link) {
    if (First(&link)) {
        auto image = std::make_unique<TLinkValues>();
        CopyRecordState(link, *image);
        bytes_ += sizeof(TLinkValues) + 64 + 8 * static_cast<std::size_t>(link.LValue.Count()) +
                  link.alabel.size() + link.Notes().size() + StringBytes(link.AttString) +
                  8 * static_cast<std::size_t>(link.ShapePoints.Count());
        records_.emplace_back(&link, std::move(image));
    }
    // The record's end objects are found by scanning each end node's link list for entries
    // pointing at this record. This runs even when the record was already imaged, but First stops
    // repeats.
    for (TNode* n : {link.AEnd, link.BEnd})
        if (n)
            for (TLink* e : n->LinkList)
                if (e->LinkData == &link) Touch(*e);
}

void THistoryCommand::Touch(THashEntry& cell) {
    if (!First(&cell)) return;
    TCellImage image;
    image.cell = &cell;
    WalkCell(std::as_const(cell), image, TCopyField{});
    // The cell's fields go through the walk, and its point list is copied apart. SwapCell then
    // exchanges that list wholesale.
    image.points = cell.NodeList.Copy();
    bytes_ += sizeof(TCellImage) + 48 + 12 * static_cast<std::size_t>(image.points.Count());
    cells_.push_back(std::move(image));
}

void THistoryCommand::TouchTable() {
    // Only the list of cell pointers and the cell sizes are kept. The cells themselves are imaged
    // by Touch(THashEntry&).
    if (table_) return;
    table_ = std::make_unique<TTableImage>();
    THashTable& h = doc_.Hash;
    table_->cells.assign(h.begin(), h.end());
    table_->MyXCellSize = h.MyXCellSize;
    table_->MyYCellSize = h.MyYCellSize;
    bytes_ += sizeof(TTableImage) + 8 * table_->cells.size();
}

void THistoryCommand::TouchSchemas() {
    if (schemas_) return;
    schemas_ = std::make_unique<TSchemaImage>();
    schemas_->NodeDef = doc_.NodeDef;
    schemas_->LinkDef = doc_.LinkDef;
    schemas_->SystemDef = doc_.SystemDef;
    schemas_->Systemwide = doc_.Systemwide;
    schemas_->systemstrings = doc_.systemstrings;
    // A fixed guess of 3 × 64 KiB = 196608 bytes for the schema copies.
    bytes_ += 3 * 64 * 1024;
}

void THistoryCommand::TouchAround(TNetworkPoint& point) {
    THashTable& h = doc_.Hash;
    Touch(point);
    // Each point brings its cell along, since moving or removing it changes that cell's point
    // list.
    if (THashEntry* c = h.CellOf(point)) Touch(*c);
    if (point.YourPolygonList)
        for (std::int32_t i = 0; i < point.YourPolygonList->Count(); ++i) {
            TNode* owner = point.YourPolygonList->Owner(i);
            Touch(*owner);
            if (THashEntry* c = h.CellOf(*owner)) Touch(*c);
        }
    TNode* node = point.AsNode();
    if (!node) {
        // A shape point leads to its link's record, whose TouchAround covers the ends and the
        // other shape points.
        if (TShapePoint* s = point.AsShapePoint(); s->MyLink && s->MyLink->LinkData)
            TouchAround(*s->MyLink->LinkData);
        return;
    }
    // Recursion stays finite because the record overload returns on any record already seen.
    for (TLink* l : node->LinkList)
        if (l->LinkData) TouchAround(*l->LinkData);
    // A node owning a polygon chain also images every point on the chain, with its cell.
    if (node->MyPolygonList)
        for (TNetworkPoint* p : *node->MyPolygonList) {
            Touch(*p);
            if (THashEntry* c = h.CellOf(*p)) Touch(*c);
        }
}

void THistoryCommand::TouchAround(TLinkValues& link) {
    // A record seen before, through TouchAround or a plain Touch, is skipped whole, neighbours
    // included.
    if (seen_.count(&link)) return;
    THashTable& h = doc_.Hash;
    Touch(link);
    for (TNode* n : {link.AEnd, link.BEnd}) {
        if (!n) continue;
        Touch(*n);
        if (THashEntry* c = h.CellOf(*n)) Touch(*c);
    }
    for (TShapePoint* s : link.ShapePoints) {
        Touch(*s);
        if (THashEntry* c = h.CellOf(*s)) Touch(*c);
        if (s->YourPolygonList)
            for (std::int32_t i = 0; i < s->YourPolygonList->Count(); ++i) {
                TNode* owner = s->YourPolygonList->Owner(i);
                Touch(*owner);
                if (THashEntry* c = h.CellOf(*owner)) Touch(*c);
            }
    }
}

// Images the whole network: the table list, the schemas, every cell, every filed point and every
// link end. Each record is reached through its A end only, so it is visited once.
void THistoryCommand::TouchEverything() {
    THashTable& h = doc_.Hash;
    TouchTable();
    TouchSchemas();
    for (THashEntry* c : h) {
        Touch(*c);
        for (TNetworkPoint* p : c->NodeList) {
            Touch(*p);
            if (TNode* n = p->AsNode())
                for (TLink* l : n->LinkList) {
                    Touch(*l);
                    // IsAEnd picks one of a record's two end objects, so each record is touched
                    // from one side only.
                    if (l->LinkData && l->IsAEnd) Touch(*l->LinkData);
                }
        }
    }
}

bool THistoryCommand::Empty() const {
    // The scalars and view extents every command holds do not count, so a command that touched
    // nothing is dropped by Record.
    return nodes_.empty() && shapes_.empty() && records_.empty() && ends_.empty() && cells_.empty() &&
           !table_ && !schemas_ && steps_.empty();
}

void THistoryCommand::Damage(std::vector<TRect>& out, bool& all) const {
    // Example: 1500 nodes plus 600 shape points is 2100 > 2000, so the whole network is reported
    // instead of 2100 rectangles.
    constexpr std::size_t kMostListed = 2000;
    if (all || table_ || schemas_ || nodes_.size() + shapes_.size() + records_.size() > kMostListed) {
        all = true;
        return;
    }
    for (const auto& [n, image] : nodes_) {
        // The rectangles come from the live state at the moment of the call. A node adds its point
        // and its polygon's rectangle.
        out.push_back(TRect::Point(n->x_cent, n->y_cent));
        out.push_back(n->PolygonRect());
    }
    for (const auto& [s, image] : shapes_)
        out.push_back(TRect::Point(s->x_cent, s->y_cent));
    for (const auto& [l, image] : records_)
        if (l->AEnd && l->BEnd) out.push_back(l->Bounds());
}

void THistoryCommand::SwapCell(TCellImage& m) {
    WalkCell(*m.cell, m, TSwapField{});
    m.cell->NodeList.SwapItems(m.points);
}

void THistoryCommand::SwapScalars() {
    WalkScalars(doc_, scalars_, TSwapField{});
}

void THistoryCommand::SwapImages() {
    // Elements first: the cells file points by the keys the points hold.
    for (auto& [live, image] : nodes_)
        SwapNodeState(*live, *image);
    for (auto& [live, image] : shapes_)
        SwapShapeState(*live, *image);
    for (auto& [live, image] : records_)
        SwapRecordState(*live, *image);
    for (auto& [live, image] : ends_)
        std::swap(*live, image);
    THashTable& h = doc_.Hash;
    if (table_) {
        // Exchanges the cell lists, then rebuilds the table's index over whichever list is now
        // live.
        h.SwapItems(table_->cells);
        std::swap(h.MyXCellSize, table_->MyXCellSize);
        std::swap(h.MyYCellSize, table_->MyYCellSize);
        h.ReindexCells();
    }
    for (TCellImage& m : cells_)
        SwapCell(m);
    if (schemas_) {
        std::swap(doc_.NodeDef, schemas_->NodeDef);
        std::swap(doc_.LinkDef, schemas_->LinkDef);
        std::swap(doc_.SystemDef, schemas_->SystemDef);
        std::swap(doc_.Systemwide, schemas_->Systemwide);
        std::swap(doc_.systemstrings, schemas_->systemstrings);
    }
    SwapScalars();
    // Called after every swap, whatever the command imaged.
    h.ForgetLargestCell();
    h.LabelsChanged();
    const std::vector<TNetworkView*>& attached = doc_.Views();
    for (auto& [view, box] : views_) {
        // A view closed since has nothing to give back.
        if (std::find(attached.begin(), attached.end(), view) == attached.end()) continue;
        const TRect now = view->Extents();
        // `box` receives the extents just replaced, so redo restores them.
        view->SetExtents(box);
        box = now;
    }
}

namespace {

// Applies the inverse of one logged step. Snapshots move out to the step while undone and move
// back on redo, so each one lives in exactly one place.
void TakeBack(TEditStacks& s, TStackStep& step) {
    switch (step.kind) {
    case TStackStep::PushDelete:
        s.DeleteStack.pop_back();
        break;
    case TStackStep::PopDelete:
        s.DeleteStack.push_back(step.item);
        break;
    case TStackStep::PushSnapshot:
        step.snapshot = std::move(s.ReinitializeStack.back());
        s.ReinitializeStack.pop_back();
        break;
    case TStackStep::PopSnapshot:
        s.ReinitializeStack.push_back(std::move(step.snapshot));
        break;
    // The dropped oldest snapshot goes back at the front, where it was taken from.
    case TStackStep::DropOldestSnapshot:
        s.ReinitializeStack.push_front(std::move(step.snapshot));
        break;
    case TStackStep::SetShapeRemove:
        // The swap undoes itself: the step holds whichever shape-removal value is not live.
        std::swap(s.ShapeRemove, step.shape);
        break;
    }
}

// Redoes one step as it was first done, taking any snapshot back out of the step.
void Replay(TEditStacks& s, TStackStep& step) {
    switch (step.kind) {
    case TStackStep::PushDelete:
        s.DeleteStack.push_back(step.item);
        break;
    case TStackStep::PopDelete:
        s.DeleteStack.pop_back();
        break;
    case TStackStep::PushSnapshot:
        s.ReinitializeStack.push_back(std::move(step.snapshot));
        break;
    case TStackStep::PopSnapshot:
        step.snapshot = std::move(s.ReinitializeStack.back());
        s.ReinitializeStack.pop_back();
        break;
    case TStackStep::DropOldestSnapshot:
        step.snapshot = std::move(s.ReinitializeStack.front());
        s.ReinitializeStack.pop_front();
        break;
    case TStackStep::SetShapeRemove:
        std::swap(s.ShapeRemove, step.shape);
        break;
    }
}

} // namespace

// Each PopDelete step pushes one entry back during TakeBack. With the room reserved first, those
// pushes cannot reallocate after the images are swapped.
void THistoryCommand::Undo() {
    // Room first: from here on nothing that can fail changes the network half-way.
    doc_.Stacks.DeleteStack.reserve(doc_.Stacks.DeleteStack.size() +
                                    CountSteps(steps_, TStackStep::PopDelete));
    SwapImages();
    // Steps are taken back newest first, so each stack's pops and pushes unwind in order.
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it)
        TakeBack(doc_.Stacks, *it);
}

void THistoryCommand::Redo() {
    // On redo it is the PushDelete steps that push, so those are counted instead.
    doc_.Stacks.DeleteStack.reserve(doc_.Stacks.DeleteStack.size() +
                                    CountSteps(steps_, TStackStep::PushDelete));
    SwapImages();
    for (TStackStep& step : steps_)
        Replay(doc_.Stacks, step);
}

// --- History ------------------------------------------------------------------------------------

void THistory::SetLimit(int limit) {
    // Example: -5 becomes 0 and 200000 becomes 100000. A limit of 0 also forgets everything
    // redoable.
    limit_ = std::clamp(limit, 0, kMaxHistoryLimit);
    Trim();
    if (limit_ == 0) DropUndone();
}

std::vector<std::string> THistory::Names() const {
    std::vector<std::string> names;
    for (const auto& c : done_)
        names.push_back(c->name);
    // Undone commands are stored newest last, so walking backwards lists them in the order they
    // were done.
    for (auto it = undone_.rbegin(); it != undone_.rend(); ++it)
        names.push_back((*it)->name);
    return names;
}

// Keeps the history's byte total equal to the sum over the kept commands.
void THistory::DropUndone() {
    for (const auto& c : undone_)
        bytes_ -= c->Bytes();
    undone_.clear();
}

bool THistory::Step(bool undo) {
    // Undo moves a command from done to undone, and redo moves it the other way.
    auto& from = undo ? done_ : undone_;
    auto& to = undo ? undone_ : done_;
    if (from.empty()) return false;
    // Room first, so that the command always lands where its state says it is.
    to.reserve(to.size() + 1);
    if (undo)
        from.back()->Undo();
    else
        from.back()->Redo();
    to.push_back(std::move(from.back()));
    from.pop_back();
    return true;
}

void THistory::MarkSaved() {
    // Example: 3 commands dropped and 5 done gives position 8. AtSaved holds again whenever undo
    // and redo return to 8.
    savedAt_ = static_cast<long>(done_.size()) + dropped_;
}

void THistory::Clear() {
    done_.clear();
    undone_.clear();
    dropped_ = 0;
    savedAt_ = 0;
    bytes_ = 0;
}

void THistory::Record(std::unique_ptr<THistoryCommand> command) {
    // A command that imaged nothing and logged no steps leaves the history untouched, redo list
    // included.
    if (!command || command->Empty()) return;
    if (command->name.empty()) command->name = "Edit";
    // The saved state lay among the commands undone: it can no longer be reached.
    if (savedAt_ > static_cast<long>(done_.size()) + dropped_) savedAt_ = -1;
    DropUndone();
    // With a limit of 0 the command is discarded. The network now differs from any recorded state,
    // so the saved state is marked unreachable.
    if (limit_ == 0) {
        MarkUnreachable();
        return;
    }
    bytes_ += command->Bytes();
    done_.push_back(std::move(command));
    Trim();
}

// Counts commands to drop from the oldest end. It drops while the count exceeds the limit, or
// while the bytes exceed the budget and more than one command would remain. Example: limit 3 with
// 5 done drops 2.
void THistory::Trim() {
    std::size_t drop = 0;
    while (drop < done_.size() && (done_.size() - drop > static_cast<std::size_t>(limit_) ||
                                   (bytes_ > kHistoryMemoryBudget && done_.size() - drop > 1))) {
        bytes_ -= done_[drop]->Bytes();
        ++drop;
    }
    done_.erase(done_.begin(), done_.begin() + static_cast<std::ptrdiff_t>(drop));
    // Dropped commands stay counted, so Position and savedAt_ keep comparing equal across trims.
    dropped_ += static_cast<long>(drop);
}

} // namespace zr
