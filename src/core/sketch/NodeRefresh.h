#pragma once
// The part of the window a node symbol covers, for repainting one node after an edit.

#include "canvas/BitmapLibrary.h"
#include "model/Elements.h"
#include "sketch/SketchPadWindow.h"

#include <cstdint>

namespace zr {

// The network-unit square to repaint for a node symbol at (x, y): half size h is,
// under the entity shape with a bitmap code (11..250, or `isbitmap`), half the larger
// side of that node bitmap plus 1 (code - 10 names the bitmap, under the "None" width
// status); under circle, dot and pie shapes the symbol size; otherwise the node extent.
// The square is grown by one unit.
TRect NodeRefreshRect(const TSketchPadWindow& window, const TBitmapLibrary& bitmaps, std::int32_t x,
                      std::int32_t y, std::int32_t size, bool isbitmap);

} // namespace zr
