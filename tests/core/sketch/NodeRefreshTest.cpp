#include "sketch/NodeRefresh.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(NodeRefreshTest, SquareFollowsTheSymbolRules) {
    TSketchPadWindow w;
    TBitmapLibrary bitmaps;
    TBitmap symbol(9, 5);
    bitmaps.Set(TBitmapLibrary::Kind::Node, 2, symbol);
    w.NodeExtent = 3;
    struct Case {
        std::int32_t shape, status, size;
        bool isbitmap;
        std::int32_t half; // expected half size, before the one-unit growth
    };
    const Case cases[] = {
        {entity, nonee, 12, false, 5}, // bitmap 2 (code - 10): 9 / 2 + 1
        {entity, widthh, 2, true, 5},  // a bitmap named directly
        {entity, nonee, 99, false, 3}, // no such bitmap: the node extent
        {entity, nonee, 4, false, 3},  // built-in symbol
        {circle, widthh, 17, false, 17}, {piegraph, nonee, 6, false, 6}, {box, nonee, 40, false, 3},
    };
    for (const Case& c : cases) {
        w.Settings.wd.GlobalShape = c.shape;
        w.Settings.wd.nodewidthstatus = c.status;
        const TRect r = NodeRefreshRect(w, bitmaps, 100, -50, c.size, c.isbitmap);
        const std::int32_t h = c.half + 1;
        EXPECT_EQ(r, (TRect{100 - h, -50 - h, 100 + h, -50 + h})) << c.shape << " " << c.size;
    }
}

} // namespace
} // namespace zr
