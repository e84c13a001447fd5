#include "sketch/Legends.h"

#include "canvas/RecordingCanvas.h"
#include "sketch/Overview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace zr {
namespace {

// A window without scroll offsets and nothing in its network but its schema: node
// types "Zone" (triangles, colour 4), "Stop" and "Bus" (diamonds, colour 2), link
// types "Freeway" (width 3, colour 5, with an arrow) and "Street". The recording
// canvas measures a -17 font 17 units high and 8 units a character, so the rows are
// 18.7 units high (1.1 x 17) and node samples are drawn with extent 7.
struct LegendFixture {
    TSketchPadWindow win;
    RecordingCanvas canvas{{2000, 2000}};
    TPaintSession session;

    LegendFixture() {
        win.XScroll = win.YScroll = 0;
        TEntityClass& nodes = win.Document().NodeDef;
        TEntityClass& links = win.Document().LinkDef;
        const struct {
            TEntityClass* cls;
            int type;
            const char* name;
            std::int32_t shape, colour;
            bool arrow;
        } types[] = {{&nodes, 1, "Zone", 2, 4, false},
                     {&nodes, 2, "Stop", 3, 2, false},
                     {&nodes, 3, "Bus", 3, 2, false},
                     {&links, 1, "Freeway", 3, 5, true},
                     {&links, 2, "Street", 1, 1, false}};
        for (const auto& t : types) {
            TEntityType& e = t.cls->Type(t.type);
            e.ename = t.name;
            e.shape = t.shape;
            e.ecolor = t.colour;
            e.hasarrow = t.arrow;
        }
        legendrecord& n = win.Settings.wd.anodelegend;
        n.x = 100;
        n.y = 50;
        legendrecord& l = win.Settings.wd.alinklegend;
        l.x = 400;
        l.y = 50;
    }
    std::vector<std::string> Paint() {
        canvas.ClearLog();
        PaintNetwork(canvas, win, {-5000, -5000, 5000, 5000}, false, false, 0, 0, 1.0, session);
        return canvas.Log();
    }
    // The entries of the last paint starting with `prefix`.
    std::vector<std::string> Entries(std::string_view prefix) const { return canvas.Entries(prefix); }
};

std::string Text(int x, int y, std::string_view s, std::string_view colour = "0x000000",
                 std::string_view font = "Arial -17 400") {
    return "text " + std::to_string(x) + "," + std::to_string(y) + " \"" + std::string(s) + "\" font " +
           std::string(font) + " esc 0 colour " + std::string(colour) + " align left top";
}

bool Has(const std::vector<std::string>& log, std::string_view start) {
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

TEST(Legends, UnderNoneOneRowPerTickedTypeWithItsOwnSymbolAndLine) {
    LegendFixture f;
    f.win.Settings.nodeentitylegend[1] = f.win.Settings.nodeentitylegend[3] = true;
    f.win.Settings.linkentitylegend[1] = true;
    f.Paint();
    // Rows of 18.7 units: centres 59 and 78, tops 50 and 69. The entry widths are the
    // text, the 16-unit symbol and 10: "Zone" 58, "Bus" 50; the symbols stand centred
    // 8 units from the right edge at 158.
    const std::vector<std::string> texts = f.Entries("text ");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], Text(100, 50, "Zone"));
    EXPECT_EQ(texts[1], Text(100, 69, "Bus"));
    const std::vector<std::string> polygons = f.Entries("polygon ");
    ASSERT_GE(polygons.size(), 2u);
    EXPECT_EQ(polygons[0].substr(0, 32), "polygon 150,52 143,66 157,66 pen") << polygons[0];
    EXPECT_EQ(polygons[1].substr(0, 39), "polygon 150,71 143,78 150,85 157,78 pen") << polygons[1];
    EXPECT_NE(polygons[0].find("pen 0x0000FF"), std::string::npos) << "Zone's colour 4";
    EXPECT_NE(polygons[1].find("pen 0xFF0000"), std::string::npos) << "Bus's colour 2";
    EXPECT_EQ(f.win.Decorations[decorationNodeLegend], (TDrawnBox{true, {100, 50, 158, 88}, 0}));

    // The link row: "Freeway" (56) and a 3-unit line with its arrow, 40 units long,
    // ending d = 1 unit (half its width) before the right edge at 400 + 56 + 2 + 50.
    EXPECT_EQ(texts[2], Text(400, 50, "Freeway"));
    const std::vector<std::string> lines = f.Entries("line ");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].substr(0, 32), "line 467,59 507,59 pen 0x7F0000 ") << lines[0];
    EXPECT_TRUE(f.win.Decorations[decorationLinkLegend].IsThere);
    EXPECT_FALSE(f.win.Decorations[decorationDescription].IsThere);

    // Nothing ticked: no legend, and nothing for Select Object to pick.
    f.win.Settings.nodeentitylegend = {};
    f.win.Settings.linkentitylegend = {};
    f.Paint();
    EXPECT_TRUE(f.Entries("text ").empty());
    EXPECT_FALSE(f.win.Decorations[decorationNodeLegend].IsThere);
}

TEST(Legends, IntervalRowsShowTheBoundsAndTheSampleOfTheStatus) {
    LegendFixture f;
    widthdata& wd = f.win.Settings.wd;
    wd.linkbottom[2] = 100, wd.linktop[2] = 250.5, wd.linkactual[2] = 6, wd.linklegend[2] = true;
    wd.linkbottom[5] = 0.1, wd.linktop[5] = 1e20, wd.linkactual[5] = 9, wd.linklegend[5] = true;
    wd.nodebottomf[1] = -1, wd.nodetopf[1] = 1, wd.nodeactual[1] = 7, wd.nodelegend[1] = true;
    f.win.Settings.polygonstyles[7] = {0x00FF00, psSolid, 3, 0x0000FF, 0};
    f.win.Settings.polygonstyles[7].brushstyle = 0;
    const struct Case {
        std::int32_t linkStatus, nodeStatus;
        std::vector<std::string> want; // starts of log lines, in order
    } cases[] = {
        // Width: a line as wide as the interval's value, in the text colour (black).
        {widthh,
         widthh,
         {"text 400,50 \"100 - 250.5\"", "line 501,59 541,59 pen 0x000000 6 solid",
          "text 400,69 \"0.1 - 1E20\"", "line 500,78 540,78 pen 0x000000 9 solid"}},
        // Colour: a line of width 4 in the interval's colour (6 and 9 of the palette),
        // a square node symbol in colour 7.
        {colorr,
         colorr,
         {"text 100,50 \"-1 - 1\"", "rectangle 159,52,174,67 pen 0x00007F", "text 400,50 \"100 - 250.5\"",
          "line 500,59 540,59 pen 0x007F00 4 solid", "line 500,78 540,78 pen 0x7F7F7F 4 solid"}},
        // Polygon: the 20-unit square of style 7 at the right edge, inset by half its
        // 3-unit pen.
        {nonee, traverse, {"text 100,50 \"-1 - 1\"", "rectangle 159,51,177,69 pen 0x00FF00 3 solid"}},
    };
    for (const Case& c : cases) {
        wd.linkwidthstatus = c.linkStatus;
        wd.nodewidthstatus = c.nodeStatus;
        const std::vector<std::string> log = f.Paint();
        auto at = log.begin();
        for (const std::string& want : c.want) {
            at = std::find_if(at, log.end(), [&](const std::string& l) { return l.rfind(want, 0) == 0; });
            ASSERT_NE(at, log.end()) << "status " << c.nodeStatus << "/" << c.linkStatus << ": no " << want;
        }
    }
}

TEST(Legends, BoxesTakeAQuarterOfTheTextAndTheDarkestCustomColour) {
    LegendFixture f;
    f.win.Settings.nodeentitylegend[1] = true;
    f.win.Settings.wd.anodelegend.dobox = true;
    f.Paint();
    // m = Round(17 / 4) = 4, pen Round(17 / 8) = 2.
    EXPECT_TRUE(Has(f.Entries("polygon "),
                    "polygon 96,46 162,46 162,73 96,73 pen 0x000000 2 solid copy brush clear"));
    EXPECT_EQ(f.win.Decorations[decorationNodeLegend], (TDrawnBox{true, {96, 46, 162, 73}, 2}));

    // With the custom palette, texts and box take its darkest entry (the first of
    // equally dark ones: 6, 9 and 12 all add up to 96).
    f.win.Settings.wd.UsePolygonColors = true;
    f.win.Settings.customcolors.fill(0xFFFFFF);
    f.win.Settings.customcolors[6] = 0x202020;
    f.win.Settings.customcolors[9] = 0x000060;
    f.win.Settings.customcolors[12] = 0x600000;
    f.Paint();
    EXPECT_EQ(f.Entries("text ").at(0), Text(100, 50, "Zone", "0x202020"));
    EXPECT_TRUE(Has(f.Entries("polygon "), "polygon 96,46 162,46 162,73 96,73 pen 0x202020 2"));

    // In the legend's font slot.
    f.win.Settings.wd.anodelegend.afont = 3;
    f.win.Settings.Labels.LogFontArray[3].Height = -30;
    f.win.Settings.Labels.LogFontArray[3].FaceName = "Courier";
    f.Paint();
    EXPECT_EQ(f.Entries("text ").at(0).substr(0, 36), "text 100,50 \"Zone\" font Courier -30 ");
}

TEST(Legends, TheDescriptionBoxListsItsShownLinesInTheirFonts) {
    LegendFixture f;
    descriptionrecord& d = f.win.Settings.adescription;
    d.x = -40;
    d.y = 200;
    d.project = "Ring road";
    d.job = "Job 7";
    d.customer = "County";
    d.author = "not shown";
    d.description = "First line\r\nSecond\n";
    d.writeproject = d.writejob = d.writecustomer = d.writedescription = true;
    d.showcaptions = d.addtoday = d.drawbox = true;
    d.jobfont = 2;
    f.win.Settings.Labels.LogFontArray[2].Height = -30;
    f.win.Settings.Labels.FontColorArray[2] = 0x0000FF;
    // 14:05 local time on some day in 2020.
    std::tm tm{};
    tm.tm_year = 120, tm.tm_mon = 2, tm.tm_mday = 2, tm.tm_hour = 14, tm.tm_min = 5, tm.tm_isdst = -1;
    f.session.Now = std::mktime(&tm);
    EXPECT_EQ(TodayText(f.session.Now), "Monday, March 2, 2020 at 02:05 PM");
    f.Paint();
    // Lines of Round(1.1 x 17) = 19 units, the job's of 33.
    const std::vector<std::string> want = {
        Text(-40, 200, "Ring road"),
        Text(-40, 219, "Job 7", "0x0000FF", "Arial -30 400"),
        Text(-40, 252, "County"),
        Text(-40, 271, "Description: "),
        Text(-40, 290, "First line"),
        Text(-40, 309, "Second"),
        Text(-40, 328, "Monday, March 2, 2020 at 02:05 PM"),
    };
    EXPECT_EQ(f.Entries("text "), want);
    // The widest line is the date (33 x 8); the box, a quarter of the tallest line
    // (33) outside, in that line's colour.
    const TDrawnBox& box = f.win.Decorations[decorationDescription];
    EXPECT_EQ(box, (TDrawnBox{true, {-48, 192, -40 + 264 + 8, 347 + 8}, 4}));
    EXPECT_TRUE(Has(f.Entries("polygon "), "polygon -48,192 232,192 232,355 -48,355 pen 0x0000FF 4"));

    // Nothing shown: nothing drawn.
    d.writeproject = d.writejob = d.writecustomer = d.writedescription = false;
    f.Paint();
    EXPECT_TRUE(f.Entries("text ").empty());
    EXPECT_FALSE(f.win.Decorations[decorationDescription].IsThere);
}

TEST(Legends, AnchorsAtTheEndsOfThe32BitRangeLeaveTheirBoxesUndrawn) {
    LegendFixture f;
    f.win.Settings.nodeentitylegend[1] = true;
    f.win.Settings.linkentitylegend[1] = true;
    descriptionrecord& d = f.win.Settings.adescription;
    d.project = "P";
    d.writeproject = d.drawbox = true;
    f.win.Settings.wd.anodelegend.dobox = f.win.Settings.wd.alinklegend.dobox = true;
    constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min(),
                           hi = std::numeric_limits<std::int32_t>::max();
    const std::pair<std::int32_t, std::int32_t> anchors[] = {{hi, hi}, {lo, lo}, {hi, 0}, {0, lo}, {319990, 0}};
    for (const auto& [x, y] : anchors) {
        d.x = f.win.Settings.wd.anodelegend.x = f.win.Settings.wd.alinklegend.x = x;
        d.y = f.win.Settings.wd.anodelegend.y = f.win.Settings.wd.alinklegend.y = y;
        f.win.XScroll = f.win.YScroll = 520000;
        f.Paint();
        EXPECT_TRUE(f.Entries("text ").empty()) << x << "," << y;
        for (int k = 1; k <= kDecorations; ++k)
            EXPECT_FALSE(f.win.Decorations[static_cast<std::size_t>(k)].IsThere) << x << "," << y;
    }
}

TEST(Legends, TheOverviewDrawsNoneAndLeavesTheWindowsBoxes) {
    LegendFixture f;
    f.win.Settings.nodeentitylegend[1] = true;
    f.win.Settings.adescription.project = "P";
    f.win.Settings.adescription.writeproject = true;
    f.win.XMax = f.win.YMax = 600;
    f.Paint();
    const auto drawn = f.win.Decorations;
    ASSERT_TRUE(drawn[decorationNodeLegend].IsThere);
    ASSERT_TRUE(drawn[decorationDescription].IsThere);
    f.canvas.ClearLog();
    DrawOverview(f.canvas, f.win, OverviewMapping(f.win, 200, 200), 200, 200, f.session);
    EXPECT_TRUE(f.canvas.Entries("text ").empty());
    EXPECT_EQ(f.win.Decorations, drawn);
    EXPECT_TRUE(f.session.Decorations);
}

} // namespace
} // namespace zr
