#pragma once
// The part of a sketch pad window (a view of a network) that the network model reads:
// extents and scroll offsets, zoom state and layer thresholds, scale, drawing-cursor
// position, the node extent, the repaint margins, the template node and link, and the
// active search. The sketch pad window derives from it. Every model query that
// depends on a view (hit tests, visibility, counts by layer and search, label
// searches) is handed the view it answers for; the network itself keeps no pointer
// to any window, so several views of one network each get their own answers.

#include "model/Elements.h"
#include "model/PolygonList.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace zr {

// The active search of a window: which elements pass its attribute and polygon
// criteria. Implemented by the editing layer; a window without one lets everything
// pass.
class TSearchFilter {
public:
    virtual ~TSearchFilter() = default;
    virtual bool NodePasses(const TNode& node) const = 0;
    // A link taken at its end object `link`, held by `node`.
    virtual bool LinkPasses(const TLink& link, const TNode& node) const = 0;
    // Whether `type` (1..10) is selected in the search's type selection.
    virtual bool TypeSelected(bool nodes, int type) const = 0;
};

// The template node and link a view's new elements copy. They are not in any cell table.
struct TTemplates {
    TTemplates() {
        InitialLink.LinkData = &InitialLinkRecord;
        InitialLink.IsAEnd = true;
    }
    TTemplates(const TTemplates&) = delete;
    TTemplates& operator=(const TTemplates&) = delete;

    TNode InitialNode;
    TLinkValues InitialLinkRecord;
    // Its record is InitialLinkRecord.
    TLink InitialLink;
};

struct TModelWindow {
    TModelWindow() {
        selectedlayers.fill(1);
        selectedlayers[0] = 0;
    }
    TModelWindow(const TModelWindow&) = delete;
    TModelWindow& operator=(const TModelWindow&) = delete;
    virtual ~TModelWindow() = default;

    // 1-based index in the window registry; 0 while unregistered.
    int MyIndex = 0;

    // Extent of the drawing area in network units, and the scroll offsets
    // (10 - XMin, 10 - YMin).
    std::int32_t XMin = 0, YMin = 0, XMax = 0, YMax = 0;
    std::int32_t XScroll = 10, YScroll = 10;

    // Zoom state 1..18 (13 is 1:1) and, per layer 1..10, the smallest zoom state at
    // which it is shown (0: never).
    std::int32_t ZoomState = 13;
    std::array<std::int32_t, 11> selectedlayers{};

    // Network units per length unit.
    double NetworkScale = 1.0;
    // Drawing-cursor position in network units.
    std::int32_t CurPosX = 10, CurPosY = 10;
    // Half size of the built-in node symbols; also how far the pointer search reaches.
    std::int32_t NodeExtent = 3;

    // Repaint margins: the largest node and link drawn sizes and the label extents.
    std::int32_t NodeWorstSize = 3;
    std::int32_t LinkWorstSize = 0;
    std::int32_t nodelabelxright = 0, nodelabelxleft = 0, nodelabelytop = 0, nodelabelybot = 0;
    std::int32_t linklabelxright = 0, linklabelxleft = 0, linklabelytop = 0, linklabelybot = 0;
    // A plot is in progress: screen repaint decisions are left alone.
    bool IsPlotting = false;

    // The templates new elements copy (each view has its own).
    TTemplates Templates;

    // The active search, or null (everything passes).
    const TSearchFilter* Search = nullptr;

    // Widens the drawing area to contain `box` (network units; an empty box changes
    // nothing).
    void GrowExtents(const TRect& box) {
        if (box.IsEmpty()) return;
        XMin = std::min(XMin, box.left);
        YMin = std::min(YMin, box.top);
        XMax = std::max(XMax, box.right);
        YMax = std::max(YMax, box.bottom);
    }

    // Whether a node on `layer` is shown at the current zoom state.
    bool LayerShown(int layer) const {
        if (layer < 1 || layer > 10) return false;
        const std::int32_t t = selectedlayers[static_cast<std::size_t>(layer)];
        return t != 0 && t <= ZoomState;
    }
};

} // namespace zr
