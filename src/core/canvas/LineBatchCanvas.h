#pragma once
// A canvas in front of another that gathers thin solid lines into batches.
//
// Drawing a network draws one short line per link segment; handing them to the device
// one call at a time costs more than drawing them. This canvas keeps consecutive
// DrawLine calls made with the same one-pixel solid copy pen and passes them on as one
// DrawLines call (a batch of one as a DrawLine), before any other call that could draw,
// change the state or read pixels, and when full. Every other call goes straight
// through. Each line of a batch is drawn as it would have been on its own: the same
// pen, the same order, nothing between them.

#include "canvas/Canvas.h"

#include <vector>

namespace zr {

class TLineBatchCanvas : public Canvas {
public:
    explicit TLineBatchCanvas(Canvas& target) : target_(target) { NotePen(); }
    ~TLineBatchCanvas() override { Flush(); }
    TLineBatchCanvas(const TLineBatchCanvas&) = delete;
    TLineBatchCanvas& operator=(const TLineBatchCanvas&) = delete;

    // Draws the lines kept so far.
    void Flush();

    void SetMapping(const IsotropicMapping& mapping) override;
    const IsotropicMapping& Mapping() const override { return target_.Mapping(); }
    void SetClipRect(const CanvasRect& rect) override;
    void ClearClip() override;
    CanvasRect ClipBox() const override { return target_.ClipBox(); }

    void SetPen(const Pen& pen) override;
    void SetBrush(const Brush& brush) override;
    void SetBackground(BackgroundMode mode, Colour colour) override;
    void SetFont(const FontSpec& font) override;
    void SetTextColour(Colour colour) override;
    void SetTextAlign(HAlign horizontal, VAlign vertical) override;
    const Pen& CurrentPen() const override { return target_.CurrentPen(); }
    const Brush& CurrentBrush() const override { return target_.CurrentBrush(); }
    const FontSpec& CurrentFont() const override { return target_.CurrentFont(); }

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
    std::optional<Colour> GetPixel(CanvasPoint p) override;
    bool PixelsOnly() const override { return target_.PixelsOnly(); }

private:
    // Lines kept before they are passed on, so that a batch stays in the caches.
    static constexpr std::size_t kBatchSize = 4096;

    // Whether lines of the current pen may be batched.
    void NotePen();

    Canvas& target_;
    std::vector<CanvasSegment> batch_;
    bool thin_ = false;
};

} // namespace zr
