#pragma once
// The editing layer's state of one window: the operands that clicks collect for the
// operation they complete, the anchors of shape-point and polygon editing, and the
// drag state of Select Object. The window holds this record without knowing it
// (TWindowEditRecord); the marks the drawing highlights (the mode, LastNode, LastSp,
// EditingNode) stay in the window's TEditMarks. Every pointer here points into the
// network the window shows: the record is dropped whenever that network is replaced
// (TSketchPadWindow::ForgetPicks), and elements are retired, never freed, while it is
// shown, so a pointer here never dangles.

#include "sketch/SketchPadWindow.h"

#include <cstdint>

namespace zr {

struct TEditState : TWindowEditRecord {
    // The anchors of Shape Point Insert, which may be shape points.
    const TShapePoint* FirstSp = nullptr;
    bool lastisshape = false;
    // The operands handed to the operation a click completes; secondnode also takes
    // the node a hit test finds.
    TNode* firstnode = nullptr;
    TNode* secondnode = nullptr;
    TLink* firstlink = nullptr;
    // The shape point the last hit test found.
    TShapePoint* sp = nullptr;
    // The polygon owner being edited, and the vertex index of the next insertion.
    TNode* currentpolygon = nullptr;
    std::int32_t polyinsertion = 0;
    // Where in the link's shape points Shape Point Insert inserts.
    std::int32_t shapeposition = 0;
    // The current click came from the right button (modes whose right click is a
    // variant of the left click), resp. in Shape Point Open.
    bool WasRightClicked = false;
    bool WasRightClickedS = false;
    // Select Object: a marker is being dragged, grabbed at (Shapex, Shapey) inside it.
    bool BeginMove = false;
    std::int32_t Shapex = 0, Shapey = 0;
    // The decoration selected in Select Object: 0 none, 1 description box, 2 node
    // legend, 3 link legend.
    std::int32_t ActiveObject = 0;
    // The marker of the selected decoration is being dragged (BeginMove is set too):
    // its anchor would go to (DragX, DragY). Nothing moves before the release.
    bool MovingObject = false;
    std::int32_t DragX = 0, DragY = 0;
};

// The window's edit state, made on first use.
TEditState& EditStateOf(TSketchPadWindow& window);

// Ends any pending two-click operation: the anchors go, a polygon owner being edited
// is no longer highlighted (its area repainted in every view), and pending zoom
// clicks end.
void killdaisy(TSketchPadWindow& window);

// Puts the window in `mode` (a valid edit mode): killdaisy, the placement frame goes,
// and the operands a click had collected for the old mode's operation are dropped.
// Returns false, changing nothing, for an invalid mode or while the window's network
// is busy.
bool SetMode(TSketchPadWindow& window, int mode);

// Marks a node or a link as being edited in the window while the mark lives (its
// dialog is open): the window draws it highlighted and without its label. Setting and
// clearing the mark repaint the element without marking the network changed.
class TEditingMark {
public:
    TEditingMark(TSketchPadWindow& window, const TNode* node, const TLinkValues* link);
    ~TEditingMark();
    TEditingMark(const TEditingMark&) = delete;
    TEditingMark& operator=(const TEditingMark&) = delete;

private:
    void Repaint();

    TSketchPadWindow& window_;
    const TNetworkPoint* node_;
    const TLinkValues* link_;
    const TNetworkPoint* oldNode_;
    const TLinkValues* oldLink_;
};

} // namespace zr
