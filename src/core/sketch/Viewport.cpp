#include "sketch/Viewport.h"

#include "base/Round.h"

#include <algorithm>
#include <array>

namespace zr {

namespace {

constexpr std::array<TZoomEntry, kZoomStates> kZoomTable = {{
    {1, 72, 8},
    {1, 48, 8},
    {1, 36, 8},
    {1, 24, 8},
    {1, 18, 8},
    {1, 12, 8},
    {1, 9, 8},
    {1, 6, 8},
    {1, 4, 8},
    {1, 3, 8},
    {1, 2, 8},
    {3, 4, 12},
    {1, 1, 16},
    {3, 2, 24},
    {2, 1, 32},
    {3, 1, 48},
    {4, 1, 64},
    {6, 1, 96},
}};

} // namespace

const TZoomEntry& ZoomEntry(int state) {
    return kZoomTable[static_cast<std::size_t>(std::clamp(state, 1, kZoomStates) - 1)];
}

double ZoomFactor(int state) {
    const TZoomEntry& z = ZoomEntry(state);
    return Round(288.0 * z.numerator / z.denominator) / 288.0;
}

std::int32_t HorizontalScrollRange(const TModelWindow& window, double f) {
    return Round(f * (double(window.XMax) - window.XMin + 20));
}

std::int32_t VerticalScrollRange(const TModelWindow& window, double f) {
    return Round(f * (double(window.YMax) - window.YMin + 20));
}

} // namespace zr
