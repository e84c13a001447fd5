/*
 * Supplies the two fixed palettes, the routines that reset labels, widths and display settings to
 * a new network's values, and the conversions between polygon styles and the fill and outline
 * codes of the network file. The constructor runs SetDisplayDefaults, while TLabelSettings and
 * widthdata reset themselves through Clear and ClearIntervals. Each Set routine reads a file code
 * and its Code partner writes one back, so codes 0..8 of fill and 0..10 of outline round-trip.
 */
#include "files/WindowSettings.h"

namespace zr {

const std::array<ColorValue, 26> kDrawingPalette = {
    0xFFFFFF, 0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x7F0000, 0x007F00, 0x00007F, 0x7F007F,
    0x7F7F7F, 0xFF00FF, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x7F7F00,
    0x007F7F, 0xBFBFBF, 0xFFFF00, 0x00FFFF, 0x00FFFF, 0x7F0000, 0xFFFFFF, 0xFF0000,
};

const std::array<ColorValue, 16> kPiePalette = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

void TLabelSettings::Clear() {
    labelnodes = {};
    labellinks = {};
    NodeLabelFonts = {};
    LinkLabelFonts = {};
    firstlabel = ontop;
    SuppressAllLabels = false;
    rotatelinklabels = false;
    RoundedNumbers = false;
    LabelOpaque = false;
    NodeLabelPosition = 1;
    LinkLabelPosition = 1;
    RealPrecision = 15;
    NodeLabelLength = 30;
    LinkLabelLength = 30;
    // Slot 0 is named "0. Arial", slots 1..9 take a digit prefix and slots 10 and 11 take letters,
    // e.g. slot 11 gives 'a' + 1 and so "b. Unassigned".
    for (int slot = 0; slot < kFontSlots; ++slot) {
        LogFontArray[static_cast<std::size_t>(slot)] = TLogFont{};
        FontColorArray[static_cast<std::size_t>(slot)] = 0;
        std::string name;
        if (slot == 0)
            name = "0. Arial";
        else
            name = std::string(1, slot < 10 ? static_cast<char>('0' + slot)
                                            : static_cast<char>('a' + slot - 10)) +
                   ". Unassigned";
        FontNames[static_cast<std::size_t>(slot)] = name;
    }
    // The title slot gets height -32, while every other slot keeps TLogFont's -17.
    LogFontArray[kTitleFontSlot].Height = -32;
}

void widthdata::ClearIntervals() {
    linktop = {};
    linkbottom = {};
    nodetopf = {};
    nodebottomf = {};
    linkcriterion = {};
    nodecriterion = {};
    desirecriterion.clear();
    // Fills all 41 entries, index 0 included, so each interval maps to itself; index 0 is then set
    // to 1.
    for (int i = 0; i <= kIntervals; ++i) {
        nodeactual[static_cast<std::size_t>(i)] = i;
        linkactual[static_cast<std::size_t>(i)] = i;
    }
    nodeactual[0] = 1;
    linkactual[0] = 1;
    linkwidthstatus = nonee;
    nodewidthstatus = nonee;
    linknotfoundaction = true;
    nodenotfoundaction = true;
    alinklegend = legendrecord{};
    anodelegend = legendrecord{};
    nodelegend = {};
    linklegend = {};
}

// Brush 8 maps to code 8 and bitmap brushes 11 and above pass through unchanged; brushes 9 and 10
// give code 0.
std::int32_t PolygonFillCode(const TPolygonStyle& s) {
    switch (s.brushstyle) {
    case 0:
        return 1; // solid
    case 1:
        return 0; // clear
    case 2:
        return 6; // horizontal
    case 3:
        return 7; // vertical
    case 4:
        return 5; // forward diagonal
    case 5:
        return 2; // backward diagonal
    case 6:
        return 3; // cross
    case 7:
        return 4; // diagonal cross
    case 8:
        return 8; // open chain
    default:
        return s.brushstyle >= 11 ? s.brushstyle : 0;
    }
}

void SetPolygonFill(TPolygonStyle& s, std::int32_t code) {
    // Inverse of PolygonFillCode's switch, e.g. code 2 gives brush 5, and brush 5 gives back code
    // 2.
    static constexpr std::uint8_t kBrushOfCode[] = {1, 0, 5, 6, 7, 4, 2, 3, 8};
    // Negative codes, 9, 10 and anything above 250 all fall to brush 1.
    if (code >= 0 && code <= 8)
        s.brushstyle = kBrushOfCode[code];
    else if (code >= 11 && code <= 250)
        s.brushstyle = static_cast<std::uint8_t>(code);
    else
        s.brushstyle = 1; // no fill
}

std::int32_t PolygonOutlineCode(const TPolygonStyle& s) {
    switch (s.penstyle) {
    case psClear:
        return 0;
    case psDash:
        return 7;
    case psDot:
        return 8;
    case psDashDot:
        return 9;
    case psDashDotDot:
        return 10;
    default:
        // Solid (and any other style) maps to its width clamped to 1..6, e.g. width 9 gives code 6
        // and width 0 gives 1.
        return s.penwidth < 1 ? 1 : s.penwidth > 6 ? 6 : s.penwidth;
    }
}

void SetPolygonOutline(TPolygonStyle& s, std::int32_t code) {
    // Width resets first, so clear and dashed styles always end with width 1; only codes 1..6
    // change it.
    s.penwidth = 1;
    if (code == 0) {
        s.penstyle = psClear;
    } else if (code >= 1 && code <= 6) {
        s.penstyle = psSolid;
        s.penwidth = code;
    } else if (code >= 7 && code <= 10) {
        // Relies on psDash..psDashDotDot being consecutive, e.g. code 9 gives psDash + 2,
        // psDashDot.
        s.penstyle = psDash + (code - 7);
    } else {
        s.penstyle = psSolid;
    }
}

// Any code outside 1..4, including 0, gives "Pixels", the caption ScaleString starts with.
std::string ScaleUnitName(std::int32_t units) {
    switch (units) {
    case 1:
        return "Miles";
    case 2:
        return "Feet";
    case 3:
        return "Kilometers";
    case 4:
        return "Meters";
    default:
        return "Pixels";
    }
}

TWindowSettings::TWindowSettings() {
    SetDisplayDefaults();
}

void TWindowSettings::SetDisplayDefaults() {
    customcolors = kDrawingPalette;
    for (int i = 11; i <= 16; ++i)
        customcolors[static_cast<std::size_t>(i)] = 0;
    for (auto& st : polygonstyles)
        st = TPolygonStyle{};
    // Index 41 is the highlight style; 8355584 is 0x7F7F00, kDrawingPalette entry 17.
    TPolygonStyle& highlight = polygonstyles[kPolygonStyles - 1];
    highlight.pencolor = 8355584;
    highlight.brushcolor = 8355584;
    highlight.penstyle = psSolid;
    highlight.brushstyle = 7; // diagonal cross
    entitypolygonstyles = {};
    PolygonLayerIsFirst = true;
    PolygonsAreOpaque = false;
    // Layer 0 gets an empty name; layers 1..10 get "1".."9" and "A".
    static const char* const kLayerNames[] = {"", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A"};
    for (int i = 0; i <= 10; ++i) {
        layernames[static_cast<std::size_t>(i)] = kLayerNames[i];
    }
}

} // namespace zr
