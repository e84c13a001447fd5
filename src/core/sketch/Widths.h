#pragma once
// Criteria of widths and sizes: each node or link type may carry a criterion, up to
// eleven expressions separated by ":". The values of the first three are classified
// into the forty intervals of the window's width record; the drawing routine turns the
// interval numbers into widths, sizes, colours, arrow sizes or polygon styles
// (NodeLinkDraw.h).

#include "calc/Expression.h"
#include "calc/NetworkEnvironment.h"
#include "files/WindowSettings.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

constexpr int kMaxCriterionParts = 11;

// The sub-expressions of a criterion. A separator is the first ":" outside single
// quotes and braces in what is left, scanned to its end (a criterion holds up to 255
// characters, and every one of them counts). A ":" that is the last character of the
// text separates even inside quotes or braces, so a criterion ending in ":" has an
// empty last part. At most eleven parts are formed; whatever follows the eleventh is
// ignored. An empty criterion has no parts.
std::vector<std::string> SplitCriterion(std::string_view criterion);

// The lowest interval m (1..40) with bottom[m] <= value <= top[m], or -1.
int IntervalOf(double value, const std::array<double, kIntervals + 1>& top,
               const std::array<double, kIntervals + 1>& bottom);

// What a criterion gives for one element.
struct TCriterionResult {
    // Intervals of expressions 1, 2 and 3; -1 when absent, failed or in no interval.
    int i1 = -1, i2 = -1, i3 = -1;
    // Values of expressions 1..11 in slots 1..11 (0 where absent or failed).
    std::array<double, kMaxCriterionParts + 1> slices{};
};

// Evaluates `criterion` for the element `env` is set to, with `values` and `strings`
// already loaded for it.
TCriterionResult preshape(std::string_view criterion, const std::array<double, kIntervals + 1>& top,
                          const std::array<double, kIntervals + 1>& bottom, const ExpressionValues& values,
                          const ExpressionStrings& strings, const ExpressionEnvironment& env,
                          AliasCache* cache = nullptr);

} // namespace zr
