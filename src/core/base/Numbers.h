#pragma once
// Number formatting and parsing, independent of the locale: "." is the decimal
// separator everywhere, in files, dialogs and reports alike.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zr {

// The fixed 23-character scientific form used for reals in network files:
// a sign position (blank or "-"), one digit, ".", 14 digits, "E", a sign and a
// 4-digit exponent. 15 is " 1.50000000000000E+0001". Returns nullopt for NaN and
// infinities, which have no such form.
std::optional<std::string> FormatReal23(double v);

// General format with `digits` significant digits (1..17): fixed notation with
// trailing zeros and an unneeded decimal point removed, unless the integer part
// needs more than `digits` digits or the magnitude is below 0.00001 (and not 0);
// then scientific notation with the mantissa's trailing zeros removed and at least
// two exponent digits, such as 1.5E-07 or 2.5E20. NaN and infinities give "NAN",
// "INF" and "-INF".
std::string FormatGeneral(double v, int digits);

// A real number typed or read as text: optional leading "+" or "-", digits with an
// optional "." and exponent. The whole text must be the number (no blanks). NaN,
// infinities and hexadecimal forms are refused.
std::optional<double> ParseReal(std::string_view text);

// A decimal integer with an optional sign; the whole text must be the number.
std::optional<std::int64_t> ParseInteger(std::string_view text);

// Text with leading and trailing blanks (spaces and tabs) removed.
std::string_view TrimBlanks(std::string_view text);
// Text with trailing blanks removed (names read from fixed-width fields).
std::string_view TrimRight(std::string_view text);

// Decimal text of an integer.
std::string IntToStr(std::int64_t v);

} // namespace zr
