#include "sketch/Overview.h"

#include "canvas/RecordingCanvas.h"

#include <cmath>

#include <gtest/gtest.h>

namespace zr {
namespace {

// A drawing area of -500..3500 by 200..2200 (4020 by 2020 with its margins).
void Area(TSketchPadWindow& w) {
    w.XMin = -500;
    w.YMin = 200;
    w.XMax = 3500;
    w.YMax = 2200;
    w.XScroll = 10 - w.XMin;
    w.YScroll = 10 - w.YMin;
}

TEST(OverviewTest, TheWholeAreaFitsCentredAndPixelsMapBack) {
    struct Case {
        std::int32_t width, height;
        double factor;
    };
    const Case cases[] = {{402, 404, 0.1}, {804, 101, 0.05}, {1, 1, 1.0 / 4020}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        TSketchPadWindow w;
        Area(w);
        const TOverviewMapping m = OverviewMapping(w, c.width, c.height);
        EXPECT_DOUBLE_EQ(m.factor, c.factor);
        // Both corners of the area (with margins) lie inside the overview, and its
        // middle at the overview's middle.
        for (const CanvasPoint corner : {CanvasPoint{-510, 190}, CanvasPoint{3510, 2210}}) {
            const CanvasPoint p = m.ToPixel(corner.x, corner.y);
            EXPECT_TRUE(p.x >= 0 && p.x <= c.width && p.y >= 0 && p.y <= c.height) << p.x << "," << p.y;
        }
        const CanvasPoint mid = m.ToPixel(1500, 1200);
        EXPECT_LE(std::abs(mid.x - c.width / 2), 1);
        EXPECT_LE(std::abs(mid.y - c.height / 2), 1);
        const CanvasPoint back = m.ToNetwork(mid.x, mid.y);
        EXPECT_LE(std::abs(back.x - 1500), 1 / m.factor);
        EXPECT_LE(std::abs(back.y - 1200), 1 / m.factor);
    }
}

TEST(OverviewTest, CenteringPutsThePointMidViewWithinTheScrollRanges) {
    TSketchPadWindow w;
    Area(w);
    TClientScroll s;
    s.clientWidth = 400;
    s.clientHeight = 300;
    ResetZoomCheck(w, s, 13); // 1:1: ranges 4020 by 2020
    CenterOn(w, s, 1500, 1200);
    EXPECT_EQ(NetworkToPixel(w, s, 1500, 1200), (CanvasPoint{200, 150}));
    const TRect shown = VisibleArea(w, s);
    EXPECT_TRUE(shown.left < 1500 && shown.right > 1500 && shown.top < 1200 && shown.bottom > 1200);
    EXPECT_EQ(shown.right - shown.left, 400);
    // A corner cannot be mid-view: the positions stop at the ends of their ranges.
    CenterOn(w, s, -500, 200);
    EXPECT_EQ(s.h, 0);
    EXPECT_EQ(s.v, 0);
    CenterOn(w, s, 3500, 2200);
    EXPECT_EQ(s.h, s.HMax());
    EXPECT_EQ(s.v, s.VMax());
}

} // namespace
} // namespace zr

namespace zr {
namespace {

// A network far larger than the overview is drawn at a scale far below the zoom
// table's, and still lands on the picture.
TEST(OverviewTest, AWideNetworkIsDrawnSmall) {
    TSketchPadWindow w;
    THashTable& hash = w.Document().Hash;
    TNode* a = hash.InsertNode(-100000, 0, 0, false);
    TNode* b = hash.InsertNode(100000, 50000, 0, false);
    ASSERT_NE(hash.InsertLink(a, b, nullptr, nullptr, 0, false), nullptr);
    w.XMin = -100000;
    w.XMax = 100000;
    w.YMin = 0;
    w.YMax = 50000;
    w.XScroll = 10 - w.XMin;
    w.YScroll = 10 - w.YMin;
    const TOverviewMapping m = OverviewMapping(w, 200, 100);
    ASSERT_LT(m.factor, 1.0 / 288);
    RecordingCanvas canvas{{200, 100}};
    TPaintSession session;
    // Labels are left out of the overview.
    w.Settings.Labels.labellinks[0] = {101, 0};
    a->LinkList[0]->LinkData->alabel = "far";
    DrawOverview(canvas, w, m, 200, 100, session);
    EXPECT_TRUE(canvas.Entries("text ").empty());
    EXPECT_EQ(session.Labels, nullptr);
    const IsotropicMapping mapping = canvas.Mapping();
    const std::vector<std::string> lines = canvas.Entries("line ");
    ASSERT_EQ(lines.size(), 1u);
    // The link's ends, in the canvas's logical units, map to the picture's pixels
    // where the overview puts the two nodes.
    for (const TNode* n : {a, b}) {
        const CanvasPoint logical{static_cast<std::int32_t>(n->x_cent - std::lround(m.left)),
                                  static_cast<std::int32_t>(n->y_cent - std::lround(m.top))};
        const CanvasPoint device = mapping.ToDevice(logical);
        const CanvasPoint expected = m.ToPixel(n->x_cent, n->y_cent);
        EXPECT_LE(std::abs(device.x - expected.x), 1);
        EXPECT_LE(std::abs(device.y - expected.y), 1);
    }
}

} // namespace
} // namespace zr
