#pragma once
// The display and tool settings of a sketch pad window that travel in the network
// file: labels, widths and sizes, display and plot, polygon styles and palettes, path
// marking, coverage names, legends, layers, backgrounds, long/lat parameters, the
// description box and the extract settings. Plain data with the defaults a new
// network gets; the subsystems that draw and edit give the fields their meaning. The
// window object holds one of these.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zr {

using ColorValue = std::uint32_t; // 0xBBGGRR

// The fixed drawing palette, indices 0..25 (0 is the system window colour, taken as
// white where there is no system to ask).
extern const std::array<ColorValue, 26> kDrawingPalette;
// The pie palette, indices 0..15.
extern const std::array<ColorValue, 16> kPiePalette;

// A logical font description of one label font slot.
struct TLogFont {
    std::int32_t Height = -17;
    std::int32_t Width = 0;
    std::int32_t Escapement = 0;
    std::int32_t Orientation = 0;
    std::int32_t Weight = 400;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    std::uint8_t CharSet = 0;
    std::uint8_t OutPrecision = 0;
    std::uint8_t ClipPrecision = 0;
    std::uint8_t Quality = 2;           // proof quality
    std::uint8_t PitchAndFamily = 0x22; // variable pitch, Swiss family
    std::string FaceName = "Arial";     // at most 32 characters
    bool operator==(const TLogFont&) const = default;
};

constexpr int kFontSlots = 12; // 0..10 labels, legends and description; 11 the plot title
constexpr int kTitleFontSlot = 11;

enum firstlabelposition : std::int32_t { ontop = 0, onright = 1, onleft = 2 };

struct TLabelSettings {
    // Two label codes per type; entry 11 is kept too, since the file carries it.
    std::array<std::array<std::int32_t, 2>, 12> labelnodes{};
    std::array<std::array<std::int32_t, 2>, 12> labellinks{};
    std::int32_t NodeLabelLength = 30;
    std::int32_t LinkLabelLength = 30;
    std::int32_t NodeLabelPosition = 1;
    std::int32_t LinkLabelPosition = 1;
    std::int32_t RealPrecision = 15;
    std::int32_t firstlabel = ontop;
    bool rotatelinklabels = false;
    bool RoundedNumbers = false;
    bool LabelOpaque = false;
    bool SuppressAllLabels = false;
    std::array<std::int32_t, 11> NodeLabelFonts{};
    std::array<std::int32_t, 11> LinkLabelFonts{};
    std::array<TLogFont, kFontSlots> LogFontArray{};
    std::array<ColorValue, kFontSlots> FontColorArray{};
    std::array<std::string, kFontSlots> FontNames{};

    TLabelSettings() { Clear(); }
    // "Clear Labels": the defaults every new network gets.
    void Clear();
    bool operator==(const TLabelSettings&) const = default;
};

enum widthstatus : std::int32_t { widthh = 0, colorr = 1, nonee = 2, traverse = 3, arrow = 4 };
enum globalshapes : std::int32_t { nodraw = 0, entity = 1, box = 2, circle = 3, dot = 4, piegraph = 5 };
enum aenddotshapes : std::int32_t {
    nodot = 0,
    smalldot = 1,
    openarrow = 2,
    closedarrow = 3,
    biggerclosedarrow = 4,
    linkbitmap = 5
};

struct TCanvasRect {
    std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TCanvasRect&) const = default;
};

struct legendrecord {
    TCanvasRect bounds;        // set by drawing
    std::int32_t penwidth = 0; // set by drawing
    std::int32_t afont = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool IsThere = false; // set by drawing
    bool dobox = false;
    bool operator==(const legendrecord&) const = default;
};

constexpr int kIntervals = 40;

// The width record: criteria, intervals and drawing values of widths and sizes.
struct widthdata {
    std::array<double, kIntervals + 1> linktop{};     // [1..40]
    std::array<double, kIntervals + 1> linkbottom{};  // [1..40]
    std::array<double, kIntervals + 1> nodetopf{};    // [1..40]
    std::array<double, kIntervals + 1> nodebottomf{}; // [1..40]
    std::array<std::string, 11> linkcriterion{};
    std::array<std::string, 11> nodecriterion{};
    std::string desirecriterion;
    std::array<std::int32_t, kIntervals + 1> nodeactual{};
    std::array<std::int32_t, kIntervals + 1> linkactual{};
    std::int32_t linkwidthstatus = nonee;
    std::int32_t nodewidthstatus = nonee;
    bool linknotfoundaction = true;
    bool nodenotfoundaction = true;
    std::int32_t GlobalShape = entity;
    // (The node extent, also part of this record in the file, is a window field the
    // model reads: TModelWindow::NodeExtent.)
    std::int32_t showaend = nodot;
    bool UsePolygonColors = false;
    bool SuppressShapes = false;
    legendrecord alinklegend;
    legendrecord anodelegend;
    std::array<bool, kIntervals + 1> nodelegend{};
    std::array<bool, kIntervals + 1> linklegend{};

    widthdata() { ClearIntervals(); }
    // "Clear Widths" for the fields of the record (not the display options).
    void ClearIntervals();
    bool operator==(const widthdata&) const = default;
};

// Pen styles in the toolkit's order.
enum TPenStyle : std::int32_t {
    psSolid = 0,
    psDash = 1,
    psDot = 2,
    psDashDot = 3,
    psDashDotDot = 4,
    psClear = 5
};

struct TPolygonStyle {
    ColorValue pencolor = 0;
    std::int32_t penstyle = psSolid;
    std::int32_t penwidth = 1;
    ColorValue brushcolor = 0;
    // 0..7 the toolkit's brushes (solid, clear, horizontal, vertical, forward diagonal,
    // backward diagonal, cross, diagonal cross); 8 no fill, drawn open; 11.. fill bitmap.
    std::uint8_t brushstyle = 6;
    bool operator==(const TPolygonStyle&) const = default;
};

constexpr int kPolygonStyles = 42; // 0..40 user styles, 41 the highlight style

// Fill and outline codes of a polygon style as the network file stores them.
std::int32_t PolygonFillCode(const TPolygonStyle& s);
std::int32_t PolygonOutlineCode(const TPolygonStyle& s);
// Sets the style's fill or outline from a file code; unknown codes give the defaults.
void SetPolygonFill(TPolygonStyle& s, std::int32_t code);
void SetPolygonOutline(TPolygonStyle& s, std::int32_t code);

constexpr int kPathSets = 10; // starting sets kept (the file carries ten marks)

struct TPathMarking {
    std::array<std::vector<std::string>, kPathSets + 1> ShortestPathNameList{}; // [1..10]
    std::array<std::int32_t, kPathSets + 1> LinkMark{};                         // [1..10]
    std::string ShortestPathEndName;
    std::array<std::int32_t, 11> MarkedAttributesL{}; // [1..10]
    std::array<std::int32_t, 11> MarkedAttributesN{}; // [1..10]
    std::array<bool, 11> BlockingNodes{};             // [1..10]
    std::int32_t HowNodesMarked = 0;
    double MarkMaxDistance = 0;
    bool operator==(const TPathMarking&) const = default;
};

constexpr int kBackgrounds = 10;

struct TBackgroundSlot {
    std::string Name;
    double Top = 0;
    double Left = 0;
    double XScale = 1;
    double YScale = 1;
    bool operator==(const TBackgroundSlot&) const = default;
};

struct descriptionrecord {
    std::string project, organization, job, customer, author;
    std::string description; // several lines, each ended by a line break
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t projectfont = 0, organizationfont = 0, jobfont = 0, customerfont = 0, authorfont = 0,
                 descriptionfont = 0;
    std::int32_t penwidth = 0; // set by drawing
    bool writeproject = false, writedescription = false, writejob = false, writecustomer = false,
         writeauthor = false, writeorganization = false;
    bool showcaptions = false;
    bool addtoday = false;
    bool drawbox = false;
    bool IsThere = false; // set by drawing
    TCanvasRect bounds;   // set by drawing
    bool operator==(const descriptionrecord&) const = default;
};

enum extractformats : std::int32_t { fixed = 0, commas = 1, tabs = 2, dbf = 3 };

struct TWindowSettings {
    // Labels.
    TLabelSettings Labels;

    // Widths and sizes.
    widthdata wd;
    bool PrimaryOnRight = true;
    std::array<bool, 11> nodeentitylegend{}; // [1..10]
    std::array<bool, 11> linkentitylegend{}; // [1..10]
    bool ShowDesireLines = false;
    std::int32_t DesirePlacement = 0;
    std::string LastWDTName;

    // Display and plot.
    bool PolygonsAreOpaque = false;
    bool PolygonLayerIsFirst = true;
    bool Monochrome = false;
    bool CenterTitle = false;
    double ClipLeft = 0.5, ClipRight = 8, ClipTop = 0.5, ClipBottom = 10.5;
    double plotterscale = 96; // the screen's pixels per inch; the GUI sets it
    double ImageLeft = 0.5, ImageDown = 0.5;
    std::string plotlabel;
    std::array<ColorValue, 26> customcolors{};
    std::array<TPolygonStyle, kPolygonStyles> polygonstyles{};
    std::array<std::int32_t, 11> entitypolygonstyles{};
    std::vector<std::string> CoverageNameList;
    TPathMarking PathMarking;
    std::array<std::int32_t, 11> PieColorList{}; // [1..10], pie palette indices
    bool GhostDrawLinks = false;
    std::int32_t GhostColor = 19;

    // Polygon search (the owner node itself is found in the network).
    std::string PolygonSearchString;
    bool PolygonSearchbyNode = false;
    bool PolygonSearchbyLink = false;
    bool PolygonSearchOutside = false;
    bool PolygonSearch2Ends = false;

    // Layer names; the layers' zoom thresholds are TModelWindow::selectedlayers.
    std::array<std::string, 11> layernames{};

    // Backgrounds.
    std::array<TBackgroundSlot, kBackgrounds + 1> Backgrounds{};  // JPEG slots [1..10]
    std::array<TBackgroundSlot, kBackgrounds + 1> WBackgrounds{}; // metafile slots [1..10]
    bool JpegFirst = true;
    bool SuppressAll = false;
    std::int32_t CurrentUnderlay = 0;

    // Long/lat and shapefile parameters.
    std::int32_t ProjectionMethod = 0;
    double ShapeScale = 1000.0;
    double ShapeXScale = 10000.0;
    double ShapeYScale = -10000.0;
    double ShapeXTranslate = 0;
    double ShapeYTranslate = 0;
    double MilesPerDegreeLat = 69.05;
    std::int32_t InterpolationRange = 5;
    bool UpdateLongLat = false;
    bool ProjectionZeros = false;
    bool OnlyFreeNodes = false;
    std::string PivotNodeName;
    std::string SecondNodeName;
    std::int32_t ScaleUnits = 0; // the scale itself is TModelWindow::NetworkScale
    std::string ScaleString = "Pixels";

    // Elevation calculation (kept with the window, not in the file): the method (0 none,
    // 1 constant, 2 shape point linear, 3 triangulation), the constant, whether only
    // zero elevations are filled, whether shape points serve as triangle vertices and
    // are computed too, and whether computed points are locked.
    std::int32_t ElevationMethod = 0;
    double ElevationConstant = 0;
    bool ElevationZeros = false;
    bool ElevationUseShape = false;
    bool ElevationCalculateShape = false;
    bool ElevationLockOutNodes = true;

    // Description box.
    descriptionrecord adescription;

    // Extract and update.
    std::array<std::string, 21> reports{}; // [1..20]: node types 1..10, then link types 1..10
    std::int32_t extractform = fixed;
    std::int32_t updatetype = 0;
    std::string updatesearch, updatereplace, NewNodes, NewLinks;
    bool UpdateAssumeNames = false;
    bool ExtractPolygonsOnly = false;
    bool filternodes = false;
    double ExtractXScale = 1, ExtractYScale = 1, ExtractXTranslate = 0, ExtractYTranslate = 0;
    std::string LastTXTName;
    bool ExemptNames = true;
    bool ExemptAttributes = true;

    // A new network's settings.
    TWindowSettings();
    // Back to a new network's settings.
    void SetDefaults() { *this = TWindowSettings(); }
    // The polygon styles, custom palette and layers of a new network.
    void SetDisplayDefaults();
    bool operator==(const TWindowSettings&) const = default;
};

// The unit caption of a scale-units code: "Pixels", "Miles", "Feet", "Kilometers", "Meters".
std::string ScaleUnitName(std::int32_t units);

} // namespace zr
