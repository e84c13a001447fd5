#include "app/PreferencesModel.h"

#include "base/Messages.h"
#include "base/Numbers.h"
#include "sketch/SketchPadWindow.h"

#include <algorithm>
#include <cmath>

namespace zr {

TPreferencesModel::TPreferencesModel(TSketchPadWindow& window) : window_(window) {
    ScaleText = FormatGeneral(window_.NetworkScale, 15);
    Units = std::clamp(window_.Settings.ScaleUnits, 0, static_cast<int>(kUnitNames.size()) - 1);
    UpdateLongLat = window_.Settings.UpdateLongLat;
}

TExpected<void> TPreferencesModel::Ok() {
    const auto scale = ParseReal(TrimBlanks(ScaleText));
    scaleInvalid_ = !scale || !(*scale > 0) || !std::isfinite(*scale);
    if (scaleInvalid_) return TError{msgErrorInScale, LoadMessage(msgErrorInScale)};
    const int units = std::clamp(Units, 0, static_cast<int>(kUnitNames.size()) - 1);
    window_.NetworkScale = *scale;
    window_.Settings.ScaleUnits = units;
    window_.Settings.ScaleString = std::string(kScaleTexts[static_cast<std::size_t>(units)]);
    window_.Settings.UpdateLongLat = UpdateLongLat;
    window_.SetAllowClose(false);
    return {};
}

} // namespace zr
