#pragma once
// What the network keeps to take edits back: the deletions, newest last (never
// trimmed), and snapshots of elements taken before they were reinitialized from a
// template (at most 1000, the oldest dropped first). Both belong to the network, so
// every view of it shares them; they point at elements, which are retired, never
// freed, while the network lives.

#include "model/Elements.h"

#include <deque>
#include <vector>

namespace zr {

constexpr std::size_t kMaxReinitializeSnapshots = 1000;

struct TEditStacks {
    std::vector<TDeletedItem> DeleteStack;
    std::deque<TReinitializeData> ReinitializeStack;

    void PushSnapshot(TReinitializeData d) {
        ReinitializeStack.push_back(std::move(d));
        while (ReinitializeStack.size() > kMaxReinitializeSnapshots)
            ReinitializeStack.pop_front();
    }
};

} // namespace zr
