/*
 * Paints a window's network: backgrounds, polygons, links and nodes, then their labels,
 * decorations and desire lines, through a TNetworkPainter made for each paint. PaintNetwork and
 * PaintPieces first compute worst sizes and label extents, prepare the draw cache and mark the
 * hash cells the repaint touches. RedrawNetwork then draws any underlay and runs the passes in
 * order. The link pass walks the touched cells and keeps the nodes it meets, so the node and
 * polygon passes reuse that walk. The first passes only record labelled elements in the scratch;
 * the label passes draw them afterwards, so labels lie over every symbol. Each element's look
 * comes from its type, or from its interval found by evaluating the type's criterion under the
 * width status.
 */
#include "sketch/NodeLinkDraw.h"

#include "base/Round.h"
#include "canvas/JpegReader.h"
#include "canvas/LineBatchCanvas.h"
#include "canvas/LineWalk.h"
#include "model/PolygonList.h"
#include "sketch/DrawWalk.h"
#include "sketch/Labels.h"
#include "sketch/Legends.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>

namespace zr {

using drawwalk::Inside;
using drawwalk::IsIntervalStatus;
using drawwalk::PrefetchLinksAhead;
using drawwalk::PrefetchNode;
using drawwalk::PrefetchPointsAhead;
using drawwalk::TPointStream;
using drawwalk::TypeIndex;

namespace {

// The index is clamped into the array, so a type index past the end reads the last entry and a
// negative one reads entry 0.
template <typename A> auto At(A& array, std::int64_t i) -> decltype(array[0]) {
    return array[static_cast<std::size_t>(std::clamp<std::int64_t>(i, 0, std::int64_t(array.size()) - 1))];
}

// Whether the box (left..right, top..bottom, edges included) meets `rect`.
bool Meets(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, const TRect& rect) {
    // Touching edges count as meeting, so an element exactly on the border of the repaint area is
    // drawn.
    return left <= rect.right && right >= rect.left && top <= rect.bottom && bottom >= rect.top;
}

// Widths, sizes and symbol codes come from files and intervals; keep them where the
// arithmetic on them cannot overflow.
constexpr std::int32_t kLargestDrawingValue = 32767;
std::int32_t ClampValue(std::int32_t v) {
    return std::clamp(v, -kLargestDrawingValue, kLargestDrawingValue);
}

// Entries 17, 20 and 22 are what this file gives active polygon corners, nodes on the same spot as
// the previous one, and the element being edited. In these colours, or 0, bitmaps are drawn as
// recoloured silhouettes and pies as plain dots.
bool IsHighlight(std::int32_t c) {
    return c == 0 || c == 17 || c == 20 || c == 22;
}

// Up to this length along each axis a squared length is exact in a double, and its
// square root rounds to the same whole number as std::hypot does.
constexpr double kExactSquares = 524288;

PenStyle ToPenStyle(std::int32_t s) {
    return static_cast<PenStyle>(std::clamp<std::int32_t>(s, psSolid, psClear));
}

} // namespace

// --- Textures ------------------------------------------------------------------------------------

TBitmap RotateTexture(const TBitmap& texture, double degrees) {
    // The output is a square with each side √2 times the texture's larger side, made odd so that
    // it has a centre pixel. A 10 by 20 texture gives 28, then 29. Each output pixel is mapped
    // back by the inverse rotation and blended from up to four neighbours.
    const std::int32_t w = texture.Width(), h = texture.Height();
    std::int32_t side = Round(std::sqrt(2.0) * std::max(w, h));
    if (side % 2 == 0) ++side;
    const Colour clear = texture.TransparentColour();
    TBitmap out(side, side, clear);
    if (texture.Empty()) return out;
    const double a = degrees * std::numbers::pi / 180.0, cs = std::cos(a), sn = std::sin(a);
    const double c = (side - 1) / 2.0, tcx = (w - 1) / 2.0, tcy = (h - 1) / 2.0;
    for (std::int32_t v = 0; v < side; ++v)
        for (std::int32_t u = 0; u < side; ++u) {
            const double rx = u - c, ry = v - c;
            const double sx = tcx + rx * cs + ry * sn, sy = tcy - rx * sn + ry * cs;
            // Points more than half a pixel outside the texture stay transparent.
            if (sx < -0.5 || sy < -0.5 || sx > w - 0.5 || sy > h - 0.5) continue;
            const double fx0 = std::floor(sx), fy0 = std::floor(sy);
            const double fx = sx - fx0, fy = sy - fy0;
            const auto x0 = static_cast<std::int32_t>(fx0), y0 = static_cast<std::int32_t>(fy0);
            double sum[3] = {0, 0, 0}, weight = 0;
            for (int k = 0; k < 4; ++k) {
                const std::int32_t px = x0 + (k & 1), py = y0 + (k >> 1);
                if (px < 0 || py < 0 || px >= w || py >= h) continue;
                const Colour p = texture.Pixel(px, py);
                // Transparent neighbours give no weight, and the sum is divided by the weight that
                // is left, so the edges do not take on the transparent colour.
                if (p == clear) continue;
                const double wt = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
                sum[0] += wt * RedOf(p);
                sum[1] += wt * GreenOf(p);
                sum[2] += wt * BlueOf(p);
                weight += wt;
            }
            if (weight <= 0) continue;
            auto ch = [&](double v) {
                return static_cast<std::uint8_t>(std::clamp(Round(v / weight), 0, 255));
            };
            Colour px = MakeColour(ch(sum[0]), ch(sum[1]), ch(sum[2]));
            // A blend that happens to hit the transparent colour would vanish; nudge it.
            if (px == clear) px ^= 1;
            out.SetPixel(u, v, px);
        }
    return out;
}

const TBitmap& TStampCache::Stamp(const TBitmap& texture, double degrees) {
    // Stamps are keyed by texture and exact angle. Past 4096 entries the whole cache is dropped,
    // so a returned reference is not to be kept across calls.
    if (stamps_.size() > 4096) stamps_.clear();
    const auto key = std::make_pair(texture.Identity(), degrees);
    auto it = stamps_.find(key);
    if (it == stamps_.end()) it = stamps_.emplace(key, RotateTexture(texture, degrees)).first;
    return it->second;
}

// --- The painter -----------------------------------------------------------------------------------

TNetworkPainter::TNetworkPainter(Canvas& canvas, const TSketchPadWindow& window, TPaintSession& session,
                                 bool penPlot, std::int32_t horzbarpos, std::int32_t vertbarpos,
                                 TPaintScratch* scratch)
    : canvas_(canvas), window_(window), s_(window.Settings),
      session_(session), ownScratch_{.worst = WorstSizes(window, session.Bitmaps),
                                     .touch = {},
                                     .linkLabels = {},
                                     .nodeLabels = {}},
      scratch_(scratch ? *scratch : ownScratch_), bigNodes_(scratch_.worst.node > 20),
      bigLinks_(scratch_.worst.link > 20), penPlot_(penPlot),
      monochrome_(penPlot && window.Settings.Monochrome),
      offX_(std::int64_t{window.XScroll} - (penPlot ? 0 : horzbarpos)),
      offY_(std::int64_t{window.YScroll} - (penPlot ? 0 : vertbarpos)), marksHide_(canvas.PixelsOnly()),
      palette_(MakeDrawingPalette(session.WindowColour)), env_(window.Document(), window) {
    // The painter draws on the caller's scratch when given one, else on its own. The scroll bars
    // shift only screen paints; pen plots use XScroll and YScroll alone, and only pen plots can be
    // monochrome. Round symbols keep a margin of 10, other symbols the node extent, and node_okay
    // uses this margin.
    const std::int32_t g = s_.wd.GlobalShape;
    nodeMargin_ = (g == circle || g == dot || g == piegraph) ? 10 : window.NodeExtent;
}

TNetworkPainter::~TNetworkPainter() {
    // The fill aside reads the painter: it ends before anything of the painter goes.
    if (aside_) aside_->Stop();
}

TLabelPainter* TNetworkPainter::Labels() {
    // The session's label painter wins. Otherwise one TLabelDrawer is made on first use, with the
    // window colour, and kept for the painter's life so its fonts serve every element.
    if (session_.Labels) return session_.Labels;
    if (!ownLabels_) ownLabels_ = std::make_unique<TLabelDrawer>(palette_[0]);
    return ownLabels_.get();
}

// The symbol size handed to labelnode: the radius for round symbols, the bitmap's height for node
// bitmaps under width status, and 0 for everything else.
std::int32_t TNetworkPainter::LabelSymbol(std::int32_t shape) const {
    const widthdata& wd = s_.wd;
    const std::int32_t g = wd.GlobalShape;
    if (g == circle || g == dot || g == piegraph) return shape;
    if (g == entity && wd.nodewidthstatus == widthh && shape >= 1 && shape <= 250)
        if (const TBitmap* bm = NodeBitmap(shape)) return bm->Height();
    return 0;
}

Colour TNetworkPainter::PaletteColour(std::int32_t index) const {
    // With the custom palette, every entry but 0 comes from customcolors. Entry 0 always keeps the
    // drawing palette's window colour, so hidden and background drawing does not change.
    const std::int32_t i = std::clamp(index, 0, DrawingPaletteSize - 1);
    if (s_.wd.UsePolygonColors && i != 0) return s_.customcolors[static_cast<std::size_t>(i)];
    return palette_[static_cast<std::size_t>(i)];
}

bool TNetworkPainter::ShouldStop() {
    // An abort is sticky for this painter. Only an interruptable painter polls, and it writes the
    // abort into the session, so other paints of the same session see it too.
    if (aborted_) return true;
    if (!interruptable_) return false;
    if (session_.Aborted || (session_.PollAbort && session_.PollAbort())) {
        session_.Aborted = true;
        aborted_ = true;
    }
    return aborted_;
}

const TBitmap* TNetworkPainter::NodeBitmap(int n) const {
    // Without a bitmap library, every bitmap lookup gives null, and the drawing falls back to
    // shapes and plain lines.
    return session_.Bitmaps ? session_.Bitmaps->Node(n) : nullptr;
}
const TBitmap* TNetworkPainter::LinkBitmap(int n) const {
    return session_.Bitmaps ? session_.Bitmaps->Link(n) : nullptr;
}
const TBitmap* TNetworkPainter::FillBitmap(int n) const {
    return session_.Bitmaps ? session_.Bitmaps->Fill(n) : nullptr;
}

const TBitmap& TNetworkPainter::Recoloured(const TBitmap& bitmap, Colour colour) {
    // Each non-transparent pixel takes the one colour, so the bitmap becomes a silhouette. The
    // result is cached per bitmap and colour for this painter.
    const auto key = std::make_pair(bitmap.Identity(), colour);
    auto it = recoloured_.find(key);
    if (it != recoloured_.end()) return it->second;
    TBitmap copy = bitmap;
    const Colour clear = bitmap.TransparentColour();
    // The recoloured symbol must keep a transparent colour of its own.
    const Colour fill = colour == clear ? (colour ^ 1) : colour;
    for (std::int32_t y = 0; y < copy.Height(); ++y)
        for (std::int32_t x = 0; x < copy.Width(); ++x)
            if (copy.Pixel(x, y) != clear) copy.SetPixel(x, y, fill);
    return recoloured_.emplace(key, std::move(copy)).first->second;
}

void TNetworkPainter::LoadElement(const TNode* node, const TLinkValues* link) {
    // The element becomes the environment's context, and its values are loaded into values_ and
    // strings_, which preshape reads next.
    if (node)
        env_.SetNode(node);
    else
        env_.SetLink(link);
    env_.LoadElement(values_, strings_);
}

bool TNetworkPainter::NodeRangesExist() const {
    // Ranges need testing only with a search open and either polygon search by node or a type with
    // its range check set. Type 0 is never looked at.
    if (!window_.Search) return false;
    if (s_.PolygonSearchbyNode) return true;
    for (int t = 1; t < kEntityTypes; ++t)
        if (window_.Document().NodeDef.Type(t).checkrange) return true;
    return false;
}

bool TNetworkPainter::LinkRangesExist() const {
    if (!window_.Search) return false;
    if (s_.PolygonSearchbyLink) return true;
    for (int t = 1; t < kEntityTypes; ++t)
        if (window_.Document().LinkDef.Type(t).checkrange) return true;
    return false;
}

// --- Looks ----------------------------------------------------------------------------------------

TNetworkPainter::TIntervals TNetworkPainter::Classify(const TNode* node, const TLinkValues* link,
                                                      const std::string& criterion,
                                                      const std::array<double, kIntervals + 1>& top,
                                                      const std::array<double, kIntervals + 1>& bottom,
                                                      bool showNotFound) {
    // preshape gives up to three interval indices, one for each part of the criterion (-1 for a
    // part that finds none), plus the pie slices.
    TIntervals r;
    // An untyped element has no criterion: it is not found.
    const int type = node ? node->NType : link->LType;
    if (TypeIndex(type) == 0) {
        r.i1 = -1;
    } else {
        LoadElement(node, link);
        const TCriterionResult c = preshape(criterion, top, bottom, values_, strings_, env_, &aliases_);
        r.i1 = c.i1, r.i2 = c.i2, r.i3 = c.i3;
        r.slices = c.slices;
    }
    // Not found: interval 1's value, or hidden unless the option shows it.
    if (r.i1 == -1) {
        // A hidden result makes callers set colour 0, which draws no symbol or line; the element's
        // label is still recorded or drawn.
        r.i1 = 1;
        r.hidden = !showNotFound;
    }
    return r;
}

// The parts of the criterion map by status. Under width, part 1 gives the size and part 2 the
// colour. Under colour, part 1 gives the colour and part 2 the size. Under traverse, part 1 gives
// the polygon style, part 2 the size and part 3 the colour. A part that finds nothing falls back
// to the type's own shape or colour.
TNodeLook TNetworkPainter::nodeshape(const TNode& node) {
    const widthdata& wd = s_.wd;
    const int t = TypeIndex(node.NType);
    const TEntityType& et = window_.Document().NodeDef.Type(t);
    const std::int32_t status = wd.nodewidthstatus;
    TNodeLook r;
    // The polygon style is capped below the style kept for the active owner. A negative style
    // passes through, and drawpolygon then draws nothing.
    r.polygonStyle = std::min(At(s_.entitypolygonstyles, t), kPolygonStyles - 2);
    TIntervals in;
    if (IsIntervalStatus(status, true)) {
        in = Classify(&node, nullptr, wd.nodecriterion[static_cast<std::size_t>(t)], wd.nodetopf,
                      wd.nodebottomf, wd.nodenotfoundaction);
        r.slices = in.slices;
        // Slices are marked as found only for typed nodes, so DrawPie can reuse them instead of
        // evaluating again.
        r.hasSlices = t != 0;
    }
    const int i1 = in.i1, i2 = in.i2, i3 = in.i3;
    const bool hidden = in.hidden;
    auto actual = [&](int i) { return wd.nodeactual[static_cast<std::size_t>(i)]; };
    switch (status) {
    case widthh:
        r.shape = actual(i1);
        r.colour = i2 >= 0 ? actual(i2) : et.ecolor;
        break;
    case colorr:
        r.shape = i2 >= 0 ? actual(i2) : et.shape;
        r.colour = actual(i1);
        break;
    case traverse:
        r.shape = i2 >= 0 ? actual(i2) : et.shape;
        r.colour = i3 >= 0 ? actual(i3) : et.ecolor;
        r.polygonStyle = std::min(actual(i1), kPolygonStyles - 2);
        break;
    default:
        r.shape = et.shape;
        r.colour = et.ecolor;
        break;
    }
    r.colour = hidden ? 0 : ClampColour(r.colour);
    // Clamping after the choice covers both interval values and type values.
    r.shape = ClampValue(r.shape);
    return r;
}

TNodeLook TNetworkPainter::finalnodeshape(const TNode& node) {
    // Without an interval status, the type's look is used directly. Under "None", shape 0 becomes
    // a square, as in the legend rows.
    const std::int32_t status = s_.wd.nodewidthstatus;
    TNodeLook r;
    if (IsIntervalStatus(status, true)) {
        r = nodeshape(node);
    } else {
        const TEntityType& et = window_.Document().NodeDef.Type(TypeIndex(node.NType));
        r.shape = ClampValue(et.shape);
        r.colour = ClampColour(et.ecolor);
        if (status == nonee && r.shape == 0) r.shape = 1;
    }
    return r;
}

// The parts of the criterion map by status. Under width, part 1 gives the width, part 2 the second
// width (0 leaves a single line) and part 3 the colour. Under colour, part 1 gives the colour and
// part 2 the width. Under arrow, part 1 gives the arrow's value, part 2 the colour, and the type's
// shape becomes the second width, which PlanLink uses as the pen.
TLinkLook TNetworkPainter::linkshape(const TLinkValues& link) {
    const widthdata& wd = s_.wd;
    const int t = TypeIndex(link.LType);
    const TEntityType& et = window_.Document().LinkDef.Type(t);
    const std::int32_t status = wd.linkwidthstatus;
    TIntervals in;
    if (IsIntervalStatus(status, false))
        in = Classify(nullptr, &link, wd.linkcriterion[static_cast<std::size_t>(t)], wd.linktop,
                      wd.linkbottom, wd.linknotfoundaction);
    const int i1 = in.i1, i2 = in.i2, i3 = in.i3;
    const bool hidden = in.hidden;
    auto actual = [&](int i) { return wd.linkactual[static_cast<std::size_t>(i)]; };
    TLinkLook r;
    switch (status) {
    case widthh:
        r.width = actual(i1);
        r.colour = i3 >= 0 ? actual(i3) : et.ecolor;
        r.secondWidth = i2 >= 0 ? actual(i2) : 0;
        break;
    case colorr:
        r.width = i2 >= 0 ? actual(i2) : et.shape;
        r.colour = actual(i1);
        break;
    case arrow:
        r.width = actual(i1);
        r.colour = i2 >= 0 ? actual(i2) : et.ecolor;
        r.secondWidth = et.shape;
        break;
    default:
        r.width = et.shape;
        r.colour = et.ecolor;
        break;
    }
    r.colour = hidden ? 0 : ClampColour(r.colour);
    // The link whose dialog is open is part of the picture, highlighted.
    if (!hidden && !penPlot_ && &link == window_.Edit.EditingLink) r.colour = 22;
    r.width = ClampValue(r.width);
    r.secondWidth = ClampValue(r.secondWidth);
    return r;
}

// --- Nodes ----------------------------------------------------------------------------------------

std::int32_t TNetworkPainter::drawthenode(const TNetworkPoint& point, bool multiple) {
    // Shape points take their link's colour and symbol 251, the cross drawn by DrawNodeSymbol. A
    // shape point whose link or link record is missing draws nothing.
    std::int32_t colour = 0, shape = 0;
    const TNode* node = point.AsNode();
    TNodeLook look;
    if (const TShapePoint* sp = point.AsShapePoint()) {
        if (!sp->MyLink || !sp->MyLink->LinkData) return 0;
        colour = linkshape(*sp->MyLink->LinkData).colour;
        shape = 251;
    } else {
        look = finalnodeshape(*node);
        colour = look.colour;
        shape = look.shape;
    }
    // The anchors of a pending two-click operation are marked over the picture (see
    // AnchorMarks), so that picking one needs no redraw; the node being edited is
    // part of the picture.
    if (!penPlot_ && &point == window_.Edit.EditingNode) colour = 22;
    if (multiple) colour = 20;
    if (monochrome_) colour = 1;
    if (point.IsActivePolygonCorner) colour = 17;
    // Under "None", the type's bitmap codes count from 11, so the override is shifted by 10 to
    // pick the same bitmap number.
    if (node && node->Format().BitmapOverride != 0 && s_.wd.GlobalShape == entity)
        shape = node->Format().BitmapOverride + (s_.wd.nodewidthstatus == nonee ? 10 : 0);
    // A hidden node draws nothing, but its shape is still returned so that its label can be
    // placed.
    if (colour == 0) return node ? shape : 0;
    const CanvasPoint at = ToCanvas(point.x_cent, point.y_cent);
    DrawNodeSymbol(at.x, at.y, colour, shape, window_.NodeExtent, true, node == nullptr, node, &look);
    return node ? shape : 0;
}

void TNetworkPainter::DrawDot(std::int32_t x, std::int32_t y, Colour colour, std::int32_t radius) {
    // The right and bottom edges are one past, so the dot covers x - r through x + r, as the
    // square symbols do.
    canvas_.SetPen({colour, 1, PenStyle::Solid, PenMode::Copy});
    canvas_.SetBrush({BrushStyle::Solid, colour});
    canvas_.DrawEllipse({x - radius, y - radius, x + radius + 1, y + radius + 1});
}

// Returns the symbol's size whether or not it draws, so the legend can measure with draw false. A
// point off the canvas gives an empty size. Under entity shapes, width status uses shape n as
// bitmap n, while "None" uses 11..250 as bitmap n - 10. A bitmap that is not loaded falls through
// to the drawn shapes below.
CanvasSize TNetworkPainter::DrawNodeSymbol(std::int32_t x, std::int32_t y, std::int32_t colour,
                                           std::int32_t s, std::int32_t e, bool draw, bool isShapePoint,
                                           const TNode* node, const TNodeLook* look) {
    const Colour col = PaletteColour(colour);
    if (!Inside({x, y})) return {};
    const widthdata& wd = s_.wd;
    const std::int32_t g = wd.GlobalShape;
    if (g == entity) {
        const TBitmap* bm = nullptr;
        if (wd.nodewidthstatus == widthh && s >= 1 && s <= 250)
            bm = NodeBitmap(s);
        else if (wd.nodewidthstatus == nonee && s >= 11 && s <= 250)
            bm = NodeBitmap(s - 10);
        if (bm) {
            if (draw) {
                // Highlight colours replace the bitmap with a silhouette in that colour, so the
                // mark stands out from the bitmap's own colours.
                const TBitmap& shown = IsHighlight(colour) ? Recoloured(*bm, col) : *bm;
                canvas_.DrawBitmap(shown, BitmapRect(shown, {x - bm->Width() / 2, y - bm->Height() / 2}),
                                   BitmapMode::Transparent);
            }
            return {bm->Width(), bm->Height()};
        }
    }
    if (!isShapePoint && g == box) {
        if (draw) {
            canvas_.SetPen({col, 1, PenStyle::Solid, PenMode::Copy});
            canvas_.SetBrush({BrushStyle::Clear, col});
            canvas_.DrawRectangle({x - e, y - e, x + e + 1, y + e + 1});
        }
        return {2 * e + 1, 2 * e + 1};
    }
    if (!isShapePoint && (g == circle || g == dot)) {
        if (draw && !(s == 0 && wd.linkwidthstatus == widthh)) {
            if (g == circle) {
                // The circle's pen grows with its radius: radius 16 gives Round(3).
                canvas_.SetPen({col, Round(s * 0.125 + 1), PenStyle::Solid, PenMode::Copy});
                canvas_.SetBrush({BrushStyle::Clear, col});
                canvas_.DrawEllipse({x - s, y - s, x + s + 1, y + s + 1});
            } else {
                DrawDot(x, y, col, s);
            }
        }
        return {2 * s - 1, 2 * s - 1};
    }
    if (!isShapePoint && g == piegraph) {
        if (draw) {
            if (IsHighlight(colour) || !node)
                DrawDot(x, y, col, s);
            else
                DrawPie(x, y, colour, s, node, look);
        }
        return {2 * s - 1, 2 * s - 1};
    }
    // Coded shapes reach e + 1 each way, so extent 5 gives a 12 by 12 size.
    const CanvasSize size{2 * (e + 1), 2 * (e + 1)};
    if (!draw) return size;
    if (s == 0 && g == entity && wd.nodewidthstatus == widthh) return size;
    // Suppressed shape-point crosses still report their size, so measurements do not change.
    if (s >= 251 && s <= 255 && wd.SuppressShapes) return size;
    canvas_.SetPen({col, 1, PenStyle::Solid, PenMode::Copy});
    canvas_.SetBrush({BrushStyle::Solid, col});
    auto poly = [&](std::initializer_list<CanvasPoint> pts) {
        canvas_.DrawPolygon(std::span<const CanvasPoint>(pts.begin(), pts.size()));
    };
    const CanvasRect square{x - e, y - e, x + e + 1, y + e + 1};
    // The codes are 0 and 1 filled square, 2 triangle up, 3 diamond, 4 star with a third-size
    // waist, 5 triangle down, 6 house, 7 square filled with the window colour, 8 star with a
    // half-size waist, 9 window-filled square with a cross, 10 filled circle, 251..255 an X, and
    // 11..250 without a bitmap an outline square. Other codes draw nothing.
    switch (s) {
    case 0:
    case 1:
        canvas_.DrawRectangle(square);
        break;
    case 2:
        poly({{x, y - e}, {x - e, y + e}, {x + e, y + e}});
        break;
    case 3:
        poly({{x, y - e}, {x - e, y}, {x, y + e}, {x + e, y}});
        break;
    case 4: {
        const std::int32_t r = Round(e / 3.0);
        poly({{x, y - e},
              {x + r, y - r},
              {x + e, y},
              {x + r, y + r},
              {x, y + e},
              {x - r, y + r},
              {x - e, y},
              {x - r, y - r}});
        break;
    }
    case 5:
        poly({{x - e, y - e}, {x, y + e}, {x + e, y - e}});
        break;
    case 6:
        poly({{x, y - e}, {x - e, y}, {x - e, y + e}, {x + e, y + e}, {x + e, y}});
        break;
    case 7:
        canvas_.SetBrush({BrushStyle::Solid, palette_[0]});
        canvas_.DrawRectangle(square);
        break;
    case 8: {
        const std::int32_t h = e / 2;
        poly({{x - e, y - e},
              {x, y - h},
              {x + e, y - e},
              {x + h, y},
              {x + e, y + e},
              {x, y + h},
              {x - e, y + e},
              {x - h, y}});
        break;
    }
    case 9:
        canvas_.SetBrush({BrushStyle::Solid, palette_[0]});
        canvas_.DrawRectangle(square);
        canvas_.DrawLine({x - e, y}, {x + e, y});
        canvas_.DrawLine({x, y - e}, {x, y + e});
        break;
    case 10:
        canvas_.DrawEllipse(square);
        break;
    default:
        if (s >= 251 && s <= 255) {
            canvas_.DrawLine({x - e, y - e}, {x + e, y + e});
            canvas_.DrawLine({x + e, y - e}, {x - e, y + e});
        } else if (s >= 11 && s <= 250) {
            canvas_.SetBrush({BrushStyle::Clear, col});
            canvas_.DrawRectangle(square);
        }
        break;
    }
    return size;
}

void TNetworkPainter::DrawPie(std::int32_t x, std::int32_t y, std::int32_t colour, std::int32_t radius,
                              const TNode* node, const TNodeLook* look) {
    const widthdata& wd = s_.wd;
    std::array<double, 11> values{};
    bool fromCriterion = false;
    TNodeLook evaluated;
    // Reuses the slices nodeshape found when there are any. Otherwise it evaluates the type's
    // criterion here, but not for untyped nodes.
    auto criterionValues = [&]() -> const TNodeLook* {
        if (look && look->hasSlices) return look;
        const int t = TypeIndex(node->NType);
        if (t == 0) return nullptr;
        LoadElement(node, nullptr);
        const TCriterionResult c = preshape(wd.nodecriterion[static_cast<std::size_t>(t)], wd.nodetopf,
                                            wd.nodebottomf, values_, strings_, env_, &aliases_);
        evaluated.slices = c.slices;
        evaluated.hasSlices = true;
        return &evaluated;
    };
    // Under width status, the criterion's slices are used when one is positive or the radius is 0.
    // With any other status, they are used only for radius 0. Otherwise the type's pie list names
    // attributes 1..10, and only real and integer attributes count; the value is read at index a -
    // 1.
    if (wd.nodewidthstatus == widthh) {
        const TNodeLook* c = criterionValues();
        bool somePositive = false;
        if (c)
            for (int k = 1; k <= 10; ++k)
                somePositive = somePositive || c->slices[static_cast<std::size_t>(k)] > 0;
        if (c && (somePositive || radius == 0)) {
            fromCriterion = true;
            for (int k = 1; k <= 10; ++k)
                values[static_cast<std::size_t>(k)] = c->slices[static_cast<std::size_t>(k)];
        }
    } else if (radius == 0) {
        if (const TNodeLook* c = criterionValues()) {
            fromCriterion = true;
            for (int k = 1; k <= 10; ++k)
                values[static_cast<std::size_t>(k)] = c->slices[static_cast<std::size_t>(k)];
        }
    }
    if (!fromCriterion) {
        const TEntityType& et = window_.Document().NodeDef.Type(TypeIndex(node->NType));
        for (int k = 1; k <= 10; ++k) {
            const int a = et.pielist[static_cast<std::size_t>(k)];
            if (a == 0 || a > node->NValue.Count()) continue;
            const char f = et.FormatOf(a);
            if (f != 'R' && f != 'I') continue;
            const double v = node->NValue[a - 1].Real();
            // Slices that are not positive numbers have no angle to take.
            values[static_cast<std::size_t>(k)] = std::isfinite(v) && v > 0 ? v : 0;
        }
    }
    double total = 0;
    for (int k = 1; k <= 10; ++k)
        if (values[static_cast<std::size_t>(k)] > 0) total += values[static_cast<std::size_t>(k)];
    // Nothing positive to share out, or a total that overflows, gives a plain dot.
    if (!(total > 0) || !std::isfinite(total)) {
        DrawDot(x, y, PaletteColour(colour), radius);
        return;
    }
    const CanvasRect bounds{x - radius, y - radius, x + radius + 1, y + radius + 1};
    // Slices follow each other from straight up (π/2; y is flipped in `radial`), and each one
    // starts its share of 2π before where the last began. Values 1 and 3 give a first slice from 0
    // to π/2 and a second from π/2 round to 0, three quarters of the circle.
    double end = std::numbers::pi / 2;
    auto radial = [&](double a) {
        // The radial points only set directions, so a length of 20 is enough.
        return CanvasPoint{x + Round(20 * std::cos(a)), y - Round(20 * std::sin(a))};
    };
    for (int k = 1; k <= 10; ++k) {
        const double v = values[static_cast<std::size_t>(k)];
        if (!(v > 0)) continue;
        double start = end - v / total * 2 * std::numbers::pi;
        if (start < 0) start += 2 * std::numbers::pi;
        const Colour c = PiePalette[static_cast<std::size_t>(
            std::clamp(s_.PieColorList[static_cast<std::size_t>(k)], 0, 15))];
        canvas_.SetPen({c, 1, PenStyle::Solid, PenMode::Copy});
        canvas_.SetBrush({BrushStyle::Solid, c});
        canvas_.DrawPie(bounds, radial(start), radial(end));
        end = start;
    }
}

// --- Links ----------------------------------------------------------------------------------------

void TNetworkPainter::DirectionMark(CanvasPoint a, CanvasPoint b, CanvasPoint tip, std::int32_t a_size,
                                    Colour colour, std::int32_t /*penWidth*/, int form) {
    // The brush is set here; the caller sets the pen. The small dot is a 4-unit circle a quarter
    // of the way from a to b.
    canvas_.SetBrush({BrushStyle::Solid, colour});
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    if (form == smalldot) {
        if (!Inside(a)) return;
        canvas_.DrawEllipse({Round(a.x - 2 + dx / 4), Round(a.y - 2 + dy / 4), Round(a.x + 2 + dx / 4),
                             Round(a.y + 2 + dy / 4)});
        return;
    }
    const double L = std::hypot(dx, dy);
    if (!(L > 0)) return;
    // The back corners lie a_size behind the tip, turned 45° to each side. Link (0,0) to (30,0),
    // tip (10,0) and size 5 give corners (5,-5) and (5,5). A zero-length link gets no mark.
    const CanvasPoint p1{tip.x - Round(a_size * (dx - dy) / L), tip.y - Round(a_size * (dy + dx) / L)};
    const CanvasPoint p2{tip.x - Round(a_size * (dx + dy) / L), tip.y - Round(a_size * (dy - dx) / L)};
    if (!Inside(p1)) return;
    const CanvasPoint tri[3] = {p1, tip, p2};
    canvas_.DrawPolygon(tri);
}

void TNetworkPainter::DrawTexturedSegment(CanvasPoint a, CanvasPoint b, const TBitmap& texture) {
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, L = std::hypot(dx, dy);
    if (!(L > 0) || texture.Empty()) return;
    // The angle is 0 when the segment points up (toward negative y), so an unturned texture runs
    // upward. A segment pointing right gives 90.
    const double theta = std::atan2(dx, -dy) * 180.0 / std::numbers::pi;
    const std::int32_t H = texture.Height();
    // The spacing is the texture's height measured along the walk's main axis, so stamps meet end
    // to end. Height 10 gives a spacing of 10 when horizontal and 7 at 45°.
    const auto spacing = std::max<std::int64_t>(1, std::max(static_cast<std::int64_t>(H * std::abs(dx) / L),
                                                            static_cast<std::int64_t>(H * std::abs(dy) / L)));
    TStampCache& cache = session_.Stamps ? *session_.Stamps : ownStamps_;
    const double ux = dx / L, uy = dy / L;
    std::int64_t count = 0;
    WalkLine(a, b, [&](CanvasPoint p) {
        // Stamps start at a and then fall every spacing-th point of the walk.
        if (count++ % spacing != 0) return true;
        const std::int64_t d = std::max(std::abs(std::int64_t(b.x) - p.x), std::abs(std::int64_t(b.y) - p.y));
        TBitmap cut;
        const TBitmap* stamp = nullptr;
        if (d <= spacing) {
            // Near B only the first d rows of the texture (from its start, the bottom)
            // are kept, so that nothing is drawn beyond the end.
            cut = texture;
            const Colour clear = texture.TransparentColour();
            for (std::int32_t y = 0; y < H - d; ++y)
                for (std::int32_t x = 0; x < cut.Width(); ++x)
                    cut.SetPixel(x, y, clear);
            // Cut stamps change with d, so they are turned here each time and not cached.
            if (theta != 0) cut = RotateTexture(cut, theta);
            stamp = &cut;
        } else {
            stamp = theta == 0 ? &texture : &cache.Stamp(texture, theta);
        }
        // The stamp's centre is pushed half a texture height along the segment, so the stamp
        // begins at the walked point instead of straddling it.
        const double cx = p.x + ux * H / 2.0, cy = p.y + uy * H / 2.0;
        const CanvasPoint tl{Round(cx - (stamp->Width() - 1) / 2.0), Round(cy - (stamp->Height() - 1) / 2.0)};
        canvas_.DrawBitmap(*stamp, BitmapRect(*stamp, tl), BitmapMode::Transparent);
        return true;
    });
}

void TNetworkPainter::DrawLinkSegment(CanvasPoint a, CanvasPoint b, std::int32_t width, bool textured) {
    if (a == b) return;
    // When no bitmap is loaded for the width, the segment falls back to a plain line in the
    // current pen.
    if (textured) {
        if (const TBitmap* tex = LinkBitmap(width)) {
            DrawTexturedSegment(a, b, *tex);
            return;
        }
    }
    canvas_.DrawLine(a, b);
}

// Under width status, textures apply only with link bitmaps shown, for widths 1..240. Under
// "None", codes 11..250 are lowered by 10 to the bitmap number, and the lowered value stays in `w`
// even when that bitmap is not loaded.
const TBitmap* TNetworkPainter::LinkTexture(std::int32_t& w) const {
    const widthdata& wd = s_.wd;
    if (wd.showaend == linkbitmap && wd.linkwidthstatus == widthh && w >= 1 && w <= 240) return LinkBitmap(w);
    if (wd.linkwidthstatus == nonee && w >= 11 && w <= 250) {
        w -= 10;
        return LinkBitmap(w);
    }
    return nullptr;
}

std::int32_t TNetworkPainter::LabelClearance(std::int32_t w) const {
    // Labels clear a textured link by its bitmap's width, and a plain link by its width.
    w = ClampValue(w);
    const TBitmap* tex = LinkTexture(w);
    return tex ? tex->Width() : w;
}

std::pair<std::int32_t, std::int32_t>
TNetworkPainter::DrawLinkStyle(CanvasPoint a, CanvasPoint b, std::int32_t c, std::int32_t w, std::int32_t w2,
                               bool draw, std::span<TShapePoint* const> shapePoints, bool hasarrow) {
    // Kept across links, so that drawing a link allocates nothing.
    spoints_.clear();
    // Only shape points that are drawn join the chain; null entries are skipped.
    for (const TShapePoint* sp : shapePoints)
        if (sp && sp->IsDrawnN) spoints_.push_back({sp->x_cent, sp->y_cent, sp->IsActivePolygonCorner});
    return DrawLinkChain(a, b, c, w, w2, draw, spoints_, hasarrow);
}

TNetworkPainter::TLinkPlan TNetworkPainter::PlanLink(std::int32_t c, std::int32_t w, std::int32_t w2,
                                                      bool hasarrow) {
    const widthdata& wd = s_.wd;
    const std::int32_t status = wd.linkwidthstatus, showaend = wd.showaend;
    TLinkPlan p;
    p.colour = c;
    p.w = ClampValue(w);
    p.w2 = ClampValue(w2);
    p.tex = LinkTexture(p.w);
    p.drawnWidth = p.tex ? p.tex->Width() : p.w;
    p.col = PaletteColour(c);
    // Two bands need width status and both widths at least 1. A single line needs a width of 0 or
    // more, except a zero width under width status. When neither holds, nothing is drawn.
    p.banded = status == widthh && p.w >= 1 && p.w2 >= 1;
    p.single = !p.banded && p.w >= 0 && (status != widthh || p.w != 0);
    // Under arrow status, the line's pen is the second width, while the first width sizes the
    // arrow.
    p.penWidth = std::max(1, status == arrow ? p.w2 : p.w);
    // Every end display but "no dot" marks the direction. So do "None" types that carry an arrow,
    // while their pen is under 11.
    p.markRule = showaend != nodot || (status == nonee && p.penWidth < 11 && hasarrow);
    p.form = showaend == nodot ? closedarrow : showaend;
    if (p.single && p.markRule) {
        switch (p.form) {
        case smalldot:
            p.markExtent = p.penWidth + 4;
            break;
        case openarrow:
            // Width 10 gives arrows of 7 (open), 10 (closed) and 13 (bigger closed), and under
            // arrow status the width itself. With an arrow, the mark reaches 2w plus the pen.
            p.arrowSize = Round(0.6 * p.w) + 1;
            break;
        case closedarrow:
            p.arrowSize = Round(0.8 * p.w) + 2;
            break;
        case biggerclosedarrow:
            p.arrowSize = p.w + 3;
            break;
        default:
            break;
        }
        if (status == arrow && p.form >= openarrow && p.form <= biggerclosedarrow) p.arrowSize = p.w;
        if (p.arrowSize) p.markExtent = 2 * p.w + p.penWidth;
    }
    // When a direction mark is shown, its tip sits on the first shape point, so that point's cross
    // is skipped.
    p.skipFirst = !(showaend == nodot || showaend == linkbitmap || (status == arrow && p.w == 0));
    // Where the line is a plain one-pixel line of the marks' colour, a mark it covers
    // whole need not be drawn.
    p.marksMayHide = p.single && !p.tex && MarksMayHide(p.penWidth);
    return p;
}

std::pair<std::int32_t, std::int32_t>
TNetworkPainter::DrawLinkChain(CanvasPoint a, CanvasPoint b, std::int32_t c, std::int32_t w, std::int32_t w2,
                               bool draw, std::span<const TDrawCache::Shape> spoints, bool hasarrow) {
    // Returns how wide the link reaches (line or mark, whichever is more) and its rounded length,
    // plus its drawn width for plain lines. With draw false it only measures, as the legend does.
    const TLinkPlan plan = PlanLink(c, w, w2, hasarrow);
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    // The rounded length of every link is asked for, the exact one only by bands.
    const double L = std::abs(dx) <= kExactSquares && std::abs(dy) <= kExactSquares
                         ? std::sqrt(dx * dx + dy * dy)
                         : std::hypot(dx, dy);
    const std::pair<std::int32_t, std::int32_t> result{std::max(plan.drawnWidth, plan.markExtent),
                                                       Round(L) + (plan.tex ? 0 : plan.drawnWidth)};
    if (draw) DrawPlannedChain(plan, a, b, spoints);
    return result;
}

void TNetworkPainter::DrawPlannedChain(const TLinkPlan& plan, CanvasPoint a, CanvasPoint b,
                                       std::span<const TDrawCache::Shape> spoints) {
    // In the chain, a comes first, then the drawn shape points in canvas units, then b.
    if (!plan.banded && !plan.single) return;
    const widthdata& wd = s_.wd;
    const bool textured = plan.tex != nullptr;
    const std::int32_t w = plan.w, w2 = plan.w2;
    const Colour col = plan.col;
    // Kept across links, so that drawing a link allocates nothing.
    std::vector<CanvasPoint>& chain = chain_;
    chain.clear();
    const bool hasShapes = !spoints.empty();
    // The chain is built only when there are shape points; straight links use a and b alone.
    if (hasShapes) {
        chain.push_back(a);
        for (const TDrawCache::Shape& sp : spoints)
            chain.push_back(ToCanvas(sp.x, sp.y));
        chain.push_back(b);
    }
    auto allInside = [&](const std::vector<CanvasPoint>& pts) {
        return std::all_of(pts.begin(), pts.end(), Inside);
    };
    // `hidden` tells the marks the link's own line covers (see HiddenMark).
    auto shapeMarks = [&](bool skipFirst, bool hidden) {
        // Suppressed marks draw nothing.
        if (wd.SuppressShapes) return;
        for (std::size_t i = 0; i < spoints.size(); ++i) {
            if (i == 0 && skipFirst) continue;
            const CanvasPoint p = chain[i + 1];
            if (hidden && !spoints[i].corner && HiddenMark(chain, i + 1)) continue;
            DrawNodeSymbol(p.x, p.y, spoints[i].corner ? 17 : plan.colour, 251, window_.NodeExtent, true, true,
                           nullptr, nullptr);
        }
    };
    const Pen pen{col, plan.penWidth, PenStyle::Solid, PenMode::Copy};
    if (plan.single) {
        if (hasShapes) {
            // Marks are drawn before the line, so a one-pixel line can cover them, and HiddenMark
            // can skip those. If any point of the chain is off the canvas, no segment is drawn,
            // though marks on the canvas still are.
            const bool drawn = allInside(chain);
            shapeMarks(plan.skipFirst, drawn && plan.marksMayHide);
            canvas_.SetPen(pen);
            if (drawn)
                for (std::size_t i = 0; i + 1 < chain.size(); ++i)
                    DrawLinkSegment(chain[i], chain[i + 1], w, textured);
        } else {
            canvas_.SetPen(pen);
            if (Inside(a) && Inside(b)) DrawLinkSegment(a, b, w, textured);
        }
        // Link bitmaps show the direction by their texture, so they get no mark. Without shape
        // points, the tip lies a third of the way along.
        if (plan.markRule && plan.form != linkbitmap) {
            canvas_.SetPen(pen);
            const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
            const CanvasPoint tip =
                hasShapes ? chain[1] : CanvasPoint{a.x + Round(dx / 3), a.y + Round(dy / 3)};
            DirectionMark(a, b, tip, plan.arrowSize, col, plan.penWidth, plan.form);
        }
        return;
    }
    // Two bands, one for each direction.
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    // Bands draw no direction mark, and their shape-point marks skip none.
    const double exact = std::hypot(dx, dy);
    if (!(exact > 0)) return;
    if (hasShapes) shapeMarks(false, false);
    struct Band {
        std::int32_t width;
        double offset;
    };
    const TBitmap* tex2 = textured ? LinkBitmap(w2) : nullptr;
    const double bw1 = tex2 ? tex2->Width() : w2, bw2 = textured ? plan.tex->Width() : w;
    const double sign = s_.PrimaryOnRight ? 1.0 : -1.0;
    // Each band's centre lies half its own width plus 1 from the link's line. A horizontal link
    // running right with widths w2 = 4 and w = 6, and the primary on the right, shifts the bands
    // by -3 and +4 in y.
    const Band bands[2] = {{w2, sign * (bw1 / 2 + 1)}, {w, -sign * (bw2 / 2 + 1)}};
    for (const Band& band : bands) {
        const std::int32_t sx = Round(band.offset * dy / exact), sy = -Round(band.offset * dx / exact);
        canvas_.SetPen({col, std::max(1, band.width), PenStyle::Solid, PenMode::Copy});
        // A band is textured only when its own width has a bitmap; otherwise it is a plain line of
        // that width.
        const bool bandTextured = textured && LinkBitmap(band.width);
        if (hasShapes) {
            // Each band shifts a copy of the chain; a band with any point off the canvas is
            // skipped whole.
            std::vector<CanvasPoint> shifted = chain;
            for (CanvasPoint& p : shifted)
                p = {p.x + sx, p.y + sy};
            if (!allInside(shifted)) continue;
            for (std::size_t i = 0; i + 1 < shifted.size(); ++i)
                DrawLinkSegment(shifted[i], shifted[i + 1], band.width, bandTextured);
        } else {
            const CanvasPoint p{a.x + sx, a.y + sy}, q{b.x + sx, b.y + sy};
            if (Inside(p) && Inside(q)) DrawLinkSegment(p, q, band.width, bandTextured);
        }
    }
}

// --- Polygons -------------------------------------------------------------------------------------

bool TNetworkPainter::MarksMayHide(std::int32_t penWidth) {
    // Only canvases that draw pixels alone can hide marks under lines. The device mapper is
    // rebuilt only when the canvas mapping has changed.
    if (!marksHide_) return false;
    const std::int32_t e = window_.NodeExtent;
    if (e < 0 || e > kLargestDrawingValue) return false;
    if (const IsotropicMapping& m = canvas_.Mapping(); !(m == device_.Mapping())) device_ = DeviceMapper(m);
    // A one-pixel line (as PenPixels gives it), and a cross less than a pixel across:
    // one a pixel or more across always reaches two.
    return std::max(1, Round(double(penWidth) * device_.Magnitude())) == 1 &&
           2.0 * e * device_.Magnitude() < 1.0;
}

// `k` is a shape point's place in the chain, so entries k - 1 and k + 1 always exist: the link's
// ends or other shape points.
bool TNetworkPainter::HiddenMark(std::span<const CanvasPoint> chain, std::size_t k) const {
    // The cross of a shape point's mark, and the point itself, fall on one pixel, and a
    // segment drawn from the point on either side reaches another: that segment sets
    // the pixel, in the mark's colour, right after the mark.
    const std::int32_t e = window_.NodeExtent;
    const DeviceMapper& m = device_;
    const CanvasPoint p = chain[k];
    // Device points follow logical ones in order (both ways, or both the other way):
    // when the cross's extremes fall on one pixel, so does all of it, the point too.
    const std::int32_t x = m.X(p.x - e);
    if (m.X(p.x + e) != x) return false;
    const std::int32_t y = m.Y(p.y - e);
    if (m.Y(p.y + e) != y) return false;
    const CanvasPoint d{x, y};
    // A neighbour on the same logical point, or on the same device pixel, draws nothing over the
    // mark.
    auto reaches = [&](CanvasPoint q) { return q != p && m.ToDevice(q) != d; };
    return reaches(chain[k - 1]) || reaches(chain[k + 1]);
}

void TNetworkPainter::drawpolygon(const TNode& node) {
    std::int32_t s = nodeshape(node).polygonStyle;
    // A node's own polygon style wins over its interval or type style, and the active polygon
    // owner uses the last style above both.
    if (node.Format().PolygonStyle != 0)
        s = std::min<std::int32_t>(node.Format().PolygonStyle, kPolygonStyles - 2);
    if (node.IsActivePolygonOwner) s = kPolygonStyles - 1;
    if (s < 0) return;
    const TPolygonStyle& style = s_.polygonstyles[static_cast<std::size_t>(s)];
    if (!node.MyPolygonList) return;
    std::vector<TPolyPoint> pts;
    node.MyPolygonList->GetPolygonPoints(pts);
    // Fewer than two points draw nothing, and a polygon with any point off the canvas is skipped
    // whole.
    if (pts.size() < 2) return;
    std::vector<CanvasPoint> points;
    points.reserve(pts.size());
    for (const TPolyPoint& p : pts) {
        points.push_back(ToCanvas(p.x, p.y));
        if (!Inside(points.back())) return;
    }
    DrawPolygonStyle(style, points);
}

void TNetworkPainter::DrawPolygonStyle(const TPolygonStyle& style, std::span<const CanvasPoint> points) {
    Brush brush{BrushStyle::Clear, style.brushcolor};
    // The brush codes are below 8 a canvas brush style, 8 an outline drawn as an open polyline, 9
    // and 10 clear, and 11 or more fill bitmap n - 10 (clear when that bitmap is not loaded).
    if (style.brushstyle < 8) {
        brush.style = static_cast<BrushStyle>(style.brushstyle);
    } else if (style.brushstyle >= 11) {
        if (const TBitmap* bm = FillBitmap(style.brushstyle - 10))
            brush = {BrushStyle::Bitmap, style.brushcolor, bm};
    }
    canvas_.SetBrush(brush);
    canvas_.SetPen({style.pencolor, std::max(0, style.penwidth), ToPenStyle(style.penstyle), PenMode::Copy});
    canvas_.SetBackground(s_.PolygonsAreOpaque ? BackgroundMode::Opaque : BackgroundMode::Transparent,
                          palette_[0]);
    if (style.brushstyle == 8)
        canvas_.DrawPolyline(points);
    else
        canvas_.DrawPolygon(points);
    // The background mode goes back to transparent, which the rest of this file's drawing is done
    // with.
    canvas_.SetBackground(BackgroundMode::Transparent, palette_[0]);
}

// --- Passes ---------------------------------------------------------------------------------------

bool TNetworkPainter::node_okay(std::int32_t x, std::int32_t y, int type, const TRect& rect,
                                bool isShapePoint) const {
    // Never less than the symbol with its pen reaches: a repaint of a small area must
    // draw every element that shows in it, or the area keeps a hole.
    const std::int64_t reach = std::max<std::int64_t>(nodeMargin_, scratch_.worst.nodeReach);
    std::int64_t l = reach, r = reach, t = reach, b = reach;
    if (!isShapePoint) {
        const auto& codes = At(s_.Labels.labelnodes, TypeIndex(type));
        // Labels: those of the type, or of single nodes that pick their own text. Big
        // symbols do not make a label's margins smaller.
        if (codes[0] != 0 || codes[1] != 0 || window_.Counts().NodeLabels.text) {
            l = std::max<std::int64_t>(window_.nodelabelxleft, reach);
            r = std::max<std::int64_t>(window_.nodelabelxright, reach);
            t = std::max<std::int64_t>(window_.nodelabelytop, reach);
            b = std::max<std::int64_t>(window_.nodelabelybot, reach);
        }
    }
    const std::int64_t cx = std::int64_t{x} + window_.XScroll, cy = std::int64_t{y} + window_.YScroll;
    return Meets(cx - l, cy - t, cx + r, cy + b, rect);
}

bool TNetworkPainter::link_okay(const TRect& linkRect, int type, const TRect& rect) const {
    // A link with an empty rectangle is never drawn.
    if (linkRect.IsEmpty()) return false;
    // At least what the line, its bands and marks reach; wide links keep their label
    // margins too.
    const std::int64_t reach =
        std::max<std::int64_t>({10, scratch_.worst.linkReach, bigLinks_ ? scratch_.worst.link : 0});
    std::int64_t l = reach, r = reach, t = reach, b = reach;
    // Label margins apply when the type shows labels or any link picks its own text.
    const auto& codes = At(s_.Labels.labellinks, TypeIndex(type));
    if (codes[0] != 0 || codes[1] != 0 || window_.Counts().LinkLabels.text) {
        l = std::max<std::int64_t>(l, window_.linklabelxleft),
        r = std::max<std::int64_t>(r, window_.linklabelxright);
        t = std::max<std::int64_t>(t, window_.linklabelytop),
        b = std::max<std::int64_t>(b, window_.linklabelybot);
    }
    return Meets(std::int64_t{linkRect.left} + window_.XScroll - l,
                 std::int64_t{linkRect.top} + window_.YScroll - t,
                 std::int64_t{linkRect.right} + window_.XScroll + r,
                 std::int64_t{linkRect.bottom} + window_.YScroll + b, rect);
}

bool TNetworkPainter::nodelabelcheck(const TNode& node) const {
    const auto& codes = At(s_.Labels.labelnodes, TypeIndex(node.NType));
    // Labels show when the type or the node's own selection names a code, unless the node or every
    // label is suppressed.
    const bool shows = codes[0] != 0 || codes[1] != 0 || node.Format().selectlabel[0] != 0 ||
                       node.Format().selectlabel[1] != 0;
    return shows && !node.Suppress && !s_.Labels.SuppressAllLabels;
}

bool TNetworkPainter::polygonlabelcheck(const TNode& node) const {
    const auto& codes = At(s_.Labels.labelnodes, TypeIndex(node.NType));
    // Only code 104, the polygon's vertex count, counts here.
    const bool shows = codes[0] == kLabelPolygonVertices || codes[1] == kLabelPolygonVertices ||
                       node.Format().selectlabel[0] == kLabelPolygonVertices ||
                       node.Format().selectlabel[1] == kLabelPolygonVertices;
    return shows && !node.Suppress && !s_.Labels.SuppressAllLabels;
}

bool TNetworkPainter::linklabelcheck(const TLinkValues& link) const {
    const auto& codes = At(s_.Labels.labellinks, TypeIndex(link.LType));
    const bool shows = codes[0] != 0 || codes[1] != 0 || link.Format().selectlabel[0] != 0 ||
                       link.Format().selectlabel[1] != 0;
    return shows && !link.Suppress && !s_.Labels.SuppressAllLabels;
}

// The label pass only replays what the first pass recorded. Each link's A end and far node are
// looked up again, and a link missing either is skipped.
bool TNetworkPainter::LinkPass(const TRect& rect, bool labelPass) {
    if (labelPass) {
        // The links whose labels the first pass found, in the order it drew them.
        TLabelPainter* labels = Labels();
        for (const TPaintScratch::TLinkLabel& l : scratch_.linkLabels) {
            if (ShouldStop()) return false;
            const TLinkValues* rec = l.end->LinkData;
            const TNode* far = l.end->OppEndNode();
            if (!rec || !rec->AEnd || !far) continue;
            labels->labellink(canvas_, window_, *l.end, ToCanvas(rec->AEnd->x_cent, rec->AEnd->y_cent),
                              ToCanvas(far->x_cent, far->y_cent), l.width, false, monochrome_, penPlot_);
        }
        return true;
    }
    if (cache_) return CachedLinkPass(rect);
    const bool ranges = LinkRangesExist();
    const widthdata& wd = s_.wd;
    const TCellTouch& touch = scratch_.touch;
    const THashTable& hash = window_.Document().Hash;
    // The walk takes in the cells of the node and polygon passes too, and keeps their
    // nodes for them.
    walked_.clear();
    walkedKept_ = false;
    TPointStream stream(hash, [&](std::int32_t ci) {
        return touch.Has(ci, TCellTouch::Links | TCellTouch::Nodes) || PolygonCell(*hash.At(ci), rect);
    });
    bool cellStart = false, linkCell = false;
    while (TNetworkPoint* point = stream.Next(cellStart)) {
        if (cellStart) {
            if (ShouldStop()) return false;
            // Cells touched only for nodes or polygons are walked for walked_, but their links are
            // not drawn.
            linkCell = touch.Has(stream.Cell(), TCellTouch::Links);
        }
        PrefetchLinksAhead(stream);
        TNode* node = point->AsNode();
        if (!node) continue;
        walked_.push_back({node, stream.Cell(), node->MyPolygonList != nullptr});
        if (!linkCell || !window_.LayerShown(node->Layer)) continue;
        const TLinkList& links = node->LinkList;
        for (std::int32_t i = 0; i < links.Count(); ++i) {
            // Each link is drawn from its A end; the B ends are passed over unread.
            if (!links.IsAEndAt(i)) continue;
            TLink* end = links[i];
            TLinkValues* rec = end->LinkData;
            if (!rec || !rec->IsDrawnL) continue;
            TNode* far = end->OppEndNode();
            if (!far || !window_.LayerShown(far->Layer)) continue;
            const CanvasPoint a = ToCanvas(node->x_cent, node->y_cent),
                              b = ToCanvas(far->x_cent, far->y_cent);
            // Links that fail the search get only a thin ghost line when that is asked for, and
            // never a label.
            if (ranges && !window_.Search->LinkPasses(*end, *node)) {
                if (s_.GhostDrawLinks) {
                    canvas_.SetPen({PaletteColour(std::clamp(s_.GhostColor, 0, DrawingPaletteSize - 1)), 1,
                                    PenStyle::Solid, PenMode::Copy});
                    if (Inside(a) && Inside(b)) canvas_.DrawLine(a, b);
                }
                continue;
            }
            TLinkLook look = linkshape(*rec);
            // Pen plots draw every link, wherever the repaint area lies.
            if (!link_okay(rec->LinkRect, rec->LType, rect) && !penPlot_) continue;
            // Hidden links draw no line, but their labels are drawn at once instead of being
            // recorded.
            if (look.colour < 1) {
                if (linklabelcheck(*rec))
                    Labels()->labellink(canvas_, window_, *end, a, b, LabelClearance(look.width), true,
                                        monochrome_, penPlot_);
                continue;
            }
            if (monochrome_) look.colour = 1;
            // Under width status, the bitmap override applies only with link bitmaps shown. Under
            // "None", it is shifted by 10 as the type codes are.
            if (rec->Format().BitmapOverride != 0 &&
                (wd.linkwidthstatus != widthh || wd.showaend == linkbitmap))
                look.width = rec->Format().BitmapOverride + (wd.linkwidthstatus == nonee ? 10 : 0);
            const TEntityType& et = window_.Document().LinkDef.Type(TypeIndex(rec->LType));
            DrawLinkStyle(a, b, look.colour, look.width, look.secondWidth, true,
                          std::span<TShapePoint* const>(rec->ShapePoints.begin(),
                                                        static_cast<std::size_t>(rec->ShapePoints.Count())),
                          et.hasarrow);
            if (linklabelcheck(*rec)) {
                // The label is recorded with the clearance of the link as drawn, so the label pass
                // places it the same way.
                scratch_.linkLabels.push_back({end, LabelClearance(look.width)});
                labelsPending_ = true;
            }
        }
    }
    // Only a finished walk is kept, so later passes never read a partial walked_.
    walkedKept_ = true;
    return true;
}

bool TNetworkPainter::NodePass(const TRect& rect, bool labelPass) {
    if (labelPass) {
        TLabelPainter* labels = Labels();
        for (const TPaintScratch::TNodeLabel& l : scratch_.nodeLabels) {
            if (ShouldStop()) return false;
            labels->labelnode(canvas_, window_, *l.node, ToCanvas(l.node->x_cent, l.node->y_cent), l.symbol,
                              monochrome_, penPlot_);
        }
        return true;
    }
    if (cache_) return CachedNodePass(rect);
    const bool ranges = NodeRangesExist();
    // The starting point matches no node, so the first node is never drawn as "multiple".
    CanvasPoint last{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()};
    const TCellTouch& touch = scratch_.touch;
    // After the link pass, the kept walk is read in cell order. The stop check runs once per node
    // cell, and nodes eight places ahead are prefetched.
    if (walkedKept_) {
        std::int32_t cell = -1;
        bool nodeCell = false;
        for (std::size_t i = 0; i < walked_.size(); ++i) {
            if (i + 8 < walked_.size()) PrefetchNode(walked_[i + 8].node);
            const TWalkedNode& w = walked_[i];
            if (w.cell != cell) {
                cell = w.cell;
                nodeCell = touch.Has(cell, TCellTouch::Nodes);
                if (nodeCell && ShouldStop()) return false;
            }
            if (nodeCell) NodeOfPass(*w.node, rect, ranges, last);
        }
        return true;
    }
    // When the link pass has not run, for example with a draw cache, the pass walks the node cells
    // itself.
    TPointStream stream(window_.Document().Hash,
                        [&](std::int32_t ci) { return touch.Has(ci, TCellTouch::Nodes); });
    bool cellStart = false;
    while (const TNetworkPoint* p = stream.Next(cellStart)) {
        if (cellStart && ShouldStop()) return false;
        PrefetchPointsAhead(stream);
        if (const TNode* node = p->AsNode()) NodeOfPass(*node, rect, ranges, last);
    }
    return true;
}

void TNetworkPainter::NodeOfPass(const TNode& node, const TRect& rect, bool ranges, CanvasPoint& last) {
    if (!node.IsDrawnN || !node.ValidLayer(window_)) return;
    if (ranges && !window_.Search->NodePasses(node)) return;
    // "Multiple" compares with the node shown just before, whether or not that one
    // falls in the repaint area, so that a repaint of a part of the view draws a node
    // exactly as a repaint of all of it.
    const CanvasPoint here{node.x_cent, node.y_cent};
    const bool multiple = here == last;
    last = here;
    if (!node_okay(node.x_cent, node.y_cent, node.NType, rect, false) && !penPlot_) return;
    const std::int32_t shape = drawthenode(node, multiple);
    if (nodelabelcheck(node)) {
        // The symbol's size goes with the record, so the label clears what was drawn.
        scratch_.nodeLabels.push_back({&node, LabelSymbol(shape)});
        labelsPending_ = true;
    }
}

bool TNetworkPainter::PolygonMeets(const TRect& r, const TRect& rect) const {
    // A border pen reaches beyond the polygon's rectangle.
    const std::int64_t xs = window_.XScroll, ys = window_.YScroll, m = scratch_.worst.polygonReach;
    // The margin is half the widest polygon pen plus 2. An empty rectangle never meets.
    return !r.IsEmpty() && Meets(r.left + xs - m, r.top + ys - m, r.right + xs + m, r.bottom + ys + m, rect);
}

bool TNetworkPainter::PolygonCell(const THashEntry& cell, const TRect& rect) const {
    // Pen plots take every cell that holds polygons.
    return cell.HasPolygons && (penPlot_ || PolygonMeets(cell.compositerectangle, rect));
}

bool TNetworkPainter::PolygonPass(const TRect& rect) {
    if (cache_) return CachedPolygonPass(rect);
    const bool ranges = NodeRangesExist();
    const THashTable& hash = window_.Document().Hash;
    // When polygons go first, the link pass has not walked yet, so the pass walks the polygon
    // cells itself.
    if (walkedKept_) {
        // After the link pass: only the nodes that hold a polygon list.
        std::int32_t cell = -1;
        bool polygonCell = false;
        for (const TWalkedNode& w : walked_) {
            if (!w.owner) continue;
            if (w.cell != cell) {
                cell = w.cell;
                polygonCell = PolygonCell(*hash.At(cell), rect);
                if (polygonCell && ShouldStop()) return false;
            }
            if (polygonCell) PolygonOfPass(*w.node, rect, ranges);
        }
        return true;
    }
    TPointStream stream(hash, [&](std::int32_t ci) { return PolygonCell(*hash.At(ci), rect); });
    bool cellStart = false;
    while (TNetworkPoint* p = stream.Next(cellStart)) {
        if (cellStart && ShouldStop()) return false;
        PrefetchPointsAhead(stream);
        if (TNode* node = p->AsNode()) PolygonOfPass(*node, rect, ranges);
    }
    return true;
}

void TNetworkPainter::PolygonOfPass(TNode& node, const TRect& rect, bool ranges) {
    // Nodes with no more than one polygon point are skipped.
    if (!node.IsDrawnN || node.PolygonCount() <= 1 || !node.ValidLayer(window_)) return;
    if (ranges && !window_.Search->NodePasses(node)) return;
    if (!penPlot_ && !PolygonMeets(node.PolygonRect(), rect)) return;
    drawpolygon(node);
    // Without node symbols the node pass finds no labels; a polygon still shows its
    // owner's label when that label counts the polygon's vertices.
    if (s_.wd.GlobalShape == nodraw && polygonlabelcheck(node)) {
        scratch_.nodeLabels.push_back({&node, 0});
        labelsPending_ = true;
    }
}

void TNetworkPainter::DrawBackgrounds() {
    // Whichever kind is drawn second lies on top where the two overlap.
    if (s_.JpegFirst) {
        DrawJpegBackgrounds();
        DrawMetafileFrames();
    } else {
        DrawMetafileFrames();
        DrawJpegBackgrounds();
    }
}

// A metafile background is not played: on the screen an empty dotted frame shows where
// its picture lies, so that it can be found and placed.
void TNetworkPainter::DrawMetafileFrames() {
    if (penPlot_) return;
    // Slots are drawn from the last down to 1, so slot 1 ends on top.
    for (int slot = kBackgrounds; slot >= 1; --slot) {
        const auto k = static_cast<std::size_t>(slot);
        const TBackgroundSlot& b = s_.WBackgrounds[k];
        const auto& size = window_.Frame.MetafileSizes[k];
        if (b.Name.empty() || size[0] <= 0 || size[1] <= 0) continue;
        CanvasPoint tl = ToCanvas(Round(b.Left), Round(b.Top));
        CanvasPoint br{tl.x + Round(b.XScale * size[0]) + 1, tl.y + Round(b.YScale * size[1]) + 1};
        // A negative scale mirrors the frame; shifting by one unit makes it cover the same span as
        // the unmirrored frame.
        if (b.XScale < 0) {
            --tl.x;
            --br.x;
        }
        if (b.YScale < 0) {
            --tl.y;
            --br.y;
        }
        if (!Inside(tl) || !Inside(br)) continue;
        canvas_.SetPen({palette_[1], 1, PenStyle::Dot, PenMode::Copy});
        canvas_.SetBrush({BrushStyle::Clear, palette_[0]});
        canvas_.DrawRectangle(
            {std::min(tl.x, br.x), std::min(tl.y, br.y), std::max(tl.x, br.x), std::max(tl.y, br.y)});
    }
}

void TNetworkPainter::DrawJpegBackgrounds() {
    // Pictures are drawn opaque from the last slot down, so slot 1 covers the others. At scale 1 a
    // picture keeps its own size; otherwise it is stretched into the box.
    for (int slot = kBackgrounds; slot >= 1; --slot) {
        const auto& pic = window_.JpegPictures[static_cast<std::size_t>(slot)];
        if (!pic || pic->Empty()) continue;
        const TBackgroundSlot& b = s_.Backgrounds[static_cast<std::size_t>(slot)];
        const CanvasPoint tl = ToCanvas(Round(b.Left), Round(b.Top));
        const CanvasPoint br{Round(tl.x + b.XScale * pic->Width()), Round(tl.y + b.YScale * pic->Height())};
        if (!Inside(tl) || !Inside(br)) continue;
        if (b.XScale == 1.0 && b.YScale == 1.0)
            canvas_.DrawBitmap(*pic, BitmapRect(*pic, tl), BitmapMode::Opaque);
        else
            canvas_.DrawBitmap(*pic, {tl.x, tl.y, br.x, br.y}, BitmapMode::Opaque);
    }
}

// --- The routine -----------------------------------------------------------------------------------

// --- Desire lines ---------------------------------------------------------------------------------

// The desire criterion is evaluated for each cell with no context element: A1 is the
// cell's value, A2 the origin's node number and A3 the destination's. Expression 1's
// link interval gives the width, expression 2's the colour (both through the link
// drawing values). A cell whose width or colour finds no interval, whose width is not
// positive, or whose end node is gone, is not drawn. "Right Side" and "Left Side" shift
// the line by half its width to that side of the origin-to-destination direction.
void TNetworkPainter::DrawDesireLines() {
    const widthdata& wd = s_.wd;
    // Desire lines evaluate with no context element. Slots 1..3 are rewritten for each cell, and
    // the string list stays empty.
    env_.SetNone();
    ExpressionValues values{};
    const ExpressionStrings strings{};
    for (const TDesireTable& t : window_.DesireTables) {
        for (std::int32_t r = 0; r < t.DesireRows; ++r) {
            const TNode* from = t.DesireOrigin[static_cast<std::size_t>(r)];
            if (!from->IsDrawnN) continue;
            for (std::int32_t c = 0; c < t.DesireColumns; ++c) {
                if (ShouldStop()) return;
                const TNode* to = t.DesireDestination[static_cast<std::size_t>(c)];
                if (!to->IsDrawnN) continue;
                values.SetReal(1, t.Value(r, c));
                values.SetReal(2, from->snumb);
                values.SetReal(3, to->snumb);
                const TCriterionResult k =
                    preshape(wd.desirecriterion, wd.linktop, wd.linkbottom, values, strings, env_, &aliases_);
                if (k.i1 < 0 || k.i2 < 0) continue;
                const std::int32_t width = ClampValue(wd.linkactual[static_cast<std::size_t>(k.i1)]);
                const std::int32_t colour = wd.linkactual[static_cast<std::size_t>(k.i2)];
                // Colour 0 still draws, in the window colour; only negative colours and widths
                // that are not positive are skipped.
                if (width <= 0 || colour < 0) continue;
                CanvasPoint a = ToCanvas(from->x_cent, from->y_cent), b = ToCanvas(to->x_cent, to->y_cent);
                const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, length = std::hypot(dx, dy);
                if (s_.DesirePlacement != 0 && length > 0) {
                    // A horizontal line running right with width 8 and placement 1 moves 4 units
                    // in y.
                    const double half = (s_.DesirePlacement == 1 ? 0.5 : -0.5) * width;
                    const std::int32_t sx = Round(-half * dy / length), sy = Round(half * dx / length);
                    a = {a.x + sx, a.y + sy};
                    b = {b.x + sx, b.y + sy};
                }
                if (!Inside(a) || !Inside(b)) continue;
                canvas_.SetPen({PaletteColour(ClampColour(colour)), width, PenStyle::Solid, PenMode::Copy});
                canvas_.DrawLine(a, b);
            }
        }
    }
}

bool RedrawNetwork(Canvas& canvas, const TSketchPadWindow& window, const TRect& rect, bool IsPenPlot,
                   bool IsInterruptable, std::int32_t horzbarpos, std::int32_t vertbarpos, double factor,
                   TPaintSession& session, TPaintScratch& scratch) {
    // Drawn windows are recorded in the session, so an underlay chain that leads back to a drawn
    // window ends there. A positive factor sets the mapping, and an interruptable paint clears any
    // earlier abort.
    session.Drawn.insert(&window);
    if (factor > 0) canvas.SetMapping(FactorMapping(factor));
    if (IsInterruptable) session.Aborted = false;
    const TWindowSettings& s = window.Settings;
    bool ok = true;
    if (!s.SuppressAll && s.CurrentUnderlay > 0 && session.Windows) {
        const TSketchPadWindow* under = session.Windows->At(s.CurrentUnderlay);
        if (under && !session.Drawn.count(under)) {
            // The underlay is drawn with its own settings, into a scratch of its own.
            TPaintScratch own;
            own.worst = WorstSizes(*under, session.Bitmaps);
            under->Document().Hash.Touch(*under, rect, IsPenPlot, own.worst, own.touch);
            ok = RedrawNetwork(canvas, *under, rect, IsPenPlot, IsInterruptable, horzbarpos, vertbarpos,
                               factor, session, own);
        }
    }
    // Link segments reach the device in batches; everything else goes straight through.
    TLineBatchCanvas batched(canvas);
    TNetworkPainter painter(batched, window, session, IsPenPlot, horzbarpos, vertbarpos, &scratch);
    painter.SetInterruptable(IsInterruptable);
    // With node symbols off, the node pass is skipped, but the polygon pass can still record
    // vertex-count labels.
    const bool nodesDrawn = s.wd.GlobalShape != nodraw;
    if (ok) {
        if (!s.SuppressAll) painter.DrawBackgrounds();
        if (scratch.cache) painter.UseCache(scratch.cache, rect);
        const THashTable& hash = window.Document().Hash;
        // Labels are found anew by this paint's first pass.
        scratch.linkLabels.clear();
        scratch.nodeLabels.clear();
        if (s.PolygonLayerIsFirst && hash.HasPolygons) painter.PolygonPass(rect);
        if (!painter.Aborted()) painter.LinkPass(rect, false);
        if (!painter.Aborted() && nodesDrawn) painter.NodePass(rect, false);
        if (!s.PolygonLayerIsFirst && hash.HasPolygons && !painter.Aborted()) painter.PolygonPass(rect);
        if (painter.LabelsPending() && !painter.Aborted()) {
            painter.LinkPass(rect, true);
            // The node label pass runs when nodes are drawn or when the polygon pass recorded
            // labels.
            if ((nodesDrawn || !scratch.nodeLabels.empty()) && !painter.Aborted())
                painter.NodePass(rect, true);
        }
        // The decorations are drawn whole, whatever part of the network is repainted.
        scratch.decorations = {};
        if (session.Decorations && !painter.Aborted()) scratch.decorations = DrawDecorations(painter);
        // Desire lines are drawn after everything else, so they lie on top.
        if (s.ShowDesireLines && !painter.Aborted()) painter.DrawDesireLines();
        ok = !painter.Aborted();
    }
    // Flushing sends the batched link segments to the device even after an abort, so what was
    // drawn shows.
    batched.Flush();
    return ok;
}

namespace {

// The window's flat copy, ready for a paint of its network as it is now, or null.
TDrawCache* PreparedDrawCache(TSketchPadWindow& window) {
    // Without KeepDrawCache, the copy is freed. When Prepare fails, the paint walks the network
    // itself.
    if (!window.KeepDrawCache) {
        window.DrawCache.reset();
        return nullptr;
    }
    if (!window.DrawCache) window.DrawCache = std::make_unique<TDrawCache>();
    return window.DrawCache->Prepare(window) ? window.DrawCache.get() : nullptr;
}

} // namespace

bool PaintNetwork(Canvas& canvas, TSketchPadWindow& window, const TRect& rect, bool IsPenPlot,
                  bool IsInterruptable, std::int32_t horzbarpos, std::int32_t vertbarpos, double factor,
                  TPaintSession& session) {
    // Worst sizes and label extents must come first, because Touch and the okay tests read them.
    ComputeWorstSizes(window, session.Bitmaps);
    ComputeLabelExtents(window);
    TPaintScratch scratch;
    scratch.worst = WorstSizes(window, session.Bitmaps);
    // Pen plots never use the draw cache.
    if (!IsPenPlot) scratch.cache = PreparedDrawCache(window);
    window.Document().Hash.Touch(window, rect, IsPenPlot, scratch.worst, scratch.touch);
    const bool ok = RedrawNetwork(canvas, window, rect, IsPenPlot, IsInterruptable, horzbarpos, vertbarpos,
                                  factor, session, scratch);
    // Only interruptable paints set UserAbort.
    if (IsInterruptable) window.UserAbort = !ok;
    // Decoration boxes are kept only when this session drew them, so a paint without decorations
    // leaves the boxes Select Object picks unchanged.
    if (session.Decorations) window.Decorations = scratch.decorations;
    return ok;
}

bool PaintPieces(Canvas& canvas, TSketchPadWindow& window, std::span<const TRect> pieces,
                 std::int32_t horzbarpos, std::int32_t vertbarpos, double factor, TPaintSession& session) {
    // No pieces draws nothing and counts as success. Pieces are always screen paints and cannot be
    // interrupted.
    if (pieces.empty()) return true;
    ComputeWorstSizes(window, session.Bitmaps);
    ComputeLabelExtents(window);
    TPaintScratch scratch;
    scratch.worst = WorstSizes(window, session.Bitmaps);
    // The pieces of one change lie close together: one walk over the cells with their
    // box costs less than one per piece, and the clip keeps the drawing to the pieces.
    TRect box = TRect::Empty();
    for (const TRect& piece : pieces)
        box.Union(piece);
    scratch.cache = PreparedDrawCache(window);
    window.Document().Hash.Touch(window, box, false, scratch.worst, scratch.touch);
    return RedrawNetwork(canvas, window, box, false, false, horzbarpos, vertbarpos, factor, session, scratch);
}

void ComputeWorstSizes(TSketchPadWindow& window, const TBitmapLibrary* bitmaps) {
    // The window keeps the same sizes and the same threshold of 20 that the painter uses for big
    // nodes and links.
    const TWorstSizes w = WorstSizes(window, bitmaps);
    window.LinkWorstSize = w.link;
    window.NodeWorstSize = w.node;
    window.BigNodes = w.node > 20;
    window.BigLinks = w.link > 20;
}

// `link` is twice the widest interval width or link bitmap side, or the largest type width without
// a bitmap. `node` is the largest of the node extent, the round symbols' radii and half a node
// bitmap plus 1. The reaches add pens and marks to these for the okay tests.
TWorstSizes WorstSizes(const TSketchPadWindow& window, const TBitmapLibrary* bitmaps) {
    const widthdata& wd = window.Settings.wd;
    const TEntityClass& nodes = window.Document().NodeDef;
    const TEntityClass& links = window.Document().LinkDef;
    auto larger = [](const TBitmap* b) { return b ? std::max(b->Width(), b->Height()) : 0; };
    // Drawing values are clamped first, so doubling one cannot overflow.
    auto twice = [](std::int32_t v) { return 2 * ClampValue(v); };
    auto linkBitmap = [&](std::int32_t n) { return bitmaps ? bitmaps->Link(n) : nullptr; };
    auto nodeBitmap = [&](std::int32_t n) { return bitmaps ? bitmaps->Node(n) : nullptr; };
    const bool linkIntervals = wd.linkwidthstatus == widthh || wd.linkwidthstatus == colorr;
    std::int32_t linkWorst = 0;
    if (wd.showaend != linkbitmap && linkIntervals)
        for (int i = 1; i <= kIntervals; ++i)
            linkWorst = std::max(linkWorst, twice(wd.linkactual[static_cast<std::size_t>(i)]));
    // With no width or colour intervals, types with codes above 10 count their bitmap n - 10,
    // doubled, or the code itself when that bitmap is not loaded.
    if (!linkIntervals) {
        std::int32_t m = 0, largest = 0;
        for (int t = 0; t < kEntityTypes; ++t) {
            const std::int32_t sh = ClampValue(links.Type(t).shape);
            if (sh <= 10) continue;
            if (const TBitmap* b = linkBitmap(sh - 10))
                m = std::max(m, larger(b));
            else
                largest = std::max(largest, sh);
        }
        linkWorst = std::max({linkWorst, largest, 2 * m});
    }
    if (wd.showaend == linkbitmap && linkIntervals) {
        std::int32_t m = 0;
        for (int i = 1; i <= kIntervals; ++i)
            m = std::max(m, larger(linkBitmap(wd.linkactual[static_cast<std::size_t>(i)])));
        linkWorst = std::max(linkWorst, 2 * m);
    }
    std::int32_t nodeWorst = window.NodeExtent;
    const std::int32_t g = wd.GlobalShape;
    if (g == circle || g == dot || g == piegraph) {
        for (int t = 0; t < kEntityTypes; ++t)
            nodeWorst = std::max(nodeWorst, ClampValue(nodes.Type(t).shape));
        if (wd.nodewidthstatus == widthh)
            for (int i = 1; i <= kIntervals; ++i)
                nodeWorst = std::max(nodeWorst, ClampValue(wd.nodeactual[static_cast<std::size_t>(i)]));
    }
    if (g == entity) {
        std::int32_t m = 0;
        if (wd.nodewidthstatus == widthh || wd.nodewidthstatus == colorr) {
            for (int i = 1; i <= kIntervals; ++i)
                m = std::max(m, larger(nodeBitmap(wd.nodeactual[static_cast<std::size_t>(i)])));
        } else {
            for (int t = 0; t < kEntityTypes; ++t)
                if (nodes.Type(t).shape > 10) m = std::max(m, larger(nodeBitmap(nodes.Type(t).shape - 10)));
        }
        nodeWorst = std::max(nodeWorst, m / 2 + 1);
    }
    TWorstSizes worst{nodeWorst, linkWorst};
    // A node's symbol and its pen: round symbols draw with pens up to an eighth of their
    // size; the node margin of the redraw counts as well.
    const std::int32_t nodeMargin = (g == circle || g == dot || g == piegraph) ? 10 : window.NodeExtent;
    const std::int32_t node = std::max(nodeWorst, nodeMargin);
    // A node size of 16 gives a reach of 16 + 2 + 2 = 20.
    worst.nodeReach = node + node / 8 + 2;
    // The widest plain line a link is drawn with, and the direction mark on it: an
    // arrow of size up to that width + 3 reaches its size times the square root of two
    // from the link; bands lie a width plus one from the line.
    std::int32_t width = 10;
    if (wd.linkwidthstatus == widthh || wd.linkwidthstatus == colorr || wd.linkwidthstatus == arrow)
        for (int i = 1; i <= kIntervals; ++i)
            width = std::max(width, ClampValue(wd.linkactual[static_cast<std::size_t>(i)]));
    if (wd.linkwidthstatus == colorr || wd.linkwidthstatus == arrow)
        for (int t = 0; t < kEntityTypes; ++t)
            width = std::max(width, ClampValue(links.Type(t).shape));
    // Width 10 gives ceil(1.415 × 13) + 2 = 21.
    const std::int32_t mark = static_cast<std::int32_t>(std::ceil(1.415 * (width + 3))) + 2;
    worst.linkReach = std::max({linkWorst + 2, width + 2, mark, window.NodeExtent + 2});
    std::int32_t pen = 1;
    for (const TPolygonStyle& st : window.Settings.polygonstyles)
        pen = std::max(pen, ClampValue(st.penwidth));
    // Half the widest polygon pen, plus 2 for rounding.
    worst.polygonReach = pen / 2 + 2;
    return worst;
}

std::vector<std::string> LoadJpegBackgrounds(TSketchPadWindow& window, const std::string& folder) {
    std::vector<std::string> missing;
    for (int slot = 1; slot <= kBackgrounds; ++slot) {
        auto& pic = window.JpegPictures[static_cast<std::size_t>(slot)];
        // Every slot is cleared first, so a slot whose name is gone or unreadable shows no stale
        // picture.
        pic.reset();
        const std::string& name = window.Settings.Backgrounds[static_cast<std::size_t>(slot)].Name;
        if (name.empty()) continue;
        std::filesystem::path p(name);
        // Relative names are read from `folder` when one is given, else as they stand.
        if (p.is_relative() && !folder.empty()) p = std::filesystem::path(folder) / p;
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) pic = ReadJpegFile(p);
        // The names returned are those with no file or a picture that could not be read, in slot
        // order.
        if (!pic) missing.push_back(name);
    }
    return missing;
}

} // namespace zr
