#include "canvas/LineBatchCanvas.h"
#include "canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

using namespace zr;

// Thin solid lines reach the target in batches, in their order and with their pen;
// anything else first draws what is kept, and goes through unchanged.
TEST(LineBatchCanvas, BatchesThinSolidLinesAndKeepsTheOrderOfEverythingElse) {
    RecordingCanvas target;
    {
        TLineBatchCanvas canvas(target);
        canvas.SetPen({0x0000FF, 1, PenStyle::Solid, PenMode::Copy});
        canvas.DrawLine({0, 0}, {1, 1});
        canvas.DrawLine({2, 2}, {3, 3});
        canvas.SetPen({0x0000FF, 1, PenStyle::Solid, PenMode::Copy}); // the same pen: one batch
        canvas.DrawLine({4, 4}, {5, 5});
        canvas.SetPen({0x00FF00, 1, PenStyle::Solid, PenMode::Copy});
        canvas.DrawLine({6, 6}, {7, 7}); // a batch of one is a plain line
        canvas.FillRect({0, 0, 2, 2}, 0xFFFFFF);
        canvas.DrawLine({8, 8}, {9, 9});
        canvas.SetPen({0x00FF00, 3, PenStyle::Solid, PenMode::Copy}); // wide
        canvas.DrawLine({1, 0}, {2, 0});
        canvas.DrawLine({3, 0}, {4, 0});
        canvas.SetPen({0x00FF00, 1, PenStyle::Dash, PenMode::Copy});
        canvas.DrawLine({5, 0}, {6, 0});
        canvas.SetPen({0x00FF00, 1, PenStyle::Solid, PenMode::Xor});
        canvas.DrawLine({7, 0}, {8, 0});
        canvas.SetPen({0x000000, 1, PenStyle::Solid, PenMode::Copy});
        canvas.DrawLine({0, 9}, {9, 9});
        canvas.DrawLine({9, 9}, {9, 0});
        EXPECT_EQ(target.Log().size(), 8u) << "the last batch waits";
        canvas.SetMapping(FactorMapping(0.5)); // a pen of 1 is still one pixel
        canvas.DrawLine({0, 1}, {1, 1});
        canvas.DrawLine({1, 1}, {2, 1});
        canvas.SetMapping(FactorMapping(4)); // now it is four
        canvas.DrawLine({0, 2}, {1, 2});
        canvas.SetMapping(FactorMapping(1));
        canvas.DrawLine({0, 3}, {1, 3});
        canvas.DrawLine({1, 3}, {2, 3});
    }
    const std::vector<std::string> expected = {
        "lines 0,0 1,1; 2,2 3,3; 4,4 5,5 pen 0x0000FF 1 solid copy",
        "line 6,6 7,7 pen 0x00FF00 1 solid copy",
        "fill 0,0,2,2 0xFFFFFF",
        "line 8,8 9,9 pen 0x00FF00 1 solid copy",
        "line 1,0 2,0 pen 0x00FF00 3 solid copy",
        "line 3,0 4,0 pen 0x00FF00 3 solid copy",
        "line 5,0 6,0 pen 0x00FF00 1 dash copy",
        "line 7,0 8,0 pen 0x00FF00 1 solid xor",
        "lines 0,9 9,9; 9,9 9,0 pen 0x000000 1 solid copy",
        "mapping window 288x288 viewport 144x144 worg 0,0 vorg 0,0",
        "lines 0,1 1,1; 1,1 2,1 pen 0x000000 1 solid copy",
        "mapping window 288x288 viewport 1152x1152 worg 0,0 vorg 0,0",
        "line 0,2 1,2 pen 0x000000 1 solid copy",
        "mapping window 288x288 viewport 288x288 worg 0,0 vorg 0,0",
        "lines 0,3 1,3; 1,3 2,3 pen 0x000000 1 solid copy",
    };
    EXPECT_EQ(target.Log(), expected);
}
