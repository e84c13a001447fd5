// Finding nodes in the cell table: SearchInput (exact position and serial, as the
// file reader resolves link ends) and SearchMe (the pointer search, one unit off so
// that it walks a ring), against an unordered_map from position to node holding the
// same nodes, on generated networks of 10k, 100k and 1M links. Lookups per second.
// Then names: the labels of 1,000 random nodes looked up in the name tables
// (GetTabledNodeName, after BuildNameTables) and by the label search (FindNodeByLabel,
// whose index is built by the first searches), and the build of the name tables.

#include "app/NetworkGenerator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace zr;

// A generated network kept for the whole run, together with pointers to its nodes; the window sits
// behind a unique_ptr so moving a Network into the cache leaves it, and the nodes it owns, where
// they were.
struct Network {
    std::unique_ptr<TSketchPadWindow> window;
    std::vector<const TNode*> nodes; // in random order
};

// Builds each link count once and keeps it in a function-local static map, so every benchmark
// given the same argument shares one network; references into a std::map stay valid when later
// entries are added.
Network& Generated(std::int64_t links) {
    static std::map<std::int64_t, Network> cache;
    auto it = cache.find(links);
    if (it != cache.end()) return it->second;
    Network n;
    n.window = std::make_unique<TSketchPadWindow>();
    GenerateNetwork(*n.window, {links, 11});
    n.window->Document().Hash.ForEachNode(
        [&](const THashEntry&, const TNode& node) { n.nodes.push_back(&node); });
    // A fixed seed gives the same order in every run, and the shuffle keeps the lookups from
    // following the table's own order.
    std::shuffle(n.nodes.begin(), n.nodes.end(), std::mt19937(5));
    return cache.emplace(links, std::move(n)).first->second;
}

// Packs x into the high 32 bits and y into the low 32; going through uint32_t stops a negative y
// from sign-extending over x, e.g. x = -1, y = 2 gives 0xFFFFFFFF00000002.
std::uint64_t Key(std::int32_t x, std::int32_t y) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
}

void BM_SearchInput(benchmark::State& state) {
    Network& n = Generated(state.range(0));
    const THashTable& hash = n.window->Document().Hash;
    for (auto _ : state) {
        std::int64_t found = 0;
        for (const TNode* node : n.nodes) {
            TNode* hit = nullptr;
            // Hits are summed and passed to DoNotOptimize so the compiler cannot drop the lookups.
            found += hash.SearchInput(hit, node->x_cent, node->y_cent, node->snumb) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n.nodes.size()));
}

void BM_SearchMe(benchmark::State& state) {
    Network& n = Generated(state.range(0));
    const THashTable& hash = n.window->Document().Hash;
    for (auto _ : state) {
        std::int64_t found = 0;
        for (const TNode* node : n.nodes) {
            TNode* hit = nullptr;
            TShapePoint* sp = nullptr;
            found += hash.SearchMe(*n.window, hit, sp, node->x_cent + 1, node->y_cent, false, true) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n.nodes.size()));
}

void BM_Baseline_UnorderedMap(benchmark::State& state) {
    Network& n = Generated(state.range(0));
    // The map is filled before the timed loop, so only lookups are measured; reserving first
    // avoids rehashing while it fills.
    std::unordered_map<std::uint64_t, const TNode*> map;
    map.reserve(n.nodes.size());
    for (const TNode* node : n.nodes)
        map.emplace(Key(node->x_cent, node->y_cent), node);
    for (auto _ : state) {
        std::int64_t found = 0;
        for (const TNode* node : n.nodes)
            found += map.count(Key(node->x_cent, node->y_cent)) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n.nodes.size()));
}

// Takes the first 1,000 nodes of the shuffled order, which makes a random sample; a network with
// fewer nodes gives them all.
std::vector<std::string> SomeNames(const Network& n) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < n.nodes.size() && names.size() < 1000; ++i)
        names.push_back(n.nodes[i]->alabel.str());
    return names;
}

void BM_TabledNodeName(benchmark::State& state) {
    Network& n = Generated(state.range(0));
    THashTable& hash = n.window->Document().Hash;
    const std::vector<std::string> names = SomeNames(n);
    // The tables must exist before GetTabledNodeName is called; they are built outside the timing
    // and destroyed after the loop, so the shared network is left without them for the benchmarks
    // that follow.
    hash.BuildNameTables();
    for (auto _ : state) {
        std::int64_t found = 0;
        for (const std::string& name : names)
            found += hash.GetTabledNodeName(name) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    hash.DestroyNameTables();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}

void BM_BuildNameTables(benchmark::State& state) {
    Network& n = Generated(state.range(0));
    THashTable& hash = n.window->Document().Hash;
    for (auto _ : state) {
        // Destroying in the same iteration makes every build start without tables.
        hash.BuildNameTables();
        hash.DestroyNameTables();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n.nodes.size()));
}

void BM_FindNodeByLabel(benchmark::State& state) {
    Network& n = Generated(state.range(0));
    const THashTable& hash = n.window->Document().Hash;
    const std::vector<std::string> names = SomeNames(n);
    // Nothing is set up before this loop, so the first timed iteration also pays for what the
    // first searches build.
    for (auto _ : state) {
        std::int64_t found = 0;
        for (const std::string& name : names)
            found += hash.FindNodeByLabel(name, false, nullptr) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}

} // namespace

// The argument is the link count handed to Generated; the 1M network is built once and reused by
// every registration below.
BENCHMARK(BM_SearchInput)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchMe)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_UnorderedMap)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
// The name benchmarks run only on the largest network, in microseconds because each iteration does
// just 1,000 lookups.
BENCHMARK(BM_TabledNodeName)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildNameTables)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNodeByLabel)->Arg(1000000)->Unit(benchmark::kMicrosecond);
