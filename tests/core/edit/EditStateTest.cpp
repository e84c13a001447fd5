/*
 * Checks the edit record attached to each window. EditStateOf gives back the same record on every
 * call for a window and a separate one for each window. InitNetwork drops the record along with
 * the window's node pointers. It also checks that SetMode clears what the old mode collected: the
 * polygon highlight, the pending zoom click and the frame. That clearing sends a single repaint
 * notice that does not mark the network changed. SetMode refuses a mode beyond the table and any
 * mode while the network is busy.
 */
#include "edit/EditState.h"

#include "model/PolygonList.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

struct Recorder : TNetworkView {
    std::vector<TNetworkChange> notices;
    void NetworkChanged(const TNetworkChange& change) override { notices.push_back(change); }
};

TEST(EditStateTest, EachWindowHasItsOwnRecordUntilItsNetworkIsReplaced) {
    TSketchPadWindow a, b;
    TEditState& sa = EditStateOf(a);
    // A second call returns the same record rather than a new one.
    EXPECT_EQ(&EditStateOf(a), &sa);
    EXPECT_NE(&EditStateOf(b), &sa);
    TNode* n = a.Document().Hash.InsertNode(10, 10, 0, false);
    sa.firstnode = n;
    a.Edit.LastNode = n;
    a.Edit.EditingNode = n;
    // A new network: nothing the window picked in the old one survives.
    a.InitNetwork();
    EXPECT_EQ(a.EditRecord, nullptr);
    // EditRecord is null, so this call creates a fresh record whose firstnode is empty.
    EXPECT_EQ(EditStateOf(a).firstnode, nullptr);
    EXPECT_EQ(a.Edit.LastNode, nullptr);
    EXPECT_EQ(a.Edit.EditingNode, nullptr);
}

TEST(EditStateTest, ChangingTheModeEndsWhatTheOldModeCollected) {
    TSketchPadWindow w;
    THashTable& hash = w.Document().Hash;
    TNode* owner = hash.InsertNode(0, 0, 0, false);
    TNode* corner = hash.InsertNode(100, 0, 0, false);
    TNode* other = hash.InsertNode(0, 100, 0, false);
    // The owner is its own first corner, making a triangle.
    for (TNode* p : {owner, corner, other})
        AddPolygonPoint(*owner, *p);
    owner->UpdateRectangle(hash);
    owner->SetActivePolygon(true);
    Recorder host;
    w.Host = &host;
    TEditState& s = EditStateOf(w);
    s.currentpolygon = owner;
    s.firstnode = corner;
    w.Edit.LastNode = corner;
    w.Screen.NextClickIsInZoom = true;
    w.Frame.FrameIsVisible = true;
    ASSERT_TRUE(SetMode(w, linkplotmode));
    EXPECT_EQ(w.Edit.currentmode, linkplotmode);
    EXPECT_EQ(w.Edit.LastNode, nullptr);
    EXPECT_FALSE(w.Screen.NextClickIsInZoom);
    EXPECT_FALSE(w.Frame.FrameIsVisible);
    EXPECT_EQ(EditStateOf(w).firstnode, nullptr);
    // The owner lost its highlight, and every view repaints its area; the network
    // itself is not changed by that.
    EXPECT_FALSE(owner->IsActivePolygonOwner);
    EXPECT_FALSE(corner->IsActivePolygonCorner);
    ASSERT_EQ(host.notices.size(), 1u);
    ASSERT_EQ(host.notices[0].damage.size(), 1u);
    // The single repaint covers exactly the polygon's rectangle.
    EXPECT_EQ(host.notices[0].damage[0], owner->PolygonRect());
    EXPECT_FALSE(host.notices[0].changed);
    // AllowClose stays true because removing a highlight is no edit.
    EXPECT_TRUE(w.File.AllowClose);

    // No mode beyond the table; none while the network is busy.
    EXPECT_FALSE(SetMode(w, 28));
    {
        // The guard holds the network busy until the end of this block.
        TBusyGuard busy(w.Document(), TBusyKind::Reading);
        EXPECT_FALSE(SetMode(w, nodeplotmode));
    }
    // The refused calls left the mode as it was.
    EXPECT_EQ(w.Edit.currentmode, linkplotmode);
    // The recorder is destroyed before the window, so the window must not keep pointing at it.
    w.Host = nullptr;
}

} // namespace
} // namespace zr
