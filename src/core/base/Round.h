#pragma once
// Rounding and checked conversion from reals to integers.
//
// All pixel, layout and coordinate arithmetic rounds to the nearest integer with
// halves going to the even neighbour. std::nearbyint does exactly that in the default
// floating-point environment; std::round (halves away from zero) must not be used.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace zr {

// Nearest whole number as a double, halves to even. NaN and infinities pass through.
inline double RoundReal(double v) { return std::nearbyint(v); }

// Nearest integer of type Int, or nullopt when v is not finite or does not fit.
template <typename Int = std::int32_t>
std::optional<Int> RoundChecked(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    const double r = std::nearbyint(v);
    // The limits of 64-bit types are not exactly representable; compare against
    // the power of two just beyond the range instead.
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double hiExclusive = static_cast<double>(std::numeric_limits<Int>::max() / 2 + 1) * 2.0;
    if (r < lo || r >= hiExclusive) return std::nullopt;
    return static_cast<Int>(r);
}

// Nearest 32-bit integer, halves to even; out-of-range or non-finite values are
// clamped (NaN gives 0). For drawing and layout, where a value far off screen only
// needs to stay far off screen.
inline std::int32_t Round(double v) {
    // Drawing rounds every point it maps; keep the common case free of the library
    // call. Adding and taking away 1.5 x 2^52 leaves v rounded to a whole number in
    // the current rounding mode, as nearbyint does, for every |v| below 2^51.
    if (v > -2147483648.5 && v < 2147483647.5) {
        constexpr double kShift = 6755399441055744.0; // 1.5 x 2^52
        return static_cast<std::int32_t>((v + kShift) - kShift);
    }
    if (std::isnan(v)) return 0;
    if (auto r = RoundChecked<std::int32_t>(v)) return *r;
    return v < 0 ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
}

} // namespace zr
