// Long/lat computations over a network of 100,000 nodes: method 0 filling the tenth
// of the nodes that lack values from their neighbours (references found cell by
// cell), and a direct projection of every node followed by the rebuild of the cells;
// against a walk over the same cell table that reads every point (the baseline).

#include "geo/LongLatNetwork.h"
#include "model/NetworkDocument.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr double kScale = -10000; // network units per degree of latitude

struct BenchNetwork {
    zr::TModelWindow window;
    zr::TNetworkDocument doc;
    std::vector<zr::TNode*> missing;

    explicit BenchNetwork(std::size_t n) {
        std::mt19937 rng(3);
        std::uniform_int_distribution<std::int32_t> pos(-100000, 100000);
        for (std::size_t i = 0; i < n; ++i) {
            zr::TNode* node = doc.Hash.InsertNode(pos(rng), pos(rng), 0, false);
            if (!node) continue;
            if (i == 0) node->alabel = "pivot";
            // Long/lat of the linear/cosine method around (-80°, 40°), slightly bent.
            node->lat = static_cast<std::int32_t>(std::nearbyint(4e8 + 1e7 / kScale * node->y_cent));
            node->long_ = static_cast<std::int32_t>(std::nearbyint(
                -8e8 - 1e7 / kScale * node->x_cent / 0.766 + 0.01 * node->y_cent * node->y_cent / 1e3));
            if (i % 10 == 5) missing.push_back(node);
        }
        doc.Hash.fixlonglat();
    }
};

zr::TLongLatSettings Settings(zr::ProjectionMethod method) {
    zr::TLongLatSettings s;
    s.method = method;
    s.scale = kScale;
    s.interpolationMinutes = 15; // 2,500 units: about 50 references each
    return s;
}

void BM_InverseInterpolation(benchmark::State& state) {
    BenchNetwork net(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        for (zr::TNode* n : net.missing)
            n->long_ = n->lat = 0;
        state.ResumeTiming();
        const zr::TInverseResult r =
            zr::DoInverseEquidistant(net.doc.Hash, nullptr, Settings(zr::ProjectionMethod::Interpolation));
        state.counters["missed"] = r.missed;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DirectProjectionAndRebuild(benchmark::State& state) {
    BenchNetwork net(static_cast<std::size_t>(state.range(0)));
    const zr::TNode* pivot = net.doc.Hash.FindNodeByLabel("pivot", false, nullptr);
    for (auto _ : state) {
        const auto status =
            zr::DoDirectProjection(net.doc.Hash, *pivot, zr::ProjectionMethod::LinearCosine, kScale);
        benchmark::DoNotOptimize(status);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Baseline_WalkThePoints(benchmark::State& state) {
    BenchNetwork net(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        double sum = 0;
        net.doc.Hash.ForEachPoint(
            [&](const zr::THashEntry&, const zr::TNetworkPoint& p) { sum += p.xreal + p.lat; });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_InverseInterpolation)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectProjectionAndRebuild)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_WalkThePoints)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
