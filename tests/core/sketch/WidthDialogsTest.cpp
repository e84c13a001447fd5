/*
 * Tests the models behind the width and size dialogs and the bitmap viewer. The interval,
 * expression and status models are built on a window and write into its Settings only when Ok
 * succeeds. A successful Ok also clears the window's AllowClose, while a refused Ok leaves both
 * alone. The bitmap model browses the numbered slots of one kind in a TBitmapLibrary and may be
 * given no library at all.
 */
#include "sketch/WidthDialogs.h"

#include "sketch/SketchPadWindow.h"
#include "sketch/ViewBitmaps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zr {
namespace {

// The model shows each bound as a string and parses every bound in Ok. A comma decimal, an empty
// field or "inf" is refused, and the fields at fault are flagged. Blanks around a number and a
// bottom above its top are accepted.
TEST(IntervalsModel, RefusesBoundsThatAreNotNumbersAndStoresTheRest) {
    TSketchPadWindow window;
    window.Settings.wd.linkbottom[2] = 0.1;
    window.Settings.wd.linktop[2] = 1e20;
    TIntervalsModel links(window, false);
    EXPECT_EQ(links.Caption(), "Link Width Intervals");
    EXPECT_EQ(links.ValueColumn(), "Width");
    EXPECT_EQ(links.Bottom[2], "0.1");
    // A bound of 1e20 is shown with a capital exponent.
    EXPECT_EQ(links.Top[2], "1E20");

    const TWindowSettings before = window.Settings;
    links.Bottom[3] = "1,5";
    links.Top[40] = "";
    links.Top[7] = "inf";
    links.Bottom[5] = " 7.5 "; // blanks around a number are no error
    links.Top[5] = "2";        // bounds need not be ordered
    const TExpected<void> refused = links.Ok();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, "Error in width/size range.");
    EXPECT_TRUE(links.BottomInvalid(3));
    EXPECT_TRUE(links.TopInvalid(40));
    EXPECT_TRUE(links.TopInvalid(7));
    EXPECT_FALSE(links.BottomInvalid(5));
    EXPECT_FALSE(links.TopInvalid(3));
    // Because one field was refused, nothing was stored and the window still counts as unchanged.
    EXPECT_TRUE(window.Settings == before);
    EXPECT_TRUE(window.File.AllowClose);

    links.Bottom[3] = "1.5";
    links.Top[40] = "-3e2";
    links.Top[7] = "7";
    // Nominal sets each interval's drawn value to its own number, as linkactual[39] == 39 shows.
    // It runs before Value[1] is set, so the 12 is not overwritten.
    links.Nominal();
    links.Value[1] = 12;
    links.Legend[40] = true;
    ASSERT_TRUE(links.Ok());
    EXPECT_FALSE(links.BottomInvalid(3));
    const widthdata& wd = window.Settings.wd;
    EXPECT_EQ(wd.linkbottom[3], 1.5);
    // The string "-3e2" is stored as -300, so negative bounds are accepted.
    EXPECT_EQ(wd.linktop[40], -300);
    EXPECT_EQ(wd.linkbottom[5], 7.5);
    EXPECT_EQ(wd.linktop[5], 2);
    EXPECT_EQ(wd.linkactual[1], 12);
    EXPECT_EQ(wd.linkactual[39], 39);
    EXPECT_TRUE(wd.linklegend[40]);
    // Only the link half of the interval settings is written, since the model was made with false.
    EXPECT_EQ(wd.nodebottomf, before.wd.nodebottomf) << "the node intervals are another dialog's";
    EXPECT_FALSE(window.File.AllowClose);

    TIntervalsModel nodes(window, true);
    EXPECT_EQ(nodes.Caption(), "Node Size Intervals");
    EXPECT_EQ(nodes.ValueColumn(), "Size");
}

// The node model gets one line per defined type, labelled with the type's name. A text longer than
// 255 characters is cut to 255 when stored.
TEST(WidthExpressionsModel, OneLinePerTypeOrTheDesireLine) {
    TSketchPadWindow window;
    TEntityClass& nodes = window.Document().NodeDef;
    nodes.Type(1).ename = "Zone";
    nodes.Type(2).ename = "Intersection";
    window.Settings.wd.nodecriterion[2] = "A1:2";

    TWidthExpressionsModel node(window, TCriterionKind::Node);
    EXPECT_EQ(node.Caption(), "Node Size Expressions");
    ASSERT_EQ(node.Lines(), nodes.DefinedTypes());
    EXPECT_EQ(node.Label(2), "Intersection");
    EXPECT_EQ(node.Text[2], "A1:2");
    node.Text[1] = std::string(300, '1');
    node.Ok();
    EXPECT_EQ(window.Settings.wd.nodecriterion[1], std::string(255, '1'));
    EXPECT_EQ(window.Settings.wd.nodecriterion[2], "A1:2");
    EXPECT_FALSE(window.File.AllowClose);

    // A right click offers the type's attributes and inserts the alias, or the name
    // of an attribute without one.
    nodes.NewAttribute(2, 1).atname = "Population";
    nodes.Type(2).Attrib[1]->SetAlias("POP");
    nodes.NewAttribute(2, 2).atname = "Jobs";
    nodes.Type(2).atcount = 2;
    using TAttributes = std::vector<std::pair<std::string, std::string>>;
    // Each attribute is offered as a pair of name and inserted text: the alias if there is one,
    // otherwise the name itself.
    EXPECT_EQ(node.Attributes(2), (TAttributes{{"Population", "POP"}, {"Jobs", "Jobs"}}));
    EXPECT_TRUE(node.Attributes(1).empty());
    // Asking for a type that has no attributes, or for a type number past the defined ones, gives
    // an empty list.
    EXPECT_TRUE(node.Attributes(11).empty());

    EXPECT_EQ(TWidthExpressionsModel(window, TCriterionKind::Link).Caption(), "Link Width Expressions");
    // The desire model has a single line. It writes only desirecriterion and leaves the link
    // criteria empty.
    TWidthExpressionsModel desire(window, TCriterionKind::Desire);
    EXPECT_EQ(desire.Caption(), "Desire Line Expressions");
    EXPECT_EQ(desire.Lines(), 1);
    EXPECT_EQ(desire.Label(1), "Desire Line");
    EXPECT_TRUE(desire.Attributes(1).empty());
    desire.Text[1] = "A1:4";
    desire.Ok();
    EXPECT_EQ(window.Settings.wd.desirecriterion, "A1:4");
    EXPECT_EQ(window.Settings.wd.linkcriterion[1], "");
}

// The status model copies the settings and loads trip tables directly into the window's
// DesireTables. Its other fields reach Settings only on Ok.
TEST(WidthStatusModel, StoresOptionsLegendsAndDesireSettings) {
    TSketchPadWindow window;
    TNode* n = window.Document().Hash.InsertNode(10, 10, 1, false);
    n->alabel = "Home";
    TWidthStatusModel m(window);
    EXPECT_EQ(m.nodewidthstatus, nonee);
    EXPECT_EQ(m.LoadStatus(), "No table.");
    EXPECT_EQ(TWidthStatusModel::FontLabel(3), "F3");

    const auto dir = std::filesystem::temp_directory_path() / "zr-width-status";
    std::filesystem::create_directories(dir);
    // The good table has one row and one column named "Home", which matches the label of the only
    // node, and a value of 5. The bad table names a column "Away", which no node carries.
    std::ofstream(dir / "good.txt") << "Home\nEND OF ROWS\nHome\nEND OF COLUMNS\n5\nEND OF TABLES\n";
    std::ofstream(dir / "bad.txt") << "Home\nEND OF ROWS\nAway\n";
    EXPECT_TRUE(m.LoadTable((dir / "good.txt").string()));
    EXPECT_EQ(m.LoadStatus(), "Table loaded.");
    EXPECT_FALSE(m.LoadTable((dir / "bad.txt").string()));
    EXPECT_EQ(m.LoadStatus(), "Unknown name in user trip table! Table is 1; Column is 0");
    EXPECT_EQ(window.DesireTables.size(), 1u) << "a failed load keeps the loaded table";
    m.ClearTable();
    EXPECT_EQ(m.LoadStatus(), "No table.");
    EXPECT_TRUE(window.DesireTables.empty());
    std::filesystem::remove_all(dir);

    m.nodewidthstatus = traverse;
    // traverse is not accepted for links, so it is stored as nonee.
    m.linkwidthstatus = traverse; // not offered for links
    m.linknotfoundaction = false;
    m.PrimaryOnRight = false;
    m.NodeLegend = {-40, 25, 4, true};
    m.LinkLegend.afont = 99;
    m.ShowDesireLines = true;
    m.DesirePlacement = 2;
    EXPECT_TRUE(window.File.AllowClose);
    m.Ok();
    const TWindowSettings& s = window.Settings;
    EXPECT_EQ(s.wd.nodewidthstatus, traverse);
    EXPECT_EQ(s.wd.linkwidthstatus, nonee);
    EXPECT_FALSE(s.wd.linknotfoundaction);
    EXPECT_FALSE(s.PrimaryOnRight);
    EXPECT_EQ(s.wd.anodelegend.x, -40);
    EXPECT_EQ(s.wd.anodelegend.y, 25);
    EXPECT_EQ(s.wd.anodelegend.afont, 4);
    EXPECT_TRUE(s.wd.anodelegend.dobox);
    // A font slot beyond the last one is cut down to kFontSlots - 1.
    EXPECT_EQ(s.wd.alinklegend.afont, kFontSlots - 1);
    EXPECT_TRUE(s.ShowDesireLines);
    EXPECT_EQ(s.DesirePlacement, 2);
    EXPECT_FALSE(window.File.AllowClose);
}

} // namespace
} // namespace zr

namespace zr {
namespace {

// Only node bitmaps count here, so the link bitmap in slot 9 is not among the 2 filled.
TEST(ViewBitmapsModel, BrowsesTheLoadedBitmapsOfItsKind) {
    TBitmapLibrary library;
    library.Set(TBitmapLibrary::Kind::Node, 3, TBitmap(5, 7));
    library.Set(TBitmapLibrary::Kind::Node, 200, TBitmap(2, 2));
    library.Set(TBitmapLibrary::Kind::Link, 9, TBitmap(4, 4));
    TViewBitmapsModel nodes(&library, true);
    EXPECT_EQ(nodes.Caption(), "View Node Bitmaps");
    EXPECT_EQ(nodes.Filled(), 2);
    EXPECT_EQ(nodes.Number(), 1);
    EXPECT_EQ(nodes.Bitmap(), nullptr);
    EXPECT_EQ(nodes.Description(), "ZUVUzer1.bmp: none loaded");
    // Next and previous go round over the numbers that hold one.
    EXPECT_EQ(nodes.NextFilled(1), 3);
    // Going back from slot 1 wraps round to the highest filled slot, 200. Going on from 200 wraps
    // to 3.
    EXPECT_EQ(nodes.NextFilled(-1), 200);
    nodes.SetNumber(3);
    ASSERT_NE(nodes.Bitmap(), nullptr);
    EXPECT_EQ(nodes.Description(), "ZUVUzer3.bmp: 5 x 7");
    EXPECT_EQ(nodes.NextFilled(1), 200);
    nodes.SetNumber(200);
    EXPECT_EQ(nodes.NextFilled(1), 3);
    nodes.SetNumber(999);
    // Numbers outside 1 to Count are clamped: 999 becomes Count and -4 becomes 1.
    EXPECT_EQ(nodes.Number(), TBitmapLibrary::Count);
    nodes.SetNumber(-4);
    EXPECT_EQ(nodes.Number(), 1);

    TViewBitmapsModel links(&library, false);
    EXPECT_EQ(links.Caption(), "View Link Bitmaps");
    EXPECT_EQ(links.NextFilled(1), 9);
    // No library: nothing to browse, nothing to go to.
    TViewBitmapsModel none(nullptr, true);
    EXPECT_EQ(none.Filled(), 0);
    // With no library, NextFilled stays on the current number, 1.
    EXPECT_EQ(none.NextFilled(1), 1);
    EXPECT_EQ(none.Bitmap(), nullptr);
}

} // namespace
} // namespace zr
