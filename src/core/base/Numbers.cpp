/*
 * Formats and parses numbers with std::to_chars and std::from_chars, which ignore the locale. Both
 * formatters start from Decompose: to_chars rounds to the wanted number of significant digits, and
 * the formatters then lay out the digits and exponent themselves. The parsers first refuse the
 * forms from_chars would accept beyond the wanted syntax.
 */
#include "base/Numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace zr {

namespace {

struct Decomposed {
    bool negative = false;
    std::string digits; // significant digits, no point
    int exponent = 0;   // value = 0.d1d2d3... * 10^(exponent+1), i.e. d1 is the 10^exponent digit
};

// Splits |v| into `count` significant decimal digits and the decimal exponent of the
// first one, with the correct rounding of std::to_chars.
Decomposed Decompose(double v, int count) {
    Decomposed d;
    d.negative = std::signbit(v) && v != 0.0;
    std::array<char, 64> buf{};
    // Scientific form with count - 1 fraction digits yields exactly count significant digits. For
    // example, 15 with count 15 gives "1.50000000000000e+01", so digits becomes "150000000000000"
    // and exponent 1.
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(v), std::chars_format::scientific,
                             count - 1);
    std::string_view s(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
    const auto e = s.find('e');
    for (char c : s.substr(0, e))
        if (c >= '0' && c <= '9') d.digits.push_back(c);
    std::string_view ex = s.substr(e + 1);
    // from_chars for integers does not take a leading "+", and to_chars writes one for exponents
    // such as e+01.
    if (!ex.empty() && ex.front() == '+') ex.remove_prefix(1);
    std::from_chars(ex.data(), ex.data() + ex.size(), d.exponent);
    return d;
}

} // namespace

std::optional<std::string> FormatReal23(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    Decomposed d = Decompose(v, 15);
    if (v == 0.0) d.exponent = 0;
    std::string out;
    out.reserve(23);
    out.push_back(d.negative ? '-' : ' ');
    out.push_back(d.digits[0]);
    out.push_back('.');
    out.append(d.digits, 1, 14);
    out.push_back('E');
    out.push_back(d.exponent < 0 ? '-' : '+');
    const int ae = std::abs(d.exponent);
    std::array<char, 8> eb{};
    auto r = std::to_chars(eb.data(), eb.data() + eb.size(), ae);
    const auto len = static_cast<std::size_t>(r.ptr - eb.data());
    // Pads the exponent to four digits; the largest finite double has exponent 308. The result is
    // always 23 characters: sign, digit, point, 14 digits, E, exponent sign and four exponent
    // digits.
    out.append(4 - std::min<std::size_t>(len, 4), '0');
    out.append(eb.data(), len);
    return out;
}

std::string FormatGeneral(double v, int digits) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    digits = std::clamp(digits, 1, 17);
    if (v == 0.0) return "0";
    Decomposed d = Decompose(v, digits);
    // Trailing zeros of the mantissa carry no information in either notation.
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    std::string out = d.negative ? "-" : "";
    // The exponent is taken after rounding. 999.96 with 4 digits decomposes as "1000" with
    // exponent 3, so it prints in fixed form as 1000. 1234.5 with 3 digits gives "123" with
    // exponent 3, so it prints as 1.23E03.
    const bool scientific = d.exponent >= digits || std::fabs(v) < 0.00001;
    if (scientific) {
        out.push_back(d.digits[0]);
        if (d.digits.size() > 1) {
            out.push_back('.');
            out.append(d.digits, 1);
        }
        out.push_back('E');
        if (d.exponent < 0) out.push_back('-');
        const int ae = std::abs(d.exponent);
        if (ae < 10) out.push_back('0');
        out += std::to_string(ae);
        return out;
    }
    if (d.exponent < 0) {
        out += "0.";
        // With 6 digits, 0.00012 has digits "12" and exponent -4, which gives "0.", then three
        // zeros, then "12": 0.00012.
        out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        out += d.digits;
        return out;
    }
    const auto intDigits = static_cast<std::size_t>(d.exponent) + 1;
    // When there are fewer digits than integer places, zeros fill the rest: 150 has digits "15"
    // and prints as 150. When there are more, a point follows the integer part: 12.5 prints as
    // 12.5.
    if (d.digits.size() <= intDigits) {
        out += d.digits;
        out.append(intDigits - d.digits.size(), '0');
    } else {
        out.append(d.digits, 0, intDigits);
        out.push_back('.');
        out.append(d.digits, intDigits);
    }
    return out;
}

std::optional<double> ParseReal(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        // from_chars does not accept a leading "+", so it is removed here; a second sign after it,
        // as in "+-5" or "++5", is refused.
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    // from_chars also takes "inf", "nan" and the like; a number here starts with a
    // sign, a digit or a point.
    const char c0 = text.front() == '-' && text.size() > 1 ? text[1] : text.front();
    if (!(c0 == '.' || (c0 >= '0' && c0 <= '9'))) return std::nullopt;
    double v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    if (ptr != text.data() + text.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is not a number we can hold.
        bool underflow = true;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == 'e' || text[i] == 'E') {
                // An exponent starting with "-" means the value was too small: "1e-400" reads as
                // 0.0, while "1e400" is too large and is refused.
                underflow = i + 1 < text.size() && text[i + 1] == '-';
                break;
            }
        }
        if (!underflow) return std::nullopt;
        return 0.0;
    }
    if (ec != std::errc() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<std::int64_t> ParseInteger(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    std::int64_t v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Text beyond the int64 range sets ec to result_out_of_range, so it is refused like malformed
    // text.
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return TrimRight(text);
}

std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string IntToStr(std::int64_t v) { return std::to_string(v); }

} // namespace zr
