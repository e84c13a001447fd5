#pragma once
// The widths and sizes dialogs without their widgets: "Width Status" (tabs Options,
// Legends, Desire), "Width Expressions" (node, link or desire line criteria) and
// "Intervals" (the forty node or link intervals). Each holds working copies of the
// window's settings; OK validates, stores them, marks the network changed and has every
// view drawn anew. The Qt dialogs show one of these and forward their input.

#include "base/Expected.h"
#include "files/WindowSettings.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zr {

class TSketchPadWindow;

// --- Width Status --------------------------------------------------------------------

class TWidthStatusModel {
public:
    explicit TWidthStatusModel(TSketchPadWindow& window);

    // "Options". The node radio offers "None", "Size:Color:::", "Color:Size",
    // "Polygon:Size:Color" (nonee, widthh, colorr, traverse); the link radio "None",
    // "Width:Width:Color", "Color:Width", "Arrow:Color" (nonee, widthh, colorr, arrow).
    std::int32_t nodewidthstatus, linkwidthstatus;
    bool nodenotfoundaction, linknotfoundaction, PrimaryOnRight;

    // "Legends": position (network units), font slot and "Draw box" of each legend.
    struct TLegendFields {
        std::int32_t x = 0, y = 0, afont = 0;
        bool dobox = false;
    };
    TLegendFields NodeLegend, LinkLegend;
    // The font label: "F" and the slot number.
    static std::string FontLabel(std::int32_t slot) { return "F" + std::to_string(slot); }

    // "Desire". Loading and clearing act on the window at once, as the buttons do;
    // the status field reads "No table.", "Table loaded." or the error of the last load
    // (which leaves the tables loaded before).
    bool ShowDesireLines;
    std::int32_t DesirePlacement; // 0 "Center", 1 "Right Side", 2 "Left Side"
    const std::string& LoadStatus() const { return status_; }
    bool LoadTable(const std::string& path);
    void ClearTable();

    // OK: stores everything.
    void Ok();

private:
    TSketchPadWindow& window_;
    std::string status_;
};

// --- Width Expressions ---------------------------------------------------------------

enum class TCriterionKind { Node, Link, Desire };

class TWidthExpressionsModel {
public:
    TWidthExpressionsModel(TSketchPadWindow& window, TCriterionKind kind);

    // "Node Size Expressions", "Link Width Expressions" or "Desire Line Expressions".
    std::string Caption() const;
    // The edit lines: one per entity type 1..Lines() labelled with the type's name, or
    // the single line "Desire Line" (line 1).
    int Lines() const;
    std::string Label(int line) const;
    // The attributes of line's type that an expression can name: (name, alias to
    // insert). None for the desire line.
    std::vector<std::pair<std::string, std::string>> Attributes(int line) const;
    // The texts of the lines 1..10 (at most 255 characters each are kept).
    std::array<std::string, 11> Text{};

    // OK: stores the texts into the criteria.
    void Ok();

private:
    TSketchPadWindow& window_;
    TCriterionKind kind_;
};

// --- Intervals -----------------------------------------------------------------------

constexpr int kErrorInWidthRange = 191;

class TIntervalsModel {
public:
    // The node intervals (sizes) or the link intervals (widths) of the window.
    TIntervalsModel(TSketchPadWindow& window, bool nodes);

    // "Node Size Intervals" or "Link Width Intervals"; the value column "Size" or "Width".
    std::string Caption() const;
    std::string ValueColumn() const;

    // Rows 1..40: the bounds as typed (shown in general format with 15 significant
    // digits), the drawing value and the "Legend" tick.
    std::array<std::string, kIntervals + 1> Bottom{}, Top{};
    std::array<std::int32_t, kIntervals + 1> Value{};
    std::array<bool, kIntervals + 1> Legend{};

    // "&Nominal": the drawing values 1..40.
    void Nominal();

    // Whether the field did not read as a number at the last OK (shown red).
    bool BottomInvalid(int row) const { return badBottom_[static_cast<std::size_t>(row)]; }
    bool TopInvalid(int row) const { return badTop_[static_cast<std::size_t>(row)]; }

    // OK: every bound must read as a real with "." as its decimal separator; otherwise
    // message 191 "Error in width/size range." and nothing is stored. Bounds need not be
    // ordered or disjoint (the first interval that holds a value wins).
    TExpected<void> Ok();

private:
    TSketchPadWindow& window_;
    bool nodes_;
    std::array<bool, kIntervals + 1> badBottom_{}, badTop_{};
};

} // namespace zr
