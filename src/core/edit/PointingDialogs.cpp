/*
 * Checks the Coordinates dialog's values against its limits, then tries moving the drawing cursor
 * there.
 */
#include "edit/PointingDialogs.h"

#include "sketch/SketchViewport.h"

namespace zr {

bool TCoordinatesModel::Ok(TSketchPadWindow& w) const {
    if (X < kLowest || X > kHighest || Y < kLowest || Y > kHighest) return false;
    return MoveDrawingCursor(w, X, Y) != TCursorMove::Refused;
}

} // namespace zr
