#include "app/AppContext.h"
#include "sketch/Preferences.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// The expected scroll and cursor match the root's limits: XScroll 50 = 10 - XMin (-40), CurPosX
// -30 = XMin + 10, and LastMouseY 15 = YMin + 10.
TEST(ViewGroupTest, ViewsShareTheNetworkAndCloseWithTheirRoot) {
    ScriptedMessageHost host;
    AppContext context(host);
    TSketchPadWindow* other = context.NewWindow();
    TSketchPadWindow* root = context.NewWindow();
    root->File.CurrentName = "/data/roads.dta";
    root->XMin = -40;
    root->YMin = 5;
    root->XMax = 300;
    root->YMax = 200;
    TSketchPadWindow* v1 = context.NewView(*root);
    TSketchPadWindow* v2 = context.NewView(*v1); // a view of a view joins the root's group
    ASSERT_TRUE(v1 && v2);
    EXPECT_EQ(&v1->Document(), &root->Document());
    EXPECT_EQ(v2->BaseSketchPad, root);
    EXPECT_TRUE(root->IsBase);
    // Only the file name goes into the caption, not its folder.
    EXPECT_EQ(v1->Caption(), "View 1 of roads.dta");
    EXPECT_EQ(v2->Caption(), "View 2 of roads.dta");
    EXPECT_EQ(v2->XScroll, 50);
    EXPECT_EQ(v2->CurPosX, -30);
    EXPECT_EQ(v2->Screen.LastMouseY, 15);

    // The changed mark is the group's.
    v2->SetAllowClose(false);
    // Clearing AllowClose through v2 clears it on every window of the group, and on no window
    // outside it.
    EXPECT_FALSE(root->File.AllowClose);
    EXPECT_FALSE(v1->File.AllowClose);
    EXPECT_TRUE(other->File.AllowClose);

    // Closing one view keeps IsBase; closing the last clears it; view numbers go on.
    context.Windows().Close(v1);
    EXPECT_TRUE(root->IsBase);
    // Windows are numbered in creation order: other 1, root 2, v1 3, v2 4. Closing v1 moves v2
    // down to 3.
    EXPECT_EQ(v2->MyIndex, 3);
    context.Windows().Close(v2);
    EXPECT_FALSE(root->IsBase);
    // View numbers are not reused. Views 1 and 2 are gone, yet the next view is 3.
    TSketchPadWindow* v3 = context.NewView(*root);
    EXPECT_EQ(v3->Caption(), "View 3 of roads.dta");

    // Closing the root closes its views.
    std::vector<TSketchPadWindow*> closed;
    // The hook records the order in which windows close.
    context.Windows().OnClose = [&](TSketchPadWindow& w) { closed.push_back(&w); };
    context.Windows().Close(root);
    // The view closes before its root. The unrelated window stays open and keeps index 1, since it
    // came before both.
    EXPECT_EQ(closed, (std::vector<TSketchPadWindow*>{v3, root}));
    EXPECT_EQ(context.Windows().Count(), 1);
    EXPECT_EQ(other->MyIndex, 1);
}

TEST(ViewGroupTest, ClosingAWindowRenumbersUnderlays) {
    ScriptedMessageHost host;
    AppContext context(host);
    TSketchPadWindow* a = context.NewWindow();
    TSketchPadWindow* b = context.NewWindow();
    TSketchPadWindow* c = context.NewWindow();
    TSketchPadWindow* d = context.NewWindow();
    a->Settings.CurrentUnderlay = 2; // b: lost
    c->Settings.CurrentUnderlay = 4; // d: moves down
    d->Settings.CurrentUnderlay = 1; // a: stays
    // Underlays refer to windows by 1-based index. Closing window 2 turns a reference to it into
    // 0. The reference to 4 becomes 3, because d moves down, and the reference to 1 is unchanged.
    context.Windows().Close(b);
    EXPECT_EQ(a->Settings.CurrentUnderlay, 0);
    EXPECT_EQ(c->Settings.CurrentUnderlay, 3);
    EXPECT_EQ(d->Settings.CurrentUnderlay, 1);
    EXPECT_EQ(d->MyIndex, 3);
}

TEST(ViewGroupTest, OnlyUntouchedUntitledWindowsArePristine) {
    ScriptedMessageHost host;
    AppContext context(host);
    TSketchPadWindow* pristine = context.NewWindow();
    TSketchPadWindow* named = context.NewWindow();
    named->File.CurrentName = "a.dta";
    TSketchPadWindow* typed = context.NewWindow();
    typed->Document().NodeDef.Type(1).ename = "Zone";
    TSketchPadWindow* system = context.NewWindow();
    system->Document().SystemDef.Type(1).Att(3)->atname = "Year";
    TSketchPadWindow* noded = context.NewWindow();
    // Both the count and the NoNodes flag are set, so that this window plainly holds a node.
    noded->Document().Counts.NumberOfNodes = 1;
    noded->Document().Counts.NoNodes = false;
    TSketchPadWindow* base = context.NewWindow();
    TSketchPadWindow* view = context.NewView(*base);
    // The base of a view just made, and the view, are never closed automatically.
    EXPECT_EQ(context.PristineWindows(view), (std::vector<TSketchPadWindow*>{pristine}));
}

// The limit counts views as well as windows. After 100, both NewWindow and NewView return nullptr
// and the count stays at 100.
TEST(ViewGroupTest, NoWindowBeyondOneHundred) {
    ScriptedMessageHost host;
    AppContext context(host);
    for (int i = 0; i < 99; ++i)
        ASSERT_TRUE(context.NewWindow());
    TSketchPadWindow* last = context.NewWindow();
    ASSERT_TRUE(last);
    EXPECT_EQ(context.NewWindow(), nullptr);
    EXPECT_EQ(context.NewView(*last), nullptr);
    EXPECT_EQ(context.Windows().Count(), 100);
}

// Fields are separated by commas, and each is followed by one. For each bar, a visible bar is
// written as row,position and a hidden one as -1. The last field is autoBackup, so the default p
// ends in 1 and q, with backup off, ends in 0.
TEST(PreferencesTest, WritesAndReadsTheString) {
    TPreferences p;
    p.bars = {TToolBarPlace{true, 0, 0}, {true, 1, 0}, {true, 2, 0}, {true, 2, 234}};
    EXPECT_EQ(createprefstring(p), "13,0,0,0,0,10,0,0,0,1,0,2,0,2,234,1,");
    EXPECT_EQ(useprefstring(createprefstring(p)), p);

    TPreferences q;
    q.ZoomState = 15;
    q.DarkCursor = q.ShowMargins = true;
    q.horzPosition = 120;
    q.vertPosition = 7;
    q.snapDistance = 25;
    q.mode = linkplotmode;
    q.bars = {TToolBarPlace{false, 0, 0}, {true, 3, 40}, {false, 0, 0}, {true, 0, 9}};
    q.autoBackup = false;
    EXPECT_EQ(createprefstring(q), "15,1,1,120,7,25,2,-1,3,40,-1,0,9,0,");
    EXPECT_EQ(useprefstring(createprefstring(q)), q);
}

TEST(PreferencesTest, DistrustsTheSettingsStore) {
    struct Case {
        const char* text;
        int zoom, snap;
        std::optional<std::uint8_t> mode;
        bool bar1, bar2;
        std::int32_t bar2row;
        bool backup;
    };
    // Traces through the cases: zoom 0, 19 or -3 falls back to 10, while 12 is kept. Snap 5000 is
    // cut to 1000, -2 and a missing field give 1, and 7 is kept. Mode 1 reads as nodeplotmode,
    // while 0, 13 and 99 read as no mode. A bar given as -1 is hidden, a missing bar is visible at
    // row 0, and a missing backup field reads as off.
    const Case cases[] = {
        {"", 10, 1, std::nullopt, true, true, 0, false},
        {"0,0,0,0,0,10,0,", 10, 10, std::nullopt, true, true, 0, false},
        {"19,0,0,0,0,5000,13,-1,4,1,", 10, 1000, std::nullopt, false, true, 4, false},
        {"-3,x,,9,9,-2,99,-1,-1,-1,-1,1,", 10, 1, std::nullopt, false, false, 0, true},
        {"12,1,1,-50,99999999999,7,1,0,0,999,999999999,", 12, 7, nodeplotmode, true, true, kLargestDockRow,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TPreferences p = useprefstring(c.text);
        EXPECT_EQ(p.ZoomState, c.zoom);
        EXPECT_EQ(p.snapDistance, c.snap);
        EXPECT_EQ(p.mode, c.mode);
        EXPECT_EQ(p.bars[0].visible, c.bar1);
        EXPECT_EQ(p.bars[1].visible, c.bar2);
        EXPECT_EQ(p.bars[1].row, c.bar2row);
        EXPECT_EQ(p.autoBackup, c.backup);
        EXPECT_GE(p.horzPosition, 0);
        // A negative horizontal position and an oversized dock position are both brought back into
        // range.
        EXPECT_LE(p.bars[1].position, kLargestDockPosition);
    }
}

} // namespace
} // namespace zr
