/*
 * Checks that IsotropicMapping converts points and pen widths with one scale, rounding halves to
 * even. Also checks that RecordingCanvas logs drawing calls as text, together with the pen, brush,
 * background, font, colour and alignment then in force. Entries filters that log by prefix. The
 * canvas also reports fixed text metrics and a clip box in logical units, which follow the
 * mapping.
 */
#include "canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace zr;

TEST(IsotropicMapping, MapsWithOneScaleRoundingHalvesToEven) {
    struct Case {
        const char* name;
        IsotropicMapping mapping;
        CanvasPoint logical;
        CanvasPoint device;
        std::int32_t penWidth, penPixels;
    };
    // With unequal extents the smaller scale wins: 100 to 300 and 100 to 200 give 3 and 2, so 10
    // maps to 20 and a pen of 2 becomes 4 pixels. With origins, x is (11 − 10)·2 + 5 = 7.
    const Case cases[] = {
        {"identity", MakeMapping({1, 1}, {1, 1}), {7, -3}, {7, -3}, 1, 1},
        {"1:72", FactorMapping(1.0 / 72), {90, 126}, {1, 2}, 1, 1},                 // 1.25 -> 1, 1.75 -> 2
        {"1:72 halves to even", FactorMapping(1.0 / 72), {36, 108}, {0, 2}, 72, 1}, // 0.5 -> 0, 1.5 -> 2
        {"3:4", FactorMapping(0.75), {10, 2}, {8, 2}, 3, 2},                        // 7.5 -> 8, 1.5 -> 2
        {"6:1", FactorMapping(6), {-2, 5}, {-12, 30}, 1, 6},
        {"unequal extents take the smaller", MakeMapping({100, 100}, {300, 200}), {10, 10}, {20, 20}, 2, 4},
        {"origins", MakeMapping({1, 1}, {2, 2}, {10, 20}, {5, 6}), {11, 21}, {7, 8}, 0, 1},
        {"turned y axis", MakeMapping({1, 1}, {1, -1}), {3, 4}, {3, -4}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.mapping.ToDevice(c.logical), c.device);
        // A pen width of 0 still gives one pixel, and so do 72 units at 1:72.
        EXPECT_EQ(c.mapping.PenPixels(c.penWidth), c.penPixels);
    }
    const IsotropicMapping quarter = FactorMapping(0.25);
    // ToLogical undoes the factor: 25 / 0.25 = 100 and 10 / 0.25 = 40.
    EXPECT_EQ(quarter.ToLogical({25, 10}), (CanvasPoint{100, 40}));
}

TEST(RecordingCanvas, LogsCallsWithTheStateInForce) {
    RecordingCanvas canvas;
    canvas.SetPen({0x0000FF, 2, PenStyle::Dash, PenMode::Xor});
    canvas.DrawLine({1, 2}, {3, 4});
    const CanvasPoint chain[] = {{0, 0}, {5, 0}, {5, 5}};
    canvas.DrawPolyline(chain);
    const CanvasSegment segments[] = {{{1, 1}, {2, 2}}, {{3, 3}, {4, 4}}};
    canvas.DrawLines(segments);
    // An empty pen logs as 0x000000 1 solid copy, which is what the later shape entries show.
    canvas.SetPen({});
    canvas.SetBrush({BrushStyle::Cross, 0x00FF00});
    canvas.SetBackground(BackgroundMode::Opaque, 0xFFFFFF);
    canvas.DrawPolygon(chain);
    canvas.SetBrush({BrushStyle::Clear});
    canvas.SetBackground(BackgroundMode::Transparent, 0xFFFFFF);
    canvas.DrawPie({0, 0, 40, 40}, {40, 20}, {20, 0});
    TBitmap pattern(8, 8);
    canvas.SetBrush({BrushStyle::Bitmap, 0, &pattern});
    canvas.DrawRectangle({0, 0, 10, 10});
    canvas.FillRect({1, 2, 3, 4}, 0xABCDEF);
    canvas.SetFont({"Arial", -20, 700, false, false, false, 900});
    canvas.SetTextColour(0x0000FF);
    canvas.SetTextAlign(HAlign::Centre, VAlign::Baseline);
    canvas.DrawText({50, 60}, "Main St");
    // BitmapRect places the 8 by 8 bitmap at -4,-4, so the logged target rectangle is -4,-4,4,4.
    canvas.DrawBitmap(pattern, BitmapRect(pattern, {-4, -4}), BitmapMode::Transparent);
    canvas.SetPixel({3, 4}, 0x0000FF, PenMode::Not);

    char checksum[16];
    // A hash sign plus eight hex digits is nine characters plus the terminator, which fits in 16.
    std::snprintf(checksum, sizeof checksum, "#%08X", unsigned(BitmapChecksum(pattern)));
    const std::vector<std::string> expected = {
        "line 1,2 3,4 pen 0x0000FF 2 dash xor",
        "polyline 0,0 5,0 5,5 pen 0x0000FF 2 dash xor",
        "lines 1,1 2,2; 3,3 4,4 pen 0x0000FF 2 dash xor",
        "polygon 0,0 5,0 5,5 pen 0x000000 1 solid copy brush cross 0x00FF00 opaque 0xFFFFFF",
        "pie 0,0,40,40 from 40,20 to 20,0 pen 0x000000 1 solid copy brush clear",
        "rectangle 0,0,10,10 pen 0x000000 1 solid copy brush bitmap 8x8",
        "fill 1,2,3,4 0xABCDEF",
        "text 50,60 \"Main St\" font Arial -20 700 esc 900 colour 0x0000FF align centre baseline",
        "bitmap 8x8 " + std::string(checksum) + " into -4,-4,4,4 transparent",
        "pixel 3,4 0x0000FF not",
    };
    EXPECT_EQ(canvas.Log(), expected);
    // The prefix "p" matches polyline, polygon, pie and pixel, which makes four entries.
    EXPECT_EQ(canvas.Entries("p").size(), 4u);
}

TEST(RecordingCanvas, FixedTextMetricsAndClipBoxInLogicalUnits) {
    RecordingCanvas canvas({288, 144});
    canvas.SetFont({"Arial", -20});
    // Five characters of a 20-unit font measure 50 by 20, which is ten units per character.
    EXPECT_EQ(canvas.TextExtent("abcde"), (CanvasSize{50, 20}));
    const TextMetrics m = canvas.Metrics();
    EXPECT_EQ(m.ascent, 16);
    EXPECT_EQ(m.descent, 4);
    EXPECT_EQ(m.height, 20);

    canvas.SetMapping(FactorMapping(0.25));
    // At factor 0.25, the 288 by 144 device covers 1152 by 576 logical units.
    EXPECT_EQ(canvas.ClipBox(), (CanvasRect{0, 0, 1152, 576}));
    canvas.SetClipRect({10, 20, 30, 40});
    EXPECT_EQ(canvas.ClipBox(), (CanvasRect{10, 20, 30, 40}));
    canvas.ClearClip();
    // Only setting and clearing the clip are logged; ClipBox queries are not.
    EXPECT_EQ(canvas.Entries("clip"), (std::vector<std::string>{"clip 10,20,30,40", "clip none"}));
}
