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
    {213, "Unassigned"},
    {218, "Calculate"},
    {242, "Stop Calculate before closing."},
    {247, "Zoom factor too large for network."},
    {248, "Zoom"},
    {264, "Error in date/time attribute."},
    {265, "Open/Append"},
    {266, "Illegal Links Detected."},
    {267, "Redundant Links ="},
    {268, "Looped Links ="},
    {284, "Backgrounds"},
    {285, "Error in file or setting."},
    {303, "Real number errors converted to 0"},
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
    {461, "Preferences"},
    {462, "Error in scale"},
};

constexpr bool TableIsSortedAndInRange() {
    int last = 0;
    for (const auto& [id, text] : kMessages) {
        if (id <= last || id > kMessageCount || text.size() > kMaxMessageLength) return false;
        last = id;
    }
    return true;
}
static_assert(TableIsSortedAndInRange(), "message table must be sorted by id, ids 1-462, texts <= 254");

} // namespace

std::string LoadMessage(int id) {
    auto it = std::lower_bound(std::begin(kMessages), std::end(kMessages), id,
                               [](const auto& entry, int key) { return entry.first < key; });
    if (it == std::end(kMessages) || it->first != id) return {};
    return std::string(it->second);
}

BoxResult ShowMessageId(MessageHost& host, int textId, int captionId, BoxIcon icon, BoxButtons buttons) {
    return host.ShowMessage({LoadMessage(textId), LoadMessage(captionId), icon, buttons});
}

BoxResult ScriptedMessageHost::ShowMessage(const MessageBoxRequest& request) {
    shown.push_back(request);
    if (!answers.empty()) {
        BoxResult r = answers.front();
        answers.erase(answers.begin());
        return r;
    }
    return request.buttons == BoxButtons::Ok ? BoxResult::Ok : BoxResult::Cancel;
}

} // namespace zr
