/*
 * Maps between network units, canvas units (network units shifted by XScroll/YScroll and by the
 * bar position divided by the zoom factor) and client pixels, and builds the window's viewing
 * behaviour on that mapping: zoom states and scroll positions, growing the drawing area, the
 * drawing cursor, repaint areas for a network change, hover hints, pinch zoom, the background
 * picture's placement frame and the plot margins. Every function takes a TSketchPadWindow with a
 * TClientScroll holding the bar positions, ranges and client size. The zoom functions set
 * Screen.ViewportFactor, which the other mappings read through Factor, and BeginPaint refreshes it
 * and the bar positions before each paint. Frame and margin edits write into the window's settings
 * and mark the network changed through SetAllowClose(false).
 */
#include "sketch/SketchViewport.h"

#include "base/Numbers.h"
#include "base/Round.h"
#include "canvas/Palette.h"
#include "sketch/Labels.h"
#include "sketch/NodeLinkDraw.h"
#include "sketch/Viewport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace zr {

namespace {

// Message ids passed to ShowMessageId when a zoom step is refused: the text and its caption.
constexpr int kMsgZoomTooLarge = 247;
constexpr int kMsgZoomCaption = 248;

// A factor of zero or less counts as 1, so every division by it stays finite.
double Factor(const TSketchPadWindow& w) {
    return w.Screen.ViewportFactor > 0 ? w.Screen.ViewportFactor : 1.0;
}

// Fixed-point text with three decimals for the margin read-outs; a value whose fixed form does not
// fit the 64-character buffer makes std::to_chars fail and reads 0.000.
std::string Fixed3(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
    return r.ec == std::errc{} ? std::string(buf, r.ptr) : std::string("0.000");
}

} // namespace

// Furthest the bar can scroll: the range less the visible size, never negative. Range 1000 and
// client 400 give 600; a client wider than the range gives 0.
std::int32_t TClientScroll::HMax() const {
    return std::max(0, hRange - clientWidth);
}

std::int32_t TClientScroll::VMax() const {
    return std::max(0, vRange - clientHeight);
}

// Pulls both bar positions back inside 0..HMax and 0..VMax after a range or zoom change left them
// past the end.
void TClientScroll::ClampPositions() {
    h = std::clamp(h, 0, HMax());
    v = std::clamp(v, 0, VMax());
}

// --- Mapping ---------------------------------------------------------------------------------------

CanvasPoint NetworkToCanvas(const TSketchPadWindow& w, const TClientScroll& s, std::int32_t x,
                            std::int32_t y) {
    // The bar position is turned into whole network units, Round(h / f), before it is subtracted;
    // the result is not multiplied by the zoom factor.
    const double f = Factor(w);
    return {Round(double(x) + w.XScroll - Round(s.h / f)), Round(double(y) + w.YScroll - Round(s.v / f))};
}

CanvasPoint NetworkToPixel(const TSketchPadWindow& w, const TClientScroll& s, std::int32_t x,
                           std::int32_t y) {
    // Pixel = f (x + XScroll) - h. With f 2, XScroll 10, x 5 and h 20 it is 2 * 15 - 20 = 10.
    const double f = Factor(w);
    return {Round(f * (double(x) + w.XScroll) - s.h), Round(f * (double(y) + w.YScroll) - s.v)};
}

CanvasPoint PixelToNetwork(const TSketchPadWindow& w, const TClientScroll& s, std::int32_t X,
                           std::int32_t Y) {
    // Inverse of NetworkToPixel written with XMin and kExtentMargin in place of XScroll; the two
    // agree while XScroll is kExtentMargin - XMin, as AdjustExtents sets it. Rounding (X + h) / f
    // makes it exact only to the nearest unit.
    const double f = Factor(w);
    return {Round(double(w.XMin) + Round((double(X) + s.h) / f) - kExtentMargin),
            Round(double(w.YMin) + Round((double(Y) + s.v) / f) - kExtentMargin)};
}

void SetScrollRange(const TSketchPadWindow& w, TClientScroll& s) {
    // Ranges in pixels for the current factor; SetZoom clamps the positions after calling this.
    s.hRange = HorizontalScrollRange(w, Factor(w));
    s.vRange = VerticalScrollRange(w, Factor(w));
}

// --- Zoom ------------------------------------------------------------------------------------------

std::string ZoomCaption(int state) {
    const TZoomEntry& z = ZoomEntry(state);
    // State 4 has always been captioned with a full stop in the menu.
    const char* separator = std::clamp(state, 1, kZoomStates) == 4 ? "." : ":";
    // The zoom entry's numerator and denominator, joined by a colon, or a full stop for state 4.
    return std::to_string(z.numerator) + separator + std::to_string(z.denominator);
}

// The status bar form, always with a colon.
std::string ZoomStatusText(int state) {
    const TZoomEntry& z = ZoomEntry(state);
    return std::to_string(z.numerator) + ":" + std::to_string(z.denominator);
}

std::int32_t PointerShapeSize(int state) {
    // States up to 13 give 7; states 14..18 index the table, so state 16 gives kLarge[2] = 21. The
    // state is clamped first.
    static constexpr std::array<std::int32_t, 5> kLarge{9, 13, 21, 27, 41}; // states 14..18
    state = std::clamp(state, 1, kZoomStates);
    return state <= 13 ? 7 : kLarge[static_cast<std::size_t>(state - 14)];
}

void SetZoom(TSketchPadWindow& w, TClientScroll& s, int state, std::int32_t x, std::int32_t y,
             bool UseCursor) {
    // Sets the factor and scroll positions for a state but leaves w.ZoomState to the caller. The
    // old factor is read before it is replaced, since keeping the view without a cursor scales
    // positions by f / old.
    const double old = Factor(w);
    // The placement frame is hidden, which also forgets the background slot it was placing.
    FrameVisible(w, false);
    w.Screen.ViewportFactor = ZoomFactor(state);
    const double f = w.Screen.ViewportFactor;
    SetScrollRange(w, s);
    auto position = [&](std::int32_t range, std::int32_t p, std::int32_t min, std::int32_t max,
                        std::int32_t client, std::int32_t oldPos) {
        // Without a cursor the network point at the left or top edge stays there: old factor 1,
        // new 2 and h 100 give 200.
        if (!UseCursor) return Round(oldPos * f / old);
        // With a cursor the point takes its share of the extent plus 20 units, then moves back
        // half a client to centre it: range 1200, p 50, extent 0..100 and client 400 give 1200 *
        // 50 / 120 - 200 = 300.
        const double r = double(range) * (double(p) - min) / (double(max) - min + 20) - client / 2.0;
        return std::max(0, Round(r));
    };
    s.h = position(s.hRange, x, w.XMin, w.XMax, s.clientWidth, s.h);
    s.v = position(s.vRange, y, w.YMin, w.YMax, s.clientHeight, s.v);
    // Arrow clicks scroll by the zoom entry's increment; ClampPositions then trims a centring that
    // went past the end.
    s.hIncrement = s.vIncrement = ZoomEntry(state).scrollIncrement;
    s.ClampPositions();
}

int FitZoomState(const TModelWindow& w, const TClientScroll& s) {
    // The extent plus 20 units of margin, which must fit the client whole.
    const double width = double(w.XMax) - w.XMin + 20, height = double(w.YMax) - w.YMin + 20;
    // The largest zoom is tried first, so the first fit is the closest one; states whose zoomed
    // screen width would pass kLargestZoomedWidth are skipped, the same test ZoomOK makes. State 1
    // is returned when none fits, even if the network is still larger than the client.
    for (int state = kZoomStates; state > 1; --state) {
        const TZoomEntry& z = ZoomEntry(state);
        if (double(s.screenWidth) * z.denominator / z.numerator > kLargestZoomedWidth) continue;
        const double f = ZoomFactor(state);
        if (f * width <= s.clientWidth && f * height <= s.clientHeight) return state;
    }
    return 1;
}

int ZoomToNetwork(TSketchPadWindow& w, TClientScroll& s) {
    w.ZoomState = FitZoomState(w, s);
    // The sum is taken in 64 bits, so extents near the int32 limits cannot overflow it.
    const auto middle = [](std::int32_t a, std::int32_t b) {
        return static_cast<std::int32_t>((std::int64_t{a} + b) / 2);
    };
    SetZoom(w, s, w.ZoomState, middle(w.XMin, w.XMax), middle(w.YMin, w.YMax), true);
    return w.ZoomState;
}

bool ZoomOK(MessageHost& host, const TClientScroll& s, int state) {
    const TZoomEntry& z = ZoomEntry(state);
    // A refused state shows the warning box; the caller then keeps its zoom.
    if (double(s.screenWidth) * z.denominator / z.numerator > kLargestZoomedWidth) {
        ShowMessageId(host, kMsgZoomTooLarge, kMsgZoomCaption, BoxIcon::Warning);
        return false;
    }
    return true;
}

void ResetZoomCheck(TSketchPadWindow& w, TClientScroll& s, int state) {
    // Stores the clamped state and reapplies its factor, ranges and increments, scaling the
    // positions from the current factor.
    w.ZoomState = std::clamp(state, 1, kZoomStates);
    SetZoom(w, s, w.ZoomState, 0, 0, false);
}

void ZoomToPoint(TSketchPadWindow& w, TClientScroll& s, MessageHost& host, std::int32_t x, std::int32_t y,
                 bool ZoomDown) {
    // ZoomState is clamped before stepping. Zooming out stops at state 1; zooming in stops at the
    // last state or where ZoomOK refuses, which shows its warning.
    const int current = std::clamp(int(w.ZoomState), 1, kZoomStates);
    int next = current;
    if (ZoomDown)
        next = std::max(1, current - 1);
    else if (current < kZoomStates && ZoomOK(host, s, current + 1))
        next = current + 1;
    if (next != current) {
        SetZoom(w, s, next, x, y, true);
        w.ZoomState = next;
    }
    // Runs even when the state did not change. After SetZoom with the same state the old and new
    // factors are equal, so Round(h * f / f) keeps the positions.
    ResetZoomCheck(w, s, next);
}

void ZoomAboutPixel(TSketchPadWindow& w, TClientScroll& s, MessageHost& host, std::int32_t X, std::int32_t Y,
                    bool ZoomDown) {
    // The network point under the pixel, unrounded: X + h = f (x + XScroll).
    const double before = ZoomFactor(w.ZoomState);
    // The factor of ZoomState is used rather than ViewportFactor, so the point matches the state
    // even before a paint has refreshed the factor.
    const double x = (double(X) + s.h) / before - w.XScroll, y = (double(Y) + s.v) / before - w.YScroll;
    // ZoomToPoint's centring on this point is overwritten below.
    ZoomToPoint(w, s, host, Round(x), Round(y), ZoomDown);
    const double f = ZoomFactor(w.ZoomState);
    const auto position = [](double v) {
        return static_cast<std::int32_t>(std::clamp(v, 0.0, double(INT32_MAX)));
    };
    // Scrolls so the same point lands back under the pixel: factor 1, X 100, h 0 and XScroll 10
    // give point 90; at factor 2, h = 2 * 100 - 100 = 100, and pixel 100 maps back to 2 * (90 +
    // 10) - 100 = 100. Results are pinned to 0..INT32_MAX before the range clamp.
    s.h = position(std::nearbyint(f * (x + w.XScroll) - X));
    s.v = position(std::nearbyint(f * (y + w.YScroll) - Y));
    s.ClampPositions();
}

// --- Space buttons ---------------------------------------------------------------------------------

namespace {

// Adds the space step to one side. A side added at the west or north moves the origin
// of the scroll area; the scroll position follows so that the network stays put.
void AddSpace(TSketchPadWindow& w, TClientScroll& s, bool horizontal, bool atMinimum) {
    FrameVisible(w, false);
    // The pixel range grows by the step at the current factor; the extent grows by the unscaled
    // step.
    const std::int32_t grow = Round(kSpaceStep * Factor(w));
    std::int32_t& range = horizontal ? s.hRange : s.vRange;
    range += grow;
    // At the maximum only the area widens. At the minimum XMin falls by the step while XScroll
    // rises by it, so x + XScroll and every canvas position stay, and the bar moves by the same
    // pixels so the view keeps the same network.
    if (!atMinimum) {
        (horizontal ? w.XMax : w.YMax) += kSpaceStep;
        return;
    }
    (horizontal ? w.XMin : w.YMin) -= kSpaceStep;
    (horizontal ? w.XScroll : w.YScroll) += kSpaceStep;
    (horizontal ? s.h : s.v) += grow;
    s.ClampPositions();
}

} // namespace

void WestButton(TSketchPadWindow& w, TClientScroll& s) {
    AddSpace(w, s, true, false);
}
void EastButton(TSketchPadWindow& w, TClientScroll& s) {
    AddSpace(w, s, true, true);
}
void NorthButton(TSketchPadWindow& w, TClientScroll& s) {
    AddSpace(w, s, false, false);
}
void SouthButton(TSketchPadWindow& w, TClientScroll& s) {
    AddSpace(w, s, false, true);
}

// --- Drawing cursor and read-outs ------------------------------------------------------------------

TCursorMove MoveDrawingCursor(TSketchPadWindow& w, std::int32_t x, std::int32_t y) {
    // The bounds are exclusive: a coordinate equal to ±kCursorLimit is refused and the cursor
    // stays.
    if (x <= -kCursorLimit || x >= kCursorLimit || y <= -kCursorLimit || y >= kCursorLimit)
        return TCursorMove::Refused;
    w.CurPosX = x;
    w.CurPosY = y;
    // The extent grows to take in the cursor; AreaGrew tells the caller the extent and scroll
    // offsets changed.
    return AdjustExtents(w) ? TCursorMove::AreaGrew : TCursorMove::Moved;
}

void ToggleDarkCursor(TSketchPadWindow& w) {
    w.Screen.DarkCursor = !w.Screen.DarkCursor;
}

void ToggleShowMargins(TSketchPadWindow& w) {
    w.Screen.ShowMargins = !w.Screen.ShowMargins;
}

TRect BeginPaint(TSketchPadWindow& w, const TClientScroll& s) {
    // Refreshes the factor and the bar positions in network units that the other mappings read.
    // The box is the visible part in canvas units, its far edges rounded up so a partly shown unit
    // is painted: f 2, h 100 and client width 401 give left 50, right 50 + 201.
    const double f = ZoomFactor(w.ZoomState);
    w.Screen.ViewportFactor = f;
    w.Screen.horzbarpos = Round(s.h / f);
    w.Screen.vertbarpos = Round(s.v / f);
    const std::int32_t hb = w.Screen.horzbarpos, vb = w.Screen.vertbarpos;
    return {hb, vb, hb + static_cast<std::int32_t>(std::ceil(s.clientWidth / f)),
            vb + static_cast<std::int32_t>(std::ceil(s.clientHeight / f))};
}

// --- Repaint of a change ----------------------------------------------------------------------------

TRepaintMargins RepaintMargins(TSketchPadWindow& w, const TBitmapLibrary* bitmaps) {
    // Both Compute calls come first, so WorstSizes and the label extent fields read below reflect
    // the network as it is now.
    ComputeWorstSizes(w, bitmaps);
    ComputeLabelExtents(w);
    const TWorstSizes worst = WorstSizes(w, bitmaps);
    // Each side takes the largest of the element reach and that side's node and link label
    // extents, so a repaint covers a label that hangs past its element.
    const std::int32_t drawn = std::max({worst.nodeReach, worst.linkReach, worst.polygonReach});
    return {std::max({drawn, w.nodelabelxleft, w.linklabelxleft}),
            std::max({drawn, w.nodelabelytop, w.linklabelytop}),
            std::max({drawn, w.nodelabelxright, w.linklabelxright}),
            std::max({drawn, w.nodelabelybot, w.linklabelybot})};
}

bool CoverMoreThanHalf(const std::vector<TRect>& pieces, const TClientScroll& s) {
    // Client area in pixels, negative sizes counted as zero.
    const std::int64_t client = std::int64_t{std::max(s.clientWidth, 0)} * std::max(s.clientHeight, 0);
    // The area of the union, on the grid the pieces' edges make.
    std::vector<std::int32_t> xs, ys;
    for (const TRect& r : pieces) {
        xs.insert(xs.end(), {r.left, r.right});
        ys.insert(ys.end(), {r.top, r.bottom});
    }
    // Each distinct edge once; neighbouring edges bound the grid cells.
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::int64_t area = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
            // Every piece edge is a grid line, so a cell lies wholly inside or outside each piece
            // and an overlap counts once: pieces 0..10 and 5..15 wide, 10 high, give three cells 5
            // wide, area 150 rather than 200.
            const bool covered = std::any_of(pieces.begin(), pieces.end(), [&](const TRect& r) {
                return r.left <= xs[i] && xs[i + 1] <= r.right && r.top <= ys[j] && ys[j + 1] <= r.bottom;
            });
            if (covered) area += std::int64_t{xs[i + 1] - xs[i]} * (ys[j + 1] - ys[j]);
        }
    // No pieces give area 0 and false; any covered area beats a client of zero size.
    return 2 * area > client;
}

TRepaintAreas RepaintAreas(TSketchPadWindow& w, const TClientScroll& s, const TNetworkChange& change,
                           const TBitmapLibrary* bitmaps) {
    TRepaintAreas a;
    // A change of everything repaints the whole client without working out pieces.
    if (change.everything) {
        a.whole = true;
        return a;
    }
    // A change with no damage boxes repaints nothing.
    if (change.damage.empty()) return a;
    // Damage boxes are in network units around elements, so they are widened by the reach of
    // labels and wide drawing.
    const TRepaintMargins m = RepaintMargins(w, bitmaps);
    // The mapping of the paint: pixel = f (x + XScroll - Round(h / f)).
    const double f = ZoomFactor(w.ZoomState);
    const double hb = Round(s.h / f), vb = Round(s.v / f);
    const double width = std::max(s.clientWidth, 0), height = std::max(s.clientHeight, 0);
    auto pixel = [&](double units, double scroll, double bar, double limit, bool low) {
        // Low edges round down and high edges up, widened by kRepaintPixelPad (and one more pixel
        // on the high side), then clamped to the client: f 1, XScroll 10, bar 0 and a left edge 50
        // with margin 5 give 55 before the pad.
        const double p = f * (units + scroll - bar);
        const double edge = low ? std::floor(p) - kRepaintPixelPad : std::ceil(p) + 1 + kRepaintPixelPad;
        return static_cast<std::int32_t>(std::clamp(edge, 0.0, limit));
    };
    // Many small pieces cost more than their box: past this many, the box is painted.
    constexpr std::size_t kMostPieces = 64;
    for (const TRect& d : change.damage) {
        if (d.IsEmpty()) continue;
        const TRect p{pixel(double(d.left) - m.left, w.XScroll, hb, width, true),
                      pixel(double(d.top) - m.top, w.YScroll, vb, height, true),
                      pixel(double(d.right) + m.right, w.XScroll, hb, width, false),
                      pixel(double(d.bottom) + m.bottom, w.YScroll, vb, height, false)};
        // A box empty after clamping lies outside the client and is dropped.
        if (p.left >= p.right || p.top >= p.bottom) continue;
        a.pieces.push_back(p);
    }
    // Past the limit one bounding box of all the pieces replaces them.
    if (a.pieces.size() > kMostPieces) {
        TRect box = TRect::Empty();
        for (const TRect& p : a.pieces)
            box.Union(p);
        a.pieces.assign(1, box);
    }
    // Pieces covering more than half the client give way to a whole repaint.
    if (CoverMoreThanHalf(a.pieces, s)) {
        a.whole = true;
        a.pieces.clear();
    }
    return a;
}

TRect PixelsToCanvas(const TSketchPadWindow& w, const TClientScroll& s, const TRect& pixels) {
    // Inverse of RepaintAreas' mapping: the pixel box is widened by the pad, divided by the factor
    // with low edges rounded down and high edges up and moved by the bar position, so it covers
    // every canvas unit its pixels touch; values are clamped to ±2e9 to stay in int32.
    const double f = ZoomFactor(w.ZoomState);
    const std::int32_t hb = Round(s.h / f), vb = Round(s.v / f);
    auto units = [&](std::int32_t p, std::int32_t bar, bool low) {
        const double u = low ? std::floor((p - kRepaintPixelPad) / f) : std::ceil((p + kRepaintPixelPad) / f);
        return static_cast<std::int32_t>(std::clamp(u + bar, -2e9, 2e9));
    };
    return {units(pixels.left, hb, true), units(pixels.top, vb, true), units(pixels.right, hb, false),
            units(pixels.bottom, vb, false)};
}

std::string CursorText(const TModelWindow& w) {
    // No space after the comma; MouseReadout adds one.
    return std::to_string(w.CurPosX) + "," + std::to_string(w.CurPosY);
}

TSnapResult SnapCursor(TSketchPadWindow& w, const TClientScroll& s, int direction, std::int32_t snap) {
    // Direction 0 right, 1 left, 2 up (y falls), 3 down; other values are clamped to 0..3.
    static constexpr std::array<std::array<int, 2>, 4> kSteps{{{1, 0}, {-1, 0}, {0, -1}, {0, 1}}};
    const auto& step = kSteps[static_cast<std::size_t>(std::clamp(direction, 0, 3))];
    const std::int32_t dx = step[0] * snap, dy = step[1] * snap;
    TSnapResult r;
    // In a plot cursor mode the cursor moves by the snap, summed in 64 bits; a step reaching
    // ±kCursorLimit leaves it in place yet still reports CursorMoved with the current coordinates.
    // Unlike MoveDrawingCursor the extent does not grow.
    if (IsPlotCursorMode(w.Edit.currentmode)) {
        const std::int64_t x = std::int64_t{w.CurPosX} + dx, y = std::int64_t{w.CurPosY} + dy;
        if (x > -kCursorLimit && x < kCursorLimit && y > -kCursorLimit && y < kCursorLimit) {
            w.CurPosX = std::int32_t(x);
            w.CurPosY = std::int32_t(y);
        }
        r.kind = TSnapResult::CursorMoved;
        r.coordinates = CursorText(w);
        return r;
    }
    const bool selected = w.Edit.Selected != nullptr;
    r.dx = dx;
    r.dy = dy;
    // With no mode, a selection and no frame the caller drags the selection by dx, dy, and kind
    // keeps TSnapResult's default.
    r.dragSelection = w.Edit.currentmode == noaction && selected && !w.Frame.FrameIsVisible;
    // An active mode, or nothing to move, leaves the step to the pointer.
    if (w.Edit.currentmode != noaction || (!selected && !w.Frame.FrameIsVisible)) {
        r.kind = TSnapResult::MovePointer;
    } else if (w.Frame.FrameIsVisible) {
        // The frame moves in pixels; AlignFrame then recomputes its network box and the slot's
        // anchor without rescaling, and the move marks the network changed.
        w.Frame.FrameRect.left += dx;
        w.Frame.FrameRect.right += dx;
        w.Frame.FrameRect.top += dy;
        w.Frame.FrameRect.bottom += dy;
        AlignFrame(w, s, false, false);
        w.SetAllowClose(false);
        r.kind = TSnapResult::FrameMoved;
    }
    return r;
}

bool AdjustExtents(TModelWindow& w) {
    // Grows the extent to take in the drawing cursor, never shrinking it, and sets the scroll
    // offsets to kExtentMargin less the minimum, which PixelToNetwork relies on. Returns whether
    // any edge moved.
    const TRect before{w.XMin, w.YMin, w.XMax, w.YMax};
    w.XMin = std::min(w.XMin, w.CurPosX);
    w.YMin = std::min(w.YMin, w.CurPosY);
    w.XMax = std::max(w.XMax, w.CurPosX);
    w.YMax = std::max(w.YMax, w.CurPosY);
    w.XScroll = kExtentMargin - w.XMin;
    w.YScroll = kExtentMargin - w.YMin;
    return !(before == TRect{w.XMin, w.YMin, w.XMax, w.YMax});
}

TRect adjustrectangle(const TModelWindow& w, const TRect& rect, std::int32_t buffer) {
    // Shifts by the scroll offsets only (no bar position or factor) and widens by buffer on every
    // side.
    return {rect.left + w.XScroll - buffer, rect.top + w.YScroll - buffer, rect.right + w.XScroll + buffer,
            rect.bottom + w.YScroll + buffer};
}

std::string MouseReadout(TSketchPadWindow& w, const TClientScroll& s, std::int32_t X, std::int32_t Y) {
    // Kept as LastMouseX/Y, the point GenerateHint searches at.
    const CanvasPoint p = PixelToNetwork(w, s, X, Y);
    w.Screen.LastMouseX = p.x;
    w.Screen.LastMouseY = p.y;
    return std::to_string(p.x) + ", " + std::to_string(p.y);
}

void DrawPlotCursor(Canvas& canvas, const TSketchPadWindow& w, const TClientScroll& s, Colour windowColour) {
    const DrawingPalette palette = MakeDrawingPalette(windowColour);
    const double f = Factor(w);
    // An exclusive-or pen: drawing the cursor again at the same place erases it.
    canvas.SetPen({palette[w.Screen.DarkCursor ? 25 : 23], 1, PenStyle::Solid, PenMode::Xor});
    // Canvas position in 64 bits, so a far cursor cannot overflow before the range tests.
    const std::int64_t cx = std::int64_t{w.CurPosX} + w.XScroll - Round(s.h / f);
    const std::int64_t cy = std::int64_t{w.CurPosY} + w.YScroll - Round(s.v / f);
    // The lines span the client in canvas units, rounded up.
    const std::int32_t width = Round(std::ceil(s.clientWidth / f));
    const std::int32_t height = Round(std::ceil(s.clientHeight / f));
    // The horizontal line needs both coordinates within kCanvasLimit; the vertical line tests cx
    // alone against its own bound.
    if (std::llabs(cx) <= kCanvasLimit && std::llabs(cy) <= kCanvasLimit)
        canvas.DrawLine({0, std::int32_t(cy)}, {width, std::int32_t(cy)});
    if (cx < 65535 && cx > -65535) canvas.DrawLine({std::int32_t(cx), 0}, {std::int32_t(cx), height});
}

std::optional<std::string> GenerateHint(TSketchPadWindow& w) {
    TNode* node = nullptr;
    TShapePoint* shape = nullptr;
    // Searches at the last mouse position stored by MouseReadout; no hit gives no hint.
    if (!w.Document().Hash.SearchMe(w, node, shape, w.Screen.LastMouseX, w.Screen.LastMouseY, false, true))
        return std::nullopt;
    const TNetworkPoint* point = node ? static_cast<const TNetworkPoint*>(node) : shape;
    if (!point) return std::nullopt;
    std::string hint;
    if (node) {
        hint = std::string(node->alabel.view());
    } else {
        // A shape point shows its 1-based position among its link's shape points and the link's
        // label, "3: " for the third; a point without a link or link data gives no hint.
        const TLinkValues* link = shape->MyLink ? shape->MyLink->LinkData : nullptr;
        if (!link) return std::nullopt;
        hint = std::to_string(link->ShapePoints.IndexOf(shape) + 1) + ": " + std::string(link->alabel.view());
    }
    // Coordinates are added only when one of them is above zero; longitude and latitude are held
    // in ten-millionths and elevation in ten-thousandths.
    if (point->long_ > 0 || point->lat > 0 || point->elev > 0) {
        hint += " [" + FormatGeneral(point->long_ / 1e7, 15) + ", " + FormatGeneral(point->lat / 1e7, 15);
        if (point->elev > 0) hint += ", " + FormatGeneral(point->elev / 1e4, 15);
        hint += "]";
    }
    return hint;
}

// --- Pinch gesture ---------------------------------------------------------------------------------

void TPinchTracker::Begin(std::int32_t distance, CanvasPoint first) {
    // The starting distance is the reference each Update measures the pinch against.
    StartDistance = FLastDistance = distance;
    FFirstPoint = first;
    // Until a second point is known it is put 10 pixels right of and below the first, so the
    // centre is defined; later pinches keep the last second point.
    if (!hasSecond_) FSecondPoint = {first.x + 10, first.y + 10};
    hasSecond_ = true;
    ZoomCenter = {(FFirstPoint.x + FSecondPoint.x) / 2, (FFirstPoint.y + FSecondPoint.y) / 2};
}

TPinchTracker::TSteps TPinchTracker::Update(const TSketchPadWindow& w, const TClientScroll& s,
                                            std::int32_t distance, CanvasPoint second) {
    FLastDistance = distance;
    FSecondPoint = second;
    ZoomCenter = {(FFirstPoint.x + FSecondPoint.x) / 2, (FFirstPoint.y + FSecondPoint.y) / 2};
    const double f = Factor(w);
    TSteps r;
    // Zoom centre in network units: bar position plus centre pixel, over the factor, offset by
    // XMin.
    r.x = Round((s.h + double(ZoomCenter.x)) / f) + w.XMin;
    r.y = Round((s.v + double(ZoomCenter.y)) / f) + w.YMin;
    // Each threshold among 30, 60, 90 and 120 that the change in distance passes is one step, so a
    // change of 75 gives 2; fingers moving closer zoom out.
    const std::int64_t k = std::llabs(std::int64_t{StartDistance} - distance);
    r.zoomDown = StartDistance > distance;
    for (const int threshold : {30, 60, 90, 120})
        r.count += k > threshold;
    // Once steps are taken the reference restarts here, so the same movement is not counted again.
    if (r.count > 0) {
        FFirstPoint = FSecondPoint;
        StartDistance = distance;
    }
    return r;
}

// --- Background placement frame --------------------------------------------------------------------

std::array<TRect, kFrameShapes> FrameShapes(const TRect& r) {
    // Handles are kHandleSize squares; half centres them on the edges.
    constexpr std::int32_t k = kHandleSize, half = kHandleSize / 2;
    const std::int32_t cx = r.left + (r.right - r.left) / 2, cy = r.top + (r.bottom - r.top) / 2;
    // Handles centred on their side; the bottom and right sides are the last pixel row
    // and column inside the frame.
    const std::int32_t left = r.left - half, right = r.right - 1 - half;
    const std::int32_t top = r.top - half, bottom = r.bottom - 1 - half;
    auto box = [](std::int32_t x, std::int32_t y) { return TRect{x, y, x + k, y + k}; };
    std::array<TRect, kFrameShapes> s{};
    s[ShapeNone] = TRect{0, 0, 0, 0};
    // The frame shape is one pixel larger than the rectangle on each side, so a press just outside
    // it still hits.
    s[ShapeFrame] = TRect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
    s[ShapeTop] = box(cx - half, top);
    s[ShapeBottom] = box(cx - half, bottom);
    s[ShapeLeft] = box(left, cy - half);
    s[ShapeRight] = box(right, cy - half);
    s[ShapeTopLeft] = box(left, top);
    s[ShapeTopRight] = box(right, top);
    s[ShapeBottomLeft] = box(left, bottom);
    s[ShapeBottomRight] = box(right, bottom);
    return s;
}

int FrameShapeAt(const TSketchPadWindow& w, std::int32_t x, std::int32_t y) {
    if (!w.Frame.FrameIsVisible) return ShapeNone;
    const auto shapes = FrameShapes(w.Frame.FrameRect);
    auto inside = [&](const TRect& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
    // Scanned from the last index down to ShapeTop, so where handles overlap on a small frame the
    // later one wins; the frame body is tested only after every handle. Tests are half-open.
    for (int i = kFrameShapes - 1; i >= ShapeTop; --i)
        if (inside(shapes[static_cast<std::size_t>(i)])) return i;
    return inside(shapes[ShapeFrame]) ? ShapeFrame : ShapeNone;
}

namespace {

TBackgroundSlot* PlacedSlot(TSketchPadWindow& w) {
    // A JPEG slot being placed wins over a metafile slot; neither in range gives null.
    if (w.Frame.CurrentBackground >= 1 && w.Frame.CurrentBackground <= kBackgrounds)
        return &w.Settings.Backgrounds[static_cast<std::size_t>(w.Frame.CurrentBackground)];
    if (w.Frame.CurrentWMF >= 1 && w.Frame.CurrentWMF <= kBackgrounds)
        return &w.Settings.WBackgrounds[static_cast<std::size_t>(w.Frame.CurrentWMF)];
    return nullptr;
}

} // namespace

std::array<std::int32_t, 2> PlacedPictureSize(const TSketchPadWindow& w) {
    // A JPEG slot without a decoded picture measures 0 by 0.
    if (w.Frame.CurrentBackground >= 1 && w.Frame.CurrentBackground <= kBackgrounds) {
        const auto& pic = w.JpegPictures[static_cast<std::size_t>(w.Frame.CurrentBackground)];
        if (pic) return {pic->Width(), pic->Height()};
        return {0, 0};
    }
    if (w.Frame.CurrentWMF >= 1 && w.Frame.CurrentWMF <= kBackgrounds)
        return w.Frame.MetafileSizes[static_cast<std::size_t>(w.Frame.CurrentWMF)];
    return {0, 0};
}

void BeginPlacement(TSketchPadWindow& w, const TClientScroll& s, bool metafile, int slot) {
    // Hiding first clears both current slots, so only the kind chosen below is set; an
    // out-of-range slot leaves the frame hidden.
    FrameVisible(w, false);
    if (slot < 1 || slot > kBackgrounds) return;
    (metafile ? w.Frame.CurrentWMF : w.Frame.CurrentBackground) = slot;
    const TBackgroundSlot& b = *PlacedSlot(w);
    const auto size = PlacedPictureSize(w);
    // The slot's picture spans Left/Top plus scale times size. A negative scale puts the far
    // corner before the anchor, so min and max order it: Left 100, XScale -0.5 and width 200 give
    // 0..100.
    const std::int32_t x1 = Round(b.Left), y1 = Round(b.Top);
    const std::int32_t x2 = Round(b.Left + b.XScale * size[0]), y2 = Round(b.Top + b.YScale * size[1]);
    w.Frame.SketchRect = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    w.Frame.FrameIsVisible = true;
    // The network box becomes client pixels for the current scroll.
    PositionFrame(w, s);
}

void FrameVisible(TSketchPadWindow& w, bool MakeVisible) {
    w.Frame.FrameIsVisible = MakeVisible;
    // Hiding also ends the placement, so PlacedSlot finds nothing until the next BeginPlacement.
    if (!MakeVisible) w.Frame.CurrentBackground = w.Frame.CurrentWMF = 0;
}

void PositionFrame(TSketchPadWindow& w, const TClientScroll& s) {
    const double f = Factor(w);
    auto px = [&](std::int32_t n, std::int32_t scroll, std::int32_t pos) {
        // Pixel = Round((n + scroll) f) - bar position, the mapping of NetworkToPixel.
        return Round((double(n) + scroll) * f) - pos;
    };
    const TRect& r = w.Frame.SketchRect;
    w.Frame.FrameRect = {px(r.left, w.XScroll, s.h), px(r.top, w.YScroll, s.v), px(r.right, w.XScroll, s.h),
                         px(r.bottom, w.YScroll, s.v)};
}

TFrameFlips AlignFrame(TSketchPadWindow& w, const TClientScroll& s, bool AdjHoriz, bool AdjVert) {
    const double f = Factor(w);
    TFrameFlips flips;
    TRect& p = w.Frame.FrameRect;
    // A side dragged past its opposite is swapped back and reported as a flip, so the rectangle is
    // ordered again.
    if (p.top > p.bottom) {
        std::swap(p.top, p.bottom);
        flips.vertical = true;
    }
    if (p.left > p.right) {
        std::swap(p.left, p.right);
        flips.horizontal = true;
    }
    auto net = [&](std::int32_t pixel, std::int32_t pos, std::int32_t scroll) {
        // Pixels back to network units, the inverse of PositionFrame.
        return Round(Round((double(pixel) + pos) / f) - double(scroll));
    };
    w.Frame.SketchRect = {net(p.left, s.h, w.XScroll), net(p.top, s.v, w.YScroll),
                          net(p.right, s.h, w.XScroll), net(p.bottom, s.v, w.YScroll)};
    TBackgroundSlot* b = PlacedSlot(w);
    // Without a placed slot only the network box changes.
    if (!b) return flips;
    const auto size = PlacedPictureSize(w);
    const TRect& r = w.Frame.SketchRect;
    // A crossing side mirrors the picture; the scale's sign says which way it is drawn.
    auto scale = [](double old, double magnitude, bool flip) {
        // Negative when exactly one of old sign and flip holds: a flipped 0.5 becomes -magnitude,
        // a flipped -0.5 becomes +magnitude.
        const bool negative = (old < 0) != flip;
        return negative ? -magnitude : magnitude;
    };
    // A scale changes only on an axis being resized and when the picture size is known, so a
    // whole-frame move or an undecoded picture keeps its scale.
    if (AdjVert && size[1] > 0)
        b->YScale = scale(b->YScale, double(r.bottom - r.top) / size[1], flips.vertical);
    if (AdjHoriz && size[0] > 0)
        b->XScale = scale(b->XScale, double(r.right - r.left) / size[0], flips.horizontal);
    // The anchor is the edge the picture starts from: top or left for a positive scale, bottom or
    // right for a mirrored one.
    b->Top = b->YScale >= 0 ? r.top : r.bottom;
    b->Left = b->XScale >= 0 ? r.left : r.right;
    return flips;
}

bool DeleteBackground(TSketchPadWindow& w) {
    TBackgroundSlot* b = PlacedSlot(w);
    // Only the slot being placed, with its frame shown, can be deleted; the slot returns to its
    // defaults.
    if (!b || !w.Frame.FrameIsVisible) return false;
    *b = TBackgroundSlot{};
    // CurrentBackground above zero means the JPEG slot is the placed one, as in PlacedSlot.
    if (w.Frame.CurrentBackground > 0)
        w.JpegPictures[static_cast<std::size_t>(w.Frame.CurrentBackground)].reset();
    else
        w.Frame.MetafileSizes[static_cast<std::size_t>(w.Frame.CurrentWMF)] = {0, 0};
    FrameVisible(w, false);
    w.SetAllowClose(false);
    return true;
}

bool TFrameDrag::Press(const TSketchPadWindow& w, std::int32_t x, std::int32_t y) {
    // Records the grabbed shape, the press point and the frame, from which later moves are
    // measured; a press outside every shape starts no drag.
    shape_ = FrameShapeAt(w, x, y);
    Shapex = x;
    Shapey = y;
    start_ = w.Frame.FrameRect;
    return shape_ != ShapeNone;
}

void TFrameDrag::Apply(TSketchPadWindow& w, const TClientScroll& s, std::int32_t x, std::int32_t y) {
    const std::int32_t dx = x - Shapex, dy = y - Shapey;
    // Sides move by the whole offset since the press, starting from the rectangle recorded then.
    TRect r = start_;
    // The whole frame moves all four sides without rescaling; a handle moves only its sides and
    // rescales their axis.
    const bool all = shape_ == ShapeFrame;
    const bool left = all || shape_ == ShapeLeft || shape_ == ShapeTopLeft || shape_ == ShapeBottomLeft;
    const bool right = all || shape_ == ShapeRight || shape_ == ShapeTopRight || shape_ == ShapeBottomRight;
    const bool top = all || shape_ == ShapeTop || shape_ == ShapeTopLeft || shape_ == ShapeTopRight;
    const bool bottom =
        all || shape_ == ShapeBottom || shape_ == ShapeBottomLeft || shape_ == ShapeBottomRight;
    if (left) r.left += dx;
    if (right) r.right += dx;
    if (top) r.top += dy;
    if (bottom) r.bottom += dy;
    w.Frame.FrameRect = r;
    const TFrameFlips flips = AlignFrame(w, s, !all && (left || right), !all && (top || bottom));
    if (!flips.horizontal && !flips.vertical) return;
    // The dragged side crossed the opposite one: it is that side now, and the drag
    // goes on from here.
    static constexpr std::array<int, kFrameShapes> kMirrorX{
        ShapeNone, ShapeFrame,    ShapeTop,     ShapeBottom,      ShapeRight,
        ShapeLeft, ShapeTopRight, ShapeTopLeft, ShapeBottomRight, ShapeBottomLeft};
    static constexpr std::array<int, kFrameShapes> kMirrorY{
        ShapeNone,  ShapeFrame,      ShapeBottom,      ShapeTop,     ShapeLeft,
        ShapeRight, ShapeBottomLeft, ShapeBottomRight, ShapeTopLeft, ShapeTopRight};
    // The tables swap left with right (kMirrorX) or top with bottom (kMirrorY) in the grabbed
    // shape, indexed by shape number.
    if (flips.horizontal) shape_ = kMirrorX[static_cast<std::size_t>(shape_)];
    if (flips.vertical) shape_ = kMirrorY[static_cast<std::size_t>(shape_)];
    start_ = w.Frame.FrameRect;
    Shapex = x;
    Shapey = y;
}

void TFrameDrag::Move(TSketchPadWindow& w, const TClientScroll& s, std::int32_t x, std::int32_t y) {
    // Moves outside a drag are ignored.
    if (shape_ != ShapeNone) Apply(w, s, x, y);
}

void TFrameDrag::Release(TSketchPadWindow& w, const TClientScroll& s, std::int32_t x, std::int32_t y) {
    if (shape_ == ShapeNone) return;
    // The last position is applied, the drag ends and the network is marked changed, the placement
    // being part of the saved settings.
    Apply(w, s, x, y);
    shape_ = ShapeNone;
    w.SetAllowClose(false);
}

// --- Plot margins ----------------------------------------------------------------------------------

double TitleHeight(const TSketchPadWindow& w) {
    const TWindowSettings& st = w.Settings;
    // No title, or a plotter scale of zero or less, leaves no room; otherwise the title font's
    // height over the plotter scale plus 0.333.
    if (st.plotlabel.empty() || st.plotterscale <= 0) return 0;
    const double height = std::abs(double(st.Labels.LogFontArray[kTitleFontSlot].Height));
    return height / st.plotterscale + 0.333;
}

TMarginOutline MarginOutline(const TSketchPadWindow& w, const TClientScroll& s) {
    const TWindowSettings& st = w.Settings;
    const double f = Factor(w), ps = st.plotterscale, t = TitleHeight(w);
    // Canvas position of network x = XMin - kExtentMargin, the origin the plot offsets are
    // measured from.
    const double baseX = double(w.XMin) + w.XScroll - Round(s.h / f) - kExtentMargin;
    const double baseY = double(w.YMin) + w.YScroll - Round(s.v / f) - kExtentMargin;
    auto side = [&](double inches, double base, bool& drawn) {
        // A side is the base plus its offset times the plotter scale; one past kCanvasLimit is
        // flagged not drawn and parked just beyond the limit, so the drawn sides still reach the
        // edge.
        const double c = Round(inches * ps) + base;
        if (std::abs(c) <= kCanvasLimit) return Round(c);
        drawn = false;
        return c < 0 ? -kCanvasLimit - 10 : kCanvasLimit + 10;
    };
    TMarginOutline o;
    o.rect.left = side(st.ClipLeft - st.ImageLeft, baseX, o.left);
    o.rect.right = side(st.ClipRight - st.ImageLeft, baseX, o.right);
    // Top and bottom are pushed down by the title height.
    o.rect.top = side(st.ClipTop - st.ImageDown + t, baseY, o.top);
    o.rect.bottom = side(st.ClipBottom - st.ImageDown + t, baseY, o.bottom);
    return o;
}

std::vector<TRect> AnchorMarks(const TSketchPadWindow& w, const TClientScroll& s) {
    std::vector<TRect> marks;
    const double f = w.Screen.ViewportFactor > 0 ? w.Screen.ViewportFactor : 1.0;
    // Half-size of each anchor square: the node extent at the zoom factor, at least 3, so
    // NodeExtent 3 at factor 0.25 still gives 3.
    const std::int32_t half = std::max<std::int32_t>(3, Round(w.NodeExtent * f));
    for (const TNetworkPoint* p : {static_cast<const TNetworkPoint*>(w.Edit.LastNode),
                                   static_cast<const TNetworkPoint*>(w.Edit.LastSp)}) {
        // An absent anchor, or one not flagged IsDrawnN, gets no mark.
        if (!p || !p->IsDrawnN) continue;
        const CanvasPoint c = NetworkToPixel(w, s, p->x_cent, p->y_cent);
        marks.push_back({c.x - half, c.y - half, c.x + half, c.y + half});
    }
    return marks;
}

void DrawMargins(Canvas& canvas, const TSketchPadWindow& w, const TClientScroll& s, Colour windowColour) {
    const TMarginOutline o = MarginOutline(w, s);
    // Exclusive-or pen: drawing the same outline again removes it.
    canvas.SetPen({MakeDrawingPalette(windowColour)[4], 1, PenStyle::Solid, PenMode::Xor});
    // Sides MarginOutline flagged off-canvas are left out.
    const TRect& r = o.rect;
    // Each edge once, without its end points shared with the next edge, so that the
    // corners are not drawn twice (which would erase them in exclusive-or mode).
    if (o.top) canvas.DrawLine({r.left, r.top}, {r.right - 1, r.top});
    if (o.right) canvas.DrawLine({r.right, r.top}, {r.right, r.bottom - 1});
    if (o.bottom) canvas.DrawLine({r.right, r.bottom}, {r.left + 1, r.bottom});
    if (o.left) canvas.DrawLine({r.left, r.bottom}, {r.left, r.top + 1});
}

TMarginBars PositionMarginBars(const TSketchPadWindow& w, const TClientScroll& s) {
    const TWindowSettings& st = w.Settings;
    const double f = Factor(w), ps = st.plotterscale, t = TitleHeight(w);
    auto px = [&](double inches, std::int32_t min, std::int32_t scroll, std::int32_t pos) {
        // MarginOutline's sides in client pixels: the offset is scaled by plotter scale and
        // factor, and the bar position subtracted.
        return Round(double(min) + Round(inches * ps * f) + scroll - pos - kExtentMargin);
    };
    const std::int32_t l = px(st.ClipLeft - st.ImageLeft, w.XMin, w.XScroll, s.h);
    const std::int32_t tp = px(st.ClipTop - st.ImageDown + t, w.YMin, w.YScroll, s.v);
    const std::int32_t r = px(st.ClipRight - st.ImageLeft, w.XMin, w.XScroll, s.h);
    const std::int32_t b = px(st.ClipBottom - st.ImageDown + t, w.YMin, w.YScroll, s.v);
    // Two kMarginBarSize squares, one inside the top-left corner and one ending at the
    // bottom-right corner.
    return {{l, tp, l + kMarginBarSize, tp + kMarginBarSize}, {r - kMarginBarSize, b - kMarginBarSize, r, b}};
}

std::string ResetMargins(TSketchPadWindow& w, const TClientScroll& s, bool IsTop, const TRect& bar) {
    TWindowSettings& st = w.Settings;
    const double scale = st.plotterscale * Factor(w), t = TitleHeight(w);
    // Plotter scale times zoom; zero or less would divide by zero, so nothing changes and the text
    // is empty.
    if (scale <= 0) return {};
    // Pixel position of network XMin - kExtentMargin, the point PositionMarginBars measures from,
    // with unrounded bar positions.
    const double ox = double(w.XMin) + w.XScroll - s.h - kExtentMargin;
    const double oy = double(w.YMin) + w.YScroll - s.v - kExtentMargin;
    if (IsTop) {
        // Inverts PositionMarginBars for the top-left bar: the clip margins stay and the image
        // moves, so ClipLeft - ImageLeft becomes (bar.left - ox) / scale.
        st.ImageLeft = (ox - bar.left) / scale + st.ClipLeft;
        st.ImageDown = (oy - bar.top) / scale + st.ClipTop + t;
        return "Image left = " + Fixed3(st.ImageLeft) + "; Image down = " + Fixed3(st.ImageDown);
    }
    // The bottom handle sits where the title moved the printable area's corner: the
    // title height comes off again, or every drag would lower the margin by it.
    st.ClipBottom = st.ImageDown - (oy - bar.bottom) / scale - t;
    // The bottom-right bar instead moves the right and bottom clip margins, keeping the image
    // offsets.
    st.ClipRight = st.ImageLeft - (ox - bar.right) / scale;
    return "Right margin = " + Fixed3(st.ClipRight) + "; Bottom margin = " + Fixed3(st.ClipBottom);
}

} // namespace zr
