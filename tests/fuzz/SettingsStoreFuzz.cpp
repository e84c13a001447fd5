// The per-user settings store is outside data: the recent-file values and the
// preferences strings stored with them may have been edited or damaged. Reading them
// must keep every field within its limits, and what is read must write back and read
// again to the same values.
#include "app/RecentFiles.h"
#include "sketch/EditModes.h"
#include "sketch/Preferences.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const zr::TPreferences p = zr::useprefstring(text);
    if (p.ZoomState < 1 || p.ZoomState > 18 || p.snapDistance < 1 || p.snapDistance > 1000) std::abort();
    if (p.horzPosition < 0 || p.vertPosition < 0) std::abort();
    if (p.mode && (!zr::ValidMode(*p.mode) || *p.mode == zr::noaction || *p.mode == zr::noderestoremode))
        std::abort();
    for (const zr::TToolBarPlace& b : p.bars)
        if (b.row < 0 || b.row > zr::kLargestDockRow || b.position < 0 || b.position > zr::kLargestDockPosition)
            std::abort();
    if (zr::useprefstring(zr::createprefstring(p)) != p) std::abort();

    // The same bytes as a list of "name=value" lines.
    std::vector<std::pair<std::string, std::string>> values;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const std::size_t eq = line.find('=');
        values.emplace_back(line.substr(0, eq), eq == std::string::npos ? std::string() : line.substr(eq + 1));
        start = end + 1;
    }
    zr::TRecentFiles recent;
    recent.Load(values);
    if (recent.Count() > zr::TRecentFiles::kMaxEntries) std::abort();
    zr::TRecentFiles again;
    again.Load(recent.Values());
    if (again.Entries() != recent.Entries()) std::abort();
    return 0;
}
