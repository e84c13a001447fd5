#pragma once
// The recently closed files: up to four file names, most recent first, each with the
// preferences string its window had when it closed. They are kept in a per-user
// settings store under the value names "file1".."file4" and "filepref1".."filepref4";
// the store is read as untrusted (only those names count, each value once).

#include <string>
#include <utility>
#include <vector>

namespace zr {

struct TRecentFile {
    std::string name;
    std::string preferences;
    bool operator==(const TRecentFile&) const = default;
};

class TRecentFiles {
public:
    static constexpr int kMaxEntries = 4;

    int Count() const { return static_cast<int>(entries_.size()); }
    // Entry 1..Count(), or null.
    const TRecentFile* Entry(int k) const;
    const std::vector<TRecentFile>& Entries() const { return entries_; }

    // A window closed: untitled windows are not recorded; a name already listed moves
    // to the top (exact comparison), the oldest drops out of a full list.
    void Record(const std::string& name, const std::string& preferences, bool untitled);

    // Fills the list from the store's (name, value) pairs: "fileK" and "fileprefK"
    // for K = 1..4; other names, empty file names and entries after a gap are ignored.
    void Load(const std::vector<std::pair<std::string, std::string>>& values);
    // The (name, value) pairs to write back.
    std::vector<std::pair<std::string, std::string>> Values() const;

private:
    std::vector<TRecentFile> entries_;
};

} // namespace zr
