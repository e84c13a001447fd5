#pragma once
// What the network keeps to take edits back: the deletions, newest last (never
// trimmed), and snapshots of elements taken before they were reinitialized from a
// template (at most 1000, the oldest dropped first). Both belong to the network, so
// every view of it shares them; they point at elements, which are retired, never
// freed, while the network lives.

#include "model/Elements.h"

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace zr {

constexpr std::size_t kMaxReinitializeSnapshots = 1000;

// The last shape point removed, to put back (one step; a later removal replaces it).
// The point is retired, not freed, so the record can hold it.
struct TShapeRemoveUndo {
    TShapePoint* point = nullptr;
    TLink* TheLink = nullptr; // the A-end object of its link
    std::int32_t ThePosition = 0;
    // The link's shape point count left by the removal: a link changed since (another
    // count) cannot take the point back.
    std::int32_t countAfter = 0;
    std::int32_t x = 0, y = 0;
    // The polygons it was a vertex of, with its place in each chain.
    std::vector<std::pair<TNode*, std::int32_t>> polygons;
};

struct TEditStacks {
    std::vector<TDeletedItem> DeleteStack;
    TShapeRemoveUndo ShapeRemove;
    std::deque<TReinitializeData> ReinitializeStack;

    void PushSnapshot(TReinitializeData d) {
        ReinitializeStack.push_back(std::move(d));
        while (ReinitializeStack.size() > kMaxReinitializeSnapshots)
            ReinitializeStack.pop_front();
    }
};

} // namespace zr
