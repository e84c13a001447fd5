#pragma once
// Undo and redo as the Edit menu, the keys and the edit script drive them: the
// network's history runs one command back or forward, and every view of the network
// drops what it was in the middle of (operands picked, a link split begun, a polygon
// being edited), since those may no longer be there.

#include "sketch/SketchPadWindow.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zr {

// False, changing nothing, when there is nothing to take back (resp. replay) or the
// network is busy.
bool UndoEdit(TSketchPadWindow& w);
bool RedoEdit(TSketchPadWindow& w);
// Undoes or redoes until `done` commands of the history are done (the Undo History
// window's choice). Returns how many steps ran.
std::size_t ReplayTo(TSketchPadWindow& w, std::size_t done);

// The Edit menu's texts: "Undo Node Move", or "Undo" when there is nothing to undo.
std::string UndoCaption(const TSketchPadWindow& w);
std::string RedoCaption(const TSketchPadWindow& w);

// The Undo History window's rows: every command, oldest first, and whether it is done
// (the rest can be redone).
struct THistoryRow {
    std::string name;
    bool done = false;
};
std::vector<THistoryRow> HistoryRows(const TSketchPadWindow& w);

// Every document made from now on keeps at most `limit` commands (Preferences); the
// documents of `w`'s group follow at once.
void SetHistoryLimit(TSketchPadWindow& w, int limit);

} // namespace zr
