#pragma once
// The overview: a window's whole drawing area drawn small, with the rectangle its view
// shows, through which the view is moved. The overview is not a zoom state: it takes
// whatever scale fits its own size, and draws with the window's settings through the
// same drawing routine as the window.

#include "sketch/NodeLinkDraw.h"
#include "sketch/SketchViewport.h"

#include <cstdint>

namespace zr {

// Pixels of the overview per network unit and the network point at its pixel (0, 0):
// the drawing area with its margins, centred, as large as the overview allows.
struct TOverviewMapping {
    double factor = 1.0;
    double left = 0.0, top = 0.0;

    CanvasPoint ToPixel(double x, double y) const;
    CanvasPoint ToNetwork(std::int32_t X, std::int32_t Y) const;
};
TOverviewMapping OverviewMapping(const TModelWindow& w, std::int32_t width, std::int32_t height);

// The network rectangle the view shows (its client area in network units).
TRect VisibleArea(const TSketchPadWindow& w, const TClientScroll& s);

// Scroll positions that put network point (x, y) in the middle of the view, kept
// within the scroll ranges.
void CenterOn(const TSketchPadWindow& w, TClientScroll& s, std::int32_t x, std::int32_t y);

// Draws the whole drawing area of `w` onto `canvas` (a picture of width x height
// pixels) at the overview's mapping; the view's rectangle is not part of it.
void DrawOverview(Canvas& canvas, TSketchPadWindow& w, const TOverviewMapping& m, std::int32_t width,
                  std::int32_t height, TPaintSession& session);

} // namespace zr
