#include "edit/EditController.h"
#include "edit/EditState.h"
#include "edit/NodeOperations.h"
#include "model/CheckNetwork.h"
#include "model/PolygonList.h"

#include "core/model/NetworkFixture.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// Records what editing asked of its host.
struct Host : TEditHost {
    std::vector<std::pair<TNode*, bool>> opened;
    std::string status;
    int modeChanges = 0;
    void OpenNode(TSketchPadWindow&, TNode& node, bool attributesOnly) override {
        opened.emplace_back(&node, attributesOnly);
    }
    void StatusText(int panel, const std::string& text) override {
        if (panel == 0) status = text;
    }
    void ModeChanged(TSketchPadWindow&) override { ++modeChanges; }
};

// A window whose network is built by hand, checked after every step.
struct Edit : ::testing::Test {
    TSketchPadWindow w;
    Host host;
    THashTable& hash = w.Document().Hash;

    Edit() {
        w.XMin = w.YMin = -1000;
        w.XMax = w.YMax = 1000;
    }
    TNode* Node(std::int32_t x, std::int32_t y) { return hash.InsertNode(x, y, 0, false, nullptr, &w); }
    TLink* Link(TNode* a, TNode* b) {
        TLink* aEnd = nullptr;
        TLink* bEnd = nullptr;
        hash.InsertLink(a, b, &aEnd, &bEnd, 0, false, &w);
        return aEnd;
    }
    void Mode(int m) { ASSERT_TRUE(SetMode(w, m)); }
    void Click(std::int32_t x, std::int32_t y, bool right = false) {
        FormMouseDown(w, host, right, x, y);
        EXPECT_EQ(Problems(), "") << "after a click at " << x << "," << y;
    }
    std::string Problems() const { return testing::Joined(CheckNetwork(w.Document())); }
    int DrawnNodes() {
        int n = 0;
        hash.ForEachNode([&](const THashEntry&, const TNode& node) { n += node.IsDrawnN ? 1 : 0; });
        return n;
    }
    static bool Linked(const TNode* a, const TNode* b) {
        for (const TLink* l : a->LinkList)
            if (l->OppEndNode == b && l->LinkData->IsDrawnL) return true;
        return false;
    }
};

TEST_F(Edit, PlottingPlacesOneNodeAtTheCursorOnAShownLayer) {
    Mode(nodeplotmode);
    Click(100, 50);
    EXPECT_EQ(host.status, "100,50");
    Click(100, 50, true);
    Click(100, 50, true); // the cursor did not move: nothing more
    EXPECT_EQ(DrawnNodes(), 1);
    EXPECT_FALSE(w.File.AllowClose);

    // With the template's layer hidden nothing is plotted.
    w.Templates.InitialNode.Layer = 2;
    w.selectedlayers[2] = 0;
    Click(300, 50);
    Click(300, 50, true);
    EXPECT_EQ(DrawnNodes(), 1);

    // Plot/Open opens what it plots.
    w.Templates.InitialNode.Layer = 1;
    Mode(nodeplotopen);
    Click(-40, -40);
    Click(-40, -40, true);
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0].first->x_cent, -40);
    EXPECT_FALSE(host.opened[0].second);
}

TEST_F(Edit, TheHitTestTakesTheNearestShownDrawnNodeInRingOrder) {
    TNode* left = Node(0, 0);
    TNode* right = Node(4, 0);
    TNode* hidden = Node(0, 40);
    hidden->Layer = 3;
    w.selectedlayers[3] = 0;
    TNode* deleted = Node(0, 80);
    TNode* above = Node(0, 80);
    deleted->IsDrawnN = false;
    w.NodeExtent = 3;
    Mode(nodeopenmode);
    Click(2, 0); // halfway: ring 2 reaches (0, 0) in its left column before (4, 0) in its right
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0].first, left);
    Click(0, 40);
    EXPECT_EQ(host.opened.size(), 1u);
    Click(0, 80, true);
    ASSERT_EQ(host.opened.size(), 2u);
    EXPECT_EQ(host.opened.back().first, above);
    EXPECT_TRUE(host.opened.back().second); // a right click opens the attributes
    (void)right;
}

TEST_F(Edit, DeletedNodesAndLinksComeBackInTurn) {
    TNode* a = Node(0, 0);
    TNode* b = Node(100, 0);
    TNode* c = Node(200, 0);
    TLink* ab = Link(a, b);
    Link(b, c);
    Mode(nodedeletemode);
    // Delete node A (with A-B), then B: undelete brings B back without A-B (A is still
    // deleted), then A with A-B.
    Click(0, 0);
    Click(100, 0);
    EXPECT_EQ(DrawnNodes(), 1);
    EXPECT_TRUE(InsertKey(w, host));
    EXPECT_TRUE(b->IsDrawnN);
    EXPECT_FALSE(ab->LinkData->IsDrawnL);
    EXPECT_TRUE(Linked(b, c));
    EXPECT_TRUE(InsertKey(w, host));
    EXPECT_TRUE(Linked(a, b));
    EXPECT_FALSE(InsertKey(w, host));
    EXPECT_EQ(Problems(), "");

    // A link deleted on its own stays deleted when its node comes back.
    ab->LinkData->IsDrawnL = false;
    ab->LinkData->IsNodeDelete = false;
    w.Document().Stacks.DeleteStack.push_back({a, ab, false});
    Click(0, 0);
    EXPECT_TRUE(InsertKey(w, host));
    EXPECT_TRUE(a->IsDrawnN);
    EXPECT_FALSE(ab->LinkData->IsDrawnL);
    EXPECT_TRUE(InsertKey(w, host));
    EXPECT_TRUE(Linked(a, b));
    EXPECT_EQ(Problems(), "");
}

TEST_F(Edit, NodeMoveTakesTheNodeUpAndPutsItDownAtTheCursor) {
    TNode* a = Node(0, 0);
    TNode* b = Node(100, 0);
    Link(a, b);
    Mode(nodemovemode);
    Click(0, 0);
    EXPECT_EQ(w.Edit.currentmode, noderestoremode);
    EXPECT_EQ(host.status, "0,0");
    EXPECT_FALSE(a->IsDrawnN);
    Click(100, 0);       // moves the cursor onto B
    Click(100, 0, true); // a drawn node is there: nothing, the mode stays
    EXPECT_EQ(w.Edit.currentmode, noderestoremode);
    Click(30, 700);
    Click(30, 700, true);
    EXPECT_EQ(w.Edit.currentmode, nodemovemode);
    EXPECT_EQ(host.modeChanges, 2);
    EXPECT_TRUE(a->IsDrawnN);
    EXPECT_EQ(a->x_cent, 30);
    EXPECT_EQ(a->y_cent, 700);
    EXPECT_TRUE(Linked(a, b));
    EXPECT_GE(w.YMax, 700);

    // Insert in Node Restore puts the node back where it was.
    Click(30, 700);
    Click(-500, -500);
    EXPECT_TRUE(InsertKey(w, host));
    EXPECT_EQ(w.Edit.currentmode, nodemovemode);
    EXPECT_EQ(a->x_cent, 30);
    EXPECT_TRUE(a->IsDrawnN);
    EXPECT_EQ(Problems(), "");
}

TEST_F(Edit, MergingKeepsOneLinkPerPairAndSymmetricPolygons) {
    TNode* a = Node(0, 0);
    TNode* b = Node(100, 0);
    TNode* c = Node(50, 100);
    TNode* d = Node(300, 0);
    Link(a, c);
    Link(b, c);
    TLink* ab = Link(a, b);
    Link(b, d);
    TNode* owner = Node(50, 30);
    AddPolygonPoint(*owner, *a);
    AddPolygonPoint(*owner, *b);
    AddPolygonPoint(*owner, *c);
    owner->UpdateRectangle(hash);

    Mode(nodemerge);
    Click(100, 0); // B ...
    EXPECT_EQ(w.Edit.LastNode, b);
    Click(0, 0); // ... into A
    EXPECT_EQ(w.Edit.LastNode, nullptr);
    EXPECT_FALSE(b->IsDrawnN);
    EXPECT_TRUE(Linked(a, c));
    EXPECT_TRUE(Linked(a, d));            // moved over
    EXPECT_FALSE(ab->LinkData->IsDrawnL); // the link between the two went with B
    int bc = 0;
    for (const TLink* l : c->LinkList)
        bc += l->OppEndNode == b && l->LinkData->IsDrawnL ? 1 : 0;
    EXPECT_EQ(bc, 0);
    // B left the chain; A was already in it and is not doubled.
    EXPECT_EQ(owner->PolygonCount(), 2);
    std::int32_t at = 0;
    EXPECT_FALSE(owner->MyPolygons().IsInList(b, at));
    EXPECT_EQ(b->YourPolygonCount(), 0);
    EXPECT_EQ(Problems(), "");

    // B comes back with the link it kept.
    EXPECT_TRUE(InsertKey(w, host));
    EXPECT_TRUE(Linked(a, b));
    EXPECT_EQ(Problems(), "");
}

TEST_F(Edit, ReinitializingCopiesTheTemplateAndCanBeTakenBack) {
    TEntityClass& nodes = w.Document().NodeDef;
    testing::DefineType(nodes, 1, "RRS");
    testing::DefineType(nodes, 2, "RRSRR");
    TNode* n = Node(0, 0);
    SetType(*n, 1, nodes);
    n->NValue[0] = TValueCell::FromReal(7);
    n->AttString[0] = "kept";
    n->notes = "a note";
    n->elev = 12;
    n->XOffset = 5;
    TNode& t = w.Templates.InitialNode;
    SetType(t, 2, nodes);
    t.NValue[4] = TValueCell::FromReal(9);
    t.long_ = 100;
    t.lat = 200;
    t.elev = 300;
    t.alabel = "from template";
    w.Edit.ExemptAttributes = true;
    Mode(nodereinitialize);
    Click(0, 0);
    EXPECT_EQ(n->NType, 2);
    ASSERT_EQ(n->NValue.Count(), 5);
    EXPECT_EQ(n->NValue[0].Real(), 7);
    EXPECT_EQ(n->NValue[3].Real(), 0);
    EXPECT_EQ(n->NValue[4].Real(), 0);
    EXPECT_EQ(n->AttString.Count(), 1);
    EXPECT_EQ(n->AttString[0], "kept");
    EXPECT_EQ(n->elev, 300);
    EXPECT_EQ(n->alabel, "from template");
    EXPECT_TRUE(n->notes.empty());

    EXPECT_TRUE(ReinitializeUndo(w));
    EXPECT_EQ(n->NType, 1);
    EXPECT_EQ(n->NValue.Count(), 3);
    EXPECT_EQ(n->elev, 12);
    EXPECT_EQ(n->notes, "a note");
    EXPECT_EQ(n->XOffset, 5);
    EXPECT_EQ(n->AttString[0], "kept");
    EXPECT_FALSE(ReinitializeUndo(w));

    // The stack keeps the newest thousand.
    for (int i = 0; i < 1001; ++i)
        NodeReinitializeAction(w, *n);
    EXPECT_EQ(w.Document().Stacks.ReinitializeStack.size(), kMaxReinitializeSnapshots);
    EXPECT_EQ(Problems(), "");
}

TEST_F(Edit, SelectObjectDragsANodeWithItsLinksAndDeleteRemovesIt) {
    TNode* a = Node(0, 0);
    TNode* b = Node(100, 0);
    Link(a, b);
    Mode(noaction);
    Click(1, 1);
    EXPECT_EQ(w.Edit.Selected, a);
    EXPECT_EQ(host.status, "0,0");
    ASSERT_TRUE(BeginDrag(w, 1, 1));
    for (int step = 1; step <= 5; ++step) {
        DragTo(w, host, 1 + 400 * step, 1);
        EXPECT_TRUE(a->IsDrawnN); // the network stays whole while the node moves
        EXPECT_EQ(Problems(), "") << step;
    }
    EndDrag(w, host, 601, 1);
    EXPECT_FALSE(Dragging(w));
    EXPECT_EQ(a->x_cent, 600);
    EXPECT_EQ(Problems(), "");

    EXPECT_TRUE(DeleteSelection(w, host));
    EXPECT_FALSE(a->IsDrawnN);
    EXPECT_EQ(w.Edit.Selected, nullptr);
    EXPECT_FALSE(DeleteSelection(w, host));
    EXPECT_EQ(RestorableMode(nodelinkplot), linksplitmode);
    EXPECT_EQ(RestorableMode(linkshaperestore), linkshapeinsert);
}

} // namespace
} // namespace zr
