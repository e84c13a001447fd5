#pragma once
// A canvas that draws nothing and writes down every drawing call, in logical units,
// with the pen, brush, font and background in force, one line per call. Tests of the
// drawing routines read the log. Text metrics are fixed and simple, so that layouts
// come out the same on every machine: with e = |font height| (16 when 0), text is e
// units high with ascent e - e/5 and descent e/5, and every character is e/2 wide.
//
// Line formats (colours as 0xBBGGRR):
//   mapping window 288x288 viewport 72x72 worg 0,0 vorg 0,0
//   clip 0,0,100,100 | clip none
//   line 1,2 3,4 pen 0x0000FF 1 solid copy
//   lines 1,2 3,4; 5,6 7,8 pen ...
//   polyline 1,2 3,4 5,6 pen ...
//   arc 0,0,10,10 from 10,5 to 5,0 pen ...
//   polygon 1,2 3,4 5,6 pen ... brush solid 0x00FF00 [opaque 0xFFFFFF]
//   rectangle 0,0,10,10 pen ... brush ...   (likewise ellipse)
//   pie 0,0,10,10 from 10,5 to 5,0 pen ... brush ...
//   fill 0,0,10,10 0xFFFFFF
//   text 10,20 "abc" font Arial -17 400 esc 0 colour 0x000000 align left baseline [opaque 0xFFFFFF]
//   bitmap 16x16 #89ABCDEF into 0,0,16,16 transparent | opaque   (# BitmapChecksum)
//   pixel 3,4 0x0000FF xor

#include "canvas/Canvas.h"

#include <string>
#include <vector>

namespace zr {

class RecordingCanvas : public Canvas {
public:
    // `deviceSize` is the size in device pixels, which ClipBox reports without a clip.
    explicit RecordingCanvas(CanvasSize deviceSize = {1000, 1000});

    const std::vector<std::string>& Log() const { return log_; }
    // The lines that start with `prefix` (for example "line " or "text ").
    std::vector<std::string> Entries(std::string_view prefix) const;
    void ClearLog() { log_.clear(); }

    void SetMapping(const IsotropicMapping& mapping) override;
    const IsotropicMapping& Mapping() const override { return mapping_; }
    void SetClipRect(const CanvasRect& rect) override;
    void ClearClip() override;
    CanvasRect ClipBox() const override;

    void SetPen(const Pen& pen) override { pen_ = pen; }
    void SetBrush(const Brush& brush) override { brush_ = brush; }
    void SetBackground(BackgroundMode mode, Colour colour) override;
    void SetFont(const FontSpec& font) override { font_ = font; }
    void SetTextColour(Colour colour) override { textColour_ = colour; }
    void SetTextAlign(HAlign horizontal, VAlign vertical) override;
    const Pen& CurrentPen() const override { return pen_; }
    const Brush& CurrentBrush() const override { return brush_; }
    const FontSpec& CurrentFont() const override { return font_; }

    void DrawLine(CanvasPoint a, CanvasPoint b) override;
    void DrawLines(std::span<const CanvasSegment> segments) override;
    void DrawPolyline(std::span<const CanvasPoint> points) override;
    void DrawArc(const CanvasRect& bounds, CanvasPoint start, CanvasPoint end) override;
    void DrawPolygon(std::span<const CanvasPoint> points) override;
    void DrawRectangle(const CanvasRect& rect) override;
    void DrawEllipse(const CanvasRect& bounds) override;
    void DrawPie(const CanvasRect& bounds, CanvasPoint start, CanvasPoint end) override;
    void FillRect(const CanvasRect& rect, Colour colour) override;

    void DrawText(CanvasPoint at, std::string_view cp1252) override;
    CanvasSize TextExtent(std::string_view cp1252) override;
    TextMetrics Metrics() override;

    void DrawBitmap(const TBitmap& bitmap, const CanvasRect& dest, BitmapMode mode) override;
    void SetPixel(CanvasPoint p, Colour colour, PenMode mode) override;
    std::optional<Colour> GetPixel(CanvasPoint) override { return std::nullopt; }

private:
    std::string PenText() const;
    std::string BrushText() const;
    std::string BackgroundText() const;

    CanvasSize deviceSize_;
    IsotropicMapping mapping_;
    std::optional<CanvasRect> clip_;
    Pen pen_;
    Brush brush_;
    FontSpec font_;
    Colour textColour_ = 0;
    Colour backgroundColour_ = 0xFFFFFF;
    BackgroundMode backgroundMode_ = BackgroundMode::Transparent;
    HAlign hAlign_ = HAlign::Left;
    VAlign vAlign_ = VAlign::Top;
    std::vector<std::string> log_;
};

// "0xBBGGRR" as the log and the styles write colours.
std::string ColourText(Colour c);

} // namespace zr
