#include "model/HashTable.h"

#include "model/History.h"

#include "model/PolygonList.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace zr {

namespace {

// Margin added around every cell when deciding what a repaint touches, the same for
// every zoom state.
constexpr std::int64_t kZoomMargin = 8;
constexpr std::size_t kMaxLabelLength = 30;
constexpr std::size_t kNameBuckets = 128;

bool InPlane(std::int32_t x, std::int32_t y) {
    return x >= -kCoordinateLimit && x <= kCoordinateLimit && y >= -kCoordinateLimit && y <= kCoordinateLimit;
}

std::string_view TrimTrailingBlanks(std::string_view s) {
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// Hash of a label without its trailing blanks (FNV-1a), the key of the name tables
// and the label index.
std::uint64_t LabelHash(std::string_view s) {
    s = TrimTrailingBlanks(s);
    std::uint64_t h = 14695981039346656037ull;
    for (char ch : s) {
        h ^= static_cast<unsigned char>(ch);
        h *= 1099511628211ull;
    }
    return h;
}

// Open addressing from a label hash to the first of the elements carrying it; the
// elements of one hash are chained in the order they were entered.
class TLabelChains {
public:
    template <typename F> void Build(std::size_t n, F&& hashOf) {
        hashes_.resize(n);
        next_.assign(n, -1);
        std::size_t size = 16;
        while (size < 2 * n)
            size *= 2;
        slots_.assign(size, -1);
        mask_ = size - 1;
        std::vector<std::int32_t> last(size, -1);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t h = hashes_[i] = hashOf(i);
            std::size_t s = Slot(h);
            while (slots_[s] >= 0 && hashes_[static_cast<std::size_t>(slots_[s])] != h)
                s = (s + 1) & mask_;
            if (slots_[s] < 0)
                slots_[s] = static_cast<std::int32_t>(i);
            else
                next_[static_cast<std::size_t>(last[s])] = static_cast<std::int32_t>(i);
            last[s] = static_cast<std::int32_t>(i);
        }
    }
    // The first element of hash h, or -1; Next walks on through the chain.
    std::int32_t First(std::uint64_t h) const {
        if (slots_.empty()) return -1;
        for (std::size_t s = Slot(h);; s = (s + 1) & mask_) {
            const std::int32_t i = slots_[s];
            if (i < 0 || hashes_[static_cast<std::size_t>(i)] == h) return i;
        }
    }
    std::int32_t Next(std::int32_t i) const { return next_[static_cast<std::size_t>(i)]; }

private:
    std::size_t Slot(std::uint64_t h) const { return static_cast<std::size_t>(h ^ (h >> 29)) & mask_; }

    std::vector<std::uint64_t> hashes_;
    std::vector<std::int32_t> next_;
    std::vector<std::int32_t> slots_;
    std::size_t mask_ = 0;
};

// Asks for the point pointers around index `guess` of a cell (count > 0) before its keys
// are read, so that a search waits for the keys' line and the pointers' line at once.
void PrefetchPointsNear(const TCellHead& head, std::int32_t guess) {
    __builtin_prefetch(head.points() + std::max(0, guess - 4));
    __builtin_prefetch(head.points() + std::min(head.count - 1, guess + 4));
}

// SearchInput when the first point at the position is not the node sought: any node
// of the cell with that serial. Kept apart from the search, which mostly ends before
// and then saves and restores fewer registers.
[[gnu::noinline]] bool SerialInCell(const THashTable& hash, TNode*& node, std::int32_t x, std::int32_t y,
                                    std::int32_t serial) {
    const THashEntry* cell = hash.Address(x, y);
    if (!cell) return false;
    const TNodeList& list = cell->NodeList;
    const std::int32_t k = MyKeyRecord::Make(x - cell->x1, y - cell->y1).whole;
    if (std::int32_t i = 0; list.Search(k, i)) {
        TNode* first = list[i]->AsNode();
        if (first && first->snumb == serial) {
            node = first;
            return true;
        }
    }
    for (TNetworkPoint* p : list) {
        TNode* n = p->AsNode();
        if (n && n->snumb == serial) {
            node = n;
            return true;
        }
    }
    return false;
}

// The pointer search at one position, whose points begin at index i of the cell's
// list (the points at one position share their key and so follow each other in the
// cell). The first usable one counts: a drawn node, or (when allowed) a drawn shape
// point of a drawn link. A drawn node on a layer the view hides ends the test at this
// position. A deleted element is never the result.
bool TestPoints(const TModelWindow& view, const std::int32_t* keys, TNetworkPoint* const* points,
                std::int32_t count, std::int32_t i, std::int32_t k, bool shapePointsAllowed, TNode*& node,
                TShapePoint*& shapePoint) {
    for (; i < count && keys[i] == k; ++i) {
        TNetworkPoint* p = points[i];
        if (!p->IsDrawnN) continue;
        if (TShapePoint* s = p->AsShapePoint()) {
            if (shapePointsAllowed && s->MyLink && s->MyLink->LinkData && s->MyLink->LinkData->IsDrawnL) {
                shapePoint = s;
                return true;
            }
            continue;
        }
        TNode* n = p->AsNode();
        if (!n->ValidLayer(view)) return false;
        node = n;
        return true;
    }
    return false;
}

bool TestPoints(const TModelWindow& view, const TNodeList& list, std::int32_t i, std::int32_t k,
                bool shapePointsAllowed, TNode*& node, TShapePoint*& shapePoint) {
    return TestPoints(view, list.Head().keys, list.begin(), list.Count(), i, k, shapePointsAllowed, node,
                      shapePoint);
}

// Whether the box (64-bit, never overflowing) overlaps the rectangle, edges inclusive.
bool Overlaps(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b, const TRect& rect) {
    return l <= rect.right && r >= rect.left && t <= rect.bottom && b >= rect.top;
}

} // namespace

// --- Cells -------------------------------------------------------------------------------

void TCellPoints::Reserve(std::int32_t n) {
    if (n <= capacity_) return;
    std::int32_t capacity = std::max({n, 2 * capacity_, 4});
    capacity += capacity & 1;
    const std::size_t bytes =
        static_cast<std::size_t>(capacity) * (sizeof(std::int32_t) + sizeof(TNetworkPoint*));
    auto* block = static_cast<std::int32_t*>(::operator new(bytes));
    if (count_ > 0) {
        std::memcpy(block, keys(), static_cast<std::size_t>(count_) * sizeof(std::int32_t));
        std::memcpy(block + capacity, points(), static_cast<std::size_t>(count_) * sizeof(TNetworkPoint*));
    }
    ::operator delete(block_);
    block_ = block;
    capacity_ = capacity;
}

void TCellPoints::Fit() noexcept {
    const std::int32_t capacity = count_ + (count_ & 1);
    if (count_ == 0 || capacity >= capacity_) return;
    const std::size_t bytes =
        static_cast<std::size_t>(capacity) * (sizeof(std::int32_t) + sizeof(TNetworkPoint*));
    auto* block = static_cast<std::int32_t*>(::operator new(bytes, std::nothrow));
    if (!block) return;
    std::memcpy(block, keys(), static_cast<std::size_t>(count_) * sizeof(std::int32_t));
    std::memcpy(block + capacity, points(), static_cast<std::size_t>(count_) * sizeof(TNetworkPoint*));
    ::operator delete(block_);
    block_ = block;
    capacity_ = capacity;
}

void TNodeList::Insert(std::int32_t Index, TNetworkPoint* p) {
    if (Index < 0 || Index > Count())
        throw CollException("Collection error; wrong index: " + std::to_string(Index));
    // Room first: once the point is listed nothing can fail.
    if (p_.count_ == p_.capacity_) p_.Reserve(p_.count_ + 1);
    const auto i = static_cast<std::size_t>(Index), tail = static_cast<std::size_t>(p_.count_ - Index);
    std::memmove(p_.keys() + i + 1, p_.keys() + i, tail * sizeof(std::int32_t));
    std::memmove(p_.points() + i + 1, p_.points() + i, tail * sizeof(TNetworkPoint*));
    p_.keys()[i] = p->MyKey.whole;
    p_.points()[i] = p;
    ++p_.count_;
    Publish();
}

void TNodeList::Delete(std::int32_t Index) {
    if (Index < 0 || Index >= Count())
        throw CollException("Collection error; wrong index: " + std::to_string(Index));
    if (Index >= Ordered()) --p_.appended_;
    const auto i = static_cast<std::size_t>(Index), tail = static_cast<std::size_t>(p_.count_ - Index - 1);
    std::memmove(p_.keys() + i, p_.keys() + i + 1, tail * sizeof(std::int32_t));
    std::memmove(p_.points() + i, p_.points() + i + 1, tail * sizeof(TNetworkPoint*));
    --p_.count_;
    Publish();
}

void TNodeList::Remove(TNetworkPoint* p) {
    std::int32_t i = 0;
    while (i < Count() && At(i) != p)
        ++i;
    Delete(i < Count() ? i : -1);
}

std::int32_t TNodeList::IndexOf(const TNetworkPoint* p) const {
    std::int32_t i = 0;
    if (!Search(p->MyKey.whole, i)) return -1;
    while (i < Count() && At(i) != p)
        ++i;
    return i < Count() ? i : -1;
}

TCellPoints TNodeList::Copy() const {
    TCellPoints c;
    c.Reserve(p_.count_);
    if (p_.count_ > 0) {
        std::memcpy(c.keys(), p_.keys(), static_cast<std::size_t>(p_.count_) * sizeof(std::int32_t));
        std::memcpy(c.points(), p_.points(), static_cast<std::size_t>(p_.count_) * sizeof(TNetworkPoint*));
    }
    c.count_ = p_.count_;
    c.appended_ = p_.appended_;
    return c;
}

void TNodeList::Settle(bool behindEqual) {
    if (p_.appended_ == 0) return;
    std::int32_t* keys = p_.keys();
    TNetworkPoint** items = p_.points();
    const auto n = static_cast<std::size_t>(p_.count_);
    const std::size_t ordered = n - static_cast<std::size_t>(p_.appended_);
    struct Entry {
        std::int32_t key;
        TNetworkPoint* point;
    };
    std::vector<Entry> tail;
    try {
        tail.reserve(static_cast<std::size_t>(p_.appended_));
    } catch (const std::bad_alloc&) {
        // No room to sort aside: file the appended points one by one, in place.
        for (std::size_t k = ordered; k < n; ++k) {
            const std::int32_t key = keys[k];
            const auto* at =
                behindEqual ? std::upper_bound(keys, keys + k, key) : std::lower_bound(keys, keys + k, key);
            const auto i = static_cast<std::size_t>(at - keys);
            std::rotate(items + i, items + k, items + k + 1);
            std::rotate(keys + i, keys + k, keys + k + 1);
        }
        p_.appended_ = 0;
        Publish();
        return;
    }
    for (std::size_t k = ordered; k < n; ++k)
        tail.push_back({keys[k], items[k]});
    // Filed one by one in front of equal keys, the last one filed comes first.
    if (!behindEqual) std::reverse(tail.begin(), tail.end());
    std::stable_sort(tail.begin(), tail.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    // Merged from the back: of equal keys the appended points go behind the ordered
    // ones, or in front of them.
    std::size_t i = ordered, j = tail.size(), out = n;
    while (j > 0) {
        --out;
        if (i > 0 && (behindEqual ? keys[i - 1] > tail[j - 1].key : keys[i - 1] >= tail[j - 1].key)) {
            --i;
            items[out] = items[i];
            keys[out] = keys[i];
        } else {
            --j;
            items[out] = tail[j].point;
            keys[out] = tail[j].key;
        }
    }
    p_.appended_ = 0;
    // A cell filed in bulk has its points for good (a read, an append): no room to
    // spare for them.
    p_.Fit();
    Publish();
}

void THashEntry::CollectPolygons() {
    if (MyHash && MyHash->Journal) MyHash->Journal->Touch(*this);
    compositerectangle = TRect::Empty();
    HasPolygons = false;
    for (const TNetworkPoint* p : NodeList) {
        const TNode* n = p->AsNode();
        if (!n || !n->IsDrawnN || !n->OwnsPolygon()) continue;
        compositerectangle.Union(n->PolygonRect());
        HasPolygons = true;
    }
}

void THashEntry::updatenoderectangle() {
    const bool had = HasPolygons;
    CollectPolygons();
    if (!MyHash) return;
    // The table's flag changes only with this cell's; a full scan only when this
    // cell lost its last polygon, so filing polygons one by one stays linear.
    if (HasPolygons)
        MyHash->HasPolygons = true;
    else if (had)
        MyHash->updatepolygons();
}

void THashEntry::updatelinkrectangle() {
    if (MyHash && MyHash->Journal) MyHash->Journal->Touch(*this);
    linkcomprectangle = TRect::Empty();
    for (const TNetworkPoint* p : NodeList) {
        const TNode* n = p->AsNode();
        if (!n || !n->IsDrawnN) continue;
        for (const TLink* l : n->LinkList)
            if (l->IsAEnd && l->LinkData) linkcomprectangle.Union(l->LinkData->LinkRect);
    }
}

void THashEntry::updatelonglat(const TNetworkPoint& p) {
    if (MyHash && MyHash->Journal) MyHash->Journal->Touch(*this);
    latmin = std::min(latmin, p.lat);
    latmax = std::max(latmax, p.lat);
    longmin = std::min(longmin, p.long_);
    longmax = std::max(longmax, p.long_);
}

// --- Table ---------------------------------------------------------------------------------

// The name tables: nodes, and A ends of links, in filing order with their labels'
// buckets as of the build, and the chains of equal labels.
struct THashTable::TNameTables {
    std::vector<TNode*> nodes;
    std::vector<TLink*> links;
    std::vector<std::uint8_t> nodeBuckets, linkBuckets;
    TLabelChains nodeChains, linkChains;
};

// The label searches' index: nodes, and A ends of links, in filing order (deleted ones
// too: the search checks what it finds), chained by label.
struct THashTable::TLabelIndex {
    std::int32_t openScopes = 0;
    bool built = false;
    // A search walked the network since the last change.
    bool scanned = false;
    std::vector<TNode*> nodes;
    std::vector<TLink*> links;
    TLabelChains nodeChains, linkChains;
};

THashTable::~THashTable() = default;

THashTable::THashTable(TElementStore& store, TNetworkCounts& counts, const TEntityClass& NodeDef,
                       const TEntityClass& LinkDef, std::int32_t xCellSize, std::int32_t yCellSize)
    : TMySortedList<THashEntry, std::int32_t>(64, 64),
      MyXCellSize(std::clamp(xCellSize, kMinCellSize, kMaxCellSize)),
      MyYCellSize(std::clamp(yCellSize, kMinCellSize, kMaxCellSize)), store_(&store), counts_(&counts),
      nodeDef_(&NodeDef), linkDef_(&LinkDef), labels_(std::make_unique<TLabelIndex>()) {
    Duplicates = false;
    xDiv_.Set(MyXCellSize);
    yDiv_.Set(MyYCellSize);
}

std::int32_t THashTable::CellIndex(std::int32_t v, std::int32_t size) {
    std::int32_t q = v / size;
    if (v % size != 0 && v < 0) --q;
    return q;
}

MyKeyRecord THashTable::key(std::int32_t x, std::int32_t y) const {
    return MyKeyRecord::Make(CellIndex(x, MyXCellSize), CellIndex(y, MyYCellSize));
}

THashEntry* THashTable::Address(std::int32_t x, std::int32_t y) const {
    if (!InPlane(x, y)) return nullptr;
    // The hottest lookup of the model: through the grid of cells while the cells fill it,
    // else through the index, or (when there was no memory for either) the same binary
    // search as Search, without the virtual key calls.
    const std::int32_t cx = XIndex(x), cy = YIndex(y);
    assert(cx == CellIndex(x, MyXCellSize) && cy == CellIndex(y, MyYCellSize));
    const std::int32_t k = MyKeyRecord::Make(cx, cy).whole;
    const auto searched = [&]() -> THashEntry* {
        const auto it =
            std::lower_bound(items_.begin(), items_.end(), k,
                             [](const THashEntry* c, std::int32_t v) { return c->MyKey.whole < v; });
        return it != items_.end() && (*it)->MyKey.whole == k ? *it : nullptr;
    };
    THashEntry* cell = nullptr;
    if (!grid_.empty()) {
        // Every cell is in the grid: a position outside it has no cell.
        if (std::size_t slot = 0; grid_.Slot(cx, cy, slot)) cell = grid_.cells[slot];
    } else if (!cellIndex_.empty()) {
        cell = IndexedCell(k);
    } else {
        return searched(); // the list is in order whenever there is no index
    }
    // Debug builds prove the index against the search on every lookup (while the list
    // is in order).
    assert(appendedCells_ > 0 || cell == searched());
    return cell;
}

bool THashTable::GridMatches() const {
    for (std::size_t slot = 0; slot < grid_.cells.size(); ++slot) {
        const THashEntry* c = grid_.cells[slot];
        if (c ? c->NodeList.Attached() != &grid_.heads[slot] || grid_.heads[slot] != c->NodeList.Head()
              : grid_.heads[slot] != TCellHead{})
            return false;
    }
    for (const THashEntry* c : items_)
        if (!grid_.empty() && !c->NodeList.Attached()) return false;
    return true;
}

void THashTable::ReindexCells() {
    LabelsChanged();
    perCellShare_ = (std::uint64_t{1} << 32) /
                    (static_cast<std::uint64_t>(MyXCellSize) * static_cast<std::uint64_t>(MyYCellSize));
    xDiv_.Set(MyXCellSize);
    yDiv_.Set(MyYCellSize);
    const std::size_t n = static_cast<std::size_t>(Count());
    // Refilled in place while large enough (undo and redo then never allocate); with no
    // memory for a larger one the table does without and searches its list.
    if (cellIndex_.size() < 2 * n || cellIndex_.empty()) {
        std::size_t size = 64;
        while (size < 4 * n)
            size *= 2;
        try {
            std::vector<TCellSlot> slots(size);
            cellIndex_.swap(slots);
        } catch (const std::bad_alloc&) {
            cellIndex_.clear();
            cellsIndexed_ = 0;
            RegridCells();
            return;
        }
        cellMask_ = static_cast<std::uint32_t>(size - 1);
        cellShift_ = 32u - static_cast<std::uint32_t>(std::countr_zero(size));
    } else {
        std::fill(cellIndex_.begin(), cellIndex_.end(), TCellSlot{});
    }
    cellsIndexed_ = 0;
    for (THashEntry* c : items_) {
        std::uint32_t i = CellSlot(c->MyKey.whole);
        while (cellIndex_[i].cell)
            i = (i + 1) & cellMask_;
        cellIndex_[i] = {c->MyKey.whole, c};
        ++cellsIndexed_;
    }
    RegridCells();
}

bool THashTable::FitGrid(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    const std::int64_t width = std::int64_t{right} - left + 1, height = std::int64_t{bottom} - top + 1;
    const std::int64_t area = width * height;
    if (items_.empty() || width <= 0 || height <= 0 || area > 4 * std::int64_t{Count()} + 4096) {
        grid_.clear();
        return false;
    }
    // The cells of the grid before (the table's list may have been exchanged since) let
    // go of their slots.
    for (THashEntry* c : grid_.cells)
        if (c) c->NodeList.Attach(nullptr);
    try {
        // Reuses the slots while they are enough (undo and redo mostly do not allocate).
        grid_.cells.assign(static_cast<std::size_t>(area), nullptr);
        grid_.heads.assign(static_cast<std::size_t>(area), TCellHead{});
    } catch (const std::bad_alloc&) {
        grid_.clear();
        return false;
    }
    grid_.left = left;
    grid_.top = top;
    grid_.width = static_cast<std::uint32_t>(width);
    grid_.height = static_cast<std::uint32_t>(height);
    for (THashEntry* c : items_) {
        const std::size_t slot = static_cast<std::size_t>(c->MyKey.ykey() - top) * grid_.width +
                                 static_cast<std::size_t>(c->MyKey.xkey() - left);
        grid_.cells[slot] = c;
        c->NodeList.Attach(&grid_.heads[slot]);
    }
    return true;
}

void THashTable::RegridCells() {
    grid_.clear();
    if (items_.empty()) return;
    std::int32_t left = std::numeric_limits<std::int32_t>::max(), top = left;
    std::int32_t right = std::numeric_limits<std::int32_t>::min(), bottom = right;
    for (const THashEntry* c : items_) {
        left = std::min<std::int32_t>(left, c->MyKey.xkey());
        right = std::max<std::int32_t>(right, c->MyKey.xkey());
        top = std::min<std::int32_t>(top, c->MyKey.ykey());
        bottom = std::max<std::int32_t>(bottom, c->MyKey.ykey());
    }
    if (!FitGrid(left, top, right, bottom)) gridRetry_ = 2 * Count();
}

void THashTable::GridCell(THashEntry* cell) {
    const std::int32_t cx = cell->MyKey.xkey(), cy = cell->MyKey.ykey();
    if (grid_.empty()) {
        // Tried again only when the cells have doubled since the grid was given up.
        if (Count() >= gridRetry_) RegridCells();
        return;
    }
    if (std::size_t slot = 0; grid_.Slot(cx, cy, slot)) {
        grid_.cells[slot] = cell;
        cell->NodeList.Attach(&grid_.heads[slot]);
        return;
    }
    // Outside: the grid grows by half its extent on the side the cell lies, so that cells
    // added in a row or column order re-make it only now and then.
    const std::int32_t w = static_cast<std::int32_t>(grid_.width),
                       h = static_cast<std::int32_t>(grid_.height);
    const std::int32_t right = grid_.left + w - 1, bottom = grid_.top + h - 1;
    const std::int32_t left2 = cx < grid_.left ? std::min(cx, grid_.left - (w + 1) / 2) : grid_.left;
    const std::int32_t right2 = cx > right ? std::max(cx, right + (w + 1) / 2) : right;
    const std::int32_t top2 = cy < grid_.top ? std::min(cy, grid_.top - (h + 1) / 2) : grid_.top;
    const std::int32_t bottom2 = cy > bottom ? std::max(cy, bottom + (h + 1) / 2) : bottom;
    // Too sparse so grown: given up until the cells have doubled (cells added around a
    // growing rectangle must not re-make a grid for each new cell).
    if (!FitGrid(left2, top2, right2, bottom2)) gridRetry_ = 2 * Count();
}

void THashTable::IndexCell(THashEntry* cell) {
    if (2 * (cellsIndexed_ + 1) > cellIndex_.size()) {
        ReindexCells();
        return;
    }
    std::uint32_t i = CellSlot(cell->MyKey.whole);
    while (cellIndex_[i].cell)
        i = (i + 1) & cellMask_;
    cellIndex_[i] = {cell->MyKey.whole, cell};
    ++cellsIndexed_;
    GridCell(cell);
}

bool THashTable::CanFile(std::int32_t x, std::int32_t y) const {
    if (!InPlane(x, y)) return false;
    const THashEntry* cell = Address(x, y);
    return cell ? cell->NodeList.Count() < MaxPointsPerCell : Count() < MaxCellCount;
}

THashEntry* THashTable::MakeCell(std::int32_t x, std::int32_t y) {
    if (THashEntry* cell = Address(x, y)) return cell;
    const MyKeyRecord k = key(x, y);
    // Appended cells are found through the index alone: without one the list is put
    // in order at once.
    if (Appending() && !cellIndex_.empty()) {
        cells_.push_back(NewCell(k, MyXCellSize, MyYCellSize));
        THashEntry* cell = cells_.back().get();
        Insert(Count(), cell);
        ++appendedCells_;
        IndexCell(cell);
        if (cellIndex_.empty()) SettleCellList();
        LabelsChanged();
        return cell;
    }
    SettleCellList();
    const std::int32_t i = static_cast<std::int32_t>(
        std::lower_bound(items_.begin(), items_.end(), k.whole,
                         [](const THashEntry* c, std::int32_t v) { return c->MyKey.whole < v; }) -
        items_.begin());
    if (Journal) Journal->TouchTable();
    // Owned before it is listed: running out of memory leaves at most an unlisted cell.
    cells_.push_back(NewCell(k, MyXCellSize, MyYCellSize));
    Insert(i, cells_.back().get());
    IndexCell(At(i));
    LabelsChanged();
    return At(i);
}

std::unique_ptr<THashEntry> THashTable::NewCell(MyKeyRecord k, std::int32_t xSize, std::int32_t ySize) {
    auto cell = std::make_unique<THashEntry>();
    cell->MyKey = k;
    cell->x1 = static_cast<std::int32_t>(k.xkey()) * xSize;
    cell->y1 = static_cast<std::int32_t>(k.ykey()) * ySize;
    cell->x2 = cell->x1 + xSize - 1;
    cell->y2 = cell->y1 + ySize - 1;
    cell->MyHash = this;
    return cell;
}

void THashTable::NoteCellCount(const THashEntry& cell) {
    maxCellPoints_ = std::max(maxCellPoints_, cell.NodeList.Count());
}

bool THashTable::FilePoint(TNetworkPoint& p) {
    if (!CanFile(p.x_cent, p.y_cent)) return false;
    THashEntry* cell = MakeCell(p.x_cent, p.y_cent);
    if (Journal) {
        Journal->Touch(p);
        Journal->Touch(*cell);
    }
    p.setkey(p.x_cent, p.y_cent, cell->x1, cell->y1);
    SettleCell(*cell);
    cell->NodeList.InsertSort(&p);
    NoteCellCount(*cell);
    LabelsChanged();
    return true;
}

void THashTable::FileInCell(THashEntry& cell, TNetworkPoint& p) {
    if (Appending()) {
        cell.NodeList.Append(&p);
        return;
    }
    SettleCell(cell);
    if (FileBehindEqual)
        cell.NodeList.InsertBehind(&p);
    else
        cell.NodeList.InsertSort(&p);
}

void THashTable::BeginBulk() {
    if (bulkDepth_++ == 0) bulkBehind_ = FileBehindEqual;
}

void THashTable::EndBulk() {
    if (--bulkDepth_ == 0) SettleCells();
}

void THashTable::SettleCells() {
    for (THashEntry* c : items_)
        SettleCell(*c);
    SettleCellList();
}

void THashTable::SettleCellList() {
    if (appendedCells_ == 0) return;
    const auto byKey = [](const THashEntry* a, const THashEntry* b) {
        return a->MyKey.whole < b->MyKey.whole;
    };
    const auto mid = items_.end() - appendedCells_;
    std::sort(mid, items_.end(), byKey);
    std::inplace_merge(items_.begin(), mid, items_.end(), byKey);
    appendedCells_ = 0;
    LabelsChanged();
}

bool THashTable::RemovePoint(TNetworkPoint& p) {
    THashEntry* cell = CellOf(p);
    if (!cell) return false;
    SettleCell(*cell);
    const std::int32_t i = cell->NodeList.IndexOf(&p);
    if (i < 0) return false;
    if (Journal) {
        Journal->Touch(p);
        Journal->Touch(*cell);
    }
    if (cell->NodeList.Count() == maxCellPoints_) maxStale_ = true;
    cell->NodeList.Delete(i);
    LabelsChanged();
    return true;
}

TNode* THashTable::InsertNode(std::int32_t x, std::int32_t y, std::int32_t NumAttributes,
                              bool NeedsInitialize, THashEntry** cellOut, const TModelWindow* templates) {
    if (cellOut) *cellOut = nullptr;
    if (counts_->NumberOfNodes >= kMaxNodeSerial || !CanFile(x, y)) return nullptr;
    THashEntry* cell = MakeCell(x, y);
    TNode& node = store_->NewNode();
    if (Journal) {
        Journal->Touch(node);
        Journal->Touch(*cell);
    }
    // The node takes the next serial; when memory runs out before it is filed, the
    // count stays and the unfiled node stays unused in the store.
    node.Create(x, y, NumAttributes, cell->x1, cell->y1, true, NeedsInitialize, counts_->NumberOfNodes + 1,
                nodeDef_, templates ? &templates->Templates.InitialNode : nullptr);
    FileInCell(*cell, node);
    counts_->NodeLabels.Take(node);
    ++counts_->NumberOfNodes;
    counts_->NoNodes = false;
    NoteCellCount(*cell);
    LabelsChanged();
    if (cellOut) *cellOut = cell;
    return &node;
}

TShapePoint* THashTable::InsertShapePoint(std::int32_t x, std::int32_t y, TLink* link,
                                          std::int32_t position) {
    if (!link || !link->LinkData) return nullptr;
    if (position < 0 || position > link->LinkData->ShapePoints.Count()) return nullptr;
    // The cell and table limits are for nodes: a shape point follows its link wherever
    // the link goes, however crowded the cell.
    if (!InPlane(x, y)) return nullptr;
    THashEntry* cell = MakeCell(x, y);
    TShapePoint& s = store_->NewShapePoint();
    if (Journal) {
        Journal->Touch(s);
        Journal->Touch(*cell);
        Journal->Touch(*link->LinkData);
        if (THashEntry* a = link->LinkData->AEnd ? CellOf(*link->LinkData->AEnd) : nullptr)
            Journal->Touch(*a);
    }
    s.Create(x, y, cell->x1, cell->y1);
    // Room in the link first, so that a filed point always belongs to its link.
    link->LinkData->ShapePoints.Reserve(link->LinkData->ShapePoints.Count() + 1);
    FileInCell(*cell, s);
    NoteCellCount(*cell);
    link->LinkData->ShapePoints.Insert(position, &s);
    s.MyLink = link;
    link->ExtendRectangle(s, *this);
    return &s;
}

void THashTable::CopyTemplateLink(TLinkValues& rec, const TLinkValues& t, std::int32_t NumAttributes,
                                  bool NeedsInitialize) {
    rec.LType = t.LType < kEntityTypes ? t.LType : 0;
    rec.alabel = t.alabel;
    rec.SetNotes(t.Notes());
    rec.IsFeature = t.IsFeature;
    rec.Suppress = t.Suppress;
    rec.SetFormat(t.Format());
    rec.HasALabel = t.HasALabel;
    rec.IsDrawnL = true;
    rec.Mark = false;
    rec.IsNodeDelete = false;
    if (NeedsInitialize) {
        const TEntityType& type = linkDef_->Type(rec.LType);
        rec.LValue.CopyFrom(t.LValue, std::clamp(type.atcount, 0, kMaxAttributes));
        rec.AttString.Resize(type.numstrings);
        for (std::int32_t i = 0; i < type.numstrings && i < t.AttString.Count(); ++i)
            rec.AttString[i] = t.AttString[i];
    } else {
        rec.LValue.Resize(NumAttributes);
    }
}

namespace {

constexpr std::int32_t kFirstLinkRoom = 4;

} // namespace

TLinkValues* THashTable::InsertLink(TNode* A, TNode* B, TLink** aEnd, TLink** bEnd,
                                    std::int32_t NumAttributes, bool NeedsInitialize,
                                    const TModelWindow* templates) {
    if (aEnd) *aEnd = nullptr;
    if (bEnd) *bEnd = nullptr;
    if (!A || !B) return nullptr;
    // The two nodes' link lists, the far node's position and the cell of the A node
    // are where this waits on memory: ask for them all first.
    __builtin_prefetch(A->LinkList.Storage(), 1);
    __builtin_prefetch(B->LinkList.Storage(), 1);
    __builtin_prefetch(&B->x_cent);
    THashEntry* const cell = CellOf(*A);
    if (cell) __builtin_prefetch(&cell->linkcomprectangle, 1);
    TLinkValues& rec = store_->NewLinkValues();
    if (Journal) {
        Journal->Touch(rec);
        Journal->Touch(*A);
        Journal->Touch(*B);
        if (cell) Journal->Touch(*cell);
    }
    static const TLinkValues cleared;
    const TLinkValues& from = !templates ? cleared
                              : templates->Templates.InitialLink.LinkData
                                  ? *templates->Templates.InitialLink.LinkData
                                  : templates->Templates.InitialLinkRecord;
    CopyTemplateLink(rec, from, NumAttributes, NeedsInitialize);
    counts_->LinkLabels.Take(rec);
    rec.AEnd = A;
    rec.BEnd = B;
    rec.LinkRect = TRect::Point(A->x_cent, A->y_cent);
    rec.LinkRect.Include(B->x_cent, B->y_cent);
    TLink& b = store_->NewLinkEnd();
    TLink& a = store_->NewLinkEnd();
    if (Journal) {
        Journal->Touch(b);
        Journal->Touch(a);
    }
    // Everything that can run out of memory comes before the first change: a link is
    // attached at both ends or not at all.
    // A node's first link makes room for four (most nodes join two to four links), so
    // that a list is not made again at every second link.
    B->LinkList.Reserve(std::max(B->LinkList.Count() + 1, kFirstLinkRoom));
    A->LinkList.Reserve(std::max(A->LinkList.Count() + (A == B ? 2 : 1), kFirstLinkRoom));
    ++counts_->NumberOfLinks;
    rec.serial = counts_->NumberOfLinks;

    b.LinkData = &rec;
    b.IsAEnd = false;
    B->LinkList.Add(&b);
    a.LinkData = &rec;
    a.IsAEnd = true;
    A->LinkList.Add(&a);
    // The cell's union of link rectangles grows with the new one, as when a link grows
    // (TLink::ExtendRectangle; the journal has both already).
    if (cell && A->IsDrawnN) cell->linkcomprectangle.Union(rec.LinkRect);
    if (cell) {
        cell->xdist = std::max(cell->xdist, std::abs(A->x_cent - B->x_cent));
        cell->ydist = std::max(cell->ydist, std::abs(A->y_cent - B->y_cent));
    }
    LabelsChanged();
    if (aEnd) *aEnd = &a;
    if (bEnd) *bEnd = &b;
    return &rec;
}

// --- Exact searches ----------------------------------------------------------------------------

TCellHead THashTable::HeadThroughCell(std::int32_t x, std::int32_t y) const {
    const THashEntry* cell = Address(x, y);
    return cell ? cell->NodeList.Head() : TCellHead{};
}

bool THashTable::SearchInput(TNode*& node, std::int32_t x, std::int32_t y, std::int32_t serial) const {
    node = nullptr;
    if (!InPlane(x, y)) return false;
    // The search starts at the place the position suggests and mostly ends in the same
    // cache line of keys; the point pointer there is fetched meanwhile.
    TCellHead head;
    std::int32_t dx = 0, dy = 0;
    if (HeadAt(x, y, head, dx, dy) && head.count > 0) {
        const std::int32_t k = MyKeyRecord::Make(dx, dy).whole;
        const std::int32_t guess = GuessIndex(head.count, dx, dy);
        PrefetchPointsNear(head, guess);
        const std::int32_t i = TNodeList::LowerIndexNear(head.keys, head.count, k, guess);
        if (i < head.count && head.keys[i] == k) {
            TNode* first = head.points()[i]->AsNode();
            if (first && first->snumb == serial) {
                node = first;
                return true;
            }
        }
    }
    return SerialInCell(*this, node, x, y, serial);
}

bool THashTable::SearchInputLink(TLink*& link, std::int32_t x, std::int32_t y, std::int32_t aSerial,
                                 std::int32_t bSerial) const {
    link = nullptr;
    TNode* a = nullptr;
    return SearchInput(a, x, y, aSerial) && a->LinkList.FindLinkSerial(bSerial, link);
}

bool THashTable::SearchLongLat(std::int32_t x, std::int32_t y, std::int32_t lon, std::int32_t lat,
                               std::int32_t layer, TNode*& node, TShapePoint*& shapePoint,
                               bool shapePointsAllowed) const {
    node = nullptr;
    shapePoint = nullptr;
    const THashEntry* cell = Address(x, y);
    if (!cell || !cell->LongLatInside(lon, lat)) return false;
    for (TNetworkPoint* p : cell->NodeList) {
        // A deleted point is never reused for new elements.
        if (!p->IsDrawnN || p->long_ != lon || p->lat != lat) continue;
        if (TNode* n = p->AsNode()) {
            if (n->Layer != layer) continue;
            node = n;
            return true;
        }
        if (shapePointsAllowed) {
            shapePoint = p->AsShapePoint();
            return true;
        }
    }
    return false;
}

bool THashTable::SearchNodePoly(std::int32_t polyId, std::string_view censusId, TNode*& node) const {
    node = nullptr;
    for (THashEntry* c : *this)
        for (TNetworkPoint* p : c->NodeList) {
            TNode* n = p->AsNode();
            if (n && n->IsDrawnN && n->PolyId() == polyId && n->CensusId() == censusId) {
                node = n;
                return true;
            }
        }
    return false;
}

// --- Search near a position ----------------------------------------------------------------------

[[gnu::always_inline]] inline int THashTable::SearchSquare(const TModelWindow& view, const TCellHead& head,
                                                           std::int32_t dx, std::int32_t dy,
                                                           std::int32_t extent, bool shapePointsAllowed,
                                                           TNode*& node, TShapePoint*& shapePoint) const {
    const std::int32_t n = head.count;
    if (n == 0) return 0;
    const std::int32_t* keys = head.keys;
    const std::int32_t first = MyKeyRecord::Make(dx - extent, dy - extent).whole;
    const std::int32_t last = MyKeyRecord::Make(dx + extent, dy + extent).whole;
    PrefetchPointsNear(head, GuessIndex(n, dx, dy));
    const std::int32_t from =
        TNodeList::LowerIndexNear(keys, n, first, GuessIndex(n, dx - extent, dy - extent));
    // Each occupied position of the square has its place in the walk: the position
    // itself, then ring by ring; in a ring its top row left to right, its bottom row,
    // its left column top to bottom, then its right column. Each round takes from the
    // keys of the square's rows the earliest position after the one tested last (there
    // are mostly none or one, and the first test ends the search).
    const std::int64_t ringPlaces = 8 * (std::int64_t{extent} + 1);
    std::int64_t tested = -1;
    for (int round = 0; round < 8; ++round) {
        std::int64_t best = std::numeric_limits<std::int64_t>::max();
        std::int32_t bestIndex = -1;
        for (std::int32_t i = from, before = first - 1; i < n && keys[i] <= last; before = keys[i++]) {
            const std::int32_t k = keys[i];
            const std::int32_t ox = MyKeyRecord{k}.xkey() - dx;
            if (k == before || std::abs(ox) > extent) continue;
            const std::int32_t oy = MyKeyRecord{k}.ykey() - dy;
            const std::int32_t r = std::max(std::abs(ox), std::abs(oy));
            const std::int32_t side = 2 * r + 1;
            const std::int32_t order = oy == -r   ? ox + r
                                       : oy == r  ? side + ox + r
                                       : ox == -r ? 2 * side + oy + r - 1
                                                  : 2 * side + (side - 2) + oy + r - 1;
            const std::int64_t place = r * ringPlaces + order;
            if (place > tested && place < best) {
                best = place;
                bestIndex = i;
            }
        }
        if (bestIndex < 0) return 0;
        if (TestPoints(view, keys, head.points(), n, bestIndex, keys[bestIndex], shapePointsAllowed, node,
                       shapePoint))
            return 1;
        tested = best;
    }
    // Many taken positions passed over: the rings are walked instead.
    return -1;
}

bool THashTable::SearchMe(const TModelWindow& view, TNode*& node, TShapePoint*& shapePoint, std::int32_t x,
                          std::int32_t y, bool once, bool shapePointsAllowed) const {
    node = nullptr;
    shapePoint = nullptr;
    const std::int32_t extent = std::max<std::int32_t>(1, view.NodeExtent);
    // Mostly the position and its rings lie in one cell: its keys are read once, from
    // the grid's copy of its head.
    if (InPlane(x, y)) {
        TCellHead head;
        std::int32_t dx = 0, dy = 0;
        const std::int32_t reach = once ? 0 : extent;
        if (HeadAt(x, y, head, dx, dy) && dx >= reach && dx + reach < MyXCellSize && dy >= reach &&
            dy + reach < MyYCellSize) {
            if (const int square =
                    SearchSquare(view, head, dx, dy, reach, shapePointsAllowed, node, shapePoint);
                square >= 0)
                return square == 1;
        }
    }
    return SearchRings(view, node, shapePoint, x, y, once, shapePointsAllowed);
}

bool THashTable::SearchRings(const TModelWindow& view, TNode*& node, TShapePoint*& shapePoint, std::int32_t x,
                             std::int32_t y, bool once, bool shapePointsAllowed) const {
    const std::int32_t extent = std::max<std::int32_t>(1, view.NodeExtent);
    // The rings mostly lie in the cell of (x, y): a position in the cell last found
    // takes it without computing its key again.
    const THashEntry* near = Address(x, y);
    // Every search in a cell starts where the last search in that cell ended (the
    // positions are close, and so are their keys), the first at the cell's guess.
    const THashEntry* hintCell = nullptr;
    std::int32_t hint = 0;
    auto lower = [&](const THashEntry* cell, std::int32_t k, std::int32_t dx, std::int32_t dy) {
        if (cell != hintCell) {
            hint = GuessIndex(*cell, dx, dy);
            hintCell = cell;
        }
        hint = cell->NodeList.LowerIndexNear(k, hint);
        return hint;
    };
    // The position within its cell.
    const std::int32_t cx = x - CellIndex(x, MyXCellSize) * MyXCellSize;
    const std::int32_t cy = y - CellIndex(y, MyYCellSize) * MyYCellSize;
    bool found = false;
    if (near) {
        const std::int32_t k = MyKeyRecord::Make(cx, cy).whole;
        found =
            TestPoints(view, near->NodeList, lower(near, k, cx, cy), k, shapePointsAllowed, node, shapePoint);
    }
    // The rings are walked position by position in the order below, but a stretch of a
    // row or column that lies in one cell is searched in that cell alone: along a row
    // the in-cell keys of consecutive positions follow each other, so one search finds
    // the first point of the stretch and the points after it come in position order;
    // down a column each position's search starts where the last one ended.
    auto cellAt = [&](std::int32_t px, std::int32_t py) -> const THashEntry* {
        if (near && px >= near->x1 && px <= near->x2 && py >= near->y1 && py <= near->y2) return near;
        const THashEntry* cell = Address(px, py);
        if (cell) near = cell;
        return cell;
    };
    auto row = [&](std::int32_t py, std::int32_t from, std::int32_t to) {
        if (py < -kCoordinateLimit || py > kCoordinateLimit) return false;
        from = std::max(from, -kCoordinateLimit);
        to = std::min(to, kCoordinateLimit);
        for (std::int32_t px = from; px <= to;) {
            const std::int32_t cellRight = (CellIndex(px, MyXCellSize) + 1) * MyXCellSize - 1;
            const std::int32_t last = std::min(to, cellRight);
            if (const THashEntry* cell = cellAt(px, py)) {
                const TNodeList& list = cell->NodeList;
                const std::int32_t k1 = MyKeyRecord::Make(last - cell->x1, py - cell->y1).whole;
                const std::int32_t n = list.Count();
                const std::int32_t dx = px - cell->x1, dy = py - cell->y1;
                std::int32_t i = lower(cell, MyKeyRecord::Make(dx, dy).whole, dx, dy);
                while (i < n && list.KeyAt(i) <= k1) {
                    const std::int32_t k = list.KeyAt(i);
                    if (TestPoints(view, list, i, k, shapePointsAllowed, node, shapePoint)) return true;
                    while (i < n && list.KeyAt(i) == k)
                        ++i;
                }
            }
            if (last == to) break;
            px = last + 1;
        }
        return false;
    };
    auto column = [&](std::int32_t px, std::int32_t from, std::int32_t to) {
        if (px < -kCoordinateLimit || px > kCoordinateLimit) return false;
        from = std::max(from, -kCoordinateLimit);
        to = std::min(to, kCoordinateLimit);
        for (std::int32_t py = from; py <= to;) {
            const std::int32_t cellBottom = (CellIndex(py, MyYCellSize) + 1) * MyYCellSize - 1;
            const std::int32_t last = std::min(to, cellBottom);
            if (const THashEntry* cell = cellAt(px, py)) {
                const TNodeList& list = cell->NodeList;
                // Down the column the keys grow, so each search starts where the last ended.
                for (std::int32_t q = py; q <= last; ++q) {
                    const std::int32_t dx = px - cell->x1, dy = q - cell->y1;
                    const std::int32_t k = MyKeyRecord::Make(dx, dy).whole;
                    const std::int32_t i = lower(cell, k, dx, dy);
                    if (i >= list.Count()) break;
                    if (TestPoints(view, list, i, k, shapePointsAllowed, node, shapePoint)) return true;
                }
            }
            if (last == to) break;
            py = last + 1;
        }
        return false;
    };
    if (!once) {
        for (std::int32_t r = 1; !found && r <= extent; ++r)
            found = row(y - r, x - r, x + r) || row(y + r, x - r, x + r) ||
                    column(x - r, y - r + 1, y + r - 1) || column(x + r, y - r + 1, y + r - 1);
    }
    return shapePointsAllowed ? (node || shapePoint) : node != nullptr;
}

bool THashTable::Plotable(const TModelWindow& view, const TNode& newNode) const {
    if (!view.LayerShown(newNode.Layer)) return false;
    TNode* n = nullptr;
    TShapePoint* s = nullptr;
    return !SearchMe(view, n, s, view.CurPosX, view.CurPosY, true, false);
}

// --- Counts --------------------------------------------------------------------------------------

std::int32_t THashTable::MaxNodeListSize() const {
    if (maxStale_) {
        maxCellPoints_ = 0;
        for (const THashEntry* c : *this)
            maxCellPoints_ = std::max(maxCellPoints_, c->NodeList.Count());
        maxStale_ = false;
    }
    return maxCellPoints_;
}

std::int32_t THashTable::MaxNodeNameLength() const {
    std::size_t n = 0;
    ForEachNode([&](const THashEntry&, const TNode& node) { n = std::max(n, node.alabel.size()); });
    return static_cast<std::int32_t>(n);
}

void THashTable::NumberOfNodes(const TModelWindow& view, std::array<std::int32_t, 11>& counts) const {
    counts.fill(0);
    const TSearchFilter* f = view.Search;
    ForEachNode([&](const THashEntry&, const TNode& n) {
        if (n.NType < 1 || n.NType > 10 || !n.IsDrawnN || !n.ValidLayer(view)) return;
        if (!f || f->NodePasses(n)) ++counts[n.NType];
    });
}

void THashTable::NumberOfLinks(const TModelWindow& view, std::array<std::int32_t, 11>& counts) const {
    counts.fill(0);
    const TSearchFilter* f = view.Search;
    ForEachNode([&](const THashEntry&, const TNode& n) {
        if (!n.IsDrawnN || !n.ValidLayer(view)) return;
        for (const TLink* l : n.LinkList) {
            const TLinkValues* d = l->LinkData;
            if (!l->IsAEnd || !d || !d->IsDrawnL || d->LType < 1 || d->LType > 10) continue;
            if (!f || f->LinkPasses(*l, n)) ++counts[d->LType];
        }
    });
}

void THashTable::NumberOfPolygons(const TModelWindow& view, std::array<std::int32_t, 11>& counts) const {
    counts.fill(0);
    const TSearchFilter* f = view.Search;
    ForEachNode([&](const THashEntry&, const TNode& n) {
        if (n.NType < 1 || n.NType > 10 || !n.IsDrawnN || !n.OwnsPolygon() || !n.ValidLayer(view)) return;
        if (!f || f->NodePasses(n)) ++counts[n.NType];
    });
}

// --- Maintenance -----------------------------------------------------------------------------------

void THashTable::updatepolygons() {
    HasPolygons = false;
    for (const THashEntry* c : *this)
        if (c->HasPolygons) {
            HasPolygons = true;
            return;
        }
}

void THashTable::fixlonglat() {
    if (Journal) Journal->TouchEverything();
    for (THashEntry* c : *this) {
        c->latmin = kEmptyLatMin;
        c->latmax = kEmptyLatMax;
        c->longmin = kEmptyLongMin;
        c->longmax = kEmptyLongMax;
        for (const TNetworkPoint* p : c->NodeList)
            c->updatelonglat(*p);
    }
}

void THashTable::fixrectangles() {
    if (Journal) Journal->TouchEverything();
    NodeXMin = NodeYMin = kCoordinateLimit;
    NodeXMax = NodeYMax = -kCoordinateLimit;
    for (THashEntry* c : *this)
        for (TNetworkPoint* p : c->NodeList) {
            TNode* n = p->AsNode();
            if (!n) continue;
            // The element rectangles first; the cells' unions once each below.
            for (TLink* l : n->LinkList)
                if (l->IsAEnd && l->LinkData) l->LinkData->LinkRect = l->LinkData->Bounds();
            n->SetPolygonRect(n->PolygonBounds());
            NodeXMin = std::min(NodeXMin, n->x_cent);
            NodeYMin = std::min(NodeYMin, n->y_cent);
            NodeXMax = std::max(NodeXMax, n->x_cent);
            NodeYMax = std::max(NodeYMax, n->y_cent);
        }
    for (THashEntry* c : *this) {
        c->CollectPolygons();
        c->updatelinkrectangle();
    }
    updatepolygons();
}

void THashTable::ResetDistances() {
    if (Journal) Journal->TouchEverything();
    for (THashEntry* c : *this)
        for (const TNetworkPoint* p : c->NodeList) {
            const TNode* n = p->AsNode();
            if (!n) continue;
            for (const TLink* l : n->LinkList) {
                if (!l->IsAEnd || !l->LinkData) continue;
                const TRect& r = l->LinkData->LinkRect;
                if (r.IsEmpty()) continue;
                c->xdist = std::max(c->xdist, r.right - r.left);
                c->ydist = std::max(c->ydist, r.bottom - r.top);
            }
        }
}

void THashTable::ResetAttributeSizes(const TEntityClass& schema) {
    if (Journal) Journal->TouchEverything();
    auto fit = [&](TValueSlots& v, int type) {
        if (type < 0 || type >= kEntityTypes) return;
        const std::int32_t n = std::clamp(schema.Type(type).atcount, 0, kMaxAttributes);
        if (v.Count() != n) v.Resize(n);
    };
    if (&schema == nodeDef_) {
        ForEachNode([&](const THashEntry&, TNode& n) { fit(n.NValue, n.NType); });
    } else {
        ForEachNode([&](const THashEntry&, TNode& n) {
            for (TLink* l : n.LinkList)
                if (l->IsAEnd && l->LinkData) fit(l->LinkData->LValue, l->LinkData->LType);
        });
    }
}

void THashTable::FitTemplate(TModelWindow& view) const {
    auto values = [](TValueSlots& v, const TEntityClass& schema, int type) {
        if (type < 0 || type >= kEntityTypes) return;
        const std::int32_t n = std::clamp(schema.Type(type).atcount, 0, kMaxAttributes);
        if (v.Count() != n) v.Resize(n);
    };
    auto strings = [](const TEntityClass& s, int type) {
        return type >= 0 && type < kEntityTypes ? static_cast<std::int32_t>(s.Type(type).numstrings) : 0;
    };
    TNode& tn = view.Templates.InitialNode;
    values(tn.NValue, *nodeDef_, tn.NType);
    tn.AttString.Resize(strings(*nodeDef_, tn.NType));
    if (TLinkValues* t = view.Templates.InitialLink.LinkData) {
        values(t->LValue, *linkDef_, t->LType);
        t->AttString.Resize(strings(*linkDef_, t->LType));
    }
}

void THashTable::FixStrings() {
    if (Journal) Journal->TouchEverything();
    auto count = [](const TEntityClass& s, int type) {
        return type >= 0 && type < kEntityTypes ? static_cast<std::int32_t>(s.Type(type).numstrings) : 0;
    };
    ForEachNode([&](const THashEntry&, TNode& n) {
        n.AttString.Resize(count(*nodeDef_, n.NType));
        for (TLink* l : n.LinkList)
            if (l->IsAEnd && l->LinkData) l->LinkData->AttString.Resize(count(*linkDef_, l->LinkData->LType));
    });
    for (THashEntry* c : *this)
        c->updatenoderectangle();
}

std::pair<TLabelReach, TLabelReach> THashTable::MeasureLabelReach() const {
    std::pair<TLabelReach, TLabelReach> r;
    ForEachNode([&](const THashEntry&, const TNode& n) {
        r.first.Take(n);
        for (const TLink* l : n.LinkList)
            if (l->IsAEnd && l->LinkData) r.second.Take(*l->LinkData);
    });
    return r;
}

void THashTable::WidenLabelReach() {
    const auto [nodes, links] = MeasureLabelReach();
    counts_->NodeLabels.Take(nodes);
    counts_->LinkLabels.Take(links);
}

// --- Visibility ------------------------------------------------------------------------------------

void THashTable::Touch(const TModelWindow& w, const TRect& rect, bool penPlot, TWorstSizes worst,
                       TCellTouch& touch) const {
    touch.cells.assign(static_cast<std::size_t>(Count()), 0);
    if (w.IsPlotting) return;
    if (penPlot) {
        std::fill(touch.cells.begin(), touch.cells.end(), TCellTouch::Nodes | TCellTouch::Links);
        return;
    }
    const std::int64_t nodeWorst = worst.node, linkWorst = worst.link;
    // Never less than what an element's drawing reaches, however small the worst sizes.
    auto nodeSide = [&](std::int64_t extent) {
        return std::max(nodeWorst + kZoomMargin + std::max(extent + 20, nodeWorst),
                        kZoomMargin + std::max<std::int64_t>(extent, worst.nodeReach));
    };
    auto linkSide = [&](std::int64_t extent) {
        return std::max(linkWorst + kZoomMargin + extent + linkWorst + 20,
                        kZoomMargin + std::max<std::int64_t>(extent, worst.linkReach));
    };
    for (std::int32_t i = 0; i < Count(); ++i) {
        const THashEntry* c = items_[static_cast<std::size_t>(i)];
        TRect n = c->Box();
        n.Union(c->compositerectangle);
        std::uint8_t f = 0;
        if (Overlaps(std::int64_t{n.left} + w.XScroll - nodeSide(w.nodelabelxleft),
                     std::int64_t{n.top} + w.YScroll - nodeSide(w.nodelabelytop),
                     std::int64_t{n.right} + w.XScroll + nodeSide(w.nodelabelxright),
                     std::int64_t{n.bottom} + w.YScroll + nodeSide(w.nodelabelybot), rect))
            f |= TCellTouch::Nodes;
        TRect l = c->Box();
        l.Union(c->linkcomprectangle);
        if (Overlaps(std::int64_t{l.left} + w.XScroll - linkSide(w.linklabelxleft),
                     std::int64_t{l.top} + w.YScroll - linkSide(w.linklabelytop),
                     std::int64_t{l.right} + w.XScroll + linkSide(w.linklabelxright),
                     std::int64_t{l.bottom} + w.YScroll + linkSide(w.linklabelybot), rect))
            f |= TCellTouch::Links;
        touch.cells[static_cast<std::size_t>(i)] = f;
    }
}

// --- Label searches ----------------------------------------------------------------------------------

std::string THashTable::MakeLabelPattern(std::string_view text) {
    if (text.empty() || text.back() != '*') return std::string(text);
    std::string p(text);
    p.back() = '?';
    if (p.size() < 255) p.resize(255, '?');
    return p;
}

bool THashTable::LabelMatches(std::string_view pattern, std::string_view label) {
    label = TrimTrailingBlanks(label);
    if (pattern.empty() && label.empty()) return true;
    if (pattern.size() < label.size()) return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '?') continue;
        if (i >= label.size() || pattern[i] != label[i]) return false;
    }
    return true;
}

void THashTable::LabelsChanged() const {
    labels_->built = false;
    labels_->scanned = false;
}

void THashTable::EditScope(bool open) const {
    labels_->openScopes += open ? 1 : -1;
    LabelsChanged();
}

const THashTable::TLabelIndex* THashTable::LabelIndex() const {
    TLabelIndex& x = *labels_;
    if (x.openScopes > 0) return nullptr;
    if (x.built) return &x;
    // The first search after a change walks the network; the second builds the index,
    // so that a change between every two searches costs no more than the walks did.
    if (!x.scanned) {
        x.scanned = true;
        return nullptr;
    }
    try {
        x.nodes.clear();
        x.links.clear();
        ForEachNode([&](const THashEntry&, TNode& n) {
            x.nodes.push_back(&n);
            for (TLink* l : n.LinkList)
                if (l->IsAEnd && l->LinkData) x.links.push_back(l);
        });
        x.nodeChains.Build(x.nodes.size(), [&](std::size_t i) { return LabelHash(x.nodes[i]->alabel); });
        x.linkChains.Build(x.links.size(),
                           [&](std::size_t i) { return LabelHash(x.links[i]->LinkData->alabel); });
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    x.built = true;
    return &x;
}

TNode* THashTable::FindNodeByLabel(std::string_view text, bool restrictTypes, const TSearchFilter* f) const {
    const std::string pattern = MakeLabelPattern(text);
    auto passes = [&](const TNode* n) {
        if (!n->IsDrawnN) return false;
        if (restrictTypes && (n->NType == 0 || (f && !f->TypeSelected(true, n->NType)))) return false;
        return LabelMatches(pattern, n->alabel);
    };
    // A pattern without wildcards matches only its own text.
    if (pattern.find('?') == std::string::npos)
        if (const TLabelIndex* index = LabelIndex()) {
            for (std::int32_t i = index->nodeChains.First(LabelHash(pattern)); i >= 0;
                 i = index->nodeChains.Next(i))
                if (passes(index->nodes[static_cast<std::size_t>(i)]))
                    return index->nodes[static_cast<std::size_t>(i)];
            return nullptr;
        }
    for (THashEntry* c : *this)
        for (TNetworkPoint* p : c->NodeList) {
            TNode* n = p->AsNode();
            if (n && passes(n)) return n;
        }
    return nullptr;
}

TLink* THashTable::FindLinkByLabel(std::string_view text, bool restrictTypes, const TSearchFilter* f) const {
    const std::string pattern = MakeLabelPattern(text);
    auto passes = [&](const TLink* l) {
        const TLinkValues* d = l->LinkData;
        if (!l->IsAEnd || !d || !d->IsDrawnL) return false;
        if (restrictTypes && (d->LType == 0 || (f && !f->TypeSelected(false, d->LType)))) return false;
        return LabelMatches(pattern, d->alabel);
    };
    if (pattern.find('?') == std::string::npos)
        if (const TLabelIndex* index = LabelIndex()) {
            for (std::int32_t i = index->linkChains.First(LabelHash(pattern)); i >= 0;
                 i = index->linkChains.Next(i))
                if (passes(index->links[static_cast<std::size_t>(i)]))
                    return index->links[static_cast<std::size_t>(i)];
            return nullptr;
        }
    for (THashEntry* c : *this)
        for (TNetworkPoint* p : c->NodeList) {
            TNode* n = p->AsNode();
            if (!n) continue;
            for (TLink* l : n->LinkList)
                if (passes(l)) return l;
        }
    return nullptr;
}

TLink* THashTable::FindLinkBySerial(std::int32_t serial, std::int32_t x, std::int32_t y) const {
    auto inCell = [&](const THashEntry* c) -> TLink* {
        for (TNetworkPoint* p : c->NodeList)
            if (TNode* n = p->AsNode())
                for (TLink* l : n->LinkList)
                    if (l->IsAEnd && l->LinkData && l->LinkData->IsDrawnL && l->LinkData->serial == serial)
                        return l;
        return nullptr;
    };
    const THashEntry* first = Address(x, y);
    if (first)
        if (TLink* l = inCell(first)) return l;
    for (const THashEntry* c : *this)
        if (c != first)
            if (TLink* l = inCell(c)) return l;
    return nullptr;
}

// --- Name tables ------------------------------------------------------------------------------------

int THashTable::totalascii(std::string_view text) {
    text = TrimTrailingBlanks(text);
    unsigned sum = 0;
    for (char ch : text)
        sum += static_cast<unsigned char>(ch);
    return static_cast<int>(sum % kNameBuckets);
}

// A name is looked for among the elements whose label, as the table was built, has
// the name's character sum (its bucket), in filing order; of those the first drawn one
// whose label matches the name counts. Without wildcards only the elements of the same
// label can match, and the chains give them directly; a name with wildcards walks the
// elements of its bucket.
void THashTable::BuildNameTables() {
    auto t = std::make_unique<TNameTables>();
    ForEachNode([&](const THashEntry&, TNode& n) {
        t->nodes.push_back(&n);
        for (TLink* l : n.LinkList)
            if (l->IsAEnd && l->LinkData) t->links.push_back(l);
    });
    t->nodeBuckets.resize(t->nodes.size());
    for (std::size_t i = 0; i < t->nodes.size(); ++i)
        t->nodeBuckets[i] = static_cast<std::uint8_t>(totalascii(t->nodes[i]->alabel));
    t->linkBuckets.resize(t->links.size());
    for (std::size_t i = 0; i < t->links.size(); ++i)
        t->linkBuckets[i] = static_cast<std::uint8_t>(totalascii(t->links[i]->LinkData->alabel));
    t->nodeChains.Build(t->nodes.size(), [&](std::size_t i) { return LabelHash(t->nodes[i]->alabel); });
    t->linkChains.Build(t->links.size(),
                        [&](std::size_t i) { return LabelHash(t->links[i]->LinkData->alabel); });
    names_ = std::move(t);
}

namespace {

template <typename E, typename Matches>
E* TabledName(std::string_view text, const std::vector<E*>& items, const std::vector<std::uint8_t>& buckets,
              const TLabelChains& chains, Matches matches) {
    const auto bucket = static_cast<std::uint8_t>(THashTable::totalascii(text));
    if (text.find('?') == std::string_view::npos) {
        for (std::int32_t i = chains.First(LabelHash(text)); i >= 0; i = chains.Next(i)) {
            const auto at = static_cast<std::size_t>(i);
            if (buckets[at] == bucket && matches(*items[at])) return items[at];
        }
        return nullptr;
    }
    for (std::size_t i = 0; i < items.size(); ++i)
        if (buckets[i] == bucket && matches(*items[i])) return items[i];
    return nullptr;
}

} // namespace

TNode* THashTable::GetTabledNodeName(std::string_view text) const {
    if (!names_) return nullptr;
    return TabledName(text, names_->nodes, names_->nodeBuckets, names_->nodeChains,
                      [&](const TNode& n) { return n.IsDrawnN && LabelMatches(text, n.alabel); });
}

TLink* THashTable::GetTabledLinkName(std::string_view text) const {
    if (!names_) return nullptr;
    return TabledName(text, names_->links, names_->linkBuckets, names_->linkChains, [&](const TLink& l) {
        return l.LinkData->IsDrawnL && LabelMatches(text, l.LinkData->alabel);
    });
}

void THashTable::DestroyNameTables() {
    names_.reset();
}

std::int32_t THashTable::ReplaceNames(std::string_view from, std::string_view to, bool nodes) {
    if (Journal && !from.empty()) Journal->TouchEverything();
    if (from.empty()) return 0;
    LabelsChanged();
    std::int32_t changed = 0;
    auto replace = [&](TShortText& label) {
        const std::string_view old = label.view();
        if (old.find(from) == std::string_view::npos) return;
        std::string out;
        std::size_t pos = 0;
        for (std::size_t hit; (hit = old.find(from, pos)) != std::string_view::npos;
             pos = hit + from.size()) {
            out.append(old.substr(pos, hit - pos));
            out.append(to);
        }
        out.append(old.substr(pos));
        if (out.size() > kMaxLabelLength) out.resize(kMaxLabelLength);
        if (out != old) {
            label = out;
            ++changed;
        }
    };
    ForEachNode([&](const THashEntry&, TNode& n) {
        if (nodes) {
            if (n.IsDrawnN) replace(n.alabel);
            return;
        }
        for (TLink* l : n.LinkList)
            if (l->IsAEnd && l->LinkData && l->LinkData->IsDrawnL) replace(l->LinkData->alabel);
    });
    return changed;
}

// --- Re-celling ---------------------------------------------------------------------------------------

void THashTable::RebuildCells(std::int32_t xSize, std::int32_t ySize) {
    // Points keep the order they have in their cells, so those are settled first.
    SettleCells();
    if (Journal) Journal->TouchEverything();
    xSize = std::clamp(xSize, kMinCellSize, kMaxCellSize);
    ySize = std::clamp(ySize, kMinCellSize, kMaxCellSize);
    // The new cells are built aside and swapped in once complete, so that running out
    // of memory half-way leaves the table as it was. Points go by cell key, then by
    // in-cell key, stacked points keeping their order: the one the pointer finds first
    // stays first.
    struct Refiled {
        MyKeyRecord cell, inCell;
        TNetworkPoint* point;
    };
    std::size_t total = 0;
    for (const THashEntry* c : *this)
        total += static_cast<std::size_t>(c->NodeList.Count());
    std::vector<Refiled> points;
    points.reserve(total);
    ForEachPoint([&](const THashEntry&, TNetworkPoint& p) {
        const MyKeyRecord k = MyKeyRecord::Make(CellIndex(p.x_cent, xSize), CellIndex(p.y_cent, ySize));
        const std::int32_t x1 = static_cast<std::int32_t>(k.xkey()) * xSize;
        const std::int32_t y1 = static_cast<std::int32_t>(k.ykey()) * ySize;
        points.push_back({k, MyKeyRecord::Make(p.x_cent - x1, p.y_cent - y1), &p});
    });
    std::stable_sort(points.begin(), points.end(), [](const Refiled& a, const Refiled& b) {
        return a.cell.whole != b.cell.whole ? a.cell.whole < b.cell.whole : a.inCell.whole < b.inCell.whole;
    });
    std::vector<std::unique_ptr<THashEntry>> cells;
    for (std::size_t i = 0, j = 0; i < points.size(); i = j) {
        while (j < points.size() && points[j].cell == points[i].cell)
            ++j;
        cells.push_back(NewCell(points[i].cell, xSize, ySize));
        cells.back()->NodeList.Reserve(static_cast<std::int32_t>(j - i));
        for (std::size_t k = i; k < j; ++k)
            cells.back()->NodeList.Add(points[k].point);
    }
    this->Reserve(static_cast<std::int32_t>(cells.size()));
    retiredCells_.reserve(retiredCells_.size() + cells_.size());

    // From here on nothing allocates. The table object stays: callers (the reader
    // among them) keep using it.
    Clear();
    maxCellPoints_ = 0;
    maxStale_ = false;
    for (const auto& cell : cells) {
        Insert(Count(), cell.get());
        NoteCellCount(*cell);
    }
    for (auto& c : cells_)
        retiredCells_.push_back(std::move(c));
    cells_ = std::move(cells);
    MyXCellSize = xSize;
    MyYCellSize = ySize;
    for (const Refiled& r : points)
        r.point->MyKey = r.inCell;
    for (const auto& cell : cells_)
        cell->NodeList.Rekey();
    ReindexCells();
    ResetDistances();
    fixrectangles();
    fixlonglat();
}

void THashTable::BalanceCells() {
    if (!CellsDoubled && !HalvingStuck) {
        while (MaxNodeListSize() >= MaxPointsPerCell) {
            const std::int32_t before = MaxNodeListSize();
            if (MyXCellSize / 2 < kMinCellSize || MyYCellSize / 2 < kMinCellSize) {
                HalvingStuck = true;
                break;
            }
            RebuildCells(MyXCellSize / 2, MyYCellSize / 2);
            CellsHalved = true;
            // Stacked points stay together however small the cells get.
            if (MaxNodeListSize() >= before) {
                HalvingStuck = true;
                break;
            }
        }
    }
    if (!CellsHalved) {
        while (Count() >= MaxCellCount) {
            const std::int32_t before = Count();
            if (MyXCellSize * 2 > kMaxCellSize || MyYCellSize * 2 > kMaxCellSize) break;
            RebuildCells(MyXCellSize * 2, MyYCellSize * 2);
            CellsDoubled = true;
            if (Count() >= before) break;
        }
    }
}

} // namespace zr
