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
#include <new>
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

// What the searches read of a cell's points: the block of its keys and points and how
// many there are. `count` is -1 while the cell holds appended points not yet in order
// (the searches then go through the cell). An absent cell reads as empty.
struct TCellHead {
    const std::int32_t* keys = nullptr;
    std::int32_t count = 0;
    std::int32_t capacity = 0;

    TNetworkPoint* const* points() const { return reinterpret_cast<TNetworkPoint* const*>(keys + capacity); }
    bool operator==(const TCellHead&) const = default;
};

// The storage of a cell's points: one block holding the points' in-cell keys, then the
// points themselves, so that a search finds both from one pointer. The edit history
// keeps earlier contents of a cell in one of these and exchanges it with the cell's.
class TCellPoints {
public:
    TCellPoints() = default;
    TCellPoints(const TCellPoints&) = delete;
    TCellPoints& operator=(const TCellPoints&) = delete;
    TCellPoints(TCellPoints&& o) noexcept { swap(o); }
    TCellPoints& operator=(TCellPoints&& o) noexcept {
        TCellPoints(std::move(o)).swap(*this);
        return *this;
    }
    ~TCellPoints() { ::operator delete(block_); }
    void swap(TCellPoints& o) noexcept {
        std::swap(block_, o.block_);
        std::swap(count_, o.count_);
        std::swap(appended_, o.appended_);
        std::swap(capacity_, o.capacity_);
    }
    std::int32_t Count() const { return count_; }

private:
    friend class TNodeList;
    std::int32_t* keys() const { return block_; }
    TNetworkPoint** points() const { return reinterpret_cast<TNetworkPoint**>(block_ + capacity_); }
    // Room for n points (the capacity stays even, so that the points are aligned).
    void Reserve(std::int32_t n);
    // Gives back the room beyond the points (bulk filing doubles the room as it
    // appends); keeps it when no memory is to be had for the smaller block.
    void Fit() noexcept;

    std::int32_t* block_ = nullptr;
    std::int32_t count_ = 0;
    // Points appended at the end since the list was last in order.
    std::int32_t appended_ = 0;
    std::int32_t capacity_ = 0;
};

// A cell's points, sorted by in-cell key; a point inserted at an occupied position
// goes in front of the points already there. It keeps the pointer lists' rules
// (duplicates allowed, equal keys filed in front, index errors raised as
// CollException) over its own storage: the keys in a flat array beside the points, in
// step with every change of the list, so that searches compare keys without visiting
// the points. A point's key changes only while it is out of every list (moved) or
// together with its list (re-celling, undo and redo): those re-read the keys through
// Rekey or SwapItems.
//
// The table's grid of cells holds a copy of each cell's head (TCellHead), which the
// list renews on every change, so that a search reaches the keys without reading the
// cell.
//
// Bulk filing appends points behind the ordered ones (Append) and puts them in order
// in one go (Settle). Until then the searches see the ordered points only; Count and
// the walks include the appended ones.
class TNodeList {
public:
    TNodeList() = default;
    TNodeList(const TNodeList&) = delete;
    TNodeList& operator=(const TNodeList&) = delete;

    std::int32_t Count() const { return p_.count_; }
    bool empty() const { return p_.count_ == 0; }
    TNetworkPoint* At(std::int32_t i) const { return p_.points()[i]; }
    TNetworkPoint* operator[](std::int32_t i) const { return At(i); }
    TNetworkPoint* const* begin() const { return p_.points(); }
    TNetworkPoint* const* end() const { return p_.points() + p_.count_; }

    void Insert(std::int32_t Index, TNetworkPoint* p);
    void Add(TNetworkPoint* p) { Insert(Count(), p); }
    void Delete(std::int32_t Index);
    // Removes by identity; an absent point is an index error.
    void Remove(TNetworkPoint* p);
    void Clear() {
        p_.count_ = p_.appended_ = 0;
        Publish();
    }
    void Put(std::int32_t index, TNetworkPoint* p) {
        p_.points()[index] = p;
        p_.keys()[index] = p ? p->MyKey.whole : 0;
    }
    // Room for n points, so that filing up to n cannot run out of memory.
    void Reserve(std::int32_t n) {
        if (n > p_.capacity_) {
            p_.Reserve(n);
            Publish();
        }
    }
    // A copy of the points (for the edit history).
    TCellPoints Copy() const;
    // Exchanges the points with `other`, an earlier copy of this list (the history's
    // images), without allocating; the keys are then re-read from the points.
    void SwapItems(TCellPoints& other) noexcept {
        p_.swap(other);
        Rekey();
        Publish();
    }
    // Re-reads every key from its point.
    void Rekey() noexcept {
        for (std::int32_t i = 0; i < p_.count_; ++i)
            p_.keys()[i] = p_.points()[i]->MyKey.whole;
    }
    // Whether every key matches its point (for the network check).
    bool KeysMatch() const {
        for (std::int32_t i = 0; i < p_.count_; ++i)
            if (!p_.points()[i] || p_.keys()[i] != p_.points()[i]->MyKey.whole) return false;
        return true;
    }

    std::int32_t KeyAt(std::int32_t i) const { return p_.keys()[i]; }
    // The point's position: the first equal key on, by identity; -1 when absent.
    std::int32_t IndexOf(const TNetworkPoint* p) const;
    // Whether a point has key k; Index gets the first such (or where k would go).
    bool Search(const std::int32_t& k, std::int32_t& Index) const {
        Index = LowerIndex(k);
        return Index < Ordered() && KeyAt(Index) == k;
    }

    // What the searches read; see TCellHead.
    TCellHead Head() const { return {p_.keys(), p_.appended_ > 0 ? -1 : p_.count_, p_.capacity_}; }
    // Keeps *head a copy of Head() from now on (null: no longer).
    void Attach(TCellHead* head) {
        head_ = head;
        Publish();
    }
    const TCellHead* Attached() const { return head_; }

    // --- Bulk filing ------------------------------------------------------------------
    // The points in key order: all of them but those appended since the last Settle.
    std::int32_t Ordered() const { return p_.count_ - p_.appended_; }
    bool Unsettled() const { return p_.appended_ > 0; }
    // Files a point behind every point of the list, to be put in order by Settle.
    void Append(TNetworkPoint* p) {
        Insert(Count(), p);
        ++p_.appended_;
        Publish();
    }
    // Puts the appended points in order, giving the order that filing them one by one
    // in the order appended gives: behind the points at their position when
    // `behindEqual`, in front of them otherwise (InsertBehind, InsertSort).
    void Settle(bool behindEqual);
    // Files a point in front of the points already at its position.
    void InsertSort(TNetworkPoint* p) { Insert(LowerIndex(p->MyKey.whole), p); }
    // Files a point behind the points already at its position (re-filing keeps the
    // order of stacked points).
    void InsertBehind(TNetworkPoint* p) { Insert(UpperIndex(p->MyKey.whole), p); }

    // The index of the first key, from `from` on, that is not below k (binary search
    // without branches over the key array).
    std::int32_t LowerIndex(std::int32_t k, std::int32_t from = 0) const {
        return Bound(k, from, [](std::int32_t a, std::int32_t b) { return a < b; });
    }
    // The same index as LowerIndex, found from `guess` (any index).
    std::int32_t LowerIndexNear(std::int32_t k, std::int32_t guess) const {
        return LowerIndexNear(p_.keys(), Ordered(), k, guess);
    }
    // Over the first n keys of an array: when the answer lies among the sixteen keys
    // around the guess (one or two cache lines) only those are searched, else the whole
    // array, both by binary searches free of branches.
    static std::int32_t LowerIndexNear(const std::int32_t* keys, std::int32_t n, std::int32_t k,
                                       std::int32_t guess) {
        constexpr std::int32_t kWindow = 16;
        if (n <= kWindow) return Lower(keys, n, k);
        const std::int32_t from = std::clamp(guess - kWindow / 2, 0, n - kWindow);
        const bool inside =
            (from == 0 || keys[from - 1] < k) && (from + kWindow == n || keys[from + kWindow - 1] >= k);
        if (!inside) return Lower(keys, n, k);
        static_assert(kWindow == 16);
        const std::int32_t* p = keys + from;
        p += p[7] < k ? 8 : 0;
        p += p[3] < k ? 4 : 0;
        p += p[1] < k ? 2 : 0;
        p += p[0] < k ? 1 : 0;
        p += p[0] < k ? 1 : 0;
        return static_cast<std::int32_t>(p - keys);
    }
    // The index of the first key above k.
    std::int32_t UpperIndex(std::int32_t k) const {
        return Bound(k, 0, [](std::int32_t a, std::int32_t b) { return a <= b; });
    }

private:
    // The first of n keys not below k.
    static std::int32_t Lower(const std::int32_t* keys, std::int32_t n, std::int32_t k) {
        if (n <= 0) return 0;
        const std::int32_t* p = keys;
        for (std::int32_t len = n; len > 1;) {
            const std::int32_t half = len / 2;
            p += p[half - 1] < k ? half : 0;
            len -= half;
        }
        p += *p < k ? 1 : 0;
        return static_cast<std::int32_t>(p - keys);
    }
    template <typename Before> std::int32_t Bound(std::int32_t k, std::int32_t from, Before before) const {
        const std::int32_t* keys = p_.keys();
        const std::int32_t ordered = Ordered();
        if (from >= ordered) return from;
        std::size_t n = static_cast<std::size_t>(ordered - from);
        const std::int32_t* p = keys + from;
        while (n > 1) {
            const std::size_t half = n / 2;
            p += before(p[half - 1], k) ? half : 0;
            n -= half;
        }
        p += before(*p, k) ? 1 : 0;
        return static_cast<std::int32_t>(p - keys);
    }
    void Publish() const {
        if (head_) *head_ = Head();
    }

    TCellPoints p_;
    TCellHead* head_ = nullptr;
};

// A cell. The point list comes first, so that a search that goes through the cell
// (the grid's copy of the list's head spares most searches that) finds the list's
// block at the cell's start.
class THashEntry {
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
    // Whether the grid's copies of the cells' heads are the cells' own (for the network
    // check).
    bool GridMatches() const;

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
        return GuessIndex(cell.NodeList.Count(), dx, dy);
    }
    // The offset's share of the cell in 32-bit fixed point, times the count: 0 .. count - 1.
    std::int32_t GuessIndex(std::int32_t count, std::int32_t dx, std::int32_t dy) const {
        const auto place = static_cast<std::uint64_t>(std::max(0, dy * MyXCellSize + dx));
        const std::uint64_t share = std::min<std::uint64_t>(place * perCellShare_, 0xFFFFFFFFu);
        return static_cast<std::int32_t>((share * static_cast<std::uint64_t>(std::max(0, count))) >> 32);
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
    // The head of the cell of (x, y), a position in the plane, and the position's offset
    // (dx, dy) in that cell. False when the head cannot be read that way (a cell holding
    // unsettled points): the search then goes through the cell.
    bool HeadAt(std::int32_t x, std::int32_t y, TCellHead& head, std::int32_t& dx, std::int32_t& dy) const {
        const std::int32_t cx = XIndex(x), cy = YIndex(y);
        dx = x - cx * MyXCellSize;
        dy = y - cy * MyYCellSize;
        if (std::size_t slot = 0; !grid_.empty()) {
            // From the grid's slot: the cell itself is not read.
            head = grid_.Slot(cx, cy, slot) ? grid_.heads[slot] : TCellHead{};
            assert(head == HeadThroughCell(x, y));
        } else {
            head = HeadThroughCell(x, y);
        }
        return head.count >= 0;
    }
    TCellHead HeadThroughCell(std::int32_t x, std::int32_t y) const;
    // SearchMe's position and rings around (dx, dy) of the cell when their whole square
    // (of `extent` positions each side) lies in the cell: the occupied positions of the
    // square, each found by a pass over the keys of its rows, tested in the order of the
    // walk.
    // 1 found, 0 nothing there, -1 when eight of its taken positions were tested without
    // a hit (the rings are then walked). Inline in SearchMe, the one place it is used
    // (HashTable.cpp), to spare the hottest search a call.
    inline int SearchSquare(const TModelWindow& view, const TCellHead& head, std::int32_t dx, std::int32_t dy,
                            std::int32_t extent, bool shapePointsAllowed, TNode*& node,
                            TShapePoint*& shapePoint) const;
    // SearchMe position by position along the rings, a stretch of a row or column in one
    // cell at a time (when the square leaves the cell of (x, y)).
    bool SearchRings(const TModelWindow& view, TNode*& node, TShapePoint*& shapePoint, std::int32_t x,
                     std::int32_t y, bool once, bool shapePointsAllowed) const;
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
    // Beside each slot's cell, a copy of the cell's head that the cell's list keeps
    // current (TNodeList::Attach), so that the searches go from the slot straight to the
    // keys and points.
    struct TCellGrid {
        std::vector<THashEntry*> cells;
        std::vector<TCellHead> heads;
        std::int32_t left = 0, top = 0;
        std::uint32_t width = 0, height = 0;
        bool empty() const { return cells.empty(); }
        // Which slot holds cell indexes (cx, cy), or false when they lie outside.
        bool Slot(std::int32_t cx, std::int32_t cy, std::size_t& slot) const {
            const auto gx = static_cast<std::uint32_t>(cx - left), gy = static_cast<std::uint32_t>(cy - top);
            slot = std::size_t{gy} * width + gx;
            return gx < width && gy < height;
        }
        // Lets go of every cell (their lists stop renewing the heads) and of the slots.
        void clear() {
            for (THashEntry* c : cells)
                if (c) c->NodeList.Attach(nullptr);
            cells.clear();
            heads.clear();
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
    // 2^32 / (cell width x cell height), for GuessIndex; renewed with the index (a stale
    // value only makes searches start further from their answer).
    std::uint64_t perCellShare_ =
        (std::uint64_t{1} << 32) / (std::uint64_t{kDefaultCellSize} * kDefaultCellSize);
    // Floor division of a coordinate of the plane by a cell size, by a multiplication:
    // for n = v + wraps x size, which lies in 0 .. 2^21, floor(n / size) is
    // (n x ceil(2^42 / size)) >> 42 exactly, as size is below 2^16.
    struct TCellDivisor {
        std::int32_t size = 0;
        std::int32_t wraps = 0;
        std::uint64_t magic = 0;
        void Set(std::int32_t s) {
            size = s;
            wraps = (kCoordinateLimit + s - 1) / s;
            magic = ((std::uint64_t{1} << 42) + static_cast<std::uint64_t>(s) - 1) /
                    static_cast<std::uint64_t>(s);
        }
        std::int32_t Index(std::int32_t v) const {
            const auto n = static_cast<std::uint64_t>(v + wraps * size);
            return static_cast<std::int32_t>((n * magic) >> 42) - wraps;
        }
    };
    TCellDivisor xDiv_, yDiv_;
    // The cell indexes of a position in the plane.
    std::int32_t XIndex(std::int32_t x) const {
        return xDiv_.size == MyXCellSize ? xDiv_.Index(x) : CellIndex(x, MyXCellSize);
    }
    std::int32_t YIndex(std::int32_t y) const {
        return yDiv_.size == MyYCellSize ? yDiv_.Index(y) : CellIndex(y, MyYCellSize);
    }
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

// Files links a number of links behind where they are given, in the order given, each
// as InsertLink files it without a template or values of its own. Meanwhile the memory
// filing a link reads (its two nodes, their link lists, the A node's cell) is asked for,
// so that a builder whose links join nodes anywhere in memory does not wait on one
// link's records after the other. A link waits in a slot (0 .. kAhead - 1) until it is
// filed; then `filed(slot, record, aEnd, bEnd)` is called, with a null record when
// memory ran out, and returns whether to go on. When memory ran out or `filed` said
// stop, the links still waiting are dropped and Add and Flush give -1 and false. Links
// still waiting when the filer goes are dropped too: a builder flushes.
class TLinkFiler {
public:
    static constexpr std::int32_t kAhead = 32;

    explicit TLinkFiler(THashTable& hash) : hash_(hash) {}
    TLinkFiler(const TLinkFiler&) = delete;
    TLinkFiler& operator=(const TLinkFiler&) = delete;

    // Gives the link from A to B (neither null) and files the oldest waiting one when
    // every slot is taken. The slot the link waits in, or -1 (the link not taken) when
    // filing the oldest stopped.
    template <typename Filed> std::int32_t Add(TNode* A, TNode* B, Filed&& filed) {
        // Where the nodes' positions, flags and link lists are (a node spans up to three
        // cache lines).
        __builtin_prefetch(&A->x_cent);
        __builtin_prefetch(&A->IsDrawnN);
        __builtin_prefetch(&A->LinkList);
        __builtin_prefetch(&B->x_cent);
        __builtin_prefetch(&B->LinkList);
        if (added_ - filed_ == kAhead && !FileOldest(filed)) return -1;
        const auto slot = static_cast<std::int32_t>(added_ % kAhead);
        waiting_[static_cast<std::size_t>(slot)] = {A, B};
        ++added_;
        // The link given half the slots ago has its nodes by now: ask for what they lead to.
        if (added_ - filed_ > kAhead / 2) Prepare(added_ - 1 - kAhead / 2);
        return slot;
    }
    std::int32_t Add(TNode* A, TNode* B) { return Add(A, B, GoOn); }

    // Files every waiting link; false when filing stopped.
    template <typename Filed> bool Flush(Filed&& filed) {
        for (std::uint64_t i = added_ - std::min<std::uint64_t>(added_ - filed_, kAhead / 2); i < added_; ++i)
            Prepare(i);
        while (filed_ < added_)
            if (!FileOldest(filed)) return false;
        return true;
    }
    bool Flush() { return Flush(GoOn); }

    // Whether a waiting link joins a and b, either way. Every slot is looked at (a free
    // one holds no nodes), in one pass without branches.
    bool Waiting(const TNode* a, const TNode* b) const {
        bool found = false;
        for (const Ends& w : waiting_)
            found |= ((w.A == a) & (w.B == b)) | ((w.A == b) & (w.B == a));
        return found;
    }

private:
    struct Ends {
        TNode* A = nullptr;
        TNode* B = nullptr;
    };
    static bool GoOn(std::int32_t, TLinkValues*, TLink*, TLink*) { return true; }
    void Prepare(std::uint64_t i) const {
        const Ends& w = waiting_[i % kAhead];
        __builtin_prefetch(w.A->LinkList.Storage(), 1);
        __builtin_prefetch(w.B->LinkList.Storage(), 1);
        if (const THashEntry* cell = hash_.CellOf(*w.A)) {
            // The longest link's extent and the links' rectangle, which filing widens.
            __builtin_prefetch(&cell->xdist, 1);
            __builtin_prefetch(&cell->linkcomprectangle.left, 1);
            __builtin_prefetch(&cell->linkcomprectangle.bottom, 1);
        }
    }
    template <typename Filed> bool FileOldest(Filed& filed) {
        const auto slot = static_cast<std::int32_t>(filed_ % kAhead);
        const Ends w = std::exchange(waiting_[static_cast<std::size_t>(slot)], Ends{});
        ++filed_;
        TLink* aEnd = nullptr;
        TLink* bEnd = nullptr;
        TLinkValues* record = hash_.InsertLink(w.A, w.B, &aEnd, &bEnd, 0, false);
        if (filed(slot, record, aEnd, bEnd) && record) return true;
        filed_ = added_;
        waiting_.fill(Ends{});
        return false;
    }

    THashTable& hash_;
    std::array<Ends, kAhead> waiting_{};
    std::uint64_t added_ = 0; // links given so far
    std::uint64_t filed_ = 0; // links filed or dropped so far
};

} // namespace zr
