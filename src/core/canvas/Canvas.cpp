/*
 * Implements the non-virtual parts of the drawing surface: mapping font character-set numbers to
 * scripts and script names, building isotropic mappings, and converting between logical and device
 * coordinates. Both axes share one magnitude, the smaller of the two extent ratios. Each axis
 * takes its sign from whether exactly one of its extents is negative. ToDevice and ToLogical are
 * inverses up to rounding, and DeviceMapper repeats ToDevice with the scales computed once.
 */
#include "canvas/Canvas.h"

#include "base/Round.h"

#include <algorithm>
#include <cmath>

namespace zr {

namespace {

// The common magnitude of both axes: the smaller of the two ratios, so that a square
// in logical units stays a square and fits the viewport both ways.
double IsotropicMagnitude(const IsotropicMapping& m) {
    // A zero window extent would divide by zero, so the scale falls back to 1. For example, window
    // 100 by 100 and viewport 400 by 200 give ratios 4 and 2, so the magnitude is 2.
    if (m.windowExt.width == 0 || m.windowExt.height == 0) return 1.0;
    const double sx = std::abs(double(m.viewportExt.width) / m.windowExt.width);
    const double sy = std::abs(double(m.viewportExt.height) / m.windowExt.height);
    const double s = std::min(sx, sy);
    // A zero viewport extent makes s zero. Falling back to 1 keeps ToLogical from dividing by
    // zero.
    return s > 0 ? s : 1.0;
}

double Sign(std::int32_t viewport, std::int32_t window) {
    // Viewport height -200 with window height 100 gives -1, turning the y axis round. Both
    // negative gives +1.
    return (viewport < 0) != (window < 0) ? -1.0 : 1.0;
}

} // namespace

TextScript ScriptOfCharSet(std::uint8_t charSet) {
    switch (charSet) {
    case 2: return TextScript::Symbol;
    case 128: return TextScript::Japanese;
    case 129:
    case 130: return TextScript::Korean;
    case 134: return TextScript::SimplifiedChinese;
    case 136: return TextScript::TraditionalChinese;
    case 161: return TextScript::Greek;
    case 163: return TextScript::Vietnamese;
    case 177: return TextScript::Hebrew;
    case 178: return TextScript::Arabic;
    case 204: return TextScript::Cyrillic;
    case 222: return TextScript::Thai;
    // Covers 0 and every number not listed above.
    default: return TextScript::Latin;
    }
}

const char* ScriptName(TextScript script) {
    switch (script) {
    case TextScript::Latin: return "Latin";
    case TextScript::Symbol: return "Symbol";
    case TextScript::Japanese: return "Japanese";
    case TextScript::Korean: return "Korean";
    case TextScript::SimplifiedChinese: return "Simplified Chinese";
    case TextScript::TraditionalChinese: return "Traditional Chinese";
    case TextScript::Greek: return "Greek";
    case TextScript::Vietnamese: return "Vietnamese";
    case TextScript::Hebrew: return "Hebrew";
    case TextScript::Arabic: return "Arabic";
    case TextScript::Cyrillic: return "Cyrillic";
    case TextScript::Thai: return "Thai";
    }
    // Reached only for a value outside the enumerators, such as one cast from a bad number.
    return "Latin";
}

IsotropicMapping MakeMapping(CanvasSize windowExt, CanvasSize viewportExt, CanvasPoint windowOrg,
                             CanvasPoint viewportOrg) {
    IsotropicMapping m;
    m.windowExt = windowExt;
    m.viewportExt = viewportExt;
    m.windowOrg = windowOrg;
    m.viewportOrg = viewportOrg;
    return m;
}

IsotropicMapping FactorMapping(double factor) {
    // Factor 1.5 gives a viewport of 432, so the scale is 432/288 = 1.5. The floor of 1 stops
    // factors near zero or negative from giving a zero or negative extent: factor 0.001 rounds to
    // 0 and becomes 1.
    const std::int32_t v = std::max(1, Round(288.0 * factor));
    return MakeMapping({288, 288}, {v, v});
}

double IsotropicMapping::ScaleX() const {
    return IsotropicMagnitude(*this) * Sign(viewportExt.width, windowExt.width);
}

double IsotropicMapping::ScaleY() const {
    return IsotropicMagnitude(*this) * Sign(viewportExt.height, windowExt.height);
}

CanvasPoint IsotropicMapping::ToDevice(CanvasPoint p) const {
    // Example: windowOrg.x 10, scale 2, viewportOrg.x 5 maps logical 13 to (13-10)*2+5 = 11. Each
    // call recomputes both scales.
    return {Round((double(p.x) - windowOrg.x) * ScaleX() + viewportOrg.x),
            Round((double(p.y) - windowOrg.y) * ScaleY() + viewportOrg.y)};
}

CanvasPoint IsotropicMapping::ToLogical(CanvasPoint device) const {
    // Device 11 maps back to (11-5)/2+10 = 13. At scales below 1, several logical points share one
    // pixel, so the round trip can differ.
    return {Round((double(device.x) - viewportOrg.x) / ScaleX() + windowOrg.x),
            Round((double(device.y) - viewportOrg.y) / ScaleY() + windowOrg.y)};
}

std::int32_t IsotropicMapping::PenPixels(std::int32_t logicalWidth) const {
    // Logical width 0 gives 1 pixel, and width 3 at magnitude 0.25 rounds 0.75 to 1. Only the
    // magnitude is used, so flipped axes do not make a width negative.
    return std::max(1, Round(double(logicalWidth) * IsotropicMagnitude(*this)));
}

} // namespace zr
