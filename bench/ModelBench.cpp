// Building a large network in memory: 1,000,000 nodes and 2,000,000 links, both
// inserted in random order through the cell table, with the balance check the
// reader makes before every node and filed in bulk as the reader files them (each
// cell put in order once, at the end), the links filed as the reader files them too,
// each some links behind where it is given. Reports the time and the heap bytes per
// node and per link, against a baseline that stores the same points in a plain vector and
// indexes them in a std::unordered_map by position.
//
// The network is a jittered 1000 x 1000 grid about 1000 units apart (within the
// +-512000 plane); every node links to its right and lower neighbours.

#include "model/CheckNetwork.h"
#include "model/NetworkDocument.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kSide = 1000; // nodes per row and column
constexpr std::int32_t kSpacing = 1000;

struct Grid {
    std::vector<std::pair<std::int32_t, std::int32_t>> points; // by grid index
    std::vector<std::int32_t> nodeOrder;                       // insertion order of the nodes
    std::vector<std::pair<std::int32_t, std::int32_t>> links;  // grid indexes, in insertion order
};

const Grid& TheGrid() {
    static const Grid grid = [] {
        Grid g;
        std::mt19937 rng(42);
        std::uniform_int_distribution<std::int32_t> jitter(-300, 300);
        for (std::int32_t r = 0; r < kSide; ++r)
            for (std::int32_t c = 0; c < kSide; ++c)
                g.points.emplace_back(-500000 + c * kSpacing + jitter(rng),
                                      -500000 + r * kSpacing + jitter(rng));
        g.nodeOrder.resize(g.points.size());
        for (std::size_t i = 0; i < g.nodeOrder.size(); ++i)
            g.nodeOrder[i] = static_cast<std::int32_t>(i);
        std::shuffle(g.nodeOrder.begin(), g.nodeOrder.end(), rng);
        for (std::int32_t r = 0; r < kSide; ++r)
            for (std::int32_t c = 0; c < kSide; ++c) {
                const std::int32_t i = r * kSide + c;
                g.links.emplace_back(i, r * kSide + (c + 1) % kSide); // wraps: 2 links per node
                g.links.emplace_back(i, ((r + 1) % kSide) * kSide + c);
            }
        std::shuffle(g.links.begin(), g.links.end(), rng);
        return g;
    }();
    return grid;
}

// Heap bytes in use (small blocks and mapped blocks).
double HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

void BM_BuildNetwork(benchmark::State& state) {
    const Grid& g = TheGrid();
    double perNode = 0, perLink = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double start = HeapInUse();
        state.ResumeTiming();
        auto doc = std::make_unique<zr::TNetworkDocument>();
        std::vector<zr::TNode*> nodes(g.points.size());
        // Filed as the file reader files them: in bulk, every cell put in order once.
        std::optional<zr::TBulkFiling> bulk(std::in_place, doc->Hash);
        for (std::int32_t i : g.nodeOrder) {
            doc->Hash.BalanceCells();
            const auto& p = g.points[static_cast<std::size_t>(i)];
            nodes[static_cast<std::size_t>(i)] = doc->Hash.InsertNode(p.first, p.second, 0, false);
        }
        state.PauseTiming();
        const double afterNodes = HeapInUse();
        state.ResumeTiming();
        // Filed as the file reader files them: each some links behind where it is given.
        zr::TLinkFiler links(doc->Hash);
        for (const auto& l : g.links)
            links.Add(nodes[static_cast<std::size_t>(l.first)], nodes[static_cast<std::size_t>(l.second)]);
        links.Flush();
        bulk.reset();
        state.PauseTiming();
        const double afterLinks = HeapInUse();
        // The index of the nodes is the caller's, not the model's.
        const double scratch = static_cast<double>(nodes.capacity() * sizeof(zr::TNode*));
        perNode = (afterNodes - start - scratch) / static_cast<double>(g.points.size());
        perLink = (afterLinks - afterNodes) / static_cast<double>(g.links.size());
        if (state.range(0) && !zr::CheckNetwork(*doc).empty())
            state.SkipWithError("the network is not sound");
        benchmark::DoNotOptimize(doc->Hash.Count());
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_node"] = perNode;
    state.counters["bytes_per_link"] = perLink;
    state.counters["nodes"] = static_cast<double>(g.points.size());
    state.counters["links"] = static_cast<double>(g.links.size());
}

// The least a container of these points could do: a vector of positions and a hash
// index by position, filled in the same order, and a vector of link pairs.
void BM_Baseline_VectorAndHashMap(benchmark::State& state) {
    const Grid& g = TheGrid();
    struct Point {
        std::int32_t x, y;
    };
    double perNode = 0, perLink = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double start = HeapInUse();
        state.ResumeTiming();
        auto points = std::make_unique<std::vector<Point>>();
        auto index = std::make_unique<std::unordered_map<std::int64_t, std::size_t>>();
        for (std::int32_t i : g.nodeOrder) {
            const auto& p = g.points[static_cast<std::size_t>(i)];
            points->push_back({p.first, p.second});
            (*index)[(static_cast<std::int64_t>(p.first) << 32) ^ static_cast<std::uint32_t>(p.second)] =
                points->size() - 1;
        }
        state.PauseTiming();
        const double afterNodes = HeapInUse();
        state.ResumeTiming();
        auto links = std::make_unique<std::vector<std::pair<std::int32_t, std::int32_t>>>();
        for (const auto& l : g.links)
            links->push_back(l);
        state.PauseTiming();
        const double afterLinks = HeapInUse();
        perNode = (afterNodes - start) / static_cast<double>(g.points.size());
        perLink = (afterLinks - afterNodes) / static_cast<double>(g.links.size());
        benchmark::DoNotOptimize(index->size());
        links.reset();
        index.reset();
        points.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_node"] = perNode;
    state.counters["bytes_per_link"] = perLink;
}

} // namespace

// Argument 1 also runs the invariant checker over the built network (untimed).
BENCHMARK(BM_BuildNetwork)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BuildNetwork)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Baseline_VectorAndHashMap)->Unit(benchmark::kMillisecond)->Iterations(2);
