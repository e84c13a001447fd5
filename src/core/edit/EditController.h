#pragma once
// The click and key dispatch of a sketch pad window: what a left or right click, a
// drag and the editing keys do in the window's edit mode. Each mode that edits is a
// small handler (TModeHandler) found by its mode value; the widget (or a script)
// hands over positions in network coordinates and holds no edit state itself.
// Dialogs and status texts go through a TEditHost, which the GUI implements with
// real dialogs and scripts answer with OK.

#include "sketch/SketchPadWindow.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zr {

struct TEditState;

// What editing asks of the program around it.
class TEditHost {
public:
    virtual ~TEditHost() = default;
    // The Node Designation dialog for a node; with `attributesOnly`, the attribute
    // value dialog of its type directly. A host that shows nothing leaves the node
    // as it is (OK with its values unchanged).
    virtual void OpenNode(TSketchPadWindow& /*w*/, TNode& /*node*/, bool /*attributesOnly*/) {}
    // The Link Designation dialog for the link `end` belongs to (held by `first`, the
    // first node clicked); with `attributesOnly`, its attribute value dialog.
    virtual void OpenLink(TSketchPadWindow& /*w*/, TNode& /*first*/, TLink& /*end*/,
                          bool /*attributesOnly*/) {}
    // Shape Point Open: the point's longitude/latitude/elevation dialog, or with
    // `linkDialog` the Link Entity dialog of its link.
    virtual void OpenShapePoint(TSketchPadWindow& /*w*/, TShapePoint& /*point*/, bool /*linkDialog*/) {}
    // Text for status panel `panel` (0: the mode name or the drawing cursor).
    virtual void StatusText(int /*panel*/, const std::string& /*text*/) {}
    // A warning for status panel 0, drawn red until the next click or mode change.
    virtual void Warning(const std::string& /*text*/) {}
    // An operation put the window in another mode (Node Move to Node Restore and
    // back): menus and buttons follow.
    virtual void ModeChanged(TSketchPadWindow& /*w*/) {}
    // Select Object hit a background picture (JPEG or metafile `slot`): its placement
    // frame is to be shown.
    virtual void PlaceBackground(TSketchPadWindow& /*w*/, bool /*metafile*/, int /*slot*/) {}
};

// A left or right click at network point (x, y). A pending zoom is the caller's (the
// click zooms instead of editing). Does nothing while the network is busy.
void FormMouseDown(TSketchPadWindow& w, TEditHost& host, bool right, std::int32_t x, std::int32_t y);

// Select Object: dragging the selected node or shape point. Press at (x, y) starts a
// drag when the press lands on the selection; every move refiles the element at its
// new place (the network stays whole at every step); the release ends the drag.
//
// A selected decoration (description box or legend) is dragged by its marker, which
// stands on its anchor: the moves only carry the marker and the outline of the box
// along (drawn over the picture); the release puts the anchor there, as one edit.
// The host, when given, is told the anchor's position.
bool BeginDrag(TSketchPadWindow& w, std::int32_t x, std::int32_t y, TEditHost* host = nullptr);
void DragTo(TSketchPadWindow& w, TEditHost& host, std::int32_t x, std::int32_t y);
void EndDrag(TSketchPadWindow& w, TEditHost& host, std::int32_t x, std::int32_t y);
bool Dragging(const TSketchPadWindow& w);

// The marker of the decoration Select Object has selected: which one (TDecoration),
// its anchor (network units; where the marker is while it is dragged) and the box it
// was last drawn in, moved along with the marker (empty when it was not drawn).
struct TDecorationMarker {
    int decoration = 0;
    std::int32_t x = 0, y = 0;
    TRect outline = TRect::Empty();
    bool dragging = false;
};
std::optional<TDecorationMarker> DecorationMarker(const TSketchPadWindow& w);
// The tool tip of the decoration marker when network point (x, y) is on it:
// "Description", "Node Legend" or "Link Legend".
std::optional<std::string> DecorationHint(const TSketchPadWindow& w, std::int32_t x, std::int32_t y);
// The marker goes (a dialog that moves the decorations opens).
void HideDecorationMarker(TSketchPadWindow& w);
// How far from the anchor, in network units, a press still lands on the marker (a
// square of 2 x kMarkerReach + 1 pixels).
constexpr int kMarkerReach = 5;

// An arrow key in Select Object: the selected node or shape point moves by (dx, dy)
// network units, as by a drag. False when nothing is selected or it cannot go there.
bool NudgeSelection(TSketchPadWindow& w, TEditHost& host, std::int32_t dx, std::int32_t dy);

// What Insert says when the newest deletion was a link whose end node is still
// deleted (the link stays deleted and its entry goes).
extern const char* const kLinkNotRestored;
// What a node merge says when the two polygons could not be merged.
extern const char* const kPolygonNotMerged;

// Insert: undoes the newest deletion at its old place. True when something came back.
bool InsertKey(TSketchPadWindow& w, TEditHost& host);
// Delete in Select Object: deletes the selected node. True when something went.
bool DeleteSelection(TSketchPadWindow& w, TEditHost& host);

// The mode a window restored from its preferences starts in: the second phases of
// Link Split and Shape Point Insert start over at their first.
int RestorableMode(int mode);

} // namespace zr
