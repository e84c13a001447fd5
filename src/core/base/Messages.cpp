/*
 * Looks up message texts by id in a constant table sorted by id, and passes them to a MessageHost
 * to show. The table is checked at compile time, which lets LoadMessage use a binary search.
 * ShowMessageId loads both the text and the caption before calling the host. ScriptedMessageHost
 * records each request and replays prepared answers in order.
 */
#include "base/Messages.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zr {

namespace {

// The message table. Entries are added as the subsystems that show them are built.
constexpr std::pair<int, std::string_view> kMessages[] = {
    {3, "Open"},
    {15, "Network write error "},
    {16, "Cannot Write File"},
    {17, "File creation error"},
    {18, "Do you want to save?"},
    {19, "Close:"},
    {22, "Network Read Error"},
    {23, "Network will be closed."},
    {24, "Memory limits exceeded."},
    {25, "Later save to this file name?"},
    {26, "ZOZ: "},
    {28, "Plot"},
    {33, "Cannot create widths file."},
    {34, "Get Widths"},
    {36, "Valid widths file not found."},
    {53, "Node Count = "},
    {54, "Link Count = "},
    {55, "Allocated Memory = "},
    {56, "Network Status"},
    {141, "Size"},
    {142, "Width"},
    {146, "Illegal page setup."},
    {174, "Node Size Intervals"},
    {175, "Link Width Intervals"},
    {183, "Node Size Expressions"},
    {184, "Link Width Expressions"},
    {191, "Error in width/size range."},
    {197, "Select Object"},
    {198, "Node Plot"},
    {199, "Link Plot"},
    {200, "Node Open"},
    {201, "Link Open"},
    {202, "Node Delete"},
    {203, "Polygon Insert"},
    {204, "Polygon Delete"},
    {205, "Link Delete"},
    {206, "Node Plot/Open"},
    {207, "Link Plot/Open"},
    {208, "Node Move"},
    {209, "Link Direction"},
    {210, "Node Restore"},
    {211, "Link Split"},
    {213, "Unassigned"},
    {218, "Calculate"},
    {230, "Link Splice"},
    {231, "Link Shape Insert"},
    {242, "Stop Calculate before closing."},
    {247, "Zoom factor too large for network."},
    {248, "Zoom"},
    {264, "Error in date/time attribute."},
    {265, "Open/Append"},
    {266, "Illegal Links Detected."},
    {267, "Redundant Links ="},
    {268, "Looped Links ="},
    {275, "Link Shape Insert"},
    {276, "Link Shape Remove"},
    {279, "Node Reinitialize"},
    {280, "Link Reinitialize"},
    {284, "Backgrounds"},
    {285, "Error in file or setting."},
    {297, "Node to Shape Point"},
    {298, "Shape Point to Node"},
    {299, "Node Merge"},
    {300, "Link Intersect"},
    {303, "Real number errors converted to 0"},
    {399, "Left-click item.  Click and drag squares or dots to size or move.  Hit the delete key to remove item."},
    {400, "Left-click new node position (advances node plot cursor).  Right-click to plot node at the new position.  The Mode box on the Status bar may also be used to position the node plot cursor."},
    {401, "Left-click each ending node of a desired link to plot the link.  The first end is the A node; the second end is the B node.  Links may be plotted in a daisy chain fashion with the  node of the last plotted link becoming the node of the next plotted link."},
    {402, "Left-click a node displays the Node Designation dialog box."},
    {403, "Left-click each ending node of the link to displays the Link Designation dialog box.  Links may be opened in a daisy chain fashion."},
    {404, "Left-click a node to delete it."},
    {405, "Left-click the owner node.  If the owner does not yet have a polygon or any vertex nodes, left click the vertex nodes in sequence."},
    {406, "Left-click the owner node, then left click the vertex node to be removed from the polygon chain.  Continue to remove vertex nodes by left clicking them."},
    {407, "Left-click each end of the link to deletes it.  Links may be deleted in a daisy chain fashion."},
    {408, "Left-click new node position; then right-click to plot node and open it."},
    {409, "Left-click each end of new link.  Links can be plotted in a daisy chain fashion."},
    {410, "Left-click to remove node from old location.  Left-click to set new location.  Right-click to re-plot node."},
    {411, "Left-click new A node, then left-click new B node."},
    {412, ""},
    {413, "Left-click each end of link; left-click new node position; then right-click to plot the three new elements."},
    {414, ""},
    {415, "Left-click node.  The two links attached to the node must have consistent directionality."},
    {416, "Left-click adjacent nodes/shape points.  Left-click to choose shape point locaiton.  Right-click to plot."},
    {417, "String"},
    {418, "Left-click shape point to remove."},
    {419, "Set node initialize characteristics.  Left-click node to reinitialize."},
    {420, "Set link initialize characteristics.  Left-click each ending node to reinitialize."},
    {421, "Left-click node to splice two links with consistent directionality; create shape point where node was.."},
    {422, "Left-click shape point to split link into two new links; create node where shape point was."},
    {423, "Left-click two nodes to delete one, attach all links to the other."},
    {424, "Left-click each end of one link to insert nodes at all intersections with other links."},
    {425, "Click current polygon owner, then click new polygon owner."},
    {426, "Polygon Move"},
    {448, "Unknown name in user trip table!"},
    {449, "Unexpected end of user trip table!"},
    {450, "Unexpected END OF TABLES in user trip table!"},
    {451, "Unexpected END OF COLUMNS in user trip table!"},
    {452, "Unexpected END OF ROWS in user trip table!"},
    {453, "Zero rows or zero columns in a trip table!"},
    {454, "Unable to read numbers in user trip table!"},
    {455, "Row is"},
    {456, "Table is"},
    {457, "Column is"},
    {458, "Shape Point Open"},
    {459, "Left-click shape point to see its properties."},
    {461, "Preferences"},
    {462, "Error in scale"},
};

// Evaluated at compile time by the static_assert below. Starting last at 0 forces ids to be
// strictly increasing and at least 1; the same comparison rejects duplicate ids, while the other
// tests reject ids above kMessageCount and texts longer than kMaxMessageLength.
constexpr bool TableIsSortedAndInRange() {
    int last = 0;
    for (const auto& [id, text] : kMessages) {
        if (id <= last || id > kMessageCount || text.size() > kMaxMessageLength) return false;
        last = id;
    }
    return true;
}
// An entry added out of order, with a repeated id, or with a text that is too long stops the build
// here, instead of making the binary search in LoadMessage give wrong answers at run time.
static_assert(TableIsSortedAndInRange(), "message table must be sorted by id, ids 1-462, texts <= 254");

} // namespace

std::string LoadMessage(int id) {
    // lower_bound returns the first entry whose id is not below the key, which holds only because
    // the table is sorted. For id 20 it lands on entry 22, which fails the test below, so the
    // result is empty.
    auto it = std::lower_bound(std::begin(kMessages), std::end(kMessages), id,
                               [](const auto& entry, int key) { return entry.first < key; });
    // An id past the last entry and an id falling in a gap between entries both give an empty
    // string. Callers cannot tell these apart from entries whose text is itself empty, such as
    // 412.
    if (it == std::end(kMessages) || it->first != id) return {};
    return std::string(it->second);
}

// An id the table lacks yields an empty text or caption, and the request is still passed to the
// host.
BoxResult ShowMessageId(MessageHost& host, int textId, int captionId, BoxIcon icon, BoxButtons buttons) {
    return host.ShowMessage({LoadMessage(textId), LoadMessage(captionId), icon, buttons});
}

BoxResult ScriptedMessageHost::ShowMessage(const MessageBoxRequest& request) {
    // The request is recorded before any answer is taken, so shown lists every box in order,
    // including those that received a queued answer.
    shown.push_back(request);
    if (!answers.empty()) {
        BoxResult r = answers.front();
        // Erasing the front shifts the remaining answers down, so the queue is consumed first in,
        // first out, one answer per box whatever buttons it has.
        answers.erase(answers.begin());
        return r;
    }
    // With the queue empty, a box whose buttons are only Ok gets Ok, and every other button set
    // gets Cancel.
    return request.buttons == BoxButtons::Ok ? BoxResult::Ok : BoxResult::Cancel;
}

} // namespace zr
