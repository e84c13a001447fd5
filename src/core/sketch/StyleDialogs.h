#pragma once
// The style dialogs of the View and Schema menus without their widgets: "Shapes",
// "Node Styles" and "Link Styles" (with "Pie"), "Polygon Styles", "Node Polygons" and
// "Color Palettes", and the menu toggles "After Nodes" and "Opaque". Each model works
// on copies; OK clamps what it stores (colour indices, shape and style numbers) and
// redraws. Node and link styles live in the network's schema, so their OK redraws and
// marks changed every view of the network; the others are settings of one window,
// which alone is redrawn and marked changed.

#include "files/WindowSettings.h"
#include "sketch/SketchPadWindow.h"

#include <array>
#include <string>
#include <vector>

namespace zr {

// Redraws one window and marks its network changed.
void RedrawWindow(TSketchPadWindow& window);

// --- Shapes ----------------------------------------------------------------------------------------

// "Standard Size": Tiny, Small, Medium, Large, Extra, Jumbo.
extern const std::array<const char*, 6> kStandardSizeNames;
extern const std::array<std::int32_t, 6> kStandardSizes;
// The "Standard Size" choice a node extent shows (6 and 7 show as Extra, 8 and above
// as Jumbo, below 3 as Tiny).
int StandardSizeOf(std::int32_t extent);
// "Global Shape" in the order of its buttons, and the value each sets.
extern const std::array<const char*, 6> kGlobalShapeNames;
extern const std::array<std::int32_t, 6> kGlobalShapeOfChoice;
// "Link Style" in the order of its buttons (the order of aenddotshapes).
extern const std::array<const char*, 6> kLinkStyleNames;

class TShapesModel {
public:
    explicit TShapesModel(TSketchPadWindow& window);

    // Choices: indices into the lists above.
    int StandardSize = 0;
    int GlobalShape = 0;
    int LinkStyle = 0;
    bool SuppressShapes = false;

    void Ok();

private:
    TSketchPadWindow& window_;
};

// --- Node Styles and Link Styles -------------------------------------------------------------------

// Colour indices the user chooses from: 1..16.
constexpr std::int32_t kUserColours = 16;
// Built-in node symbols and plain link widths: 1..10; codes 11..250 are bitmap n - 10.
constexpr std::int32_t kBuiltInShapes = 10;
constexpr std::int32_t kLastShapeCode = 250;
// "Attributes for Slices" and "Pie Colors for Network": ten each.
constexpr int kPieSlots = 10;

// A colour index as the dialogs store it: 1..16.
std::int32_t ClampUserColour(std::int32_t c);
// A node symbol or link width code as the dialogs store it: 1..250.
std::int32_t ClampShapeCode(std::int32_t code);
// The bitmap number of a code ("Custom" n gives code n + 10), 0 for a built-in one.
inline std::int32_t BitmapOfCode(std::int32_t code) {
    return code > kBuiltInShapes ? code - kBuiltInShapes : 0;
}

class TEntityStylesModel {
public:
    TEntityStylesModel(TSketchPadWindow& window, bool nodes);

    bool Nodes() const { return nodes_; }
    const TSketchPadWindow& Window() const { return window_; }
    // One line per named type 1..n.
    int TypeCount() const;
    std::string TypeName(int type) const;

    struct TRow {
        std::int32_t colour = 1;
        std::int32_t shape = 1;
        bool legend = false;
        bool arrow = false;                     // links only
        std::array<std::uint8_t, 11> pielist{}; // nodes only, slots 1..10
    };
    // Working copies, types 0..10.
    std::array<TRow, 11> Rows{};
    // "Pie Colors for Network": pie palette indices 0..15 for slots 1..10.
    std::array<std::int32_t, 11> PieColors{};

    void SetColour(int type, std::int32_t colour);
    void SetShape(int type, std::int32_t code);
    // "Attributes for Slices": "None" then the type's attributes, as (number, name).
    std::vector<std::pair<int, std::string>> SliceChoices(int type) const;

    // OK: stores every row into the schema, the legend ticks and pie colours into the
    // window, and redraws every view of the network, marked changed.
    void Ok();

private:
    TRow& Row(int type);
    TSketchPadWindow& window_;
    bool nodes_;
};

// --- Polygon Styles and Node Polygons --------------------------------------------------------------

// The user's polygon styles 0..40 (41 is the highlight style, not edited).
constexpr int kUserPolygonStyles = 41;
// "Fill Pattern": positions 0..8 name the patterns; a fill bitmap n is position n + 10.
extern const std::array<const char*, 9> kFillPatternNames;
// "Border Line": positions 0..10.
extern const std::array<const char*, 11> kBorderLineNames;

class TPolygonStylesModel {
public:
    explicit TPolygonStylesModel(TSketchPadWindow& window);

    std::array<TPolygonStyle, kPolygonStyles> Styles{};
    // The custom palette the colour picker offers; OK stores it too.
    std::array<ColorValue, 26> CustomColors{};

    // "Fill Pattern" and "Border Line" positions of a style, and setting them.
    static std::int32_t FillPosition(const TPolygonStyle& s) { return PolygonFillCode(s); }
    static std::int32_t BorderPosition(const TPolygonStyle& s) { return PolygonOutlineCode(s); }
    void SetFill(int style, std::int32_t position);
    void SetBorder(int style, std::int32_t position);
    void SetFillColour(int style, ColorValue colour);
    void SetBorderColour(int style, ColorValue colour);

    // OK: stores styles 0..40 and the custom palette; redraws the window.
    void Ok();

private:
    TPolygonStyle& Style(int style);
    TSketchPadWindow& window_;
};

class TNodePolygonsModel {
public:
    explicit TNodePolygonsModel(TSketchPadWindow& window);

    // Rows shown: the named node types, at least three.
    int RowCount() const;
    std::string TypeName(int type) const;
    // Working copy of entitypolygonstyles, types 0..10.
    std::array<std::int32_t, 11> Styles{};

    void Ok();

private:
    TSketchPadWindow& window_;
};

// --- Color Palettes --------------------------------------------------------------------------------

struct TColorScheme {
    const char* name;
    ColorValue start, middle, end;
    bool threeColours;
};
// "Color Schemes" 0..24; 0 ("Default") copies the drawing palette.
extern const std::array<TColorScheme, 25> kColorSchemes;
// The sixteen colours (entries 1..16; 0 unused) a scheme gives.
std::array<ColorValue, 17> SchemeColours(int scheme);

class TColorPalettesModel {
public:
    explicit TColorPalettesModel(TSketchPadWindow& window);

    std::array<ColorValue, 17> Colours{}; // custom palette entries 1..16
    bool UseForLinksAndNodes = false;

    void SetColour(int entry, ColorValue colour);
    void ApplyScheme(int scheme);
    void Ok();

private:
    TSketchPadWindow& window_;
};

// --- Toggles ---------------------------------------------------------------------------------------

// "After Nodes" (ticked when polygons are drawn after the nodes) and "Opaque": each
// flips its setting, redraws the window and marks it changed.
void ToggleAfterNodes(TSketchPadWindow& window);
void ToggleOpaque(TSketchPadWindow& window);
inline bool AfterNodesTicked(const TSketchPadWindow& w) {
    return !w.Settings.PolygonLayerIsFirst;
}

} // namespace zr
