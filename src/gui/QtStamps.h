#pragma once
// Small figures drawn once and then copied pixel by pixel.
//
// A network seen from afar is a million figures of a few pixels each: the short
// segments of links, the square of every node, the marks of shape points, arrows.
// Handing each one to the painter costs far more than the few pixels it sets. On an
// image the painter draws a figure whose corners are whole pixels the same way
// wherever it lies (moving it by whole pixels moves its pixels and changes nothing
// else), so the pixels a figure sets are worked out once per shape, with the painter
// itself on a scratch image, and then written straight into the picture wherever a
// figure of that shape is drawn again. A stamp says which pixels take the pen's
// colour and which the brush's; the colours are the drawing's own.
//
// Only shapes whose pixels do not depend on where they lie are stamped: lines with the
// one-pixel pen, and rectangles, ellipses and polygons outlined with the one-pixel pen
// or none and filled solid or not at all. Everything else, and every stamp that would
// reach outside what may be drawn on, goes to the painter as before.

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zr::gui {

struct QtStamp {
    struct Pixel {
        std::int16_t dx, dy; // from the figure's anchor
        std::uint8_t brush;  // 1: the brush's colour, 0: the pen's
    };
    std::vector<Pixel> pixels;
    QRect box; // of the pixels, from the anchor
    // The painter left a pixel partly covered: the figure is drawn by the painter.
    bool usable = true;
};

// The stamps of one canvas's figures, by shape.
class QtStamps {
public:
    // Segments longer than this many pixels along either axis are drawn by the painter.
    static constexpr int kLineReach = 12;
    // Figures larger than this many pixels along either axis are drawn by the painter.
    static constexpr int kFigureReach = 64;

    enum class Outline : std::uint8_t { None, Thin };
    enum class Fill : std::uint8_t { None, Solid };

    // The one-pixel line from the anchor to anchor + (dx, dy), or null when it is
    // drawn by the painter.
    const QtStamp* Line(int dx, int dy) {
        if (dx < -kLineReach || dx > kLineReach || dy < -kLineReach || dy > kLineReach) return nullptr;
        const std::unique_ptr<QtStamp>& slot =
            lines_[std::size_t((dy + kLineReach) * (2 * kLineReach + 1) + dx + kLineReach)];
        if (!slot) return MakeLine(dx, dy);
        return slot->usable ? slot.get() : nullptr;
    }
    // A rectangle or an ellipse of the painter's box (0, 0, w, h) from the anchor.
    const QtStamp* Box(bool ellipse, int w, int h, Outline outline, Fill fill);
    // A polygon (odd-even fill) through `points`, its first point the anchor.
    const QtStamp* Polygon(std::span<const QPoint> points, Outline outline, Fill fill);

    std::size_t Count() const { return figures_.size() + linesMade_; }

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    const QtStamp* MakeLine(int dx, int dy);
    // Drops the figures' stamps (the lines' are few and kept).
    void Forget();
    // The last box asked for, most often asked for again.
    std::string lastBox_;
    const QtStamp* lastBoxStamp_ = nullptr;
    // Draws with `draw(painter, offset)` on the scratch image and reads back the pixels
    // set; `bounds` holds the figure, from its anchor.
    QtStamp Make(const QRect& bounds, Outline outline, Fill fill,
                 const std::function<void(QPainter&, QPoint)>& draw);

    std::unordered_map<std::string, QtStamp, KeyHash, std::equal_to<>> figures_;
    // By (dy + reach) x (2 reach + 1) + dx + reach; made on first use.
    std::vector<std::unique_ptr<QtStamp>> lines_ =
        std::vector<std::unique_ptr<QtStamp>>((2 * kLineReach + 1) * (2 * kLineReach + 1));
    std::size_t linesMade_ = 0;
    std::string key_;
    QImage scratch_;
};

} // namespace zr::gui
