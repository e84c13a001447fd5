// Triangulation of points with known elevations and interpolation at as many other
// positions, against a stable sort of the same points by x (the first step of every
// mesh) as the baseline.

#include "geo/Delaunay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Times building a Delaunay mesh from n random points with elevations, both on its own and
// followed by an elevation lookup at n other points, against copying the same points and
// stable-sorting them by x. Known points come from seed 1 and queries from seed 2, so all three
// benchmarks work on identical known points. Coordinates lie in ±500000 and elevations in 0 to
// 1e7, all rounded to whole numbers.
struct Sample {
    double x, y, z;
};

std::vector<Sample> Samples(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> pos(-500000, 500000), elev(0, 1e7);
    std::vector<Sample> v(n);
    for (auto& s : v)
        s = {std::nearbyint(pos(rng)), std::nearbyint(pos(rng)), std::nearbyint(elev(rng))};
    return v;
}

void BM_TriangulateAndInterpolate(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto known = Samples(n, 1);
    const auto queries = Samples(n, 2);
    for (auto _ : state) {
        zr::TDelaunay mesh;
        for (const auto& s : known)
            mesh.AddPoint(s.x, s.y, s.z);
        mesh.Mesh();
        // Summing the looked-up elevations keeps the lookups from being optimised away.
        std::int64_t sum = 0;
        for (const auto& q : queries)
            sum += mesh.FindElevation(q.x, -q.y);
        benchmark::DoNotOptimize(sum);
        // Set on every iteration, so the counter reports the triangle count of the last mesh.
        state.counters["triangles"] = mesh.HowMany();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Triangulate(benchmark::State& state) {
    const auto known = Samples(static_cast<std::size_t>(state.range(0)), 1);
    for (auto _ : state) {
        zr::TDelaunay mesh;
        for (const auto& s : known)
            mesh.AddPoint(s.x, s.y, s.z);
        mesh.Mesh();
        benchmark::DoNotOptimize(mesh.HowMany());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Baseline_StableSortByX(benchmark::State& state) {
    const auto known = Samples(static_cast<std::size_t>(state.range(0)), 1);
    for (auto _ : state) {
        // The copy is timed, matching the cost of feeding every point into the mesh in the other
        // benchmarks.
        auto copy = known;
        std::stable_sort(copy.begin(), copy.end(),
                         [](const Sample& a, const Sample& b) { return a.x < b.x; });
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_TriangulateAndInterpolate)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Triangulate)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_StableSortByX)->Arg(100000)->Unit(benchmark::kMillisecond);
