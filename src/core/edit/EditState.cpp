/*
 * Keeps the editing layer's record for one window and the marks around it. EditStateOf makes the
 * record on demand, and killdaisy and SetMode end pending operations. TEditingMark sets the
 * window's edited-element marks for its lifetime, restores the previous ones afterwards, and
 * repaints at both ends.
 */
#include "edit/EditState.h"

#include "sketch/SketchViewport.h"

namespace zr {

TEditState& EditStateOf(TSketchPadWindow& window) {
    // The record is made here as a TEditState, which is what the cast below relies on.
    if (!window.EditRecord) window.EditRecord = std::make_unique<TEditState>();
    return static_cast<TEditState&>(*window.EditRecord);
}

void killdaisy(TSketchPadWindow& window) {
    window.Edit.LastNode = nullptr;
    window.Edit.LastSp = nullptr;
    window.Screen.NextClickIsInZoom = window.Screen.NextClickIsOutZoom = false;
    // The window-level marks are cleared even without a record, and returning here avoids making a
    // record only to find it empty.
    if (!window.EditRecord) return;
    TEditState& s = EditStateOf(window);
    if (TNode* owner = s.currentpolygon) {
        // Only the highlight changes: the network is not marked changed.
        TScopedEdit edit(window.Document(), false);
        // The owner's polygon rectangle is damaged before the highlight goes, so the views redraw
        // it plain.
        edit.Damage(owner->PolygonRect());
        owner->SetActivePolygon(false);
        s.currentpolygon = nullptr;
    }
}

bool SetMode(TSketchPadWindow& window, int mode) {
    if (!ValidMode(mode) || window.GroupBusy()) return false;
    killdaisy(window);
    FrameVisible(window, false);
    window.Edit.Selected = nullptr;
    window.Edit.currentmode = static_cast<std::uint8_t>(mode);
    // Dropping the record discards the old mode's operands, so the next EditStateOf starts from
    // zeros.
    window.EditRecord.reset();
    return true;
}

// The previous marks are saved so that a nested mark restores the outer one when it ends.
TEditingMark::TEditingMark(TSketchPadWindow& window, const TNode* node, const TLinkValues* link)
    : window_(window), node_(node), link_(link), oldNode_(window.Edit.EditingNode),
      oldLink_(window.Edit.EditingLink) {
    window_.Edit.EditingNode = node_;
    window_.Edit.EditingLink = link_;
    Repaint();
}

TEditingMark::~TEditingMark() {
    window_.Edit.EditingNode = oldNode_;
    window_.Edit.EditingLink = oldLink_;
    // The marks are restored before the repaint so the element is drawn unmarked, and a failing
    // repaint must not leave a destructor.
    try {
        Repaint();
    } catch (...) {
        // No memory to note the repaint: the highlight stays until the next one.
    }
}

void TEditingMark::Repaint() {
    // Only the highlight changes: the network is not marked changed.
    TScopedEdit edit(window_.Document(), false);
    if (node_) edit.Damage(TRect::Point(node_->x_cent, node_->y_cent));
    if (link_ && link_->AEnd && link_->BEnd) edit.Damage(link_->Bounds());
}

} // namespace zr
