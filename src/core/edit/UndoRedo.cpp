/*
 * Runs undo and redo through one path, Step. Step refuses when the group is busy or the history
 * has nothing in that direction. Otherwise it clears what every view of the group has picked, runs
 * the document's undo or redo, then refits the views to the changed network. ReplayTo repeats
 * Step, while captions and history rows only read the history.
 */
#include "edit/UndoRedo.h"

#include "edit/EditController.h"
#include "edit/EditState.h"

#include <algorithm>

namespace zr {

namespace {

// The views drop their picks before the network changes under them.
void SettleViews(TSketchPadWindow& w) {
    for (TSketchPadWindow* v : w.Group()) {
        killdaisy(*v);
        v->Edit.Selected = nullptr;
        v->EditRecord.reset();
        // Only a mode that RestorableMode maps elsewhere is switched.
        const int mode = RestorableMode(v->Edit.currentmode);
        if (mode != v->Edit.currentmode) SetMode(*v, mode);
    }
}

// After the change: what the views point at must still be drawn, and their templates
// fit the schemas the network now has.
void FitViews(TSketchPadWindow& w) {
    TNetworkDocument& doc = w.Document();
    for (TSketchPadWindow* v : w.Group()) {
        // A polygon search node the change left undrawn is forgotten.
        if (v->PolygonSearchNode && !v->PolygonSearchNode->IsDrawnN) v->PolygonSearchNode = nullptr;
        doc.Hash.FitTemplate(*v);
    }
}

bool Step(TSketchPadWindow& w, bool undo) {
    TNetworkDocument& doc = w.Document();
    // Checked before SettleViews, so a refused step leaves the views as they were.
    if (w.GroupBusy() || (undo ? !doc.History.CanUndo() : !doc.History.CanRedo())) return false;
    SettleViews(w);
    const bool ran = undo ? doc.Undo() : doc.Redo();
    FitViews(w);
    return ran;
}

} // namespace

bool UndoEdit(TSketchPadWindow& w) {
    return Step(w, true);
}

bool RedoEdit(TSketchPadWindow& w) {
    return Step(w, false);
}

std::size_t ReplayTo(TSketchPadWindow& w, std::size_t done) {
    std::size_t steps = 0;
    const THistory& h = w.Document().History;
    // Stops early when a Step is refused. From 7 done commands with done = 4, three undos run and
    // 3 is returned.
    while (h.DoneCount() > done && Step(w, true))
        ++steps;
    while (h.DoneCount() < done && Step(w, false))
        ++steps;
    return steps;
}

std::string UndoCaption(const TSketchPadWindow& w) {
    const THistory& h = w.Document().History;
    return h.CanUndo() ? "Undo " + h.UndoName() : "Undo";
}

std::string RedoCaption(const TSketchPadWindow& w) {
    const THistory& h = w.Document().History;
    return h.CanRedo() ? "Redo " + h.RedoName() : "Redo";
}

std::vector<THistoryRow> HistoryRows(const TSketchPadWindow& w) {
    const THistory& h = w.Document().History;
    std::vector<THistoryRow> rows;
    const std::vector<std::string> names = h.Names();
    for (std::size_t i = 0; i < names.size(); ++i)
        rows.push_back({names[i], i < h.DoneCount()});
    return rows;
}

void SetHistoryLimit(TSketchPadWindow& w, int limit) {
    THistory::DefaultLimit = std::clamp(limit, 0, kMaxHistoryLimit);
    w.Document().History.SetLimit(limit);
}

} // namespace zr
