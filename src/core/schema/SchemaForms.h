#pragma once
// What the schema and attribute dialogs compute without any widget: the paging of
// their row lists, the captions of their tabs, how typed names and aliases are cut,
// the variable limits of each format, the hint lists of categorical variables, the
// functions of real worksheets and the checks of the date work sheet.

#include "schema/EntityClasses.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

// ---- paged row lists ------------------------------------------------------------------

constexpr int kRowsPerTab = 10;

// A form of rows opened with `numberValid` rows, `minimumLines` of room at least.
struct TShrinkForm {
    int NumberValid = 0;
    int MinimumLines = 0;
    bool Tabbed = false;

    // Whether row i (1-based) is shown.
    bool RowVisible(int i) const { return i >= 1 && i <= NumberValid; }
    // Number of tabs shown: tab k shows while 10(k-1) < NumberValid (at least one).
    int VisibleTabs() const;
    // Rows the form keeps room for: the valid rows (of the first tab when tabbed),
    // never fewer than MinimumLines.
    int RoomRows() const;
};

// Caption of tab `tab` (1-based) of a form listing attributes 1..count by their codes:
// "A1-Aa", "Av-Az,B1-B5" where a tab crosses from one block to the next.
std::string AttributeTabCaption(int tab, int count);
// Caption of tab `tab` of the hints of `codes` (ten codes a tab): "a - j".
std::string HintTabCaption(int tab, std::string_view codes);

// ---- typed texts ---------------------------------------------------------------------

// A typed name as stored: its first 30 characters.
std::string CutName(std::string_view typed);
// A typed alias as stored: its first 10 characters without their blanks.
std::string CutAlias(std::string_view typed);

// The largest variable count of a format: 10 for reals and integers, 8 for categories,
// 0 (the count is disabled) for dates, times and strings.
int MaxVariables(char format);
// Whether an attribute of this format and count has a worksheet to define.
bool HasWorksheetDefinition(char format, int variables);

// ---- hints ---------------------------------------------------------------------------

// The hints of a categorical variable, code by code (its hint text splits at "&&").
std::vector<std::string> SplitHints(std::string_view hint);
// The hint text of per-code hints: each up to the last non-empty one followed by "&&";
// empty when none has a hint.
std::string JoinHints(const std::vector<std::string>& hints);
// The hint of `code` in a variable's codes, or empty.
std::string HintOf(const TWorkDef& row, char code);
// One line per code of the variable: the code, "=" and its hint.
std::string CodesTip(const TWorkDef& row);
// The tool tip of a category value: per variable 1..wcount the value's character
// followed by "=" and its hint, or by "=Invalid" when it is not one of the codes.
std::string CategoryTip(const TAttrib& attrib, std::string_view text);

// ---- real worksheets -----------------------------------------------------------------

// The names of the function types 0..5 as the list offers them.
constexpr std::array<std::string_view, 6> kWorksheetFunctions = {"Expression ", "Linear",   "Multiplic",
                                                                 "C+Multiplic", "Harmonic", "Logit"};

// Inputs of one computation: parameters p0..pn and variables x1..xn (index 0 unused).
struct TWorksheetInputs {
    int n = 0;
    std::array<double, kMaxWorksheetRows + 1> p{};
    std::array<double, kMaxWorksheetRows + 1> x{};
};

// The result of function type 1..6; nullopt where the previous result is kept.
// Type 0 (an expression) is evaluated by the caller.
std::optional<double> WorksheetFunction(int wftype, const TWorksheetInputs& in);

// ---- date work sheet -------------------------------------------------------------------

// The six fields: month, day, year (full), hour, minute, second.
enum TDateField { dfMonth, dfDay, dfYear, dfHour, dfMinute, dfSecond };
constexpr std::array<std::string_view, 6> kDateFieldLabels = {
    "Month (1..12)", "Day (1..31)", "Year", "Hour (0..23)", "Minute (0..59)", "Second (0..59)"};
// Whether the field is editable for format D, X or T.
bool DateFieldEnabled(char format, int field);
// The numbers a date shows (missing parts as stored: 255, year 31900).
std::array<int, 6> DateFields(const MyDateTime& date);
// Which fields are out of range (only the enabled ones are checked).
std::array<bool, 6> CheckDateFields(const std::array<int, 6>& fields, char format);

} // namespace zr
