#pragma once
// What the passes of the network drawing share (NodeLinkDraw.cpp, and DrawFromCopy.cpp
// where they draw from a view's flat copy): the range test of canvas points, the type
// index of an element, and the stream of a cell table's points with the loads it asks
// for ahead of the walk.

#include "model/HashTable.h"
#include "sketch/NodeLinkDraw.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

namespace zr::drawwalk {

inline bool Inside(CanvasPoint p) {
    return p.x >= -kCanvasLimit && p.x <= kCanvasLimit && p.y >= -kCanvasLimit && p.y <= kCanvasLimit;
}

inline int TypeIndex(int type) {
    return type >= 0 && type < kEntityTypes ? type : 0;
}

// Whether a width setting classifies each element by its criterion (the looks then
// differ from element to element of a type).
inline bool IsIntervalStatus(std::int32_t status, bool nodes) {
    if (status == widthh || status == colorr) return true;
    return nodes ? status == traverse : status == arrow;
}

// The points of the cells a pass draws, in the order it draws them, with the points
// that follow them (across cells) in view, so that what they lead to can be asked for
// from memory well before it is needed. `Cells` says which cells the pass draws.
template <typename Cells> class TPointStream {
public:
    // How many points after the current one are in view.
    static constexpr int kDepth = 47;

    TPointStream(const THashTable& hash, Cells cells) : hash_(hash), cells_(cells) {
        for (int i = 0; i <= kDepth; ++i)
            Fill();
    }

    // The next point, or null after the last; `cellStart` tells whether it is the first
    // of its cell.
    TNetworkPoint* Next(bool& cellStart) {
        const Slot s = ring_[head_ % kRing];
        if (!s.point) return nullptr;
        ++head_;
        Fill();
        cellStart = s.cellStart;
        cell_ = s.cell;
        return s.point;
    }
    // The cell of the point Next gave last.
    std::int32_t Cell() const { return cell_; }
    // The point d places after the one Next gave last (1: the one it gives next), or
    // null; d from 1 to kDepth.
    const TNetworkPoint* Ahead(int d) const { return ring_[(head_ + std::size_t(d) - 1) % kRing].point; }

private:
    static constexpr std::size_t kRing = kDepth + 1;
    struct Slot {
        TNetworkPoint* point = nullptr;
        std::int32_t cell = -1;
        bool cellStart = false;
    };
    // Puts the point after the last one taken into the ring.
    void Fill() {
        Slot& s = ring_[tail_++ % kRing];
        s = {};
        bool start = false;
        while (!list_ || k_ >= list_->Count()) {
            list_ = nullptr;
            if (filled_ + 1 >= hash_.Count()) return;
            ++filled_;
            if (!cells_(filled_)) continue;
            list_ = &hash_.At(filled_)->NodeList;
            k_ = 0;
            start = true;
        }
        s = {list_->At(k_++), filled_, start};
    }

    const THashTable& hash_;
    Cells cells_;
    const TNodeList* list_ = nullptr;
    std::int32_t filled_ = -1; // the cell of the last point put into the ring
    std::int32_t k_ = 0;
    std::int32_t cell_ = -1;
    std::size_t head_ = 0, tail_ = 0;
    std::array<Slot, kRing> ring_{};
};

// The link pass waits on memory far more than it computes: a node, its list of link
// ends, the ends, their records and the far nodes all lie apart in the store. Asking
// for them a few points ahead, each step some points nearer than the one it depends
// on, lets those loads overlap with the drawing. Only hints: nothing here changes what
// is read or drawn. (Kept inline: as a call of its own the compiler takes it for a
// function without effects and drops it.)
template <typename Stream> [[gnu::always_inline]] inline void PrefetchLinksAhead(const Stream& points) {
    // How many points ahead each load is asked for: each one a step after the load it
    // depends on.
    constexpr int kPoint = 46, kList = 38, kEnds = 30, kRecords = 22, kFar = 14, kShapes = 6;
    static_assert(kPoint <= Stream::kDepth);
    auto node = [&](int d) -> const TNode* {
        const TNetworkPoint* p = points.Ahead(d);
        return p ? p->AsNode() : nullptr;
    };
    // For each A end of a node's list.
    auto ends = [](const TNode* a, auto&& f) {
        const TLinkList& links = a->LinkList;
        for (std::int32_t j = 0; j < links.Count(); ++j)
            if (links.IsAEndAt(j)) f(*links[j]);
    };
    // Each line of a record the pass reads is asked for: of a walked node what lies
    // up to its link list and polygon chain (its position, layer and marks first), of
    // a far node only its position and layer, of a link record all of it, of a shape
    // point its position and marks.
    auto record = [](const void* p, int bytes) {
        const char* c = static_cast<const char*>(p);
        for (int at = 0; at < bytes; at += 64)
            __builtin_prefetch(c + at);
        __builtin_prefetch(c + bytes - 1);
    };
    // (The records have no virtual bases: their offsets are fixed.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    constexpr int kWalkedNode = offsetof(TNode, MyPolygonList) + sizeof(TNode::MyPolygonList);
    constexpr int kPosition = offsetof(TNetworkPoint, Layer) + 1;
#pragma GCC diagnostic pop
    if (const TNetworkPoint* p = points.Ahead(kPoint)) record(p, kWalkedNode);
    if (const TNode* a = node(kList)) __builtin_prefetch(a->LinkList.Storage());
    if (const TNode* a = node(kEnds)) ends(a, [](const TLink& end) { __builtin_prefetch(&end); });
    if (const TNode* a = node(kRecords))
        ends(a, [&](const TLink& end) {
            if (end.LinkData) record(end.LinkData, sizeof(TLinkValues));
        });
    if (const TNode* a = node(kFar))
        ends(a, [&](const TLink& end) {
            if (const TNode* far = end.OppEndNode()) record(far, kPosition);
            if (end.LinkData && !end.LinkData->ShapePoints.empty())
                __builtin_prefetch(end.LinkData->ShapePoints.begin());
        });
    if (const TNode* a = node(kShapes))
        ends(a, [&](const TLink& end) {
            if (end.LinkData)
                for (const TShapePoint* sp : end.LinkData->ShapePoints)
                    record(sp, kPosition);
        });
}

// Asks for the lines of a node's record (or a shape point's, and the line after it).
[[gnu::always_inline]] inline void PrefetchNode(const TNetworkPoint* p) {
    const char* c = reinterpret_cast<const char*>(p);
    __builtin_prefetch(c);
    __builtin_prefetch(c + 64);
    __builtin_prefetch(c + sizeof(TNode) - 1);
}

// The node and polygon passes read each point's own record: ask for it a few points
// ahead.
template <typename Stream> [[gnu::always_inline]] inline void PrefetchPointsAhead(const Stream& points) {
    if (const TNetworkPoint* p = points.Ahead(6)) PrefetchNode(p);
}

} // namespace zr::drawwalk

namespace zr {

// A fill of a view's copy running on a thread of its own while the painting thread
// draws the links of the cells it has settled (DrawFromCopy.cpp). The fill only reads
// the network and the window, and writes nothing the painting thread reads before the
// cell that holds it is settled; the arrays the link pass reads were given their room
// before it started, so they never move meanwhile.
struct TAsideFill {
    std::thread worker;
    // Every cell of the table below this index is settled: filled, or not the fill's.
    std::atomic<std::int32_t> settled{0};
    static constexpr std::int32_t kAllSettled = std::numeric_limits<std::int32_t>::max();
    // Set by the painting thread when the paint stops.
    std::atomic<bool> stop{false};
    // The fill fell short (read only after the worker was joined).
    bool failed = false;
    // The cells to fill, by index in the table.
    std::vector<std::uint8_t> fill;
    // Cells settled so far (the fill's own count).
    std::int32_t settledCells = 0;
    static constexpr std::int32_t kWakeEvery = 32;

    // Settles the cells below `below`; wakes the painting thread only every so many
    // cells (and at the end), as waking it for every cell costs more than the cells.
    void Settle(std::int32_t below) {
        settled.store(below, std::memory_order_release);
        if (below == kAllSettled || ++settledCells % kWakeEvery == 0) settled.notify_all();
    }
    // Stops the fill and waits for its thread.
    void Stop() {
        stop.store(true, std::memory_order_relaxed);
        if (worker.joinable()) worker.join();
    }
    ~TAsideFill() { Stop(); }
};

} // namespace zr
