/*
 * Checks QtCanvas by painting onto blank RGB32 images and reading the pixels back, plus SVG, PDF
 * and printer output where pixels cannot be read. The helpers in the anonymous namespace make a
 * blank image, run a drawing through a fresh canvas on a QPainter, read a pixel back as a Colour,
 * count pixels of one colour and box the ink, and every test builds on them. Most tests pin down
 * exact pixels for small figures. Two compare whole pictures: figures stamped by the canvas
 * against the same figures left to the painter, and a sheet of every figure kind against a saved
 * reference image.
 */
#include "QtCanvas.h"
#include "GuiTestMain.h"
#include "canvas/BitmapLibrary.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSvgGenerator>
#include <QTemporaryDir>
#include <functional>

using namespace zr;
using namespace zr::gui;

namespace {

// Tests compare these with pixels read back through At, which builds each Colour with MakeColour,
// so both sides of every comparison share one byte layout.
constexpr Colour White = 0xFFFFFF, Black = 0x000000, Red = 0x0000FF, Blue = 0xFF0000, Yellow = 0x00FFFF;

// The image is filled through ToQColor, so a blank pixel read back with At returns c, the
// background that Ink and CountColour work against.
QImage Blank(int w, int h, Colour c = White) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(ToQColor(c));
    return image;
}

// Draws on `image` through a fresh canvas.
void Paint(QImage& image, const std::function<void(QtCanvas&)>& draw) {
    // The canvas is declared after the painter, so it is destroyed first and the painter ends only
    // when Paint returns, leaving the image finished for the caller to read.
    QPainter painter(&image);
    QtCanvas canvas(painter);
    draw(canvas);
}

// The alpha channel is dropped: only red, green and blue make up the returned Colour.
Colour At(const QImage& image, int x, int y) {
    const QRgb c = image.pixel(x, y);
    return MakeColour(std::uint8_t(qRed(c)), std::uint8_t(qGreen(c)), std::uint8_t(qBlue(c)));
}

// A null QRect means the whole image. QRect's right() and bottom() are inclusive, so QRect(11, 2,
// 8, 1) scans x from 11 to 18 on row 2, eight pixels.
int CountColour(const QImage& image, Colour c, QRect area = {}) {
    if (area.isNull()) area = image.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += At(image, x, y) == c;
    return n;
}

// Bounding box of every pixel that differs from `background`.
QRect Ink(const QImage& image, Colour background = White) {
    // Each differing pixel is united into the box as a 1 x 1 rectangle, so an image with no ink
    // returns a null QRect.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (At(image, x, y) != background) box |= QRect(x, y, 1, 1);
    return box;
}

// The sheet of every kind of figure the network drawing uses, on a 320 x 240 image.
QImage DrawSheet(const TBitmapLibrary& library) {
    // Every figure is placed inside the 320 x 240 image, and the same library always gives the
    // same picture, which sheetMatchesTheReference relies on.
    QImage image = Blank(320, 240);
    Paint(image, [&](QtCanvas& c) {
        // Node symbols, drawn transparently on a grey band so their outlines show.
        c.FillRect({0, 0, 320, 30}, 0xE0E0E0);
        for (int n = 1; n <= 14; ++n) {
            if (const TBitmap* b = library.Node(n)) {
                // Symbols sit on a 22-pixel pitch, centred on row 15 of the 30-pixel band. Symbol
                // 14 is centred at x = 12 + 13 * 22 = 298.
                const int x = 12 + (n - 1) * 22, y = 15;
                c.DrawBitmap(*b, BitmapRect(*b, {x - b->Width() / 2, y - b->Height() / 2}),
                             BitmapMode::Transparent);
            }
        }
        // Link textures, stamped down a vertical line every texture height.
        for (int n = 1; n <= 10; ++n) {
            const TBitmap* b = library.Link(n);
            if (!b) continue;
            const int x = 16 + (n - 1) * 20;
            // Stamping stops before a texture would cross row 96, so only whole copies are drawn.
            // For a texture 8 high they start at 36, 44 and so on up to 88, eight copies.
            for (int y = 36; y + b->Height() <= 96; y += b->Height())
                c.DrawBitmap(*b, BitmapRect(*b, {x - b->Width() / 2, y}), BitmapMode::Transparent);
        }
        // The six hatches and solid, transparent then opaque on yellow.
        const BrushStyle hatches[] = {BrushStyle::Solid,           BrushStyle::Horizontal,
                                      BrushStyle::Vertical,        BrushStyle::Cross,
                                      BrushStyle::ForwardDiagonal, BrushStyle::BackwardDiagonal,
                                      BrushStyle::DiagonalCross};
        for (int i = 0; i < 7; ++i) {
            c.SetPen({Black, 1});
            c.SetBrush({hatches[i], 0x7F0000});
            c.SetBackground(BackgroundMode::Transparent, White);
            // Each box is 26 pixels wide on a 30-pixel pitch, leaving a 4-pixel gap. The
            // transparent row is drawn first, then the opaque row on yellow below it.
            c.DrawRectangle({4 + i * 30, 102, 30 + i * 30, 128});
            c.SetBackground(BackgroundMode::Opaque, Yellow);
            c.DrawRectangle({4 + i * 30, 132, 30 + i * 30, 158});
        }
        // Without this reset the yellow opaque background would carry on into the fill patterns
        // and pens below.
        c.SetBackground(BackgroundMode::Transparent, White);
        // Fill patterns as brushes.
        for (int n = 1; n <= 10; ++n) {
            if (const TBitmap* b = library.Fill(n)) {
                c.SetBrush({BrushStyle::Bitmap, 0, b});
                // Triangles 28 pixels wide on a 31-pixel pitch, so ten of them span x 4 to 311.
                c.DrawPolygon(std::vector<CanvasPoint>{
                    {4 + (n - 1) * 31, 196}, {18 + (n - 1) * 31, 164}, {32 + (n - 1) * 31, 196}});
            }
        }
        // Pens: widths 1 to 6 and the four dashed styles.
        for (int w = 1; w <= 6; ++w) {
            c.SetPen({Blue, w});
            c.DrawLine({220, 36 + w * 9}, {310, 30 + w * 9});
        }
        const PenStyle dashes[] = {PenStyle::Dash, PenStyle::Dot, PenStyle::DashDot, PenStyle::DashDotDot};
        for (int i = 0; i < 4; ++i) {
            c.SetPen({Red, 1, dashes[i]});
            c.DrawLine({220, 100 + i * 6}, {310, 100 + i * 6});
        }
        // A pie of four quarters, each from one radial point counter-clockwise to the
        // next, and the upper half of a circle as an arc.
        const Colour slices[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
        // The top, left, bottom and right points of the pie's box, in counter-clockwise order, so
        // each pair (i, i + 1) bounds one quarter.
        const CanvasPoint ends[] = {{240, 198}, {220, 218}, {240, 238}, {260, 218}};
        for (int i = 0; i < 4; ++i) {
            c.SetPen({slices[i], 1});
            c.SetBrush({BrushStyle::Solid, slices[i]});
            c.DrawPie({220, 198, 261, 239}, ends[i], ends[(i + 1) % 4]);
        }
        c.SetPen({Black, 2});
        // Counter-clockwise from the right point to the left one runs over the top, which gives
        // the upper half. The box reaches past the image's bottom edge, but that part of the
        // circle is not drawn.
        c.DrawArc({272, 206, 312, 246}, {312, 226}, {272, 226});
        // Polyline with round joins.
        c.SetPen({0x007F00, 4});
        c.DrawPolyline(std::vector<CanvasPoint>{{4, 212}, {60, 234}, {120, 206}, {200, 232}});
    });
    return image;
}

} // namespace

class QtCanvasTest : public QObject {
    Q_OBJECT
private slots:
    // Pins down which pixels a rectangle, a fill and a line set, with right and bottom edges
    // excluded for boxes and both end points included for lines.
    void figuresLandOnTheirPixels() {
        QImage image = Blank(20, 20);
        Paint(image, [](QtCanvas& c) {
            c.SetPen({Black, 1});
            c.SetBrush({BrushStyle::Solid, Red});
            // The box {2, 3, 10, 12} gives an outline on x 2 to 9 and y 3 to 11, which is why (9,
            // 11) is black and (10, 11) stays white.
            c.DrawRectangle({2, 3, 10, 12});
            c.FillRect({12, 12, 15, 14}, Blue);
            c.DrawLine({12, 2}, {17, 2});
        });
        // Outline on the first and last pixel inside the box, right and bottom excluded.
        QCOMPARE(Ink(image, White).united(QRect()), QRect(2, 2, 16, 12));
        QCOMPARE(At(image, 2, 3), Black);
        QCOMPARE(At(image, 9, 11), Black);
        QCOMPARE(At(image, 10, 11), White);
        QCOMPARE(At(image, 5, 6), Red);
        // The fill {12, 12, 15, 14} covers x 12 to 14 on rows 12 and 13, which is 3 x 2 pixels.
        // The line from x 12 to 17 gives six black pixels, counting both ends.
        QCOMPARE(CountColour(image, Blue), 3 * 2);
        // Both end points of a line.
        QCOMPARE(CountColour(image, Black, QRect(11, 2, 8, 1)), 6);
    }

    void exclusiveOrAndNotDrawnTwiceRestore() {
        QImage before = Blank(40, 40);
        Paint(before, [](QtCanvas& c) {
            c.FillRect({0, 0, 20, 40}, 0x3366CC);
            c.FillRect({20, 0, 40, 40}, 0x10FF80);
        });
        // Both raster modes are their own inverse, so drawing the same figures twice has to give
        // back the original picture.
        for (PenMode mode : {PenMode::Xor, PenMode::Not}) {
            QImage image = before;
            auto draw = [mode](QtCanvas& c) {
                c.SetPen({Red, 1, PenStyle::Solid, mode});
                c.DrawLine({0, 5}, {39, 5});
                c.DrawPolyline(std::vector<CanvasPoint>{{3, 10}, {30, 10}, {30, 30}, {3, 30}});
                c.SetPen({Red, 3, PenStyle::Solid, mode});
                c.DrawLine({10, 0}, {10, 39});
                c.SetPixel({35, 35}, Red, mode);
            };
            Paint(image, draw);
            // The background has two colours, split at x = 20, so this checks the mode against
            // more than one underlying colour.
            QVERIFY(image != before);
            // One pass changes the pixel the way the mode says.
            const Colour under = At(before, 5, 5);
            // Xor combines the pen colour with the pixel underneath. Not ignores the pen and
            // inverts the pixel, masked to the 24 colour bits.
            QCOMPARE(At(image, 5, 5), mode == PenMode::Xor ? (under ^ Red) : (~under & 0xFFFFFF));
            // The joints of a polyline are drawn once, so they change too.
            QVERIFY(At(image, 30, 10) != At(before, 30, 10));
            // The second pass also crosses the overlaps of the thick vertical line with the other
            // figures. Each of those pixels is changed an even number of times, so it still has to
            // come out as it was.
            Paint(image, draw);
            QCOMPARE(image, before);
        }
    }

    void thinPensStayVisibleAtEveryScale() {
        // Pixels of a width-1 horizontal line across the image, and its thickness.
        const struct {
            double factor;
            int thickness;
        } cases[] = {{1.0 / 72, 1}, {0.25, 1}, {0.75, 1}, {1.0, 1}, {2.0, 2}, {6.0, 6}};
        // The line always spans device x 2 to 60, 59 pixels, whatever the factor, so at least 50
        // pixels per row of thickness must be black.
        for (const auto& k : cases) {
            QImage image = Blank(64, 64);
            Paint(image, [&](QtCanvas& c) {
                c.SetMapping(FactorMapping(k.factor));
                c.SetPen({Black, 1});
                // The end points are given in device pixels and turned into logical units, so only
                // the width of the pen, and not the line's length, depends on the factor.
                const CanvasPoint a = c.Mapping().ToLogical({2, 30}), b = c.Mapping().ToLogical({60, 30});
                c.DrawLine(a, b);
            });
            QVERIFY2(CountColour(image, Black, QRect(0, 0, 64, 64)) >= 50 * k.thickness,
                     qPrintable(QString::number(k.factor)));
            // Factors up to 1 keep the line one pixel thick, while 2 and 6 widen it to 2 and 6
            // pixels.
            QCOMPARE(Ink(image).height(), k.thickness);
        }
    }

    void piesRunCounterClockwiseBetweenRadialPoints() {
        const struct {
            const char* name;
            CanvasPoint start, end;
            bool topRight, topLeft, bottomLeft, bottomRight;
        } cases[] = {
            {"three to twelve o'clock", {40, 20}, {20, 0}, true, false, false, false},
            {"twelve to three o'clock", {20, 0}, {40, 20}, false, true, true, true},
            {"twelve to six o'clock", {20, -5}, {20, 90}, false, true, true, false},
            {"equal points: the whole disc", {5, 5}, {5, 5}, true, true, true, true},
        };
        // Each case is a pie in a 41-pixel box centred near (20, 20). The four probes sit in its
        // quarters and (1, 1) lies outside the circle.
        for (const auto& k : cases) {
            QImage image = Blank(41, 41);
            Paint(image, [&](QtCanvas& c) {
                c.SetPen({Blue, 1});
                c.SetBrush({BrushStyle::Solid, Blue});
                // Radial points only give directions from the centre, so points outside the box,
                // such as (20, -5) and (20, 90), still mark twelve and six o'clock.
                c.DrawPie({0, 0, 41, 41}, k.start, k.end);
            });
            QCOMPARE_EQ(At(image, 30, 10) == Blue, k.topRight);
            QCOMPARE_EQ(At(image, 10, 10) == Blue, k.topLeft);
            QCOMPARE_EQ(At(image, 10, 30) == Blue, k.bottomLeft);
            QCOMPARE_EQ(At(image, 30, 30) == Blue, k.bottomRight);
            QVERIFY2(At(image, 1, 1) == White, k.name);
        }
    }

    void hatchesRunTheirWayAndOpaqueFillsTheGaps() {
        // Whether pixel (x, y) of an 8-pixel hatch cell lies on a line, for some phases
        // p and q of the two directions.
        const struct {
            BrushStyle style;
            std::function<bool(int, int, int, int)> on;
        } cases[] = {
            {BrushStyle::Horizontal, [](int, int y, int p, int) { return y % 8 == p; }},
            {BrushStyle::Vertical, [](int x, int, int p, int) { return x % 8 == p; }},
            {BrushStyle::ForwardDiagonal, [](int x, int y, int p, int) { return (x - y + 64) % 8 == p; }},
            {BrushStyle::BackwardDiagonal, [](int x, int y, int p, int) { return (x + y) % 8 == p; }},
            {BrushStyle::Cross, [](int x, int y, int p, int q) { return x % 8 == p || y % 8 == q; }},
            {BrushStyle::DiagonalCross,
             [](int x, int y, int p, int q) { return (x - y + 64) % 8 == p || (x + y) % 8 == q; }},
        };
        for (const auto& k : cases) {
            QImage image = Blank(24, 24);
            Paint(image, [&](QtCanvas& c) {
                c.SetPen({Black, 1, PenStyle::Clear});
                c.SetBrush({k.style, Red});
                // The box {0, 0, 25, 25} covers the whole 24 x 24 image, and the clear pen leaves
                // no outline, so every pixel is either hatch or blank.
                c.DrawRectangle({0, 0, 25, 25});
            });
            bool matched = false;
            // All 64 pairs of phases are tried: p is phase % 8 and q is phase / 8.
            // Single-direction styles ignore q, so they simply repeat each p eight times.
            for (int phase = 0; phase < 64 && !matched; ++phase) {
                bool all = true;
                for (int y = 0; y < 24 && all; ++y)
                    for (int x = 0; x < 24 && all; ++x)
                        all = (At(image, x, y) == Red) == k.on(x, y, phase % 8, phase / 8);
                matched = all;
            }
            QVERIFY2(matched, qPrintable(QString::number(int(k.style))));

            // The opaque pass paints over the first result. The hatch lines stay red and every gap
            // must turn yellow, so no white can remain.
            Paint(image, [&](QtCanvas& c) {
                c.SetPen({Black, 1, PenStyle::Clear});
                c.SetBackground(BackgroundMode::Opaque, Yellow);
                c.SetBrush({k.style, Red});
                c.DrawRectangle({0, 0, 25, 25});
            });
            QCOMPARE(CountColour(image, White), 0);
            QVERIFY(CountColour(image, Yellow) > 0);
        }
    }

    void bitmapsDrawTransparentStretchedAndMirrored() {
        // A 3 x 2 white bitmap with a red pixel at (0, 0) and a black pixel at (2, 0). Its
        // bottom-left pixel is white, which is the colour transparent drawing leaves out.
        TBitmap b(3, 2, White);
        b.SetPixel(0, 0, Red);
        b.SetPixel(2, 0, Black);
        QImage image = Blank(20, 20, Blue);
        Paint(image, [&](QtCanvas& c) {
            c.DrawBitmap(b, BitmapRect(b, {1, 1}), BitmapMode::Transparent);
            c.DrawBitmap(b, BitmapRect(b, {1, 5}), BitmapMode::Opaque);
            // Here right is less than left and bottom is less than top, so the image is flipped
            // both ways. The box is 6 x 4 pixels, twice the bitmap's size.
            c.DrawBitmap(b, {16, 13, 10, 9}, BitmapMode::Transparent); // mirrored both ways, doubled
        });
        // At (1, 1) the bitmap's pixels map one to one: red at x 1, white left out at x 2 so the
        // blue shows, black at x 3.
        QCOMPARE(At(image, 1, 1), Red);
        QCOMPARE(At(image, 3, 1), Black);
        QCOMPARE(At(image, 2, 1), Blue); // the bottom-left colour is left out
        QCOMPARE(At(image, 1, 2), Blue);
        QCOMPARE(At(image, 2, 5), White);
        QCOMPARE(At(image, 2, 6), White);
        // Mirrored: the red corner is bottom-right, two by two pixels.
        QCOMPARE(CountColour(image, Red, QRect(10, 9, 6, 4)), 4);
        // After mirroring, bitmap column 0 lands on x 14 to 15 and row 0 on y 11 to 12. The black
        // of column 2 lands on x 10 to 11. The white at (1, 1) maps to (12, 10) and shows blue.
        QCOMPARE(At(image, 15, 12), Red);
        QCOMPARE(At(image, 10, 12), Black);
        QCOMPARE(At(image, 12, 10), Blue);
    }

    // A one-pixel line sets both its end pixels, whichever way it runs and however
    // short it is: a shape point's mark under its link's line relies on it.
    void thinLinesSetBothEnds() {
        // Offsets run one past kLineReach on every side, so lines both within and just beyond
        // QtStamps' reach are tried, including the zero-length line, with and without stamping.
        for (bool stamped : {false, true})
            for (int dy = -QtStamps::kLineReach - 1; dy <= QtStamps::kLineReach + 1; ++dy)
                for (int dx = -QtStamps::kLineReach - 1; dx <= QtStamps::kLineReach + 1; ++dx) {
                    QImage image = Blank(40, 40);
                    Paint(image, [&](QtCanvas& c) {
                        c.SetStamping(stamped);
                        c.SetPen({Red, 1, PenStyle::Solid, PenMode::Copy});
                        c.DrawLine({20, 20}, {20 + dx, 20 + dy});
                    });
                    QVERIFY2(At(image, 20, 20) == Red && At(image, 20 + dx, 20 + dy) == Red,
                             qPrintable(QString("%1,%2").arg(dx).arg(dy)));
                }
    }

    // Stamped figures set exactly the pixels the painter sets, in the order drawn: many
    // overlapping figures of every stamped kind and of kinds that are not, in many
    // colours, at every rounding of a scale, partly outside the image and its clip.
    void stampsDrawWhatThePainterDraws() {
        // The fixed seed makes the 3000 figures the same on every run, so a failure can be
        // reproduced.
        std::uint64_t state = 12345;
        auto next = [&](int n) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            // Only the generator's high bits are used, reduced modulo n, so the result lies in 0
            // to n - 1.
            return int((state >> 33) % std::uint64_t(n));
        };
        struct Figure {
            int kind;
            CanvasPoint a, b;
            std::vector<CanvasPoint> points;
            Pen pen;
            Brush brush;
        };
        const PenStyle penStyles[] = {PenStyle::Solid, PenStyle::Solid, PenStyle::Clear, PenStyle::Dash};
        const BrushStyle brushStyles[] = {BrushStyle::Solid, BrushStyle::Clear, BrushStyle::Cross};
        std::vector<Figure> figures;
        for (int i = 0; i < 3000; ++i) {
            Figure f;
            f.kind = next(5);
            f.a = {next(260) - 30, next(260) - 30};
            // One figure in four can reach 60 pixels from its first point and the rest stay within
            // 16, so there are both long and short figures. With first points from -30 to 229,
            // some figures fall partly off the 200-pixel image.
            const int reach = next(4) == 0 ? 60 : 16;
            f.b = {f.a.x + next(2 * reach + 1) - reach, f.a.y + next(2 * reach + 1) - reach};
            for (int k = 3 + next(6); k > 0; --k)
                f.points.push_back({f.a.x + next(25) - 12, f.a.y + next(25) - 12});
            // Solid appears twice in penStyles, so half the pens are solid. One pen in five is 4
            // wide and the rest are 1.
            f.pen = {Colour(next(0x1000000)), next(5) == 0 ? 4 : 1, penStyles[next(4)], PenMode::Copy};
            f.brush = {brushStyles[next(3)], Colour(next(0x1000000))};
            figures.push_back(f);
        }
        auto drawAll = [&](QImage& image, bool stamped, double factor, bool clip) {
            QPainter painter(&image);
            // This clip is set on the painter before the canvas exists, so the canvas has to
            // respect a clip it did not set.
            if (clip) painter.setClipRegion(QRegion(10, 10, 90, 150) + QRegion(120, 30, 60, 60));
            QtCanvas c(painter);
            c.SetStamping(stamped);
            c.SetMapping(FactorMapping(factor));
            const double unit = 1 / factor;
            // Positions are divided by the factor and truncated. At factor 0.37, for example, (40,
            // 20) becomes (108, 54), so different factors exercise different roundings back onto
            // device pixels.
            auto scaled = [&](CanvasPoint p) { return CanvasPoint{int(p.x * unit), int(p.y * unit)}; };
            for (std::size_t i = 0; i < figures.size(); ++i) {
                const Figure& f = figures[i];
                // Halfway through, the canvas sets its own clip in logical units, so the second
                // half is drawn under a clip that was changed mid-drawing.
                if (i == figures.size() / 2 && clip) {
                    const CanvasPoint tl = scaled({40, 20}), br = scaled({170, 180});
                    c.SetClipRect({tl.x, tl.y, br.x, br.y});
                }
                c.SetPen(f.pen);
                c.SetBrush(f.brush);
                const CanvasPoint a = scaled(f.a), b = scaled(f.b);
                const CanvasRect box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                     std::max(a.y, b.y)};
                std::vector<CanvasPoint> points;
                for (const CanvasPoint& p : f.points)
                    points.push_back(scaled(p));
                switch (f.kind) {
                case 0:
                    c.DrawLine(a, b);
                    break;
                case 1: {
                    // Every figure has from 3 to 8 points, so indexing points[0] to points[2]
                    // stays in range.
                    const CanvasSegment segments[] = {{a, b}, {b, points[0]}, {points[1], points[2]}};
                    c.DrawLines(segments);
                    break;
                }
                case 2:
                    c.DrawRectangle(box);
                    break;
                case 3:
                    c.DrawEllipse(box);
                    break;
                default:
                    c.DrawPolygon(points);
                    break;
                }
            }
            // The count shows how many figures went through stamping. The painter-only run must
            // report none, and the stamped run more than 100, so the comparison really tests
            // stamps.
            return c.StampCount();
        };
        for (double factor : {1.0, 0.37, 2.6})
            for (bool clip : {false, true}) {
                QImage painted = Blank(200, 200), stamped = Blank(200, 200);
                QCOMPARE(drawAll(painted, false, factor, clip), std::size_t(0));
                QVERIFY(drawAll(stamped, true, factor, clip) > 100);
                QVERIFY2(painted == stamped, qPrintable(QString("factor %1 clip %2").arg(factor).arg(clip)));
            }
    }

    void convertedBitmapsAreSharedAndFollowChanges() {
        // One cache is shared by the canvases of every draw call, so conversions can outlive a
        // single canvas.
        QtBitmapCache cache;
        TBitmap b(2, 2, Red);
        QImage image = Blank(4, 4);
        auto draw = [&] {
            QPainter painter(&image);
            QtCanvas canvas(painter, &cache);
            canvas.DrawBitmap(b, BitmapRect(b, {0, 0}), BitmapMode::Opaque);
        };
        draw();
        draw();
        // Two draws of the same bitmap leave a single entry, so the second draw reuses the first
        // conversion.
        QCOMPARE(cache.Count(), std::size_t(1));
        b.SetPixel(1, 1, Blue);
        // After the pixel changes, the next draw must show the new colour even though an entry for
        // the bitmap is already cached.
        draw();
        QCOMPARE(At(image, 1, 1), Blue);
        QCOMPARE(At(image, 0, 0), Red);
    }

    void clippingKeepsDrawingInside() {
        QImage image = Blank(30, 30);
        Paint(image, [](QtCanvas& c) {
            // At factor 0.5 the 30-pixel image spans logical 0 to 60, so the logical clip {10, 10,
            // 40, 40} covers device pixels 5 to 19.
            c.SetMapping(FactorMapping(0.5));
            c.SetClipRect({10, 10, 40, 40});
            QCOMPARE(c.ClipBox(), (CanvasRect{10, 10, 40, 40}));
            c.FillRect({0, 0, 60, 60}, Red);
            c.ClearClip();
            QCOMPARE(c.ClipBox(), (CanvasRect{0, 0, 60, 60}));
        });
        // The fill reaches the whole image but lands only inside the clip. ClipBox reports in
        // logical units both before and after ClearClip.
        QCOMPARE(Ink(image), QRect(5, 5, 15, 15));

        // The painter is left as the canvas found it.
        QPainter painter(&image);
        {
            QtCanvas canvas(painter);
            canvas.SetClipRect({0, 0, 2, 2});
            canvas.SetPen({Red, 1, PenStyle::Solid, PenMode::Xor});
            canvas.DrawLine({0, 0}, {1, 1});
        }
        // The canvas set a clip and an Xor pen on a painter it did not create. Once the canvas is
        // destroyed, the painter must have no clip and the default SourceOver mode again.
        QVERIFY(!painter.hasClipping());
        QCOMPARE(painter.compositionMode(), QPainter::CompositionMode_SourceOver);
    }

    void textIsAlignedTurnedAndMeasuredInLogicalUnits() {
        const struct {
            HAlign h;
            VAlign v;
            int escapement;
            std::function<bool(QRect)> placed;
        } cases[] = {
            {HAlign::Left, VAlign::Top, 0,
             [](QRect r) { return r.left() >= 40 && r.top() >= 40 && r.width() > r.height(); }},
            {HAlign::Right, VAlign::Bottom, 0, [](QRect r) { return r.right() < 40 && r.bottom() < 40; }},
            {HAlign::Centre, VAlign::Baseline, 0,
             [](QRect r) { return r.left() < 40 && r.right() > 40 && r.bottom() < 42 && r.top() < 35; }},
            // Turned a quarter counter-clockwise: the text runs up from the point.
            {HAlign::Left, VAlign::Baseline, 900,
             [](QRect r) { return r.height() > r.width() && r.bottom() <= 41 && r.right() <= 41; }},
        };
        for (const auto& k : cases) {
            QImage image = Blank(80, 80);
            Paint(image, [&](QtCanvas& c) {
                // The font's escapement comes from each case. The anchor (40, 40) is the image's
                // centre, so every alignment has room on all sides.
                c.SetFont({"DejaVu Sans", -14, 400, false, false, false, k.escapement});
                c.SetTextColour(Black);
                c.SetTextAlign(k.h, k.v);
                c.DrawText({40, 40}, "Main");
            });
            QVERIFY2(k.placed(Ink(image)), qPrintable(QStringLiteral("%1 %2 %3: ink %4,%5 %6x%7")
                                                          .arg(int(k.h))
                                                          .arg(int(k.v))
                                                          .arg(k.escapement)
                                                          .arg(Ink(image).x())
                                                          .arg(Ink(image).y())
                                                          .arg(Ink(image).width())
                                                          .arg(Ink(image).height())));
        }
        QImage image = Blank(10, 10);
        Paint(image, [](QtCanvas& c) {
            c.SetFont({"DejaVu Sans", -20});
            const CanvasSize one = c.TextExtent("Main Street");
            const TextMetrics m1 = c.Metrics();
            c.SetMapping(FactorMapping(0.5));
            const CanvasSize half = c.TextExtent("Main Street");
            // Text extents are measured in logical units, so halving the factor must leave the
            // width within a tenth of what it was.
            QVERIFY(std::abs(half.width - one.width) <= one.width / 10);
            QVERIFY(m1.ascent > m1.descent && m1.height == m1.ascent + m1.descent);
            QVERIFY(m1.height >= 20 && m1.height <= 26);
        });
        // An opaque background fills the text cell.
        Paint(image, [](QtCanvas& c) {
            c.SetFont({"DejaVu Sans", -8});
            c.SetBackground(BackgroundMode::Opaque, Yellow);
            // A single glyph at the origin with an opaque yellow background. Any yellow pixel
            // shows the text cell was filled.
            c.DrawText({0, 0}, "i");
        });
        QVERIFY(CountColour(image, Yellow) > 0);
    }

    void drawsOnPdfSvgAndPrinters() {
        TBitmap b(4, 4, Red);
        auto draw = [&](QtCanvas& c) {
            c.SetMapping(FactorMapping(0.25));
            c.SetPen({Blue, 1, PenStyle::Solid, PenMode::Xor}); // drawn as copy off the screen
            c.DrawLine({0, 0}, {400, 400});
            c.SetBrush({BrushStyle::Cross, Red});
            c.DrawPie({0, 0, 200, 200}, {200, 100}, {100, 0});
            c.DrawBitmap(b, {10, 10, 50, 50}, BitmapMode::Transparent);
            c.DrawText({20, 300}, "Zone 7");
            // None of these devices can be read back, so GetPixel has to return no colour.
            QCOMPARE(c.GetPixel({0, 0}), std::optional<Colour>());
        };
        QBuffer svg;
        svg.open(QIODevice::WriteOnly);
        {
            // The generator, painter and canvas live in this block so they are destroyed, and the
            // SVG is finished, before the buffer is searched.
            QSvgGenerator generator;
            generator.setOutputDevice(&svg);
            generator.setSize(QSize(200, 200));
            QPainter painter(&generator);
            QtCanvas canvas(painter);
            draw(canvas);
        }
        // The figures and the text must come out as vector elements and text in the SVG, not as a
        // picture.
        QVERIFY(svg.data().contains("<path") || svg.data().contains("<polyline"));
        QVERIFY(svg.data().contains("Zone 7"));

        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&pdf);
            QPainter painter(&writer);
            QtCanvas canvas(painter);
            draw(canvas);
        }
        QVERIFY(pdf.data().startsWith("%PDF"));

        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("plot.pdf"));
        {
            QPainter painter(&printer);
            QtCanvas canvas(painter);
            draw(canvas);
        }
        // The printer writes its file only when its painter ends, so the size is checked after the
        // block.
        QVERIFY(QFileInfo(dir.filePath("plot.pdf")).size() > 100);
    }

    // The look of every figure kind at once, against a reviewed picture.
    void sheetMatchesTheReference() {
        TBitmapLibrary library;
        // The path climbs out of the test data directory to the program's own bitmap set, and at
        // least one bitmap must load.
        QVERIFY(library.Load(ZR_TEST_DATA_DIR "/../../data/bitmaps") > 0);
        const QImage sheet = DrawSheet(library).convertToFormat(QImage::Format_RGB32);
        const QString path = QStringLiteral(ZR_TEST_DATA_DIR "/canvas/sheet.png");
        // When ZR_UPDATE_REFERENCES is set, the sheet overwrites the reference first, so the
        // comparison below then matches by construction.
        if (qEnvironmentVariableIsSet("ZR_UPDATE_REFERENCES")) QVERIFY(sheet.save(path));
        const QImage reference = QImage(path).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(reference.size(), sheet.size());
        int different = 0;
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x) {
                const QRgb a = sheet.pixel(x, y), b = reference.pixel(x, y);
                // A pixel counts as different only when some channel differs by more than 16,
                // which absorbs small anti-aliasing changes.
                different += std::abs(qRed(a) - qRed(b)) > 16 || std::abs(qGreen(a) - qGreen(b)) > 16 ||
                             std::abs(qBlue(a) - qBlue(b)) > 16;
            }
        // Up to one pixel in 200 may differ, which is 384 of the sheet's 76,800. Beyond that the
        // actual sheet is saved in the working directory for inspection.
        if (different > sheet.width() * sheet.height() / 200) {
            sheet.save(QStringLiteral("sheet-actual.png"));
            QFAIL(qPrintable(QStringLiteral("%1 pixels differ; see sheet-actual.png").arg(different)));
        }
    }
};

ZR_GUI_TEST_MAIN(QtCanvasTest)
#include "QtCanvasTest.moc"
