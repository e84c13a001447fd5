// Sorted pointer-list insertion, the operation behind every cell and point list,
// against a plain sorted std::vector insertion of the same keys as the baseline.

#include "model/Collect.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Times inserting keys, in a fixed random order, into a fresh sorted pointer list on every
// iteration, against a std::vector of pointers kept sorted by inserting each one at its
// std::lower_bound position. Both benchmarks insert pointers into the same items vector, so those
// items must stay unmoved while the list or vector is alive. Each runs at 64 and 4096 keys, and
// reports items per second counted as inserts.
struct Item {
    int key;
};

class KeyedList : public zr::TMySortedList<Item, int> {
public:
    KeyedList() : zr::TMySortedList<Item, int>(0, 64) {}
    // Compares by ordering rather than by a - b: keys span the whole int range, so subtracting
    // could overflow.
    int Compare(const int& a, const int& b) const override { return a < b ? -1 : a > b ? 1 : 0; }
    int KeyOf(Item* item) const override { return item->key; }
};

std::vector<Item> Items(std::size_t n) {
    std::vector<Item> items(n);
    // A fixed seed gives both benchmarks the same keys in the same order.
    std::mt19937 rng(7);
    for (auto& i : items) i.key = static_cast<int>(rng());
    return items;
}

void BM_SortedListInsert(benchmark::State& state) {
    auto items = Items(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        KeyedList list;
        for (auto& i : items) list.InsertSort(&i);
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Baseline_VectorInsert(benchmark::State& state) {
    auto items = Items(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::vector<Item*> v;
        for (auto& i : items)
            v.insert(std::lower_bound(v.begin(), v.end(), i.key, [](Item* a, int k) { return a->key < k; }), &i);
        benchmark::DoNotOptimize(v.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_SortedListInsert)->Arg(64)->Arg(4096);
BENCHMARK(BM_Baseline_VectorInsert)->Arg(64)->Arg(4096);
