#pragma once
// Labels of nodes and links: the text of their two lines, built from the element's
// own label selection or its type's label codes, and its placement around the node
// symbol or along the link, optionally turned with the link. The label pass of the
// drawing routine asks a TLabelPainter for each labelled element; TLabelDrawer is the
// one that draws them. Also the label commands that change a window's settings or the
// network: Clear Labels, Reset All Entity Labels and the label extents used for
// repaint margins.

#include "calc/Aliases.h"
#include "calc/NetworkEnvironment.h"
#include "canvas/Canvas.h"
#include "sketch/NodeLinkDraw.h"
#include "sketch/SketchPadWindow.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace zr {

class TLabelText;

// Label codes. 1..100 are attribute numbers; 0 shows nothing.
enum TLabelCode : std::int32_t {
    kLabelBlank = 0,
    kLabelName = 101,
    kLabelExpression1 = 102,
    kLabelSerial = 103,          // nodes
    kLabelLinkExpression2 = 103, // links
    kLabelPolygonVertices = 104, // nodes
    kLabelNodeExpression2 = 105, // nodes
    kLabelNote1 = 106,
    kLabelNote2 = 107,
    kLabelLongitude = 108, // nodes
    kLabelLatitude = 109,  // nodes
    kLabelElevation = 110, // nodes
};
constexpr int kLastNodeLabelCode = 110;
constexpr int kLastLinkLabelCode = 107;
// No label line is ever longer than this, whatever the label length says.
constexpr std::size_t kLabelTextLimit = 50;
// Placement codes 1..7: Top Right, Top Centre, Top Left, Bottom Right, Bottom
// Centre, Bottom Left, Dead Centre.
constexpr int kPlacements = 7;

// Whether `code` means something for nodes (or for links).
bool IsNodeLabelCode(int code);
bool IsLinkLabelCode(int code);

// The text of attribute `k` of an element of type `type`, as a label shows it: reals
// in general format with RealPrecision significant digits (rounded to an integer with
// RoundedNumbers), integers in decimal, categories as their text, strings from the
// element's string list, dates and times in their short forms. Empty when the type
// has no such attribute or the element no such value.
std::string AttributeLabel(const TEntityType& type, int k, const TValueSlots& cells,
                           const TAttStrings& strings, const TLabelSettings& settings);

// A line cut to 50 characters, then to `length` (the node or link label length).
std::string CutLabel(std::string text, std::int32_t length);

// The two label codes an element shows: its own selection where set, else its type's.
std::array<int, 2> NodeLabelCodes(const TLabelSettings& settings, const TNode& node);
std::array<int, 2> LinkLabelCodes(const TLabelSettings& settings, const TLinkValues& link);

// Builds label text for the elements of one window's network. Expressions are
// evaluated with the window's environment; keep one per paint.
class TLabelText {
public:
    explicit TLabelText(const TSketchPadWindow& window);

    // One line of a node's (or link's) label for `code`, before cutting.
    std::string NodeLine(const TNode& node, int code);
    std::string LinkLine(const TLinkValues& link, int code);
    // Both lines, cut to the label length.
    std::array<std::string, 2> NodeLines(const TNode& node);
    std::array<std::string, 2> LinkLines(const TLinkValues& link);

private:
    // Value of sub-expression `part` (0 or 1) of the element type's criterion,
    // formatted; empty when the criterion has no such part.
    std::string CriterionPart(const std::string& criterion, std::size_t part, const TNode* node,
                              const TLinkValues* link);

    const TSketchPadWindow& window_;
    TNetworkEnvironment env_;
    ExpressionValues values_{};
    ExpressionStrings strings_{};
    AliasCache aliases_;
};

// Where the lines of a label go.
struct TLabelPlacement {
    CanvasPoint first;
    CanvasPoint second;
    HAlign align = HAlign::Left;
    // Distance between the lines (0 with one line).
    std::int32_t lineSpacing = 0;
};

// The reference points (text baseline) of a label at anchor (x, y), turned by `angle`
// tenths of a degree counter-clockwise, in a font `fontHeight` high (its size as the
// slot gives it; the sign is ignored), clearing `clearance` units round the anchor
// (at least `nodeExtent`), for placement 1..7 (others count as 1).
TLabelPlacement PlaceLabel(std::int32_t x, std::int32_t y, std::int32_t angle, std::int32_t fontHeight,
                           std::int32_t clearance, int place, bool twoLines, std::int32_t nodeExtent);

// The angle in tenths of a degree, -900..900, at which a link label from (x1, y1) to
// (x2, y2) (canvas units, y downwards) runs when labels turn with their links.
std::int32_t LinkLabelAngle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

// Whether a link's two lines change places under the first-label setting: line 1
// goes on the side the setting names.
bool SwapLinkLines(std::int32_t firstlabel, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                   std::int32_t y2);

// The font of slot 0..11 as a canvas font, turned by `angle`.
FontSpec SlotFont(const TLabelSettings& settings, int slot, std::int32_t angle);

// Draws the labels of one window's elements; kept for one paint. Fonts are made once
// per slot and angle for the paint, never per element.
class TLabelDrawer : public TLabelPainter {
public:
    explicit TLabelDrawer(Colour windowColour = 0xFFFFFF);
    ~TLabelDrawer() override;

    void labellink(Canvas& canvas, const TSketchPadWindow& window, const TLink& link, CanvasPoint a,
                   CanvasPoint b, std::int32_t width, bool firstPass, bool monochrome, bool penPlot) override;
    void labelnode(Canvas& canvas, const TSketchPadWindow& window, const TNode& node, CanvasPoint at,
                   std::int32_t symbol, bool monochrome, bool penPlot) override;

    // Draws one or two prepared lines at canvas point (x, y).
    void SpillLabel(Canvas& canvas, const TSketchPadWindow& window, std::int32_t x, std::int32_t y,
                    std::int32_t angle, int fontslot, std::int32_t clearance, int place,
                    const std::array<std::string, 2>& lines, bool monochrome);

    // Fonts made so far in this paint.
    std::size_t FontsMade() const { return fonts_.size(); }

private:
    const FontSpec& Font(const TLabelSettings& settings, int slot, std::int32_t angle);
    TLabelText& Text(const TSketchPadWindow& window);

    Colour windowColour_;
    std::map<std::tuple<const TLabelSettings*, int, std::int32_t>, FontSpec> fonts_;
    const TSketchPadWindow* textWindow_ = nullptr;
    std::unique_ptr<TLabelText> text_;
};

// The label margins of a window (nodelabelxleft ... linklabelybot), estimated from its
// label settings, its schemas and its node count. Only repaint decisions use them.
void ComputeLabelExtents(TSketchPadWindow& window);

// "Clear Labels": the default label settings, label extents recomputed. Marks the
// window changed only when `markChanged` (a new network is not a change).
void ClearLabels(TSketchPadWindow& window, bool markChanged);

// "Reset All Entity Labels": every drawn node and link loses its own label selection,
// font, placement, suppression, offsets and symbol override. Runs as one edit of the
// network, so every view repaints and is marked changed. Returns the elements reset.
std::int32_t ResetAllEntityLabels(TSketchPadWindow& window);

} // namespace zr
