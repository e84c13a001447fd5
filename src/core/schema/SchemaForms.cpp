/*
 * Provides the calculations that the schema editing forms rely on. These cover the number of tabs
 * and rows, tab captions built from attribute codes, the cutting of typed names and aliases, the
 * "&&"-separated hint lists paired by position with the code characters of a worksheet row, the
 * tooltips built from them, the six worksheet functions, and the enabling and checking of date
 * fields. The functions keep no state and can be called in any order. A category variable's hints
 * are matched to its codes by index, so SplitHints and JoinHints must keep empty hints in the
 * middle of the list.
 */
#include "schema/SchemaForms.h"

#include <algorithm>
#include <cmath>

namespace zr {

int TShrinkForm::VisibleTabs() const {
    // The number of valid rows divided by kRowsPerTab, rounded up; a negative count counts as 0,
    // and there is always at least one tab.
    return std::max(1, (std::max(NumberValid, 0) + kRowsPerTab - 1) / kRowsPerTab);
}

int TShrinkForm::RoomRows() const {
    // A tabbed form needs room for one tab's rows at most, an untabbed one for every valid row;
    // both are raised to MinimumLines.
    const int valid = Tabbed ? std::min(std::max(NumberValid, 0), kRowsPerTab) : std::max(NumberValid, 0);
    return std::max(valid, MinimumLines);
}

std::string AttributeTabCaption(int tab, int count) {
    const int first = kRowsPerTab * (tab - 1) + 1;
    const int last = std::min(kRowsPerTab * tab, std::min(count, kMaxAttributes));
    if (first < 1 || first > last) return {};
    // A block holds 35 attributes: a tab that crosses a block's end names both parts.
    const int blockEnd = ((first - 1) / 35 + 1) * 35;
    if (last > blockEnd)
        return AttributeCode(first) + "-" + AttributeCode(blockEnd) + "," + AttributeCode(blockEnd + 1) +
               "-" + AttributeCode(last);
    return AttributeCode(first) + "-" + AttributeCode(last);
}

std::string HintTabCaption(int tab, std::string_view codes) {
    const std::size_t first = static_cast<std::size_t>(kRowsPerTab * (tab - 1));
    if (tab < 1 || first >= codes.size()) return {};
    // The tab's slice of codes is shown by its first and last characters, the last cut short at
    // the end of the string.
    const std::size_t last = std::min(codes.size(), first + kRowsPerTab) - 1;
    return std::string(1, codes[first]) + " - " + std::string(1, codes[last]);
}

std::string CutName(std::string_view typed) {
    return std::string(typed.substr(0, kNameLength));
}

std::string CutAlias(std::string_view typed) {
    std::string alias;
    // The typed text is cut to 10 characters before its blanks are dropped, so "ab cd ef gh ij"
    // gives "abcdefg", while TAttrib::SetAlias would give "abcdefghij".
    for (char c : typed.substr(0, kAliasLength))
        if (c != ' ') alias.push_back(c);
    return alias;
}

int MaxVariables(char format) {
    switch (format) {
    case 'R':
    case 'I':
        return kMaxWorksheetRows;
    case 'C':
        return kMaxCategoryVars;
    default:
        return 0;
    }
}

bool HasWorksheetDefinition(char format, int variables) {
    return variables > 0 && (format == 'R' || format == 'C' || format == 'I');
}

// "a&&&&b" gives "a", "", "b"; a trailing "&&" adds no empty entry, and an empty hint gives none.
std::vector<std::string> SplitHints(std::string_view hint) {
    std::vector<std::string> out;
    while (!hint.empty()) {
        const std::size_t at = hint.find("&&");
        out.emplace_back(hint.substr(0, at));
        if (at == std::string_view::npos) break;
        hint.remove_prefix(at + 2);
    }
    return out;
}

std::string JoinHints(const std::vector<std::string>& hints) {
    // Trailing empty hints are dropped and each kept one is followed by "&&", so "a", "", "b", ""
    // becomes "a&&&&b&&", which SplitHints reads back as "a", "", "b".
    std::size_t m = hints.size();
    while (m > 0 && hints[m - 1].empty())
        --m;
    std::string out;
    for (std::size_t i = 0; i < m; ++i)
        out += hints[i] + "&&";
    return out;
}

std::string HintOf(const TWorkDef& row, char code) {
    // The hint lies at the position of the code's first occurrence in the subset; a code with no
    // hint at that position gets "".
    const std::size_t at = row.subset.find(code);
    if (at == std::string::npos) return {};
    const std::vector<std::string> hints = SplitHints(row.hint);
    return at < hints.size() ? hints[at] : std::string();
}

std::string CodesTip(const TWorkDef& row) {
    const std::vector<std::string> hints = SplitHints(row.hint);
    std::string tip;
    for (std::size_t i = 0; i < row.subset.size(); ++i) {
        if (!tip.empty()) tip += '\n';
        tip += row.subset[i];
        tip += '=';
        if (i < hints.size()) tip += hints[i];
    }
    return tip;
}

std::string CategoryTip(const TAttrib& attrib, std::string_view text) {
    std::string tip;
    const int n = std::clamp(attrib.wcount, 0, kMaxCategoryVars);
    for (int k = 1; k <= n; ++k) {
        const char c =
            static_cast<std::size_t>(k) <= text.size() ? text[static_cast<std::size_t>(k - 1)] : ' ';
        if (!tip.empty()) tip += '\n';
        tip += c;
        const TWorkDef* row =
            attrib.WorkSheet ? &attrib.WorkSheet->WorkDef[static_cast<std::size_t>(k)] : nullptr;
        // Without a worksheet every variable shows "=Invalid".
        if (row && row->subset.find(c) != std::string::npos)
            tip += "=" + HintOf(*row, c);
        else
            tip += "=Invalid";
    }
    return tip;
}

std::optional<double> WorksheetFunction(int wftype, const TWorksheetInputs& in) {
    const int n = std::clamp(in.n, 0, kMaxWorksheetRows);
    const auto& p = in.p;
    const auto& x = in.x;
    auto at = [](const auto& a, int k) { return a[static_cast<std::size_t>(k)]; };
    switch (wftype) {
    case 1: {
        // Linear: p0 + sum of pk*xk; with n 1, p0 2, p1 3 and x1 4 the result is 14.
        double r = at(p, 0);
        for (int k = 1; k <= n; ++k)
            r += at(p, k) * at(x, k);
        return r;
    }
    case 2: {
        // Power product p0 * product of xk^pk, worked in logarithms; p0 <= 0 contributes nothing
        // to the log, any xk <= 0 or a log of 80 or more gives no result.
        double l = at(p, 0) > 0 ? std::log(at(p, 0)) : 0.0;
        for (int k = 1; k <= n; ++k) {
            if (at(x, k) <= 0) return std::nullopt;
            l += at(p, k) * std::log(at(x, k));
        }
        if (std::abs(l) < 80) return std::exp(l);
        return std::nullopt;
    }
    case 3: {
        double l = 0;
        for (int k = 2; k <= n; ++k) {
            if (at(x, k) <= 0) return std::nullopt;
            l += at(p, k) * std::log(at(x, k));
        }
        // p1*x1 plus p0*x1 times the product of xk^pk for k >= 2.
        if (std::abs(l) < 80) return at(p, 1) * at(x, 1) + at(p, 0) * at(x, 1) * std::exp(l);
        return std::nullopt;
    }
    case 4: {
        double s = 0;
        for (int k = 1; k <= n; ++k) {
            // Sum of xk^pk with a nonpositive xk counting as 1, raised to p0; a power whose log is
            // 80 or more gives 0.
            const double t = at(x, k) > 0 ? at(p, k) * std::log(at(x, k)) : 0.0;
            if (std::abs(t) >= 80) return std::nullopt;
            s += std::exp(t);
        }
        if (!(s > 0)) return std::nullopt;
        const double u = at(p, 0) * std::log(s);
        return std::abs(u) < 80 ? std::exp(u) : 0.0;
    }
    case 5: {
        double l = at(p, 0);
        for (int k = 2; k <= n; ++k)
            l += at(p, k) * at(x, k);
        // Logistic: p1*x1 / (exp(p0 + sum over k >= 2 of pk*xk) + 1).
        if (std::abs(l) < 80) return at(p, 1) * at(x, 1) / (std::exp(l) + 1);
        // At 80 and above exp(L) + 1 swamps the numerator: keep the previous result.
        if (l >= 80) return std::nullopt;
        // At -80 or below exp(L) is negligible, so the quotient is p1*x1.
        return at(p, 1) * at(x, 1);
    }
    case 6: {
        double s = 0;
        for (int k = 1; k <= n; ++k) {
            if (at(p, k) == 0) return std::nullopt;
            s += at(x, k) / at(p, k);
        }
        // p0 divided by the sum of xk/pk; a zero pk or a zero sum gives no result.
        if (s != 0) return at(p, 0) / s;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

bool DateFieldEnabled(char format, int field) {
    switch (format) {
    case 'X':
        // Date-only values enable the fields up to the year, time-only values the fields from the
        // hour on.
        return field <= dfYear;
    case 'T':
        return field >= dfHour;
    default:
        return true;
    }
}

std::array<int, 6> DateFields(const MyDateTime& d) {
    // Missing parts appear as 255 (or 31900 for the year), so they fail CheckDateFields.
    return {d.Month, d.Day, d.Year + 1900, d.Hour, d.Min, d.Sec};
}

std::array<bool, 6> CheckDateFields(const std::array<int, 6>& f, char format) {
    std::array<bool, 6> bad{};
    auto outside = [](int v, int lo, int hi) { return v < lo || v > hi; };
    bad[dfMinute] = outside(f[dfMinute], 0, 59);
    bad[dfSecond] = outside(f[dfSecond], 0, 59);
    bad[dfHour] = outside(f[dfHour], 0, 23);
    // The year must fall within 1900..2155.
    bad[dfYear] = outside(f[dfYear], 1900, 2155);
    bad[dfMonth] = outside(f[dfMonth], 1, 12);
    int days = 31;
    switch (f[dfMonth]) {
    case 4:
    case 6:
    case 9:
    case 11:
        days = 30;
        break;
    case 2:
        // February's length comes from the year offset: 1901 gives 28, so day 29 is flagged.
        days = (f[dfYear] - 1900) % 4 == 0 ? 29 : 28;
        break;
    default:
        break;
    }
    bad[dfDay] = outside(f[dfDay], 1, days);
    // Fields the format disables are never flagged, whatever they hold.
    for (int i = 0; i < 6; ++i)
        if (!DateFieldEnabled(format, i)) bad[static_cast<std::size_t>(i)] = false;
    return bad;
}

} // namespace zr
