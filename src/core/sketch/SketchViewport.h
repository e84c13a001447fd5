#pragma once
// The viewport of a sketch pad window: how network units map to client pixels and
// back, zooming and scrolling, the drawing cursor and the read-outs, the space
// buttons, the placement frame of a background picture, the plot-margin outline and
// its handles, the pinch gesture and the tool tip of the point under the mouse.
//
// Everything here works on the core window and on the scroll state of its client
// area; the GUI copies its scroll bars into a TClientScroll, calls these and copies
// the result back.

#include "base/Messages.h"
#include "canvas/Canvas.h"
#include "sketch/SketchPadWindow.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zr {

class TBitmapLibrary;

// The drawing cursor stays strictly inside +-512000 network units.
constexpr std::int32_t kCursorLimit = 512000;
// Network units added by a space button.
constexpr std::int32_t kSpaceStep = 80;
// Margin around the network, network units.
constexpr std::int32_t kExtentMargin = 10;
// A zoom state is refused when the screen's width shows more network units than this.
constexpr std::int32_t kLargestZoomedWidth = 320000;

// The scroll state of a window's client area, in pixels: the positions, the size of
// the client area, the ranges (the whole scrollable size; the largest position is the
// range less the client size) and the steps of the scroll arrows; and the width of
// the screen, which decides how far the window may zoom in.
struct TClientScroll {
    std::int32_t h = 0, v = 0;
    std::int32_t clientWidth = 0, clientHeight = 0;
    std::int32_t hRange = 0, vRange = 0;
    std::int32_t hIncrement = 16, vIncrement = 16;
    std::int32_t screenWidth = 1024;

    std::int32_t HMax() const;
    std::int32_t VMax() const;
    // Keeps both positions within 0..their largest.
    void ClampPositions();
};

// --- Mapping -------------------------------------------------------------------------
// f is the window's ViewportFactor.
// Canvas (logical) position of a network point: x + XScroll - Round(h / f).
CanvasPoint NetworkToCanvas(const TSketchPadWindow& w, const TClientScroll& s, std::int32_t x,
                            std::int32_t y);
// Client pixel of a network point: f (x + XScroll) - h, rounded.
CanvasPoint NetworkToPixel(const TSketchPadWindow& w, const TClientScroll& s, std::int32_t x, std::int32_t y);
// Network point of a client pixel: XMin + Round((X + h) / f) - 10.
CanvasPoint PixelToNetwork(const TSketchPadWindow& w, const TClientScroll& s, std::int32_t X, std::int32_t Y);
// Both scroll ranges from the extent and the window's factor.
void SetScrollRange(const TSketchPadWindow& w, TClientScroll& s);

// --- Zoom ------------------------------------------------------------------------------
// The zoom menu caption of state 1..18, and the status text "n:d".
std::string ZoomCaption(int state);
std::string ZoomStatusText(int state);
// Side in pixels of the pointer shapes at a zoom state.
std::int32_t PointerShapeSize(int state);
// Applies zoom state `state`: keeps the scroll proportion, or with `UseCursor` centres
// network point (x, y). Hides the placement frame.
void SetZoom(TSketchPadWindow& w, TClientScroll& s, int state, std::int32_t x, std::int32_t y,
             bool UseCursor);
// Whether the screen allows zoom state `state`; says why not through the host.
bool ZoomOK(MessageHost& host, const TClientScroll& s, int state);
// The zoom menu command: stores and applies the state (out-of-range states give the
// nearest one).
void ResetZoomCheck(TSketchPadWindow& w, TClientScroll& s, int state);
// The largest zoom state at which the whole drawing area (with its margins) fits the
// client area of `s`; 1 when none does.
int FitZoomState(const TModelWindow& w, const TClientScroll& s);
// "Zoom to Network": applies FitZoomState centred on the middle of the drawing area;
// returns the state.
int ZoomToNetwork(TSketchPadWindow& w, TClientScroll& s);
// One zoom step out (`ZoomDown`) or in, centred on network point (x, y).
void ZoomToPoint(TSketchPadWindow& w, TClientScroll& s, MessageHost& host, std::int32_t x, std::int32_t y,
                 bool ZoomDown);
// One zoom step out or in about client pixel (X, Y): the network point under it stays
// under it, as far as the scroll ranges allow (the mouse wheel).
void ZoomAboutPixel(TSketchPadWindow& w, TClientScroll& s, MessageHost& host, std::int32_t X, std::int32_t Y,
                    bool ZoomDown);

// --- Space buttons -----------------------------------------------------------------
// Each adds 80 network units of drawing space on one side without moving the network
// on the screen. West Space widens to the west, the others likewise; the functions
// keep their historical names, which name the opposite side.
void WestButton(TSketchPadWindow& w, TClientScroll& s);  // "East Space": XMax grows
void EastButton(TSketchPadWindow& w, TClientScroll& s);  // "West Space": XMin shrinks
void NorthButton(TSketchPadWindow& w, TClientScroll& s); // "South Space": YMax grows
void SouthButton(TSketchPadWindow& w, TClientScroll& s); // "North Space": YMin shrinks

// --- Drawing cursor and read-outs --------------------------------------------------
enum SnapDirection : int { snapRight = 0, snapLeft = 1, snapUp = 2, snapDown = 3 };

// What an arrow key did and what the GUI still has to do.
struct TSnapResult {
    enum Kind { CursorMoved, MovePointer, FrameMoved } kind = MovePointer;
    // MovePointer: move the mouse pointer by (dx, dy) pixels.
    std::int32_t dx = 0, dy = 0;
    // Select Object has a node or shape point selected: the editing layer moves it by
    // (dx, dy) pixels, as a drag would (the pointer stays).
    bool dragSelection = false;
    // CursorMoved: the cursor position "x,y" for the status bar.
    std::string coordinates;
};
// Moves the drawing cursor (in the plot-cursor modes), the placement frame or the
// mouse pointer by the snap distance. A frame moved by a key marks the network
// changed.
TSnapResult SnapCursor(TSketchPadWindow& w, const TClientScroll& s, int direction, std::int32_t snap);
// Puts the drawing cursor at network point (x, y) (the Coordinates dialog): refused
// beyond the cursor limits; the drawing area grows to hold it.
enum class TCursorMove { Refused, Moved, AreaGrew };
TCursorMove MoveDrawingCursor(TSketchPadWindow& w, std::int32_t x, std::int32_t y);
// "&Dark Cursor" and "Show Plot &Margins".
void ToggleDarkCursor(TSketchPadWindow& w);
void ToggleShowMargins(TSketchPadWindow& w);
// The paint entry's viewport: sets ViewportFactor and the bar positions of the zoom
// and scroll positions in `s`, and answers the client area in canvas units before the
// bar subtraction (the rectangle to paint).
TRect BeginPaint(TSketchPadWindow& w, const TClientScroll& s);
// --- Repaint of a change ------------------------------------------------------------
// What a change of the network asks a window to repaint: the whole client area, or
// pieces of it (client pixels, right and bottom exclusive; none when nothing of the
// change shows).
struct TRepaintAreas {
    bool whole = false;
    std::vector<TRect> pieces;
};
// How far, in network units, each side of a damaged area is widened so that it holds
// everything drawn for the elements inside it: the worst node symbol, link width and
// polygon border of the window, and the label margins on that side. The window's worst
// sizes and label extents are brought up to date first.
struct TRepaintMargins {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};
TRepaintMargins RepaintMargins(TSketchPadWindow& w, const TBitmapLibrary* bitmaps);
// Client pixels a pen or a glyph may spill beyond the units it was given.
constexpr std::int32_t kRepaintPixelPad = 3;
// Turns the damage of `change` (network units) into client pixel pieces, each widened
// by the repaint margins and clipped to the client area of `s`. The whole area when
// the change says so, or when the pieces cover more than half of it.
TRepaintAreas RepaintAreas(TSketchPadWindow& w, const TClientScroll& s, const TNetworkChange& change,
                           const TBitmapLibrary* bitmaps);
// Whether client pixel pieces, taken together, cover more than half of the client area.
bool CoverMoreThanHalf(const std::vector<TRect>& pieces, const TClientScroll& s);
// A client pixel rectangle, grown by kRepaintPixelPad, in canvas units before the
// scroll-bar subtraction (what PaintPieces takes): elements whose drawing may spill a
// pixel into it are drawn too.
TRect PixelsToCanvas(const TSketchPadWindow& w, const TClientScroll& s, const TRect& pixels);

// "x,y" of the drawing cursor.
std::string CursorText(const TModelWindow& w);
// Grows the extent to hold the drawing cursor; true when it changed.
bool AdjustExtents(TModelWindow& w);
// A network rectangle in canvas units, grown by `buffer` units.
TRect adjustrectangle(const TModelWindow& w, const TRect& rect, std::int32_t buffer);
// Stores the network position of client pixel (X, Y) as the last mouse position and
// answers its read-out "x, y".
std::string MouseReadout(TSketchPadWindow& w, const TClientScroll& s, std::int32_t X, std::int32_t Y);
// Draws the cross-hair of the drawing cursor in exclusive-or mode (drawing it twice
// erases it). The canvas must have the window's factor mapping.
void DrawPlotCursor(Canvas& canvas, const TSketchPadWindow& w, const TClientScroll& s, Colour windowColour);
// Where the anchors of a pending operation (the first node or shape point picked) are
// marked over the window's picture: client-pixel squares the size of the node symbol,
// in palette colour 22. Empty when nothing is picked.
std::vector<TRect> AnchorMarks(const TSketchPadWindow& w, const TClientScroll& s);
// The tool tip of the node or shape point under the last mouse position; nullopt when
// there is none. Raw model text.
std::optional<std::string> GenerateHint(TSketchPadWindow& w);

// --- Pinch gesture --------------------------------------------------------------------
class TPinchTracker {
public:
    // The gesture starts with the fingers `distance` pixels apart around `first`.
    void Begin(std::int32_t distance, CanvasPoint first);
    struct TSteps {
        int count = 0; // zoom steps to take, 0..4
        bool zoomDown = false;
        std::int32_t x = 0, y = 0; // network centre of the steps
    };
    // A later event. Each of the distances 30, 60, 90 and 120 pixels the fingers moved
    // since the last step is one step, out when they moved together. A slow gesture
    // gathers its movement until it reaches a step.
    TSteps Update(const TSketchPadWindow& w, const TClientScroll& s, std::int32_t distance,
                  CanvasPoint second);

    CanvasPoint FFirstPoint, FSecondPoint, ZoomCenter;
    std::int32_t FLastDistance = 0, StartDistance = 0;

private:
    bool hasSecond_ = false;
};

// --- Background placement frame --------------------------------------------------------
enum FrameShape : int {
    ShapeNone,
    ShapeFrame,
    ShapeTop,
    ShapeBottom,
    ShapeLeft,
    ShapeRight,
    ShapeTopLeft,
    ShapeTopRight,
    ShapeBottomLeft,
    ShapeBottomRight,
};
constexpr int kFrameShapes = 10; // index 0 unused
constexpr std::int32_t kHandleSize = 7;

// The nine shapes around FrameRect, client pixels, right and bottom exclusive.
std::array<TRect, kFrameShapes> FrameShapes(const TRect& frame);
// The shape under client pixel (x, y) of a visible frame: handles before the frame.
int FrameShapeAt(const TSketchPadWindow& w, std::int32_t x, std::int32_t y);
// The width and height of the picture being placed (0 when it is not loaded).
std::array<std::int32_t, 2> PlacedPictureSize(const TSketchPadWindow& w);
// Starts placing JPEG (or metafile) background `slot`: the frame shows its rectangle.
void BeginPlacement(TSketchPadWindow& w, const TClientScroll& s, bool metafile, int slot);
// Shows or hides the frame; hiding ends the placement.
void FrameVisible(TSketchPadWindow& w, bool MakeVisible);
// FrameRect from SketchRect.
void PositionFrame(TSketchPadWindow& w, const TClientScroll& s);
// Which sides of the frame were swapped by AlignFrame.
struct TFrameFlips {
    bool horizontal = false, vertical = false;
};
// SketchRect from FrameRect (sides that crossed are swapped), then the position of the
// picture being placed and, with AdjHoriz or AdjVert, its scales.
TFrameFlips AlignFrame(TSketchPadWindow& w, const TClientScroll& s, bool AdjHoriz, bool AdjVert);
// Removes the picture being placed: position 0, 0, scales 1, no name, no picture; the
// frame is hidden and the network marked changed. False when none is being placed.
bool DeleteBackground(TSketchPadWindow& w);

// A drag of one of the frame's shapes with the mouse.
class TFrameDrag {
public:
    // Starts a drag when (x, y) is on a shape of the visible frame.
    bool Press(const TSketchPadWindow& w, std::int32_t x, std::int32_t y);
    void Move(TSketchPadWindow& w, const TClientScroll& s, std::int32_t x, std::int32_t y);
    // Ends the drag: aligns once more and marks the network changed.
    void Release(TSketchPadWindow& w, const TClientScroll& s, std::int32_t x, std::int32_t y);
    bool BeginMove() const { return shape_ != ShapeNone; }
    int Shape() const { return shape_; }

private:
    void Apply(TSketchPadWindow& w, const TClientScroll& s, std::int32_t x, std::int32_t y);
    int shape_ = ShapeNone;
    std::int32_t Shapex = 0, Shapey = 0; // press point
    TRect start_;
};

// --- Plot margins ------------------------------------------------------------------------
constexpr std::int32_t kMarginBarSize = 9;

// Height of the plot title in inches (0 without a title).
double TitleHeight(const TSketchPadWindow& w);
// The margin outline in canvas units, and which of its edges are drawn (a side beyond
// the canvas limit lies 10 units further out and its edge is left out).
struct TMarginOutline {
    TRect rect;
    bool left = true, top = true, right = true, bottom = true;
};
TMarginOutline MarginOutline(const TSketchPadWindow& w, const TClientScroll& s);
// Draws the outline in exclusive-or mode; drawing it twice erases it.
void DrawMargins(Canvas& canvas, const TSketchPadWindow& w, const TClientScroll& s, Colour windowColour);
// The two handles in client pixels, right and bottom exclusive: TopBar at the image
// origin's corner of the printable area, BottomBar inside its bottom-right corner.
struct TMarginBars {
    TRect TopBar, BottomBar;
};
TMarginBars PositionMarginBars(const TSketchPadWindow& w, const TClientScroll& s);
// Takes the margins from a handle at `bar` (client pixels) and answers its hint.
std::string ResetMargins(TSketchPadWindow& w, const TClientScroll& s, bool IsTop, const TRect& bar);

} // namespace zr
