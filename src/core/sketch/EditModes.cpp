/*
 * Each edit mode value is mapped to one row of captions and message ids, and the functions below
 * answer questions about a mode from that row. Out-of-range values are clamped to the noaction
 * row, so callers may pass any int. Whether a mode has a button follows from an empty caption, and
 * the status texts are loaded by message id.
 */
#include "sketch/EditModes.h"

#include "base/Messages.h"

#include <array>

namespace zr {

namespace {

// Rows follow the enumeration order, one per value, since ModeInfo indexes by the mode value. The
// rows for noderestoremode, nodelinkplot and linkshaperestore have empty captions, so they get no
// button.
constexpr std::array<TModeInfo, kModeCount> kModes = {{
    {"Select &Object", "Select Object", 197, 399},                       // noaction
    {"Node &Plot", "Node Plot", 198, 400},                               // nodeplotmode
    {"Link &Plot", "Link Plot", 199, 401},                               // linkplotmode
    {"Node &Open", "Node Open", 200, 402},                               // nodeopenmode
    {"Link &Open", "Link Open", 201, 403},                               // linkopenmode
    {"Node &Delete", "Node Delete", 202, 404},                           // nodedeletemode
    {"Polygon &Insert", "Polygon Insert", 203, 405},                     // polygoninsertmode
    {"Polygon &Delete", "Polygon Delete", 204, 406},                     // polygondeletemode
    {"Link &Delete", "Link Delete", 205, 407},                           // linkdeletemode
    {"Node Plo&t/Open", "Node Plot/Open", 206, 408},                     // nodeplotopen
    {"Link Plo&t/Open", "Link Plot/Open", 207, 409},                     // linkplotopen
    {"Node &Move", "Node Move", 208, 410},                               // nodemovemode
    {"Link Di&rection", "Link Direction", 209, 411},                     // linkreversemode
    {"", "", 210, 412},                                                  // noderestoremode
    {"Link &Split", "Link Split", 211, 413},                             // linksplitmode
    {"", "", 199, 414},                                                  // nodelinkplot
    {"Link S&plice", "Link Splice", 230, 415},                           // linkfusemode
    {"&Insert Shape Point", "Shape Point Insert", 231, 416},             // linkshapeinsert
    {"", "", 275, 417},                                                  // linkshaperestore
    {"&Remove Shape Point", "Shape Point Remove", 276, 418},             // linkshaperemove
    {"&Nodes", "Node Reinitialize", 279, 419},                           // nodereinitialize
    {"&Links", "Link Reinitialize", 280, 420},                           // linkreinitialize
    {"&Node to Shape Point", "Convert Node to a Shape Point", 297, 421}, // nodetoshape
    {"&Shape Point to Node", "Convert Shape Point to a Node", 298, 422}, // shapetonode
    {"Node Merge", "Node Merge", 299, 423},                              // nodemerge
    {"Link &Intersect", "Link Intersect", 300, 424},                     // linkintersect
    {"Polygon &Move", "Polygon Move", 426, 425},                         // polygonmove
    {"Shape &Open", "Shape Point Open", 458, 459},                       // shapeopen
}};

} // namespace

// The valid range is 0 to 27.
bool ValidMode(int m) {
    return m >= 0 && m < kModeCount;
}

// For example, m = -1 or m = 40 gives the noaction row, whose ids are 197 and 399.
const TModeInfo& ModeInfo(int m) {
    return kModes[static_cast<std::size_t>(ValidMode(m) ? m : noaction)];
}

// ValidMode is tested first because ModeInfo alone would answer for noaction, whose caption is not
// empty, and so would report a button for an invalid m.
bool ModeHasButton(int m) {
    return ValidMode(m) && ModeInfo(m).menuCaption[0] != '\0';
}

// For an out-of-range m this loads the name of noaction.
std::string ModeStatusName(int m) {
    return LoadMessage(ModeInfo(m).nameId);
}

std::string ModeHint(int m) {
    return LoadMessage(ModeInfo(m).hintId);
}

// Three of these modes have no button and are entered only from another mode.
bool IsPlotCursorMode(int m) {
    return m == nodeplotmode || m == nodeplotopen || m == noderestoremode || m == nodelinkplot ||
           m == linkshaperestore;
}

} // namespace zr
