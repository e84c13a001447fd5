#include "sketch/Widths.h"

namespace zr {

std::vector<std::string> SplitCriterion(std::string_view criterion) {
    std::vector<std::string> parts;
    if (criterion.empty()) return parts;
    std::string_view rest = criterion;
    while (static_cast<int>(parts.size()) < kMaxCriterionParts) {
        const std::size_t at = FindExpressionSeparator(rest, std::string_view::npos, true);
        if (at == std::string_view::npos) {
            parts.emplace_back(rest);
            break;
        }
        parts.emplace_back(rest.substr(0, at));
        rest.remove_prefix(at + 1);
        if (static_cast<int>(parts.size()) == kMaxCriterionParts) break;
    }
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
    std::vector<std::string> parts = SplitCriterion(criterion);
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const ExpressionResult e = EvaluateExpression(parts[k], values, env, &strings, cache);
        if (!e.Ok()) continue;
        r.slices[k + 1] = e.value;
        const int interval = IntervalOf(e.value, top, bottom);
        if (k == 0) r.i1 = interval;
        if (k == 1) r.i2 = interval;
        if (k == 2) r.i3 = interval;
    }
    return r;
}

} // namespace zr
