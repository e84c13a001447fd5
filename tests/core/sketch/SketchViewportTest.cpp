/*
 * Tests the sketch window's zoom, scrolling and pixel mapping, the repaint areas worked out from a
 * change's damage, and the mouse, keyboard, pinch and frame-drag handling built on them. Most
 * tests build a ViewFixture: a drawing area of -500..3500 by 200..2200 in a 400 by 300 client
 * area. They then call the functions under test on its TSketchPadWindow and TClientScroll and
 * check the fields those functions write back. The scripted message host records any message box,
 * so a test can check whether a zoom step was refused. ResetZoomCheck has to run after the extents
 * and scroll offsets are set, because the scroll ranges are computed from them.
 */
#include "sketch/SketchViewport.h"

#include "base/Round.h"
#include "canvas/RecordingCanvas.h"
#include "sketch/Labels.h"
#include "sketch/Viewport.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// A window with an extent of its own and a client area of 400 by 300 pixels.
struct ViewFixture {
    TSketchPadWindow w;
    TClientScroll s;
    // Records every message box shown; tests expect it to stay empty unless a zoom is refused.
    ScriptedMessageHost host;

    explicit ViewFixture(int zoom = kDefaultZoomState) {
        w.XMin = -500;
        w.YMin = 200;
        w.XMax = 3500;
        w.YMax = 2200;
        // XScroll = 10 - XMin puts the network point (XMin - 10, YMin - 10) at pixel (0, 0) while
        // both scroll positions are 0. The tests below work out their expected pixels from this.
        w.XScroll = 10 - w.XMin;
        w.YScroll = 10 - w.YMin;
        s.clientWidth = 400;
        s.clientHeight = 300;
        // Runs last so the scroll ranges come from the extents just set; at 1:1 they are 4020 by
        // 2020.
        ResetZoomCheck(w, s, zoom);
    }
};

// Factors are multiples of 1/288, and state 13 is 1:1. The range check uses the full width with
// margins, e.g. state 1 gives Round(4 / 288 * 4020) = Round(55.83) = 56. State 0 lies outside the
// table and is treated as state 1.
TEST(SketchViewportTest, ZoomTableGivesFactorsTextsAndPointerSizes) {
    struct Case {
        int state;
        double factor;
        const char *caption, *status;
        int pointer;
    };
    const Case cases[] = {
        {1, 4.0 / 288, "1:72", "1:72", 7},  {4, 12.0 / 288, "1.24", "1:24", 7},
        {12, 216.0 / 288, "3:4", "3:4", 7}, {13, 1.0, "1:1", "1:1", 7},
        {14, 1.5, "3:2", "3:2", 9},         {18, 6.0, "6:1", "6:1", 41},
        {0, 4.0 / 288, "1:72", "1:72", 7}, // out of range: the nearest state
    };
    for (const Case& c : cases) {
        ViewFixture v(c.state);
        EXPECT_DOUBLE_EQ(v.w.Screen.ViewportFactor, c.factor) << c.state;
        EXPECT_EQ(ZoomCaption(c.state), c.caption);
        EXPECT_EQ(ZoomStatusText(c.state), c.status);
        EXPECT_EQ(PointerShapeSize(c.state), c.pointer);
        EXPECT_EQ(v.s.hRange, Round(c.factor * 4020)) << c.state;
    }
}

// The damage of a change becomes client pixel pieces widened by the repaint margins;
// a change of everything, or pieces over half the view, ask for the whole picture.
TEST(SketchViewportTest, RepaintAreasWidenDamageByTheMarginsOrAskForEverything) {
    ViewFixture f; // 1:1, the network's (XMin - 10, YMin - 10) at pixel (0, 0)
    const TRepaintMargins plain = RepaintMargins(f.w, nullptr);
    // No labels: the widest link mark (a width-10 arrow) reaches furthest.
    EXPECT_EQ(plain.left, 21);
    EXPECT_EQ(plain.bottom, 21);
    TNetworkChange change;
    change.damage = {TRect::Point(-400, 300), {-300, 250, -200, 260}};
    TRepaintAreas a = RepaintAreas(f.w, f.s, change, nullptr);
    ASSERT_FALSE(a.whole);
    ASSERT_EQ(a.pieces.size(), 2u);
    const std::int32_t pad = kRepaintPixelPad;
    // The point (-400, 300) maps to pixel (-400 + 510, 300 - 190) = (110, 110). It is widened by
    // the 21 margin and the pad on every side, plus one on the right and bottom so the point's own
    // pixel is included.
    EXPECT_EQ(a.pieces[0], (TRect{110 - 21 - pad, 110 - 21 - pad, 110 + 21 + 1 + pad, 110 + 21 + 1 + pad}));
    // Pieces are clipped to the client area.
    change.damage = {TRect::Point(-505, 195)};
    // (-505, 195) maps to pixel (5, 5); widening by 21 would make the left and top negative, so
    // they are cut to 0.
    a = RepaintAreas(f.w, f.s, change, nullptr);
    ASSERT_EQ(a.pieces.size(), 1u);
    EXPECT_EQ(a.pieces[0].left, 0);
    EXPECT_EQ(a.pieces[0].top, 0);
    // Damage outside the view: nothing to paint.
    change.damage = {TRect::Point(3000, 2000)};
    // (3000, 2000) maps to pixel (3510, 1810), past the 400 by 300 client area, so no piece is
    // left.
    a = RepaintAreas(f.w, f.s, change, nullptr);
    EXPECT_FALSE(a.whole);
    EXPECT_TRUE(a.pieces.empty());

    // Node labels on the right widen the right side only (and a little every side).
    f.w.Settings.Labels.labelnodes[0] = {kLabelName, 0};
    const TRepaintMargins labelled = RepaintMargins(f.w, nullptr);
    EXPECT_GT(labelled.right, 300);
    EXPECT_EQ(labelled.left, plain.left);
    // Over half the view: the whole picture.
    change.damage = {TRect::Point(-300, 300)};
    // A single point, even with the wide label margin, stays under half of the 120000-pixel client
    // area.
    EXPECT_FALSE(RepaintAreas(f.w, f.s, change, nullptr).whole);
    change.damage = {{-400, 250, -100, 400}};
    EXPECT_TRUE(RepaintAreas(f.w, f.s, change, nullptr).whole);
    change = {};
    change.everything = true;
    EXPECT_TRUE(RepaintAreas(f.w, f.s, change, nullptr).whole);
    // Overlapping pieces count once.
    EXPECT_FALSE(CoverMoreThanHalf({{0, 0, 250, 200}, {0, 0, 250, 200}}, f.s));
    // Together these cover 0..400 by 0..200, i.e. 80000 pixels, which is over half.
    EXPECT_TRUE(CoverMoreThanHalf({{0, 0, 250, 200}, {200, 0, 400, 200}}, f.s));
}

TEST(SketchViewportTest, ZoomingKeepsOrCentresTheScrollPosition) {
    ViewFixture v;
    v.s.h = 400;
    v.s.v = 100;
    // Going from 1:1 to 2:1 doubles both ranges, and the positions scale with them: 400 becomes
    // 800 and 100 becomes 200.
    ResetZoomCheck(v.w, v.s, 15); // 2:1 keeps the proportion
    EXPECT_EQ(v.s.h, 800);
    EXPECT_EQ(v.s.v, 200);
    EXPECT_EQ(v.s.hIncrement, 32);

    // One step in centred on a network point: the point lands mid-window, give or
    // take the 10-unit margin (30 pixels at 3:1).
    ZoomToPoint(v.w, v.s, v.host, 1500, 1200, false);
    EXPECT_EQ(v.w.ZoomState, 16);
    // Centred at 3:1 the point would sit at (200, 150). The 10-unit margin times 3 moves it to
    // (230, 180).
    EXPECT_EQ(NetworkToPixel(v.w, v.s, 1500, 1200), (CanvasPoint{230, 180}));
    // Near the west edge the position stops at 0.
    ZoomToPoint(v.w, v.s, v.host, -500, 200, true);
    EXPECT_EQ(v.w.ZoomState, 15);
    EXPECT_EQ(v.s.h, 0);
    EXPECT_TRUE(v.host.shown.empty());
}

// "Zoom to Network": the largest state at which the drawing area (4000 by 2000 units
// and its margins, 4020 by 2020) fits the client area, centred on its middle.
TEST(SketchViewportTest, ZoomToNetworkFitsTheWholeDrawingArea) {
    struct Case {
        std::int32_t width, height;
        int state;
    };
    // With a 400 by 300 client at 1:12 the area takes 4020 / 12 = 335 by about 168 pixels. 4020 by
    // 2020 fits exactly at 1:1, and one pixel less falls back a state.
    const Case cases[] = {
        {400, 300, 6},    // 1:12; 1:9 would need 447 pixels
        {4020, 2020, 13}, // exactly at 1:1
        {4019, 2020, 12}, // one pixel short: 3:4
        {10, 10, 1},      // nothing fits: 1:72
    };
    for (const Case& c : cases) {
        ViewFixture v;
        v.s.clientWidth = c.width;
        v.s.clientHeight = c.height;
        EXPECT_EQ(FitZoomState(v.w, v.s), c.state) << c.width << "x" << c.height;
        EXPECT_EQ(ZoomToNetwork(v.w, v.s), c.state);
        EXPECT_EQ(v.w.ZoomState, c.state);
    }
    ViewFixture v;
    v.s.clientWidth = 400;
    v.s.clientHeight = 300;
    // The fit is also centred, so both corners of the drawing area must map inside the client
    // area.
    ZoomToNetwork(v.w, v.s);
    // Everything shows: the corners of the drawing area are inside the client area.
    for (const CanvasPoint corner : {CanvasPoint{-500, 200}, CanvasPoint{3500, 2200}}) {
        const CanvasPoint p = NetworkToPixel(v.w, v.s, corner.x, corner.y);
        EXPECT_TRUE(p.x >= 0 && p.x <= 400 && p.y >= 0 && p.y <= 300) << p.x << "," << p.y;
    }
}

TEST(SketchViewportTest, ZoomStopsAtTheEndsAndWhereTheScreenRefuses) {
    struct Case {
        int from;
        bool down;
        std::int32_t screenWidth;
        int expected;
        bool refused;
    };
    // Zooming down from state 1 or up from 18 stays put and shows no message. For the two cases
    // from state 1 upward, as their comment puts it, 7000 × 48 exceeds 320000 and the step is
    // refused with a warning, while 6000 × 48 = 288000 does not and the step is taken.
    const Case cases[] = {
        {1, true, 1024, 1, false},    {18, false, 1024, 18, false},
        {13, false, 1024, 14, false}, {1, false, 7000, 1, true}, // 7000 x 48 > 320000
        {1, false, 6000, 2, false},
    };
    for (const Case& c : cases) {
        ViewFixture v(c.from);
        v.s.screenWidth = c.screenWidth;
        ZoomToPoint(v.w, v.s, v.host, 0, 500, c.down);
        EXPECT_EQ(v.w.ZoomState, c.expected) << c.from;
        EXPECT_DOUBLE_EQ(v.w.Screen.ViewportFactor, ZoomFactor(c.expected));
        ASSERT_EQ(v.host.shown.size(), c.refused ? 1u : 0u) << c.from;
        if (c.refused) {
            EXPECT_EQ(v.host.shown[0].text, "Zoom factor too large for network.");
            EXPECT_EQ(v.host.shown[0].caption, "Zoom");
            EXPECT_EQ(v.host.shown[0].icon, BoxIcon::Warning);
        }
    }
}

TEST(SketchViewportTest, SpaceButtonsAddRoomWithoutMovingTheNetwork) {
    using Button = void (*)(TSketchPadWindow&, TClientScroll&);
    struct Case {
        Button button;
        std::int32_t dXMin, dYMin, dXMax, dYMax;
        bool horizontal;
    };
    // Each button adds 80 units on one side. At 3:4 that is 60 more pixels of range along that
    // axis, and the scroll position shifts so that (700, 900) keeps its pixel.
    const Case cases[] = {
        {WestButton, 0, 0, 80, 0, true},
        {EastButton, -80, 0, 0, 0, true},
        {NorthButton, 0, 0, 0, 80, false},
        {SouthButton, 0, -80, 0, 0, false},
    };
    for (const Case& c : cases) {
        ViewFixture v(12); // 3:4
        v.s.h = 120;
        v.s.v = 90;
        const TRect before{v.w.XMin, v.w.YMin, v.w.XMax, v.w.YMax};
        const std::int32_t hRange = v.s.hRange, vRange = v.s.vRange;
        const CanvasPoint pixel = NetworkToPixel(v.w, v.s, 700, 900);
        c.button(v.w, v.s);
        EXPECT_EQ(v.w.XMin, before.left + c.dXMin);
        EXPECT_EQ(v.w.YMin, before.top + c.dYMin);
        EXPECT_EQ(v.w.XMax, before.right + c.dXMax);
        EXPECT_EQ(v.w.YMax, before.bottom + c.dYMax);
        // The scroll offsets keep the fixture's rule of 10 minus the new minimum.
        EXPECT_EQ(v.w.XScroll, 10 - v.w.XMin);
        EXPECT_EQ(v.w.YScroll, 10 - v.w.YMin);
        EXPECT_EQ(v.s.hRange, hRange + (c.horizontal ? 60 : 0));
        EXPECT_EQ(v.s.vRange, vRange + (c.horizontal ? 0 : 60));
        EXPECT_EQ(NetworkToPixel(v.w, v.s, 700, 900), pixel);
    }
}

TEST(SketchViewportTest, MouseReadoutInvertsTheMapping) {
    for (int zoom : {1, 12, 13, 18}) {
        ViewFixture v(zoom);
        // At positions (0, 0) pixel (0, 0) reads as (XMin - 10, YMin - 10) at every zoom. The
        // readout also stores the point as the last mouse position.
        EXPECT_EQ(MouseReadout(v.w, v.s, 0, 0), "-510, 190") << zoom;
        EXPECT_EQ(v.w.Screen.LastMouseX, v.w.XMin - 10);
        EXPECT_EQ(v.w.Screen.LastMouseY, v.w.YMin - 10);
        v.s.h = 37;
        v.s.v = 11;
        const CanvasPoint pixel = NetworkToPixel(v.w, v.s, 1234, 567);
        const CanvasPoint back = PixelToNetwork(v.w, v.s, pixel.x, pixel.y);
        // Mapping to pixels and back may lose up to one pixel's worth of units, which is 1 /
        // factor.
        EXPECT_NEAR(back.x, 1234, 1 / v.w.Screen.ViewportFactor) << zoom;
        EXPECT_NEAR(back.y, 567, 1 / v.w.Screen.ViewportFactor) << zoom;
    }
}

TEST(SketchViewportTest, ArrowKeysMoveTheCursorWithinTheLimits) {
    ViewFixture v;
    v.w.Edit.currentmode = nodeplotmode;
    v.w.CurPosX = 511995;
    v.w.CurPosY = -511995;
    struct Step {
        int direction;
        std::string expected;
    };
    // A step that would leave the allowed range, here to 512005 or -512005, leaves the cursor
    // where it is; it is not clamped. Steps back inside the range move it by the full 10.
    const Step steps[] = {
        {snapRight, "511995,-511995"}, // would reach 512005: ignored
        {snapUp, "511995,-511995"},
        {snapLeft, "511985,-511995"},
        {snapDown, "511985,-511985"},
    };
    for (const Step& st : steps) {
        const TSnapResult r = SnapCursor(v.w, v.s, st.direction, 10);
        EXPECT_EQ(r.kind, TSnapResult::CursorMoved);
        EXPECT_EQ(r.coordinates, st.expected);
    }
    // Outside the plot-cursor modes the pointer moves, and a placed frame moves
    // instead of it in the Select Object mode.
    v.w.Edit.currentmode = linkplotmode;
    TSnapResult r = SnapCursor(v.w, v.s, snapUp, 10);
    EXPECT_EQ(r.kind, TSnapResult::MovePointer);
    EXPECT_EQ(r.dy, -10);
    v.w.Edit.currentmode = noaction;
    v.w.JpegPictures[2] = TBitmap(40, 20);
    BeginPlacement(v.w, v.s, false, 2);
    const TRect frame = v.w.Frame.FrameRect;
    // With a picture being placed in this mode, the arrow moves its frame 10 pixels and the slot's
    // Left by 10 units (1:1). This marks the network as changed.
    r = SnapCursor(v.w, v.s, snapRight, 10);
    EXPECT_EQ(r.kind, TSnapResult::FrameMoved);
    EXPECT_EQ(v.w.Frame.FrameRect.left, frame.left + 10);
    EXPECT_EQ(v.w.Settings.Backgrounds[2].Left, 10);
    EXPECT_FALSE(v.w.File.AllowClose);
}

// The cross is drawn with an xor pen, so drawing it again erases it. The cursor (0, 300) gives a
// horizontal line at pixel y 300 - 190 = 110 and a vertical one at x 0 + 510 = 510, each across
// the whole client area.
TEST(SketchViewportTest, DrawingCursorIsAnExclusiveOrCross) {
    ViewFixture v;
    v.w.CurPosX = 0;
    v.w.CurPosY = 300;
    for (bool dark : {false, true}) {
        v.w.Screen.DarkCursor = dark;
        RecordingCanvas canvas;
        DrawPlotCursor(canvas, v.w, v.s, 0xFFFFFF);
        const std::string pen = std::string(" pen ") + (dark ? "0xFF0000" : "0x7F0000") + " 1 solid xor";
        EXPECT_EQ(canvas.Entries("line "),
                  (std::vector<std::string>{"line 0,110 400,110" + pen, "line 510,0 510,300" + pen}));
    }
}

TEST(SketchViewportTest, ExtentsGrowToTheCursor) {
    ViewFixture v;
    v.w.CurPosX = -900;
    v.w.CurPosY = 1000;
    // -900 lies west of XMin -500, so XMin follows the cursor and XScroll becomes 10 + 900 = 910.
    // The second call has nothing left to grow and returns false.
    EXPECT_TRUE(AdjustExtents(v.w));
    EXPECT_EQ(v.w.XMin, -900);
    EXPECT_EQ(v.w.XScroll, 910);
    EXPECT_FALSE(AdjustExtents(v.w));
    // The rectangle is shifted by the scroll offsets (910, 10 - 200 = -190) and widened by 2 on
    // each side: 0 + 910 - 2 = 908, 10 + 910 + 2 = 922.
    EXPECT_EQ(adjustrectangle(v.w, {0, 0, 10, 10}, 2), (TRect{908, -192, 922, -178}));
}

TEST(SketchViewportTest, HintNamesTheNodeOrShapePointUnderTheMouse) {
    TSketchPadWindow w;
    THashTable& hash = w.Document().Hash;
    TNode* a = hash.InsertNode(100, 100, 0, false);
    a->alabel = "Main St";
    a->long_ = 125000000;
    a->lat = -402500000;
    a->elev = 35000;
    TNode* b = hash.InsertNode(500, 100, 0, false);
    TLink* aEnd = nullptr;
    TLink* bEnd = nullptr;
    hash.InsertLink(a, b, &aEnd, &bEnd, 0, false);
    aEnd->LinkData->alabel = "Elm";
    hash.InsertShapePoint(200, 100, aEnd, 0);
    hash.InsertShapePoint(300, 140, aEnd, 1);
    struct Case {
        std::int32_t x, y;
        std::optional<std::string> hint;
    };
    // A point one unit from node a gives its label and position: 125000000 → 12.5, -402500000 →
    // -40.25, 35000 → 3.5. The shape point inserted at index 1 is shown as "2". The unlabelled
    // node b gives an empty hint, and empty space gives none.
    const Case cases[] = {
        {101, 99, "Main St [12.5, -40.25, 3.5]"},
        {300, 141, "2: Elm"},
        {500, 100, ""},
        {800, 800, std::nullopt},
    };
    for (const Case& c : cases) {
        w.Screen.LastMouseX = c.x;
        w.Screen.LastMouseY = c.y;
        EXPECT_EQ(GenerateHint(w), c.hint) << c.x;
    }
}

TEST(SketchViewportTest, PinchStepsByThresholds) {
    ViewFixture v;
    struct Case {
        std::vector<std::int32_t> distances; // after a start at 200
        int count;
        bool zoomDown;
    };
    // A step is counted only when the spread changes by more than 30 from the start of 200: 230
    // gives none, 231 one, and each further 30 one more. A large spread of 500 gives 4. In the
    // last case 232 is still measured from 200, so a slow first move of 215 is not lost.
    const Case cases[] = {
        {{230}, 0, false}, {{231}, 1, false}, {{261}, 2, false},      {{291}, 3, false},
        {{500}, 4, false}, {{80}, 3, true},   {{215, 232}, 1, false}, // slow fingers gather
    };
    for (const Case& c : cases) {
        TPinchTracker pinch;
        pinch.Begin(200, {100, 50});
        TPinchTracker::TSteps r;
        for (std::int32_t d : c.distances)
            r = pinch.Update(v.w, v.s, d, {120, 70});
        EXPECT_EQ(r.count, c.count) << c.distances.back();
        EXPECT_EQ(r.zoomDown, c.zoomDown);
        // The zoom point is the current finger centre (120, 70) in network units: 120 + XMin - 10
        // = XMin + 110, and 70 + YMin - 10 = YMin + 60.
        EXPECT_EQ(r.x, 110 + v.w.XMin);
        EXPECT_EQ(r.y, 60 + v.w.YMin);
    }
}

// A picture of 100 by 50 placed at (0, 0) at 1:1 shows in the frame 10..110, 10..60.
struct FrameFixture : ViewFixture {
    explicit FrameFixture(bool metafile) {
        w.XMin = w.YMin = 0;
        // With the minima at 0, XScroll and YScroll of 10 put network (0, 0) at pixel (10, 10).
        w.XScroll = w.YScroll = 10;
        ResetZoomCheck(w, s, 13);
        if (metafile)
            w.Frame.MetafileSizes[3] = {100, 50};
        else
            w.JpegPictures[3] = TBitmap(100, 50);
        // The same slot 3 gets a metafile size or a bitmap, so both kinds of picture go through
        // one placement path.
        BeginPlacement(w, s, metafile, 3);
    }
    TBackgroundSlot& Slot(bool metafile) {
        // Metafiles are stored in WBackgrounds and bitmaps in Backgrounds, each at slot 3.
        return (metafile ? w.Settings.WBackgrounds : w.Settings.Backgrounds)[3];
    }
};

TEST(SketchViewportTest, DraggingAnEdgePastTheOtherMirrorsThePicture) {
    for (bool metafile : {false, true}) {
        FrameFixture v(metafile);
        EXPECT_EQ(v.w.Frame.FrameRect, (TRect{10, 10, 110, 60}));
        TFrameDrag drag;
        ASSERT_TRUE(drag.Press(v.w, 10, 35));
        EXPECT_EQ(drag.Shape(), ShapeLeft);
        // Dragging the left edge from pixel 10 past the right edge at 110 to 160 swaps the edges.
        // The picture now spans units 100..150, which is XScale -50 / 100 = -0.5, and Left is the
        // new right edge, 150.
        drag.Move(v.w, v.s, 160, 35);
        EXPECT_EQ(v.w.Frame.SketchRect, (TRect{100, 0, 150, 50}));
        EXPECT_EQ(drag.Shape(), ShapeRight);
        EXPECT_DOUBLE_EQ(v.Slot(metafile).XScale, -0.5);
        EXPECT_DOUBLE_EQ(v.Slot(metafile).Left, 150);
        EXPECT_TRUE(v.w.File.AllowClose);
        // Further moves keep the mirror; the release marks the network changed.
        drag.Release(v.w, v.s, 170, 35);
        EXPECT_EQ(v.w.Frame.SketchRect, (TRect{100, 0, 160, 50}));
        EXPECT_DOUBLE_EQ(v.Slot(metafile).XScale, -0.6);
        EXPECT_DOUBLE_EQ(v.Slot(metafile).Left, 160);
        EXPECT_DOUBLE_EQ(v.Slot(metafile).YScale, 1);
        EXPECT_FALSE(v.w.File.AllowClose);
        EXPECT_FALSE(drag.BeginMove());
    }
}

TEST(SketchViewportTest, FrameMovesWholeAndDeleteDropsThePicture) {
    FrameFixture v(false);
    TFrameDrag drag;
    ASSERT_TRUE(drag.Press(v.w, 50, 40));
    EXPECT_EQ(drag.Shape(), ShapeFrame);
    // A press inside the frame moves it whole: from (50, 40) to (80, 20) is (+30, -20), so the
    // scale stays 1.
    drag.Release(v.w, v.s, 80, 20);
    EXPECT_EQ(v.w.Frame.SketchRect, (TRect{30, -20, 130, 30}));
    EXPECT_DOUBLE_EQ(v.Slot(false).XScale, 1);
    EXPECT_DOUBLE_EQ(v.Slot(false).Top, -20);
    EXPECT_FALSE(v.w.File.AllowClose);
    v.w.SetAllowClose(true);
    v.Slot(false).Name = "map.jpg";
    EXPECT_TRUE(DeleteBackground(v.w));
    EXPECT_EQ(v.Slot(false), TBackgroundSlot{});
    EXPECT_FALSE(v.w.JpegPictures[3]);
    EXPECT_FALSE(v.w.Frame.FrameIsVisible);
    EXPECT_EQ(v.w.Frame.CurrentBackground, 0);
    EXPECT_FALSE(v.w.File.AllowClose);
    // With the picture gone there is nothing left to delete, so the call reports false.
    EXPECT_FALSE(DeleteBackground(v.w));
}

TEST(SketchViewportTest, MarginHandlesGiveBackTheMargins) {
    ViewFixture v(12);
    v.s.h = 37;
    v.s.v = 11;
    TWindowSettings& st = v.w.Settings;
    st.plotterscale = 96;
    st.plotlabel = "Title";
    st.Labels.LogFontArray[kTitleFontSlot].Height = -32;
    st.ImageLeft = 1.25;
    st.ImageDown = 0.75;
    // The title height in inches is the font's 32 pixels over the plotter scale of 96, plus 0.333.
    EXPECT_DOUBLE_EQ(TitleHeight(v.w), 32.0 / 96 + 0.333);
    const TMarginBars bars = PositionMarginBars(v.w, v.s);
    EXPECT_EQ(ResetMargins(v.w, v.s, true, bars.TopBar), "Image left = 1.250; Image down = 0.750");
    EXPECT_EQ(ResetMargins(v.w, v.s, false, bars.BottomBar), "Right margin = 8.000; Bottom margin = 10.500");
    // Moving the top handle 72 pixels (one inch at 3:4) left shifts the image right.
    TRect moved = bars.TopBar;
    moved.left -= 72;
    moved.right -= 72;
    ResetMargins(v.w, v.s, true, moved);
    EXPECT_DOUBLE_EQ(st.ImageLeft, 2.25);

    // The outline: a side beyond the canvas limit lies outside and is not drawn.
    st.ClipRight = 1e6;
    const TMarginOutline o = MarginOutline(v.w, v.s);
    // A ClipRight of 1e6 puts the right side at the canvas limit of 320010, so only the other
    // three sides are drawn as lines.
    EXPECT_EQ(o.rect.right, 320010);
    EXPECT_FALSE(o.right);
    RecordingCanvas canvas;
    DrawMargins(canvas, v.w, v.s, 0xFFFFFF);
    EXPECT_EQ(canvas.Entries("line ").size(), 3u);
}

} // namespace
} // namespace zr
