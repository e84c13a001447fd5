#include "edit/EditState.h"

#include "sketch/SketchViewport.h"

namespace zr {

TEditState& EditStateOf(TSketchPadWindow& window) {
    if (!window.EditRecord) window.EditRecord = std::make_unique<TEditState>();
    return static_cast<TEditState&>(*window.EditRecord);
}

void killdaisy(TSketchPadWindow& window) {
    window.Edit.LastNode = nullptr;
    window.Edit.LastSp = nullptr;
    window.Screen.NextClickIsInZoom = window.Screen.NextClickIsOutZoom = false;
    if (!window.EditRecord) return;
    TEditState& s = EditStateOf(window);
    if (TNode* owner = s.currentpolygon) {
        // Only the highlight changes: the network is not marked changed.
        TScopedEdit edit(window.Document(), false);
        edit.Damage(owner->PolygonRectangle);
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
    window.EditRecord.reset();
    return true;
}

} // namespace zr
