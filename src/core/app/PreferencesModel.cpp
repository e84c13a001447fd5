/*
 * Edits a window's scale, scale units, long/lat update flag and undo history limit as text and
 * choices copied in by the constructor; the history field starts at THistory's default, not the
 * window's limit. Ok() checks the scale, then the history, before writing anything, so an error
 * leaves the window as it was.
 */
#include "app/PreferencesModel.h"

#include "base/Messages.h"
#include "base/Numbers.h"
#include "edit/UndoRedo.h"
#include "model/History.h"
#include "sketch/SketchPadWindow.h"

#include <algorithm>
#include <cmath>

namespace zr {

TPreferencesModel::TPreferencesModel(TSketchPadWindow& window) : window_(window) {
    ScaleText = FormatGeneral(window_.NetworkScale, 15);
    Units = std::clamp(window_.Settings.ScaleUnits, 0, static_cast<int>(kUnitNames.size()) - 1);
    UpdateLongLat = window_.Settings.UpdateLongLat;
    HistoryText = std::to_string(THistory::DefaultLimit);
}

TExpected<void> TPreferencesModel::Ok() {
    const auto scale = ParseReal(TrimBlanks(ScaleText));
    // The negated comparison also rejects NaN; "0", "-2" and "inf" fail. On a scale error the
    // history flag keeps its last value.
    scaleInvalid_ = !scale || !(*scale > 0) || !std::isfinite(*scale);
    if (scaleInvalid_) return TError{msgErrorInScale, LoadMessage(msgErrorInScale)};
    const auto history = ParseInteger(TrimBlanks(HistoryText));
    historyInvalid_ = !history || *history < 0 || *history > kMaxHistoryLimit;
    if (historyInvalid_)
        return TError{0, "The undo history keeps 0 to " + std::to_string(kMaxHistoryLimit) + " edits."};
    const int units = std::clamp(Units, 0, static_cast<int>(kUnitNames.size()) - 1);
    window_.NetworkScale = *scale;
    window_.Settings.ScaleUnits = units;
    window_.Settings.ScaleString = std::string(kScaleTexts[static_cast<std::size_t>(units)]);
    window_.Settings.UpdateLongLat = UpdateLongLat;
    window_.SetAllowClose(false);
    SetHistoryLimit(window_, static_cast<int>(*history));
    return {};
}

} // namespace zr
