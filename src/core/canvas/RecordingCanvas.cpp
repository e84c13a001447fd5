/*
 * Stands in for a drawing device by drawing nothing: each drawing call, mapping change and clip
 * change appends one line of text to log_, and the entry for a shape carries the pen, brush and
 * background in force at that moment. SetBackground and SetTextAlign log nothing; their values
 * appear only inside later entries. Text sizes come from a fixed rule on the font height rather
 * than a real font, so the same calls always give the same log. Entries selects lines by their
 * leading text.
 */
#include "canvas/RecordingCanvas.h"

#include "base/Numbers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace zr {

namespace {

std::string PointText(CanvasPoint p) {
    return IntToStr(p.x) + "," + IntToStr(p.y);
}

std::string RectText(const CanvasRect& r) {
    return IntToStr(r.left) + "," + IntToStr(r.top) + "," + IntToStr(r.right) + "," + IntToStr(r.bottom);
}

// Points are separated by single spaces, e.g. {1,2},{3,4} gives "1,2 3,4"; no points give an empty
// string.
std::string PointsText(std::span<const CanvasPoint> points) {
    std::string s;
    for (const CanvasPoint& p : points) {
        if (!s.empty()) s += ' ';
        s += PointText(p);
    }
    return s;
}

const char* PenStyleName(PenStyle s) {
    switch (s) {
    case PenStyle::Solid:
        return "solid";
    case PenStyle::Dash:
        return "dash";
    case PenStyle::Dot:
        return "dot";
    case PenStyle::DashDot:
        return "dashdot";
    case PenStyle::DashDotDot:
        return "dashdotdot";
    case PenStyle::Clear:
        return "clear";
    }
    // A value outside the listed enumerators gives "?" instead of falling off the end.
    return "?";
}

const char* PenModeName(PenMode m) {
    switch (m) {
    case PenMode::Copy:
        return "copy";
    case PenMode::Xor:
        return "xor";
    case PenMode::Not:
        return "not";
    }
    return "?";
}

const char* BrushStyleName(BrushStyle s) {
    switch (s) {
    case BrushStyle::Solid:
        return "solid";
    case BrushStyle::Clear:
        return "clear";
    case BrushStyle::Horizontal:
        return "horizontal";
    case BrushStyle::Vertical:
        return "vertical";
    case BrushStyle::ForwardDiagonal:
        return "fdiagonal";
    case BrushStyle::BackwardDiagonal:
        return "bdiagonal";
    case BrushStyle::Cross:
        return "cross";
    case BrushStyle::DiagonalCross:
        return "diagcross";
    case BrushStyle::Bitmap:
        return "bitmap";
    }
    return "?";
}

// The sign of the height is ignored and zero is taken as 16, so height -12 gives 12 and text never
// measures to zero height.
std::int32_t FontEm(const FontSpec& f) {
    const std::int32_t e = f.height < 0 ? -f.height : f.height;
    return e == 0 ? 16 : e;
}

} // namespace

std::string ColourText(Colour c) {
    char buf[16];
    // Only the low 24 bits are printed, as six hex digits: MakeColour(255, 0, 0) is 0x0000FF and
    // prints "0x0000FF".
    std::snprintf(buf, sizeof buf, "0x%06X", unsigned(c & 0xFFFFFF));
    return buf;
}

RecordingCanvas::RecordingCanvas(CanvasSize deviceSize) : deviceSize_(deviceSize) {}

std::vector<std::string> RecordingCanvas::Entries(std::string_view prefix) const {
    std::vector<std::string> out;
    // Matching is on the leading text, so the prefix "line" picks both "line ..." and "lines ..."
    // entries, while "line " picks only single lines.
    for (const std::string& line : log_)
        if (line.starts_with(prefix)) out.push_back(line);
    return out;
}

std::string RecordingCanvas::PenText() const {
    return std::string(" pen ") + ColourText(pen_.colour) + " " + IntToStr(pen_.width) + " " +
           PenStyleName(pen_.style) + " " + PenModeName(pen_.mode);
}

std::string RecordingCanvas::BrushText() const {
    std::string s = std::string(" brush ") + BrushStyleName(brush_.style);
    // A bitmap brush shows its size only when a bitmap is set; a clear brush shows no colour.
    if (brush_.style == BrushStyle::Bitmap) {
        if (brush_.bitmap)
            s += " " + IntToStr(brush_.bitmap->Width()) + "x" + IntToStr(brush_.bitmap->Height());
    } else if (brush_.style != BrushStyle::Clear) {
        s += " " + ColourText(brush_.colour);
    }
    return s;
}

std::string RecordingCanvas::BackgroundText() const {
    // Only an opaque background is written; a transparent one adds nothing to the entry.
    return backgroundMode_ == BackgroundMode::Opaque ? " opaque " + ColourText(backgroundColour_)
                                                     : std::string();
}

void RecordingCanvas::SetMapping(const IsotropicMapping& m) {
    mapping_ = m;
    log_.push_back("mapping window " + IntToStr(m.windowExt.width) + "x" + IntToStr(m.windowExt.height) +
                   " viewport " + IntToStr(m.viewportExt.width) + "x" + IntToStr(m.viewportExt.height) +
                   " worg " + PointText(m.windowOrg) + " vorg " + PointText(m.viewportOrg));
}

void RecordingCanvas::SetClipRect(const CanvasRect& rect) {
    clip_ = rect;
    log_.push_back("clip " + RectText(rect));
}

void RecordingCanvas::ClearClip() {
    clip_.reset();
    log_.push_back("clip none");
}

CanvasRect RecordingCanvas::ClipBox() const {
    if (clip_) return *clip_;
    // With no clip set, the box is the whole device: corners (0,0) and (width,height) mapped back
    // to logical units, with min and max ordering them whichever way the mapping turns the axes.
    const CanvasPoint a = mapping_.ToLogical({0, 0});
    const CanvasPoint b = mapping_.ToLogical({deviceSize_.width, deviceSize_.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void RecordingCanvas::SetBackground(BackgroundMode mode, Colour colour) {
    backgroundMode_ = mode;
    backgroundColour_ = colour;
}

void RecordingCanvas::SetTextAlign(HAlign horizontal, VAlign vertical) {
    hAlign_ = horizontal;
    vAlign_ = vertical;
}

void RecordingCanvas::DrawLine(CanvasPoint a, CanvasPoint b) {
    log_.push_back("line " + PointText(a) + " " + PointText(b) + PenText());
}

void RecordingCanvas::DrawLines(std::span<const CanvasSegment> segments) {
    std::string s = "lines ";
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (i) s += "; ";
        s += PointText(segments[i].a) + " " + PointText(segments[i].b);
    }
    log_.push_back(s + PenText());
}

void RecordingCanvas::DrawPolyline(std::span<const CanvasPoint> points) {
    log_.push_back("polyline " + PointsText(points) + PenText());
}

void RecordingCanvas::DrawArc(const CanvasRect& bounds, CanvasPoint start, CanvasPoint end) {
    log_.push_back("arc " + RectText(bounds) + " from " + PointText(start) + " to " + PointText(end) +
                   PenText());
}

void RecordingCanvas::DrawPolygon(std::span<const CanvasPoint> points) {
    // Filled shapes add brush and background to the pen, while lines, polylines and arcs carry
    // only the pen.
    log_.push_back("polygon " + PointsText(points) + PenText() + BrushText() + BackgroundText());
}

void RecordingCanvas::DrawRectangle(const CanvasRect& rect) {
    log_.push_back("rectangle " + RectText(rect) + PenText() + BrushText() + BackgroundText());
}

void RecordingCanvas::DrawEllipse(const CanvasRect& bounds) {
    log_.push_back("ellipse " + RectText(bounds) + PenText() + BrushText() + BackgroundText());
}

void RecordingCanvas::DrawPie(const CanvasRect& bounds, CanvasPoint start, CanvasPoint end) {
    log_.push_back("pie " + RectText(bounds) + " from " + PointText(start) + " to " + PointText(end) +
                   PenText() + BrushText() + BackgroundText());
}

void RecordingCanvas::FillRect(const CanvasRect& rect, Colour colour) {
    log_.push_back("fill " + RectText(rect) + " " + ColourText(colour));
}

void RecordingCanvas::DrawText(CanvasPoint at, std::string_view text) {
    static constexpr const char* hNames[] = {"left", "centre", "right"};
    static constexpr const char* vNames[] = {"top", "baseline", "bottom"};
    // The text is written between quotes as given, without escaping, followed by font face,
    // height, weight, escapement, text colour, alignment and background.
    log_.push_back("text " + PointText(at) + " \"" + std::string(text) + "\" font " + font_.face + " " +
                   IntToStr(font_.height) + " " + IntToStr(font_.weight) + " esc " +
                   IntToStr(font_.escapement) + " colour " + ColourText(textColour_) + " align " +
                   hNames[int(hAlign_)] + " " + vNames[int(vAlign_)] + BackgroundText());
}

CanvasSize RecordingCanvas::TextExtent(std::string_view text) {
    const std::int32_t e = FontEm(font_);
    // Each character counts half the em: with font height -12, "abc" measures 18 wide and 12 high.
    return {std::int32_t(text.size()) * (e / 2), e};
}

TextMetrics RecordingCanvas::Metrics() {
    const std::int32_t e = FontEm(font_);
    TextMetrics m;
    m.height = e;
    // With an em of 12: descent 2, ascent 10, average character width 6; ascent plus descent
    // always equals the height.
    m.descent = e / 5;
    m.ascent = e - m.descent;
    m.averageCharWidth = e / 2;
    return m;
}

void RecordingCanvas::DrawBitmap(const TBitmap& bitmap, const CanvasRect& dest, BitmapMode mode) {
    char checksum[16];
    // The size and BitmapChecksum value stand for the pixels in the entry; " #" and eight hex
    // digits fit the 16-byte buffer.
    std::snprintf(checksum, sizeof checksum, " #%08X", unsigned(BitmapChecksum(bitmap)));
    log_.push_back("bitmap " + IntToStr(bitmap.Width()) + "x" + IntToStr(bitmap.Height()) + checksum +
                   " into " + RectText(dest) +
                   (mode == BitmapMode::Transparent ? " transparent" : " opaque"));
}

void RecordingCanvas::SetPixel(CanvasPoint p, Colour colour, PenMode mode) {
    // The mode passed here is logged, not the current pen's mode.
    log_.push_back("pixel " + PointText(p) + " " + ColourText(colour) + " " + PenModeName(mode));
}

} // namespace zr
