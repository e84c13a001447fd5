#pragma once
// Samples of node symbols, link styles and polygon styles for the style choosers,
// drawn by the same routines that draw the network, so that what the person picks is
// what the network shows. The samples are drawn as the "None" width status draws a
// type (codes 1..10 the built-in symbols and widths, 11..250 bitmap code - 10), with
// the colours of the window being styled, or of the palette a dialog holds.

#include "canvas/BitmapLibrary.h"
#include "canvas/Canvas.h"
#include "files/WindowSettings.h"

#include <memory>

namespace zr {

class TSketchPadWindow;
struct TPaintSession;

class TStyleSampler {
public:
    // Samples in the colours of `source` (its custom palette when it uses it for nodes
    // and links). `bitmaps` may be null: bitmap codes then draw their fallback.
    TStyleSampler(const TSketchPadWindow& source, const TBitmapLibrary* bitmaps);
    ~TStyleSampler();
    TStyleSampler(const TStyleSampler&) = delete;
    TStyleSampler& operator=(const TStyleSampler&) = delete;

    // The custom palette samples use from now on (a dialog's working copy).
    void SetCustomColours(const std::array<ColorValue, 26>& colours, bool use);

    // A node symbol of colour index `colour` and code `code`, centred in `box`.
    void NodeSymbol(Canvas& canvas, const CanvasRect& box, std::int32_t colour, std::int32_t code,
                    std::int32_t extent = 7);
    // A link of width code `code` across `box`, from left to right, with its direction
    // arrow when `arrow`.
    void LinkStyle(Canvas& canvas, const CanvasRect& box, std::int32_t colour, std::int32_t code, bool arrow);
    // A polygon style: a rectangle inset in `box` with the style's pen and brush, or its
    // outline alone for the open-line fill.
    void PolygonStyle(Canvas& canvas, const CanvasRect& box, const TPolygonStyle& style);

private:
    std::unique_ptr<TSketchPadWindow> window_;
    std::unique_ptr<TPaintSession> session_;
};

} // namespace zr
