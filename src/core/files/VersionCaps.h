#pragma once
// What each version of the network file can hold. Every reader and writer of the
// network file asks this table instead of testing version numbers: a field that a
// version lacks is reduced by the writer and filled with its default by the reader.
//
// Version codes are those of the header line: 1 ("ZOZ 1.0"), 3 ("ZOZ 1.03") up to 9
// ("ZOZ 1.09", the current format). Code 2 is written like 1 and never read.

#include <cstdint>
#include <string_view>

namespace zr {

struct TVersionCaps {
    int version;
    const char* header;     // the first line of the file
    const char* extension;  // the "Save As" file type of the version
    const char* saveAsName; // its name in the "Save As" list

    // --- Schema, network-wide attributes and values ---------------------------------
    // The attribute formats the version holds; any other format is written as R (with
    // the value 0 unless the format is numeric, as I is).
    const char* formats;
    bool formatLetters;    // attribute lines carry a format letter (before: all real)
    bool subsets;          // worksheet rows carry the category subset
    bool hints;            // worksheet rows are followed by a hint line
    bool aliases;          // type and attribute aliases (10 characters after the name)
    bool pieLists;         // a pie line follows each type line
    bool arrows;           // link types carry the arrow flag (shape + 1000)
    std::int32_t maxShape; // largest shape number on a type line
    std::int32_t maxCount; // largest colour and attribute count on a type line; also the
                           // most values per element and search criteria per type
    bool typeLinePadding;  // nine blanks end a type line
    int systemAttributes;  // network-wide attribute lines
    int categoryChars;     // characters of a category value (and most category variables)
    bool wideSystemFields; // network-wide category and date lines keep their full
                           // blank runs before the worksheet count

    // --- Settings sections ----------------------------------------------------------
    bool settings;                 // labels, widths, display and plot, search criteria; the
                                   // extents line and the format records after the links
    bool firstlabel;               // first-label position combined into the label settings
    bool realPrecision;            // the RealPrecision line
    bool highSelectionCodes;       // label selection codes above 10 as they are (before: 11-100
                                   // as 10, above 100 less 90)
    std::int32_t maxSelectionCode; // codes above it are written as 0
    int widthClasses;              // intervals of the widths section
    bool widthLegends;             // legend lines of the widths section and the legend positions
    bool arrowWidthStatus;         // link width status 4 (before: written as 2)
    std::int32_t maxShowAEnd;      // largest A-end mark (before 7 the picture mark is 0)
    bool usePolygonColors;         // the UsePolygonColors line
    bool secondDisplayLine;        // PrimaryOnRight, SuppressShapes
    int customColors;              // custom colour lines: 16, or 15 after a window colour line
    std::int32_t maxPolygonStyle;  // largest polygon style number (styles 0..this are written)
    bool fillPatterns;             // fill patterns 11-250 (before: written as no fill)
    bool coverageNames;            // coverage names, path lists with all names, pie colours,
                                   // desire-line settings
    bool shortPathLists;           // path lists as their first name only
    bool layers;                   // the layers section
    bool layerThresholds;          // layer thresholds above 1 (before: a positive one is 1)
    bool backgrounds;              // the backgrounds section
    bool longLatSection;           // the long/lat parameters section
    bool description;              // the description section
    bool extract;                  // the extract settings section

    // --- Elements -------------------------------------------------------------------
    bool integerFirstField;  // records start with 1/0 (before: " TRUE"/"FALSE")
    bool templates;          // template node and link records and template format records
    bool shapePoints;        // shape points (and their count) on link records
    bool longLat;            // long/lat/elevation of nodes and shape points are read
    bool longTexts;          // link labels and the polygon search text beyond 30 characters
    bool polygonSearch;      // polygon search text and node after the extents
    bool shapePointVertices; // polygon vertices that are shape points; ten-field vertex lines
    bool formatNotes;        // notes, label offsets and picture overrides in format records
    bool lockFlags;          // elevation and shape-point locks in format records
    const char* nodeTerminator;
    const char* linkTerminator;
    int nodeFormatZeros; // zeros of the node format terminator
    int linkFormatZeros; // zeros of the link format terminator (0: none, the file ends)

    bool Holds(char format) const;
    // The format letter written for an attribute of format f.
    char WrittenFormat(char f) const { return Holds(f) ? f : 'R'; }
    // A label selection code as written.
    std::int32_t WrittenSelection(std::int32_t code) const;
    // A label selection code as read back.
    std::int32_t ReadSelection(std::int32_t code) const;
};

constexpr int kCurrentVersion = 9;

// The capabilities of version v (1-9; 2 is 1). Anything else gives the current version.
const TVersionCaps& VersionCaps(int v);
// The version of a header line (exactly one of the headers), or 0.
int VersionOfHeader(std::string_view line);
// The versions "Save As" offers, newest first.
inline constexpr int kSaveVersions[] = {9, 8, 7, 6, 5, 4, 3, 1};

} // namespace zr
