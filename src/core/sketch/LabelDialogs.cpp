/*
 * Backs the label dialogs with models that copy the window's label settings, let the dialog edit
 * those copies and write them back on OK. TEntityLabelsModel holds the two label codes and the
 * font slot per type for either nodes or links, and turns codes into names through LabelCodeName
 * and the type's attributes. TLabelsFormatModel edits a whole copy of TLabelSettings and converts
 * font slots between point sizes and logical heights. Both Ok methods clamp or blank out-of-range
 * values, store them in the window, then recompute the label extents and damage every view through
 * Redraw.
 */
#include "sketch/LabelDialogs.h"

#include "base/Numbers.h"
#include "base/Round.h"
#include "sketch/Labels.h"

#include <algorithm>
#include <cstdlib>

namespace zr {

// Indexed directly by placement code, so entry 0 stays empty.
const std::array<const char*, 8> kPlacementNames = {
    "",           "Top, Right", "Top, Center", "Top, Left", "Bottom, Right", "Bottom, Center", "Bottom, Left",
    "Dead Center"};
const std::array<const char*, 3> kFirstLabelNames = {"On Top", "On Right", "On Left"};

namespace {

// Pairs a label code that is not an attribute with the name the selector shows for it.
struct TSpecialCode {
    std::int32_t code;
    const char* name;
};
// This order is the order the special codes follow the attributes in LabelCodeChoices.
constexpr std::array<TSpecialCode, 10> kNodeCodes = {{
    {kLabelName, "Name"},
    {kLabelExpression1, "Node Size Expression 1"},
    {kLabelSerial, "Serial"},
    {kLabelPolygonVertices, "Polygon Vertices"},
    {kLabelNodeExpression2, "Node Size Expression 2"},
    {kLabelNote1, "Note 1"},
    {kLabelNote2, "Note 2"},
    {kLabelLongitude, "Longitude"},
    {kLabelLatitude, "Latitude"},
    {kLabelElevation, "Elevation"},
}};
// Links offer fewer special codes; Ok turns any node-only code into Blank through IsLinkLabelCode.
constexpr std::array<TSpecialCode, 5> kLinkCodes = {{
    {kLabelName, "Name"},
    {kLabelExpression1, "Link Width Expression 1"},
    {kLabelLinkExpression2, "Link Width Expression 2"},
    {kLabelNote1, "Note 1"},
    {kLabelNote2, "Note 2"},
}};

const TEntityClass& ClassOf(const TSketchPadWindow& w, bool nodes) {
    return nodes ? w.Document().NodeDef : w.Document().LinkDef;
}

// Extents are recomputed first, so the views damaged below are drawn with margins that fit the new
// settings.
void Redraw(TSketchPadWindow& window) {
    ComputeLabelExtents(window);
    // The settings travel with the network: every view repaints and is marked changed.
    TScopedEdit edit(window.Document());
    edit.DamageAll();
}

} // namespace

// Code 0 is Blank; 1..kMaxAttributes name the type's attribute, or give empty text where the type
// has none; any other code is looked up among the node or link special codes, and an unknown one
// gives empty text.
std::string LabelCodeName(const TEntityType& type, bool nodes, int code) {
    if (code == 0) return "Blank";
    if (code >= 1 && code <= kMaxAttributes) {
        const TAttrib* a = type.Att(code);
        return a ? a->atname : std::string();
    }
    if (nodes) {
        for (const TSpecialCode& c : kNodeCodes)
            if (c.code == code) return c.name;
    } else {
        for (const TSpecialCode& c : kLinkCodes)
            if (c.code == code) return c.name;
    }
    return {};
}

// --- Entity Labels ---------------------------------------------------------------------------------

TEntityLabelsModel::TEntityLabelsModel(TSketchPadWindow& window, bool nodes)
    : window_(window), nodes_(nodes) {
    // Only copies are taken here; the window's settings change only in Ok.
    const TLabelSettings& s = window.Settings.Labels;
    for (std::size_t t = 0; t < Codes.size(); ++t) {
        Codes[t] = nodes ? s.labelnodes[t] : s.labellinks[t];
        Fonts[t] = nodes ? s.NodeLabelFonts[t] : s.LinkLabelFonts[t];
    }
}

int TEntityLabelsModel::TypeCount() const {
    return ClassOf(window_, nodes_).DefinedTypes();
}

std::string TEntityLabelsModel::TypeName(int type) const {
    // A type index out of range is clamped to the nearest valid type instead of failing.
    return ClassOf(window_, nodes_).Type(std::clamp(type, 0, kEntityTypes - 1)).ename;
}

std::vector<std::pair<std::int32_t, std::string>> LabelCodeChoices(const TEntityType& et, bool nodes) {
    std::vector<std::pair<std::int32_t, std::string>> r{{0, "Blank"}};
    // Attribute codes stop at the type's attribute count, clamped to kMaxAttributes, and skip
    // indices with no attribute; a negative count offers none.
    for (int k = 1; k <= std::clamp(et.atcount, 0, kMaxAttributes); ++k)
        if (const TAttrib* a = et.Att(k)) r.emplace_back(k, a->atname);
    if (nodes)
        for (const TSpecialCode& c : kNodeCodes)
            r.emplace_back(c.code, c.name);
    else
        for (const TSpecialCode& c : kLinkCodes)
            r.emplace_back(c.code, c.name);
    return r;
}

std::vector<std::pair<std::int32_t, std::string>> TEntityLabelsModel::LabelChoices(int type) const {
    return LabelCodeChoices(ClassOf(window_, nodes_).Type(std::clamp(type, 0, kEntityTypes - 1)), nodes_);
}

std::vector<std::string> TEntityLabelsModel::FontChoices() const {
    const auto& names = window_.Settings.Labels.FontNames;
    return {names.begin(), names.end()};
}

std::string TEntityLabelsModel::CodeText(int type, int column) const {
    // Any nonzero column reads the second code.
    const int t = std::clamp(type, 0, kEntityTypes - 1);
    return LabelCodeName(ClassOf(window_, nodes_).Type(t), nodes_,
                         Codes[static_cast<std::size_t>(t)][static_cast<std::size_t>(column != 0)]);
}

std::string TEntityLabelsModel::FontText(int type) const {
    // The stored slot is clamped as well, so a bad slot shows the nearest slot's name.
    const int slot =
        std::clamp(Fonts[static_cast<std::size_t>(std::clamp(type, 0, kEntityTypes - 1))], 0, kFontSlots - 1);
    return window_.Settings.Labels.FontNames[static_cast<std::size_t>(slot)];
}

void TEntityLabelsModel::Ok() {
    TLabelSettings& s = window_.Settings.Labels;
    // Codes below 0 or past the last code, and for links the node-only codes, become Blank (0)
    // before they are stored; fonts are clamped to a valid slot.
    const int last = nodes_ ? kLastNodeLabelCode : kLastLinkLabelCode;
    for (std::size_t t = 0; t < Codes.size(); ++t) {
        // The codes are cleaned in a copy, so the model's working values stay as entered.
        auto codes = Codes[t];
        for (std::int32_t& c : codes)
            if (c < 0 || c > last || (!nodes_ && !IsLinkLabelCode(c))) c = 0;
        const std::int32_t font = std::clamp(Fonts[t], 0, kFontSlots - 1);
        (nodes_ ? s.labelnodes[t] : s.labellinks[t]) = codes;
        (nodes_ ? s.NodeLabelFonts[t] : s.LinkLabelFonts[t]) = font;
    }
    Redraw(window_);
}

// --- Labels Format ---------------------------------------------------------------------------------

std::int32_t HeightOfPoints(std::int32_t points) {
    // Sizes are clamped to 1..1000 points and returned negative as a character height at 96 units
    // to the inch; 12 points gives -Round(16.0) = -16.
    return -Round(std::clamp(points, 1, 1000) * 96.0 / 72.0);
}

std::int32_t PointsOfHeight(std::int32_t height) {
    // The sign is ignored and the result is at least 1; -16 gives Round(12.0) = 12, and 0 gives 1.
    return std::max(1, Round(std::abs(double(height)) * 72.0 / 96.0));
}

std::string SlotDisplayName(int slot, const TLogFont& font) {
    // Slot 3 with Arial at height -16, weight 700, gives "3. Arial, 12, Bold".
    std::string name(1, slot < 10 ? static_cast<char>('0' + slot) : static_cast<char>('a' + slot - 10));
    name += ". " + font.FaceName + ", " + IntToStr(PointsOfHeight(font.Height));
    if (font.Italic) name += ", Italics";
    // Weight 700 or more counts as bold, matching the 700/400 that SetSlotFont writes.
    if (font.Weight >= 700) name += ", Bold";
    return name;
}

TLabelsFormatModel::TLabelsFormatModel(TSketchPadWindow& window)
    : Labels(window.Settings.Labels), window_(window) {}

TLabelsFormatModel::TSlotFont TLabelsFormatModel::SlotFont(int slot) const {
    const auto i = static_cast<std::size_t>(std::clamp(slot, 0, kFontSlots - 1));
    const TLogFont& f = Labels.LogFontArray[i];
    return {f.FaceName, PointsOfHeight(f.Height), f.Weight >= 700, f.Italic, f.Underline, f.StrikeOut,
            f.CharSet,  Labels.FontColorArray[i]};
}

void TLabelsFormatModel::SetSlotFont(int slot, const TSlotFont& font) {
    const auto i = static_cast<std::size_t>(std::clamp(slot, 0, kFontSlots - 1));
    TLogFont& f = Labels.LogFontArray[i];
    // The face name is cut to 32 characters.
    f.FaceName = font.face.substr(0, 32);
    // The height is rebuilt from whole points, so a height that is no whole point size is rounded
    // to one.
    f.Height = HeightOfPoints(font.pointSize);
    f.Weight = font.bold ? 700 : 400;
    f.Italic = font.italic;
    f.Underline = font.underline;
    f.StrikeOut = font.strikeOut;
    f.CharSet = font.charSet;
    Labels.FontColorArray[i] = font.colour;
    // The display name is rebuilt from the updated font, so FontChoices and FontText show the new
    // face and size.
    Labels.FontNames[i] = SlotDisplayName(static_cast<int>(i), f);
}

void TLabelsFormatModel::Ok() {
    // Clamps a copy, leaving the working copy Labels as entered.
    TLabelSettings s = Labels;
    s.NodeLabelPosition = std::clamp(s.NodeLabelPosition, 1, kPlacements);
    s.LinkLabelPosition = std::clamp(s.LinkLabelPosition, 1, kPlacements);
    s.NodeLabelLength = std::clamp(s.NodeLabelLength, 0, static_cast<std::int32_t>(kLabelTextLimit));
    s.LinkLabelLength = std::clamp(s.LinkLabelLength, 0, static_cast<std::int32_t>(kLabelTextLimit));
    s.RealPrecision = std::clamp(s.RealPrecision, 1, 17);
    // firstlabel is limited to the ontop..onleft range that kFirstLabelNames names.
    s.firstlabel = std::clamp<std::int32_t>(s.firstlabel, ontop, onleft);
    window_.Settings.Labels = std::move(s);
    Redraw(window_);
}

} // namespace zr
