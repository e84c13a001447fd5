/*
 * Tests the base helpers. Round rounds half to even, clamps to the 32-bit range and turns NaN into
 * 0, while RoundChecked returns nothing instead of clamping. FormatReal23 writes a fixed
 * 23-character exponent form, and FormatGeneral uses a given count of significant digits.
 * ParseReal and ParseInteger are strict parsers. The message table is checked through the scripted
 * host, and code page 1252 is converted to and from UTF-8.
 */
#include "base/CodePage.h"
#include "base/Messages.h"
#include "base/Numbers.h"
#include "base/Round.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zr {
namespace {

TEST(BaseTest, RoundHalvesToEven) {
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    constexpr int kMin = std::numeric_limits<std::int32_t>::min();
    // Halves, values just below a half, and the ends of the 32-bit range.
    // clang-format off
    const std::pair<double, int> cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3},
        {1e9 + 0.5, 1000000000}, {0.49999999999999994, 0}, {-0.49999999999999994, 0},
        {2147483646.5, 2147483646}, {2147483647.49, kMax}, {2147483647.5, kMax}, {-2147483647.5, kMin},
        {-2147483648.49, kMin}, {-2147483648.5, kMin}, {-3e9, kMin}, {3e9, kMax}};
    // clang-format on
    for (auto [v, r] : cases)
        EXPECT_EQ(Round(v), r) << v;
    EXPECT_FALSE(RoundChecked<std::int32_t>(std::nan("")).has_value());
    EXPECT_FALSE(RoundChecked<std::int32_t>(3e9).has_value());
    EXPECT_FALSE(RoundChecked<std::int64_t>(9.3e18).has_value());
    // -9.2e18 lies inside the int64 range, while 9.3e18 lies outside it.
    EXPECT_EQ(RoundChecked<std::int64_t>(-9.2e18).value(), -9200000000000000000LL);
    EXPECT_EQ(Round(std::numeric_limits<double>::infinity()), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Round(std::nan("")), 0);
}

TEST(BaseTest, Real23) {
    // Each string is a sign or blank, one digit, a point, 14 decimals, "E", an exponent sign and
    // four exponent digits, 23 characters in all. Keeping 15 significant digits turns 0.1 + 0.2
    // into exactly 3.0E-0001.
    const std::pair<double, const char*> cases[] = {
        {15, " 1.50000000000000E+0001"},
        {0.5, " 5.00000000000000E-0001"},
        {12345, " 1.23450000000000E+0004"},
        {-12, "-1.20000000000000E+0001"},
        {0, " 0.00000000000000E+0000"},
        {1e-300, " 1.00000000000000E-0300"},
        {1.7976931348623157e308, " 1.79769313486232E+0308"},
        {0.1 + 0.2, " 3.00000000000000E-0001"},
    };
    for (auto [v, text] : cases)
        EXPECT_EQ(FormatReal23(v).value_or("?"), text) << v;
    EXPECT_FALSE(FormatReal23(std::numeric_limits<double>::infinity()).has_value());
    EXPECT_FALSE(FormatReal23(std::nan("")).has_value());
    // TrimBlanks removes the leading blank, which ParseReal would reject.
    for (double v : {15.0, 0.5, -1.0 / 3.0, 123456.789e100})
        EXPECT_EQ(ParseReal(TrimBlanks(*FormatReal23(v))).value_or(0), std::stod(*FormatReal23(v))) << v;
}

TEST(BaseTest, GeneralFormat) {
    struct Case {
        double v;
        int digits;
        const char* text;
    };
    // Trailing zeros are dropped. The exponent has at least two digits and shows a sign only when
    // negative. 99999.5 at 5 digits rounds to 100000, which needs 6 digits, so it is written as
    // "1E05".
    const Case cases[] = {
        {15, 15, "15"},
        {0.5, 15, "0.5"},
        {-12.25, 15, "-12.25"},
        {1.0 / 3.0, 15, "0.333333333333333"},
        {1.5e-7, 15, "1.5E-07"},
        {0.00001, 15, "0.00001"},
        {123456, 5, "1.2346E05"},
        {99999.5, 5, "1E05"},
        {12345, 5, "12345"},
        {2.5e20, 15, "2.5E20"},
        {0, 8, "0"},
        {1e100, 15, "1E100"},
        {100, 15, "100"},
        {0.000123, 3, "0.000123"},
        {1.23456789, 8, "1.2345679"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatGeneral(c.v, c.digits), c.text) << c.v << " " << c.digits;
}

TEST(BaseTest, ParseNumbers) {
    EXPECT_EQ(ParseReal("1.5").value(), 1.5);
    EXPECT_EQ(ParseReal("+1.5E+0001").value(), 15);
    EXPECT_EQ(ParseReal("-.5").value(), -0.5);
    // Underflow parses as 0, but "1e400" overflows and fails; leading blanks, commas, inf, nan and
    // hex are all rejected.
    EXPECT_EQ(ParseReal("1e-400").value(), 0);
    for (const char* bad : {"", "+", "+-1", "1.5x", " 1", "1,5", "inf", "nan", "0x10", "1e400", "-"})
        EXPECT_FALSE(ParseReal(bad).has_value()) << bad;
    EXPECT_EQ(ParseInteger("+42").value(), 42);
    EXPECT_EQ(ParseInteger("-7").value(), -7);
    // A decimal point or a value too large for the integer type makes ParseInteger fail.
    for (const char* bad : {"", "4.0", "99999999999999999999", "+-1", " 1"})
        EXPECT_FALSE(ParseInteger(bad).has_value()) << bad;
    EXPECT_EQ(TrimBlanks("  a b \t"), "a b");
    EXPECT_EQ(TrimRight("  a  "), "  a");
}

TEST(BaseTest, MessageTableAndScriptedHost) {
    EXPECT_EQ(LoadMessage(msgNetworkReadError), "Network Read Error");
    EXPECT_EQ(LoadMessage(264), "Error in date/time attribute.");
    // Id 0 and an unknown id both give an empty string.
    EXPECT_EQ(LoadMessage(0), "");
    EXPECT_EQ(LoadMessage(9999), "");

    ScriptedMessageHost host;
    host.answers = {BoxResult::No};
    EXPECT_EQ(ShowMessageId(host, msgLaterSaveToThisName, msgOpen, BoxIcon::Error, BoxButtons::YesNoCancel),
              BoxResult::No);
    // The host has run out of scripted answers, so this second call gets Cancel.
    EXPECT_EQ(ShowMessageId(host, msgLaterSaveToThisName, msgOpen, BoxIcon::Error, BoxButtons::YesNoCancel),
              BoxResult::Cancel);
    ASSERT_EQ(host.shown.size(), 2u);
    EXPECT_EQ(host.shown[0].text, "Later save to this file name?");
    EXPECT_EQ(host.shown[0].caption, "Open");
}

TEST(BaseTest, CodePageRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    // Every byte value survives a round trip through UTF-8.
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC"); // euro sign
    EXPECT_EQ(Utf8ToCp1252("caf\xC3\xA9 \xE2\x82\xAC"), "caf\xE9 \x80");
    EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD"), "?"); // not in the code page
    // A character outside code page 1252, or a UTF-8 sequence cut short, becomes "?".
    EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?");       // cut sequence
}

} // namespace
} // namespace zr
