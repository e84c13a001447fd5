/*
 * Tests the text sections of the network file by building records that differ from the defaults,
 * writing them with a TTextWriter, reading them back with a TTextReader and comparing both the
 * values and a second write byte for byte. Settings sections, label lines, descriptions, layers,
 * widths files, backgrounds, long/lat lines, the attribute schema, network-wide attributes and
 * single value lines are each checked this way. Truncated or malformed text is expected to give
 * fsReadError, and version arguments below 9 check how older layouts are written and read.
 */
#include "files/SchemaSections.h"
#include "files/SettingsSections.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// A fixed date for the readers that take a today, so that what they read does not depend on the
// clock.
const CivilTime kToday{2026, 12, 12};

// Settings with something other than the default in every section.
TWindowSettings BusySettings() {
    TWindowSettings s;
    s.Labels.NodeLabelPosition = 4;
    s.Labels.LinkLabelPosition = 3;
    s.Labels.firstlabel = onleft;
    s.Labels.labelnodes[11][0] = 7;
    s.Labels.labellinks[11][0] = 101;
    s.Labels.labelnodes[3] = {101, 103};
    s.Labels.labellinks[2] = {5, 110};
    s.Labels.NodeLabelFonts[3] = 2;
    s.Labels.rotatelinklabels = true;
    s.Labels.RoundedNumbers = true;
    s.Labels.RealPrecision = 6;
    s.Labels.FontNames[2] = "2. Times";
    s.Labels.FontColorArray[2] = 0x0000FF;
    s.Labels.LogFontArray[2].FaceName = "Times New Roman";
    s.Labels.LogFontArray[2].Height = -24;
    s.Labels.LogFontArray[2].Italic = true;
    s.wd.linktop[1] = 10;
    s.wd.linkbottom[1] = 0.5;
    // A very large real and a negative fraction; the round trip test expects both back exactly, so
    // the real format must keep full precision.
    s.wd.nodetopf[40] = 1e300;
    s.wd.nodebottomf[40] = -3.25;
    // A criterion holding colons, quotes and braces, so the writer and reader must carry such
    // characters through unchanged.
    s.wd.linkcriterion[1] = "A1*2:'a:b':{x:y}";
    s.wd.nodecriterion[10] = "N";
    s.wd.desirecriterion = "V1";
    s.wd.nodeactual[7] = 15;
    s.wd.linkactual[40] = 3;
    s.wd.linkwidthstatus = widthh;
    s.wd.nodewidthstatus = traverse;
    s.wd.linknotfoundaction = false;
    s.wd.GlobalShape = piegraph;
    s.wd.showaend = linkbitmap;
    s.wd.UsePolygonColors = true;
    s.wd.SuppressShapes = true;
    s.wd.anodelegend = {{}, 0, 3, -100, 250, false, true};
    s.wd.alinklegend = {{}, 0, 4, 12, -7, false, false};
    s.wd.nodelegend[2] = true;
    s.wd.linklegend[40] = true;
    s.nodeentitylegend[1] = true;
    s.linkentitylegend[10] = true;
    s.PrimaryOnRight = false;
    s.PolygonsAreOpaque = true;
    s.PolygonLayerIsFirst = false;
    s.Monochrome = true;
    s.CenterTitle = true;
    s.ClipLeft = 0.25;
    s.plotterscale = 300;
    // An ampersand and double quotes in a label, which must come back as written.
    s.plotlabel = "Base year & \"AM\" peak";
    s.customcolors[16] = 0x123456;
    s.polygonstyles[3].brushstyle = 17; // a fill pattern
    s.polygonstyles[3].penstyle = psDashDot;
    s.polygonstyles[40].penwidth = 4;
    s.polygonstyles[40].brushcolor = 0xABCDEF;
    s.entitypolygonstyles[2] = 3;
    s.CoverageNameList = {"Zone 1", "Zone 2"};
    s.PathMarking.ShortestPathNameList[1] = {"A", "B", "C"};
    s.PathMarking.ShortestPathNameList[9] = {"Z"};
    s.PathMarking.LinkMark[1] = 5;
    s.PathMarking.LinkMark[10] = -2;
    s.PathMarking.ShortestPathEndName = "END";
    s.PathMarking.MarkedAttributesL[3] = 12;
    s.PathMarking.BlockingNodes[4] = true;
    s.PathMarking.HowNodesMarked = 1;
    s.PathMarking.MarkMaxDistance = 1234.5;
    s.PieColorList[1] = 9;
    s.ShowDesireLines = true;
    s.DesirePlacement = 2;
    s.GhostDrawLinks = true;
    s.GhostColor = 21;
    s.layernames[4] = "Freeways";
    s.JpegFirst = false;
    s.ProjectionMethod = 2;
    s.ShapeXTranslate = 77.5;
    s.ShapeYScale = -12345.678;
    s.InterpolationRange = 9;
    s.UpdateLongLat = true;
    s.PivotNodeName = "Pivot";
    s.SecondNodeName = "Second";
    s.ScaleUnits = 3;
    s.ScaleString = "Kilometers";
    s.adescription.job = "Job";
    s.adescription.project = "Project";
    // A description with line ends; SettingsLinesAsWritten shows each line end is written as "&&"
    // on one line.
    s.adescription.description = "A\nB\n";
    s.adescription.writejob = true;
    s.adescription.addtoday = true;
    s.adescription.x = -50;
    s.adescription.descriptionfont = 5;
    s.reports[1] = "NNAME,POP";
    s.reports[20] = "LNAME";
    s.extractform = dbf;
    s.updatetype = 2;
    s.filternodes = true;
    return s;
}

// The window fields saved with the settings.
void BusyWindow(TModelWindow& w) {
    w.NodeExtent = 5;
    w.selectedlayers[3] = 0;
    w.selectedlayers[4] = 12;
    w.NetworkScale = 2.5;
}

// One node type with five attributes of formats R, C, X, S and I; the first four get ranges and
// the fifth gets none, so a read must set ranges per attribute.
TEntityClass SchemaWithRanges() {
    TEntityClass cls;
    cls.Type(1).ename = "Zone";
    cls.Type(1).atcount = 5;
    cls.Type(1).andor = true;
    const char formats[] = {'R', 'C', 'X', 'S', 'I'};
    for (int i = 1; i <= 5; ++i) {
        TAttrib& a = cls.NewAttribute(1, i);
        a.aformat = formats[i - 1];
        a.atname = std::string("att") + std::to_string(i);
    }
    TAttrib& r = *cls.Type(1).Att(1);
    r.rangeset = true;
    r.brange = TValueCell::FromReal(0);
    r.trange = TValueCell::FromReal(99.5);
    TAttrib& c = *cls.Type(1).Att(2);
    c.rangeset = true;
    // A category range is held as eight bytes padded with blanks.
    c.brange.bytes = {'A', '?', ' ', ' ', ' ', ' ', ' ', ' '};
    c.trange.bytes = {'C', 'x', ' ', ' ', ' ', ' ', ' ', ' '};
    TAttrib& d = *cls.Type(1).Att(3);
    d.rangeset = true;
    MyDateTime from;
    from.Year = 120;
    from.Month = 1;
    from.Day = 2;
    d.brange = from.Pack();
    // The top of the date range is a default MyDateTime, packed like any other date.
    d.trange = MyDateTime{}.Pack();
    TAttrib& s = *cls.Type(1).Att(4);
    s.rangeset = true;
    s.brangestr = "Main";
    s.trangestr = "Oak";
    cls.ResetStringPosList();
    return cls;
}

// Writes version 9 settings, reads them into a second window and schema, and expects equal values
// and a byte-identical second write.
TEST(SectionsTest, SettingsRoundTripToIdenticalBytesAndValues) {
    const TWindowSettings busy = BusySettings();
    TEntityClass nodes = SchemaWithRanges(), links;
    TModelWindow win;
    BusyWindow(win);
    TTextWriter w1;
    WriteSettingsSections(w1, win, busy, nodes, links, 9);
    // A real that could not be written would make the text unusable as a reference, so the test
    // stops here.
    ASSERT_EQ(w1.RealErrors(), 0);

    TWindowSettings read;
    TEntityClass nodes2 = SchemaWithRanges(), links2;
    // The second schema starts with its ranges switched off, so equal ranges after the read prove
    // they came from the text.
    for (int i = 1; i <= 5; ++i)
        nodes2.Type(1).Att(i)->rangeset = false;
    // The marker after the settings must be left unread; the check of ReadLine below proves the
    // reader stopped just before it.
    TTextReader r(w1.Content() + "END OF APPLICATION\r\n");
    TModelWindow win2;
    // The callback decides whether a background picture may be loaded; accepting all keeps every
    // slot for the comparison.
    ASSERT_EQ(ReadSettingsSections(r, win2, read, nodes2, links2, 9,
                                   [](bool, int, const std::string&) { return true; }),
              fsOk);
    EXPECT_TRUE(read == busy);
    EXPECT_EQ(win2.NodeExtent, 5);
    EXPECT_EQ(win2.selectedlayers, win.selectedlayers);
    EXPECT_EQ(win2.NetworkScale, 2.5);
    EXPECT_EQ(r.ReadLine(), "END OF APPLICATION");
    for (int i = 1; i <= 5; ++i) {
        const TAttrib& a = *nodes.Type(1).Att(i);
        const TAttrib& b = *nodes2.Type(1).Att(i);
        EXPECT_EQ(a.rangeset, b.rangeset) << i;
        EXPECT_EQ(a.brange, b.brange) << i;
        EXPECT_EQ(a.trange, b.trange) << i;
        EXPECT_EQ(a.brangestr, b.brangestr) << i;
        EXPECT_EQ(a.trangestr, b.trangestr) << i;
    }
    // Writing what was read must reproduce the first text exactly, which also checks the bytes
    // that value equality cannot see.
    TTextWriter w2;
    WriteSettingsSections(w2, win2, read, nodes2, links2, 9);
    EXPECT_EQ(w1.Content(), w2.Content());
}

TEST(SectionsTest, SettingsLinesAsWritten) {
    TWindowSettings s;
    s.Labels.firstlabel = onleft;
    s.Labels.LinkLabelPosition = 3;
    TTextWriter w;
    WriteLabelSettings(w, s.Labels, 9);
    // Only the first line is compared: the text up to the first CR LF.
    EXPECT_EQ(w.Content().substr(0, w.Content().find("\r\n")), "1 203 0 0 0 0 0 0");

    TWindowSettings d;
    d.adescription.description = "A\nB\n";
    TTextWriter wd;
    WriteDescription(wd, d.adescription, 9);
    // Each line end of the description becomes "&&", and the whole text sits on its own CR LF
    // line.
    EXPECT_NE(wd.Content().find("\r\nA&&B&&\r\n"), std::string::npos);
    TTextReader rd(wd.Content());
    descriptionrecord back;
    ASSERT_EQ(ReadDescription(rd, back, 9), fsOk);
    EXPECT_EQ(back.description, "A\nB\n");

    // A layer threshold written for version 6 comes back as 1.
    TModelWindow layers;
    layers.selectedlayers[2] = 5;
    TTextWriter wl;
    WriteLayers(wl, layers, TWindowSettings{}, 6);
    TTextReader rl(wl.Content());
    TModelWindow readLayers;
    TWindowSettings names;
    ASSERT_EQ(ReadLayers(rl, readLayers, names, 6), fsOk);
    EXPECT_EQ(readLayers.selectedlayers[2], 1);
}

TEST(SectionsTest, WidthsFilesAndTheirEndRule) {
    TWindowSettings s = BusySettings();
    const std::string file = WidthsFileText(s);
    // rfind with position 0 is a starts-with test: the widths file must begin with this header and
    // its number.
    EXPECT_EQ(file.rfind("LINK WIDTHS/NODE CIRCLES 6\r\n", 0), 0u);
    TWindowSettings back;
    ASSERT_EQ(ReadWidthsFileText(file, back), fsOk);
    EXPECT_EQ(back.wd.linktop, s.wd.linktop);
    EXPECT_EQ(back.wd.nodecriterion, s.wd.nodecriterion);
    EXPECT_EQ(back.wd.nodeactual, s.wd.nodeactual);
    EXPECT_TRUE(back.wd.nodelegend[2]); // the legend ticks Put Widths writes come back
    EXPECT_TRUE(back.linkentitylegend[10]);
    // BusySettings sets widthh, so the default nonee after reading shows the status was not
    // written.
    EXPECT_EQ(back.wd.linkwidthstatus, nonee) << "statuses are not in a widths file";

    // An old file may end right after the node criteria: that reads, and the drawing
    // values keep what they had.
    TTextWriter old;
    // An old layout: a header without a number, ten link interval lines, ten link criteria, ten
    // node interval lines and ten empty node criteria, and nothing after them.
    old.Line("LINK WIDTHS/NODE CIRCLES");
    for (int i = 0; i < 10; ++i)
        old.Line(" 2 1");
    for (int i = 0; i < 10; ++i)
        old.Line("A1");
    for (int i = 0; i < 10; ++i)
        old.Line(" 3 2");
    for (int i = 0; i < 10; ++i)
        old.Line("");
    TWindowSettings oldRead;
    // Set before the read so that its survival proves a short file leaves the drawing values
    // alone.
    oldRead.wd.nodeactual[1] = 33;
    ASSERT_EQ(ReadWidthsFileText(old.Content(), oldRead), fsOk);
    // The ten interval lines fill link slots up to 10, so slot 10 gets 2 while slot 11 keeps its
    // 0.
    EXPECT_EQ(oldRead.wd.linktop[10], 2);
    EXPECT_EQ(oldRead.wd.linktop[11], 0);
    EXPECT_EQ(oldRead.wd.nodeactual[1], 33);

    // Cut inside the intervals, or a foreign header: refused, record untouched.
    TWindowSettings untouched = BusySettings();
    // A cut at 200 bytes falls inside the intervals; the comparison with a fresh BusySettings
    // shows that a failed read changes nothing.
    EXPECT_EQ(ReadWidthsFileText(file.substr(0, 200), untouched), fsReadError);
    EXPECT_TRUE(untouched == BusySettings());
    EXPECT_EQ(ReadWidthsFileText("LINK WIDTHS\r\n", untouched), fsReadError);
}

TEST(SectionsTest, TruncatedOrMalformedSettingsAreReadErrors) {
    TEntityClass nodes = SchemaWithRanges(), links;
    TModelWindow win;
    TTextWriter w;
    WriteSettingsSections(w, win, BusySettings(), nodes, links, 9);
    const std::string full = w.Content();
    const auto accept = [](bool, int, const std::string&) { return true; };
    // Cuts near the start, at a third, at a half and 30 bytes before the end; each one must be a
    // read error.
    for (std::size_t cut : {std::size_t{10}, full.size() / 3, full.size() / 2, full.size() - 30}) {
        TWindowSettings s;
        TEntityClass n = SchemaWithRanges(), l;
        TTextReader r(full.substr(0, cut));
        EXPECT_EQ(ReadSettingsSections(r, win, s, n, l, 9, accept), fsReadError) << cut;
    }
    std::string bad = full;
    // Replacing the first character with a letter spoils the first number of the text.
    bad.replace(0, 1, "x");
    TWindowSettings s;
    TEntityClass n = SchemaWithRanges(), l;
    TTextReader r(bad);
    EXPECT_EQ(ReadSettingsSections(r, win, s, n, l, 9, accept), fsReadError);
}

TEST(SectionsTest, BackgroundsThatCannotBeLoadedLoseTheirPlace) {
    TWindowSettings s;
    s.Backgrounds[2] = {"here.jpg", 10, 20, 2, -2};
    s.Backgrounds[3] = {"gone.jpg", 10, 20, 2, -2};
    s.WBackgrounds[1] = {"Clipboard", 5, 5, 3, 3};
    TTextWriter w;
    WriteBackgrounds(w, s, 9);
    TWindowSettings back;
    TTextReader r(w.Content());
    // Only "here.jpg" counts as loadable, so slot 3 and the clipboard slot must come back empty.
    ASSERT_EQ(
        ReadBackgrounds(r, back, 9, [](bool, int, const std::string& name) { return name == "here.jpg"; }),
        fsOk);
    EXPECT_EQ(back.Backgrounds[2], s.Backgrounds[2]);
    EXPECT_EQ(back.Backgrounds[3], TBackgroundSlot{});
    EXPECT_EQ(back.WBackgrounds[1], TBackgroundSlot{}); // a pasted metafile has no file to reload
    EXPECT_TRUE(back.JpegFirst);
}

TEST(SectionsTest, LongLatClampsTheNetworkScale) {
    for (const char* scale : {"0.0", "-5.0", "1e999"}) {
        // One long/lat block whose last line carries the network scale under test.
        TTextReader r(std::string("0 0.0 0.0 -1.0 5 0\r\n\r\n\r\n2 ") + scale + "\r\n");
        TWindowSettings s;
        TModelWindow win;
        const int st = ReadLongLat(r, win, s, 9);
        // 1e999 overflows a double and is expected as a read error, while zero and negative scales
        // read fine but are replaced by 1.0 with the "Feet" units text.
        if (std::string(scale) == "1e999") {
            EXPECT_EQ(st, fsReadError);
        } else {
            EXPECT_EQ(st, fsOk);
            EXPECT_EQ(win.NetworkScale, 1.0) << scale;
            EXPECT_EQ(s.ScaleString, "Feet");
        }
    }
}

// A second entity type with an alias, a shape, an arrow, a pie entry and twelve attributes
// covering every format, one with a function and one category with an eight-row worksheet.
TEST(SectionsTest, SchemaRoundTripWithArrowsAliasesWorksheetsAndEveryFormat) {
    TEntityClass cls;
    TEntityType& t = cls.Type(2);
    cls.Type(1).ename = "Freeway";
    t.ename = "Ramp";
    t.Alias = "RMP";
    t.shape = 4;
    t.hasarrow = true;
    t.ecolor = 12;
    t.pielist[3] = 7;
    // Attributes 7 and 8 are both S, which is why two strings are expected after the read, with
    // attribute 8 at string location 1.
    const char formats[] = {'R', 'I', 'C', 'D', 'X', 'T', 'S', 'S', 'R', 'R', 'R', 'R'};
    t.atcount = 12;
    for (int i = 1; i <= 12; ++i) {
        TAttrib& a = cls.NewAttribute(2, i);
        a.aformat = formats[i - 1];
        a.atname = "Attribute " + std::to_string(i);
        a.SetAlias("al" + std::to_string(i));
        a.funct = i == 1 ? "A2*3" : "";
    }
    TAttrib& cat = *t.Att(3);
    cat.wcount = 8;
    cat.WorkSheet = std::make_unique<TWorkSheet>();
    // The hint keeps "&&" literally; the read must not turn it into a line end.
    cat.WorkSheet->WorkDef[1] = {0, 0, "Area", "UR", "Urban&&Rural", 0, 0};
    cat.WorkSheet->WorkDef[8] = {1.5, -2, "<L>", "xyz", "", 0, 0};
    cls.ResetStringPosList();

    TTextWriter w;
    WriteClass(w, cls, 9);
    TEntityClass back;
    TTextReader r(w.Content());
    ASSERT_EQ(ReadClass(r, back, 9), fsOk);
    // The whole text must be consumed, so the schema reader neither stops short nor needs anything
    // after it.
    EXPECT_TRUE(r.AtEnd());
    const TEntityType& b = back.Type(2);
    EXPECT_EQ(b.ename, "Ramp");
    EXPECT_EQ(b.Alias, "RMP");
    EXPECT_TRUE(b.hasarrow);
    EXPECT_EQ(b.shape, 4);
    EXPECT_EQ(b.pielist[3], 7);
    EXPECT_EQ(b.numstrings, 2);
    EXPECT_EQ(b.Att(8)->stringloc, 1);
    EXPECT_EQ(b.Att(1)->funct, "A2*3");
    // The alias was given as "al5"; its upper-case form is expected as "AL5".
    EXPECT_EQ(b.Att(5)->AliasUp, "AL5");
    ASSERT_NE(b.Att(3)->WorkSheet, nullptr);
    EXPECT_EQ(b.Att(3)->WorkSheet->WorkDef[8].wname, "<L>");
    EXPECT_EQ(b.Att(3)->WorkSheet->WorkDef[8].param, 1.5);
    EXPECT_EQ(b.Att(3)->WorkSheet->WorkDef[1].hint, "Urban&&Rural");
    // Types 1 and 2 are both named, so two defined types are expected.
    EXPECT_EQ(back.DefinedTypes(), 2);
    TTextWriter again;
    WriteClass(again, back, 9);
    EXPECT_EQ(again.Content(), w.Content());

    // As version 5 a category's eight variables are written as six.
    TTextWriter v5;
    WriteClass(v5, cls, 5);
    // In version 5 the row count of the eight-row category is written as 6, after the name padded
    // to 30 characters.
    EXPECT_NE(v5.Content().find("Attribute 3                    6 C 0"), std::string::npos);
}

TEST(SectionsTest, MalformedSchemasAreReadErrors) {
    // A type line: a 30-character name field, a 10-character alias field, two fixed numbers and
    // the attribute count under test.
    auto typeLine = [](const char* count) {
        return std::string(30, ' ') + std::string(10, ' ') + " 1 1 " + count + "\r\n";
    };
    const std::string pie = " 0 0 0 0 0 0 0 0 0 0\r\n";
    const std::string tooManyRows =
        typeLine("1") + pie + std::string(30, 'a') + std::string(10, ' ') + " 11 R 0 \r\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"attribute count above 100", typeLine("101") + pie},
        {"negative attribute count", typeLine("-1") + pie},
        {"worksheet of 11 rows", tooManyRows},
        {"not a number", std::string(40, ' ') + " x 1 1\r\n"},
        {"cut short", typeLine("0") + pie + typeLine("2") + pie},
    };
    for (const auto& c : cases) {
        TEntityClass cls;
        TTextReader r(c.text);
        EXPECT_EQ(ReadClass(r, cls, 9), fsReadError) << c.what;
    }
}

// Writes network-wide attributes of every format, reads them back and expects the same values,
// names, aliases and count.
TEST(SectionsTest, NetworkWideAttributesOfEveryFormat) {
    TEntityClass sys;
    TSystemValues values;
    const char formats[] = {'R', 'I', 'C', 'D', 'X', 'T', 'S', 'S'};
    for (int i = 1; i <= 8; ++i) {
        TAttrib& a = sys.NewAttribute(1, i);
        a.aformat = formats[i - 1];
        a.atname = "Sys " + std::to_string(i);
        a.SetAlias("S" + std::to_string(i));
    }
    // Slots beyond the eight formatted attributes exist but stay blank, and atcount limits the
    // write to eight; the read gives back the count of 8.
    for (int i = 9; i <= kSystemAttributes; ++i)
        sys.NewAttribute(1, i);
    sys.Type(1).atcount = 8;
    sys.ResetStringPosList();
    values.Systemwide[1] = TValueCell::FromReal(-12.0);
    values.Systemwide[2] = TValueCell::FromReal(1e-9);
    values.Systemwide[3].bytes = {'A', 'B', '?', ' ', ' ', ' ', ' ', ' '};
    MyDateTime dt;
    dt.Year = 121;
    dt.Month = 7;
    dt.Day = 4;
    dt.Hour = 13;
    dt.Min = 5;
    dt.Sec = 9;
    values.Systemwide[4] = dt.Pack();
    MyDateTime date = dt;
    // A date with its time fields missing and, below, a time with its date fields missing; both
    // must survive the packed round trip.
    date.Hour = date.Min = date.Sec = MyDateTime::kMissing;
    values.Systemwide[5] = date.Pack();
    MyDateTime time = dt;
    time.Year = MyDateTime::kMissingYear;
    time.Month = time.Day = MyDateTime::kMissing;
    values.Systemwide[6] = time.Pack();
    // The first string ends in a blank, which the read drops.
    values.systemstrings = {"Scenario 7 ", "x"};

    TTextWriter w;
    WriteSystemAttributes(w, sys, values, 9);
    // The line holds the name padded to 30 characters, the alias padded to 12 and the real in
    // exponent form.
    EXPECT_NE(w.Content().find("Sys 1                         S1          -1.20000000000000E+0001"),
              std::string::npos);
    TEntityClass sys2;
    TSystemValues back;
    TTextReader r(w.Content());
    ASSERT_EQ(ReadSystemAttributes(r, sys2, back, 9, kToday), fsOk);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(sys2.Type(1).atcount, 8);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(back.Systemwide[static_cast<std::size_t>(i)],
                  values.Systemwide[static_cast<std::size_t>(i)])
            << i;
    EXPECT_EQ(back.systemstrings, (std::vector<std::string>{"Scenario 7", "x"})); // trailing blanks go
    EXPECT_EQ(sys2.Type(1).Att(3)->Alias, "S3");
    TTextWriter again;
    WriteSystemAttributes(again, sys2, back, 9);
    TTextWriter first;
    // Because the read trims trailing blanks, the reference write uses the trimmed string before
    // comparing bytes.
    values.systemstrings[0] = "Scenario 7";
    WriteSystemAttributes(first, sys, values, 9);
    EXPECT_EQ(again.Content(), first.Content());
}

TEST(SectionsTest, ValueLines) {
    struct Case {
        char format;
        TValueCell cell;
        std::string text;
        int v;
        const char* written;
    };
    TValueCell cat;
    // Byte 1 of this category is a control character, written as a blank in the expected text.
    cat.bytes = {'A', '\x01', 'C', 'D', 'E', 'F', 'G', 'H'};
    const Case cases[] = {
        {'R', TValueCell::FromReal(5), "", 9, "5.0"},
        {'R', TValueCell::FromReal(-12), "", 9, "-12.0"},
        {'R', TValueCell::FromReal(0), "", 9, "0.0"},
        {'R', TValueCell::FromReal(0.5), "", 9, " 5.00000000000000E-0001"},
        {'I', TValueCell::FromReal(12345), "", 9, " 1.23450000000000E+0004"},
        {'R', TValueCell::FromReal(0.9), "", 9, " 9.00000000000000E-0001"},
        {'C', cat, "", 9, "A CDEFGH"},
        {'C', cat, "", 5, "A CDEF"},
        {'C', cat, "", 2, "0.0"},
        {'S', {}, "a long string that goes past thirty characters", 9, "a long string that goes past t"},
        {'S', {}, "text", 7, "0.0"},
    };
    for (const Case& c : cases) {
        TAttrib a;
        a.aformat = c.format;
        // Eight category variables, the count the category cases assume.
        a.wcount = 8;
        TTextWriter w;
        WriteValueLine(w, c.cell, c.text, a, c.v);
        EXPECT_EQ(w.Content(), std::string(c.written) + "\r\n") << c.written;
    }
    // Reading: text that is not a number reads as 0; a version 5 category takes six
    // characters and two blanks.
    TTextReader r("abc\r\nABCDEFGH\r\n");
    TValueCell cell;
    std::string text;
    // "abc" is no number, so the real reads as 0.
    ReadValueLine(r, 'R', 9, kToday, cell, text);
    EXPECT_EQ(cell.Real(), 0.0);
    ReadValueLine(r, 'C', 5, kToday, cell, text);
    // A version 5 category takes six characters and pads the last two bytes with blanks.
    EXPECT_EQ(CategoryChars(cell, 8), "ABCDEF  ");
}

} // namespace
} // namespace zr
