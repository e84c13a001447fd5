/*
 * Backs the style dialogs with models that copy window settings or schema entries when built, let
 * the dialog edit those copies, and write them back clamped in Ok. Index arguments from the dialog
 * pass through clamps (TypeIndex, Style, the 0..5 choice clamps), so an out-of-range value picks
 * the nearest valid entry and no array is read outside its bounds. The shapes, polygon,
 * node-polygon and palette models end in RedrawWindow on their own window. The entity styles model
 * writes into the document's node or link class and damages it through a TScopedEdit. The scheme
 * table and Blend compute the sixteen colours a palette scheme offers.
 */
#include "sketch/StyleDialogs.h"

#include "base/Round.h"

#include <algorithm>

namespace zr {

namespace {

// Picks the schema class a model edits: the node definitions when `nodes`, else the link
// definitions.
const TEntityClass& ClassOf(const TSketchPadWindow& w, bool nodes) {
    return nodes ? w.Document().NodeDef : w.Document().LinkDef;
}

// Clamps a type number into 0..kEntityTypes-1, so a stray type reads the nearest end type instead
// of indexing past it.
std::size_t TypeIndex(int type) {
    return static_cast<std::size_t>(std::clamp(type, 0, kEntityTypes - 1));
}

} // namespace

// Sends a network change covering everything and flagged as changed, then clears the window's
// allow-close flag; every window-local model Ok and both toggles end here.
void RedrawWindow(TSketchPadWindow& window) {
    TNetworkChange change;
    change.everything = true;
    change.changed = true;
    window.NetworkChanged(change);
    window.SetAllowClose(false);
}

// --- Shapes ----------------------------------------------------------------------------------------

const std::array<const char*, 6> kStandardSizeNames = {"Tiny", "Small", "Medium", "Large", "Extra", "Jumbo"};
// Node extents stored for each "Standard Size" choice, in the order of kStandardSizeNames.
const std::array<std::int32_t, 6> kStandardSizes = {2, 3, 4, 5, 7, 10};
const std::array<const char*, 6> kGlobalShapeNames = {"Entity/Bitmap", "Box", "Circle", "Dot", "Pie", "None"};
// Parallel to kGlobalShapeNames: choice i stores kGlobalShapeOfChoice[i] into GlobalShape.
const std::array<std::int32_t, 6> kGlobalShapeOfChoice = {entity, box, circle, dot, piegraph, nodraw};
const std::array<const char*, 6> kLinkStyleNames = {"Normal",  "Small Dot", "Arrow 1",
                                                    "Arrow 2", "Arrow 3",   "Bitmap"};

// Maps an extent to the choice whose stored size is the largest not above it, except that Tiny
// also takes extents below 2. For example, extent 4 gives 2 (Medium, stored back as 4), and extent
// 6 gives 4 (Extra), which Ok then stores as 7.
int StandardSizeOf(std::int32_t extent) {
    if (extent <= 2) return 0;
    if (extent <= 5) return extent - 2;
    if (extent <= 7) return 4;
    return 5;
}

TShapesModel::TShapesModel(TSketchPadWindow& window) : window_(window) {
    const widthdata& wd = window.Settings.wd;
    StandardSize = StandardSizeOf(window.NodeExtent);
    // A global shape that is not in the table shows as choice 0 ("Entity/Bitmap").
    const auto g = std::find(kGlobalShapeOfChoice.begin(), kGlobalShapeOfChoice.end(), wd.GlobalShape);
    GlobalShape = g == kGlobalShapeOfChoice.end() ? 0 : static_cast<int>(g - kGlobalShapeOfChoice.begin());
    // The link style is kept within the nodot..linkbitmap range of the enum before it is shown.
    LinkStyle = std::clamp<int>(wd.showaend, nodot, linkbitmap);
    SuppressShapes = wd.SuppressShapes;
}

void TShapesModel::Ok() {
    widthdata& wd = window_.Settings.wd;
    // Choices are clamped to 0..5 before indexing, so a bad choice stores the nearest table value.
    window_.NodeExtent = kStandardSizes[static_cast<std::size_t>(std::clamp(StandardSize, 0, 5))];
    wd.GlobalShape = kGlobalShapeOfChoice[static_cast<std::size_t>(std::clamp(GlobalShape, 0, 5))];
    wd.showaend = std::clamp<std::int32_t>(LinkStyle, nodot, linkbitmap);
    wd.SuppressShapes = SuppressShapes;
    RedrawWindow(window_);
}

// --- Node Styles and Link Styles -------------------------------------------------------------------

std::int32_t ClampUserColour(std::int32_t c) {
    // Any value below 1 becomes 1 and any value above 16 becomes 16.
    return std::clamp(c, 1, kUserColours);
}

std::int32_t ClampShapeCode(std::int32_t code) {
    return std::clamp(code, 1, kLastShapeCode);
}

// Copies every type 0..kEntityTypes-1 of the chosen class into Rows; edits touch only these copies
// until Ok.
TEntityStylesModel::TEntityStylesModel(TSketchPadWindow& window, bool nodes)
    : window_(window), nodes_(nodes) {
    const TEntityClass& cls = ClassOf(window, nodes);
    const TWindowSettings& s = window.Settings;
    for (int t = 0; t < kEntityTypes; ++t) {
        const TEntityType& et = cls.Type(t);
        TRow& r = Rows[static_cast<std::size_t>(t)];
        // What a file or an older dialog left is shown clamped, as the drawing does.
        r.colour = ClampUserColour(et.ecolor);
        r.shape = ClampShapeCode(et.shape);
        r.arrow = et.hasarrow;
        r.pielist = et.pielist;
        // Type 0 never has a legend tick: its row keeps false, and Ok writes no legend for it.
        r.legend = t >= 1 && (nodes ? s.nodeentitylegend : s.linkentitylegend)[static_cast<std::size_t>(t)];
    }
    // Only pie slots 1..kPieSlots are read; slot 0 of PieColors stays 0. Each colour is clamped to
    // the pie palette range 0..15.
    for (int k = 1; k <= kPieSlots; ++k)
        PieColors[static_cast<std::size_t>(k)] =
            std::clamp<std::int32_t>(s.PieColorList[static_cast<std::size_t>(k)], 0, 15);
}

// Counts the class's defined types, not the size of Rows.
int TEntityStylesModel::TypeCount() const {
    return ClassOf(window_, nodes_).DefinedTypes();
}

std::string TEntityStylesModel::TypeName(int type) const {
    return ClassOf(window_, nodes_).Type(static_cast<int>(TypeIndex(type))).ename;
}

TEntityStylesModel::TRow& TEntityStylesModel::Row(int type) {
    return Rows[TypeIndex(type)];
}

void TEntityStylesModel::SetColour(int type, std::int32_t colour) {
    Row(type).colour = ClampUserColour(colour);
}

void TEntityStylesModel::SetShape(int type, std::int32_t code) {
    Row(type).shape = ClampShapeCode(code);
}

// Entry 0 is always "None". It is followed by attribute numbers 1..atcount (capped at
// kMaxAttributes), skipping any number for which Att returns null.
std::vector<std::pair<int, std::string>> TEntityStylesModel::SliceChoices(int type) const {
    const TEntityType& et = ClassOf(window_, nodes_).Type(static_cast<int>(TypeIndex(type)));
    std::vector<std::pair<int, std::string>> r{{0, "None"}};
    for (int k = 1; k <= std::clamp(et.atcount, 0, kMaxAttributes); ++k)
        if (const TAttrib* a = et.Att(k)) r.emplace_back(k, a->atname);
    return r;
}

// Writes every row back in type order, clamping colour and shape again in case a field was set
// directly rather than through SetColour or SetShape.
void TEntityStylesModel::Ok() {
    TNetworkDocument& doc = window_.Document();
    TEntityClass& cls = nodes_ ? doc.NodeDef : doc.LinkDef;
    TWindowSettings& s = window_.Settings;
    for (int t = 0; t < kEntityTypes; ++t) {
        const TRow& r = Rows[static_cast<std::size_t>(t)];
        TEntityType& et = cls.Type(t);
        et.ecolor = ClampUserColour(r.colour);
        et.shape = ClampShapeCode(r.shape);
        if (nodes_) {
            // A pie slot naming an attribute beyond the type's count is stored as 0 ("None"). For
            // example, with atcount 3, a slot holding 5 becomes 0 while a slot holding 2 stays 2.
            const int attributes = std::clamp(et.atcount, 0, kMaxAttributes);
            for (int k = 1; k <= kPieSlots; ++k) {
                const std::uint8_t a = r.pielist[static_cast<std::size_t>(k)];
                et.pielist[static_cast<std::size_t>(k)] = a <= attributes ? a : 0;
            }
        } else {
            // The arrow flag is stored only for links; node rows keep their schema value.
            et.hasarrow = r.arrow;
        }
        if (t >= 1)
            (nodes_ ? s.nodeentitylegend : s.linkentitylegend)[static_cast<std::size_t>(t)] = r.legend;
    }
    // Pie colours are network-wide settings and are written only by the node dialog.
    if (nodes_)
        for (int k = 1; k <= kPieSlots; ++k)
            s.PieColorList[static_cast<std::size_t>(k)] =
                std::clamp<std::int32_t>(PieColors[static_cast<std::size_t>(k)], 0, 15);
    // The styles belong to the network: every view repaints and is marked changed.
    TScopedEdit edit(doc);
    edit.DamageAll();
}

// --- Polygon Styles and Node Polygons --------------------------------------------------------------

const std::array<const char*, 9> kFillPatternNames = {"Clear",      "Solid",          "Backward Diagonal",
                                                      "Cross",      "Diagonal Cross", "Forward Diagonal",
                                                      "Horizontal", "Vertical",       "Open Line"};
const std::array<const char*, 11> kBorderLineNames = {"Clear",   "Solid 1",  "Solid 2",     "Solid 3",
                                                      "Solid 4", "Solid 5",  "Solid 6",     "Dash",
                                                      "Dot",     "Dash-Dot", "Dash-Dot-Dot"};

TPolygonStylesModel::TPolygonStylesModel(TSketchPadWindow& window)
    : Styles(window.Settings.polygonstyles), CustomColors(window.Settings.customcolors), window_(window) {}

// Clamps to the user styles 0..40, so the setters never reach a style above 40.
TPolygonStyle& TPolygonStylesModel::Style(int style) {
    return Styles[static_cast<std::size_t>(std::clamp(style, 0, kUserPolygonStyles - 1))];
}

void TPolygonStylesModel::SetFill(int style, std::int32_t position) {
    SetPolygonFill(Style(style), position);
}

void TPolygonStylesModel::SetBorder(int style, std::int32_t position) {
    // Border positions are clamped to the 0..10 range of kBorderLineNames; fill positions pass to
    // SetPolygonFill unclamped.
    SetPolygonOutline(Style(style), std::clamp(position, 0, 10));
}

void TPolygonStylesModel::SetFillColour(int style, ColorValue colour) {
    // Only the low 24 bits of a colour are kept.
    Style(style).brushcolor = colour & 0xFFFFFF;
}

void TPolygonStylesModel::SetBorderColour(int style, ColorValue colour) {
    Style(style).pencolor = colour & 0xFFFFFF;
}

void TPolygonStylesModel::Ok() {
    TWindowSettings& s = window_.Settings;
    // Only styles 0..kUserPolygonStyles-1 are written back; later entries of the window's array
    // stay as they were.
    for (int i = 0; i < kUserPolygonStyles; ++i) {
        // Through the file codes: whatever the copy holds is stored as a valid style.
        TPolygonStyle style = Styles[static_cast<std::size_t>(i)];
        // A fresh style takes only the masked colours and the fill and outline codes read from the
        // copy, so no other field of the copy is stored.
        TPolygonStyle stored;
        stored.pencolor = style.pencolor & 0xFFFFFF;
        stored.brushcolor = style.brushcolor & 0xFFFFFF;
        SetPolygonFill(stored, PolygonFillCode(style));
        SetPolygonOutline(stored, PolygonOutlineCode(style));
        s.polygonstyles[static_cast<std::size_t>(i)] = stored;
    }
    // Palette entries 1..16 are stored masked; entry 0 and entries above 16 of the window's
    // palette are left untouched.
    for (std::size_t i = 1; i <= static_cast<std::size_t>(kUserColours); ++i)
        s.customcolors[i] = CustomColors[i] & 0xFFFFFF;
    RedrawWindow(window_);
}

// Each node type's polygon style is clamped into 0..40 when copied.
TNodePolygonsModel::TNodePolygonsModel(TSketchPadWindow& window) : window_(window) {
    for (std::size_t t = 0; t < Styles.size(); ++t)
        Styles[t] =
            std::clamp<std::int32_t>(window.Settings.entitypolygonstyles[t], 0, kUserPolygonStyles - 1);
}

int TNodePolygonsModel::RowCount() const {
    // Shows at least three rows even when fewer node types are defined.
    return std::max(3, window_.Document().NodeDef.DefinedTypes());
}

std::string TNodePolygonsModel::TypeName(int type) const {
    return window_.Document().NodeDef.Type(static_cast<int>(TypeIndex(type))).ename;
}

// Writes every entry clamped again, covering values the dialog set directly.
void TNodePolygonsModel::Ok() {
    for (std::size_t t = 0; t < Styles.size(); ++t)
        window_.Settings.entitypolygonstyles[t] =
            std::clamp<std::int32_t>(Styles[t], 0, kUserPolygonStyles - 1);
    RedrawWindow(window_);
}

// --- Color Palettes --------------------------------------------------------------------------------

const std::array<TColorScheme, 25> kColorSchemes = {{
    {"Default", 0, 0, 0, false},
    {"Grays", 0xFFFFFF, 0, 0x000000, false},
    {"Reds", 0xFFFFFF, 0, 0x0000FF, false},
    {"Greens", 0xFFFFFF, 0, 0x00FF00, false},
    {"Blues", 0xFFFFFF, 0, 0xFF0000, false},
    {"Maroons", 0xFFFFFF, 0, 0x000080, false},
    {"Fuchsias", 0xFFFFFF, 0, 0xFF00FF, false},
    {"Teals", 0xFFFFFF, 0, 0x808000, false},
    {"Olives", 0xFFFFFF, 0, 0x008080, false},
    {"Navys", 0xFFFFFF, 0, 0x800000, false},
    {"Purples", 0xFFFFFF, 0, 0x800080, false},
    {"Dark Greens", 0xFFFFFF, 0, 0x008000, false},
    {"Green to Red", 0x00FF00, 0, 0x0000FF, false},
    {"Green to Blue", 0x00FF00, 0, 0xFF0000, false},
    {"Blue to Red", 0xFF0000, 0, 0x0000FF, false},
    {"Red to Yellow", 0x0000FF, 0, 0x00FFFF, false},
    {"Yellow to Green", 0x00FFFF, 0, 0x00FF00, false},
    {"Yellow to Blue", 0x00FFFF, 0, 0xFF0000, false},
    {"Traffic Lights", 0x00FF00, 0x00FFFF, 0x0000FF, true},
    {"Yellow/Green/Blue", 0x00FFFF, 0x00FF00, 0xFF0000, true},
    {"White/Red/Black", 0xFFFFFF, 0x0000FF, 0x000000, true},
    {"White/Blue/Black", 0xFFFFFF, 0xFF0000, 0x000000, true},
    {"White/Green/Black", 0xFFFFFF, 0x00FF00, 0x000000, true},
    {"White/Yellow/Black", 0xFFFFFF, 0x00FFFF, 0x000000, true},
    {"White/Fuchsia/Black", 0xFFFFFF, 0xFF00FF, 0x000000, true},
}};

namespace {

// Each channel from `a` towards `b` by `f` (0..1).
ColorValue Blend(ColorValue a, ColorValue b, double f) {
    // Mixes the low three bytes one at a time, so any byte above bit 23 of either input is
    // dropped. For example, a channel going from 0 to 255 with f = 1/15 gives 0 + 17 = 17.
    ColorValue out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
        const int c = std::clamp(ca + Round((cb - ca) * f), 0, 255);
        out |= static_cast<ColorValue>(c) << shift;
    }
    return out;
}

} // namespace

std::array<ColorValue, 17> SchemeColours(int scheme) {
    std::array<ColorValue, 17> c{};
    // A scheme above 24 uses entry 24. A scheme of 0 or below takes the drawing palette instead of
    // any table entry.
    const TColorScheme& s = kColorSchemes[static_cast<std::size_t>(std::clamp(scheme, 0, 24))];
    // Two-colour schemes spread entries 1..16 evenly from start (entry 1) to end (entry 16).
    // Three-colour schemes reach middle exactly at entry 8, then run 1/8 of the way per entry from
    // middle to end, reaching end at entry 16.
    for (int i = 1; i <= kUserColours; ++i) {
        ColorValue& v = c[static_cast<std::size_t>(i)];
        if (scheme <= 0)
            v = kDrawingPalette[static_cast<std::size_t>(i)];
        else if (!s.threeColours)
            v = Blend(s.start, s.end, (i - 1) / 15.0);
        else if (i <= 8)
            v = Blend(s.start, s.middle, (i - 1) / 7.0);
        else
            v = Blend(s.middle, s.end, (i - 8) / 8.0);
    }
    return c;
}

TColorPalettesModel::TColorPalettesModel(TSketchPadWindow& window)
    : UseForLinksAndNodes(window.Settings.wd.UsePolygonColors), window_(window) {
    // Copies palette entries 1..16; entry 0 of Colours is never used.
    for (std::size_t i = 1; i < Colours.size(); ++i)
        Colours[i] = window.Settings.customcolors[i];
}

void TColorPalettesModel::SetColour(int entry, ColorValue colour) {
    // Entries outside 1..16 are ignored without any change.
    if (entry >= 1 && entry <= kUserColours) Colours[static_cast<std::size_t>(entry)] = colour & 0xFFFFFF;
}

void TColorPalettesModel::ApplyScheme(int scheme) {
    const auto c = SchemeColours(scheme);
    // Replaces entries 1..16 with the scheme's colours and leaves entry 0 alone.
    std::copy(c.begin() + 1, c.end(), Colours.begin() + 1);
}

void TColorPalettesModel::Ok() {
    for (std::size_t i = 1; i < Colours.size(); ++i)
        window_.Settings.customcolors[i] = Colours[i] & 0xFFFFFF;
    // The flag for using the palette on links and nodes is stored together with the colours.
    window_.Settings.wd.UsePolygonColors = UseForLinksAndNodes;
    RedrawWindow(window_);
}

// --- Toggles ---------------------------------------------------------------------------------------

void ToggleAfterNodes(TSketchPadWindow& window) {
    // Flipping PolygonLayerIsFirst flips the "After Nodes" tick, which shows its negation.
    window.Settings.PolygonLayerIsFirst = !window.Settings.PolygonLayerIsFirst;
    RedrawWindow(window);
}

void ToggleOpaque(TSketchPadWindow& window) {
    window.Settings.PolygonsAreOpaque = !window.Settings.PolygonsAreOpaque;
    RedrawWindow(window);
}

} // namespace zr
