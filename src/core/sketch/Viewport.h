#pragma once
// The viewport arithmetic of a sketch pad window: zoom states, their factors
// (pixels per network unit) and scroll steps, and the scroll ranges of an extent.

#include "canvas/Canvas.h"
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

// How a picture of a whole network is laid out: its size in pixels, the mapping of
// the canvas, and the rectangle to draw in canvas units (scroll bars at 0).
struct TRenderLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;
    IsotropicMapping mapping;
    TRect rect;
};

constexpr std::int32_t kLargestPicture = 16384; // pixels per side
constexpr std::int32_t kDefaultPictureSide = 1200;

// The whole extent (with its 10-unit margins) at zoom state `zoomState` (1..18),
// sized by the scroll ranges unless `width`/`height` are given; with zoom state 0 the
// extent is fitted into width x height (each 0: 1200 on the longer side, the other
// side by the extent's proportions). Sides are kept within 1..16384.
TRenderLayout RenderLayout(const TModelWindow& window, int zoomState, std::int32_t width,
                           std::int32_t height);

} // namespace zr
