#pragma once
// The surface every picture of a network is drawn on: the screen, printers, PDF and
// SVG files, PNG images and, in tests, a recording of the calls.
//
// Everything is given in logical units. An isotropic mapping turns logical units into
// device pixels: one scale for both axes, taken from the window and viewport extents
// (the smaller of the two ratios when they differ), with the window origin moved onto
// the viewport origin. Pens, brushes, the font and the colours are current state, set
// before the calls that use them, as on a classic drawing context:
//
// - pens have a width in logical units (0 means one device pixel; every pen is at
//   least one pixel wide whatever the scale), a style and a mode: copy, exclusive-or
//   (drawing the same thing twice restores what was there) or not (inverts what is
//   under the pen, whatever its colour); the mode applies to lines and figures
//   (outline and fill), while text, FillRect and bitmaps always copy; pens wider than
//   a pixel have round ends and joins;
// - brushes are solid, clear, one of the six hatches, or a bitmap pattern; hatches
//   and patterns are laid out in device pixels;
// - the background mode decides whether the gaps of hatches, dashed pens and text
//   cells are filled with the background colour (opaque) or left alone (transparent,
//   the starting state, with white as background colour);
// - rectangles and ellipses are given by their bounding box with the right and
//   bottom edges excluded; lines include both end points;
// - pies and arcs are given by the bounding box of their ellipse and two radial
//   points: the figure runs counter-clockwise (as seen on the screen) from the
//   direction of the first point to that of the second; equal points give the whole
//   ellipse;
// - text is single-byte Windows-1252, drawn at a reference point with a horizontal
//   and vertical alignment and turned counter-clockwise by the font's escapement in
//   tenths of degrees;
// - bitmaps are stretched into a logical rectangle (mirrored when right < left or
//   bottom < top) and drawn opaque or transparent, where transparent leaves out every
//   pixel of the bitmap's own transparent colour (its bottom-left pixel).

#include "base/Round.h"
#include "canvas/Bitmap.h"
#include "canvas/Colour.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zr {

struct CanvasPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const CanvasPoint&, const CanvasPoint&) = default;
};

// Left and top inclusive, right and bottom exclusive.
struct CanvasRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const CanvasRect&, const CanvasRect&) = default;
};

struct CanvasSegment {
    CanvasPoint a;
    CanvasPoint b;
    friend bool operator==(const CanvasSegment&, const CanvasSegment&) = default;
};

struct CanvasSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const CanvasSize&, const CanvasSize&) = default;
};

// Logical-to-device mapping. Device = (logical - windowOrg) * scale + viewportOrg,
// rounded to whole pixels with halves to even.
struct IsotropicMapping {
    CanvasSize windowExt{1, 1};
    CanvasSize viewportExt{1, 1};
    CanvasPoint windowOrg;
    CanvasPoint viewportOrg;

    // Device pixels per logical unit on each axis (signed: a negative extent turns the
    // axis round). Both have the same magnitude.
    double ScaleX() const;
    double ScaleY() const;
    CanvasPoint ToDevice(CanvasPoint p) const;
    // Device point back to logical units (rounded).
    CanvasPoint ToLogical(CanvasPoint device) const;
    // Width in logical units to device pixels, never below one.
    std::int32_t PenPixels(std::int32_t logicalWidth) const;
    friend bool operator==(const IsotropicMapping&, const IsotropicMapping&) = default;
};

// A mapping's ToDevice with its scales worked out once, for code that maps many
// points: the same device points.
class DeviceMapper {
public:
    explicit DeviceMapper(const IsotropicMapping& m)
        : mapping_(m), sx_(m.ScaleX()), sy_(m.ScaleY()), magnitude_(std::abs(sx_)) {}
    const IsotropicMapping& Mapping() const { return mapping_; }
    // Device pixels per logical unit.
    double Magnitude() const { return magnitude_; }
    CanvasPoint ToDevice(CanvasPoint p) const { return {X(p.x), Y(p.y)}; }
    std::int32_t X(std::int32_t x) const {
        return Round((double(x) - mapping_.windowOrg.x) * sx_ + mapping_.viewportOrg.x);
    }
    std::int32_t Y(std::int32_t y) const {
        return Round((double(y) - mapping_.windowOrg.y) * sy_ + mapping_.viewportOrg.y);
    }

private:
    IsotropicMapping mapping_;
    double sx_, sy_, magnitude_;
};

IsotropicMapping MakeMapping(CanvasSize windowExt, CanvasSize viewportExt, CanvasPoint windowOrg = {},
                             CanvasPoint viewportOrg = {});
// The sketch pad's mapping for `factor` pixels per unit: window extent 288 by 288,
// viewport extent Round(288 x factor) both ways, origins 0.
IsotropicMapping FactorMapping(double factor);

enum class PenStyle : std::uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, Clear };
enum class PenMode : std::uint8_t { Copy, Xor, Not };

// In the order of the brush codes 0..7 that styles are stored with.
enum class BrushStyle : std::uint8_t {
    Solid,
    Clear,
    Horizontal,
    Vertical,
    ForwardDiagonal,  // lines falling from top left to bottom right
    BackwardDiagonal, // lines rising from bottom left to top right
    Cross,
    DiagonalCross,
    // The pattern `bitmap` repeated from the device origin. Not a stored code: 8 and
    // above mean other things in polygon styles.
    Bitmap = 100,
};

enum class BackgroundMode : std::uint8_t { Transparent, Opaque };
enum class HAlign : std::uint8_t { Left, Centre, Right };
enum class VAlign : std::uint8_t { Top, Baseline, Bottom };

struct Pen {
    Colour colour = 0;
    std::int32_t width = 1;
    PenStyle style = PenStyle::Solid;
    PenMode mode = PenMode::Copy;
    friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
    BrushStyle style = BrushStyle::Solid;
    Colour colour = 0xFFFFFF;
    // The pattern of BrushStyle::Bitmap; the caller keeps it alive while it is selected.
    const TBitmap* bitmap = nullptr;
    friend bool operator==(const Brush&, const Brush&) = default;
};

// The writing system a font slot's character set asks for. The face a slot names is
// used when it writes that script; otherwise the screen picks one that does.
enum class TextScript : std::uint8_t {
    Latin,
    Symbol,
    Japanese,
    Korean,
    SimplifiedChinese,
    TraditionalChinese,
    Greek,
    Vietnamese,
    Hebrew,
    Arabic,
    Cyrillic,
    Thai,
};

// The script of a font character set number as fonts store it (0 the usual one,
// 128 Japanese, 161 Greek, 204 Cyrillic, ...). Numbers that name no script, and the
// Latin variants (Turkish, Baltic, Central European), give Latin.
TextScript ScriptOfCharSet(std::uint8_t charSet);

// The script's name, as notes to the user give it ("Greek").
const char* ScriptName(TextScript script);

struct FontSpec {
    std::string face = "Arial";
    // Logical units; negative: height of the characters, positive: height of the
    // character cell (characters plus internal leading). 0 gives a default size.
    std::int32_t height = -17;
    std::int32_t weight = 400; // 700 is bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    // Counter-clockwise turn of the text line, tenths of degrees.
    std::int32_t escapement = 0;
    TextScript script = TextScript::Latin;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// Of the current font, in logical units.
struct TextMetrics {
    std::int32_t height = 0; // ascent + descent
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    std::int32_t internalLeading = 0;
    std::int32_t externalLeading = 0;
    std::int32_t averageCharWidth = 0;
};

enum class BitmapMode : std::uint8_t { Opaque, Transparent };

class Canvas {
public:
    virtual ~Canvas() = default;

    // Mapping and clipping.
    virtual void SetMapping(const IsotropicMapping& mapping) = 0;
    virtual const IsotropicMapping& Mapping() const = 0;
    // Restricts drawing to a logical rectangle; ClearClip draws everywhere again.
    virtual void SetClipRect(const CanvasRect& rect) = 0;
    virtual void ClearClip() = 0;
    // The logical rectangle that drawing can reach: the clip rectangle, or the whole
    // device when there is none.
    virtual CanvasRect ClipBox() const = 0;

    // State.
    virtual void SetPen(const Pen& pen) = 0;
    virtual void SetBrush(const Brush& brush) = 0;
    virtual void SetBackground(BackgroundMode mode, Colour colour) = 0;
    virtual void SetFont(const FontSpec& font) = 0;
    virtual void SetTextColour(Colour colour) = 0;
    virtual void SetTextAlign(HAlign horizontal, VAlign vertical) = 0;
    virtual const Pen& CurrentPen() const = 0;
    virtual const Brush& CurrentBrush() const = 0;
    virtual const FontSpec& CurrentFont() const = 0;

    // Lines with the pen.
    virtual void DrawLine(CanvasPoint a, CanvasPoint b) = 0;
    // Every segment of the list, as one batch.
    virtual void DrawLines(std::span<const CanvasSegment> segments) = 0;
    virtual void DrawPolyline(std::span<const CanvasPoint> points) = 0;
    virtual void DrawArc(const CanvasRect& bounds, CanvasPoint start, CanvasPoint end) = 0;

    // Figures filled with the brush and outlined with the pen.
    virtual void DrawPolygon(std::span<const CanvasPoint> points) = 0;
    virtual void DrawRectangle(const CanvasRect& rect) = 0;
    virtual void DrawEllipse(const CanvasRect& bounds) = 0;
    virtual void DrawPie(const CanvasRect& bounds, CanvasPoint start, CanvasPoint end) = 0;
    // Fills with a colour, ignoring pen and brush.
    virtual void FillRect(const CanvasRect& rect, Colour colour) = 0;

    // Text with the font, text colour, alignment and background.
    virtual void DrawText(CanvasPoint at, std::string_view cp1252) = 0;
    virtual CanvasSize TextExtent(std::string_view cp1252) = 0;
    virtual TextMetrics Metrics() = 0;

    // Bitmaps stretched into `dest` (one bitmap pixel per logical unit when the
    // rectangle has the bitmap's size).
    virtual void DrawBitmap(const TBitmap& bitmap, const CanvasRect& dest, BitmapMode mode) = 0;

    // Single pixels: set in a pen mode (the colour is ignored by PenMode::Not); read
    // back where the device keeps its pixels (nothing on printers and files).
    virtual void SetPixel(CanvasPoint p, Colour colour, PenMode mode) = 0;
    virtual std::optional<Colour> GetPixel(CanvasPoint p) = 0;

    // Whether the device keeps nothing but its pixels, each the colour drawn last (an
    // image). Drawing may then leave out a figure that lies on no pixel but those the
    // next figure sets in the same colour. Printers, files and recordings keep every
    // figure: false.
    virtual bool PixelsOnly() const { return false; }
};

// Bounding box (right and bottom excluded) of a bitmap drawn unscaled at `topLeft`.
inline CanvasRect BitmapRect(const TBitmap& bitmap, CanvasPoint topLeft) {
    return {topLeft.x, topLeft.y, topLeft.x + bitmap.Width(), topLeft.y + bitmap.Height()};
}

} // namespace zr
