#pragma once
// The fixed colour tables every window draws with.
//
// The drawing palette: colour numbers 0..25 used by styles, labels, legends and the
// drawing cursor. Number 0 is the window colour of the system (colour 0 means "draw
// nothing"), 1..16 are the base colours users choose from, 17..25 are reserved marks:
// 17 active polygon corner or owner, 19 ghost links, 20 a node on the spot of the one
// before, 22 the selection, 23 and 25 the light and dark drawing cursor, 24 white.
//
// The pie palette: the sixteen colours that pie slices choose from.

#include "canvas/Colour.h"

#include <array>

namespace zr {

inline constexpr int DrawingPaletteSize = 26;
using DrawingPalette = std::array<Colour, DrawingPaletteSize>;

// The drawing palette with `windowColour` as entry 0.
constexpr DrawingPalette MakeDrawingPalette(Colour windowColour) {
    return {windowColour, 0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x7F0000, 0x007F00, 0x00007F, 0x7F007F,
            0x7F7F7F,     0xFF00FF, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x7F7F00,
            0x007F7F,     0xBFBFBF, 0xFFFF00, 0x00FFFF, 0x00FFFF, 0x7F0000, 0xFFFFFF, 0xFF0000};
}

// A window's own palette as a new network starts it: the drawing palette with entries
// 11..16 black.
constexpr DrawingPalette MakeCustomPalette(Colour windowColour) {
    DrawingPalette p = MakeDrawingPalette(windowColour);
    for (int i = 11; i <= 16; ++i)
        p[i] = 0;
    return p;
}

inline constexpr std::array<Colour, 16> PiePalette = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

} // namespace zr
