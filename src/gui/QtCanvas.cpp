/*
 * Implements the Canvas drawing interface on a QPainter, mapping logical coordinates to device
 * pixels itself and tracking pen, brush, font and composition mode so that the painter is changed
 * only when a setting differs. Setters record values and clear an applied flag; the Apply methods
 * push them to the painter at the next draw that needs them. On an unscaled 32-bit raster image,
 * thin-pen lines and clear or solid figures are first offered to Stamp, which writes precomputed
 * pixels straight into the image when they fit the drawable area; everything else goes to the
 * painter. QtBitmapCache converts each bitmap to a QImage once per mode and mirroring.
 */
#include "QtCanvas.h"

#include "LabelFonts.h"

#include "base/CodePage.h"
#include "base/Round.h"

#include <QFont>
#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace zr::gui {

namespace {

// Bytes below 0x80 mean the same in CP1252 and Latin-1, so only text holding a higher byte goes
// through the UTF-8 conversion.
QString FromCp1252(std::string_view text) {
    // Most labels are plain ASCII, which needs no conversion table.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(text.data(), qsizetype(text.size()));
    const std::string utf8 = Cp1252ToUtf8(text);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

Qt::PenStyle QtPenStyle(PenStyle s) {
    switch (s) {
    case PenStyle::Solid:
        return Qt::SolidLine;
    case PenStyle::Dash:
        return Qt::DashLine;
    case PenStyle::Dot:
        return Qt::DotLine;
    case PenStyle::DashDot:
        return Qt::DashDotLine;
    case PenStyle::DashDotDot:
        return Qt::DashDotDotLine;
    case PenStyle::Clear:
        return Qt::NoPen;
    }
    // Reached only for a value outside the enumerators, which then draws as a solid line.
    return Qt::SolidLine;
}

Qt::BrushStyle QtBrushStyle(BrushStyle s) {
    switch (s) {
    case BrushStyle::Solid:
        return Qt::SolidPattern;
    case BrushStyle::Clear:
        return Qt::NoBrush;
    case BrushStyle::Horizontal:
        return Qt::HorPattern;
    case BrushStyle::Vertical:
        return Qt::VerPattern;
    case BrushStyle::ForwardDiagonal:
        return Qt::FDiagPattern;
    case BrushStyle::BackwardDiagonal:
        return Qt::BDiagPattern;
    case BrushStyle::Cross:
        return Qt::CrossPattern;
    case BrushStyle::DiagonalCross:
        return Qt::DiagCrossPattern;
    case BrushStyle::Bitmap:
        return Qt::TexturePattern;
    }
    // Reached only for a value outside the enumerators, which then fills nothing.
    return Qt::NoBrush;
}

// Angle in Qt's sixteenths of a degree (counter-clockwise on the screen, 0 at three
// o'clock) of the ray from the centre of `box` through `p`, measured on the circle the
// ellipse is stretched from.
double QtAngle(const QRectF& box, QPointF p) {
    const QPointF c = box.center();
    // Radii are at least half a pixel, so a zero-width or zero-height box never divides by zero.
    const double rx = std::max(box.width() / 2, 0.5), ry = std::max(box.height() / 2, 0.5);
    // y is negated because screen y grows downward while Qt's angles turn counter-clockwise;
    // dividing by the radii maps the ellipse onto a unit circle. Example: box (0,0,20,10) and
    // p=(20,5) give atan2(0,1)=0.
    const double a = std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx);
    // Radians to sixteenths of a degree: pi/2 becomes 1440.
    return a * 180.0 / std::numbers::pi * 16.0;
}

} // namespace

QColor ToQColor(Colour c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

QtCanvas::QtCanvas(QPainter& painter, QtBitmapCache* cache)
    : painter_(painter),
      raster_(painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster),
      cache_(cache ? *cache : ownCache_) {
    // image_ is set only for image devices; stamping and GetPixel both depend on it.
    if (painter.device() && painter.device()->devType() == QInternal::Image)
        image_ = static_cast<QImage*>(painter.device());
    // Whatever the canvas changes on the painter is undone when it goes.
    painter_.save();
    // Dev already yields device pixels, so a transform left on the painter would move every figure
    // a second time.
    painter_.resetTransform();
    // Stamps write 32-bit pixels of an image the painter draws on unscaled and opaque.
    // The painter made the image its own when it began; an image shared since would
    // move its pixels when written to, away from the painter's.
    if (image_ && raster_ && image_->isDetached() && image_->devicePixelRatio() == 1.0 &&
        painter_.opacity() == 1.0 &&
        (image_->format() == QImage::Format_RGB32 || image_->format() == QImage::Format_ARGB32 ||
         image_->format() == QImage::Format_ARGB32_Premultiplied)) {
        bits_ = reinterpret_cast<QRgb*>(image_->bits());
        // bytesPerLine may include row padding, so the stride in pixels comes from it rather than
        // from the width.
        stride_ = image_->bytesPerLine() / qsizetype(sizeof(QRgb));
        stampable_ = stamping_ = true;
        // The painter's clip as it came is copied now, because SetClipRect later replaces it on
        // the painter.
        hostClipped_ = painter_.hasClipping();
        if (hostClipped_)
            for (const QRect& r : painter_.clipRegion())
                hostClip_.push_back(r);
    }
    // Aliased drawing makes the painter set whole pixels, the same ones a stamp writes.
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // A fixed brush origin keeps patterned fills of separate figures aligned with the device grid.
    painter_.setBrushOrigin(0, 0);
    painter_.setBackgroundMode(Qt::TransparentMode);
    painter_.setBackground(ToQColor(background_));
    // Applies the default mapping (scales, pen eligibility for stamps) and then computes where
    // stamps may write.
    SetMapping(mapping_);
    NoteDrawable();
}

QtCanvas::~QtCanvas() {
    // Undoes the transform reset, hints, background, clip, pen, brush and composition changes made
    // through this canvas.
    painter_.restore();
}

void QtCanvas::SetMapping(const IsotropicMapping& mapping) {
    mapping_ = mapping;
    sx_ = mapping.ScaleX();
    sy_ = mapping.ScaleY();
    // Pen widths and font sizes use the absolute x scale, so a mirrored mapping still gives
    // positive sizes.
    magnitude_ = std::abs(sx_);
    // Pixel sizes of pen and font depend on the scale, so both are re-applied at the next draw,
    // and a clip set earlier is re-mapped to the new device coordinates.
    penApplied_ = fontApplied_ = false;
    NotePen();
    if (clip_) SetClipRect(*clip_);
}

// Called for every point drawn; kept inline in the drawing calls of this file.
[[gnu::always_inline]] inline QPoint QtCanvas::Dev(CanvasPoint p) const {
    // Example: windowOrg.x 100, scale 0.5, viewportOrg.x 10: logical x 130 gives (30 × 0.5) + 10 =
    // 25.
    return {Round((double(p.x) - mapping_.windowOrg.x) * sx_ + mapping_.viewportOrg.x),
            Round((double(p.y) - mapping_.windowOrg.y) * sy_ + mapping_.viewportOrg.y)};
}

QRectF QtCanvas::DevBox(const CanvasRect& r) const {
    const QPoint a = Dev({r.left, r.top}), b = Dev({r.right, r.bottom});
    // Corners may come in either order; the smaller device coordinates give the top-left.
    const int l = std::min(a.x(), b.x()), t = std::min(a.y(), b.y());
    const int w = std::abs(b.x() - a.x()), h = std::abs(b.y() - a.y());
    // One pixel less because Qt's aliased rectangles cover width+1 pixels. Example: corners
    // (10,10) and (20,15) give QRectF(10,10,9,4), covering pixels 10..19 by 10..14.
    return QRectF(l, t, std::max(w - 1, 0), std::max(h - 1, 0));
}

void QtCanvas::SetClipRect(const CanvasRect& rect) {
    clip_ = rect;
    const QPoint a = Dev({rect.left, rect.top}), b = Dev({rect.right, rect.bottom});
    // The clip treats the logical rectangle as half-open: device corners (0,0) and (10,10) clip to
    // pixels 0..9.
    painter_.setClipRect(QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                               QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1)));
    // Stamps must respect the same clip, so the drawable rectangles are recomputed from it.
    NoteDrawable();
}

void QtCanvas::ClearClip() {
    clip_.reset();
    painter_.setClipping(false);
    // The painter's own clip is gone too.
    hostClipped_ = false;
    NoteDrawable();
}

void QtCanvas::NoteDrawable() {
    drawable_.clear();
    // Without direct pixel access nothing is stamped, so drawable_ stays empty.
    if (!bits_) return;
    const QRect image = image_->rect();
    // The canvas's own clip wins over the painter's original one; each rectangle is cut to the
    // image bounds so stamps cannot write outside the pixel buffer.
    if (clip_) {
        const QPoint a = Dev({clip_->left, clip_->top}), b = Dev({clip_->right, clip_->bottom});
        drawable_.push_back(QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                                  QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1)) &
                            image);
    } else if (hostClipped_) {
        for (const QRect& r : hostClip_)
            drawable_.push_back(r & image);
    } else {
        drawable_.push_back(image);
    }
}

void QtCanvas::SetStamping(bool on) {
    // Stamping can turn on only where the constructor found a suitable image.
    stamping_ = on && stampable_;
    NotePen();
}

void QtCanvas::NotePen() {
    // Example: width 3 at scale 0.25 rounds to one pixel and can be stamped; width 3 at scale 1 is
    // three pixels and goes to the painter.
    thinStampPen_ = stamping_ && pen_.style == PenStyle::Solid && pen_.mode == PenMode::Copy &&
                    std::max(1, Round(double(pen_.width) * magnitude_)) == 1;
}

bool QtCanvas::StampStyle(QtStamps::Outline& outline, QtStamps::Fill& fill) const {
    if (!stamping_ || pen_.mode != PenMode::Copy) return false;
    // Only a clear outline or the one-pixel solid copy pen, with a clear or solid brush, has a
    // stamp form; dashes, other modes, hatches and bitmap brushes go to the painter.
    if (pen_.style == PenStyle::Clear)
        outline = QtStamps::Outline::None;
    else if (thinStampPen_)
        outline = QtStamps::Outline::Thin;
    else
        return false;
    if (brush_.style == BrushStyle::Clear)
        fill = QtStamps::Fill::None;
    else if (brush_.style == BrushStyle::Solid)
        fill = QtStamps::Fill::Solid;
    else
        return false;
    return true;
}

bool QtCanvas::Stamp(const QtStamp* stamp, QPoint anchor, Colour pen, Colour brush) {
    // A null stamp means the shape has no stamp form, and the caller draws it with the painter.
    if (!stamp) return false;
    const QRect& b = stamp->box;
    // The stamp's box is relative to the anchor; the stamp is written only when a single drawable
    // rectangle holds all of it, never in part.
    const int left = anchor.x() + b.left(), top = anchor.y() + b.top();
    const int right = anchor.x() + b.right(), bottom = anchor.y() + b.bottom();
    auto holds = [&](const QRect& r) {
        return left >= r.left() && right <= r.right() && top >= r.top() && bottom <= r.bottom();
    };
    if (!b.isEmpty() && std::none_of(drawable_.begin(), drawable_.end(), holds)) return false;
    // Each pixel picks index 0 (pen colour) or 1 (brush colour) through its brush flag.
    const QRgb colours[2] = {qRgb(RedOf(pen), GreenOf(pen), BlueOf(pen)),
                             qRgb(RedOf(brush), GreenOf(brush), BlueOf(brush))};
    // Pixel offsets are in device pixels from the anchor, with rows stride_ pixels apart.
    QRgb* origin = bits_ + anchor.y() * stride_ + anchor.x();
    for (const QtStamp::Pixel& p : stamp->pixels)
        origin[p.dy * stride_ + p.dx] = colours[p.brush];
    return true;
}

CanvasRect QtCanvas::ClipBox() const {
    if (clip_) return *clip_;
    const QPaintDevice* d = painter_.device();
    // Without a canvas clip the box covers the whole device, mapped back to logical units; min and
    // max cope with a flipped mapping.
    const CanvasPoint a = mapping_.ToLogical({0, 0});
    const CanvasPoint b = mapping_.ToLogical({d ? d->width() : 0, d ? d->height() : 0});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void QtCanvas::SetPen(const Pen& pen) {
    // An unchanged pen keeps its applied flag, so the next draw makes no painter call for it.
    if (pen == pen_) return;
    pen_ = pen;
    penApplied_ = false;
    NotePen();
}

void QtCanvas::SetBrush(const Brush& brush) {
    // A bitmap brush is marked unapplied on every call, even when equal, so ApplyBrush fetches its
    // image again.
    if (brush == brush_ && (brush.style != BrushStyle::Bitmap)) return;
    brush_ = brush;
    brushApplied_ = false;
}

void QtCanvas::SetBackground(BackgroundMode mode, Colour colour) {
    // backgroundSet_ makes the first call reach the painter even when it matches the defaults.
    if (backgroundSet_ && mode == backgroundMode_ && colour == background_) return;
    backgroundSet_ = true;
    backgroundMode_ = mode;
    background_ = colour;
    painter_.setBackgroundMode(mode == BackgroundMode::Opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    painter_.setBackground(ToQColor(colour));
}

void QtCanvas::SetFont(const FontSpec& font) {
    if (font == font_) return;
    font_ = font;
    fontApplied_ = false;
}

void QtCanvas::SetTextAlign(HAlign horizontal, VAlign vertical) {
    hAlign_ = horizontal;
    vAlign_ = vertical;
}

void QtCanvas::ApplyMode(PenMode mode) {
    // Off the raster engine every mode is applied as copy; appliedMode_ starts at -1 so the first
    // call always sets a composition mode.
    const int wanted = raster_ ? int(mode) : int(PenMode::Copy);
    if (wanted == appliedMode_) return;
    appliedMode_ = wanted;
    switch (PenMode(wanted)) {
    case PenMode::Copy:
        painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        break;
    case PenMode::Xor:
        painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        break;
    case PenMode::Not:
        painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
        break;
    }
}

void QtCanvas::ApplyPen() {
    ApplyMode(pen_.mode);
    // ApplyMode runs before this check because DrawText, FillRect and SetPixel change the mode
    // without touching the pen.
    if (penApplied_) return;
    penApplied_ = true;
    if (pen_.style == PenStyle::Clear) {
        painter_.setPen(Qt::NoPen);
        return;
    }
    // Example: width 2 at scale 1.5 gives 3 pixels with round caps and joins; anything rounding
    // below 2 uses the cosmetic pen.
    const int pixels = std::max(1, Round(double(pen_.width) * magnitude_));
    QPen pen(ToQColor(pen_.colour));
    pen.setStyle(QtPenStyle(pen_.style));
    if (pixels == 1) {
        // The cosmetic one-pixel pen: Qt's fastest path; the square cap keeps the
        // last point of a line.
        pen.setWidth(0);
        pen.setCapStyle(Qt::SquareCap);
    } else {
        pen.setWidth(pixels);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    painter_.setPen(pen);
}

void QtCanvas::ApplyBrush() {
    if (brushApplied_) return;
    brushApplied_ = true;
    // A bitmap brush without pixels fills nothing.
    if (brush_.style == BrushStyle::Bitmap) {
        if (brush_.bitmap && !brush_.bitmap->Empty())
            painter_.setBrush(QBrush(cache_.Get(*brush_.bitmap, BitmapMode::Opaque, false, false)));
        else
            painter_.setBrush(Qt::NoBrush);
        return;
    }
    painter_.setBrush(QBrush(ToQColor(brush_.colour), QtBrushStyle(brush_.style)));
}

void QtCanvas::ApplyFont() {
    if (fontApplied_) return;
    fontApplied_ = true;
    const std::int32_t height = font_.height < 0 ? -font_.height : font_.height;
    // The sign of the height is dropped and zero counts as 16 units. Example: height -12 at scale
    // 2 gives 24 pixels.
    const int pixels = std::max(1, Round((height == 0 ? 16 : height) * magnitude_));
    // Labels turned with their links change the font for every angle; the turn is
    // the painter's, so one QFont serves every angle of a face and size, and the
    // painter keeps it while only the angle changes.
    FontKey key{font_.face,   font_.script,    pixels,         font_.weight,
                font_.italic, font_.underline, font_.strikeOut};
    // The painter already holds this font and metrics_ already matches it.
    if (metrics_ && key == appliedFont_) return;
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        // The font map is emptied once it passes 256 entries, bounding its size across many scales
        // and faces.
        if (fonts_.size() > 256) fonts_.clear();
        QFont font(DrawnFace(font_.face, font_.script));
        font.setPixelSize(pixels);
        // Weight 0 means 400; other values are clamped into QFont's 1..1000 range.
        font.setWeight(QFont::Weight(std::clamp(font_.weight == 0 ? 400 : font_.weight, 1, 1000)));
        font.setItalic(font_.italic);
        font.setUnderline(font_.underline);
        font.setStrikeOut(font_.strikeOut);
        it = fonts_.emplace(key, font).first;
    }
    painter_.setFont(it->second);
    // Metrics are read again whenever the font changes, so TextExtent and Metrics measure the font
    // actually set.
    metrics_.emplace(painter_.fontMetrics());
    appliedFont_ = std::move(key);
}

void QtCanvas::DrawFigure(auto&& draw) {
    // Pen and brush are applied right before the painter call that uses them.
    ApplyPen();
    ApplyBrush();
    draw();
}

void QtCanvas::DrawLine(CanvasPoint a, CanvasPoint b) {
    const QPoint p = Dev(a), q = Dev(b);
    // The line stamp is looked up by its device delta and anchored at p; no stamp or no fit falls
    // back to the painter.
    if (thinStampPen_ && Stamp(stamps_.Line(q.x() - p.x(), q.y() - p.y()), p, pen_.colour, pen_.colour))
        return;
    ApplyPen();
    painter_.drawLine(p, q);
}

void QtCanvas::DrawLines(std::span<const CanvasSegment> segments) {
    lines_.clear();
    if (thinStampPen_) {
        // One pen, one colour: the lines the painter draws may come after the stamps.
        // The segments of a link through shape points follow on from each other: a
        // segment that starts where the one before ended starts at its device point.
        CanvasPoint end{std::numeric_limits<std::int32_t>::min(), 0};
        QPoint q;
        for (const CanvasSegment& s : segments) {
            const QPoint p = s.a == end ? q : Dev(s.a);
            q = Dev(s.b);
            end = s.b;
            // Segments that cannot be stamped are collected and drawn together in one painter call
            // below.
            if (!Stamp(stamps_.Line(q.x() - p.x(), q.y() - p.y()), p, pen_.colour, pen_.colour))
                lines_.emplace_back(p, q);
        }
    } else {
        for (const CanvasSegment& s : segments)
            lines_.emplace_back(Dev(s.a), Dev(s.b));
    }
    // When every segment was stamped the painter is not touched, not even for the pen.
    if (lines_.empty()) return;
    ApplyPen();
    painter_.drawLines(lines_.data(), int(lines_.size()));
}

void QtCanvas::DrawPolyline(std::span<const CanvasPoint> points) {
    ApplyPen();
    points_.clear();
    for (const CanvasPoint& p : points)
        points_.push_back(Dev(p));
    painter_.drawPolyline(points_.data(), int(points_.size()));
}

void QtCanvas::DrawPolygon(std::span<const CanvasPoint> points) {
    points_.clear();
    for (const CanvasPoint& p : points)
        points_.push_back(Dev(p));
    QtStamps::Outline outline;
    QtStamps::Fill fill;
    // The polygon's stamp is anchored at its first device point, as the offsets from
    // stamps_.Polygon are taken from it.
    if (!points_.empty() && StampStyle(outline, fill) &&
        Stamp(stamps_.Polygon(points_, outline, fill), points_[0], pen_.colour, brush_.colour))
        return;
    // Odd-even filling leaves areas covered an even number of times by a self-crossing outline
    // unfilled.
    DrawFigure([&] { painter_.drawPolygon(points_.data(), int(points_.size()), Qt::OddEvenFill); });
}

void QtCanvas::DrawRectangle(const CanvasRect& rect) {
    const QRectF box = DevBox(rect);
    QtStamps::Outline outline;
    QtStamps::Fill fill;
    if (StampStyle(outline, fill) &&
        Stamp(stamps_.Box(false, int(box.width()), int(box.height()), outline, fill), box.topLeft().toPoint(),
              pen_.colour, brush_.colour))
        return;
    DrawFigure([&] { painter_.drawRect(box); });
}

void QtCanvas::DrawEllipse(const CanvasRect& bounds) {
    const QRectF box = DevBox(bounds);
    QtStamps::Outline outline;
    QtStamps::Fill fill;
    // Same as a rectangle, with true as the first argument where DrawRectangle passes false.
    if (StampStyle(outline, fill) &&
        Stamp(stamps_.Box(true, int(box.width()), int(box.height()), outline, fill), box.topLeft().toPoint(),
              pen_.colour, brush_.colour))
        return;
    DrawFigure([&] { painter_.drawEllipse(box); });
}

QtCanvas::Sweep QtCanvas::SweepOf(const CanvasRect& bounds, CanvasPoint start, CanvasPoint end) const {
    const QRectF box = DevBox(bounds);
    const double a1 = QtAngle(box, Dev(start)), a2 = QtAngle(box, Dev(end));
    double span = a2 - a1;
    // The span is forced positive so the sweep runs counter-clockwise from start to end. Example:
    // a1 = 1440, a2 = 0 gives -1440, raised to 4320 (270 degrees).
    while (span <= 0)
        span += 360 * 16;
    // Equal radial points always mean a full turn.
    if (start == end) span = 360 * 16;
    return {box, Round(a1), Round(span)};
}

void QtCanvas::DrawPie(const CanvasRect& bounds, CanvasPoint start, CanvasPoint end) {
    const Sweep sweep = SweepOf(bounds, start, end);
    DrawFigure([&] {
        // A full turn is drawn as an ellipse, with no radial lines.
        if (sweep.span >= 360 * 16)
            painter_.drawEllipse(sweep.box);
        else
            painter_.drawPie(sweep.box, sweep.start, sweep.span);
    });
}

void QtCanvas::DrawArc(const CanvasRect& bounds, CanvasPoint start, CanvasPoint end) {
    const Sweep sweep = SweepOf(bounds, start, end);
    ApplyPen();
    painter_.drawArc(sweep.box, sweep.start, sweep.span);
}

void QtCanvas::FillRect(const CanvasRect& rect, Colour colour) {
    // Fills always copy, whatever mode the pen has.
    ApplyMode(PenMode::Copy);
    const QPoint a = Dev({rect.left, rect.top}), b = Dev({rect.right, rect.bottom});
    // The same half-open device rectangle as SetClipRect.
    painter_.fillRect(QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                            QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1)),
                      ToQColor(colour));
}

void QtCanvas::DrawText(CanvasPoint at, std::string_view cp1252) {
    // Empty text returns before any font or mode is applied.
    if (cp1252.empty()) return;
    ApplyFont();
    ApplyMode(PenMode::Copy);
    const QString text = FromCp1252(cp1252);
    const QFontMetrics& fm = *metrics_;
    const bool opaque = backgroundMode_ == BackgroundMode::Opaque;
    // Left-aligned transparent text needs no width.
    const int width = hAlign_ != HAlign::Left || opaque ? fm.horizontalAdvance(text) : 0;
    // Example: centred text 40 pixels wide starts at x = -20; right-aligned at -40.
    const double x = hAlign_ == HAlign::Left ? 0 : hAlign_ == HAlign::Centre ? -width / 2.0 : -width;
    // Top alignment lowers the baseline by the ascent so the text's top sits at the point; bottom
    // raises it by the descent.
    const double baseline = vAlign_ == VAlign::Top        ? fm.ascent()
                            : vAlign_ == VAlign::Baseline ? 0
                                                          : -fm.descent();
    const QPoint origin = Dev(at);
    const QColor colour = ToQColor(textColour_);

    if (font_.escapement == 0 && !opaque) {
        // Level text on a transparent background: no painter state to keep.
        // Text takes only the pen's colour.
        if (painter_.pen().color() != colour) {
            painter_.setPen(colour);
            // The pen now carries the text colour, so the next figure re-applies the canvas pen.
            penApplied_ = false;
        }
        painter_.drawText(QPointF(origin.x() + x, origin.y() + baseline), text);
        return;
    }
    painter_.save();
    painter_.translate(origin);
    // Escapement is in tenths of a degree counter-clockwise, while a positive Qt rotation turns
    // clockwise on screen: 900 turns text 90 degrees upward.
    if (font_.escapement != 0) painter_.rotate(-font_.escapement / 10.0);
    if (opaque)
        painter_.fillRect(QRectF(x, baseline - fm.ascent(), width, fm.height()), ToQColor(background_));
    painter_.setPen(colour);
    // The background is already filled, so the painter must not paint another behind the glyphs.
    painter_.setBackgroundMode(Qt::TransparentMode);
    painter_.drawText(QPointF(x, baseline), text);
    // restore also brings back the saved pen, so penApplied_ stays valid here.
    painter_.restore();
}

CanvasSize QtCanvas::TextExtent(std::string_view cp1252) {
    ApplyFont();
    const QFontMetrics& fm = *metrics_;
    const int width = fm.horizontalAdvance(FromCp1252(cp1252));
    // Pixel sizes convert back to logical units by the scale: 40 pixels at scale 2 is 20 units.
    return {Round(width / magnitude_), Round(fm.height() / magnitude_)};
}

TextMetrics QtCanvas::Metrics() {
    ApplyFont();
    const QFontMetrics& fm = *metrics_;
    TextMetrics m;
    m.ascent = Round(fm.ascent() / magnitude_);
    m.descent = Round(fm.descent() / magnitude_);
    m.height = m.ascent + m.descent;
    // Internal leading is the line height beyond the font's pixel size, never below zero.
    m.internalLeading = Round(std::max(0, fm.height() - painter_.font().pixelSize()) / magnitude_);
    m.externalLeading = Round(fm.leading() / magnitude_);
    m.averageCharWidth = Round(fm.averageCharWidth() / magnitude_);
    return m;
}

const QImage& QtBitmapCache::Get(const TBitmap& bitmap, BitmapMode mode, bool mirrorX, bool mirrorY) {
    // The identity is shifted 3 bits left to hold the mode and two mirror flags, so each
    // combination is converted and kept apart.
    const std::uint64_t key = (bitmap.Identity() << 3) | (mode == BitmapMode::Transparent ? 1 : 0) |
                              (mirrorX ? 2 : 0) | (mirrorY ? 4 : 0);
    if (auto it = images_.find(key); it != images_.end()) return it->second;

    const int w = bitmap.Width(), h = bitmap.Height();
    const bool transparent = mode == BitmapMode::Transparent;
    QImage image(w, h, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const Colour clear = bitmap.TransparentColour();
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src = bitmap.Row(y);
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x, src += 3) {
            // Source rows hold three bytes per pixel; in transparent mode a pixel equal to the
            // bitmap's transparent colour becomes fully transparent.
            const bool hidden = transparent && MakeColour(src[0], src[1], src[2]) == clear;
            dst[x] = hidden ? qRgba(0, 0, 0, 0) : qRgb(src[0], src[1], src[2]);
        }
    }
    if (mirrorX || mirrorY) image = image.mirrored(mirrorX, mirrorY);
    const std::size_t size = std::size_t(image.sizeInBytes());
    // Over budget the whole cache is dropped before inserting, which invalidates images returned
    // by earlier calls.
    if (bytes_ + size > budget_) {
        images_.clear();
        bytes_ = 0;
    }
    bytes_ += size;
    return images_.insert_or_assign(key, std::move(image)).first->second;
}

void QtCanvas::DrawBitmap(const TBitmap& bitmap, const CanvasRect& dest, BitmapMode mode) {
    if (bitmap.Empty()) return;
    const QPoint a = Dev({dest.left, dest.top}), b = Dev({dest.right, dest.bottom});
    // A destination given right-to-left or bottom-to-top draws the bitmap mirrored on that axis.
    const bool mirrorX = (b.x() < a.x()), mirrorY = (b.y() < a.y());
    const QRect target(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                       QSize(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));
    if (target.isEmpty()) return;
    ApplyMode(PenMode::Copy);
    const QImage& image = cache_.Get(bitmap, mode, mirrorX, mirrorY);
    // A target of the image's own size is drawn unscaled; otherwise the painter scales the image
    // into it.
    if (target.size() == image.size())
        painter_.drawImage(target.topLeft(), image);
    else
        painter_.drawImage(target, image);
}

void QtCanvas::SetPixel(CanvasPoint p, Colour colour, PenMode mode) {
    ApplyMode(mode);
    // One device pixel in the given mode; off the raster engine the mode falls back to copy.
    painter_.fillRect(QRect(Dev(p), QSize(1, 1)), ToQColor(colour));
}

std::optional<Colour> QtCanvas::GetPixel(CanvasPoint p) {
    // Only an image can be read back; other devices and points outside the image give no colour.
    if (!image_) return std::nullopt;
    const QPoint d = Dev(p);
    if (!image_->rect().contains(d)) return std::nullopt;
    const QRgb c = image_->pixel(d);
    return MakeColour(std::uint8_t(qRed(c)), std::uint8_t(qGreen(c)), std::uint8_t(qBlue(c)));
}

} // namespace zr::gui
