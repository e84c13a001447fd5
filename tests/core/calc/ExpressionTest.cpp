/*
 * Drives EvaluateExpression against a FakeEnvironment and checks the value, the error position
 * and, where names are involved, the rewritten text it leaves behind. Most tests feed tables of
 * cases through RunCases, which goes through Eval, so every result is also checked to be finite
 * and never a negative zero. An error position of 0 means success; otherwise it is 1-based, and
 * the tables show it often points just past the offending text, as '1/0' reports 4. Later tests
 * cover the alias cache, input limits, raw date cells, attribute loading and the error display.
 */
#include "calc/Expression.h"
#include "FakeExpressionEnvironment.h"
#include "calc/Aliases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

namespace zr {
namespace {

// Keeps the text after evaluation, since EvaluateExpression rewrites aliases and property names in
// the string it is given.
struct Outcome {
    double value;
    int errorPos;
    std::string text;
};

Outcome Eval(std::string text, const ExpressionEnvironment& env, const ExpressionValues& values = {},
             const ExpressionStrings* strings = nullptr) {
    const ExpressionResult r = EvaluateExpression(text, values, env, strings);
    // No case may produce an infinity or NaN; failures must show up in errorPos instead.
    EXPECT_TRUE(std::isfinite(r.value)) << text;
    return {r.value, r.errorPos, text};
}

// Negative, so it cannot clash with a real position; RunCases then only requires some nonzero
// errorPos.
constexpr int kAnyError = -1;

struct Case {
    const char* text;
    double value;
    int errorPos; // kAnyError: some position
};

void RunCases(const std::vector<Case>& cases, const ExpressionEnvironment& env,
              const ExpressionValues& values = {}, const ExpressionStrings* strings = nullptr) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome o = Eval(c.text, env, values, strings);
        EXPECT_DOUBLE_EQ(o.value, c.value);
        // Checked only for expected zeros, because == treats -0.0 and +0.0 as equal.
        if (c.value == 0) {
            EXPECT_FALSE(std::signbit(o.value)); // never negative zero
        }
        if (c.errorPos == kAnyError)
            EXPECT_NE(o.errorPos, 0);
        else
            EXPECT_EQ(o.errorPos, c.errorPos);
    }
}

TEST(ExpressionTest, ArithmeticAndPrecedence) {
    FakeEnvironment env;
    // On error the value is what was reached before the failure, so '(1+2' gives 3 with error 5.
    // '0/0', '0^-1' and an underflowing '1E-400' give 0 without an error, whereas '1/0' and an
    // overflowing '1E400' are errors. D divides whole numbers, and M keeps the dividend's sign, so
    // (0-7) M 2 is -1.
    RunCases(
        {
            {"2+3*4", 14, 0},    {"2^3^2", 64, 0},
            {"-2^2", -2, 4}, // no real power of a negative number
            {"0^-1", 0, 0},      {"2 ^ 0.5", std::sqrt(2.0), 0},
            {"3 > 2 + 1", 2, 0}, // one level: (3 > 2) + 1
            {"10-4-3", 3, 0},    {"5 % 7", 5, 0},
            {"0 % 7", 7, 0},     {"3 & 9", 3, 0},
            {"3 | 9", 9, 0},     {"7 D 2", 3, 0},
            {"7 M 2", 1, 0},     {"(0-7) M 2", -1, 0},
            {"6.5 D 1", 6, 0}, // operands round halves to even
            {"7.5 D 1", 8, 0},   {"0 * (1/0)", 0, 9},
            {"1/0", 0, 4},       {"0/0", 0, 0},
            {"5 D 0", 0, 6},     {"1E300 D 1", 0, 10},
            {"1E308*10", 0, 9},  {"1E400", 0, 6},
            {"1E-400", 0, 0},    {"1.5E+2", 150, 0},
            {".25", 0.25, 0},    {"1 2", 0, 4},
            {".", 0, 2},         {"2*", 0, 3},
            {"--2", -2, 2}, // one minus at most: the second one is a subtraction
            {"(1+2", 3, 5},      {"(1+2))", 3, 6},
            {"", 0, 0},          {"   ", 0, 0},
            {"+7", 7, 0},        {"+1/0", 0, 5},
            {"+(1", 1, 4},
        },
        env);
}

TEST(ExpressionTest, Functions) {
    FakeEnvironment env;
    ExpressionValues values;
    values.SetReal(1, 0.5);
    // Slot 1 holds 0.5, so 'SINA1' reads as SIN of A1. ROUND takes halves away from zero, and
    // 0.49999999999999994 must give 0, which floor(x + 0.5) would turn into 1. INT and TRUNC both
    // cut toward zero, and FACT accepts 170 at most.
    RunCases(
        {
            {"SIN 0", 0, 0},
            {"SIN(0)", 0, 0},
            {"SINA1", std::sin(0.5), 0}, // names match by prefix
            {"SQRT 16 + 1", 5, 0},
            {"SQR 4", 16, 0},
            {"SIGN(-3)", -1, 0},
            {"SIGN 0", 0, 0},
            {"FABS(0-2.5)", 2.5, 0},
            {"FCOS 0", 1, 0},
            {"FATAN 1", std::atan(1.0), 0},
            {"LOG 1000", 3, 0},
            {"EXP 0", 1, 0},
            {"INT(0-2.7)", -2, 0},
            {"TRUNC 2.7", 2, 0},
            {"INT(-0.3)", 0, 0},
            {"ROUND(-0.3)", 0, 0},
            {"TRUNC(-0.4)", 0, 0},
            {"(0-1)*0", 0, 0},
            {"FRAC 2.75", 0.75, 0},
            {"!0", 1, 0},
            {"NOT 3", 0, 0},
            {"RAD 180", std::numbers::pi, 0},
            {"DEG(RAD 90)", 90, 0},
            {"FASIN 1", std::asin(1.0), 0},
            {"TAN 0", 0, 0},
            {"LOC 4", 4, 0},
            {"RIGHT 4", 4, 0},
            {"ROUND 2.5", 3, 0},
            {"ROUND 2.49", 2, 0},
            {"ROUND 0.49999999999999994", 0, 0},
            {"ROUND(0-2.7)", -3, 0},
            {"ROUND(0-2.5)", -3, 0},
            {"ROUND(0-2.4)", -2, 0},
            {"FACT 0", 1, 0},
            {"FACT 5.9", 120, 0},
            {"FACT 170", 7.257415615307994e306, 0},
            {"FACT 171", 0, 9},
            {"FACT 1E9", 0, 9},
            {"FACT(0-1)", 0, 10},
            {"FACT -1", 0, 6},
            {"LN 0", 0, 5},
            {"LOG(0-1)", 0, 9},
            {"SQRT(0-1)", 0, 10},
            {"FACOS 2", 0, 8},
            {"EXP 1000", 0, 9},
            {"SIN", 0, 4},
            {"FOO 1", 0, 1},
        },
        env, values);
}

TEST(ExpressionTest, RandomIsBelowItsArgumentAndNotTheSameEveryTime) {
    FakeEnvironment env;
    // With ownRandom the fake returns n - 1, so 'RAND 10' gives 9. 'RAND 1E300' is refused at 11,
    // just past its 10 characters.
    RunCases({{"RAND 10", 9, 0}, {"RAND 0", 0, 0}, {"RAND 1", 0, 0}, {"RAND 1E300", 0, 11}}, env);

    env.ownRandom = false; // the generator of the program, seeded once
    std::set<double> seen;
    for (int i = 0; i < 20; ++i) {
        const Outcome o = Eval("RAND 1000000", env);
        ASSERT_EQ(o.errorPos, 0);
        ASSERT_GE(o.value, 0);
        ASSERT_LT(o.value, 1000000);
        seen.insert(o.value);
    }
    // Twenty draws from the program's generator must produce at least two distinct values.
    EXPECT_GT(seen.size(), 1u);
}

TEST(ExpressionTest, LayerFunctionFollowsThresholdsAndZoom) {
    FakeEnvironment env;
    env.layers[3] = 10;
    env.layers[4] = 14;
    // At zoom 13, layer 3 with threshold 10 is visible and layer 4 with threshold 14 is not. A
    // zero threshold, an index outside the 11 layers or a huge argument all give 0 without error.
    RunCases(
        {{"LAYER 3", 1, 0}, {"LAYER 4", 0, 0}, {"LAYER 5", 0, 0}, {"LAYER 11", 0, 0}, {"LAYER 1E30", 0, 0}},
        env);
    // Raising the zoom to layer 4's threshold makes it visible.
    env.zoom = 14;
    RunCases({{"LAYER 4", 1, 0}}, env);
}

TEST(ExpressionTest, TextsCompareWithWildcardsAndContainment) {
    FakeEnvironment env;
    // '?' matches any one character, and '=' needs equal lengths, so 'ABC' = 'ABCD' fails. '>' and
    // '>=' ask whether the left text contains the right one, '<' and '<=' the reverse, and '#' and
    // '<>' mean not equal. Arithmetic on a text or an unclosed quote is an error.
    RunCases(
        {
            {"'ABC' = 'A?C'", 1, 0},
            {"'ABC' = 'ABD'", 0, 0},
            {"'ABC' # 'ABD'", 1, 0},
            {"'ABC' <> 'ABC'", 0, 0},
            {"'ABC' = 'ABCD'", 0, 0},
            {"'ABC' > 'B'", 1, 0},
            {"'ABC' >= 'D'", 0, 0},
            {"'B' < 'ABC'", 1, 0},
            {"'B' <= 'XYZ'", 0, 0},
            {"'ab' = 'AB'", 0, 0}, // texts keep their case
            {"'a b' = 'a b'", 1, 0},
            {"'ABC' + 1", 0, 9},
            {"'X' + 'Y'", 0, 10},
            {"'ABC", 0, 5},
        },
        env);
}

TEST(ExpressionTest, DatesCompareFieldByField) {
    FakeEnvironment env;
    // A '?' field matches anything. A date without a year takes the year of the fake's Today, and
    // a two-digit 21 reads as 2021. Impossible fields, such as 2/30/2020, month 13 or hour 24,
    // give 0. An unknown month reads as 255, and adding to or subtracting dates is an error.
    RunCases(
        {
            {"{3/15/2004} < {3/16/2004}", 1, 0},
            {"{3/15/2004} <= {3/15/2004}", 1, 0},
            {"{3/15/2004} >= {3/16/2004}", 0, 0},
            {"{?/15/2004} = {3/15/2004}", 1, 0},
            {"{3/15/2004} = {3/15/2005}", 0, 0},
            {"{3/15/?} = {3/15/2005}", 1, 0},
            {"{1/1/2000,10:00:00} > {1/1/2000,9:59:59}", 1, 0},
            {"YEAR {3/15/2004}", 2004, 0},
            {"YEAR {1/1/21}", 2021, 0},
            {"YEAR {1/1}", 2026, 0},
            {"YEAR {1/1/5000}", 1900 + 3100, 0},
            {"YEAR {1/1/7000}", 1900, 0}, // above 4100 as stored
            {"MONTH {13/1/2000}", 0, 0},
            {"DAY {2/30/2020}", 0, 0},
            {"DAY {2/29/2020}", 29, 0},
            {"DAY {2/29/2021}", 0, 0},
            {"DAY {4/31/2021}", 0, 0},
            {"HOUR {1/1/2000,13:30:15}", 13, 0},
            {"MIN {1/1/2000,13:30:15}", 30, 0},
            {"SEC {1/1/2000,13:30:15}", 15, 0},
            {"HOUR {1/1/2000,24:00:00}", 0, 0},
            {"MONTH {?/1/2000}", 255, 0},
            {"{3/15/2004} + 1", 0, 15},
            {"{3/15/2004} - {3/15/2004}", 0, 26},
            {"{1/1/2000 and then a very long text}", 0, 32},
        },
        env);
}

TEST(ExpressionTest, AttributeParameterAndVariableReferences) {
    FakeEnvironment env;
    ExpressionValues values;
    values.SetReal(0, 4);
    values.SetReal(1, 2);
    values.SetReal(2, 3);
    values.SetReal(3, 4);
    values.SetReal(36, 10);
    values.SetReal(75, 20);
    values.SetReal(100, 30);
    values.SetReal(6, std::nan(""));
    values.params[1] = 1;
    values.params[35] = 2;
    values.variables[10] = 7;
    // A category of code length 3 and a text attribute.
    values.attribs[4] = TValueCell{{'A', 'B', 'C', 0x01, 'Z', ' ', ' ', ' '}};
    // A positive kind marks a category of that code length, so A4 equals 'ABC' but not 'ABC '.
    // Slot 5 is a text slot read through the strings map.
    values.kinds[4] = 3;
    values.kinds[5] = kindString;
    ExpressionStrings strings;
    strings[5] = "Main Street";

    // The expected values fix the naming: B1 reads slot 36, C5 slot 75 and CU slot 100, with a
    // digit or letter counting 0-9 and then A=10 to Z=35. So PZ is parameter 35 and VA variable
    // 10. A1_A3 sums slots 1 to 3 (2+3+4=9), while A3_A1 gives 4, the value of A3.
    RunCases(
        {
            {"A0", 4, 0},          {"A1_A3", 9, 0},       {"A3_A1", 4, 0},
            {"A1_X3", 9, 0}, // the second letter is not checked
            {"P1_PZ", 3, 0},       {"PZ", 2, 0},          {"VA", 7, 0},
            {"B1", 10, 0},         {"C5", 20, 0},         {"CU", 30, 0},
            {"CV", 0, 1},                        // beyond attribute 100
            {"1+CZ", 1, 3},        {"A6", 0, 1}, // a real slot that is not a number
            {"A1_A", 0, 5},        {"A4 = 'ABC'", 1, 0},  {"A4 = 'A?C'", 1, 0},
            {"A4 = 'ABC '", 0, 0}, {"A5 > 'Main'", 1, 0}, {"A5 = 'Main Street'", 1, 0},
            {"A5 + 1", 0, 6},
        },
        env, values, &strings);
}

TEST(ExpressionTest, NetworkWideReferences) {
    FakeEnvironment env;
    // S codes read systemValues and systemTexts by number or by alias. The category compares only
    // its wcount of 2 bytes, so 'XY' matches, and the date packed with Year 104 matches the typed
    // 2004. S0 is refused, unnamed slots read 0, and SQR and SEC still parse as functions.
    env.AddAttribute(env.system, 1, 1, "Fare", "fare");
    env.AddAttribute(env.system, 1, 2, "Name", "", 'S');
    env.AddAttribute(env.system, 1, 3, "Opened", "", 'X');
    env.AddAttribute(env.system, 1, 4, "Class", "", 'C', 2);
    env.systemValues[1] = TValueCell::FromReal(2.5);
    env.systemTexts[2] = "Metro";
    MyDateTime opened;
    opened.Year = 104;
    opened.Month = 3;
    opened.Day = 15;
    env.systemValues[3] = opened.Pack();
    env.systemValues[4] = TValueCell{{'X', 'Y', 'Q', 'Q', 'Q', 'Q', 'Q', 'Q'}};
    RunCases(
        {
            {"S1 * 2", 5, 0},
            {"FARE * 2", 5, 0},
            {"S2 = 'Metro'", 1, 0},
            {"S3 = {3/15/2004}", 1, 0},
            {"S4 = 'XY'", 1, 0},
            {"S1_S1", 2.5, 0},
            {"S0", 0, 1},
            {"2+S5", 2, 0}, // unnamed network-wide slots read as 0
            {"SZ+1", 1, 0},
            {"S1_S9", 2.5, 0},
            {"S5_SZ", 0, 0},
            {"SQR 3", 9, 0},
            {"SEC {1/1/2000,1:2:3}", 3, 0},
        },
        env);
}

TEST(ExpressionTest, ElementPropertiesByCodeAndName) {
    FakeEnvironment env;
    // Property codes are letters or signs read through ElementNumber and ElementText. A typed name
    // is rewritten to its code padded with spaces to the typed length, so 'NodeX' becomes 'NX   '
    // and error positions still fit the text.
    env.context = ExpressionContext::Node;
    env.numbers = {{'X', 100}, {'Y', -50}, {'E', 0}, {'-', 12.5}, {'M', std::nan("")}};
    env.texts = {{'B', "Depot"}, {'(', "first note"}};
    ExpressionValues values;
    values.SetReal(0, 3); // the node's layer

    struct NameCase {
        const char* typed;
        const char* translated;
        double value;
        int errorPos;
    };
    auto check = [&](const auto& cases) {
        for (const NameCase& c : cases) {
            SCOPED_TRACE(c.typed);
            const Outcome o = Eval(c.typed, env, values);
            EXPECT_EQ(o.text, c.translated);
            EXPECT_DOUBLE_EQ(o.value, c.value);
            EXPECT_EQ(o.errorPos, c.errorPos);
        }
    };
    // 'Layer' becomes A0, the node's layer slot, even before a number, so 'LAYER 3' no longer
    // calls the LAYER function and fails at 7. Text inside quotes is left as typed.
    const NameCase nodeCases[] = {
        {"NodeX", "NX   ", 100, 0},
        {"nodex + 1", "NX    + 1", 101, 0},
        {"NX+NY", "NX+NY", 50, 0},
        {"N-", "N-", 12.5, 0},
        {"long", "N-  ", 12.5, 0},
        {"NB = 'Depot'", "NB = 'Depot'", 1, 0},
        {"N( > 'note'", "N( > 'note'", 1, 0},
        {"N) = ''", "N) = ''", 1, 0},
        {"NZ", "NZ", 0, 0}, // not a property: 0 without error
        {"N", "N", 0, 0},
        {"NM", "NM", 0, 3}, // a property that is not a number
        {"Layer", "A0   ", 3, 0},
        {"LAYER 3", "A0    3", 3, 7},
        {"'NodeX' = 'NodeX'", "'NodeX' = 'NodeX'", 1, 0},
    };
    check(nodeCases);

    env.context = ExpressionContext::Link;
    env.numbers = {{'E', 1}, {'L', 42}, {'X', 7}};
    // For a link, NodeX is no name and is only uppercased, while ANodeX maps to LX. In 'LEFT 5'
    // the rest after the two-letter code cannot be parsed, so it fails at 3.
    const NameCase linkCases[] = {
        {"Length / 2", "LL     / 2", 21, 0},
        {"NodeX", "NODEX", 0, 1}, // no such name for a link
        {"ANodeX", "LX    ", 7, 0},
        {"LE", "LE", 1, 0},
        {"LEFT 5", "LEFT 5", 1, 3}, // LE is the link's CName
        {"LN 1", "LN 1", 0, 0},
    };
    check(linkCases);

    env.context = ExpressionContext::None;
    // Without a context, property codes read 0 without error.
    RunCases({{"NX", 0, 0}, {"NB", 0, 0}}, env);
}

TEST(ExpressionTest, AttributeAliasesBecomeCodes) {
    FakeEnvironment env;
    env.context = ExpressionContext::Node;
    env.AddAttribute(env.node, 1, 1, "Speed", "speed");
    env.AddAttribute(env.node, 1, 40, "Volume", "v");
    env.AddAttribute(env.node, 1, 100, "Last", "last");
    env.AddAttribute(env.node, 1, 2, "Copy", "dup");
    env.AddAttribute(env.node, 1, 3, "Other copy", "dup");
    env.AddAttribute(env.node, 2, 1, "Elsewhere", "other");
    env.AddAttribute(env.system, 1, 1, "Toll", "toll");
    env.AddAttribute(env.system, 1, 3, "Beyond an unnamed one", "late");
    ExpressionValues values;
    values.SetReal(1, 30);
    values.SetReal(3, 5);
    values.SetReal(40, 2);
    values.SetReal(100, 1);
    env.systemValues[1] = TValueCell::FromReal(4);

    struct AliasCase {
        const char* typed;
        const char* translated;
        double value;
    };
    // Each alias is replaced by its code padded to the alias length, or by a longer code when the
    // alias is shorter, as 'v' becomes B5 for attribute 40 (35 + 5). Aliases of another entity
    // type are only uppercased, and so is a network-wide alias placed after an unnamed slot.
    // r.Ok() is expected to fail exactly for the 0-valued cases.
    const AliasCase cases[] = {
        {"Speed*2", "A1   *2", 60},
        {"v*2", "B5 *2", 4},
        {"LAST", "CU  ", 1},
        {"dup", "A3 ", 5}, // the last equal alias wins
        {"toll + speed", "S1   + A1   ", 34},
        {"other", "OTHER", 0}, // an alias of another type
        {"late", "LATE", 0},   // after an unnamed network-wide attribute
    };
    for (const AliasCase& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string text = c.typed;
        const ExpressionResult r = EvaluateExpression(text, values, env);
        EXPECT_EQ(text, c.translated);
        EXPECT_DOUBLE_EQ(r.value, c.value);
        EXPECT_EQ(r.Ok(), c.value != 0);
    }

    std::string line = "ENTITY = 3 + speed";
    // The lower-level steps give the same padded rewrite; with these arguments ENTITY becomes P0.
    NormaliseExpression(line);
    TranslateAliases(line, 1, ExpressionContext::Node, true, {&env.node, &env.link, &env.system});
    EXPECT_EQ(line, "P0     = 3 + A1   ");
}

TEST(ExpressionTest, CachedEvaluationsGiveTheSameResults) {
    FakeEnvironment env;
    env.context = ExpressionContext::Link;
    env.AddAttribute(env.link, 1, 1, "Speed", "speed");
    env.AddAttribute(env.link, 1, 2, "Lanes", "lanes");
    env.AddAttribute(env.system, 1, 1, "Fare", "fare");
    env.systemValues[1] = TValueCell::FromReal(3);
    env.numbers = {{'L', 2}};

    // The first evaluation of a text is recorded, the later ones replay it; values that
    // the recording did not meet (a zero divisor, a slot of another kind, a slot that is
    // not a number, a negative base) must still give what a full evaluation gives.
    ExpressionValues usual;
    usual.SetReal(1, 30);
    usual.SetReal(2, 2);
    ExpressionValues zero = usual;
    zero.SetReal(2, 0);
    ExpressionValues category = usual;
    category.attribs[2] = TValueCell{{'A', 'B', ' ', ' ', ' ', ' ', ' ', ' '}};
    category.kinds[2] = 2;
    ExpressionValues notANumber = usual;
    notANumber.SetReal(1, std::nan(""));
    ExpressionValues negative = usual;
    negative.SetReal(2, -2);
    // Every text is evaluated under each set in turn, uncached and cached. The cached run must
    // match in text, value, sign of zero, error position and kind.
    const ExpressionValues* sequence[] = {&usual, &zero, &usual, &category, &notANumber, &negative, &usual};

    AliasCache cache;
    const char* texts[] = {
        "speed * length / lanes", "speed / lanes + fare", "lanes ^ 0.5 * 2", "SQRT lanes",
        "A1_A2 D lanes",          "-lanes > 1",           "(speed",          "'speed' = 'SPEED'",
        "lanes = 'AB'",           "INT(0 - 0.3 * lanes)"};
    for (const char* typed : texts) {
        for (const ExpressionValues* values : sequence) {
            SCOPED_TRACE(typed);
            std::string plain = typed, cached = typed;
            const ExpressionResult a = EvaluateExpression(plain, *values, env);
            const ExpressionResult b = EvaluateExpression(cached, *values, env, nullptr, &cache);
            EXPECT_EQ(plain, cached);
            EXPECT_EQ(a.value, b.value);
            if (b.value == 0) {
                EXPECT_FALSE(std::signbit(b.value)); // replayed too
            }
            EXPECT_EQ(a.errorPos, b.errorPos);
            EXPECT_EQ(a.kind, b.kind);
        }
    }
    // There is one cache entry per distinct text, however many value sets were replayed.
    EXPECT_EQ(cache.Size(), std::size(texts));

    // A changed schema comes with a new revision, and the old translation is not used.
    env.link.Type(1).Att(1)->SetAlias("fast");
    // The bumped revision makes the cache retranslate, so 'speed' is no longer an alias and is
    // only uppercased, while the new alias 'fast' reads slot 1 (30).
    ++env.revision;
    std::string text = "speed";
    EvaluateExpression(text, usual, env, nullptr, &cache);
    EXPECT_EQ(text, "SPEED");
    text = "fast";
    EXPECT_EQ(EvaluateExpression(text, usual, env, nullptr, &cache).value, 30);
}

TEST(ExpressionTest, HostileInputIsRefusedCleanly) {
    FakeEnvironment env;
    // A 256-character text is refused at 256 and left unchanged. 255 characters are accepted, as
    // the sum of 128 ones (1 plus 127 times '+1') shows.
    std::string tooLong(256, '1');
    ExpressionResult r = EvaluateExpression(tooLong, {}, env);
    EXPECT_EQ(r.errorPos, 256);
    EXPECT_EQ(tooLong, std::string(256, '1'));

    std::string longest = "1";
    while (longest.size() < 255)
        longest += "+1";
    const ExpressionResult sum = EvaluateExpression(longest, {}, env);
    EXPECT_EQ(sum.errorPos, 0);
    EXPECT_EQ(sum.value, 128);
    EXPECT_NE(Eval(std::string(51, '1'), env).errorPos, 0); // a number of more than 50 characters

    // Any nesting that fits in 255 characters is evaluated.
    const std::string deep = std::string(127, '(') + "1" + std::string(127, ')');
    EXPECT_EQ(Eval(deep, env).errorPos, 0);
    EXPECT_EQ(Eval(deep, env).value, 1);
    // Each '!' applies once: an even count of 254 gives 0 and an odd 253 gives 1.
    const Outcome bangs = Eval(std::string(254, '!') + "0", env);
    EXPECT_EQ(bangs.errorPos, 0);
    EXPECT_EQ(bangs.value, 0);
    EXPECT_EQ(Eval(std::string(253, '!') + "0", env).value, 1);

    // One-letter aliases lengthen the text beyond 255 characters.
    env.context = ExpressionContext::Node;
    env.AddAttribute(env.node, 1, 1, "X", "x");
    ExpressionValues values;
    values.SetReal(1, 1);
    std::string ones;
    // 127 aliases of one letter each become the two-character A1, so the rewritten text outgrows
    // 255 characters yet still evaluates to 127.
    for (int i = 0; i < 127; ++i)
        ones += i ? "+x" : "x";
    const Outcome o = Eval(ones, env, values);
    EXPECT_EQ(o.errorPos, 0);
    EXPECT_EQ(o.value, 127);
    EXPECT_GT(o.text.size(), 255u);

    // Bytes of the upper half and control characters are just unknown characters.
    RunCases({{"1+\xBB", 1, 3}, {"\r", 0, 1}, {"1\t", 1, 2}}, env);
}

TEST(ExpressionTest, DateCellsStayRawBytes) {
    // A date with an unset second and millisecond: as a real these bytes are a NaN.
    MyDateTime dt;
    dt.Year = 120;
    dt.Month = 5;
    dt.Day = 6;
    dt.Hour = 7;
    dt.Min = 8;
    dt.Sec = MyDateTime::kMissing;
    dt.MSec = MyDateTime::kMissing;
    ASSERT_TRUE(std::isnan(dt.Pack().Real()));
    ExpressionValues values;
    values.attribs[1] = dt.Pack();
    values.kinds[1] = kindDateTime;
    FakeEnvironment env;
    // The unset second matches the typed 30, and MIN reads 8 from the date bytes.
    RunCases({{"A1 = {5/6/2020,7:08:30}", 1, 0}, {"A1 < {5/7/2020}", 1, 0}, {"MIN A1", 8, 0}}, env, values);

    std::string text = "A1";
    const ExpressionResult r = EvaluateExpression(text, values, env);
    // The result carries the cell unchanged in r.date, so its NaN bytes are never read as a real;
    // value stays 0.
    EXPECT_EQ(r.kind, ExpressionKind::Date);
    EXPECT_EQ(r.date, dt.Pack());
    EXPECT_EQ(r.value, 0);
}

TEST(ExpressionTest, LoadAttributesRoundsIntegersAndSetsKinds) {
    TEntityClass schema;
    schema.NewAttribute(1, 1).aformat = 'I';
    schema.NewAttribute(1, 2).aformat = 'C';
    schema.Type(1).Att(2)->wcount = 3;
    schema.NewAttribute(1, 3).aformat = 'T';
    schema.NewAttribute(1, 4).aformat = 'S';
    schema.Type(1).atcount = 4;
    const TValueCell cells[] = {TValueCell::FromReal(2.5),
                                TValueCell{{'a', 'b', 'c', ' ', ' ', ' ', ' ', ' '}}, MyDateTime{}.Pack(),
                                TValueCell{}};
    ExpressionValues values;
    values.SetReal(5, 9); // left by an element of another type
    values.kinds[6] = kindDate;
    // Slots beyond the type's 4 attributes are reset, clearing the 9 and the date kind an earlier
    // element left. The 'I' format turns 2.5 into 2, 'C' takes its wcount of 3 as kind, 'T'
    // becomes kindTime and 'S' kindString.
    values.LoadAttributes(schema.Type(1), cells, 4);
    EXPECT_EQ(values.attribs[5].Real(), 0);
    EXPECT_EQ(values.kinds[6], kindReal);
    EXPECT_EQ(values.attribs[1].Real(), 2);
    EXPECT_EQ(values.kinds[1], kindReal);
    EXPECT_EQ(values.kinds[2], 3);
    EXPECT_EQ(values.kinds[3], kindTime);
    EXPECT_EQ(values.kinds[4], kindString);
}

TEST(ExpressionTest, ErrorDisplayMarksThePosition) {
    // The marker goes in before the character at the 1-based position, so for '1+X' at 3 it comes
    // before X. A position past the end, like 99, appends it.
    EXPECT_EQ(ExpressionErrorText("1/0", 4), "1/0 \xBB\xBB ");
    EXPECT_EQ(ExpressionErrorText("1+X", 3), "1+ \xBB\xBBX ");
    EXPECT_EQ(ExpressionErrorText("AB", 99), "AB \xBB\xBB ");

    FakeEnvironment env;
    std::string last;
    // EvaluateRealEntry stores the typed text in last. 'pz' reads parameter 35, which is 0 here,
    // so 2*0+1 gives 1.
    RealEntryOutcome ok = EvaluateRealEntry("2*pz+1", last, {}, env);
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.value, 1);
    EXPECT_EQ(last, "2*pz+1");
    RealEntryOutcome bad = EvaluateRealEntry("(1" + std::string(150, ' '), last, {}, env);
    EXPECT_FALSE(bad.ok);
    // A failing entry longer than kMaxRecalledExpression is kept only up to that length, while the
    // error text shows the whole entry.
    EXPECT_EQ(last.size(), kMaxRecalledExpression);
    EXPECT_EQ(bad.errorText, "(1" + std::string(150, ' ') + " \xBB\xBB ");
}

} // namespace
} // namespace zr
