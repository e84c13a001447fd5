#pragma once
// The label dialogs without their widgets. "Entity Labels" (from "Node Labels" or
// "Link Labels") edits the two label codes and the font slot of each named type, with
// "Select Label" offering the codes and "Label Font" the twelve slots; "Labels Format"
// edits the font slots, placements, lengths, precision and the switches. Both work on
// copies; OK stores them in the window, recomputes the label extents and redraws
// every view of the network, which is then marked changed.

#include "files/WindowSettings.h"
#include "sketch/SketchPadWindow.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace zr {

// The names of the placement codes 1..7 (index 0 unused).
extern const std::array<const char*, 8> kPlacementNames;
// The names of the first-label positions, in the order of firstlabelposition.
extern const std::array<const char*, 3> kFirstLabelNames;

// What a label code is called in "Select Label" for a node or link type; attribute
// codes by the attribute's name.
std::string LabelCodeName(const TEntityType& type, bool nodes, int code);
// The codes "Select Label" offers for a node or link type, with their names:
// "Blank", the type's attributes, then the special codes.
std::vector<std::pair<std::int32_t, std::string>> LabelCodeChoices(const TEntityType& type, bool nodes);

class TEntityLabelsModel {
public:
    TEntityLabelsModel(TSketchPadWindow& window, bool nodes);

    bool Nodes() const { return nodes_; }
    // The named types 1..n, one line each.
    int TypeCount() const;
    std::string TypeName(int type) const;

    // Working copies: codes per type (column 0 "1st", 1 "2nd") and font slots.
    std::array<std::array<std::int32_t, 2>, 11> Codes{};
    std::array<std::int32_t, 11> Fonts{};

    // "Select Label": "Blank", the type's attributes, then the special codes.
    std::vector<std::pair<std::int32_t, std::string>> LabelChoices(int type) const;
    // "Label Font": the twelve slot names.
    std::vector<std::string> FontChoices() const;
    // What the "1st"/"2nd" and "Font" columns show for a type.
    std::string CodeText(int type, int column) const;
    std::string FontText(int type) const;

    // OK: stores the codes and fonts, recomputes the label extents and redraws.
    void Ok();

private:
    TSketchPadWindow& window_;
    bool nodes_;
};

class TLabelsFormatModel {
public:
    explicit TLabelsFormatModel(TSketchPadWindow& window);

    // The working copy of every label setting.
    TLabelSettings Labels;

    // A slot edited with the font dialog: face, size in points, style and colour. The
    // slot's height, weight (700 bold, 400 otherwise) and display name follow.
    struct TSlotFont {
        std::string face;
        std::int32_t pointSize = 10;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strikeOut = false;
        std::uint8_t charSet = 0;
        ColorValue colour = 0;
    };
    TSlotFont SlotFont(int slot) const;
    void SetSlotFont(int slot, const TSlotFont& font);

    // OK: stores everything, recomputes the label extents and redraws.
    void Ok();

private:
    TSketchPadWindow& window_;
};

// Font height in logical units of a size in points (96 units to the inch) and back.
std::int32_t HeightOfPoints(std::int32_t points);
std::int32_t PointsOfHeight(std::int32_t height);
// The display name of a slot: its number ("a", "b" for 10, 11), ". ", the face, ", ",
// the size in points, then ", Italics" and ", Bold" where they apply.
std::string SlotDisplayName(int slot, const TLogFont& font);

} // namespace zr
