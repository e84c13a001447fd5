#pragma once
// The edit modes of a sketch pad window, in their fixed order (the values are stored
// in preferences strings), with how each is chosen and how the status bar names it.

#include <cstdint>
#include <string>

namespace zr {

enum sketchstates : std::uint8_t {
    noaction,
    nodeplotmode,
    linkplotmode,
    nodeopenmode,
    linkopenmode,
    nodedeletemode,
    polygoninsertmode,
    polygondeletemode,
    linkdeletemode,
    nodeplotopen,
    linkplotopen,
    nodemovemode,
    linkreversemode,
    noderestoremode,
    linksplitmode,
    nodelinkplot,
    linkfusemode,
    linkshapeinsert,
    linkshaperestore,
    linkshaperemove,
    nodereinitialize,
    linkreinitialize,
    nodetoshape,
    shapetonode,
    nodemerge,
    linkintersect,
    polygonmove,
    shapeopen,
};

constexpr int kModeCount = 28;

struct TModeInfo {
    // The Modes menu caption and the tool button's hint; empty for the modes that are
    // only entered from another mode (they have neither).
    const char* menuCaption;
    const char* buttonHint;
    // Message ids of the status-bar name and of the status hint.
    int nameId;
    int hintId;
};

// The row of mode m; values outside the enumeration give the row of noaction.
const TModeInfo& ModeInfo(int m);
// Whether m is a value of the enumeration.
bool ValidMode(int m);
// Whether the mode has a menu item and a tool button.
bool ModeHasButton(int m);
// The status-bar name and status hint of a mode.
std::string ModeStatusName(int m);
std::string ModeHint(int m);
// The modes in which the drawing cursor is shown and the arrow keys move it.
bool IsPlotCursorMode(int m);

} // namespace zr
