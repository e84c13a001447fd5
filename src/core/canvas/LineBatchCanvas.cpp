/*
 * Each state change, draw call and text or pixel query first empties the batch with Flush and then
 * forwards to the target, so the target receives every call in the order it was made. Only
 * DrawLine may be held back, and only while NotePen has found the current pen thin. The mapping
 * and pen setters recompute that flag after forwarding, because together they decide how wide the
 * pen is on the device.
 */
#include "canvas/LineBatchCanvas.h"

namespace zr {

// A batch of one goes out as the DrawLine it came from. An empty batch sends nothing, so calling
// Flush again at once is harmless.
void TLineBatchCanvas::Flush() {
    if (batch_.size() == 1)
        target_.DrawLine(batch_[0].a, batch_[0].b);
    else if (!batch_.empty())
        target_.DrawLines(batch_);
    batch_.clear();
}

void TLineBatchCanvas::NotePen() {
    // Only the thin solid pen draws each line of a batch exactly as on its own; wider
    // and patterned pens, and the raster modes, draw one line at a time.
    const Pen& pen = target_.CurrentPen();
    // PenPixels is asked of the target's mapping, so one pen width can be thin under one mapping
    // and not under another; that is why SetMapping calls this again.
    thin_ = pen.style == PenStyle::Solid && pen.mode == PenMode::Copy &&
            target_.Mapping().PenPixels(pen.width) == 1;
}

void TLineBatchCanvas::SetMapping(const IsotropicMapping& mapping) {
    Flush();
    target_.SetMapping(mapping);
    NotePen();
}

void TLineBatchCanvas::SetClipRect(const CanvasRect& rect) {
    Flush();
    target_.SetClipRect(rect);
}

void TLineBatchCanvas::ClearClip() {
    Flush();
    target_.ClearClip();
}

void TLineBatchCanvas::SetPen(const Pen& pen) {
    // The kept lines belong to the current pen; setting it again keeps the batch.
    if (pen == target_.CurrentPen()) {
        target_.SetPen(pen);
        return;
    }
    // The kept lines were meant for the old pen, so they go out before the target switches.
    Flush();
    target_.SetPen(pen);
    NotePen();
}

void TLineBatchCanvas::SetBrush(const Brush& brush) {
    Flush();
    target_.SetBrush(brush);
}

void TLineBatchCanvas::SetBackground(BackgroundMode mode, Colour colour) {
    Flush();
    target_.SetBackground(mode, colour);
}

void TLineBatchCanvas::SetFont(const FontSpec& font) {
    Flush();
    target_.SetFont(font);
}

void TLineBatchCanvas::SetTextColour(Colour colour) {
    Flush();
    target_.SetTextColour(colour);
}

void TLineBatchCanvas::SetTextAlign(HAlign horizontal, VAlign vertical) {
    Flush();
    target_.SetTextAlign(horizontal, vertical);
}

void TLineBatchCanvas::DrawLine(CanvasPoint a, CanvasPoint b) {
    if (!thin_) {
        Flush();
        target_.DrawLine(a, b);
        return;
    }
    batch_.push_back({a, b});
    // The 4096th kept line sends the whole batch as one DrawLines call, so the batch never holds
    // more than kBatchSize lines.
    if (batch_.size() >= kBatchSize) Flush();
}

void TLineBatchCanvas::DrawLines(std::span<const CanvasSegment> segments) {
    // Kept lines go first, so they lie beneath these segments, as the call order says.
    Flush();
    target_.DrawLines(segments);
}

void TLineBatchCanvas::DrawPolyline(std::span<const CanvasPoint> points) {
    Flush();
    target_.DrawPolyline(points);
}

void TLineBatchCanvas::DrawArc(const CanvasRect& bounds, CanvasPoint start, CanvasPoint end) {
    Flush();
    target_.DrawArc(bounds, start, end);
}

void TLineBatchCanvas::DrawPolygon(std::span<const CanvasPoint> points) {
    Flush();
    target_.DrawPolygon(points);
}

void TLineBatchCanvas::DrawRectangle(const CanvasRect& rect) {
    Flush();
    target_.DrawRectangle(rect);
}

void TLineBatchCanvas::DrawEllipse(const CanvasRect& bounds) {
    Flush();
    target_.DrawEllipse(bounds);
}

void TLineBatchCanvas::DrawPie(const CanvasRect& bounds, CanvasPoint start, CanvasPoint end) {
    Flush();
    target_.DrawPie(bounds, start, end);
}

void TLineBatchCanvas::FillRect(const CanvasRect& rect, Colour colour) {
    Flush();
    target_.FillRect(rect, colour);
}

void TLineBatchCanvas::DrawText(CanvasPoint at, std::string_view cp1252) {
    Flush();
    target_.DrawText(at, cp1252);
}

CanvasSize TLineBatchCanvas::TextExtent(std::string_view cp1252) {
    Flush();
    return target_.TextExtent(cp1252);
}

TextMetrics TLineBatchCanvas::Metrics() {
    Flush();
    return target_.Metrics();
}

void TLineBatchCanvas::DrawBitmap(const TBitmap& bitmap, const CanvasRect& dest, BitmapMode mode) {
    Flush();
    target_.DrawBitmap(bitmap, dest, mode);
}

void TLineBatchCanvas::SetPixel(CanvasPoint p, Colour colour, PenMode mode) {
    Flush();
    target_.SetPixel(p, colour, mode);
}

std::optional<Colour> TLineBatchCanvas::GetPixel(CanvasPoint p) {
    // Kept lines must reach the target before a pixel is read, or the pixel would not show them.
    Flush();
    return target_.GetPixel(p);
}

} // namespace zr
