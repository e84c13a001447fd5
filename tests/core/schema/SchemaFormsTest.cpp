/*
 * Checks the helpers behind the schema dialogs: captions of the ten-attribute tabs, how many tabs
 * and rows a shrinking form shows, name and alias cuts, variable limits per format, "&&"-joined
 * hint lists and category tips, the closed-form worksheet functions, and per-part checks of dates.
 * Each check is a direct call with the expected result.
 */
#include "schema/SchemaForms.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zr {
namespace {

// Each tab holds ten attributes: tab 4 covers 31 to 40, which crosses from group A to group B
// after 35, so its caption lists both ranges, and a tab past the last attribute gets "".
TEST(SchemaFormsTest, TabsAreCaptionedWithTheCodesOfTheirFirstAndLastAttributes) {
    struct Case {
        int count, tab;
        const char* caption;
    };
    const Case cases[] = {
        {5, 1, "A1-A5"},
        {31, 4, "Av-Av"},
        {35, 4, "Av-Az"},
        {36, 4, "Av-Az,B1-B1"},
        {40, 4, "Av-Az,B1-B5"},
        {45, 5, "B6-Ba"},
        {100, 1, "A1-Aa"},
        {100, 2, "Ab-Ak"},
        {100, 3, "Al-Au"},
        {100, 4, "Av-Az,B1-B5"},
        {100, 5, "B6-Bf"},
        {100, 6, "Bg-Bp"},
        {100, 7, "Bq-Bz"},
        {100, 8, "C1-Ca"},
        {100, 9, "Cb-Ck"},
        {100, 10, "Cl-Cu"},
        {45, 6, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AttributeTabCaption(c.tab, c.count), c.caption) << c.count << " attributes, tab " << c.tab;

    // Tabs show while they have rows; the form keeps room for its minimum.
    EXPECT_EQ((TShrinkForm{45, 0, true}.VisibleTabs()), 5);
    // One tab per ten rows, rounding up: 10 rows need one tab, 11 two and 45 five.
    EXPECT_EQ((TShrinkForm{10, 0, true}.VisibleTabs()), 1);
    EXPECT_EQ((TShrinkForm{11, 0, true}.VisibleTabs()), 2);
    // Room here is the row count up to ten; with false as the last field the middle value 6 is
    // kept even for three rows, and row 4 past the three rows is not shown.
    EXPECT_EQ((TShrinkForm{3, 0, true}.RoomRows()), 3);
    EXPECT_EQ((TShrinkForm{45, 0, true}.RoomRows()), 10);
    EXPECT_EQ((TShrinkForm{3, 6, false}.RoomRows()), 6);
    EXPECT_FALSE((TShrinkForm{3, 6, false}.RowVisible(4)));

    // Hint tabs take ten codes each: the first shows a - j, the second the rest, k - m.
    EXPECT_EQ(HintTabCaption(1, "abcdefghijklm"), "a - j");
    EXPECT_EQ(HintTabCaption(2, "abcdefghijklm"), "k - m");
}

TEST(SchemaFormsTest, NamesAliasesLimitsAndHints) {
    // The alias keeps its first ten characters, without their blanks.
    EXPECT_EQ(CutAlias("ab cd efghijk"), "abcdefgh");
    // Names are cut to 30 characters.
    EXPECT_EQ(CutName(std::string(40, 'x')).size(), 30u);

    // Real and integer attributes allow ten worksheet variables, categories eight, the other
    // formats none.
    EXPECT_EQ(MaxVariables('R'), 10);
    EXPECT_EQ(MaxVariables('I'), 10);
    EXPECT_EQ(MaxVariables('C'), 8);
    for (char f : {'D', 'X', 'T', 'S'})
        EXPECT_EQ(MaxVariables(f), 0) << f;

    // Each hint is followed by "&&" and trailing empty hints are dropped, so the five hints keep
    // low, "" and high, and all-empty hints give ""; SplitHints returns those three.
    EXPECT_EQ(JoinHints({"low", "", "high", "", ""}), "low&&&&high&&");
    EXPECT_EQ(JoinHints({"", ""}), "");
    EXPECT_EQ(SplitHints("low&&&&high&&"), (std::vector<std::string>{"low", "", "high"}));

    TAttrib a;
    a.aformat = 'C';
    a.wcount = 2;
    a.WorkSheet = std::make_unique<TWorkSheet>();
    a.WorkSheet->WorkDef[1] = {0, 0, "Use", "RC", "Residential&&Commercial&&", 0, 0};
    a.WorkSheet->WorkDef[2] = {0, 0, "Level", "HL", "", 0, 0};
    // For each typed code the tip shows code=hint from that position's row: C is in "RC" with hint
    // Commercial, H is in "HL" with no hint, and a code outside its subset reads Invalid.
    EXPECT_EQ(CategoryTip(a, "CH"), "C=Commercial\nH=");
    EXPECT_EQ(CategoryTip(a, "XQ"), "X=Invalid\nQ=Invalid");
    EXPECT_EQ(CodesTip(a.WorkSheet->WorkDef[1]), "R=Residential\nC=Commercial");
}

// An empty result means the caller keeps its previous one. Type 1 gives p0 + p1 x1 = 1 + 2 * 3 =
// 7, and type 6 gives 6 / (1/1 + 2/2) = 3. Type 5 halves p1 x1 at L = 0 (12 / 2 = 6) and reaches
// p1 x1 = 12 at L = -100.
TEST(SchemaFormsTest, WorksheetFunctionsKeepThePreviousResultWhereTheyCannotCompute) {
    auto in = [](std::vector<double> p, std::vector<double> x) {
        TWorksheetInputs w;
        // n is the number of variables; p is filled from index 0 while x starts at index 1, so
        // x[1] is the first variable.
        w.n = static_cast<int>(x.size());
        for (std::size_t k = 0; k < p.size(); ++k)
            w.p[k] = p[k];
        for (std::size_t k = 0; k < x.size(); ++k)
            w.x[k + 1] = x[k];
        return w;
    };
    struct Case {
        int type;
        TWorksheetInputs inputs;
        std::optional<double> result;
    };
    const Case cases[] = {
        {1, in({1, 2}, {3}), 7.0},
        {2, in({2, 1}, {0}), std::nullopt},            // x1 <= 0 keeps
        {2, in({2, 1}, {3}), 6.0},                     // exp(ln 2 + ln 3)
        {2, in({1, 100}, {3}), std::nullopt},          // |L| >= 80 keeps
        {3, in({2, 1, 1}, {4, 5}), 4.0 + 2 * 4 * 5.0}, // p1 x1 + p0 x1 exp(p2 ln x2)
        {4, in({1, 1, 1}, {2, 3}), 5.0},               // (x1 + x2)^1
        {4, in({1, 100}, {3}), std::nullopt},
        {5, in({0, 4}, {3}), 6.0},           // L = 0: p1 x1 / 2
        {5, in({80, 4}, {3}), std::nullopt}, // L = 80 exactly keeps, as above 80
        {5, in({-100, 4}, {3}), 12.0},
        {6, in({6, 1, 2}, {1, 2}), 3.0},    // p0 / (x1/p1 + x2/p2)
        {6, in({6, 0}, {1}), std::nullopt}, // a zero parameter keeps
        {0, in({1}, {1}), std::nullopt},    // expressions are the caller's
    };
    for (const Case& c : cases) {
        const auto r = WorksheetFunction(c.type, c.inputs);
        ASSERT_EQ(r.has_value(), c.result.has_value()) << "type " << c.type;
        if (r) {
            EXPECT_NEAR(*r, *c.result, 1e-9) << "type " << c.type;
        }
    }
}

// A true flag marks a part in error: 29 February fails in 2001 and not in 2000, and in the third
// case April 31, year 2156, hour 24 and minute 60 fail while second 59 does not.
TEST(SchemaFormsTest, DateFieldsAreCheckedForTheEditedPartsOnly) {
    // month, day, year, hour, minute, second
    EXPECT_EQ(CheckDateFields({2, 29, 2001, 0, 0, 0}, 'D'), (std::array<bool, 6>{false, true}));
    EXPECT_EQ(CheckDateFields({2, 29, 2000, 0, 0, 0}, 'D'), (std::array<bool, 6>{}));
    EXPECT_EQ(CheckDateFields({4, 31, 2156, 24, 60, 59}, 'D'),
              (std::array<bool, 6>{false, true, true, true, true, false}));
    // A date attribute has no time: its missing time parts are not errors.
    EXPECT_EQ(CheckDateFields({1, 31, 1900, 255, 255, 255}, 'X'), (std::array<bool, 6>{}));
    // Missing time parts (255) under 'X' and the date parts under 'T' are not checked, so month
    // 13, day 0 and year 31900 pass here.
    EXPECT_EQ(CheckDateFields({13, 0, 31900, 23, 59, 59}, 'T'), (std::array<bool, 6>{}));
    // DateFieldEnabled tells which parts a format edits: 'X' the year and not the hour, 'T' not
    // the month.
    EXPECT_TRUE(DateFieldEnabled('X', dfYear));
    EXPECT_FALSE(DateFieldEnabled('X', dfHour));
    EXPECT_FALSE(DateFieldEnabled('T', dfMonth));
    // A default value, every part missing, shows as these field numbers.
    EXPECT_EQ(DateFields(MyDateTime{}), (std::array<int, 6>{255, 255, 31900, 255, 255, 255}));
}

} // namespace
} // namespace zr
