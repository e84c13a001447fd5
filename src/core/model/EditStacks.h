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

// One change of the stacks, as the edit history keeps it to take it back.
struct TStackStep {
    enum Kind : std::uint8_t { PushDelete, PopDelete, PushSnapshot, PopSnapshot, DropOldestSnapshot, SetShapeRemove };
    Kind kind = PushDelete;
    TDeletedItem item;
    // The snapshot pushed, popped or dropped, while it is out of the stack.
    TReinitializeData snapshot;
    // The other shape point removal record (swapped with the live one).
    TShapeRemoveUndo shape;
};

// The stacks change only through these members, which log each change while the
// edit history records a command (Log is then set).
struct TEditStacks {
    std::vector<TDeletedItem> DeleteStack;
    TShapeRemoveUndo ShapeRemove;
    std::deque<TReinitializeData> ReinitializeStack;
    std::vector<TStackStep>* Log = nullptr;

    void PushDelete(TDeletedItem item) {
        DeleteStack.push_back(item);
        if (Log) Log->push_back({TStackStep::PushDelete, item, {}, {}});
    }
    // Takes the newest deletion off (there must be one).
    TDeletedItem PopDelete() {
        const TDeletedItem item = DeleteStack.back();
        DeleteStack.pop_back();
        if (Log) Log->push_back({TStackStep::PopDelete, item, {}, {}});
        return item;
    }
    void PushSnapshot(TReinitializeData d) {
        ReinitializeStack.push_back(std::move(d));
        if (Log) Log->push_back({TStackStep::PushSnapshot, {}, {}, {}});
        while (ReinitializeStack.size() > kMaxReinitializeSnapshots) {
            if (Log) Log->push_back({TStackStep::DropOldestSnapshot, {}, std::move(ReinitializeStack.front()), {}});
            ReinitializeStack.pop_front();
        }
    }
    // Takes the newest snapshot off (there must be one).
    TReinitializeData PopSnapshot() {
        TReinitializeData d = std::move(ReinitializeStack.back());
        ReinitializeStack.pop_back();
        if (Log) Log->push_back({TStackStep::PopSnapshot, {}, d, {}});
        return d;
    }
    void SetShapeRemove(TShapeRemoveUndo u) {
        if (Log) Log->push_back({TStackStep::SetShapeRemove, {}, {}, ShapeRemove});
        ShapeRemove = std::move(u);
    }
};

} // namespace zr
