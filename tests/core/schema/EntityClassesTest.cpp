/*
 * Checks the schema types of entity classes: per-type numbering of string attributes, deep
 * duplication, the count of defined types, the eight-byte packing of date-time values and their
 * text written and read back, two-character attribute codes, categorical packing, aliases, and
 * worksheet variables bound to element properties. Dates are built with Dt, and parsing is given
 * the fixed kToday so the rules that depend on the current year give the same results on any run.
 */
#include "schema/EntityClasses.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// The current date for parsing: an empty or zero year reads as 2026, and two-digit years land in
// the 2000s.
const CivilTime kToday{2026, 12, 12};

// Builds a value as stored: the year as years since 1900 unless it is the missing-year marker,
// which is kept as it is; the other parts are copied unchanged, so kMissing passes through.
MyDateTime Dt(int year, int month, int day, int hour = 0, int min = 0, int sec = 0) {
    MyDateTime d;
    d.Year = static_cast<std::int16_t>(year == MyDateTime::kMissingYear ? year : year - 1900);
    d.Month = static_cast<std::uint8_t>(month);
    d.Day = static_cast<std::uint8_t>(day);
    d.Hour = static_cast<std::uint8_t>(hour);
    d.Min = static_cast<std::uint8_t>(min);
    d.Sec = static_cast<std::uint8_t>(sec);
    return d;
}
constexpr int M = MyDateTime::kMissing;
constexpr int MY = MyDateTime::kMissingYear;

// Two types with formats R, S, C, S: the string attributes 2 and 4 get string positions 0 and 1 in
// each type separately, and a type with no attributes has no strings.
TEST(EntityClassesTest, ResetStringPosListNumbersStringAttributesPerType) {
    TEntityClass cls;
    for (int type : {0, 1}) {
        TEntityType& t = cls.Type(type);
        t.atcount = 4;
        const char formats[] = {'R', 'S', 'C', 'S'};
        for (int i = 1; i <= 4; ++i) cls.NewAttribute(type, i).aformat = formats[i - 1];
    }
    cls.ResetStringPosList();
    for (int type : {0, 1}) {
        const TEntityType& t = cls.Type(type);
        EXPECT_EQ(t.numstrings, 2) << type;
        EXPECT_EQ(t.Att(2)->stringloc, 0) << type;
        EXPECT_EQ(t.Att(4)->stringloc, 1) << type;
    }
    EXPECT_EQ(cls.Type(2).numstrings, 0);
}

// The copy must own its own attribute and worksheet objects. Only worksheet rows up to wcount (2)
// are copied, so row 5 comes out empty, and edits to the copy leave the original as it was.
TEST(EntityClassesTest, DuplicateIsDeepAndIndependent) {
    TEntityClass cls;
    cls.Type(1).ename = "Arterial";
    cls.Type(1).atcount = 1;
    TAttrib& a = cls.NewAttribute(1, 1);
    a.atname = "Capacity";
    a.wcount = 2;
    a.WorkSheet = std::make_unique<TWorkSheet>();
    a.WorkSheet->WorkDef[2].wname = "lanes";
    a.WorkSheet->WorkDef[5].wname = "beyond wcount"; // not part of the worksheet

    auto copy = cls.Duplicate();
    TAttrib* c = copy->Type(1).Att(1);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c, &a);
    ASSERT_NE(c->WorkSheet.get(), a.WorkSheet.get());
    EXPECT_EQ(c->atname, "Capacity");
    EXPECT_EQ(c->WorkSheet->WorkDef[2].wname, "lanes");
    EXPECT_EQ(c->WorkSheet->WorkDef[5].wname, "");

    c->atname = "changed";
    c->WorkSheet->WorkDef[2].wname = "changed";
    copy->Type(1).ename = "changed";
    EXPECT_EQ(a.atname, "Capacity");
    EXPECT_EQ(a.WorkSheet->WorkDef[2].wname, "lanes");
    EXPECT_EQ(cls.Type(1).ename, "Arterial");
}

// DefinedTypes counts named types from 1 up to the first unnamed one: type 0 is not counted and
// type 4 after the gap at 3 is not, giving 2; naming 1 to 10 gives 10.
TEST(EntityClassesTest, DefinedTypesCountsConsecutiveNamedTypes) {
    TEntityClass cls;
    EXPECT_EQ(cls.DefinedTypes(), 0);
    cls.Type(0).ename = "ignored";
    cls.Type(1).ename = "a";
    cls.Type(2).ename = "b";
    cls.Type(4).ename = "d"; // after a gap: not defined
    EXPECT_EQ(cls.DefinedTypes(), 2);
    for (int i = 1; i <= 10; ++i) cls.Type(i).ename = "t";
    EXPECT_EQ(cls.DefinedTypes(), 10);
}

// Pack writes the stored year 121 (2021 - 1900) as two little-endian bytes, the month at byte 2
// and the second at byte 6. Unpack restores the value, the all-missing default included, and a
// year before 1900 survives as the negative -50.
TEST(EntityClassesTest, DateTimePacksIntoEightRawBytes) {
    const MyDateTime d = Dt(2021, 7, 4, 13, 5, 9);
    const TValueCell c = d.Pack();
    EXPECT_EQ(c.bytes[0], 121); // years since 1900, little-endian
    EXPECT_EQ(c.bytes[1], 0);
    EXPECT_EQ(c.bytes[2], 7);
    EXPECT_EQ(c.bytes[6], 9);
    EXPECT_EQ(MyDateTime::Unpack(c), d);
    const MyDateTime missing;
    EXPECT_EQ(MyDateTime::Unpack(missing.Pack()), missing);
    const MyDateTime early = Dt(1850, 1, 1);
    EXPECT_EQ(MyDateTime::Unpack(early.Pack()).Year, -50);
}

// Format 'D' writes month/day/year without padding; the midnight value gets no time part while
// 13:5:0 adds ",13:5:0". 'X' gives only the date, 'T' only the time, each missing part prints as
// '?', and any other format gives "".
TEST(EntityClassesTest, DateTimeText) {
    struct Case {
        MyDateTime value;
        char format;
        const char* text;
    };
    const Case cases[] = {
        {Dt(2021, 7, 4), 'D', "7/4/2021"},
        {Dt(2021, 7, 4, 13, 5, 0), 'D', "7/4/2021,13:5:0"},
        {Dt(2021, 7, 4, 13, 5, 0), 'X', "7/4/2021"},
        {Dt(2021, 7, 4, 13, 5, 0), 'T', "13:5:0"},
        {Dt(MY, M, 4, M, M, M), 'D', "?/4/?,?:?:?"},
        {Dt(MY, M, M, M, M, M), 'T', "?:?:?"},
        {Dt(2021, 7, 4), 'R', ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DateTimeText(c.value, c.format), c.text) << c.text;
}

// Parts typed as '?' come from prev: "?/?/2020" takes month 3 and day 15, "7:?:5" takes minute 30.
// Under 'D' an absent time becomes 0:0:0, under 'X' it stays missing. A day past the month's end,
// as in 2/30/2020 or 2/29/2021, reads as 0, and other out-of-range parts, year 6001 included,
// become 0, a stored year 0 being 1900.
TEST(EntityClassesTest, ParseDateTimeText) {
    const MyDateTime prev = Dt(1999, 3, 15, 8, 30, 45);
    struct Case {
        const char* text;
        char format;
        MyDateTime expected;
    };
    const Case cases[] = {
        {"7/4/2021", 'D', Dt(2021, 7, 4, 0, 0, 0)},
        {"7/4/2021,13:05:09", 'D', Dt(2021, 7, 4, 13, 5, 9)},
        {" 7 - 4 - 2021 ", 'D', Dt(2021, 7, 4, 0, 0, 0)},     // any other character separates
        {"2/30/2020", 'D', Dt(2020, 2, 0, 0, 0, 0)},           // day beyond the month
        {"2/29/2020", 'X', Dt(2020, 2, 29, M, M, M)},          // leap year
        {"2/29/2021", 'X', Dt(2021, 2, 0, M, M, M)},
        {"?/?/2020", 'D', Dt(2020, 3, 15, 0, 0, 0)},           // missing parts from the previous value
        {"7/4/21", 'X', Dt(2021, 7, 4, M, M, M)},              // two-digit year in the current century
        {"7/4/99", 'X', Dt(2099, 7, 4, M, M, M)},
        {"7/4/0", 'X', Dt(2026, 7, 4, M, M, M)},               // zero year: this year
        {"7/4/", 'X', Dt(2026, 7, 4, M, M, M)},                // empty year: this year
        {"13/32/6001", 'X', Dt(1900, 0, 0, M, M, M)},          // out of range parts become 0
        {"1/1/99999999999999999999999", 'X', Dt(1900, 1, 1, M, M, M)}, // saturates, no overflow
        {"24:60:60", 'T', Dt(MY, M, M, 0, 0, 0)},
        {"7:?:5", 'T', Dt(MY, M, M, 7, 30, 5)},
        {"12", 'T', Dt(MY, M, M, 12, 0, 0)},
        {"5/6/2000,?:?:?", 'D', Dt(2000, 5, 6, 8, 30, 45)},
    };
    for (const Case& c : cases) {
        auto r = ParseDateTimeText(c.text, c.format, prev, kToday);
        ASSERT_TRUE(r.has_value()) << c.text;
        EXPECT_EQ(*r, c.expected) << c.text << " read as " << DateTimeText(*r, 'D');
    }
    // Empty text and a format that is not a date give no value at all.
    EXPECT_FALSE(ParseDateTimeText("", 'D', prev, kToday).has_value());
    EXPECT_FALSE(ParseDateTimeText("1/1/2000", 'R', prev, kToday).has_value());
}

// The first parse may change the value, but writing the parsed value and reading it again must
// give it back unchanged, in each of the three formats.
TEST(EntityClassesTest, DateTextReadsBackToTheValueWritten) {
    for (char format : {'D', 'X', 'T'}) {
        for (const MyDateTime& d : {Dt(2021, 7, 4, 13, 5, 9), Dt(1900, 1, 1, 0, 0, 0), Dt(MY, 2, 29, M, 0, M)}) {
            auto typed = ParseDateTimeText(DateTimeText(d, format), format, MyDateTime{}, kToday);
            ASSERT_TRUE(typed) << format;
            auto again = ParseDateTimeText(DateTimeText(*typed, format), format, MyDateTime{}, kToday);
            EXPECT_EQ(*again, *typed) << format << " " << DateTimeText(d, format);
        }
    }
}

// A code is a group letter A, B or C for each run of 35 attributes, then 1-9 followed by a-z: 10
// is Aa, 36 starts B1, and 100 is the 30th of group C, which is Cu. Reading takes either case and
// gives 0 for 101 ("Cv"), a fourth group or a 0 digit; numbers out of range write "".
TEST(EntityClassesTest, AttributeCodes) {
    const std::pair<int, const char*> codes[] = {{1, "A1"},  {9, "A9"},  {10, "Aa"}, {35, "Az"},
                                                 {36, "B1"}, {70, "Bz"}, {71, "C1"}, {100, "Cu"}};
    for (auto [n, code] : codes) {
        EXPECT_EQ(AttributeCode(n), code);
        EXPECT_EQ(AttributeFromCode(code), n);
    }
    // The second argument takes the place of the group letter: attribute 12 under 'S' is "Sc".
    EXPECT_EQ(AttributeCode(12, 'S'), "Sc");
    EXPECT_EQ(AttributeFromCode("aA"), 10); // either case
    EXPECT_EQ(AttributeFromCode("Cv"), 0);  // 101
    EXPECT_EQ(AttributeFromCode("D1"), 0);
    EXPECT_EQ(AttributeFromCode("A0"), 0);
    EXPECT_EQ(AttributeCode(0), "");
    EXPECT_EQ(AttributeCode(101), "");
}

// Position i of the typed text must be in WorkDef[i].subset; anything else, including a position
// the text is too short to reach, is stored as '?', and positions past wcount are blanks up to
// eight bytes.
TEST(EntityClassesTest, CategoryPacking) {
    TAttrib a;
    a.aformat = 'C';
    a.wcount = 3;
    a.WorkSheet = std::make_unique<TWorkSheet>();
    a.WorkSheet->WorkDef[1].subset = "ABC";
    a.WorkSheet->WorkDef[2].subset = "xy";
    a.WorkSheet->WorkDef[3].subset = "12";
    struct Case {
        const char* typed;
        const char* stored; // all 8 bytes
    };
    const Case cases[] = {
        {"Ax2", "Ax2     "},
        {"Dx2ZZZ", "?x2     "}, // not an allowed code; positions after wcount blank
        {"B", "B??     "},      // too short: the missing codes are not allowed ones
    };
    for (const Case& c : cases) {
        TValueCell cell = PackCategory(c.typed, a);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(cell.bytes.data()), 8), c.stored) << c.typed;
    }
    // CategoryText gives back the first wcount characters.
    EXPECT_EQ(CategoryText(PackCategory("Ax2", a), a.wcount), "Ax2");
}

// Blanks are dropped before the cut to ten characters: " Lane s 1234567890" becomes
// "Lanes1234567890" and then "Lanes12345"; AliasUp is the same in capitals.
TEST(EntityClassesTest, AliasDropsBlanksAndKeepsCapitals) {
    TAttrib a;
    a.SetAlias(" Lane s 1234567890");
    EXPECT_EQ(a.Alias, "Lanes12345");
    EXPECT_EQ(a.AliasUp, "LANES12345");
}

// A variable named "<c>" with one character takes Property(c) of the element; where the element
// has no such property, or the name is no such code, varab keeps the value it had, 13 and 14 here.
TEST(EntityClassesTest, BoundWorksheetVariablesTakeElementProperties) {
    class Link : public WorksheetElement {
    public:
        std::optional<double> Property(char code) const override {
            if (code == 'L') return 250.0;
            if (code == '2') return 3.0; // attribute 2
            return std::nullopt;
        }
    } link;
    TAttrib a;
    a.wcount = 4;
    a.WorkSheet = std::make_unique<TWorkSheet>();
    a.WorkSheet->WorkDef[1] = {0, 11, "<L>", "", "", 0, 0};
    a.WorkSheet->WorkDef[2] = {0, 12, "<2>", "", "", 0, 0};
    a.WorkSheet->WorkDef[3] = {0, 13, "<M>", "", "", 0, 0}; // a link has no polygon area
    a.WorkSheet->WorkDef[4] = {0, 14, "speed", "", "", 0, 0};
    BindWorksheetVariables(a, link);
    EXPECT_EQ(a.WorkSheet->WorkDef[1].varab, 250.0);
    EXPECT_EQ(a.WorkSheet->WorkDef[2].varab, 3.0);
    EXPECT_EQ(a.WorkSheet->WorkDef[3].varab, 13.0);
    EXPECT_EQ(a.WorkSheet->WorkDef[4].varab, 14.0);
    // BoundVariableCode reads the character only when exactly one stands between the brackets.
    EXPECT_EQ(BoundVariableCode("<@>"), '@');
    EXPECT_EQ(BoundVariableCode("<ab>"), 0);
}

} // namespace
} // namespace zr
