#pragma once
// The "Coordinates" and "Snap" dialogs without their widgets: the drawing cursor's
// position and the snap distance, kept within their limits.

#include "sketch/SketchPadWindow.h"

#include <cstdint>

namespace zr {

// "Coordinates": "X Coordinate:" and "Y Coordinate" of the drawing cursor.
struct TCoordinatesModel {
    explicit TCoordinatesModel(const TSketchPadWindow& w) : X(w.CurPosX), Y(w.CurPosY) {}
    // The cursor stays strictly inside the plane.
    static constexpr std::int32_t kLowest = -511999, kHighest = 511999;
    std::int32_t X, Y;
    // OK: the drawing cursor goes there (the drawing area grows to hold it). False
    // when it stays where it was.
    bool Ok(TSketchPadWindow& w) const;
};

// "Snap": "Snap Distance:", 1 to 1000.
struct TSnapModel {
    explicit TSnapModel(std::int32_t current) : Value(current) {}
    static constexpr std::int32_t kLowest = 1, kHighest = 1000;
    std::int32_t Value;
    std::int32_t Ok() const { return Value < kLowest ? kLowest : Value > kHighest ? kHighest : Value; }
};

} // namespace zr
