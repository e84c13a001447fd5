#pragma once
// The viewport arithmetic of a sketch pad window: zoom states, their factors
// (pixels per network unit) and scroll steps, and the scroll ranges of an extent.

#include "model/ModelWindow.h"

#include <cstdint>

namespace zr {

constexpr int kZoomStates = 18;
constexpr int kDefaultZoomState = 13; // 1:1

struct TZoomEntry {
    std::int32_t numerator;
    std::int32_t denominator;
    std::int32_t scrollIncrement; // pixels
};

// The zoom table entry of state 1..18 (states outside give the nearest one).
const TZoomEntry& ZoomEntry(int state);
// Pixels per network unit of a zoom state: Round(288 n / d) / 288.
double ZoomFactor(int state);

// The scroll ranges in pixels of the window's extent at factor f, with the margin
// of 10 units on every side.
std::int32_t HorizontalScrollRange(const TModelWindow& window, double f);
std::int32_t VerticalScrollRange(const TModelWindow& window, double f);

} // namespace zr
