#pragma once
// The preferences string of a sketch pad window: how it was viewed when it closed
// (zoom, cursor, margins, scroll positions, snap distance, mode, tool-bar layout and
// automatic backup), stored with the window's file in the recent-file list and
// applied again when the file is reopened from there. The text comes back from a
// per-user settings store, so reading it trusts nothing.
//
// Layout: integers, each followed by a comma:
//   zoom state, dark cursor (0/1), plot margins shown (0/1), horizontal scroll
//   position, vertical scroll position, snap distance, edit mode,
//   then for each of the tool bars Sketch Modes, Sketch Operations, Labels and
//   Widths and Sizes either its dock row and dock position, or -1 when it is hidden,
//   last 1 when "Auto Backup" is ticked, else 0.
// For example "13,0,0,0,0,10,0,0,0,1,0,2,0,2,234,1,".

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zr {

constexpr int kPreferenceBars = 4;
constexpr std::int32_t kLargestDockRow = 50;
constexpr std::int32_t kLargestDockPosition = 100000;
constexpr std::int32_t kLargestScrollPosition = 2000000000;

struct TToolBarPlace {
    bool visible = true;
    std::int32_t row = 0;
    std::int32_t position = 0;
    bool operator==(const TToolBarPlace&) const = default;
};

struct TPreferences {
    std::int32_t ZoomState = 13;
    bool DarkCursor = false;
    bool ShowMargins = false;
    std::int32_t horzPosition = 0;
    std::int32_t vertPosition = 0;
    std::int32_t snapDistance = 10;
    // The mode to put the window in; none for a mode that is not restored
    // (Select Object, Node Restore, or a value that is not a mode).
    std::optional<std::uint8_t> mode;
    std::array<TToolBarPlace, kPreferenceBars> bars{};
    bool autoBackup = true;
    bool operator==(const TPreferences&) const = default;
};

// The string of `p`; a mode that is not set is written as Select Object (0).
std::string createprefstring(const TPreferences& p);
// Reads a preferences string. Each field is the text up to the next comma; an empty
// or unreadable field reads as 0. A zoom state outside 1..18 becomes 10 (1:3);
// snap distances are kept within 1..1000, scroll positions, dock rows and dock
// positions within their limits (never negative).
TPreferences useprefstring(std::string_view text);

} // namespace zr
