/*
 * Caches stamps, which are small figures drawn once with the painter onto a transparent scratch
 * image in two marker colours and read back as pixel offsets from the figure's anchor. Line stamps
 * live in a fixed table indexed by offset. Box and Polygon stamps live in a hash map keyed by a
 * byte string of kind, outline, fill and sizes or point offsets, so equal shapes anywhere share
 * one stamp. Pointers handed out stay valid until Forget empties the map.
 */
#include "QtStamps.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cstdlib>

namespace zr::gui {

namespace {

// The colours a stamp is drawn with on the scratch image, told apart when read back.
constexpr QRgb kPenMark = 0xFFFF0000;
constexpr QRgb kBrushMark = 0xFF0000FF;
// Clear pixels around a figure on the scratch image.
constexpr int kMargin = 3;

// Stamps kept per canvas before they are made afresh.
constexpr std::size_t kMostFigures = 4096;

// Appends the two raw bytes of the value; callers pass sizes and offsets within kFigureReach,
// which fit in 16 bits.
void AppendInt(std::string& key, int v) {
    const auto s = static_cast<std::int16_t>(v);
    key.append(reinterpret_cast<const char*>(&s), sizeof s);
}

} // namespace

QtStamp QtStamps::Make(const QRect& bounds, Outline outline, Fill fill,
                       const std::function<void(QPainter&, QPoint)>& draw) {
    // The scratch area is the bounds plus kMargin on every side; the image only grows, and the
    // whole image is cleared before each figure.
    const QSize size(bounds.width() + 2 * kMargin, bounds.height() + 2 * kMargin);
    if (scratch_.width() < size.width() || scratch_.height() < size.height())
        scratch_ = QImage(size.expandedTo(scratch_.size()), QImage::Format_ARGB32_Premultiplied);
    scratch_.fill(Qt::transparent);
    // Puts the bounds' top-left kMargin pixels in, e.g. bounds starting at (-2, 0) give offset (5,
    // 3).
    const QPoint offset(kMargin - bounds.left(), kMargin - bounds.top());
    {
        QPainter painter(&scratch_);
        painter.setRenderHint(QPainter::Antialiasing, false);
        if (outline == Outline::Thin) {
            // The one-pixel pen exactly as the canvas sets it.
            QPen pen{QColor::fromRgba(kPenMark)};
            pen.setWidth(0);
            pen.setCapStyle(Qt::SquareCap);
            painter.setPen(pen);
        } else {
            painter.setPen(Qt::NoPen);
        }
        painter.setBrush(fill == Fill::Solid ? QBrush(QColor::fromRgba(kBrushMark)) : QBrush(Qt::NoBrush));
        draw(painter, offset);
    }
    QtStamp stamp;
    QRect box;
    for (int y = 0; y < size.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(scratch_.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const QRgb p = row[x];
            if (qAlpha(p) == 0) continue;
            // Any pixel that is not exactly a marker colour, such as a partly covered one, gives
            // up the whole stamp at once.
            if (p != kPenMark && p != kBrushMark) {
                stamp.usable = false;
                return stamp;
            }
            const int dx = x - offset.x(), dy = y - offset.y();
            stamp.pixels.push_back({static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy),
                                    std::uint8_t(p == kBrushMark)});
            box |= QRect(dx, dy, 1, 1);
        }
    }
    stamp.box = box;
    // A figure that reaches the scratch image's edge may have lost pixels there.
    const QRect inner = bounds.adjusted(1 - kMargin, 1 - kMargin, kMargin - 1, kMargin - 1);
    if (!box.isEmpty() && !inner.contains(box)) stamp.usable = false;
    return stamp;
}

const QtStamp* QtStamps::MakeLine(int dx, int dy) {
    // For example, dx = -1 and dy = 2 give (2 + 12) * 25 - 1 + 12 = 361, out of 625 slots.
    std::unique_ptr<QtStamp>& slot =
        lines_[std::size_t((dy + kLineReach) * (2 * kLineReach + 1) + dx + kLineReach)];
    const QRect bounds(QPoint(std::min(0, dx), std::min(0, dy)), QPoint(std::max(0, dx), std::max(0, dy)));
    // The stamp is kept even when unusable, so later calls to Line return null without drawing it
    // again.
    slot = std::make_unique<QtStamp>(Make(bounds, Outline::Thin, Fill::None,
                                          [&](QPainter& p, QPoint o) { p.drawLine(o, o + QPoint(dx, dy)); }));
    ++linesMade_;
    return slot->usable ? slot.get() : nullptr;
}

const QtStamp* QtStamps::Box(bool ellipse, int w, int h, Outline outline, Fill fill) {
    if (w < 0 || h < 0 || w > kFigureReach || h > kFigureReach) return nullptr;
    key_.clear();
    key_.push_back(ellipse ? 'e' : 'r');
    key_.push_back(char(outline));
    key_.push_back(char(fill));
    AppendInt(key_, w);
    AppendInt(key_, h);
    // A repeat of the last request returns at once; Polygon keys start with 'p', so they never
    // match lastBox_.
    if (key_ == lastBox_) return lastBoxStamp_;
    lastBox_ = key_;
    // The transparent hash lets the map be searched with a view of key_, without building another
    // string.
    if (auto it = figures_.find(std::string_view(key_)); it != figures_.end())
        return lastBoxStamp_ = it->second.usable ? &it->second : nullptr;
    // Forget also drops lastBoxStamp_, which would otherwise point into the cleared map; any stamp
    // pointer returned earlier becomes invalid here.
    if (figures_.size() >= kMostFigures) Forget();
    // Bounds are one pixel wider and taller than the box, to hold its right and bottom edges.
    QtStamp stamp = Make(QRect(0, 0, w + 1, h + 1), outline, fill, [&](QPainter& p, QPoint o) {
        const QRectF box(o.x(), o.y(), w, h);
        if (ellipse)
            p.drawEllipse(box);
        else
            p.drawRect(box);
    });
    const QtStamp& kept = figures_.emplace(key_, std::move(stamp)).first->second;
    return lastBoxStamp_ = kept.usable ? &kept : nullptr;
}

void QtStamps::Forget() {
    figures_.clear();
    lastBox_.clear();
    lastBoxStamp_ = nullptr;
}

const QtStamp* QtStamps::Polygon(std::span<const QPoint> points, Outline outline, Fill fill) {
    // A polygon with no points or with more than 32 goes to the painter.
    if (points.empty() || points.size() > 32) return nullptr;
    const QPoint anchor = points[0];
    QRect bounds(anchor, anchor);
    key_.clear();
    key_.push_back('p');
    key_.push_back(char(outline));
    key_.push_back(char(fill));
    for (const QPoint& q : points) {
        const QPoint d = q - anchor;
        if (std::abs(d.x()) > kFigureReach || std::abs(d.y()) > kFigureReach) return nullptr;
        AppendInt(key_, d.x());
        AppendInt(key_, d.y());
        bounds |= QRect(q, q);
    }
    // Each offset can be within reach while the whole span is not, e.g. x offsets of -40 and 40
    // span 81 pixels.
    if (bounds.width() > kFigureReach || bounds.height() > kFigureReach) return nullptr;
    if (auto it = figures_.find(std::string_view(key_)); it != figures_.end())
        return it->second.usable ? &it->second : nullptr;
    if (figures_.size() >= kMostFigures) Forget();
    // Points are moved so the anchor lands at the scratch offset, matching bounds translated to
    // start at the anchor.
    QtStamp stamp = Make(bounds.translated(-anchor), outline, fill, [&](QPainter& p, QPoint o) {
        std::vector<QPoint> moved(points.begin(), points.end());
        for (QPoint& q : moved)
            q += o - anchor;
        p.drawPolygon(moved.data(), int(moved.size()), Qt::OddEvenFill);
    });
    const QtStamp& kept = figures_.emplace(key_, std::move(stamp)).first->second;
    return kept.usable ? &kept : nullptr;
}

} // namespace zr::gui
