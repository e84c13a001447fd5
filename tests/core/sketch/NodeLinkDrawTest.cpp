/*
 * Tests of node and link drawing: how the painter picks a node's or link's look from its width
 * status and interval criterion, the highlight colours, banded links, arrows, pie nodes, polygons,
 * underlays, interruption, worst sizes, custom palettes and background bitmaps. DrawFixture builds
 * a window whose node and link type 1 has one real attribute and 40 intervals. Tests add nodes and
 * links through it and then either run a full PaintNetwork or build a TNetworkPainter to query
 * looks or call one drawing method. Checks read the RecordingCanvas log, whose entries start with
 * the drawing call ("line ", "rectangle ", "pie " and so on). Most case loops build a fresh
 * fixture per case, so settings from one case never reach the next.
 */
#include "sketch/NodeLinkDraw.h"

#include "canvas/RecordingCanvas.h"
#include "model/PolygonList.h"

#include <gtest/gtest.h>

using namespace zr;

namespace {

// A window with one real attribute on node and link type 1, no scroll offsets, and
// intervals m = 1..40 holding [m, m + 0.5] with drawing value m.
struct DrawFixture {
    TSketchPadWindow win;
    // Bound to the window's document; it is declared after `win`, so `win` is constructed before
    // this reference is taken.
    TNetworkDocument& doc = win.Document();
    RecordingCanvas canvas{{2000, 2000}};
    TPaintSession session;

    DrawFixture() {
        win.XScroll = win.YScroll = 0;
        // Both classes get the same setup: type 1 with one 'R' attribute, shape 3 and colour 2.
        // These are the look that the nonee cases below expect unchanged.
        for (TEntityClass* cls : {&doc.NodeDef, &doc.LinkDef}) {
            cls->Type(1).ename = "One";
            cls->NewAttribute(1, 1).aformat = 'R';
            cls->Type(1).atcount = 1;
            cls->Type(1).shape = 3;
            cls->Type(1).ecolor = 2;
            cls->ResetStringPosList();
        }
        widthdata& wd = win.Settings.wd;
        // With intervals [m, m + 0.5], the fixture's usual value 3 lies in interval 3, and a value
        // such as 99 lies in none.
        for (int m = 1; m <= kIntervals; ++m) {
            wd.nodebottomf[m] = wd.linkbottom[m] = m;
            wd.nodetopf[m] = wd.linktop[m] = m + 0.5;
        }
        // Type-1 nodes take polygon style 5, which is why most look cases expect polygon style 5.
        win.Settings.entitypolygonstyles[1] = 5;
    }
    // The third InsertNode argument matches the type's attribute count; the pie test passes 2 for
    // its two attributes. Only the first value cell is set here.
    TNode* Node(std::int32_t x, std::int32_t y, double value = 0, std::uint8_t type = 1) {
        TNode* n = doc.Hash.InsertNode(x, y, 1, false);
        n->NType = type;
        n->NValue[0] = TValueCell::FromReal(value);
        return n;
    }
    // InsertLink hands back both half-links through the out pointers. Type and value go on the
    // shared LinkData through the `a` end. Each bend is inserted at the current count, so bends
    // keep the order given. The rectangle is reset only after all bends are in.
    TLink* Link(TNode* a, TNode* b, double value = 0, std::initializer_list<TPolyPoint> bends = {}) {
        TLink* aEnd = nullptr;
        TLink* bEnd = nullptr;
        doc.Hash.InsertLink(a, b, &aEnd, &bEnd, 1, false);
        aEnd->LinkData->LType = 1;
        aEnd->LinkData->LValue[0] = TValueCell::FromReal(value);
        for (const TPolyPoint& p : bends)
            doc.Hash.InsertShapePoint(p.x, p.y, aEnd, aEnd->LinkData->ShapePoints.Count());
        aEnd->ResetRectangle(doc.Hash);
        return aEnd;
    }
    // Paints the whole fixture area, -5000..5000 on both axes; `penPlot` is forwarded as the plot
    // flag.
    bool Paint(bool penPlot = false) {
        return PaintNetwork(canvas, win, {-5000, -5000, 5000, 5000}, penPlot, false, 0, 0, 1.0, session);
    }
    // Builds a painter without painting, so a test can ask for a look or draw a single element.
    TNetworkPainter Painter(bool penPlot = false) {
        return TNetworkPainter(canvas, win, session, penPlot, 0, 0);
    }
    std::size_t Count(std::string_view prefix) const { return canvas.Entries(prefix).size(); }
};

// The log text of a solid copy pen, used to find a given colour in a canvas entry.
std::string PenText(Colour c, int width = 1) {
    return "pen " + ColourText(c) + " " + std::to_string(width) + " solid copy";
}

// Stands in for the label painter and only records calls: "link <serial> first" or "link <serial>
// label" for links, and "node <snumb>" for nodes. Tests can then see which label calls a paint
// made.
struct RecordingLabels : TLabelPainter {
    std::vector<std::string> calls;
    void labellink(Canvas&, const TSketchPadWindow&, const TLink& link, CanvasPoint, CanvasPoint,
                   std::int32_t, bool firstPass, bool, bool) override {
        calls.push_back("link " + std::to_string(link.LinkData->serial) + (firstPass ? " first" : " label"));
    }
    void labelnode(Canvas&, const TSketchPadWindow&, const TNode& node, CanvasPoint, std::int32_t, bool,
                   bool) override {
        calls.push_back("node " + std::to_string(node.snumb));
    }
};

} // namespace

// The node holds value 3, in interval 3. Under colorr, "4:6" gives colour 4 and shape 6, while a
// lone "4" keeps the type's shape 3. Under traverse, "7:8:9" gives polygon style 7, shape 8 and
// colour 9. Colour 0 with shape 1 is the look of a hidden node.
TEST(NodeLinkDraw, NodeLooksFollowTheWidthStatus) {
    struct Case {
        std::int32_t status;
        std::string criterion;
        bool showNotFound;
        std::int32_t shape, colour, polygonStyle;
    } cases[] = {
        {nonee, "", true, 3, 2, 5},         {widthh, "A1:5", true, 3, 5, 5},
        {widthh, "A1:99", true, 3, 2, 5},  // colour in no interval: the type's
        {widthh, "A1:30", true, 3, 16, 5}, // colours are clamped to 16
        {widthh, "99", true, 1, 2, 5},     // not found: interval 1
        {widthh, "99", false, 1, 0, 5},    // not found and not shown: hidden
        {widthh, "1+", false, 1, 0, 5},    // a failing criterion is not found
        {colorr, "4:6", true, 6, 4, 5},     {colorr, "4", true, 3, 4, 5},
        {traverse, "7:8:9", true, 8, 9, 7}, {traverse, "7", true, 3, 2, 7},
    };
    for (const Case& c : cases) {
        DrawFixture f;
        f.win.Settings.wd.nodewidthstatus = c.status;
        f.win.Settings.wd.nodecriterion[1] = c.criterion;
        f.win.Settings.wd.nodenotfoundaction = c.showNotFound;
        TNode* n = f.Node(10, 10, 3);
        TNetworkPainter p = f.Painter();
        const TNodeLook look = p.nodeshape(*n);
        EXPECT_EQ(look.shape, c.shape) << c.status << " " << c.criterion;
        EXPECT_EQ(look.colour, c.colour) << c.status << " " << c.criterion;
        EXPECT_EQ(look.polygonStyle, c.polygonStyle) << c.status << " " << c.criterion;
    }
}

// Type-0 nodes and links are not found under widthh. Shown, they take type 0's own colour; hidden,
// they get colour 0. The link width stays 1 either way.
TEST(NodeLinkDraw, UntypedElementsAreNotFoundUnderIntervalStatuses) {
    for (bool show : {true, false}) {
        DrawFixture f;
        f.win.Settings.wd.nodewidthstatus = widthh;
        f.win.Settings.wd.linkwidthstatus = widthh;
        f.win.Settings.wd.nodenotfoundaction = f.win.Settings.wd.linknotfoundaction = show;
        TNode* a = f.Node(10, 10, 0, 0);
        TNode* b = f.Node(50, 10, 0, 0);
        TLink* l = f.Link(a, b);
        // Link() sets type 1, so this sets the type back to 0 afterwards.
        l->LinkData->LType = 0;
        TNetworkPainter p = f.Painter();
        EXPECT_EQ(p.finalnodeshape(*a).colour, show ? f.doc.NodeDef.Type(0).ecolor : 0);
        EXPECT_EQ(p.linkshape(*l->LinkData).colour, show ? f.doc.LinkDef.Type(0).ecolor : 0);
        EXPECT_EQ(p.linkshape(*l->LinkData).width, 1);
    }
}

// The link holds value 3. Under widthh, "A1:2:5" gives width 3, colour 5 and second width 2. A
// hidden not-found link ("99:2:5") keeps the second width 2 but gets width 1 and colour 0. Under
// arrow, the second width is 3 in both cases.
TEST(NodeLinkDraw, LinkLooksFollowTheWidthStatus) {
    struct Case {
        std::int32_t status;
        std::string criterion;
        bool showNotFound;
        std::int32_t width, colour, second;
    } cases[] = {
        {nonee, "", true, 3, 2, 0},         {widthh, "A1:2:5", true, 3, 5, 2},
        {widthh, "A1", true, 3, 2, 0},      {widthh, "A1:2:25", true, 3, 16, 2},
        {widthh, "99:2:5", false, 1, 0, 2}, {colorr, "5:7", true, 7, 5, 0},
        {colorr, "5", true, 3, 5, 0},       {arrow, "6:4", true, 6, 4, 3},
        {arrow, "6", true, 6, 2, 3},
    };
    for (const Case& c : cases) {
        DrawFixture f;
        f.win.Settings.wd.linkwidthstatus = c.status;
        f.win.Settings.wd.linkcriterion[1] = c.criterion;
        f.win.Settings.wd.linknotfoundaction = c.showNotFound;
        TLink* l = f.Link(f.Node(10, 10), f.Node(100, 10), 3);
        TNetworkPainter p = f.Painter();
        const TLinkLook look = p.linkshape(*l->LinkData);
        EXPECT_EQ(look.width, c.width) << c.status << " " << c.criterion;
        EXPECT_EQ(look.colour, c.colour) << c.status << " " << c.criterion;
        EXPECT_EQ(look.secondWidth, c.second) << c.status << " " << c.criterion;
    }
}

// The palette is made for a white background. Selection gives 22, selection of several gives 20,
// and a monochrome plot turns both into 1. An active polygon corner gives 17 over all of these,
// selected or not.
TEST(NodeLinkDraw, HighlightsOverrideInOrder) {
    const DrawingPalette pal = MakeDrawingPalette(0xFFFFFF);
    struct Case {
        bool selected, multiple, monochromePlot, corner;
        int colour;
    } cases[] = {
        {false, false, false, false, 2}, {true, false, false, false, 22}, {true, true, false, false, 20},
        {true, true, true, false, 1},    {true, true, true, true, 17},    {false, false, false, true, 17},
    };
    for (const Case& c : cases) {
        DrawFixture f;
        TNode* n = f.Node(100, 100);
        // Shape 1 draws the node as one rectangle, whose pen carries the colour being checked.
        f.doc.NodeDef.Type(1).shape = 1;
        if (c.selected) f.win.Edit.EditingNode = n;
        f.win.Settings.Monochrome = c.monochromePlot;
        n->IsActivePolygonCorner = c.corner;
        // A monochrome case sets both Settings.Monochrome and the painter's plot flag.
        TNetworkPainter p = f.Painter(c.monochromePlot);
        p.drawthenode(*n, c.multiple);
        const auto r = f.canvas.Entries("rectangle ");
        ASSERT_EQ(r.size(), 1u);
        EXPECT_NE(r[0].find(PenText(pal[c.colour])), std::string::npos)
            << r[0] << " wanted colour " << c.colour;
    }
}

// The link being edited gets colour 22 while the other keeps its type colour 2. Once the criterion
// hides it (value 99, no interval, not-found hidden), it gets colour 0 even while edited.
TEST(NodeLinkDraw, TheLinkBeingEditedIsHighlightedUnlessHidden) {
    DrawFixture f;
    TLink* l = f.Link(f.Node(10, 10), f.Node(100, 10), 3);
    TLink* other = f.Link(f.Node(10, 50), f.Node(100, 50), 3);
    f.win.Edit.EditingLink = l->LinkData;
    TNetworkPainter p = f.Painter();
    EXPECT_EQ(p.linkshape(*l->LinkData).colour, 22);
    EXPECT_EQ(p.linkshape(*other->LinkData).colour, 2);
    // A link its criterion hides stays hidden.
    f.win.Settings.wd.linkwidthstatus = widthh;
    f.win.Settings.wd.linkcriterion[1] = "A1";
    f.win.Settings.wd.linknotfoundaction = false;
    l->LinkData->LValue[0] = TValueCell::FromReal(99);
    // A second painter is built after the settings change, and the hidden look is read from it.
    TNetworkPainter q = f.Painter();
    EXPECT_EQ(q.linkshape(*l->LinkData).colour, 0);
}

// The first two nodes share the spot 100,100 and the third stands apart. Of the three rectangles,
// exactly one uses colour 20.
TEST(NodeLinkDraw, NodeOnThePreviousNodesSpotIsDrawnInColour20) {
    DrawFixture f;
    f.doc.NodeDef.Type(1).shape = 1;
    f.Node(100, 100);
    f.Node(100, 100);
    f.Node(200, 100);
    f.Paint();
    const auto r = f.canvas.Entries("rectangle ");
    ASSERT_EQ(r.size(), 3u);
    const DrawingPalette pal = MakeDrawingPalette(0xFFFFFF);
    int twenties = 0;
    for (const std::string& e : r)
        twenties += e.find(PenText(pal[20])) != std::string::npos;
    EXPECT_EQ(twenties, 1);
}

// Width 4 and second width 2 on a horizontal link. Each band's offset is half its width plus one:
// 2/2 + 1 = 2 and 4/2 + 1 = 3. PrimaryOnRight swaps the sides, so y 98/103 becomes 102/97.
TEST(NodeLinkDraw, BandsLieOnEitherSideOfTheLink) {
    for (bool primaryOnRight : {true, false}) {
        DrawFixture f;
        f.win.Settings.wd.linkwidthstatus = widthh;
        f.win.Settings.PrimaryOnRight = primaryOnRight;
        TNetworkPainter p = f.Painter();
        p.DrawLinkStyle({100, 100}, {200, 100}, 1, 4, 2, true, {}, false);
        const auto lines = f.canvas.Entries("line ");
        ASSERT_EQ(lines.size(), 2u);
        // Band 1 (second width 2) is offset by 2, band 2 (width 4) by 3; on the screen
        // the left of a link running right is up.
        if (primaryOnRight) {
            EXPECT_EQ(lines[0], "line 100,98 200,98 " + PenText(0, 2));
            EXPECT_EQ(lines[1], "line 100,103 200,103 " + PenText(0, 4));
        } else {
            EXPECT_EQ(lines[0], "line 100,102 200,102 " + PenText(0, 2));
            EXPECT_EQ(lines[1], "line 100,97 200,97 " + PenText(0, 4));
        }
        f.canvas.ClearLog();
        // Start and end are the same point.
        p.DrawLinkStyle({100, 100}, {100, 100}, 1, 4, 2, true, {}, false);
        EXPECT_TRUE(f.canvas.Log().empty()) << "a banded link of zero length draws nothing";
    }
}

TEST(NodeLinkDraw, ArrowTipSitsOnTheFirstShapePointWithoutItsMark) {
    DrawFixture f;
    // A closed arrow at the a end: its tip lands on the first bend at 200,100 instead of that
    // bend's cross mark.
    f.win.Settings.wd.showaend = closedarrow;
    TLink* l = f.Link(f.Node(100, 100), f.Node(400, 100), 0, {{200, 100}, {300, 100}});
    TNetworkPainter p = f.Painter();
    const auto& sp = l->LinkData->ShapePoints;
    // Width 1 and second width 0, so the link is one plain line per segment. The shape points are
    // passed as a span over the link's list.
    p.DrawLinkStyle({100, 100}, {400, 100}, 1, 1, 0, true,
                    std::span<TShapePoint* const>(sp.begin(), static_cast<std::size_t>(sp.Count())), false);
    // One cross (two lines) for the second shape point only, three segments, the arrow.
    const auto lines = f.canvas.Entries("line ");
    ASSERT_EQ(lines.size(), 5u);
    // The cross around the second bend at 300,100 reaches 3 units to each side: 297,97 to 303,103.
    EXPECT_EQ(lines[0].substr(0, 18), "line 297,97 303,10");
    const auto arrows = f.canvas.Entries("polygon ");
    ASSERT_EQ(arrows.size(), 1u);
    // a = Round(0.8) + 2 = 3: the wings lie 3 units back and 3 to each side of the tip.
    EXPECT_EQ(arrows[0].substr(0, 32), "polygon 197,97 200,100 197,103 p");
}

// Pie slots 1 and 3 take attributes 1 and 2, coloured by PieColorList entries 9 and 12. With
// values 1 and 3, the slices are a quarter and three quarters of the disc.
TEST(NodeLinkDraw, PieSlicesRunClockwiseFromTwelve) {
    DrawFixture f;
    TEntityType& et = f.doc.NodeDef.Type(1);
    f.doc.NodeDef.NewAttribute(1, 2).aformat = 'R';
    et.atcount = 2;
    et.shape = 8;
    et.pielist[1] = 1;
    et.pielist[3] = 2;
    f.win.Settings.PieColorList[1] = 9;
    f.win.Settings.PieColorList[3] = 12;
    f.win.Settings.wd.GlobalShape = piegraph;
    TNode* n = f.doc.Hash.InsertNode(100, 100, 2, false);
    n->NType = 1;
    n->NValue[0] = TValueCell::FromReal(1);
    n->NValue[1] = TValueCell::FromReal(3);
    TNetworkPainter p = f.Painter();
    p.drawthenode(*n, false);
    const auto pies = f.canvas.Entries("pie ");
    ASSERT_EQ(pies.size(), 2u);
    // A quarter from twelve to three o'clock, then three quarters back round to twelve.
    EXPECT_EQ(pies[0].substr(0, 50),
              "pie 92,92,109,109 from 120,100 to 100,80 " + PenText(PiePalette[9]).substr(0, 9));
    // The pie box 92..109 is centred on the node at 100,100, and 100,80 is straight up from it.
    EXPECT_EQ(pies[1].substr(0, 40), "pie 92,92,109,109 from 100,80 to 120,100");

    // One slice is a whole disc; no positive slice gives the dot.
    n->NValue[1] = TValueCell::FromReal(0);
    f.canvas.ClearLog();
    p.drawthenode(*n, false);
    ASSERT_EQ(f.Count("pie "), 1u);
    EXPECT_EQ(f.canvas.Entries("pie ")[0].substr(0, 40), "pie 92,92,109,109 from 100,80 to 100,80 ");
    // A negative value is no positive slice, so no pie is drawn and a single ellipse marks the
    // node.
    n->NValue[0] = TValueCell::FromReal(-2);
    f.canvas.ClearLog();
    p.drawthenode(*n, false);
    EXPECT_EQ(f.Count("pie "), 0u);
    EXPECT_EQ(f.Count("ellipse "), 1u);
}

// Node symbols are hidden, but the link line is drawn. Only the link's "label" call is made: there
// is no "first" pass call and no node label call.
TEST(NodeLinkDraw, NoDrawHidesNodesButKeepsLinksAndTheirLabels) {
    DrawFixture f;
    RecordingLabels labels;
    f.session.Labels = &labels;
    f.win.Settings.wd.GlobalShape = nodraw;
    f.win.Settings.Labels.labellinks[1][0] = 1;
    f.win.Settings.Labels.labelnodes[1][0] = 1;
    TLink* l = f.Link(f.Node(100, 100), f.Node(300, 100));
    f.Paint();
    EXPECT_EQ(f.Count("line "), 1u);
    EXPECT_EQ(f.Count("rectangle ") + f.Count("polygon "), 0u);
    // The paint keeps the labels it found to itself: the link is as it was.
    EXPECT_FALSE(l->LinkData->HasALabel);
    EXPECT_EQ(labels.calls,
              std::vector<std::string>{"link " + std::to_string(l->LinkData->serial) + " label"});
}

// The criterion puts the link in interval 1, whose drawn width is 0. No line appears, but both end
// nodes are drawn and the link is still labelled once.
TEST(NodeLinkDraw, ZeroWidthLinkIsInvisibleButLabelled) {
    DrawFixture f;
    RecordingLabels labels;
    f.session.Labels = &labels;
    f.win.Settings.wd.linkwidthstatus = widthh;
    f.win.Settings.wd.linkactual[1] = 0;
    f.win.Settings.wd.linkcriterion[1] = "1";
    f.win.Settings.Labels.labellinks[1][0] = 1;
    f.doc.NodeDef.Type(1).shape = 1;
    f.Link(f.Node(100, 100), f.Node(300, 100));
    f.Paint();
    EXPECT_EQ(f.Count("line "), 0u);
    EXPECT_EQ(f.Count("rectangle "), 2u);
    EXPECT_EQ(labels.calls.size(), 1u);
}

TEST(NodeLinkDraw, PolygonsUseTheirStyleAndSkipNegativeOnes) {
    DrawFixture f;
    TNode* owner = f.Node(100, 100);
    TNode* b = f.Node(200, 100);
    TNode* c = f.Node(200, 200);
    // The owner itself comes first, followed by b and c, so the outline runs 100,100 → 200,100 →
    // 200,200.
    for (TNetworkPoint* p :
         {static_cast<TNetworkPoint*>(owner), static_cast<TNetworkPoint*>(b), static_cast<TNetworkPoint*>(c)})
        AddPolygonPoint(*owner, *p);
    // The owner's rectangle and the hash's polygons are updated before painting.
    owner->UpdateRectangle(f.doc.Hash);
    f.doc.Hash.updatepolygons();
    TPolygonStyle& st = f.win.Settings.polygonstyles[5];
    st.brushstyle = 8;
    st.pencolor = 0x0000FF;
    st.penwidth = 2;
    // Colour 0 is the hidden node look, so the three nodes' own symbols stay out of the polygon
    // and polyline counts.
    f.doc.NodeDef.Type(1).ecolor = 0;
    // Style 5, from the type's entitypolygonstyles entry, has brush style 8 and draws a polyline
    // in its pen, blue with width 2.
    f.Paint();
    const auto lines = f.canvas.Entries("polyline ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 45), "polyline 100,100 200,100 200,200 pen 0x0000FF");
    // A style from the file beyond the user styles is clamped to 40; the highlight
    // style 41 belongs to the polygon being edited.
    owner->EditFormat()->PolygonStyle = 200;
    f.win.Settings.polygonstyles[40].brushstyle = 0;
    f.canvas.ClearLog();
    f.Paint();
    EXPECT_EQ(f.Count("polygon "), 1u);
    f.win.Settings.entitypolygonstyles[1] = -1;
    // With the type's style -1 and the node's own style 0, the polygon is not drawn at all.
    owner->EditFormat()->PolygonStyle = 0;
    f.canvas.ClearLog();
    f.Paint();
    EXPECT_EQ(f.Count("polygon ") + f.Count("polyline "), 0u);
}

// The expected counts fit windows numbered from 1 in the order added. Underlay 2 adds w2's node; 1
// is w1 itself and adds nothing; 7 names no window. With {2, 1}, w2 names w1 back, but only one
// extra node appears.
TEST(NodeLinkDraw, UnderlayIsDrawnOncePerPaint) {
    struct Case {
        int firstUnderlay, secondUnderlay;
        std::size_t symbols;
    } cases[] = {{1, 0, 1}, {2, 0, 2}, {2, 1, 2}, {7, 0, 1}};
    for (const Case& c : cases) {
        TWindowRegistry registry;
        TSketchPadWindow* w1 = registry.Add(std::make_unique<TSketchPadWindow>());
        TSketchPadWindow* w2 = registry.Add(std::make_unique<TSketchPadWindow>());
        for (TSketchPadWindow* w : {w1, w2}) {
            // Each window holds a single type-0 node drawn as a rectangle, so counting rectangles
            // counts the windows drawn.
            TNode* n = w->Document().Hash.InsertNode(50, 50, 0, false);
            n->NType = 0;
            w->Document().NodeDef.Type(0).shape = 1;
        }
        w1->Settings.CurrentUnderlay = c.firstUnderlay;
        w2->Settings.CurrentUnderlay = c.secondUnderlay;
        RecordingCanvas canvas;
        TPaintSession session;
        session.Windows = &registry;
        PaintNetwork(canvas, *w1, {-5000, -5000, 5000, 5000}, false, false, 0, 0, 1.0, session);
        EXPECT_EQ(canvas.Entries("rectangle ").size(), c.symbols)
            << c.firstUnderlay << " " << c.secondUnderlay;
        // SuppressAll on the painted window drops the underlay, even where the first paint drew
        // it.
        w1->Settings.SuppressAll = true;
        canvas.ClearLog();
        TPaintSession again;
        again.Windows = &registry;
        PaintNetwork(canvas, *w1, {-5000, -5000, 5000, 5000}, false, false, 0, 0, 1.0, again);
        EXPECT_EQ(canvas.Entries("rectangle ").size(), 1u) << "no underlay under SuppressAll";
    }
}

TEST(NodeLinkDraw, InterruptionStopsBetweenCells) {
    DrawFixture f;
    f.doc.NodeDef.Type(1).shape = 1;
    // Five nodes, 2000 units apart across a wider paint rectangle, so the pass visits several
    // cells and polls between them.
    for (int i = 0; i < 5; ++i)
        f.Node(i * 2000 + 100, 100);
    int polls = 0;
    // The poll reports an abort on its third call.
    f.session.PollAbort = [&] { return ++polls >= 3; };
    // Unlike Paint(), this call passes true as the fifth argument. The paint returns false and
    // sets UserAbort.
    EXPECT_FALSE(
        PaintNetwork(f.canvas, f.win, {-5000, -5000, 50000, 5000}, false, true, 0, 0, 1.0, f.session));
    EXPECT_TRUE(f.win.UserAbort);
    EXPECT_EQ(f.Count("rectangle "), 0u) << "the link pass was stopped, so no node was drawn";
}

TEST(NodeLinkDraw, ComputeWorstSizesFromIntervalsAndShapes) {
    DrawFixture f;
    widthdata& wd = f.win.Settings.wd;
    wd.linkwidthstatus = widthh;
    // Interval 7 draws links 55 wide, and the expected worst link size is twice that: 110.
    wd.linkactual[7] = 55;
    wd.GlobalShape = circle;
    // Type 2's shape 25 under GlobalShape circle is what sets the node worst size of 25.
    f.doc.NodeDef.Type(2).shape = 25;
    ComputeWorstSizes(f.win, nullptr);
    EXPECT_EQ(f.win.LinkWorstSize, 110);
    EXPECT_EQ(f.win.NodeWorstSize, 25);
    EXPECT_TRUE(f.win.BigLinks);
    EXPECT_TRUE(f.win.BigNodes);
}

TEST(NodeLinkDraw, CustomPaletteReplacesTheDrawingPalette) {
    for (bool custom : {false, true}) {
        DrawFixture f;
        f.doc.NodeDef.Type(1).shape = 1;
        // Drawing colour 2 is 0xFF0000 by default. When UsePolygonColors is on, custom colour 2
        // (0x123456) replaces it.
        f.win.Settings.customcolors[2] = 0x123456;
        f.win.Settings.wd.UsePolygonColors = custom;
        f.Node(100, 100);
        f.Paint();
        const auto r = f.canvas.Entries("rectangle ");
        ASSERT_EQ(r.size(), 1u);
        EXPECT_NE(r[0].find(PenText(custom ? 0x123456 : 0xFF0000)), std::string::npos) << r[0];
    }
}

TEST(NodeLinkDraw, JpegBackgroundsPlacedScaledOrSuppressed) {
    struct Case {
        double xScale, yScale;
        bool suppress;
        std::string want;
    } cases[] = {
        {1, 1, false, "bitmap 4x2 #"},
        {2, -1, false, "into 50,20,58,18 opaque"},
        {1, 1, true, ""},
    };
    for (const Case& c : cases) {
        DrawFixture f;
        // With scroll 10, the expected corner 50,20 is Left 40.4 and Top 10 each shifted by 10.
        f.win.XScroll = 10;
        f.win.YScroll = 10;
        // The 4x2 bitmap drawn unscaled fills 50,20 to 54,22.
        f.win.JpegPictures[3] = TBitmap(4, 2, 0x00FF00);
        TBackgroundSlot& slot = f.win.Settings.Backgrounds[3];
        slot.Left = 40.4;
        slot.Top = 10;
        slot.XScale = c.xScale;
        // Scales 2 and -1 give 50,20 to 58,18: twice as wide, and flipped upward.
        slot.YScale = c.yScale;
        // SuppressAll leaves the background undrawn.
        f.win.Settings.SuppressAll = c.suppress;
        f.Paint();
        const auto b = f.canvas.Entries("bitmap ");
        if (c.want.empty()) {
            EXPECT_TRUE(b.empty());
            continue;
        }
        ASSERT_EQ(b.size(), 1u);
        EXPECT_NE(b[0].find(c.want), std::string::npos) << b[0];
        if (c.xScale == 1) {
            EXPECT_NE(b[0].find("into 50,20,54,22 opaque"), std::string::npos) << b[0];
        }
    }
}
