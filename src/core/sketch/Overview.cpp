#include "sketch/Overview.h"

#include "base/Round.h"
#include "sketch/Viewport.h"

#include <algorithm>
#include <cmath>

namespace zr {

namespace {

// The drawing area's margin on every side, in network units.
constexpr double kMargin = 10.0;

} // namespace

CanvasPoint TOverviewMapping::ToPixel(double x, double y) const {
    return {Round((x - left) * factor), Round((y - top) * factor)};
}

CanvasPoint TOverviewMapping::ToNetwork(std::int32_t X, std::int32_t Y) const {
    const auto clamp = [](double v) {
        return static_cast<std::int32_t>(std::clamp(v, -double(kCoordinateLimit), double(kCoordinateLimit)));
    };
    return {clamp(std::nearbyint(left + X / factor)), clamp(std::nearbyint(top + Y / factor))};
}

TOverviewMapping OverviewMapping(const TModelWindow& w, std::int32_t width, std::int32_t height) {
    const double areaWidth = double(w.XMax) - w.XMin + 2 * kMargin;
    const double areaHeight = double(w.YMax) - w.YMin + 2 * kMargin;
    TOverviewMapping m;
    m.factor = std::min(std::max(width, 1) / areaWidth, std::max(height, 1) / areaHeight);
    if (!(m.factor > 0) || !std::isfinite(m.factor)) m.factor = 1.0;
    // Centred: the spare room goes equally to both sides.
    m.left = w.XMin - kMargin - (std::max(width, 1) / m.factor - areaWidth) / 2;
    m.top = w.YMin - kMargin - (std::max(height, 1) / m.factor - areaHeight) / 2;
    return m;
}

TRect VisibleArea(const TSketchPadWindow& w, const TClientScroll& s) {
    const CanvasPoint a = PixelToNetwork(w, s, 0, 0);
    const CanvasPoint b = PixelToNetwork(w, s, s.clientWidth, s.clientHeight);
    return {a.x, a.y, b.x, b.y};
}

void CenterOn(const TSketchPadWindow& w, TClientScroll& s, std::int32_t x, std::int32_t y) {
    const double f = ZoomFactor(w.ZoomState);
    const auto position = [](double v) {
        return static_cast<std::int32_t>(std::clamp(std::nearbyint(v), 0.0, double(INT32_MAX)));
    };
    s.h = position(f * (double(x) + w.XScroll) - s.clientWidth / 2.0);
    s.v = position(f * (double(y) + w.YScroll) - s.clientHeight / 2.0);
    s.ClampPositions();
}

void DrawOverview(Canvas& canvas, TSketchPadWindow& w, const TOverviewMapping& m, std::int32_t width,
                  std::int32_t height, TPaintSession& session) {
    // The window's canvas units are network units plus its scroll offsets; the bar
    // positions put the overview's left and top at pixel 0.
    const std::int32_t hb = Round(m.left + w.XScroll), vb = Round(m.top + w.YScroll);
    const std::int32_t spanX = static_cast<std::int32_t>(std::ceil(std::max(width, 1) / m.factor));
    const std::int32_t spanY = static_cast<std::int32_t>(std::ceil(std::max(height, 1) / m.factor));
    const TRect rect{hb, vb, hb + spanX, vb + spanY};
    // The overview's scale is usually far below the zoom table's (a large network in a
    // few hundred pixels): map the whole span onto the picture directly rather than
    // through a factor of 288 units, which would round to nothing.
    canvas.SetMapping(MakeMapping({spanX, spanY}, {std::max(width, 1), std::max(height, 1)}));
    // Labels at the overview's scale would be specks: it shows the network alone.
    struct TNoLabels : TLabelPainter {
        void labellink(Canvas&, const TSketchPadWindow&, const TLink&, CanvasPoint, CanvasPoint, std::int32_t,
                       bool, bool, bool) override {}
        void labelnode(Canvas&, const TSketchPadWindow&, const TNode&, CanvasPoint, std::int32_t, bool,
                       bool) override {}
    } none;
    TLabelPainter* const labels = session.Labels;
    const bool decorations = session.Decorations;
    session.Labels = &none;
    // Nor the description box and the legends: at this scale they would cover it,
    // and where they lie is the window's own paint's to say.
    session.Decorations = false;
    PaintNetwork(canvas, w, rect, false, false, hb, vb, 0, session);
    session.Labels = labels;
    session.Decorations = decorations;
}

} // namespace zr
