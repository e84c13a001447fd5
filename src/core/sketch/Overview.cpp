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
    // The overview's scale is usually far below the zoom table's (a large network in a
    // few hundred pixels): map a span of network units onto the picture directly
    // rather than through a factor of 288 units, which would round to nothing.
    const std::int32_t pw = std::max(width, 1), ph = std::max(height, 1);
    const std::int32_t spanX = static_cast<std::int32_t>(std::ceil(pw / m.factor));
    const std::int32_t spanY = static_cast<std::int32_t>(std::ceil(ph / m.factor));
    // Only points within the canvas limit of the logical origin are drawn, so the
    // origin is put in the middle of the drawing area, not at the overview's corner
    // (a wide network in a tall overview lies far below its top). An area wider or
    // taller than the drawable span is drawn in tiles, each about its own middle.
    const double areaLeft = w.XMin - kMargin, areaTop = w.YMin - kMargin;
    const double areaWidth = double(w.XMax) - w.XMin + 2 * kMargin;
    const double areaHeight = double(w.YMax) - w.YMin + 2 * kMargin;
    constexpr double kTile = 1.8 * kCanvasLimit;
    const int tilesX = std::max(1, static_cast<int>(std::ceil(areaWidth / kTile)));
    const int tilesY = std::max(1, static_cast<int>(std::ceil(areaHeight / kTile)));
    const double tileWidth = areaWidth / tilesX, tileHeight = areaHeight / tilesY;
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
            const double left = areaLeft + tx * tileWidth, top = areaTop + ty * tileHeight;
            // Bar positions: the tile's middle in canvas units (network units plus the
            // window's scroll offsets) is logical 0.
            const std::int32_t hb = Round(left + tileWidth / 2 + w.XScroll);
            const std::int32_t vb = Round(top + tileHeight / 2 + w.YScroll);
            IsotropicMapping mapping = MakeMapping({spanX, spanY}, {pw, ph});
            // Device = (logical + bar - scroll - overview's left) x scale.
            mapping.viewportOrg = {Round((hb - w.XScroll - m.left) * mapping.ScaleX()),
                                   Round((vb - w.YScroll - m.top) * mapping.ScaleY())};
            canvas.SetMapping(mapping);
            const TRect rect{Round(left + w.XScroll) - 1, Round(top + w.YScroll) - 1,
                             Round(left + tileWidth + w.XScroll) + 1,
                             Round(top + tileHeight + w.YScroll) + 1};
            PaintNetwork(canvas, w, rect, false, false, hb, vb, 0, session);
        }
    session.Labels = labels;
    session.Decorations = decorations;
}

} // namespace zr
