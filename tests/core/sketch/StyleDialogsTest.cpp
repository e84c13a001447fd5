#include "sketch/StyleDialogs.h"

#include "app/AppContext.h"
#include "canvas/RecordingCanvas.h"
#include "sketch/StyleSampler.h"

#include "core/RedrawCounter.h"

#include <gtest/gtest.h>

using namespace zr;

namespace {

using Notices = zr::testing::RedrawCounter;

// A root window with one view; two named node types (the first with two attributes)
// and one link type. Each window's notices are counted.
struct StyleFixture {
    ScriptedMessageHost messages;
    AppContext context{messages};
    TSketchPadWindow& root = *context.NewWindow();
    TSketchPadWindow& view = *context.NewView(root);
    Notices rootNotices, viewNotices;
    StyleFixture() {
        TNetworkDocument& doc = root.Document();
        doc.NodeDef.Type(1).ename = "Zone";
        doc.NodeDef.Type(2).ename = "Stop";
        doc.LinkDef.Type(1).ename = "Road";
        doc.NodeDef.NewAttribute(1, 1).atname = "Jobs";
        doc.NodeDef.NewAttribute(1, 2).atname = "Homes";
        doc.NodeDef.Type(1).atcount = 2;
        root.Host = &rootNotices;
        view.Host = &viewNotices;
    }
    ~StyleFixture() { root.Host = view.Host = nullptr; }
};

} // namespace

TEST(StyleDialogs, ShapesChoicesFollowTheSettingsAndStoreOnOk) {
    // Extents between the standard sizes show as the next one down.
    const std::pair<std::int32_t, int> sizes[] = {{1, 0}, {2, 0}, {3, 1}, {4, 2},  {5, 3},
                                                  {6, 4}, {7, 4}, {8, 5}, {10, 5}, {40, 5}};
    for (auto [extent, choice] : sizes)
        EXPECT_EQ(StandardSizeOf(extent), choice) << extent;

    StyleFixture f;
    f.root.NodeExtent = 6;
    f.root.Settings.wd.GlobalShape = nodraw;
    TShapesModel m(f.root);
    EXPECT_EQ(m.StandardSize, 4);
    EXPECT_EQ(m.GlobalShape, 5); // "None" is the last button
    m.StandardSize = 5;
    m.GlobalShape = 4;
    m.LinkStyle = closedarrow;
    m.SuppressShapes = true;
    {
        TShapesModel cancelled(f.root);
        cancelled.GlobalShape = 0;
    } // Cancel: a model that is dropped stores nothing
    EXPECT_EQ(f.root.Settings.wd.GlobalShape, nodraw);
    m.Ok();
    EXPECT_EQ(f.root.NodeExtent, 10);
    EXPECT_EQ(f.root.Settings.wd.GlobalShape, piegraph);
    EXPECT_EQ(f.root.Settings.wd.showaend, closedarrow);
    EXPECT_TRUE(f.root.Settings.wd.SuppressShapes);
    // A window setting: that window alone is redrawn; the network shows changed.
    EXPECT_EQ(f.rootNotices.count, 1);
    EXPECT_EQ(f.viewNotices.count, 0);
    EXPECT_FALSE(f.root.File.AllowClose);
    EXPECT_EQ(f.view.NodeExtent, 3);
}

TEST(StyleDialogs, EntityStylesClampAndRedrawEveryView) {
    StyleFixture f;
    TEntityType& zone = f.root.Document().NodeDef.Type(1);
    zone.ecolor = 40; // as a file may hold
    zone.shape = 0;
    TEntityStylesModel m(f.root, true);
    EXPECT_EQ(m.TypeCount(), 2);
    EXPECT_EQ(m.TypeName(2), "Stop");
    EXPECT_EQ(m.Rows[1].colour, 16);
    EXPECT_EQ(m.Rows[1].shape, 1);
    const auto slices = m.SliceChoices(1);
    ASSERT_EQ(slices.size(), 3u);
    EXPECT_EQ(slices[2], (std::pair<int, std::string>{2, "Homes"}));

    const std::pair<std::int32_t, std::int32_t> colours[] = {{-5, 1}, {0, 1}, {7, 7}, {17, 16}, {999, 16}};
    for (auto [given, kept] : colours) {
        m.SetColour(1, given);
        EXPECT_EQ(m.Rows[1].colour, kept) << given;
    }
    const std::pair<std::int32_t, std::int32_t> shapes[] = {{0, 1}, {10, 10}, {11 + 239, 250}, {4000, 250}};
    for (auto [given, kept] : shapes) {
        m.SetShape(2, given);
        EXPECT_EQ(m.Rows[2].shape, kept) << given;
    }
    m.SetColour(1, 5);
    m.SetShape(1, 10 + 3); // "Custom" 3: node bitmap 3
    m.Rows[1].legend = true;
    m.Rows[1].pielist[1] = 2;
    m.Rows[1].pielist[2] = 9; // no such attribute
    m.PieColors[1] = 11;
    m.PieColors[2] = 99;
    m.Rows[12 % 11].arrow = true; // ignored for nodes
    EXPECT_EQ(zone.ecolor, 40);   // nothing before OK
    m.Ok();
    EXPECT_EQ(zone.ecolor, 5);
    EXPECT_EQ(zone.shape, 13);
    EXPECT_EQ(BitmapOfCode(zone.shape), 3);
    EXPECT_EQ(zone.pielist[1], 2);
    EXPECT_EQ(zone.pielist[2], 0);
    EXPECT_TRUE(f.root.Settings.nodeentitylegend[1]);
    EXPECT_EQ(f.root.Settings.PieColorList[1], 11);
    EXPECT_EQ(f.root.Settings.PieColorList[2], 15);
    // The schema is the network's: every view is redrawn and marked changed.
    EXPECT_EQ(f.rootNotices.count, 1);
    EXPECT_EQ(f.viewNotices.count, 1);
    EXPECT_FALSE(f.view.File.AllowClose);

    TEntityStylesModel links(f.root, false);
    links.Rows[1].arrow = true;
    links.Rows[1].legend = true;
    links.Ok();
    EXPECT_TRUE(f.root.Document().LinkDef.Type(1).hasarrow);
    EXPECT_TRUE(f.root.Settings.linkentitylegend[1]);
}

TEST(StyleDialogs, PolygonStylesUseTheListPositionsOfTheFile) {
    StyleFixture f;
    TPolygonStylesModel m(f.root);
    // "Fill Pattern" positions are the file's fill codes; each sets the brush the
    // drawing uses.
    const std::pair<std::int32_t, std::uint8_t> fills[] = {{0, 1}, {1, 0}, {2, 5}, {3, 6}, {4, 7},
                                                           {5, 4}, {6, 2}, {7, 3}, {8, 8}, {10 + 4, 14}};
    for (auto [position, brush] : fills) {
        m.SetFill(3, position);
        EXPECT_EQ(m.Styles[3].brushstyle, brush) << position;
        EXPECT_EQ(TPolygonStylesModel::FillPosition(m.Styles[3]), position);
    }
    m.SetBorder(3, 4);
    EXPECT_EQ(m.Styles[3].penstyle, psSolid);
    EXPECT_EQ(m.Styles[3].penwidth, 4);
    m.SetBorder(3, 9);
    EXPECT_EQ(m.Styles[3].penstyle, psDashDot);
    EXPECT_EQ(m.Styles[3].penwidth, 1);
    m.SetBorder(3, 42); // clamped to the last pen
    EXPECT_EQ(TPolygonStylesModel::BorderPosition(m.Styles[3]), 10);
    m.SetFillColour(40, 0xFF123456); // only colour bits are kept
    m.SetBorderColour(99, 0x00FF00); // clamped to style 40
    m.CustomColors[3] = 0x0A0B0C;
    const TPolygonStyle highlight = f.root.Settings.polygonstyles[41];
    m.Styles[41].pencolor = 1;
    m.Ok();
    EXPECT_EQ(f.root.Settings.polygonstyles[40].brushcolor, 0x123456u);
    EXPECT_EQ(f.root.Settings.polygonstyles[40].pencolor, 0x00FF00u);
    EXPECT_EQ(f.root.Settings.polygonstyles[3].penstyle, psDashDotDot);
    EXPECT_EQ(f.root.Settings.polygonstyles[41], highlight);
    EXPECT_EQ(f.root.Settings.customcolors[3], 0x0A0B0Cu);
    EXPECT_EQ(f.rootNotices.count, 1);
    EXPECT_EQ(f.viewNotices.count, 0);

    TNodePolygonsModel rows(f.root);
    EXPECT_EQ(rows.RowCount(), 3); // two named types, at least three rows
    rows.Styles[1] = 99;
    rows.Styles[2] = -4;
    rows.Styles[3] = 17;
    rows.Ok();
    EXPECT_EQ(f.root.Settings.entitypolygonstyles[1], 40);
    EXPECT_EQ(f.root.Settings.entitypolygonstyles[2], 0);
    EXPECT_EQ(f.root.Settings.entitypolygonstyles[3], 17);
}

TEST(StyleDialogs, ColourSchemesInterpolateEachChannel) {
    struct Case {
        int scheme;
        int box;
        ColorValue want;
    };
    const Case cases[] = {
        {0, 2, 0xFF0000},  {0, 16, kDrawingPalette[16]}, // "Default": the drawing palette
        {1, 1, 0xFFFFFF},  {1, 2, 0xEEEEEE},             // "Grays": 255 - Round(255 / 15)
        {1, 9, 0x777777},  {1, 16, 0x000000},
        {5, 16, 0x000080}, {5, 8, 0x8888C4},   // "Maroons": red 255 + Round((128 - 255) * 7 / 15) = 196
        {18, 1, 0x00FF00}, {18, 8, 0x00FFFF},  // "Traffic Lights": start, middle at box 8
        {18, 9, 0x00DFFF}, {18, 16, 0x0000FF}, // then 1/8 of the way towards the end
        {20, 4, 0x9292FF},                     // "White/Red/Black": 255 - Round(255 * 3 / 7) = 146
    };
    for (const Case& c : cases)
        EXPECT_EQ(SchemeColours(c.scheme)[static_cast<std::size_t>(c.box)], c.want)
            << kColorSchemes[static_cast<std::size_t>(c.scheme)].name << " box " << c.box;
    EXPECT_STREQ(kColorSchemes[24].name, "White/Fuchsia/Black");

    StyleFixture f;
    TColorPalettesModel m(f.root);
    m.ApplyScheme(4);
    m.SetColour(16, 0x123456);
    m.SetColour(17, 0x111111); // no such box
    m.UseForLinksAndNodes = true;
    EXPECT_FALSE(f.root.Settings.wd.UsePolygonColors);
    m.Ok();
    EXPECT_EQ(f.root.Settings.customcolors[1], 0xFFFFFFu);
    EXPECT_EQ(f.root.Settings.customcolors[15], SchemeColours(4)[15]);
    EXPECT_EQ(f.root.Settings.customcolors[16], 0x123456u);
    EXPECT_EQ(f.root.Settings.customcolors[17], kDrawingPalette[17]);
    EXPECT_TRUE(f.root.Settings.wd.UsePolygonColors);
    EXPECT_FALSE(f.view.Settings.wd.UsePolygonColors);
}

TEST(StyleDialogs, TogglesFlipAndRedrawTheWindow) {
    StyleFixture f;
    EXPECT_FALSE(AfterNodesTicked(f.root));
    ToggleAfterNodes(f.root);
    ToggleOpaque(f.root);
    EXPECT_TRUE(AfterNodesTicked(f.root));
    EXPECT_TRUE(f.root.Settings.PolygonsAreOpaque);
    EXPECT_EQ(f.rootNotices.count, 2);
    EXPECT_EQ(f.viewNotices.count, 0);
}

TEST(StyleDialogs, SamplesAreDrawnAsTheNetworkDrawsThem) {
    StyleFixture f;
    RecordingCanvas canvas;
    TStyleSampler sampler(f.root, nullptr);
    // Symbol 2 (the triangle) of half size 7 in colour 4, centred in the box.
    sampler.NodeSymbol(canvas, {0, 0, 40, 20}, 4, 2);
    // Width 3 with its arrow, across the box.
    sampler.LinkStyle(canvas, {0, 0, 100, 20}, 2, 3, true);
    // The open-line fill draws the outline only; a hatch draws a filled figure.
    TPolygonStyle open;
    SetPolygonFill(open, 8);
    sampler.PolygonStyle(canvas, {0, 0, 30, 20}, open);
    TPolygonStyle hatched;
    SetPolygonFill(hatched, 3);
    sampler.PolygonStyle(canvas, {0, 0, 30, 20}, hatched);
    const auto& log = canvas.Log();
    auto has = [&](const std::string& start) {
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& e) { return e.rfind(start, 0) == 0; });
    };
    EXPECT_TRUE(has("polygon 20,3 13,17 27,17 pen 0x0000FF")) << ::testing::PrintToString(log);
    EXPECT_TRUE(has("line 4,10 96,10 pen 0xFF0000 3")) << ::testing::PrintToString(log);
    EXPECT_TRUE(has("polyline 3,3 26,3 26,16 3,16 3,3"));
    EXPECT_TRUE(has("polygon 3,3 26,3 26,16 3,16 3,3"));

    // A dialog's working palette colours the samples when it is used for nodes.
    std::array<ColorValue, 26> custom = f.root.Settings.customcolors;
    custom[4] = 0x010203;
    sampler.SetCustomColours(custom, true);
    canvas.ClearLog();
    sampler.NodeSymbol(canvas, {0, 0, 40, 20}, 4, 1);
    EXPECT_TRUE(has("polygon") || has("rectangle"));
    EXPECT_NE(::testing::PrintToString(canvas.Log()).find("0x010203"), std::string::npos);
}
