/*
 * Maps zoom states to drawing factors through a fixed table of fractions, and turns a model
 * window's extent into scroll ranges and whole-network picture layouts. With a positive zoom state
 * the picture is sized by that state's factor. With state 0 (or below) the extent is fitted into
 * the requested pixel size.
 */
#include "sketch/Viewport.h"

#include "base/Round.h"

#include <algorithm>
#include <array>
#include <cmath>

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
    // Out-of-range states are clamped before the zero-based lookup: state 0 reads entry 1 ({1,72})
    // and state 25 reads entry 18 ({6,1}).
    return kZoomTable[static_cast<std::size_t>(std::clamp(state, 1, kZoomStates) - 1)];
}

double ZoomFactor(int state) {
    const TZoomEntry& z = ZoomEntry(state);
    // Keeps each factor a whole multiple of 1/288. For example, {3,4} gives 288*0.75 = 216, so
    // 0.75; {1,72} gives 4/288.
    return Round(288.0 * z.numerator / z.denominator) / 288.0;
}

std::int32_t HorizontalScrollRange(const TModelWindow& window, double f) {
    // Example: XMin 0, XMax 100 at factor 0.75 gives (100 + 20) * 0.75 = 90 pixels.
    return Round(f * (double(window.XMax) - window.XMin + 20));
}

std::int32_t VerticalScrollRange(const TModelWindow& window, double f) {
    return Round(f * (double(window.YMax) - window.YMin + 20));
}

namespace {

std::int32_t Side(double v) {
    // Rounds up, so a fractional side never loses its last pixel, and holds the result within
    // 1..kLargestPicture.
    return static_cast<std::int32_t>(std::clamp(std::ceil(v), 1.0, double(kLargestPicture)));
}

} // namespace

TRenderLayout RenderLayout(const TModelWindow& window, int zoomState, std::int32_t width,
                           std::int32_t height) {
    TRenderLayout r;
    // The floor of 1 keeps the proportional sizing below from dividing by zero.
    const double extW = std::max(1.0, double(window.XMax) - window.XMin + 20);
    const double extH = std::max(1.0, double(window.YMax) - window.YMin + 20);
    if (zoomState >= 1) {
        const double f = ZoomFactor(zoomState);
        r.width = width > 0 ? Side(width) : Side(HorizontalScrollRange(window, f));
        r.height = height > 0 ? Side(height) : Side(VerticalScrollRange(window, f));
        r.mapping = FactorMapping(f);
        // The canvas rectangle spans what the picture shows at the factor. For example, 90 pixels
        // at 0.75 is ceil(120) = 120 units.
        r.rect = {0, 0, Round(std::ceil(r.width / f)), Round(std::ceil(r.height / f))};
        return r;
    }
    if (width <= 0 && height <= 0) {
        if (extW >= extH)
            width = kDefaultPictureSide;
        else
            height = kDefaultPictureSide;
    }
    // Example: height 600 with an extent of 200 x 100 gives width Round(600*200/100) = 1200.
    if (width <= 0) width = Round(height * extW / extH);
    if (height <= 0) height = Round(width * extH / extW);
    r.width = Side(width);
    r.height = Side(height);
    const std::int32_t ew = Round(extW), eh = Round(extH);
    // The whole extent, margins included, is mapped onto the picture, so its units never depend on
    // a zoom table entry.
    r.mapping = MakeMapping({ew, eh}, {r.width, r.height});
    r.rect = {0, 0, ew, eh};
    return r;
}

} // namespace zr
