/*
 * Converts text between Windows-1252 bytes and UTF-8 by way of Unicode code points. Bytes
 * 0x80-0x9F go through kHigh, and every other byte equals its code point. Decoding reads one UTF-8
 * sequence at a time and turns each code point into a byte, or into "?" when no byte matches.
 */
#include "base/CodePage.h"

#include <array>
#include <cstdint>

namespace zr {

namespace {

// Unicode of the bytes 0x80-0x9F; the rest of the code page equals Latin-1.
constexpr std::array<std::uint16_t, 32> kHigh = {0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017D, 0x0000, 0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178};

std::uint32_t ByteToUnicode(unsigned char b) {
    if (b >= 0x80 && b < 0xA0) {
        const std::uint16_t u = kHigh[b - 0x80];
        // A zero entry maps its byte to the code point of the same value, and UnicodeToByte maps
        // that code point back, so such bytes survive a round trip.
        return u ? u : b;
    }
    return b;
}

int UnicodeToByte(std::uint32_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<int>(u);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == u || (kHigh[i] == 0 && u == 0x80 + i)) return static_cast<int>(0x80 + i);
    return -1;
}

// In this file it only receives ByteToUnicode results, all below 0x10000, so no 4-byte form is
// needed; byte 0xA9, for example, becomes 0xC2 0xA9.
void AppendUtf8(std::string& out, std::uint32_t u) {
    if (u < 0x80) {
        out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (u >> 6)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (u >> 12)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
}

} // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) AppendUtf8(out, ByteToUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToCp1252(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        std::uint32_t u = 0;
        std::size_t len = 0;
        if (b0 < 0x80) {
            u = b0;
            len = 1;
        } else if ((b0 & 0xE0) == 0xC0) {
            u = b0 & 0x1Fu;
            len = 2;
        } else if ((b0 & 0xF0) == 0xE0) {
            u = b0 & 0x0Fu;
            len = 3;
        } else if ((b0 & 0xF8) == 0xF0) {
            u = b0 & 0x07u;
            len = 4;
        }
        bool ok = len > 0 && i + len <= s.size();
        for (std::size_t k = 1; ok && k < len; ++k) {
            const auto bk = static_cast<unsigned char>(s[i + k]);
            if ((bk & 0xC0) != 0x80) ok = false;
            else u = (u << 6) | (bk & 0x3Fu);
        }
        // A bad lead byte, a sequence cut off by the end of the text, or a missing continuation
        // byte gives one "?" and skips only the lead byte, so decoding resumes at the very next
        // byte.
        if (!ok) {
            out.push_back('?');
            ++i;
            continue;
        }
        const int b = UnicodeToByte(u);
        // A well-formed 4-byte sequence decodes, but its code point lies beyond every byte, so it
        // also becomes "?".
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
        i += len;
    }
    return out;
}

} // namespace zr
