#include "sketch/Overview.h"

#include "canvas/RecordingCanvas.h"

#include <cmath>
#include <cstdio>
#include <sstream>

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
// table's, and still lands on the picture, whatever the overview's shape: a wide
// network in a tall overview lies far below the overview's top, beyond the canvas
// limit counted from there.
TEST(OverviewTest, AWideNetworkIsDrawnSmallAndWhole) {
    struct Case {
        std::int32_t width, height;
    };
    for (const Case c : {Case{200, 100}, Case{100, 800}, Case{800, 60}}) {
        TSketchPadWindow w;
        THashTable& hash = w.Document().Hash;
        // Two links, one at each far corner of a network 300000 units wide.
        TNode* a = hash.InsertNode(-150000, 0, 0, false);
        TNode* b = hash.InsertNode(-149000, 1000, 0, false);
        TNode* d = hash.InsertNode(149000, 19000, 0, false);
        TNode* e = hash.InsertNode(150000, 20000, 0, false);
        ASSERT_NE(hash.InsertLink(a, b, nullptr, nullptr, 0, false), nullptr);
        ASSERT_NE(hash.InsertLink(d, e, nullptr, nullptr, 0, false), nullptr);
        w.XMin = -150000;
        w.XMax = 150000;
        w.YMin = 0;
        w.YMax = 20000;
        w.XScroll = 10 - w.XMin;
        w.YScroll = 10 - w.YMin;
        const TOverviewMapping m = OverviewMapping(w, c.width, c.height);
        ASSERT_LT(m.factor, 1.0 / 288);
        RecordingCanvas canvas{{c.width, c.height}};
        TPaintSession session;
        // Labels are left out of the overview.
        w.Settings.Labels.labellinks[0] = {101, 0};
        a->LinkList[0]->LinkData->alabel = "far";
        DrawOverview(canvas, w, m, c.width, c.height, session);
        EXPECT_TRUE(canvas.Entries("text ").empty());
        EXPECT_EQ(session.Labels, nullptr);
        const IsotropicMapping mapping = canvas.Mapping();
        // Every segment end drawn ("line a b" or "lines a b; c d"), in logical units.
        std::vector<CanvasPoint> ends;
        for (const std::string& entry : canvas.Entries("line")) {
            std::istringstream words(entry.substr(0, entry.find(" pen")));
            std::string word;
            words >> word;
            while (words >> word) {
                CanvasPoint p;
                if (std::sscanf(word.c_str(), "%d,%d", &p.x, &p.y) == 2) ends.push_back(p);
            }
        }
        ASSERT_EQ(ends.size(), 4u) << c.width << "x" << c.height;
        // Each end maps to the picture's pixel where the overview puts its node.
        for (const CanvasPoint end : ends) {
            const CanvasPoint device = mapping.ToDevice(end);
            bool matched = false;
            for (const TNode* n : {a, b, d, e}) {
                const CanvasPoint expected = m.ToPixel(n->x_cent, n->y_cent);
                matched |= std::abs(device.x - expected.x) <= 1 && std::abs(device.y - expected.y) <= 1;
            }
            EXPECT_TRUE(matched) << end.x << "," << end.y << " in " << c.width << "x" << c.height;
        }
    }
}

} // namespace
} // namespace zr
