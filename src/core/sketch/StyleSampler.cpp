/*
 * Draws previews of node symbols, link styles and polygon styles through the same painter used for
 * the network. A private window holds fixed sample settings and a private paint session holds the
 * bitmap library; both are created once per sampler. Each draw call builds a TNetworkPainter over
 * them and draws into the caller's canvas inside the given box. SetCustomColours may be called at
 * any time to make later samples follow a dialog's working palette.
 */
#include "sketch/StyleSampler.h"

#include "sketch/NodeLinkDraw.h"

#include <algorithm>

namespace zr {

TStyleSampler::TStyleSampler(const TSketchPadWindow& source, const TBitmapLibrary* bitmaps)
    : window_(std::make_unique<TSketchPadWindow>()), session_(std::make_unique<TPaintSession>()) {
    // A window of its own draws the samples: its settings are those of a type drawn in
    // the "None" status, with entity symbols, and none of the source's scroll offsets.
    TSketchPadWindow& w = *window_;
    w.XScroll = w.YScroll = 0;
    widthdata& wd = w.Settings.wd;
    wd.GlobalShape = entity;
    wd.nodewidthstatus = nonee;
    wd.linkwidthstatus = nonee;
    wd.showaend = nodot;
    wd.SuppressShapes = false;
    w.Settings.Monochrome = false;
    // Copies the source's custom palette and its use flag; these are the only settings taken from
    // the source.
    SetCustomColours(source.Settings.customcolors, source.Settings.wd.UsePolygonColors);
    session_->Bitmaps = bitmaps;
}

TStyleSampler::~TStyleSampler() = default;

void TStyleSampler::SetCustomColours(const std::array<ColorValue, 26>& colours, bool use) {
    window_->Settings.customcolors = colours;
    window_->Settings.wd.UsePolygonColors = use;
}

void TStyleSampler::NodeSymbol(Canvas& canvas, const CanvasRect& box, std::int32_t colour, std::int32_t code,
                               std::int32_t extent) {
    // A painter is built for each call over the private window and session, centring the symbol in
    // the box.
    TNetworkPainter painter(canvas, *window_, *session_, false, 0, 0);
    painter.DrawNodeSymbol((box.left + box.right) / 2, (box.top + box.bottom) / 2, colour, code, extent, true,
                           false, nullptr, nullptr);
}

void TStyleSampler::LinkStyle(Canvas& canvas, const CanvasRect& box, std::int32_t colour, std::int32_t code,
                              bool arrow) {
    TNetworkPainter painter(canvas, *window_, *session_, false, 0, 0);
    const std::int32_t y = (box.top + box.bottom) / 2;
    // The link runs horizontally at mid-height, inset 4 pixels from each side of the box.
    painter.DrawLinkStyle({box.left + 4, y}, {box.right - 4, y}, colour, code, 0, true, {}, arrow);
}

void TStyleSampler::PolygonStyle(Canvas& canvas, const CanvasRect& box, const TPolygonStyle& style) {
    TNetworkPainter painter(canvas, *window_, *session_, false, 0, 0);
    // The rectangle is inset 3 pixels at the top and left and 4 at the right and bottom. The fifth
    // point repeats the first to close the ring.
    const std::int32_t l = box.left + 3, t = box.top + 3, r = box.right - 4, b = box.bottom - 4;
    const CanvasPoint points[] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
    painter.DrawPolygonStyle(style, points);
}

} // namespace zr
