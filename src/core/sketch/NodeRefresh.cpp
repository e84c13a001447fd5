/*
 * Computes the square, in network units, to repaint around one node symbol. Its half size comes
 * from the node bitmap, the symbol size or the node extent, depending on the window's global
 * shape.
 */
#include "sketch/NodeRefresh.h"

#include <algorithm>

namespace zr {

TRect NodeRefreshRect(const TSketchPadWindow& window, const TBitmapLibrary& bitmaps, std::int32_t x,
                      std::int32_t y, std::int32_t size, bool isbitmap) {
    const widthdata& wd = window.Settings.wd;
    std::int32_t h = window.NodeExtent;
    if (wd.GlobalShape == entity && ((size >= 11 && size <= 250) || isbitmap)) {
        const int code = wd.nodewidthstatus == nonee ? size - 10 : size;
        if (const TBitmap* b = bitmaps.Node(code)) h = std::max(b->Height(), b->Width()) / 2 + 1;
    } else if (wd.GlobalShape == circle || wd.GlobalShape == dot || wd.GlobalShape == piegraph) {
        h = std::clamp(size, 0, 32767);
    }
    // The extra unit is added after the cap: for a 20x20 bitmap h is 20/2+1 = 11, then 12 here.
    h = std::clamp(h, 0, 32767) + 1;
    TRect r;
    r.Include(x - h, y - h);
    r.Include(x + h, y + h);
    return r;
}

} // namespace zr
