#pragma once
// Drawing a window's view of its network onto a canvas: background pictures, the
// underlay network, polygons, links, node symbols and shape-point marks, the label
// pass, the description box and the legends (Legends.h) and the desire lines. One
// routine, RedrawNetwork, serves the screen, printing, files and the command line.
//
// Coordinates handed to the canvas are logical units: network coordinate plus the
// window's XScroll/YScroll, minus the scroll-bar positions on the screen (nothing on
// a pen plot). Only points within +-320000 logical units are drawn.

#include "calc/Aliases.h"
#include "canvas/BitmapLibrary.h"
#include "canvas/Canvas.h"
#include "canvas/Palette.h"
#include "sketch/DrawCache.h"
#include "sketch/SketchPadWindow.h"
#include "sketch/Widths.h"
#include "sketch/WindowRegistry.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <vector>

namespace zr {

constexpr std::int32_t kCanvasLimit = 320000;

// Draws the labels the label pass asks for (TLabelDrawer, Labels.h, or a test's). Like
// all drawing it reads the network and the window and changes neither. Points are
// canvas points: a link's A and B ends, a node's position; `width` is the link's
// drawing width and `symbol` what the node's symbol asks its label to clear (the
// symbol size of round symbols, the height of a symbol bitmap, or 0).
class TLabelPainter {
public:
    virtual ~TLabelPainter() = default;
    virtual void labellink(Canvas& canvas, const TSketchPadWindow& window, const TLink& link, CanvasPoint a,
                           CanvasPoint b, std::int32_t width, bool firstPass, bool monochrome,
                           bool penPlot) = 0;
    virtual void labelnode(Canvas& canvas, const TSketchPadWindow& window, const TNode& node, CanvasPoint at,
                           std::int32_t symbol, bool monochrome, bool penPlot) = 0;
};

class TLabelDrawer;

// Rotated link-texture stamps, kept per bitmap and angle across paints.
class TStampCache {
public:
    // The texture turned by `degrees` (clockwise on the screen) into a square of odd
    // side; the texture itself for 0.
    const TBitmap& Stamp(const TBitmap& texture, double degrees);
    void Clear() { stamps_.clear(); }
    std::size_t Count() const { return stamps_.size(); }

private:
    std::map<std::pair<std::uint64_t, double>, TBitmap> stamps_;
};

// The texture turned by `degrees` about its centre into a square bitmap of odd side
// Round(sqrt(2) x its larger side); pixels from outside the texture, and blends of
// transparent pixels only, take its transparent colour.
TBitmap RotateTexture(const TBitmap& texture, double degrees);

// What a paint shares across the windows it draws (the window itself and its network
// underlay) and what drawing needs from the program.
struct TPaintSession {
    // Node symbols, fill patterns and link textures (may be null: none).
    const TBitmapLibrary* Bitmaps = nullptr;
    // The window list, to find a network underlay (may be null: no underlay).
    const TWindowRegistry* Windows = nullptr;
    // Pumps pending events and answers true when the person asked to stop; asked
    // between cells of an interruptible redraw.
    std::function<bool()> PollAbort;
    // The person stopped this paint.
    bool Aborted = false;
    // The system window colour (palette entry 0).
    Colour WindowColour = 0xFFFFFF;
    // Draws labels in the label pass; null: the labels of each window as its
    // settings say (a TLabelDrawer for the paint).
    TLabelPainter* Labels = nullptr;
    // Rotated stamps (may be null: stamps are made for this paint only).
    TStampCache* Stamps = nullptr;
    // Windows drawn so far in this paint.
    std::set<const TSketchPadWindow*> Drawn;
    // The description box and the legends are drawn (not on an overview, where they
    // would cover the network).
    bool Decorations = true;
    // The time "Add Today" writes into the description box, seconds since the epoch;
    // 0: the time of the paint.
    std::int64_t Now = 0;
};

// What one paint of one view keeps while it runs: the worst sizes it draws with, the
// cells it touches, and the elements whose labels its first pass found. Drawing
// writes here and nowhere else: never into the network, never into a window.
struct TPaintScratch {
    TWorstSizes worst;
    TCellTouch touch;
    struct TLinkLabel {
        const TLink* end;
        std::int32_t width;
    };
    std::vector<TLinkLabel> linkLabels;
    struct TNodeLabel {
        const TNode* node;
        std::int32_t symbol;
    };
    std::vector<TNodeLabel> nodeLabels;
    // The description box and the legends as drawn, [1..3] by TDecoration.
    std::array<TDrawnBox, kDecorations + 1> decorations{};
    // The view's flat copy of the network to draw from, filled where this paint needs
    // it (null: the paint walks the network itself).
    TDrawCache* cache = nullptr;
};

// Draws everything of `window` whose cells `scratch.touch` marks for `rect` (canvas
// units before the scroll-bar subtraction: network coordinates plus XScroll/YScroll).
// A positive `factor` sets the canvas mapping of that many pixels per unit; 0 leaves
// the caller's mapping. Returns false when the person stopped an interruptible
// redraw. The network and the windows are only read.
bool RedrawNetwork(Canvas& canvas, const TSketchPadWindow& window, const TRect& rect, bool IsPenPlot,
                   bool IsInterruptable, std::int32_t horzbarpos, std::int32_t vertbarpos, double factor,
                   TPaintSession& session, TPaintScratch& scratch);

// A whole paint of one window: its worst sizes (kept in the window for its repaint
// margins), the cells touched by `rect`, then RedrawNetwork. Besides the worst sizes
// it records only UserAbort of this window and, when the session draws them, where
// the decorations were drawn.
bool PaintNetwork(Canvas& canvas, TSketchPadWindow& window, const TRect& rect, bool IsPenPlot,
                  bool IsInterruptable, std::int32_t horzbarpos, std::int32_t vertbarpos, double factor,
                  TPaintSession& session);

// A paint of pieces of one window's view, in one pass: the worst sizes and label
// extents brought up to date, the cells the box of the pieces touches, then
// RedrawNetwork over that box. `pieces` are canvas units before the scroll-bar subtraction,
// as for PaintNetwork. The caller clips the canvas to the pieces; everything that
// shows in them is drawn, as a whole paint would draw it.
bool PaintPieces(Canvas& canvas, TSketchPadWindow& window, std::span<const TRect> pieces,
                 std::int32_t horzbarpos, std::int32_t vertbarpos, double factor, TPaintSession& session);

// The largest node and link sizes the window's settings draw.
TWorstSizes WorstSizes(const TSketchPadWindow& window, const TBitmapLibrary* bitmaps);
// Refreshes NodeWorstSize, LinkWorstSize, BigNodes and BigLinks of the window.
void ComputeWorstSizes(TSketchPadWindow& window, const TBitmapLibrary* bitmaps);

// How an element looks, from its type, the width status and its criterion.
struct TNodeLook {
    std::int32_t shape = 0;
    std::int32_t colour = 0;
    std::int32_t polygonStyle = 0;
    // Criterion values 1..11 (only when the criterion was evaluated).
    std::array<double, kMaxCriterionParts + 1> slices{};
    bool hasSlices = false;
};
struct TLinkLook {
    std::int32_t width = 0;
    std::int32_t colour = 0;
    std::int32_t secondWidth = 0;
};

struct TAsideFill;

// The drawing of one window: the routines RedrawNetwork is made of, open to the
// legends, the editing modes and the tests.
class TNetworkPainter {
public:
    // Draws with `scratch` (its worst sizes and touched cells); without one, with a
    // scratch of its own holding the window's stored worst sizes and no cell touched.
    TNetworkPainter(Canvas& canvas, const TSketchPadWindow& window, TPaintSession& session, bool penPlot,
                    std::int32_t horzbarpos, std::int32_t vertbarpos, TPaintScratch* scratch = nullptr);
    ~TNetworkPainter();

    bool Monochrome() const { return monochrome_; }
    // The canvas drawn on (the legends and the description box draw on it too).
    Canvas& Surface() { return canvas_; }
    const TSketchPadWindow& Window() const { return window_; }
    TPaintSession& Session() { return session_; }
    // What is added to a network coordinate to make it a logical one.
    std::int64_t OffsetX() const { return offX_; }
    std::int64_t OffsetY() const { return offY_; }
    // The colour of palette entry `index` (the custom palette with UsePolygonColors).
    Colour PaletteColour(std::int32_t index) const;
    // Fill pattern n, or null.
    const TBitmap* FillBitmap(int n) const;
    // Logical position of a network point.
    CanvasPoint ToCanvas(std::int32_t x, std::int32_t y) const {
        return {static_cast<std::int32_t>(std::int64_t{x} + offX_),
                static_cast<std::int32_t>(std::int64_t{y} + offY_)};
    }

    TNodeLook nodeshape(const TNode& node);
    TNodeLook finalnodeshape(const TNode& node);
    TLinkLook linkshape(const TLinkValues& link);

    // Draws a node or shape point; returns the symbol code it was drawn with (0 for a
    // shape point).
    std::int32_t drawthenode(const TNetworkPoint& point, bool multiple);
    // Draws (or with draw false only measures) one symbol at logical (x, y); returns
    // its width and height.
    CanvasSize DrawNodeSymbol(std::int32_t x, std::int32_t y, std::int32_t colour, std::int32_t shape,
                              std::int32_t extent, bool draw, bool isShapePoint, const TNode* node,
                              const TNodeLook* slices);
    // One link from logical A to logical B through `shapePoints` (network units);
    // returns the drawn width (or the extent of the direction mark, whichever is
    // larger) and the rounded straight length plus the drawn width.
    std::pair<std::int32_t, std::int32_t> DrawLinkStyle(CanvasPoint a, CanvasPoint b, std::int32_t colour,
                                                        std::int32_t width, std::int32_t secondWidth,
                                                        bool draw, std::span<TShapePoint* const> shapePoints,
                                                        bool hasarrow);
    // The same with the link's drawn shape points given by position.
    std::pair<std::int32_t, std::int32_t> DrawLinkChain(CanvasPoint a, CanvasPoint b, std::int32_t colour,
                                                        std::int32_t width, std::int32_t secondWidth,
                                                        bool draw, std::span<const TDrawCache::Shape> shapes,
                                                        bool hasarrow);
    // What drawing a link takes that is the same for every link of one look (colour,
    // width, second width, arrow) in one paint.
    struct TLinkPlan {
        std::int32_t colour = 0, w = 0, w2 = 0, penWidth = 1, drawnWidth = 0, markExtent = 0, arrowSize = 0;
        int form = 0;
        Colour col{};
        const TBitmap* tex = nullptr;
        bool banded = false, single = false, markRule = false, skipFirst = false, marksMayHide = false;
    };
    TLinkPlan PlanLink(std::int32_t colour, std::int32_t width, std::int32_t secondWidth, bool hasarrow);
    // Draws one link from canvas A to canvas B through `shapes` as `plan` says.
    void DrawPlannedChain(const TLinkPlan& plan, CanvasPoint a, CanvasPoint b,
                          std::span<const TDrawCache::Shape> shapes);
    void DrawLinkSegment(CanvasPoint a, CanvasPoint b, std::int32_t width, bool textured);
    void drawpolygon(const TNode& node);
    // The polygon through `points` (canvas units) in a polygon style: an open line for
    // the open-line fill, else a closed figure with the style's pen and brush.
    void DrawPolygonStyle(const TPolygonStyle& style, std::span<const CanvasPoint> points);

    // The background pictures: JPEGs then metafiles when JpegFirst, else the other way.
    void DrawBackgrounds();
    // A line from origin to destination for every cell of the window's desire tables,
    // with the width and colour the desire criterion gives it (see the .cpp).
    void DrawDesireLines();
    bool LinkPass(const TRect& rect, bool labelPass);
    bool NodePass(const TRect& rect, bool labelPass);
    bool PolygonPass(const TRect& rect);

    // Draws the passes from `cache` (made ready for the window by its Prepare), after
    // filling the cells this paint needs for `rect`; false leaves the passes to walk the
    // network (a pen plot).
    bool UseCache(TDrawCache* cache, const TRect& rect);

    bool LabelsPending() const { return labelsPending_; }
    bool Aborted() const { return aborted_; }
    void SetInterruptable(bool on) { interruptable_ = on; }

private:
    // Interval numbers of an element's criterion under an interval status, after the
    // not-found rule: i1 is always an interval then; i2 and i3 may be -1.
    struct TIntervals {
        int i1 = -1, i2 = -1, i3 = -1;
        bool hidden = false;
        std::array<double, kMaxCriterionParts + 1> slices{};
    };
    TIntervals Classify(const TNode* node, const TLinkValues* link, const std::string& criterion,
                        const std::array<double, kIntervals + 1>& top,
                        const std::array<double, kIntervals + 1>& bottom, bool showNotFound);
    bool ShouldStop();
    bool NodeRangesExist() const;
    bool LinkRangesExist() const;
    bool node_okay(std::int32_t x, std::int32_t y, int type, const TRect& rect, bool isShapePoint) const;
    bool link_okay(const TRect& linkRect, int type, const TRect& rect) const;
    bool nodelabelcheck(const TNode& node) const;
    bool linklabelcheck(const TLinkValues& link) const;
    bool polygonlabelcheck(const TNode& node) const;
    void LoadElement(const TNode* node, const TLinkValues* link);
    const TBitmap* NodeBitmap(int n) const;
    // What a node drawn with symbol `shape` asks its label to clear.
    std::int32_t LabelSymbol(std::int32_t shape) const;
    TLabelPainter* Labels();
    const TBitmap* LinkBitmap(int n) const;
    // The texture a link of width code `w` is drawn with, or null; `w` becomes the
    // width drawn without one (texture codes lose their offset of 10).
    const TBitmap* LinkTexture(std::int32_t& w) const;
    // What a link of width code `w` asks its label to clear: the width it is drawn
    // with, or its texture's width.
    std::int32_t LabelClearance(std::int32_t w) const;
    const TBitmap& Recoloured(const TBitmap& bitmap, Colour colour);
    void DrawPie(std::int32_t x, std::int32_t y, std::int32_t colour, std::int32_t radius, const TNode* node,
                 const TNodeLook* look);
    void DrawDot(std::int32_t x, std::int32_t y, Colour colour, std::int32_t radius);
    void DirectionMark(CanvasPoint a, CanvasPoint b, CanvasPoint tip, std::int32_t w, Colour colour,
                       std::int32_t penWidth, int form);
    void DrawJpegBackgrounds();
    void DrawMetafileFrames();
    void DrawTexturedSegment(CanvasPoint a, CanvasPoint b, const TBitmap& texture);
    // Whether marks of shape points may be hidden by their link's line of `penWidth` on
    // this canvas (see HiddenMark); brings the device mapping up to date.
    bool MarksMayHide(std::int32_t penWidth);
    // Whether the mark of the shape point chain[k] of a link drawn with a one-pixel line
    // of the mark's colour shows nothing that line does not (after MarksMayHide).
    bool HiddenMark(std::span<const CanvasPoint> chain, std::size_t k) const;

    Canvas& canvas_;
    const TSketchPadWindow& window_;
    const TWindowSettings& s_;
    TPaintSession& session_;
    TPaintScratch ownScratch_;
    TPaintScratch& scratch_;
    bool bigNodes_, bigLinks_;
    bool penPlot_;
    bool monochrome_;
    bool interruptable_ = false;
    bool aborted_ = false;
    bool labelsPending_ = false;
    std::int64_t offX_, offY_;
    std::int32_t nodeMargin_;
    // The canvas keeps only pixels: marks a link's line covers are left out.
    bool marksHide_;
    DeviceMapper device_{IsotropicMapping{}};
    DrawingPalette palette_;
    TNetworkEnvironment env_;
    ExpressionValues values_{};
    ExpressionStrings strings_{};
    AliasCache aliases_;
    std::map<std::pair<std::uint64_t, Colour>, TBitmap> recoloured_;
    TStampCache ownStamps_;
    std::unique_ptr<TLabelDrawer> ownLabels_;
    std::vector<CanvasPoint> chain_;
    std::vector<TDrawCache::Shape> spoints_;
    // The plans of the copy's link looks, by look index, for the paint's link pass.
    std::vector<TLinkPlan> linkPlans_;
    // The nodes of the cells the link pass walked (those the node and polygon passes
    // draw among them), in its order, with their cells and whether they hold a polygon
    // list: the passes after it go through these instead of every point of the cells
    // once more. Kept only when the link pass went through all its cells.
    struct TWalkedNode {
        TNode* node;
        std::int32_t cell;
        bool owner;
    };
    std::vector<TWalkedNode> walked_;
    bool walkedKept_ = false;
    // Whether the polygon pass draws the polygons of `cell` for `rect`.
    bool PolygonCell(const THashEntry& cell, const TRect& rect) const;
    // Whether the polygon pass draws the polygon of `node` for `rect` (its rectangle
    // meets it), and the node pass the node.
    bool PolygonMeets(const TRect& polygon, const TRect& rect) const;
    // Draws the node in the node pass; `last` is the position of the node shown
    // before.
    void NodeOfPass(const TNode& node, const TRect& rect, bool ranges, CanvasPoint& last);
    void PolygonOfPass(TNode& node, const TRect& rect, bool ranges);
    // The copy the passes draw from, or null, and the cells this paint walks in it.
    TDrawCache* cache_ = nullptr;
    std::vector<std::int32_t> walkedCells_;
    // Whether the link, node or polygon pass draws cell `ci` for `rect`.
    bool CellWalked(std::int32_t ci, const TRect& rect) const;
    // Puts the links, nodes and polygons of the cells marked in `fill`, with their
    // looks, into the copy, in the walk's order; false when the copy cannot take them
    // (or the paint was stopped). With `aside` it runs on a thread of its own: it then
    // tells the painting thread each cell it settles, leaves the copy as it is when it
    // falls short, and never calls the painter's stop test.
    bool FillCopy(TDrawCache& c, const std::vector<std::uint8_t>& fill, TAsideFill* aside);
    // The fill running on a thread of its own, or null.
    std::unique_ptr<TAsideFill> aside_;
    // Waits until the fill aside has settled cell `ci`.
    void AwaitCell(std::int32_t ci) const;
    // Waits for the fill aside to end; false when it fell short, and the copy is then
    // emptied and left unused for this paint (the passes walk the network).
    bool FinishAside();
    bool CachedLinkPass(const TRect& rect);
    bool CachedNodePass(const TRect& rect);
    bool CachedPolygonPass(const TRect& rect);
};

// Reads the JPEG pictures named by the window's background slots; a relative name is
// taken from `folder`. A slot whose picture does not load is left empty (its entry stays
// in the settings and is saved); the names of those pictures are returned, for the one
// message that says so.
std::vector<std::string> LoadJpegBackgrounds(TSketchPadWindow& window, const std::string& folder);

// Clamps a colour index from a file or an interval: above 16 gives 16, below 0 gives
// 0 (hidden).
inline std::int32_t ClampColour(std::int32_t c) {
    return c > 16 ? 16 : c < 0 ? 0 : c;
}

} // namespace zr
