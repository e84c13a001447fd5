// Shortest paths. One tree over the flat copy the marking builds, against Boost Graph's
// dijkstra_shortest_paths on a compressed_sparse_row_graph holding the same links in
// the same order with the same costs, measured in the same run; before timing, the
// distances of both are compared and a difference fails the benchmark.
//
// - Grid: 1,000 x 1,000 nodes joined to their right, lower and two diagonal
//   neighbours (about 4,000,000 links), a whole cost of 1..20 per direction (many
//   equal labels).
// - Generated: the 1,000,000-link network of `zorurad-cli generate`, costs from a width
//   expression per link type. Building the flat copy is reported without costs
//   (BM_Generated_Copy, every expression empty) and with them (BM_Generated_CopyAndCosts);
//   the cost evaluations are set against the expression language's cached evaluation
//   of the same text over the same links (BM_Baseline_CachedEvaluation), per evaluation.
// - The plain candidate list on a 316 x 316 grid (about 100,000 nodes), for the record.

#include "analysis/ShortestPaths.h"
#include "app/NetworkGenerator.h"
#include "calc/Aliases.h"
#include "calc/Expression.h"
#include "calc/NetworkEnvironment.h"
#include "sketch/SketchPadWindow.h"

#include <benchmark/benchmark.h>
#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <array>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using zr::TPathGraph;

constexpr const char* kCost = "VOL / CAP * 10 + LANES";

// A grid of side x side nodes with links to the right, down and both diagonals.
TPathGraph Grid(std::uint32_t side) {
    TPathGraph g;
    const std::uint32_t n = side * side;
    g.nodes.assign(n, nullptr);
    g.blocking.assign(n, false);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> cost(1, 20);
    // Costs of each link per direction, drawn once per link.
    std::vector<std::vector<std::pair<std::uint32_t, double>>> adjacent(n);
    const auto join = [&](std::uint32_t a, std::uint32_t b) {
        adjacent[a].emplace_back(b, cost(rng));
        adjacent[b].emplace_back(a, cost(rng));
    };
    for (std::uint32_t r = 0; r < side; ++r)
        for (std::uint32_t c = 0; c < side; ++c) {
            const std::uint32_t at = r * side + c;
            if (c + 1 < side) join(at, at + 1);
            if (r + 1 < side) join(at, at + side);
            if (r + 1 < side && c + 1 < side) join(at, at + side + 1);
            if (r + 1 < side && c > 0) join(at, at + side - 1);
        }
    for (std::uint32_t u = 0; u < n; ++u) {
        g.first.push_back(static_cast<std::uint32_t>(g.target.size()));
        for (const auto& [v, c] : adjacent[u]) {
            g.target.push_back(v);
            g.cost.push_back(c);
            g.via.push_back(nullptr);
        }
        std::vector<std::pair<std::uint32_t, double>>().swap(adjacent[u]);
    }
    g.first.push_back(static_cast<std::uint32_t>(g.target.size()));
    return g;
}

struct Weight {
    double weight = 0;
};
using BoostGraph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, Weight,
                                                      boost::no_property, std::uint32_t, std::uint32_t>;

// The same links and costs as a Boost CSR graph (links that cannot be travelled left
// out: they never improve a label).
std::unique_ptr<BoostGraph> ToBoost(const TPathGraph& g) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
    std::vector<Weight> weights;
    for (std::uint32_t u = 0; u + 1 < g.first.size(); ++u)
        for (std::uint32_t e = g.first[u]; e < g.first[u + 1]; ++e)
            if (g.cost[e] >= 0) {
                edges.emplace_back(u, g.target[e]);
                weights.push_back({g.cost[e]});
            }
    return std::make_unique<BoostGraph>(boost::edges_are_sorted, edges.begin(), edges.end(), weights.begin(),
                                        static_cast<std::uint32_t>(g.nodes.size()));
}

std::vector<double> BoostDistances(const BoostGraph& bg, std::uint32_t source) {
    const std::size_t n = num_vertices(bg);
    std::vector<double> dist(n);
    std::vector<std::uint32_t> pred(n);
    boost::dijkstra_shortest_paths(bg, source,
                                   boost::weight_map(boost::get(&Weight::weight, bg))
                                       .distance_map(boost::make_iterator_property_map(
                                           dist.begin(), boost::get(boost::vertex_index, bg)))
                                       .predecessor_map(boost::make_iterator_property_map(
                                           pred.begin(), boost::get(boost::vertex_index, bg))));
    return dist;
}

// Both searches give the same distance to every node (unreached: 1e99 here, the
// largest double there).
bool SameDistances(const TPathGraph& g, const BoostGraph& bg, std::uint32_t source) {
    const zr::TPathLabels ours = zr::SearchPaths(g, {{source, 1}}, 0);
    const std::vector<double> theirs = BoostDistances(bg, source);
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        const bool reached = theirs[i] < std::numeric_limits<double>::max();
        if (reached ? ours.at[i].label != theirs[i] : ours.at[i].label != zr::kUnreached) return false;
    }
    return true;
}

struct Case {
    TPathGraph graph;
    std::unique_ptr<BoostGraph> boost;
    std::uint32_t source = 0;
    bool same = false;
};

Case& GridCase() {
    static Case c = [] {
        Case k;
        k.graph = Grid(1000);
        k.boost = ToBoost(k.graph);
        k.source = 500 * 1000 + 500;
        k.same = SameDistances(k.graph, *k.boost, k.source);
        return k;
    }();
    return c;
}

// The generated network, kept for the whole run, with the cost expression on every
// link type.
struct Generated {
    zr::TSketchPadWindow window;
    std::array<std::string, 11> costs{};
    Case run;
    Generated() {
        zr::GenerateNetwork(window, {1'000'000, 1});
        costs.fill(kCost);
        zr::TLinkCosts linkCosts(window.Document(), window, costs);
        run.graph = zr::BuildPathGraph(window.Document(), linkCosts, {});
        run.boost = ToBoost(run.graph);
        run.source = static_cast<std::uint32_t>(run.graph.nodes.size() / 2);
        run.same = SameDistances(run.graph, *run.boost, run.source);
    }
};

Generated& GeneratedCase() {
    static Generated g;
    return g;
}

void RunOurs(benchmark::State& state, const Case& c) {
    if (!c.same) state.SkipWithError("the distances differ from Boost Graph's");
    for (auto _ : state)
        benchmark::DoNotOptimize(zr::SearchPaths(c.graph, {{c.source, 1}}, 0).at.data());
    state.counters["links"] = static_cast<double>(c.graph.target.size() / 2);
}

void RunBoost(benchmark::State& state, const Case& c) {
    for (auto _ : state)
        benchmark::DoNotOptimize(BoostDistances(*c.boost, c.source).data());
}

void BM_Grid_SearchPaths(benchmark::State& state) {
    RunOurs(state, GridCase());
}
void BM_Grid_BoostDijkstra(benchmark::State& state) {
    RunBoost(state, GridCase());
}
void BM_Generated_SearchPaths(benchmark::State& state) {
    RunOurs(state, GeneratedCase().run);
}
void BM_Generated_BoostDijkstra(benchmark::State& state) {
    RunBoost(state, GeneratedCase().run);
}

void RunCopy(benchmark::State& state, bool withCosts) {
    Generated& g = GeneratedCase();
    std::array<std::string, 11> costs{};
    if (withCosts) costs = g.costs;
    std::size_t evaluations = 0;
    for (auto _ : state) {
        zr::TLinkCosts linkCosts(g.window.Document(), g.window, costs);
        const TPathGraph copy = zr::BuildPathGraph(g.window.Document(), linkCosts, {});
        evaluations = copy.cost.size();
        benchmark::DoNotOptimize(copy.cost.data());
    }
    if (withCosts) state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * evaluations));
}

void BM_Generated_Copy(benchmark::State& state) {
    RunCopy(state, false);
}
void BM_Generated_CopyAndCosts(benchmark::State& state) {
    RunCopy(state, true);
}

// The expression benchmark's way: each link's values loaded, the text copied and
// evaluated with the alias cache, once per link.
void BM_Baseline_CachedEvaluation(benchmark::State& state) {
    Generated& g = GeneratedCase();
    const zr::TNetworkDocument& doc = g.window.Document();
    zr::TNetworkEnvironment env(doc, g.window);
    zr::AliasCache cache;
    zr::ExpressionValues values;
    std::string text;
    std::vector<const zr::TLinkValues*> links;
    doc.Hash.ForEachNode([&](const zr::THashEntry&, const zr::TNode& n) {
        for (const zr::TLink* end : n.LinkList)
            if (end->IsAEnd && end->LinkData->IsDrawnL) links.push_back(end->LinkData);
    });
    for (auto _ : state) {
        double sum = 0;
        for (const zr::TLinkValues* l : links) {
            env.SetLink(l);
            values.LoadAttributes(doc.LinkDef.Type(l->LType), l->LValue.data(), l->LValue.Count());
            text = kCost;
            sum += zr::EvaluateExpression(text, values, env, nullptr, &cache).value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * links.size()));
}

// The candidate list as first written down: a plain list scanned for the smallest
// label at every selection, over the same flat copy.
void BM_CandidateList_Grid100k(benchmark::State& state) {
    static const TPathGraph g = Grid(316);
    const std::size_t n = g.nodes.size();
    for (auto _ : state) {
        std::vector<double> label(n, zr::kUnreached);
        std::vector<bool> permanent(n, false), listed(n, false);
        std::vector<std::uint32_t> candidates;
        const auto expand = [&](std::uint32_t u) {
            for (std::uint32_t e = g.first[u]; e < g.first[u + 1]; ++e) {
                const std::uint32_t v = g.target[e];
                if (permanent[v]) continue;
                if (!listed[v]) candidates.push_back(v), listed[v] = true;
                const double d = label[u] + g.cost[e];
                if (label[v] > d && g.cost[e] >= 0) label[v] = d;
            }
        };
        const std::uint32_t source = 158 * 316 + 158;
        permanent[source] = true;
        label[source] = 0;
        expand(source);
        while (!candidates.empty()) {
            std::size_t best = 0;
            for (std::size_t i = 1; i < candidates.size(); ++i)
                if (label[candidates[i]] < label[candidates[best]]) best = i;
            const std::uint32_t u = candidates[best];
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(best));
            permanent[u] = true;
            expand(u);
        }
        benchmark::DoNotOptimize(label.data());
    }
}

} // namespace

BENCHMARK(BM_Grid_SearchPaths)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grid_BoostDijkstra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Generated_SearchPaths)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Generated_BoostDijkstra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Generated_Copy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Generated_CopyAndCosts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_CachedEvaluation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CandidateList_Grid100k)->Unit(benchmark::kMillisecond)->Iterations(1);
