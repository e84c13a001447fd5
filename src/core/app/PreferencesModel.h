#pragma once
// The "Preferences" dialog without its widgets: the network scale (pixels per linear
// unit), its distance units, whether long/lat follow a moved node, and how many edits
// the undo history keeps (for every network; the application stores it).

#include "base/Expected.h"

#include <array>
#include <string>
#include <string_view>

namespace zr {

class TSketchPadWindow;

class TPreferencesModel {
public:
    explicit TPreferencesModel(TSketchPadWindow& window);

    // The units the list offers, and the names the settings store for them.
    static constexpr std::array<std::string_view, 5> kUnitNames = {"pixels", "mi", "ft", "km", "m"};
    static constexpr std::array<std::string_view, 5> kScaleTexts = {"Pixels", "Miles", "Feet", "Kilometers",
                                                                    "Meters"};

    std::string ScaleText;
    int Units = 0;
    bool UpdateLongLat = false;
    // Commands the undo history keeps, 0 to 100000.
    std::string HistoryText;
    // The scale field does not hold a positive number (shown red).
    bool ScaleInvalid() const { return scaleInvalid_; }
    bool HistoryInvalid() const { return historyInvalid_; }

    // OK: stores the settings in the window and marks its network changed, and sets the
    // history limit of every network from now on; fails with "Error in scale" when the
    // scale is not a positive number, and names a history size out of range.
    TExpected<void> Ok();

private:
    TSketchPadWindow& window_;
    bool scaleInvalid_ = false;
    bool historyInvalid_ = false;
};

} // namespace zr
