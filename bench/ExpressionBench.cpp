// A typical link width criterion, "vol / cap * 10 + lanes" written with attribute
// aliases, evaluated for 1,000,000 links the way drawing does it: the element's values
// are loaded into the value record, the typed text is copied and evaluated. Against a
// hand-written loop that computes the same arithmetic (including the language's rule
// that 0 divided by anything is 0) from the same cells, as the baseline. A third run
// evaluates without the cache (translation and a full scan of the text every time),
// showing what the cache and its replayed recordings save. A fourth run classifies the
// links by the same text used as a link width criterion (split, evaluated with the cache,
// put in one of forty intervals), as drawing does: against the cached evaluation.

#include "calc/Aliases.h"
#include "calc/Expression.h"
#include "sketch/Widths.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kLinks = 1'000'000;
constexpr const char* kCriterion = "vol / cap * 10 + lanes";

class LinkEnvironment : public zr::ExpressionEnvironment {
public:
    zr::TEntityClass links;
    LinkEnvironment() {
        const char* aliases[] = {"vol", "cap", "lanes"};
        for (int n = 1; n <= 3; ++n)
            links.NewAttribute(1, n).SetAlias(aliases[n - 1]);
        links.Type(1).atcount = 3;
    }
    const zr::TEntityClass* LinkSchema() const override { return &links; }
    zr::ExpressionContext Context() const override { return zr::ExpressionContext::Link; }
    int EntityType() const override { return 1; }
};

// Three cells per link: volume, capacity, lanes.
const std::vector<zr::TValueCell>& Cells() {
    static const std::vector<zr::TValueCell> cells = [] {
        std::vector<zr::TValueCell> c;
        c.reserve(kLinks * 3);
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> volume(0, 4000), capacity(500, 2000);
        for (std::size_t i = 0; i < kLinks; ++i) {
            c.push_back(zr::TValueCell::FromReal(i % 10 == 0 ? 0 : volume(rng)));
            c.push_back(zr::TValueCell::FromReal(capacity(rng)));
            c.push_back(zr::TValueCell::FromReal(static_cast<double>(1 + rng() % 4)));
        }
        return c;
    }();
    return cells;
}

void RunEvaluator(benchmark::State& state, bool useCache) {
    const auto& cells = Cells();
    LinkEnvironment env;
    zr::AliasCache cache;
    zr::ExpressionValues values;
    std::string text;
    for (auto _ : state) {
        double sum = 0;
        for (std::size_t i = 0; i < kLinks; ++i) {
            values.LoadAttributes(env.links.Type(1), &cells[i * 3], 3);
            text = kCriterion;
            sum += zr::EvaluateExpression(text, values, env, nullptr, useCache ? &cache : nullptr).value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kLinks));
}

void BM_WidthCriterion(benchmark::State& state) {
    RunEvaluator(state, true);
}
void BM_WidthCriterionWithoutCache(benchmark::State& state) {
    RunEvaluator(state, false);
}

void BM_WidthClassification(benchmark::State& state) {
    const auto& cells = Cells();
    LinkEnvironment env;
    zr::AliasCache cache;
    zr::ExpressionValues values;
    const zr::ExpressionStrings strings{};
    std::array<double, zr::kIntervals + 1> top{}, bottom{};
    for (int m = 1; m <= zr::kIntervals; ++m)
        bottom[m] = (m - 1) * 2.5, top[m] = m * 2.5;
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (std::size_t i = 0; i < kLinks; ++i) {
            values.LoadAttributes(env.links.Type(1), &cells[i * 3], 3);
            sum += zr::preshape(kCriterion, top, bottom, values, strings, env, &cache).i1;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kLinks));
}

void BM_Baseline_HandWrittenLoop(benchmark::State& state) {
    const auto& cells = Cells();
    for (auto _ : state) {
        double sum = 0;
        for (std::size_t i = 0; i < kLinks; ++i) {
            const double vol = cells[i * 3].Real(), cap = cells[i * 3 + 1].Real(),
                         lanes = cells[i * 3 + 2].Real();
            const double ratio = vol == 0 ? 0 : (cap == 0 ? 0 : vol / cap);
            sum += (ratio == 0 ? 0 : ratio * 10) + lanes;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kLinks));
}

} // namespace

BENCHMARK(BM_WidthCriterion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidthCriterionWithoutCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidthClassification)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_HandWrittenLoop)->Unit(benchmark::kMillisecond);
