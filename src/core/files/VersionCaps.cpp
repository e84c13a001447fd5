#include "files/VersionCaps.h"

#include <array>
#include <cstring>
#include <limits>

namespace zr {

namespace {

// Built step by step, each version adding what it brought to the one before.
std::array<TVersionCaps, 10> BuildTable() {
    std::array<TVersionCaps, 10> t{};
    TVersionCaps c{};
    // Versions 1-2: real attributes only, no settings, the elements and nothing after.
    c.version = 1;
    c.header = "ZOZ 1.0";
    c.extension = ".dt1";
    c.saveAsName = "Versions 1-2";
    c.formats = "R";
    c.maxShape = 10;
    c.maxCount = 10;
    c.typeLinePadding = true;
    c.systemAttributes = 10;
    c.categoryChars = 6;
    c.maxSelectionCode = 105;
    c.widthClasses = 10;
    c.maxShowAEnd = 4;
    c.customColors = 15;
    c.maxPolygonStyle = 10;
    c.nodeTerminator = "FALSE 0 0 0 0 0 0";
    c.linkTerminator = "FALSE 0 0 0 0 0 0 0 0";
    c.nodeFormatZeros = 11;
    c.linkFormatZeros = 9;
    t[1] = c;
    t[2] = c;

    // Versions 3-4: format letters (real and category), worksheet subsets.
    c.version = 3;
    c.header = "ZOZ 1.03";
    c.extension = ".dt2";
    c.saveAsName = "Versions 3-4";
    c.formats = "RC";
    c.formatLetters = true;
    c.subsets = true;
    t[3] = c;

    // Version 5: the settings sections, extents and format records.
    c.version = 4;
    c.header = "ZOZ 1.04";
    c.extension = ".dt3";
    c.saveAsName = "Version 5";
    c.settings = true;
    t[4] = c;

    // Version 5.1: integer and date/time formats, layers, polygon search, first label.
    c.version = 5;
    c.header = "ZOZ 1.05";
    c.extension = ".dt4";
    c.saveAsName = "Version 5.1";
    c.formats = "RCIDXT";
    c.firstlabel = true;
    c.usePolygonColors = true;
    c.layers = true;
    c.polygonSearch = true;
    t[5] = c;

    // Version 6: 35 network-wide and 100 type attributes, 8 category characters, hints,
    // 1/0 record marks, shape points, templates, backgrounds, 16 custom colours, 41
    // polygon styles, 40 width classes, selection codes above 10.
    c.version = 6;
    c.header = "ZOZ 1.06";
    c.extension = ".dt5";
    c.saveAsName = "Version 6";
    c.maxCount = 100;
    c.typeLinePadding = false;
    c.systemAttributes = 35;
    c.categoryChars = 8;
    c.hints = true;
    c.realPrecision = true;
    c.highSelectionCodes = true;
    c.widthClasses = 40;
    c.arrowWidthStatus = true;
    c.secondDisplayLine = true;
    c.customColors = 16;
    c.maxPolygonStyle = 40;
    c.shortPathLists = true;
    c.backgrounds = true;
    c.integerFirstField = true;
    c.templates = true;
    c.shapePoints = true;
    c.nodeTerminator = "0 0 0 0 0 0 0";
    c.linkTerminator = "0 0 0 0 0 0 0 0 0 0";
    t[6] = c;

    // Version 7: arrows and shapes above 10, shape-point vertices, notes and offsets,
    // description, width legends, fill patterns, layer thresholds, codes 106-107.
    c.version = 7;
    c.header = "ZOZ 1.07";
    c.extension = ".dt6";
    c.saveAsName = "Version 7";
    c.arrows = true;
    c.maxShape = std::numeric_limits<std::int32_t>::max();
    c.widthLegends = true;
    c.maxShowAEnd = 5;
    c.fillPatterns = true;
    c.layerThresholds = true;
    c.description = true;
    c.shapePointVertices = true;
    c.formatNotes = true;
    c.maxSelectionCode = 107;
    c.nodeFormatZeros = 14;
    c.linkFormatZeros = 13;
    t[7] = c;

    // Version 8: long/lat, long texts, strings, pie lists, locks, codes 108-110,
    // coverage names, full path lists, pie colours, desire lines.
    c.version = 8;
    c.header = "ZOZ 1.08";
    c.extension = ".dt7";
    c.saveAsName = "Version 8";
    c.formats = "RCIDXTS";
    c.pieLists = true;
    c.wideSystemFields = true;
    c.maxSelectionCode = 110;
    c.coverageNames = true;
    c.shortPathLists = false;
    c.longLatSection = true;
    c.longLat = true;
    c.longTexts = true;
    c.lockFlags = true;
    c.nodeTerminator = "0 0 0 0 0 0 0 0 0 0";
    c.nodeFormatZeros = 15;
    c.linkFormatZeros = 14;
    t[8] = c;

    // Version 9: aliases, extract settings, no terminator after the link formats.
    c.version = 9;
    c.header = "ZOZ 1.09";
    c.extension = ".dta";
    c.saveAsName = "ZOZ Network";
    c.aliases = true;
    c.extract = true;
    c.linkFormatZeros = 0;
    t[9] = c;
    return t;
}

const std::array<TVersionCaps, 10> kTable = BuildTable();

} // namespace

bool TVersionCaps::Holds(char format) const {
    return format != '\0' && std::strchr(formats, format) != nullptr;
}

std::int32_t TVersionCaps::WrittenSelection(std::int32_t code) const {
    if (code > maxSelectionCode) return 0;
    if (!highSelectionCodes) {
        if (code >= 11 && code <= 100) return 10;
        if (code > 100) return code - 90;
    }
    return code;
}

std::int32_t TVersionCaps::ReadSelection(std::int32_t code) const {
    // A code beyond every label code selects none (and is never moved past 32 bits).
    if (!highSelectionCodes && code > 10) return code <= maxSelectionCode ? code + 90 : 0;
    return code;
}

const TVersionCaps& VersionCaps(int v) {
    return v >= 1 && v <= 9 ? kTable[static_cast<std::size_t>(v)] : kTable[kCurrentVersion];
}

int VersionOfHeader(std::string_view line) {
    for (int v = 1; v <= 9; ++v)
        if (v != 2 && line == kTable[static_cast<std::size_t>(v)].header) return v;
    return 0;
}

} // namespace zr
