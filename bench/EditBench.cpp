// Single edit operations on a generated network of about 1,000,000 links, each as a
// click runs it (the operation and its change notice, without the repaint). The
// target is that every one stays within a frame: each benchmark reports
// "of_a_frame", its time over 16 ms, besides the time itself.
//
// Link Intersect runs once on a link laid straight across the network, which stops
// at its cap of 999 crossings: the time shows that the candidates come from the
// cells along the link, not from every link.

#include "app/NetworkGenerator.h"
#include "edit/LinkOperations.h"
#include "edit/NodeOperations.h"
#include "edit/UndoRedo.h"
#include "schemaedit/SchemaDefinition.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>

namespace {

using namespace zr;

constexpr double kFrameSeconds = 0.016;

TSketchPadWindow& Network() {
    static TSketchPadWindow* w = [] {
        auto* window = new TSketchPadWindow;
        GenerateNetwork(*window, {1000000, 7});
        return window;
    }();
    return *w;
}

void PerFrame(benchmark::State& state) {
    state.counters["of_a_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrameSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A place no node holds: generated nodes lie near multiples of the grid spacing.
void FreeSpot(TSketchPadWindow& w, std::int64_t i) {
    w.CurPosX = static_cast<std::int32_t>(-450000 + (i * 37) % 900000) | 1;
    w.CurPosY = static_cast<std::int32_t>(-450000 + (i * 53) % 900000) | 1;
}

void BM_NodePlotDeleteUndelete(benchmark::State& state) {
    TSketchPadWindow& w = Network();
    std::int64_t i = 0;
    for (auto _ : state) {
        FreeSpot(w, ++i);
        TNode* n = NodePlotAction(w);
        if (!n) continue;
        DoNodeDelete(w, *n);
        UnDelete(w, false);
        DoNodeDelete(w, *n);
    }
    PerFrame(state);
}
BENCHMARK(BM_NodePlotDeleteUndelete)->Unit(benchmark::kMicrosecond);

void BM_LinkPlotAndDelete(benchmark::State& state) {
    TSketchPadWindow& w = Network();
    std::int64_t i = 1000000;
    for (auto _ : state) {
        FreeSpot(w, ++i);
        TNode* a = NodePlotAction(w);
        FreeSpot(w, ++i);
        TNode* b = NodePlotAction(w);
        if (!a || !b) continue;
        LinkPlotAction(w, *a, *b);
        if (TLink* end = LinkEnd(*a, *b)) LinkDeleteAction(w, *a, *end);
    }
    PerFrame(state);
}
BENCHMARK(BM_LinkPlotAndDelete)->Unit(benchmark::kMicrosecond);

void BM_MoveANodeWithItsLinks(benchmark::State& state) {
    TSketchPadWindow& w = Network();
    TNode* node = nullptr;
    w.Document().Hash.ForEachNode([&](const THashEntry&, TNode& n) {
        if (!node && n.IsDrawnN && n.LinkList.Count() >= 4) node = &n;
    });
    if (!node) {
        state.SkipWithError("no node with four links");
        return;
    }
    const std::int32_t x = node->x_cent, y = node->y_cent;
    bool away = false;
    for (auto _ : state) {
        away = !away;
        MoveNode(w, *node, away ? x + 3 : x, away ? y + 3 : y);
    }
    PerFrame(state);
}
BENCHMARK(BM_MoveANodeWithItsLinks)->Unit(benchmark::kMicrosecond);

TNode* NodeWithFourLinks(TSketchPadWindow& w) {
    TNode* node = nullptr;
    w.Document().Hash.ForEachNode([&](const THashEntry&, TNode& n) {
        if (!node && n.IsDrawnN && n.LinkList.Count() >= 4) node = &n;
    });
    return node;
}

double HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

// Ctrl+Z and Ctrl+Shift+Z after moving a node with its links: the undo, the redo and
// their change notices. `bytes_per_command` is the heap a move's history step holds
// (1,000 moves kept, the history's default).
void BM_UndoAndRedoANodeMove(benchmark::State& state) {
    TSketchPadWindow& w = Network();
    TNode* node = NodeWithFourLinks(w);
    if (!node) {
        state.SkipWithError("no node with four links");
        return;
    }
    TNetworkDocument& doc = w.Document();
    doc.ResetHistory();
    const double before = HeapInUse();
    for (int i = 0; i < kDefaultHistoryLimit; ++i)
        MoveNode(w, *node, node->x_cent + (i % 2 ? -3 : 3), node->y_cent);
    state.counters["bytes_per_command"] = (HeapInUse() - before) / kDefaultHistoryLimit;
    for (auto _ : state) {
        UndoEdit(w);
        RedoEdit(w);
    }
    doc.ResetHistory();
    PerFrame(state);
}
BENCHMARK(BM_UndoAndRedoANodeMove)->Unit(benchmark::kMicrosecond);

// A schema applied to the whole network is one step holding every element's state:
// its heap per node and link, and the time of its undo.
void BM_UndoASchemaChange(benchmark::State& state) {
    TSketchPadWindow& w = Network();
    TNetworkDocument& doc = w.Document();
    doc.ResetHistory();
    const double before = HeapInUse();
    const TEntityClass schema = doc.LinkDef;
    ApplyEntityClass(w, false, schema);
    const double bytes = HeapInUse() - before;
    state.counters["command_bytes"] = bytes;
    state.counters["bytes_per_link"] = bytes / std::max(1, doc.Counts.NumberOfLinks);
    for (auto _ : state) {
        UndoEdit(w);
        state.PauseTiming();
        RedoEdit(w);
        state.ResumeTiming();
    }
    doc.ResetHistory();
}
BENCHMARK(BM_UndoASchemaChange)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_IntersectALinkAcrossTheNetwork(benchmark::State& state) {
    TSketchPadWindow& w = Network();
    int inserted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.CurPosX = -400001;
        w.CurPosY = -3;
        TNode* a = NodePlotAction(w);
        w.CurPosX = 400001;
        w.CurPosY = 7;
        TNode* b = NodePlotAction(w);
        TLinkValues* l = a && b ? LinkPlotAction(w, *a, *b) : nullptr;
        TLink* end = l ? LinkEnd(*a, *b) : nullptr;
        state.ResumeTiming();
        if (end) inserted = LinkIntersectAction(w, *end);
    }
    state.counters["nodes_inserted"] = inserted;
}
BENCHMARK(BM_IntersectALinkAcrossTheNetwork)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
