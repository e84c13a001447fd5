#include "sketch/Widths.h"

namespace zr {

namespace {

// Calls f(k, part) for the parts k = 0, 1, ... of a criterion, as SplitCriterion
// describes them, without copying any.
template <class F> void ForEachPart(std::string_view criterion, F&& f) {
    if (criterion.empty()) return;
    std::string_view rest = criterion;
    for (int k = 0; k < kMaxCriterionParts; ++k) {
        const std::size_t at = FindExpressionSeparator(rest, std::string_view::npos, true);
        if (at == std::string_view::npos) {
            f(k, rest);
            return;
        }
        f(k, rest.substr(0, at));
        rest.remove_prefix(at + 1);
    }
}

} // namespace

std::vector<std::string> SplitCriterion(std::string_view criterion) {
    std::vector<std::string> parts;
    ForEachPart(criterion, [&](int, std::string_view part) { parts.emplace_back(part); });
    return parts;
}

int IntervalOf(double value, const std::array<double, kIntervals + 1>& top,
               const std::array<double, kIntervals + 1>& bottom) {
    for (int m = 1; m <= kIntervals; ++m)
        if (bottom[static_cast<std::size_t>(m)] <= value && value <= top[static_cast<std::size_t>(m)])
            return m;
    return -1;
}

TCriterionResult preshape(std::string_view criterion, const std::array<double, kIntervals + 1>& top,
                          const std::array<double, kIntervals + 1>& bottom, const ExpressionValues& values,
                          const ExpressionStrings& strings, const ExpressionEnvironment& env,
                          AliasCache* cache) {
    TCriterionResult r;
    // Every drawn element comes here: the text evaluated is kept in one buffer per
    // thread, so that a criterion costs no allocation.
    thread_local std::string text;
    ForEachPart(criterion, [&](int k, std::string_view part) {
        text.assign(part);
        const ExpressionResult e = EvaluateExpression(text, values, env, &strings, cache);
        if (!e.Ok()) return;
        r.slices[static_cast<std::size_t>(k) + 1] = e.value;
        const int interval = IntervalOf(e.value, top, bottom);
        if (k == 0) r.i1 = interval;
        if (k == 1) r.i2 = interval;
        if (k == 2) r.i3 = interval;
    });
    return r;
}

} // namespace zr
