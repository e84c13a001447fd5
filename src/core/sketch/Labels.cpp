/*
 * Turns label settings into label text, positions and margins. The two codes of an element come
 * from its own format or from its type's defaults; TLabelText turns each code into a line of text,
 * evaluating width-criterion expressions in an environment it keeps. PlaceLabel and LinkLabelAngle
 * decide where and at what angle the lines go, and TLabelDrawer draws them while caching fonts and
 * one TLabelText. ComputeLabelExtents estimates how far labels can reach past their anchors and
 * stores those margins in the window. ClearLabels and ResetAllEntityLabels reset the settings and
 * the formats of each element.
 */
#include "sketch/Labels.h"

#include "base/Numbers.h"
#include "base/Round.h"
#include "sketch/Widths.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace zr {

namespace {

// Unknown types fall back to type 0 rather than to the nearest valid type.
int TypeIndex(int type) {
    return type >= 0 && type < kEntityTypes ? type : 0;
}

// An index outside the array reads its first or last element; -3 reads element 0.
template <typename A> auto At(A& array, std::int64_t i) -> decltype(array[0]) {
    return array[static_cast<std::size_t>(std::clamp<std::int64_t>(i, 0, std::int64_t(array.size()) - 1))];
}

// Anchors beyond kCanvasLimit on either axis are not drawn.
bool InsideCanvas(std::int64_t x, std::int64_t y) {
    return x >= -kCanvasLimit && x <= kCanvasLimit && y >= -kCanvasLimit && y <= kCanvasLimit;
}

// A stored coordinate divided by `scale`, in its shortest decimal form.
std::string ScaledCoordinate(std::int32_t stored, double scale) {
    // to_chars with no format gives the shortest text that reads back as the same double; a stored
    // 515000000 at scale 1e7 gives "51.5".
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, stored / scale);
    return std::string(buffer, r.ptr);
}

std::string RealLabel(double v, const TLabelSettings& s) {
    // Only finite values below 9e18 in magnitude are rounded, which keeps the int64 cast in range;
    // others use general format with RealPrecision clamped to 1..17.
    if (s.RoundedNumbers && std::isfinite(v) && std::abs(v) < 9.0e18)
        return IntToStr(static_cast<std::int64_t>(RoundReal(v)));
    return FormatGeneral(v, std::clamp(s.RealPrecision, 1, 17));
}

// Invalid placements fall back to 1.
int PlaceIndex(int place) {
    return place >= 1 && place <= kPlacements ? place : 1;
}

} // namespace

bool IsNodeLabelCode(int code) {
    return code >= 0 && code <= kLastNodeLabelCode;
}

// Polygon vertices and the second node expression are node-only codes.
bool IsLinkLabelCode(int code) {
    return code >= 0 && code <= kLastLinkLabelCode && code != kLabelPolygonVertices &&
           code != kLabelNodeExpression2;
}

std::string AttributeLabel(const TEntityType& type, int k, const TValueSlots& cells,
                           const TAttStrings& strings, const TLabelSettings& settings) {
    const TAttrib* a = type.Att(k);
    // Codes past the type's attribute count, or with no attribute, give empty text.
    if (!a || k > type.atcount) return {};
    // String attributes read the element's string table at stringloc; the other formats read value
    // cell k-1.
    if (a->aformat == 'S') {
        if (a->stringloc < strings.Count()) return std::string(strings[a->stringloc]);
        return {};
    }
    if (k > cells.Count()) return {};
    const TValueCell& cell = cells[k - 1];
    switch (a->aformat) {
    case 'R':
        return RealLabel(cell.Real(), settings);
    case 'I': {
        const double v = cell.Real();
        // Integer attributes round the stored real; values that are not finite or lie outside
        // int64 range show in general format with 15 digits.
        if (!std::isfinite(v) || std::abs(v) >= 9.0e18) return FormatGeneral(v, 15);
        return IntToStr(static_cast<std::int64_t>(RoundReal(v)));
    }
    case 'C':
        return CategoryText(cell, a->wcount);
    case 'D':
    case 'X':
    case 'T':
        // Dates and times unpack the cell and format it by the attribute's format letter.
        return DateTimeText(MyDateTime::Unpack(cell), a->aformat);
    default:
        return {};
    }
}

std::string CutLabel(std::string text, std::int32_t length) {
    // Two limits apply, the fixed kLabelTextLimit and the given length; a negative length empties
    // the text.
    if (text.size() > kLabelTextLimit) text.resize(kLabelTextLimit);
    const auto n = static_cast<std::size_t>(std::max<std::int32_t>(length, 0));
    if (text.size() > n) text.resize(n);
    return text;
}

std::array<int, 2> NodeLabelCodes(const TLabelSettings& settings, const TNode& node) {
    const auto& type = At(settings.labelnodes, TypeIndex(node.NType));
    // A nonzero code in the element's own format overrides its type's code one line at a time, so
    // an element can change just one of its two lines.
    return {node.Format().selectlabel[0] != 0 ? node.Format().selectlabel[0] : type[0],
            node.Format().selectlabel[1] != 0 ? node.Format().selectlabel[1] : type[1]};
}

std::array<int, 2> LinkLabelCodes(const TLabelSettings& settings, const TLinkValues& link) {
    const auto& type = At(settings.labellinks, TypeIndex(link.LType));
    return {link.Format().selectlabel[0] != 0 ? link.Format().selectlabel[0] : type[0],
            link.Format().selectlabel[1] != 0 ? link.Format().selectlabel[1] : type[1]};
}

// --- Label text ------------------------------------------------------------------------------------

TLabelText::TLabelText(const TSketchPadWindow& window) : window_(window), env_(window.Document(), window) {}

std::string TLabelText::CriterionPart(const std::string& criterion, std::size_t part, const TNode* node,
                                      const TLinkValues* link) {
    // The parts are those the width criterion itself is split into, so that a
    // criterion of three or more parts still labels with its second expression.
    std::vector<std::string> parts = SplitCriterion(criterion);
    if (part >= parts.size()) return {};
    // The environment is pointed at this element, and its values are loaded into values_ and
    // strings_ before each evaluation.
    if (node)
        env_.SetNode(node);
    else
        env_.SetLink(link);
    env_.LoadElement(values_, strings_);
    // A failed evaluation shows what it gave.
    const ExpressionResult r = EvaluateExpression(parts[part], values_, env_, &strings_, &aliases_);
    // The result is printed in general format to RealPrecision digits, whatever RoundedNumbers
    // says.
    return FormatGeneral(r.value, std::clamp(window_.Settings.Labels.RealPrecision, 1, 17));
}

std::string TLabelText::NodeLine(const TNode& node, int code) {
    const TWindowSettings& s = window_.Settings;
    const int t = TypeIndex(node.NType);
    // Codes 1..kMaxAttributes are attributes of the node's type; everything else is a special
    // code, and an unknown code gives empty text.
    if (code >= 1 && code <= kMaxAttributes)
        return AttributeLabel(window_.Document().NodeDef.Type(t), code, node.NValue, node.AttString,
                              s.Labels);
    switch (code) {
    case kLabelName:
        return node.alabel.str();
    case kLabelExpression1:
        return CriterionPart(s.wd.nodecriterion[static_cast<std::size_t>(t)], 0, &node, nullptr);
    case kLabelSerial:
        // Serial numbers are cut to 8 characters before the general length limit is applied.
        return CutLabel(IntToStr(node.snumb), 8);
    case kLabelPolygonVertices:
        return node.OwnsPolygon() ? IntToStr(node.PolygonCount()) : std::string();
    case kLabelNodeExpression2:
        return CriterionPart(s.wd.nodecriterion[static_cast<std::size_t>(t)], 1, &node, nullptr);
    case kLabelNote1:
        return std::string(NoteLine(node.Notes(), 1));
    case kLabelNote2:
        return std::string(NoteLine(node.Notes(), 2));
    case kLabelLongitude:
        // Longitude and latitude are stored in ten-millionths, elevation in ten-thousandths.
        return ScaledCoordinate(node.long_, 1e7);
    case kLabelLatitude:
        return ScaledCoordinate(node.lat, 1e7);
    case kLabelElevation:
        return ScaledCoordinate(node.elev, 1e4);
    default:
        return {};
    }
}

// Works like NodeLine but knows only the link special codes, so node-only codes give empty text.
std::string TLabelText::LinkLine(const TLinkValues& link, int code) {
    const TWindowSettings& s = window_.Settings;
    const int t = TypeIndex(link.LType);
    if (code >= 1 && code <= kMaxAttributes)
        return AttributeLabel(window_.Document().LinkDef.Type(t), code, link.LValue, link.AttString,
                              s.Labels);
    switch (code) {
    case kLabelName:
        return link.alabel.str();
    case kLabelExpression1:
        return CriterionPart(s.wd.linkcriterion[static_cast<std::size_t>(t)], 0, nullptr, &link);
    case kLabelLinkExpression2:
        return CriterionPart(s.wd.linkcriterion[static_cast<std::size_t>(t)], 1, nullptr, &link);
    case kLabelNote1:
        return std::string(NoteLine(link.Notes(), 1));
    case kLabelNote2:
        return std::string(NoteLine(link.Notes(), 2));
    default:
        return {};
    }
}

std::array<std::string, 2> TLabelText::NodeLines(const TNode& node) {
    const auto codes = NodeLabelCodes(window_.Settings.Labels, node);
    const std::int32_t length = window_.Settings.Labels.NodeLabelLength;
    // Both lines are cut to NodeLabelLength, so a length of 0 hides node labels.
    return {CutLabel(NodeLine(node, codes[0]), length), CutLabel(NodeLine(node, codes[1]), length)};
}

std::array<std::string, 2> TLabelText::LinkLines(const TLinkValues& link) {
    const auto codes = LinkLabelCodes(window_.Settings.Labels, link);
    const std::int32_t length = window_.Settings.Labels.LinkLabelLength;
    return {CutLabel(LinkLine(link, codes[0]), length), CutLabel(LinkLine(link, codes[1]), length)};
}

// --- Placement -------------------------------------------------------------------------------------

TLabelPlacement PlaceLabel(std::int32_t x, std::int32_t y, std::int32_t angle, std::int32_t fontHeight,
                           std::int32_t clearance, int place, bool twoLines, std::int32_t nodeExtent) {
    // r is the gap from the anchor, half the clearance plus one but at least the node extent; d, a
    // fifth of the font height, stands for the descent; L, 1.1 font heights, is the line spacing
    // and 0 for one line. With h = 20, clearance 10, node extent 0 and two lines: r = 6, d = 4, L
    // = 22, so placement 2 puts the first baseline 28 above and placement 5 puts it 22 below.
    place = PlaceIndex(place);
    const std::int32_t r = std::max(Round(clearance / 2.0) + 1, nodeExtent);
    const std::int32_t h = std::abs(fontHeight);
    const std::int32_t d = std::abs(Round(h / 5.0));
    const std::int32_t L = twoLines ? Round(1.1 * h) : 0;
    TLabelPlacement p;
    p.lineSpacing = L;
    p.align = (place == 1 || place == 4)   ? HAlign::Left
              : (place == 3 || place == 6) ? HAlign::Right
                                           : HAlign::Centre;
    // Distance of the first baseline from the anchor, perpendicular to the text
    // (positive: below the text).
    const std::int32_t e = place <= 3 ? -(r + L) : place <= 6 ? r + h - d : Round(0.333 * h - 0.5 * L);
    if (angle == 0) {
        // Only horizontal text is shifted sideways: placements 1 and 4 are left-aligned and start
        // r right of the anchor, 3 and 6 end r left of it, and Dead Center gets no shift.
        const std::int32_t dx = p.align == HAlign::Left ? r : p.align == HAlign::Right ? -r : 0;
        p.first = {x + (place == 7 ? 0 : dx), y + e};
        p.second = {p.first.x, p.first.y + L};
    } else if (angle == 900) {
        // At 900 the text is vertical, so the baseline offset runs along x and the second line
        // lies L further out.
        p.first = {x + e, y};
        p.second = {x + e + L, y};
    } else {
        // Angles are in tenths of a degree; the offset runs perpendicular to the text with no
        // sideways shift, so at 450 both components are e times about 0.707.
        const double a = angle * std::numbers::pi / 1800.0;
        p.first = {x + Round(std::sin(a) * e), y + Round(std::cos(a) * e)};
        p.second = {x + Round(std::sin(a) * (e + L)), y + Round(std::cos(a) * (e + L))};
    }
    return p;
}

std::int32_t LinkLabelAngle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    // Vertical links give 900 and horizontal ones 0; otherwise the y difference is reversed, so
    // (0,10) to (10,0) has slope 1 and gives 450, clamped to -900..900.
    if (x1 == x2) return 900;
    if (y1 == y2) return 0;
    const double slope = (double(y1) - double(y2)) / (double(x2) - double(x1));
    return std::clamp(Round(std::atan(slope) * 1800.0 / std::numbers::pi), -900, 900);
}

bool SwapLinkLines(std::int32_t firstlabel, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                   std::int32_t y2) {
    // With onright the lines swap when the link runs toward larger x, or, when vertical, toward
    // smaller y; onleft swaps the opposite way; any other value never swaps.
    if (firstlabel == onright) return x1 == x2 ? y2 < y1 : x1 < x2;
    if (firstlabel == onleft) return x1 == x2 ? y1 < y2 : x2 < x1;
    return false;
}

FontSpec SlotFont(const TLabelSettings& settings, int slot, std::int32_t angle) {
    const TLogFont& f = At(settings.LogFontArray, slot);
    FontSpec font;
    // An empty face falls back to Arial; height is clamped to ±32767 and weight to 0..1000.
    font.face = f.FaceName.empty() ? std::string("Arial") : f.FaceName;
    font.height = std::clamp(f.Height, -32767, 32767);
    font.weight = std::clamp(f.Weight, 0, 1000);
    font.italic = f.Italic;
    font.underline = f.Underline;
    font.strikeOut = f.StrikeOut;
    font.escapement = angle;
    font.script = ScriptOfCharSet(f.CharSet);
    return font;
}

// --- Drawing ---------------------------------------------------------------------------------------

TLabelDrawer::TLabelDrawer(Colour windowColour) : windowColour_(windowColour) {}
TLabelDrawer::~TLabelDrawer() = default;

const FontSpec& TLabelDrawer::Font(const TLabelSettings& settings, int slot, std::int32_t angle) {
    // Fonts are cached by the settings object's address, slot and angle, so each combination is
    // built once.
    const auto key = std::make_tuple(&settings, slot, angle);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) it = fonts_.emplace(key, SlotFont(settings, slot, angle)).first;
    return it->second;
}

TLabelText& TLabelDrawer::Text(const TSketchPadWindow& window) {
    // One TLabelText is kept and rebuilt only when another window is drawn, so its expression
    // environment is reused from label to label.
    if (!text_ || textWindow_ != &window) {
        text_ = std::make_unique<TLabelText>(window);
        textWindow_ = &window;
    }
    return *text_;
}

void TLabelDrawer::SpillLabel(Canvas& canvas, const TSketchPadWindow& window, std::int32_t x, std::int32_t y,
                              std::int32_t angle, int fontslot, std::int32_t clearance, int place,
                              const std::array<std::string, 2>& lines, bool monochrome) {
    // Nothing is drawn off the canvas or when both lines are empty; a lone second line still
    // draws, at the second line's position.
    if (!InsideCanvas(x, y)) return;
    const TLabelSettings& s = window.Settings.Labels;
    const bool twoLines = !lines[1].empty();
    if (lines[0].empty() && !twoLines) return;
    const int slot = std::clamp(fontslot, 0, kFontSlots - 1);
    const FontSpec& font = Font(s, slot, angle);
    const TLabelPlacement p =
        PlaceLabel(x, y, angle, font.height, clearance, place, twoLines, window.NodeExtent);
    canvas.SetFont(font);
    // Monochrome output draws text in colour 0.
    canvas.SetTextColour(monochrome ? Colour{0} : At(s.FontColorArray, slot));
    canvas.SetTextAlign(p.align, VAlign::Baseline);
    // Opaque labels fill behind the text with the window colour; the mode returns to transparent
    // afterwards, so later drawing is not filled.
    canvas.SetBackground(s.LabelOpaque ? BackgroundMode::Opaque : BackgroundMode::Transparent, windowColour_);
    if (!lines[0].empty()) canvas.DrawText(p.first, lines[0]);
    if (twoLines) canvas.DrawText(p.second, lines[1]);
    canvas.SetBackground(BackgroundMode::Transparent, windowColour_);
}

void TLabelDrawer::labelnode(Canvas& canvas, const TSketchPadWindow& window, const TNode& node,
                             CanvasPoint at, std::int32_t symbol, bool monochrome, bool penPlot) {
    // The node being edited is skipped on screen but still labelled in pen plots.
    if (!penPlot && &node == window.Edit.EditingNode) return;
    const TLabelSettings& s = window.Settings.Labels;
    const int t = TypeIndex(node.NType);
    // A nonzero font, placement or offset in the node's own format overrides the type and global
    // settings.
    const int slot = node.Format().Font != 0 ? node.Format().Font : At(s.NodeLabelFonts, t);
    const int place = PlaceIndex(node.Format().Place != 0 ? node.Format().Place : s.NodeLabelPosition);
    const std::int32_t g = window.Settings.wd.GlobalShape;
    std::int32_t clearance = 0;
    // Circle, dot and pie symbols get twice the symbol size for centred top or bottom placements
    // and about 1.41 times it otherwise; entity symbols get the symbol size when nodewidthstatus
    // is widthh; other shapes get none.
    if (g == circle || g == dot || g == piegraph)
        clearance = (place == 2 || place == 5) ? 2 * symbol : Round(1.41 * symbol);
    else if (g == entity && window.Settings.wd.nodewidthstatus == widthh)
        clearance = symbol;
    const std::array<std::string, 2> lines = Text(window).NodeLines(node);
    SpillLabel(canvas, window, at.x + node.Format().XOffset, at.y + node.Format().YOffset, 0, slot, clearance,
               place, lines, monochrome);
}

void TLabelDrawer::labellink(Canvas& canvas, const TSketchPadWindow& window, const TLink& link, CanvasPoint a,
                             CanvasPoint b, std::int32_t width, bool /*firstPass*/, bool monochrome,
                             bool penPlot) {
    const TLinkValues* rec = link.LinkData;
    if (!rec || (!penPlot && rec == window.Edit.EditingLink)) return;
    const TLabelSettings& s = window.Settings.Labels;
    const int t = TypeIndex(rec->LType);
    const int slot = rec->Format().Font != 0 ? rec->Format().Font : At(s.LinkLabelFonts, t);
    const int place = PlaceIndex(rec->Format().Place != 0 ? rec->Format().Place : s.LinkLabelPosition);
    // The angle follows the drawn line only with rotatelinklabels, and the first-label order is
    // then applied too, only when there are two lines.
    const std::int32_t angle = s.rotatelinklabels ? LinkLabelAngle(a.x, a.y, b.x, b.y) : 0;
    std::array<std::string, 2> lines = Text(window).LinkLines(*rec);
    if (s.rotatelinklabels && !lines[1].empty() && SwapLinkLines(s.firstlabel, a.x, a.y, b.x, b.y))
        std::swap(lines[0], lines[1]);
    // The anchor is the midpoint of the drawn line plus the link's own offset; the sum is taken in
    // doubles before rounding.
    const std::int32_t x = Round((double(a.x) + b.x) / 2) + rec->Format().XOffset;
    const std::int32_t y = Round((double(a.y) + b.y) / 2) + rec->Format().YOffset;
    // A negative width counts as no clearance.
    SpillLabel(canvas, window, x, y, angle, slot, std::max(width, 0), place, lines, monochrome);
}

// --- Commands --------------------------------------------------------------------------------------

namespace {

// Holds the largest label size found over all types; any records whether some type can show a
// label.
struct TExtentEstimate {
    double height = 0;
    double width = 0;
    // The largest font height of the labels counted.
    double fontHeight = 0;
    bool any = false;
};

// Characters a node label code can show at most.
std::int32_t NodeCodeWidth(const TEntityType& type, int code, std::int32_t nodes) {
    if (code >= 1 && code <= kMaxAttributes) {
        const TAttrib* a = type.Att(code);
        return a ? std::max(a->wcount, 0) : 0;
    }
    switch (code) {
    case kLabelName:
    case kLabelNote1:
    case kLabelNote2:
        return 30;
    case kLabelSerial:
        return static_cast<std::int32_t>(IntToStr(std::max(nodes, 1)).size());
    case kLabelBlank:
        return 0;
    default:
        return 10;
    }
}

// Unlike node codes, unknown link codes count as zero width.
std::int32_t LinkCodeWidth(const TEntityType& type, int code) {
    if (code >= 1 && code <= kMaxAttributes) {
        const TAttrib* a = type.Att(code);
        return a ? std::max(a->wcount, 0) : 0;
    }
    switch (code) {
    case kLabelName:
        return 30;
    case kLabelExpression1:
    case kLabelLinkExpression2:
        return 20;
    case kLabelNote1:
    case kLabelNote2:
        return 10;
    default:
        return 0;
    }
}

// The largest label a type's codes make: its height (lines times the font height,
// times 1.1) and width (characters times half the font height, times 1.25). With
// `reach` the single elements count as well: one that picks its own text may show any
// code of its type on both lines, one that picks its own font any slot.
template <typename Width>
TExtentEstimate Estimate(const TLabelSettings& s, const std::array<std::array<std::int32_t, 2>, 12>& codes,
                         const std::array<std::int32_t, 11>& fonts, std::int32_t length, int lastCode,
                         const TLabelReach& reach, Width width) {
    TExtentEstimate e;
    // The largest height of all slots, used when elements may pick their own font.
    double anySlot = 0;
    for (const TLogFont& f : s.LogFontArray)
        anySlot = std::max(anySlot, std::abs(double(f.Height)));
    for (int t = 0; t < kEntityTypes; ++t) {
        const auto& c = codes[static_cast<std::size_t>(t)];
        const bool typeShows = c[0] != 0 || c[1] != 0;
        // Types whose two codes are both blank are skipped unless elements may pick their own
        // text.
        if (!typeShows && !reach.text) continue;
        e.any = true;
        const double h = reach.font ? anySlot : std::abs(double(At(s.LogFontArray, At(fonts, t)).Height));
        e.fontHeight = std::max(e.fontHeight, h);
        const bool twoLines = reach.text || (c[0] != 0 && c[1] != 0);
        e.height = std::max(e.height, twoLines ? 2 * h : h);
        std::int32_t chars = 0;
        for (int k = 0; k < 2; ++k)
            chars = std::max(chars, width(t, c[static_cast<std::size_t>(k)]));
        if (reach.text)
            for (int code = 1; code <= lastCode; ++code)
                chars = std::max(chars, width(t, code));
        // Characters are capped by the length setting and kLabelTextLimit; 30 characters at font
        // height 20 give a width of 300 before the 1.25 factor.
        chars = std::min({chars, std::max(length, 0), static_cast<std::int32_t>(kLabelTextLimit)});
        e.width = std::max(e.width, chars * h / 2);
    }
    e.height *= 1.1;
    e.width *= 1.25;
    return e;
}

// The four margins of a label estimate. Labels go where the default placement puts
// them (a centred placement uses half the width on each side, a right placement the
// width on the right, and so on), on either side when single elements pick their own
// placement, and anywhere when labels turn with their links. Each side then adds what carries a label
// from its anchor: the clearance round the symbol or line (`clearance`, the largest
// half clearance plus one), a quarter of the font height for the descent of the line
// nearest the anchor, and the largest label offset of any element.
void AssignMargins(const TExtentEstimate& e, int place, bool anyPlace, bool turned, std::int32_t clearance,
                   std::int32_t offset, std::int32_t& right, std::int32_t& left, std::int32_t& top,
                   std::int32_t& bottom) {
    right = left = top = bottom = 0;
    if (!e.any) return;
    // Estimates are capped at a million before conversion to int.
    const auto w = static_cast<std::int32_t>(std::min(e.width, 1e6));
    const auto h = static_cast<std::int32_t>(std::min(e.height, 1e6));
    place = PlaceIndex(place);
    if (turned) {
        // Turned labels may point any way, so every side gets the larger of width and height.
        right = left = top = bottom = std::max(w, h);
    } else if (anyPlace) {
        right = left = w;
        top = bottom = h;
    } else {
        if (place == 1 || place == 4)
            right = w;
        else if (place == 3 || place == 6)
            left = w;
        else
            right = left = (w + 1) / 2;
        if (place <= 3)
            top = h;
        else if (place <= 6)
            bottom = h;
        else
            top = bottom = (h + 1) / 2;
    }
    // With clearance 6, font height 20 and offset 0, each side gains 6 + 5 + 1 = 12.
    const std::int32_t carry =
        clearance + static_cast<std::int32_t>(std::min(e.fontHeight, 1e6)) / 4 + 1 + std::max(offset, 0);
    for (std::int32_t* side : {&right, &left, &top, &bottom})
        *side += carry;
}

} // namespace

// Must run whenever label settings, types or the node count change; Redraw and ClearLabels call
// it.
void ComputeLabelExtents(TSketchPadWindow& window) {
    const TLabelSettings& s = window.Settings.Labels;
    const TNetworkDocument& doc = window.Document();
    const TLabelReach& nodeReach = doc.Counts.NodeLabels;
    const TLabelReach& linkReach = doc.Counts.LinkLabels;
    const std::int32_t nodes = window.Counts().NumberOfNodes;
    const TExtentEstimate n =
        Estimate(s, s.labelnodes, s.NodeLabelFonts, s.NodeLabelLength, kLastNodeLabelCode, nodeReach,
                 [&](int t, int code) { return NodeCodeWidth(doc.NodeDef.Type(t), code, nodes); });
    const TExtentEstimate l =
        Estimate(s, s.labellinks, s.LinkLabelFonts, s.LinkLabelLength, kLastLinkLabelCode, linkReach,
                 [&](int t, int code) { return LinkCodeWidth(doc.LinkDef.Type(t), code); });
    // The clearance a label keeps from its anchor: at least the node extent, round a
    // node up to its symbol's size, along a link half the width it is drawn with.
    const std::int32_t nodeClearance = std::max(window.NodeExtent, window.NodeWorstSize + 1);
    const std::int32_t linkClearance = std::max(
        {window.NodeExtent, window.LinkWorstSize / 4 + 1, WorstSizes(window, nullptr).linkReach / 2 + 1});
    AssignMargins(n, s.NodeLabelPosition, nodeReach.place, false, nodeClearance, nodeReach.offset,
                  window.nodelabelxright, window.nodelabelxleft, window.nodelabelytop, window.nodelabelybot);
    // A turned label may reach out on any side of its link.
    AssignMargins(l, s.LinkLabelPosition, linkReach.place, s.rotatelinklabels, linkClearance,
                  linkReach.offset, window.linklabelxright, window.linklabelxleft, window.linklabelytop,
                  window.linklabelybot);
}

void ClearLabels(TSketchPadWindow& window, bool markChanged) {
    // Extents are recomputed even when the change is not marked, so the margins match the cleared
    // settings.
    window.Settings.Labels.Clear();
    ComputeLabelExtents(window);
    if (!markChanged) return;
    TScopedEdit edit(window.Document());
    edit.DamageAll();
}

std::int32_t ResetAllEntityLabels(TSketchPadWindow& window) {
    TNetworkDocument& doc = window.Document();
    // All resets happen inside one named edit that damages every view.
    TScopedEdit edit(doc);
    edit.Name("Reset All Entity Labels");
    edit.KeepEverything();
    edit.DamageAll();
    std::int32_t count = 0;
    // Nodes are reached through the hash cells, and only drawn nodes are reset.
    for (THashEntry* cell : doc.Hash) {
        for (TNetworkPoint* p : cell->NodeList) {
            TNode* node = p->AsNode();
            if (!node || !node->IsDrawnN) continue;
            // The polygon style is no label setting and stays.
            TElementFormat kept;
            kept.PolygonStyle = node->Format().PolygonStyle;
            node->SetFormat(kept);
            node->Suppress = false;
            ++count;
            const TLinkList& links = node->LinkList;
            for (std::int32_t i = 0; i < links.Count(); ++i) {
                // Each link is handled only from its A end, so it is reset and counted once.
                if (!links.IsAEndAt(i)) continue;
                TLinkValues* rec = links[i]->LinkData;
                if (!rec || !rec->IsDrawnL) continue;
                rec->SetFormat({});
                rec->Suppress = false;
                ++count;
            }
        }
    }
    // Returns how many nodes and links were reset.
    return count;
}

} // namespace zr
