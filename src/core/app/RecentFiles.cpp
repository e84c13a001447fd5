/*
 * Keeps the recent-files list newest first and capped at kMaxEntries. Load rebuilds it from the
 * settings store's flat (name, value) pairs, Record changes it as windows close, and Values
 * numbers the entries 1..Count() in list order for writing back.
 */
#include "app/RecentFiles.h"

#include <array>

namespace zr {

const TRecentFile* TRecentFiles::Entry(int k) const {
    if (k < 1 || k > Count()) return nullptr;
    return &entries_[static_cast<std::size_t>(k - 1)];
}

void TRecentFiles::Record(const std::string& name, const std::string& preferences, bool untitled) {
    if (untitled || name.empty()) return;
    // Searching from the back finds the oldest copy of the name; std::next(it).base() is the
    // forward iterator to that same element, so only that copy is erased.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->name == name) {
            entries_.erase(std::next(it).base());
            break;
        }
    }
    // With [a, b, c, d], recording c gives [c, a, b, d]; recording e gives five entries, and the
    // resize then drops d.
    entries_.insert(entries_.begin(), TRecentFile{name, preferences});
    if (Count() > kMaxEntries) entries_.resize(kMaxEntries);
}

void TRecentFiles::Load(const std::vector<std::pair<std::string, std::string>>& values) {
    std::array<std::pair<std::string, std::string>, kMaxEntries + 1> slots{};
    for (const auto& [key, value] : values) {
        const bool pref = key.size() == 9 && key.compare(0, 8, "filepref") == 0;
        const bool file = key.size() == 5 && key.compare(0, 4, "file") == 0;
        if (!pref && !file) continue;
        const char digit = key.back();
        if (digit < '1' || digit > '0' + kMaxEntries) continue;
        auto& slot = slots[static_cast<std::size_t>(digit - '0')];
        (pref ? slot.second : slot.first) = value;
    }
    entries_.clear();
    for (int k = 1; k <= kMaxEntries; ++k) {
        const auto& slot = slots[static_cast<std::size_t>(k)];
        // The list ends at the first slot without a file name: with only file1 and file3 set, just
        // file1 is loaded.
        if (slot.first.empty()) break;
        entries_.push_back({slot.first, slot.second});
    }
}

std::vector<std::pair<std::string, std::string>> TRecentFiles::Values() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (int k = 1; k <= Count(); ++k) {
        const TRecentFile& e = entries_[static_cast<std::size_t>(k - 1)];
        out.emplace_back("file" + std::to_string(k), e.name);
        out.emplace_back("filepref" + std::to_string(k), e.preferences);
    }
    return out;
}

} // namespace zr
