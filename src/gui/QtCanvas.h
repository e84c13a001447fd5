#pragma once
// The canvas over a QPainter: the screen's cached image, printers, PDF and SVG files.
//
// The painter keeps an identity transform and draws aliased; this class maps logical
// units to device pixels itself (halves to even), so that every pen keeps at least one
// pixel at any scale and every figure lands on the same pixels on every device.
// Exclusive-or and not modes need a device that keeps its pixels (an image); on
// printers and files they draw like the copy mode.
//
// On an image, small figures of the one-pixel pen or solid fills are stamped (see
// QtStamps.h): the pixels the painter would set are written straight into the image,
// the same pixels in the same order.

#include "QtStamps.h"
#include "canvas/Canvas.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLine>
#include <QPoint>
#include <QRectF>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

class QPainter;

namespace zr::gui {

QColor ToQColor(Colour c);

// Bitmaps converted for drawing, kept by the bitmap's identity so that symbols,
// texture stamps and background pictures are converted once, not on every paint. A
// widget keeps one for all its paints; when the converted pictures outgrow the budget
// the cache starts afresh.
class QtBitmapCache {
public:
    explicit QtBitmapCache(std::size_t budgetBytes = std::size_t(256) << 20) : budget_(budgetBytes) {}
    // The image stays valid until the next call.
    const QImage& Get(const TBitmap& bitmap, BitmapMode mode, bool mirrorX, bool mirrorY);
    std::size_t Count() const { return images_.size(); }

private:
    std::unordered_map<std::uint64_t, QImage> images_;
    std::size_t bytes_ = 0;
    std::size_t budget_;
};

class QtCanvas : public Canvas {
public:
    // `painter` must be active for as long as the canvas is used. Without a cache of
    // its own the canvas keeps converted bitmaps for its lifetime only.
    explicit QtCanvas(QPainter& painter, QtBitmapCache* cache = nullptr);
    ~QtCanvas() override;

    void SetMapping(const IsotropicMapping& mapping) override;
    const IsotropicMapping& Mapping() const override { return mapping_; }
    void SetClipRect(const CanvasRect& rect) override;
    void ClearClip() override;
    CanvasRect ClipBox() const override;

    void SetPen(const Pen& pen) override;
    void SetBrush(const Brush& brush) override;
    void SetBackground(BackgroundMode mode, Colour colour) override;
    void SetFont(const FontSpec& font) override;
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
    std::optional<Colour> GetPixel(CanvasPoint p) override;

    // On an image only the pixels count; stamping can be turned off, so that every
    // figure goes to the painter (to compare the two).
    bool PixelsOnly() const override { return stamping_; }
    void SetStamping(bool on);
    bool Stamping() const { return stamping_; }
    // Shapes stamped so far.
    std::size_t StampCount() const { return stamps_.Count(); }

private:
    enum class Stroke { Pen, None };
    QPoint Dev(CanvasPoint p) const;
    // The device rectangle of a logical one, as Qt strokes and fills it: the right and
    // bottom edges one pixel in.
    QRectF DevBox(const CanvasRect& r) const;
    // A pie's or arc's device box, start angle and counter-clockwise span, in Qt's
    // sixteenths of a degree; a full turn when the two radial points are equal.
    struct Sweep {
        QRectF box;
        int start = 0;
        int span = 0;
    };
    Sweep SweepOf(const CanvasRect& bounds, CanvasPoint start, CanvasPoint end) const;
    void ApplyPen();
    void ApplyBrush();
    void ApplyFont();
    void ApplyMode(PenMode mode);
    void DrawFigure(auto&& draw);
    // The current pen and brush as a stamp draws them; false when they cannot be stamped.
    bool StampStyle(QtStamps::Outline& outline, QtStamps::Fill& fill) const;
    // Notes whether lines of the current pen can be stamped.
    void NotePen();
    // Writes the stamp at `anchor` when all of it lies where drawing may reach.
    bool Stamp(const QtStamp* stamp, QPoint anchor, Colour pen, Colour brush);
    // Where stamps may write: the clip rectangle's pixels, or the clip of the painter
    // as it came, within the image.
    void NoteDrawable();

    QPainter& painter_;
    const bool raster_;
    QImage* image_ = nullptr;
    IsotropicMapping mapping_;
    double sx_ = 1, sy_ = 1, magnitude_ = 1;
    std::optional<CanvasRect> clip_;

    Pen pen_;
    Brush brush_;
    FontSpec font_;
    Colour textColour_ = 0;
    Colour background_ = 0xFFFFFF;
    BackgroundMode backgroundMode_ = BackgroundMode::Transparent;
    HAlign hAlign_ = HAlign::Left;
    VAlign vAlign_ = VAlign::Top;
    bool penApplied_ = false, brushApplied_ = false, fontApplied_ = false;
    int appliedMode_ = -1;

    using FontKey = std::tuple<std::string, TextScript, int, std::int32_t, bool, bool, bool>;
    std::map<FontKey, QFont> fonts_;
    FontKey appliedFont_;
    std::optional<QFontMetrics> metrics_;
    bool backgroundSet_ = false;

    // Stamping: the image's pixels, its row length in pixels, the rectangles it may
    // write in (the painter's own clip as it came, until the canvas sets one).
    bool stamping_ = false;
    bool thinStampPen_ = false;
    bool stampable_ = false;
    QRgb* bits_ = nullptr;
    qsizetype stride_ = 0;
    std::vector<QRect> hostClip_;
    bool hostClipped_ = false;
    std::vector<QRect> drawable_;
    QtStamps stamps_;

    std::vector<QPoint> points_;
    std::vector<QLine> lines_;
    QtBitmapCache ownCache_{std::size_t(64) << 20};
    QtBitmapCache& cache_;
};

} // namespace zr::gui
