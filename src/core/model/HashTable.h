#pragma once
// The cell hash table: the container of one network. The plane is divided into
// rectangular cells (1600 x 1600 units by default); every occupied cell is a
// THashEntry holding its points in a sorted list. The table is sorted by cell key,
// each cell by the points' in-cell keys, and that order (cells in key order, points
// in cell order) is the order of every walk and of the network file.
//
// Cell key: for (x, y) the cell index on each axis is floor(coordinate / cell size).
// The key holds the y index in its upper 16 bits and the x index in its lower 16 bits
// and compares as a signed 32-bit number: cells run row by row, and within a row by
// the x index taken as unsigned, so negative x indexes come after the others. A
// point's in-cell key is (x - cell left, y - cell top) packed the same way.
//
// A cell holds at most 163,840 points and a table at most 163,840 cells; cell sizes
// stay within 16 .. 32767 units so that indexes and in-cell keys fit 16 bits.

#include "model/Collect.h"
#include "model/Elements.h"
#include "model/ModelWindow.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zr {

constexpr std::int32_t kMaxCellPoints = 163840;
constexpr std::int32_t kMaxCells = 163840;
constexpr std::int32_t kDefaultCellSize = 1600;
constexpr std::int32_t kMinCellSize = 16;
constexpr std::int32_t kMaxCellSize = 32767;
// The largest node serial a network takes. Appending moves a file's serials up by the
// network's count, so two networks at the limit still add up within 32 bits; files
// with larger serials are refused, and no node is made beyond it.
constexpr std::int32_t kMaxNodeSerial = 0x3FFFFFFF;

// Empty long/lat ranges of a cell.
constexpr std::int32_t kEmptyLatMin = 900000001, kEmptyLatMax = -900000001;
constexpr std::int32_t kEmptyLongMin = 1800000001, kEmptyLongMax = -1800000001;

// A cell's points, sorted by in-cell key; a point inserted at an occupied position
// goes in front of the points already there. The keys are kept in a flat array beside
// the points, in step with every change of the list, so that searches compare keys
// without visiting the points. A point's key changes only while it is out of every
// list (moved) or together with its list (re-celling, undo and redo): those re-read
// the keys through Rekey or SwapItems.
//
// Bulk filing appends points behind the ordered ones (Append) and puts them in order
// in one go (Settle). Until then the searches see the ordered points only; Count and
// the walks include the appended ones.
class TNodeList : public TMySortedList<TNetworkPoint, std::int32_t> {
public:
    TNodeList() : TMySortedList<TNetworkPoint, std::int32_t>(4, 4) { Duplicates = true; }
    int Compare(const std::int32_t& a, const std::int32_t& b) const override {
        return a < b ? -1 : a > b ? 1 : 0;
    }
    std::int32_t KeyOf(TNetworkPoint* p) const override { return p->MyKey.whole; }
    void FreeItem(TNetworkPoint*) override {}

    void Insert(std::int32_t Index, TNetworkPoint* p) override {
        const std::size_t before = items_.size();
        // Room for the key first: once the point is listed nothing can fail.
        if (keys_.capacity() <= before)
            keys_.reserve(std::max<std::size_t>(before + 1, 2 * keys_.capacity()));
        TMyList::Insert(Index, p);
        if (items_.size() != before) keys_.insert(keys_.begin() + Index, p->MyKey.whole);
    }
    void Delete(std::int32_t Index) override {
        const std::size_t before = items_.size();
        const bool appended = Index >= Ordered();
        TMyList::Delete(Index);
        if (items_.size() == before) return;
        keys_.erase(keys_.begin() + Index);
        if (appended) --appended_;
    }
    void Clear() override {
        TMyList::Clear();
        keys_.clear();
        appended_ = 0;
    }
    void Put(std::int32_t index, TNetworkPoint* p) override {
        TMyList::Put(index, p);
        keys_[static_cast<std::size_t>(index)] = p ? p->MyKey.whole : 0;
    }
    // The images the history exchanges were lists of this cell, so the key array has
    // held as many keys before and re-reading them does not allocate.
    void SwapItems(std::vector<TNetworkPoint*>& other) noexcept override {
        TMyList::SwapItems(other);
        appended_ = 0;
        Rekey();
    }
    // Re-reads every key from its point.
    void Rekey() noexcept {
        keys_.resize(items_.size());
        for (std::size_t i = 0; i < items_.size(); ++i)
            keys_[i] = items_[i]->MyKey.whole;
    }
    // Whether every key matches its point (for the network check).
    bool KeysMatch() const {
        if (keys_.size() != items_.size()) return false;
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (!items_[i] || keys_[i] != items_[i]->MyKey.whole) return false;
        return true;
    }

    std::int32_t KeyAt(std::int32_t i) const { return keys_[static_cast<std::size_t>(i)]; }
    bool Search(const std::int32_t& k, std::int32_t& Index) const override {
        Index = LowerIndex(k);
        return Index < Ordered() && KeyAt(Index) == k;
    }

    // --- Bulk filing ------------------------------------------------------------------
    // The points in key order: all of them but those appended since the last Settle.
    std::int32_t Ordered() const { return Count() - appended_; }
    bool Unsettled() const { return appended_ > 0; }
    // Files a point behind every point of the list, to be put in order by Settle.
    void Append(TNetworkPoint* p) {
        const std::int32_t before = Count();
        Insert(before, p);
        if (Count() != before) ++appended_;
    }
    // Puts the appended points in order, giving the order that filing them one by one
    // in the order appended gives: behind the points at their position when
    // `behindEqual`, in front of them otherwise (InsertBehind, InsertSort).
    void Settle(bool behindEqual);
    // Files a point in front of the points already at its position, as the sorted
    // list's InsertSort does.
    void InsertSort(TNetworkPoint* p) override { Insert(LowerIndex(p->MyKey.whole), p); }
    // Files a point behind the points already at its position (re-filing keeps the
    // order of stacked points).
    void InsertBehind(TNetworkPoint* p) { Insert(UpperIndex(p->MyKey.whole), p); }

    // The index of the first key, from `from` on, that is not below k (binary search
    // without branches over the key array).
    std::int32_t LowerIndex(std::int32_t k, std::int32_t from = 0) const {
        return Bound(k, from, [](std::int32_t a, std::int32_t b) { return a < b; });
    }
    // The same index as LowerIndex, found from `guess` (any index): when the answer lies
    // among the sixteen keys around the guess (one or two cache lines) only those are
    // searched, else the whole array, both by binary searches free of branches.
    std::int32_t LowerIndexNear(std::int32_t k, std::int32_t guess) const {
        constexpr std::int32_t kWindow = 16;
        const std::int32_t n = Ordered();
        if (n <= kWindow) return LowerIndex(k);
        const std::int32_t* keys = keys_.data();
        const std::int32_t from = std::clamp(guess - kWindow / 2, 0, n - kWindow);
        const bool inside =
            (from == 0 || keys[from - 1] < k) && (from + kWindow == n || keys[from + kWindow - 1] >= k);
        if (!inside) return LowerIndex(k);
        const std::int32_t* p = keys + from;
        for (std::int32_t len = kWindow; len > 1;) {
            const std::int32_t half = len / 2;
            p += p[half - 1] < k ? half : 0;
            len -= half;
        }
        p += *p < k ? 1 : 0;
        assert(p - keys == LowerIndex(k));
        return static_cast<std::int32_t>(p - keys);
    }
    // Asks the processor to fetch the point at index i (clamped) into the cache ahead of use.
    void PrefetchPoint(std::int32_t i) const {
        if (!items_.empty()) __builtin_prefetch(items_.data() + std::clamp(i, 0, Count() - 1));
    }
    // The index of the first key above k.
    std::int32_t UpperIndex(std::int32_t k) const {
        return Bound(k, 0, [](std::int32_t a, std::int32_t b) { return a <= b; });
    }

private:
    template <typename Before> std::int32_t Bound(std::int32_t k, std::int32_t from, Before before) const {
        const std::int32_t* first = keys_.data() + from;
        const std::int32_t ordered = Ordered();
        if (from >= ordered) return from;
        std::size_t n = static_cast<std::size_t>(ordered - from);
        const std::int32_t* p = first;
        while (n > 1) {
            const std::size_t half = n / 2;
            p += before(p[half - 1], k) ? half : 0;
            n -= half;
        }
        p += before(*p, k) ? 1 : 0;
        return static_cast<std::int32_t>(p - keys_.data());
    }

    std::vector<std::int32_t> keys_;
    // Points appended at the end since the list was last in order.
    std::int32_t appended_ = 0;
};

// A cell. The point list comes first and the cell starts a cache line, so that a search
// finds the list's points and keys in the cell's first line.
class alignas(64) THashEntry {
public:
    TNodeList NodeList;
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::int32_t xdist = 0, ydist = 0;
    std::int32_t latmin = kEmptyLatMin, latmax = kEmptyLatMax;
    std::int32_t longmin = kEmptyLongMin, longmax = kEmptyLongMax;
    THashTable* MyHash = nullptr;
    bool HasPolygons = false;
    MyKeyRecord MyKey;
    TRect compositerectangle;
    TRect linkcomprectangle;

    // The cell box.
    TRect Box() const { return {x1, y1, x2, y2}; }
    // compositerectangle and HasPolygons from the drawn polygon owners of the cell,
    // then the table's HasPolygons.
    void updatenoderectangle();
    // The same without touching the table.
    void CollectPolygons();
    // linkcomprectangle from the links whose A end is held by a drawn node here.
    void updatelinkrectangle();
    // Widens the long/lat ranges to include the point.
    void updatelonglat(const TNetworkPoint& point);
    bool LongLatInside(std::int32_t lon, std::int32_t lat) const {
        return lon >= longmin && lon <= longmax && lat >= latmin && lat <= latmax;
    }
};

// How far the label settings of single elements may carry labels from where their
// types' settings put them: the largest label offset of any element, and whether any
// element picks its own label text, font or placement. Kept for the whole network
// (deleted elements included, as they may come back) and only ever widened, so that
// repaint margins never have to look at every element.
struct TLabelReach {
    std::int32_t offset = 0;
    bool text = false, font = false, place = false;

    template <typename Element> void Take(const Element& e) {
        const TElementFormat& f = e.Format();
        offset = std::max({offset, std::abs(std::int32_t{f.XOffset}), std::abs(std::int32_t{f.YOffset})});
        text = text || f.selectlabel[0] != 0 || f.selectlabel[1] != 0;
        font = font || f.Font != 0;
        place = place || f.Place != 0;
    }
    void Take(const TLabelReach& o) {
        offset = std::max(offset, o.offset);
        text = text || o.text;
        font = font || o.font;
        place = place || o.place;
    }
    // Whether this reach is at least as wide as `o` in every respect.
    bool Covers(const TLabelReach& o) const {
        return offset >= o.offset && (text || !o.text) && (font || !o.font) && (place || !o.place);
    }
};

// What one network has made so far, shared by all its views.
struct TNetworkCounts {
    // Elements created so far (node serials and link serials are taken from them).
    std::int32_t NumberOfNodes = 0;
    std::int32_t NumberOfLinks = 0;
    // No node has been placed yet (menus that need nodes are greyed).
    bool NoNodes = true;
    // How far the labels of nodes and of links may lie from where their types put them.
    TLabelReach NodeLabels, LinkLabels;
};

// The largest drawn node and link sizes of a view, which widen every repaint decision.
struct TWorstSizes {
    std::int32_t node = 3;
    std::int32_t link = 0;
    // How far anything drawn for a node may reach from its position, for a link from
    // its rectangle (pens, direction marks, shape-point marks and bands included), and
    // for a polygon from its rectangle (its border pen).
    std::int32_t nodeReach = 5, linkReach = 21, polygonReach = 2;
};

// Which cells one paint of one view touches, by position in the table: the result of
// Touch, and the cells where that paint placed labels. It belongs to the paint, so
// that drawing only reads the network and one view's paint never changes another's.
struct TCellTouch {
    enum : std::uint8_t { Nodes = 1, Links = 2 };
    std::vector<std::uint8_t> cells;

    bool Has(std::int32_t i, std::uint8_t what) const {
        return i >= 0 && static_cast<std::size_t>(i) < cells.size() &&
               (cells[static_cast<std::size_t>(i)] & what);
    }
    void Set(std::int32_t i, std::uint8_t what) {
        if (i >= 0 && static_cast<std::size_t>(i) < cells.size()) cells[static_cast<std::size_t>(i)] |= what;
    }
};

class THistoryCommand;

class THashTable : public TMySortedList<THashEntry, std::int32_t> {
public:
    // The table draws its elements from `store`, counts them in `counts`, and sizes
    // value arrays and string lists by the two schemas. It knows no window: what
    // depends on a view is handed the view.
    THashTable(TElementStore& store, TNetworkCounts& counts, const TEntityClass& NodeDef,
               const TEntityClass& LinkDef, std::int32_t xCellSize = kDefaultCellSize,
               std::int32_t yCellSize = kDefaultCellSize);
    THashTable(const THashTable&) = delete;
    THashTable& operator=(const THashTable&) = delete;
    ~THashTable() override;

    int Compare(const std::int32_t& a, const std::int32_t& b) const override {
        return a < b ? -1 : a > b ? 1 : 0;
    }
    std::int32_t KeyOf(THashEntry* cell) const override { return cell->MyKey.whole; }
    void FreeItem(THashEntry*) override {}

    bool HasPolygons = false;
    // The command being recorded while an edit of the network runs, or null: the table
    // hands it what it is about to change.
    THistoryCommand* Journal = nullptr;
    std::int32_t MyXCellSize = kDefaultCellSize;
    std::int32_t MyYCellSize = kDefaultCellSize;

    TNetworkCounts& Counts() const { return *counts_; }
    const TEntityClass& NodeDef() const { return *nodeDef_; }
    const TEntityClass& LinkDef() const { return *linkDef_; }

    // Cell index of a coordinate (floor division).
    static std::int32_t CellIndex(std::int32_t v, std::int32_t size);
    // The cell key of a position.
    MyKeyRecord key(std::int32_t x, std::int32_t y) const;
    // The occupied cell holding the position, or null.
    THashEntry* Address(std::int32_t x, std::int32_t y) const;
    // The cell of a point (null if the point is not filed).
    THashEntry* CellOf(const TNetworkPoint& p) const { return Address(p.x_cent, p.y_cent); }
    // Re-reads the index from cell key to cell after the cell list was exchanged whole
    // (undo and redo give the table back its earlier list).
    void ReindexCells();

    // New points go behind the points already at their position instead of in front
    // (the file reader sets this, so that stacked points keep their file order).
    bool FileBehindEqual = false;

    // --- Bulk filing ----------------------------------------------------------------
    // While a bulk scope is open (TBulkFiling) and no edit is being recorded, a new
    // point is appended to its cell and a new cell to the table, and each is put in
    // order once: when the last scope closes, on SettleCells, or before the cells are
    // rebuilt. Counts stay exact, so the limits and BalanceCells decide as they do for
    // points filed one by one, and the order settled is the one that filing them one
    // by one in the same order gives (with FileBehindEqual as it was when the scope
    // opened). Until a cell is settled, searches of its points see only the points it
    // held in order before: a builder settles before it searches what it filed in bulk.
    void BeginBulk();
    void EndBulk();
    void SettleCells();
    // Off: bulk scopes file one point at a time (tests compare the two ways).
    bool BulkFiling = true;

    // Limits, lowered only by tests that cannot afford 163,840 points.
    std::int32_t MaxPointsPerCell = kMaxCellPoints;
    std::int32_t MaxCellCount = kMaxCells;

    // --- Insertion ---------------------------------------------------------------
    // A new node at (x, y), counted in the network, filed in its cell. Null, with
    // nothing changed, when the cell is full, the table is full, or the position
    // lies outside the plane. It copies the template node of `templates` (each view
    // has its own; default: a cleared template).
    TNode* InsertNode(std::int32_t x, std::int32_t y, std::int32_t NumAttributes, bool NeedsInitialize,
                      THashEntry** cell = nullptr, const TModelWindow* templates = nullptr);
    // A new shape point of the link at `position` of its shape points (0 next to the
    // A node, Count appends). Null, with nothing changed, on the same limits or a
    // position out of range.
    TShapePoint* InsertShapePoint(std::int32_t x, std::int32_t y, TLink* link, std::int32_t position);
    // A new link from A to B, counted in the network. Its record copies the template
    // link of `templates` (default: a cleared template); its end objects go to B's
    // list, then A's. Null when an end is missing.
    TLinkValues* InsertLink(TNode* A, TNode* B, TLink** aEnd, TLink** bEnd, std::int32_t NumAttributes,
                            bool NeedsInitialize, const TModelWindow* templates = nullptr);
    // Takes a point out of its cell (before moving it); the cell stays.
    bool RemovePoint(TNetworkPoint& point);
    // Files a point at its current position (after moving it). False when full.
    bool FilePoint(TNetworkPoint& point);

    // --- Exact searches ------------------------------------------------------------
    bool SearchInput(TNode*& node, std::int32_t x, std::int32_t y, std::int32_t serial) const;
    bool SearchInputLink(TLink*& link, std::int32_t x, std::int32_t y, std::int32_t aSerial,
                         std::int32_t bSerial) const;
    // The first drawn point of the cell of (x, y) at that long/lat, on `layer` (shape
    // points pass any layer), when long/lat fall in the cell's ranges.
    bool SearchLongLat(std::int32_t x, std::int32_t y, std::int32_t lon, std::int32_t lat, std::int32_t layer,
                       TNode*& node, TShapePoint*& shapePoint, bool shapePointsAllowed) const;
    // The first drawn node with that polygon id and census id.
    bool SearchNodePoly(std::int32_t polyId, std::string_view censusId, TNode*& node) const;

    // --- Search near a position ------------------------------------------------------
    // Tests (x, y), then unless `once` the square rings around it out to the view's
    // NodeExtent. Nodes count only on layers the view shows.
    bool SearchMe(const TModelWindow& view, TNode*& node, TShapePoint*& shapePoint, std::int32_t x,
                  std::int32_t y, bool once, bool shapePointsAllowed) const;
    // Whether a node of the new node's layer may be placed at the view's drawing cursor.
    bool Plotable(const TModelWindow& view, const TNode& newNode) const;

    // --- Counts ------------------------------------------------------------------------
    std::int32_t MaxNodeListSize() const;
    // The largest cell is counted again on the next ask (after the cells were
    // restored by undo or redo).
    void ForgetLargestCell() { maxStale_ = true; }
    std::int32_t MaxNodeNameLength() const;
    // Per type, what the view shows: elements on its layers passing its search.
    void NumberOfNodes(const TModelWindow& view, std::array<std::int32_t, 11>& counts) const;
    void NumberOfLinks(const TModelWindow& view, std::array<std::int32_t, 11>& counts) const;
    void NumberOfPolygons(const TModelWindow& view, std::array<std::int32_t, 11>& counts) const;

    // --- Maintenance --------------------------------------------------------------------
    void updatepolygons();
    void fixlonglat();
    // Recomputes the element and cell rectangles and NodeBounds.
    void fixrectangles();
    // The box of every node (shape points excluded) as of the last fixrectangles;
    // empty is 512000 .. -512000 on both axes.
    std::int32_t NodeXMin = kCoordinateLimit, NodeYMin = kCoordinateLimit;
    std::int32_t NodeXMax = -kCoordinateLimit, NodeYMax = -kCoordinateLimit;
    // The same as a rectangle (empty when there are no nodes).
    TRect NodeBox() const { return {NodeXMin, NodeYMin, NodeXMax, NodeYMax}; }
    void ResetDistances();
    // Resizes the value arrays of the schema's elements; FitTemplate does the same for
    // the templates of each view.
    void ResetAttributeSizes(const TEntityClass& schema);
    void FixStrings();
    // Fits the view's template node and link to the schemas: value arrays to their
    // types' attribute counts, string lists to their string counts.
    void FitTemplate(TModelWindow& view) const;

    // --- Visibility -----------------------------------------------------------------------
    // Marks in `touch` the cells whose nodes, resp. links, may show in `rect` (canvas
    // units of the view: network coordinates plus its scroll offsets), widened by the
    // worst sizes and the view's label extents. Nothing is touched while the view plots.
    void Touch(const TModelWindow& view, const TRect& rect, bool penPlot, TWorstSizes worst,
               TCellTouch& touch) const;

    // --- Label searches -----------------------------------------------------------------------
    static std::string MakeLabelPattern(std::string_view text);
    static bool LabelMatches(std::string_view pattern, std::string_view label);
    // With restrictTypes, only elements of a nonzero type qualify, and of those only
    // types selected in `search` (a view's active search; null: every type).
    TNode* FindNodeByLabel(std::string_view text, bool restrictTypes, const TSearchFilter* search) const;
    TLink* FindLinkByLabel(std::string_view text, bool restrictTypes, const TSearchFilter* search) const;
    TLink* FindLinkBySerial(std::int32_t serial, std::int32_t x, std::int32_t y) const;
    // Labels, drawn flags, types or the filing order may have changed (code changing
    // labels outside an edit scope says so): the label searches forget what they
    // indexed.
    void LabelsChanged() const;
    // An edit scope opened (true) or closed (false). While one is open the label
    // searches walk the network; after the last one closed they index it anew.
    void EditScope(bool open) const;

    // --- Name tables (transient, for reading reports back) --------------------------------------
    static int totalascii(std::string_view text);
    void BuildNameTables();
    TNode* GetTabledNodeName(std::string_view text) const;
    TLink* GetTabledLinkName(std::string_view text) const;
    void DestroyNameTables();

    // Replaces every occurrence of `from` by `to` in the labels of drawn nodes
    // (nodes true) or drawn links, in one left-to-right pass, each result cut to 30
    // characters. An empty `from` changes nothing. Returns the labels changed.
    std::int32_t ReplaceNames(std::string_view from, std::string_view to, bool nodes);

    // --- Re-celling ----------------------------------------------------------------------------
    // Refiles every point into cells of the new size (kept within 16 .. 32767), in
    // table order and keeping the order of points at one position, then recomputes
    // distances, rectangles and long/lat ranges. The
    // table object stays; cell pointers taken before are no longer valid.
    void RebuildCells(std::int32_t xSize, std::int32_t ySize);
    // Halves the cells while one holds too many points, or doubles them while there
    // are too many cells, once per direction per read (see the marks).
    void BalanceCells();
    void ClearBalanceMarks() { CellsHalved = CellsDoubled = HalvingStuck = false; }
    // Frees the cells earlier rebuilds gave up (once no history can list them).
    void DropRetiredCells() { retiredCells_.clear(); }
    bool CellsHalved = false;
    bool CellsDoubled = false;
    // Halving no longer shrinks the largest cell (stacked points) or reached the
    // smallest size: not tried again during this read.
    bool HalvingStuck = false;

    // Visits every point in table order.
    template <typename F> void ForEachPoint(F&& f) const {
        for (THashEntry* c : *this)
            for (TNetworkPoint* p : c->NodeList)
                f(*c, *p);
    }
    // The label reach of every node and link record in the cells, deleted ones too.
    std::pair<TLabelReach, TLabelReach> MeasureLabelReach() const;
    // Widens the network's label reach to take in every element (after a read).
    void WidenLabelReach();

    template <typename F> void ForEachNode(F&& f) const {
        for (THashEntry* c : *this)
            for (TNetworkPoint* p : c->NodeList)
                if (TNode* n = p->AsNode()) f(*c, *n);
    }

private:
    THashEntry* MakeCell(std::int32_t x, std::int32_t y);
    // A new, empty cell of key k in cells of xSize by ySize units.
    std::unique_ptr<THashEntry> NewCell(MyKeyRecord k, std::int32_t xSize, std::int32_t ySize);
    bool CanFile(std::int32_t x, std::int32_t y) const;
    // Where the point at offset (dx, dy) of the cell would stand in the cell's list if
    // the cell's points were spread evenly over it: the start of LowerIndexNear.
    std::int32_t GuessIndex(const THashEntry& cell, std::int32_t dx, std::int32_t dy) const {
        const double share = (static_cast<double>(dy) * MyXCellSize + dx) * perCellArea_;
        return static_cast<std::int32_t>(std::min(share, 1.0) * cell.NodeList.Count());
    }
    void NoteCellCount(const THashEntry& cell);
    void FileInCell(THashEntry& cell, TNetworkPoint& p);
    // Puts the points appended to the cell in order.
    void SettleCell(THashEntry& cell) {
        if (cell.NodeList.Unsettled()) cell.NodeList.Settle(bulkBehind_);
    }
    // Puts the cells appended to the table in order.
    void SettleCellList();
    // Whether new points and cells are appended now.
    bool Appending() const {
        return bulkDepth_ > 0 && BulkFiling && !Journal && FileBehindEqual == bulkBehind_;
    }
    // SearchMe's rings around (cx, cy) of the cell when their whole square lies in the
    // cell: every occupied position of the square from one pass over the keys of its
    // rows, tested in the rings' order. 1 found, 0 nothing there, -1 when the square
    // leaves the cell or holds too many positions (the rings are then walked).
    template <typename Lower>
    int SearchSquare(const TModelWindow& view, const THashEntry& cell, std::int32_t cx, std::int32_t cy,
                     std::int32_t extent, bool shapePointsAllowed, TNode*& node, TShapePoint*& shapePoint,
                     Lower& lower) const;
    bool TestPosition(const TModelWindow& view, std::int32_t a, std::int32_t b, bool shapePointsAllowed,
                      TNode*& node, TShapePoint*& shapePoint) const;
    void CopyTemplateLink(TLinkValues& rec, const TLinkValues& t, std::int32_t NumAttributes,
                          bool NeedsInitialize);

    TElementStore* store_;
    TNetworkCounts* counts_;
    const TEntityClass* nodeDef_;
    const TEntityClass* linkDef_;
    std::vector<std::unique_ptr<THashEntry>> cells_;
    // Bulk filing: open scopes, the filing order they settle in, and how many cells
    // were appended to the table's list.
    std::int32_t bulkDepth_ = 0;
    bool bulkBehind_ = false;
    std::int32_t appendedCells_ = 0;
    // Cells given up by rebuilds: the edit history's images may still list them, so they
    // live until the history is reset.
    std::vector<std::unique_ptr<THashEntry>> retiredCells_;
    // Largest point count of any cell; exact unless a point was removed since.
    mutable std::int32_t maxCellPoints_ = 0;
    mutable bool maxStale_ = false;
    // The cell holding cell key k, or null, found through cellIndex_.
    THashEntry* IndexedCell(std::int32_t k) const {
        if (cellIndex_.empty()) return nullptr;
        for (std::uint32_t i = CellSlot(k);; i = (i + 1) & cellMask_) {
            const TCellSlot& s = cellIndex_[i];
            if (!s.cell || s.key == k) return s.cell;
        }
    }
    std::uint32_t CellSlot(std::int32_t k) const {
        return ((static_cast<std::uint32_t>(k) * 0x9E3779B1u) >> cellShift_) & cellMask_;
    }
    // Enters a new cell in the index, growing it to stay at most half full.
    void IndexCell(THashEntry* cell);

    // Open addressing from cell key to cell, beside the sorted list (the list keeps the
    // order, the index finds a position's cell without searching it). Cells are never
    // taken out of a list one by one, so entries are only ever added or rebuilt. A slot
    // holds the cell's key, so that probing never visits the cells it passes.
    struct TCellSlot {
        std::int32_t key = 0;
        THashEntry* cell = nullptr;
    };
    std::vector<TCellSlot> cellIndex_;
    // The cells' rectangle of cell indexes as a grid of slots, kept while the cells fill
    // at least about a quarter of it (else the lookups use cellIndex_): a lookup reads
    // one slot of an array a few times the size of the cell count.
    struct TCellGrid {
        std::vector<THashEntry*> cells;
        std::int32_t left = 0, top = 0;
        std::uint32_t width = 0, height = 0;
        bool empty() const { return cells.empty(); }
        void clear() {
            cells.clear();
            width = height = 0;
        }
    };
    TCellGrid grid_;
    // The cell count at which a grid given up for being sparse is tried again.
    std::int32_t gridRetry_ = 0;
    // Makes the grid over the rectangle (cell indexes, edges inclusive) and places every
    // cell in it; false, without a grid, when it would be sparse or there is no memory.
    bool FitGrid(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    // The grid over the cells' own rectangle, or none.
    void RegridCells();
    // Places a new cell in the grid, growing or giving it up as needed.
    void GridCell(THashEntry* cell);
    // 1 / (cell width x cell height), for GuessIndex; renewed with the index (a stale
    // value only makes searches start further from their answer).
    double perCellArea_ = 1.0 / (double{kDefaultCellSize} * kDefaultCellSize);
    std::uint32_t cellMask_ = 0;
    std::uint32_t cellShift_ = 0;
    std::size_t cellsIndexed_ = 0;

    struct TNameTables;
    std::unique_ptr<TNameTables> names_;
    struct TLabelIndex;
    std::unique_ptr<TLabelIndex> labels_;
    // The label index, built when worth it; null while the searches walk the network.
    const TLabelIndex* LabelIndex() const;
};

// A bulk filing scope of a table (see THashTable::BeginBulk).
class TBulkFiling {
public:
    explicit TBulkFiling(THashTable& hash) : hash_(hash) { hash_.BeginBulk(); }
    TBulkFiling(const TBulkFiling&) = delete;
    TBulkFiling& operator=(const TBulkFiling&) = delete;
    ~TBulkFiling() { hash_.EndBulk(); }

private:
    THashTable& hash_;
};

} // namespace zr
