#include "edit/EditController.h"
#include "edit/EditState.h"
#include "edit/LinkOperations.h"
#include "edit/NodeOperations.h"
#include "edit/ShapeOperations.h"
#include "files/NetworkFile.h"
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
    std::string warning;
    int modeChanges = 0;
    void Warning(const std::string& text) override { warning = text; }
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
        // Sized for whatever type the template gives it.
        SetType(*aEnd->LinkData, aEnd->LinkData->LType, w.Document().LinkDef);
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
            if (l->OppEndNode() == b && l->LinkData->IsDrawnL) return true;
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
        bc += l->OppEndNode() == b && l->LinkData->IsDrawnL ? 1 : 0;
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
    n->SetNotes("a note");
    n->elev = 12;
    n->EditFormat()->XOffset = 5;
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
    EXPECT_TRUE(n->Notes().empty());

    EXPECT_TRUE(ReinitializeUndo(w));
    EXPECT_EQ(n->NType, 1);
    EXPECT_EQ(n->NValue.Count(), 3);
    EXPECT_EQ(n->elev, 12);
    EXPECT_EQ(n->Notes(), "a note");
    EXPECT_EQ(n->Format().XOffset, 5);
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

namespace zr {
namespace {

struct LinkEdit : Edit {
    TLink* Bent(TNode* a, TNode* b, std::initializer_list<std::pair<int, int>> bends) {
        TLink* l = Link(a, b);
        for (const auto& [x, y] : bends)
            hash.InsertShapePoint(x, y, l, l->LinkData->ShapePoints.Count());
        return l;
    }
    int DrawnLinks() {
        int n = 0;
        hash.ForEachNode([&](const THashEntry&, const TNode& node) {
            for (const TLink* l : node.LinkList)
                n += l->IsAEnd && l->LinkData->IsDrawnL ? 1 : 0;
        });
        return n;
    }
};

TEST_F(LinkEdit, LinkPlotDaisyChainsAndRevivesADeletedLinkInTheClickedDirection) {
    TNode* a = Node(0, 0);
    TNode* b = Node(100, 0);
    TNode* c = Node(200, 0);
    Mode(linkplotmode);
    Click(0, 0);
    Click(0, 0);    // A, A: nothing
    Click(50, 300); // nothing there: A stays the anchor
    Click(100, 0);
    Click(200, 0);
    EXPECT_EQ(DrawnLinks(), 2);
    EXPECT_TRUE(Linked(a, b));
    EXPECT_TRUE(Linked(b, c));
    EXPECT_EQ(LinkEnd(*a, *b)->LinkData->AEnd, a);

    // A deleted link A-B bent through two points, plotted again from B: the same
    // link comes back, running from B with its points in B-to-A order.
    TLink* ab = LinkEnd(*a, *b);
    hash.InsertShapePoint(30, 40, ab, 0);
    hash.InsertShapePoint(70, 40, ab, 1);
    Mode(linkdeletemode);
    Click(0, 0);
    Click(100, 0);
    EXPECT_FALSE(ab->LinkData->IsDrawnL);
    Mode(linkplotmode);
    Click(100, 0);
    Click(0, 0);
    EXPECT_EQ(DrawnLinks(), 2);
    const TLinkValues& rec = *ab->LinkData;
    EXPECT_TRUE(rec.IsDrawnL);
    EXPECT_EQ(rec.AEnd, b);
    EXPECT_EQ(rec.ShapePoints[0]->x_cent, 70);
    EXPECT_TRUE(rec.ShapePoints[0]->IsDrawnN);
    EXPECT_EQ(rec.ShapePoints[0]->MyLink, LinkEnd(*b, *a));
    EXPECT_EQ(Problems(), "");

    // B-C deleted and another link made between the two (as a crossing or a splice
    // can): plotting B-C finds the drawn one and brings no second link back.
    TLinkValues& bc = *LinkEnd(*b, *c)->LinkData;
    Mode(linkdeletemode);
    Click(100, 0);
    Click(200, 0);
    ASSERT_FALSE(bc.IsDrawnL);
    TLinkValues& cb = *Link(c, b)->LinkData;
    Mode(linkplotmode);
    Click(100, 0);
    Click(200, 0);
    EXPECT_FALSE(bc.IsDrawnL);
    EXPECT_TRUE(cb.IsDrawnL);
    EXPECT_EQ(LinkEnd(*b, *c)->LinkData, &cb);
    EXPECT_EQ(DrawnLinks(), 2);
    EXPECT_EQ(Problems(), "");
}

TEST_F(LinkEdit, DirectionDeleteAndReinitializeActOnTheSelectedLink) {
    TNode* a = Node(0, 0);
    TNode* b = Node(100, 0);
    TNode* c = Node(300, 0);
    TLink* ab = Bent(a, b, {{30, 20}, {60, 20}});
    Mode(linkreversemode);
    Click(0, 0);
    Click(100, 0); // already A to B: unchanged
    EXPECT_EQ(ab->LinkData->AEnd, a);
    EXPECT_EQ(ab->LinkData->ShapePoints[0]->x_cent, 30);
    Mode(linkreversemode);
    Click(100, 0);
    Click(0, 0);
    EXPECT_EQ(ab->LinkData->AEnd, b);
    EXPECT_EQ(ab->LinkData->BEnd, a);
    EXPECT_EQ(ab->LinkData->ShapePoints[0]->x_cent, 60);
    EXPECT_EQ(Problems(), "");

    // Two nodes without a link between them: nothing, and no anchor stays.
    Mode(linkdeletemode);
    Click(0, 0);
    Click(300, 0);
    EXPECT_EQ(w.Edit.LastNode, nullptr);
    EXPECT_EQ(DrawnLinks(), 1);

    // Delete link A-B, then node A: undeleting twice brings A back alone, then A-B.
    Click(0, 0);
    Click(100, 0);
    Mode(nodedeletemode);
    Click(0, 0);
    EXPECT_TRUE(InsertKey(w, host));
    EXPECT_TRUE(a->IsDrawnN);
    EXPECT_FALSE(ab->LinkData->IsDrawnL);
    EXPECT_TRUE(InsertKey(w, host));
    EXPECT_TRUE(ab->LinkData->IsDrawnL);
    EXPECT_EQ(Problems(), "");

    // Reinitialize from the template, and back.
    TEntityClass& links = w.Document().LinkDef;
    testing::DefineType(links, 2, "RS");
    TLinkValues* t = w.Templates.InitialLink.LinkData;
    ASSERT_NE(t, nullptr);
    SetType(*t, 2, links);
    t->LValue[0] = TValueCell::FromReal(4);
    t->alabel = "Ring";
    Mode(linkreinitialize);
    Click(100, 0);
    Click(0, 0);
    EXPECT_EQ(ab->LinkData->LType, 2);
    EXPECT_EQ(ab->LinkData->LValue[0].Real(), 4);
    EXPECT_EQ(ab->LinkData->AttString.Count(), 1);
    EXPECT_EQ(ab->LinkData->alabel, "Ring");
    EXPECT_TRUE(ReinitializeUndo(w));
    EXPECT_EQ(ab->LinkData->LType, 0);
    EXPECT_EQ(ab->LinkData->LValue.Count(), 0);
    EXPECT_EQ(ab->LinkData->AttString.Count(), 0);
    EXPECT_EQ(Problems(), "");
    (void)c;
}

} // namespace
} // namespace zr

#include "edit/NodeDesignation.h"

namespace zr {
namespace {

TEST_F(LinkEdit, DesignationDialogsWriteOnlyOnOk) {
    TEntityClass& nodes = w.Document().NodeDef;
    testing::DefineType(nodes, 1, "RS");
    testing::DefineType(nodes, 2, "SRS");
    TNode* n = Node(0, 0);
    SetType(*n, 1, nodes);
    n->NValue[0] = TValueCell::FromReal(3);
    n->AttString[0] = "one";
    n->SetNotes("first&&second&&");
    {
        TNodeDesignationModel m(w, *n);
        EXPECT_EQ(m.TypeNames().size(), 3u);
        EXPECT_EQ(m.Type, 1);
        EXPECT_EQ(m.Notes, "first\nsecond");
        EXPECT_TRUE(m.AttributesEnabled());
        m.Type = 2;
        m.Name = "changed";
        // Cancel: the model goes without OK.
    }
    EXPECT_EQ(n->NType, 1);
    EXPECT_TRUE(n->alabel.empty());

    TNodeDesignationModel m(w, *n);
    m.Type = 2;
    m.Name = "N1";
    m.Notes = "only";
    m.Layer = 2;
    auto values = m.Attributes();
    EXPECT_EQ(values->Count(), 3);
    // Attribute 2 was a string of type 1 and is a real now; attribute 1 a real, now a string.
    EXPECT_EQ(values->Texts[1], "");
    values->Texts[1] = "new";
    values->Texts[2] = "2*4";
    ASSERT_TRUE(values->Ok().empty());
    m.Ok();
    EXPECT_EQ(n->NType, 2);
    EXPECT_EQ(n->alabel, "N1");
    EXPECT_EQ(n->Notes(), "only&&");
    EXPECT_EQ(n->Layer, 3);
    ASSERT_EQ(n->AttString.Count(), 2);
    EXPECT_EQ(n->AttString[0], "new");
    EXPECT_EQ(n->NValue[1].Real(), 8);
    EXPECT_EQ(Problems(), "");

    // The link's dialog shows the direction as clicked.
    TNode* b = Node(100, 0);
    TLink* ab = Link(n, b);
    TLinkDesignationModel lm(w, *LinkEnd(*b, *n));
    EXPECT_EQ(lm.Direction(), "B ==> A");
    EXPECT_EQ(lm.X, "50");
    lm.Name = "Main";
    lm.Ok();
    EXPECT_EQ(ab->LinkData->alabel, "Main");
}

} // namespace
} // namespace zr

#include "edit/PointingDialogs.h"
#include "sketch/SketchViewport.h"

namespace zr {
namespace {

TEST_F(Edit, TheDrawingCursorStaysInsideThePlane) {
    Mode(nodeplotmode);
    TCoordinatesModel c(w);
    c.X = 511995;
    c.Y = -20;
    EXPECT_TRUE(c.Ok(w));
    EXPECT_EQ(w.CurPosX, 511995);
    // Five units below the limit, a step of ten to the right goes nowhere.
    SnapCursor(w, TClientScroll{}, snapRight, 10);
    EXPECT_EQ(w.CurPosX, 511995);
    SnapCursor(w, TClientScroll{}, snapLeft, 10);
    EXPECT_EQ(w.CurPosX, 511985);
    c.X = 512000;
    EXPECT_FALSE(c.Ok(w));
    EXPECT_EQ(w.CurPosX, 511985);
    EXPECT_EQ(TSnapModel(0).Ok(), 1);
    EXPECT_EQ(TSnapModel(1001).Ok(), 1000);
    EXPECT_EQ(TSnapModel(25).Ok(), 25);
    // The cursor shows exactly in the plot-cursor modes.
    for (int m : {nodeplotmode, nodeplotopen, noderestoremode, nodelinkplot, linkshaperestore})
        EXPECT_TRUE(IsPlotCursorMode(m)) << m;
    for (int m : {noaction, linkplotmode, nodemovemode, linksplitmode})
        EXPECT_FALSE(IsPlotCursorMode(m)) << m;
}

} // namespace
} // namespace zr

namespace zr {
namespace {

TEST_F(LinkEdit, SplitKeepsTheDirectionAndCanBeCancelled) {
    TNode* a = Node(0, 0);
    TNode* b = Node(200, 0);
    TLink* ba = Link(b, a);
    TEntityClass& links = w.Document().LinkDef;
    testing::DefineType(links, 1, "RS");
    SetType(*ba->LinkData, 1, links);
    ba->LinkData->LValue[0] = TValueCell::FromReal(5);
    ba->LinkData->AttString[0] = "Main";

    Mode(linksplitmode);
    Click(0, 0); // A first
    Click(200, 0);
    EXPECT_EQ(w.Edit.currentmode, nodelinkplot);
    EXPECT_FALSE(ba->LinkData->IsDrawnL);
    // Insert cancels the split: the link comes back and the mode is Link Split.
    EXPECT_TRUE(InsertKey(w, host));
    EXPECT_EQ(w.Edit.currentmode, linksplitmode);
    EXPECT_TRUE(ba->LinkData->IsDrawnL);

    Click(0, 0);
    Click(200, 0);
    Click(100, 50); // the new node's place
    Click(100, 50, true);
    EXPECT_EQ(w.Edit.currentmode, linksplitmode);
    TNode* n = nullptr;
    TShapePoint* s = nullptr;
    ASSERT_TRUE(hash.SearchMe(w, n, s, 100, 50, true, false));
    TLink* bn = LinkEnd(*b, *n);
    TLink* na = LinkEnd(*n, *a);
    ASSERT_TRUE(bn && na);
    EXPECT_EQ(bn->LinkData->AEnd, b);
    EXPECT_EQ(na->LinkData->AEnd, n);
    EXPECT_EQ(na->LinkData->LValue[0].Real(), 5);
    EXPECT_EQ(na->LinkData->AttString[0], "Main");
    EXPECT_EQ(ba->LinkData->LType, 0);
    EXPECT_EQ(DrawnLinks(), 2);
    EXPECT_EQ(Problems(), "");
}

TEST_F(LinkEdit, SpliceFollowsItsRules) {
    TEntityClass& links = w.Document().LinkDef;
    testing::DefineType(links, 1, "RRRRRRRRRRR");
    testing::DefineType(links, 2, "RRRRRRRRRRS");
    auto chain = [&](int x0, int upType, int downType) {
        TNode* u = Node(x0, 0);
        TNode* m = Node(x0 + 100, 0);
        TNode* d = Node(x0 + 200, 0);
        TLink* lu = Link(u, m);
        TLink* ld = Link(m, d);
        SetType(*lu->LinkData, upType, links);
        SetType(*ld->LinkData, downType, links);
        for (int i = 0; i < 11; ++i) {
            lu->LinkData->LValue[i] = TValueCell::FromReal(i + 1);
            ld->LinkData->LValue[i] = TValueCell::FromReal(100);
        }
        return std::array<TNode*, 3>{u, m, d};
    };
    w.Edit.linkfuserule = 1;
    w.Edit.attributestoadd = DecodeSpliceAttributes("1b");
    EXPECT_TRUE(w.Edit.attributestoadd[11]);
    w.Templates.InitialLink.LinkData->LType = 1;
    auto [u, m, d] = chain(0, 1, 1);
    Mode(linkfusemode);
    Click(100, 0);
    EXPECT_FALSE(m->IsDrawnN);
    TLink* ud = LinkEnd(*u, *d);
    ASSERT_TRUE(ud && ud->LinkData->IsDrawnL);
    EXPECT_EQ(ud->LinkData->LType, 1);
    EXPECT_EQ(ud->LinkData->LValue[0].Real(), 101);
    EXPECT_EQ(ud->LinkData->LValue[1].Real(), 2);
    EXPECT_EQ(ud->LinkData->LValue[10].Real(), 111);

    // With matching types required and different types, nothing is added.
    w.Edit.MatchTypes = true;
    auto [u2, m2, d2] = chain(1000, 1, 2);
    Click(1100, 0);
    TLink* ud2 = LinkEnd(*u2, *d2);
    ASSERT_TRUE(ud2);
    EXPECT_EQ(ud2->LinkData->LValue[0].Real(), 1);

    // A link between the two ends already: the node goes with its links, nothing new.
    auto [u3, m3, d3] = chain(2000, 1, 1);
    Link(u3, d3);
    const int before = DrawnLinks();
    Click(2100, 0);
    EXPECT_FALSE(m3->IsDrawnN);
    EXPECT_EQ(DrawnLinks(), before - 2);
    EXPECT_EQ(Problems(), "");
    (void)m2;
}

} // namespace
} // namespace zr

namespace zr {
namespace {

TEST_F(LinkEdit, ReinitializeAllUndefinedTakesOnlyTypeZero) {
    TEntityClass& nodes = w.Document().NodeDef;
    testing::DefineType(nodes, 1, "R");
    testing::DefineType(nodes, 2, "RR");
    TNode* a = Node(0, 0);
    TNode* b = Node(100, 0);
    TNode* c = Node(200, 0);
    SetType(*c, 1, nodes);
    Link(a, b);
    SetType(w.Templates.InitialNode, 2, nodes);
    EXPECT_EQ(ReinitializeAllUndefined(w, true), 2);
    EXPECT_EQ(a->NType, 2);
    EXPECT_EQ(b->NValue.Count(), 2);
    EXPECT_EQ(c->NType, 1);
    EXPECT_EQ(ReinitializeAllUndefined(w, true), 0);
    testing::DefineType(w.Document().LinkDef, 3, "S");
    SetType(*w.Templates.InitialLink.LinkData, 3, w.Document().LinkDef);
    EXPECT_EQ(ReinitializeAllUndefined(w, false), 1);
    EXPECT_EQ(LinkEnd(*a, *b)->LinkData->AttString.Count(), 1);
    EXPECT_EQ(Problems(), "");

    // The template link's own dialog works without ends.
    TLinkDesignationModel t(w, w.Templates.InitialLink);
    EXPECT_EQ(t.X, "0");
    t.Name = "template";
    t.Ok();
    EXPECT_EQ(w.Templates.InitialLink.LinkData->alabel, "template");
}

} // namespace
} // namespace zr

namespace zr {
namespace {

TEST_F(LinkEdit, IntersectPutsNodesAtCrossingsAndSharedShapePoints) {
    TNode* a = Node(0, 0);
    TNode* b = Node(200, 0);
    TNode* c = Node(100, -100);
    TNode* d = Node(100, 100);
    TNode* e = Node(150, -100);
    TNode* f = Node(150, 100);
    TLink* ab = Bent(a, b, {{150, 0}});
    TLink* cd = Link(c, d);             // crosses A-B at (100, 0)
    TLink* ef = Bent(e, f, {{150, 0}}); // meets A-B's shape point at (150, 0)
    TNode* g = Node(300, 0);
    Link(b, g); // touches A-B only at B: no node
    // C-D comes back from a node deletion first, marked to come back with its nodes.
    DoNodeDelete(w, *c);
    UnDelete(w, false);
    ASSERT_TRUE(cd->LinkData->IsDrawnL);
    Mode(linkintersect);
    Click(0, 0);
    Click(200, 0);
    EXPECT_FALSE(ab->LinkData->IsDrawnL);
    EXPECT_FALSE(cd->LinkData->IsDrawnL);
    EXPECT_FALSE(ef->LinkData->IsDrawnL);
    TNode* n = nullptr;
    TShapePoint* s = nullptr;
    ASSERT_TRUE(hash.SearchMe(w, n, s, 100, 0, true, false));
    TNode* m = nullptr;
    ASSERT_TRUE(hash.SearchMe(w, m, s, 150, 0, true, false));
    EXPECT_TRUE(Linked(a, n));
    EXPECT_TRUE(Linked(n, m));
    EXPECT_TRUE(Linked(m, b));
    EXPECT_TRUE(Linked(c, n));
    EXPECT_TRUE(Linked(n, d));
    EXPECT_TRUE(Linked(e, m));
    EXPECT_TRUE(Linked(m, f));
    // No shape point is left where a node now is.
    EXPECT_FALSE(hash.SearchMe(w, n, s, 150, 0, true, true) && s);
    EXPECT_EQ(DrawnLinks(), 8); // with B-G
    EXPECT_EQ(Problems(), "");
    // A link replaced at a crossing never comes back with its end node.
    DoNodeDelete(w, *c);
    UnDelete(w, false);
    EXPECT_FALSE(cd->LinkData->IsDrawnL);
    ASSERT_TRUE(hash.SearchMe(w, n, s, 100, 0, true, false));
    EXPECT_TRUE(Linked(c, n));
    EXPECT_EQ(DrawnLinks(), 8);
    EXPECT_EQ(Problems(), "");
}

} // namespace
} // namespace zr

#include <random>

namespace zr {
namespace {

TEST_F(LinkEdit, InsertDropsALinkWhoseNodeIsStillDeleted) {
    TNode* a = Node(0, 0);
    TNode* b = Node(100, 0);
    TLink* ab = Link(a, b);
    LinkDeleteAction(w, *a, *ab);
    DoNodeDelete(w, *a);
    auto& stack = w.Document().Stacks.DeleteStack;
    std::swap(stack[0], stack[1]); // the link's entry is the newest
    EXPECT_TRUE(InsertKey(w, host));
    EXPECT_EQ(host.warning, kLinkNotRestored);
    EXPECT_FALSE(ab->LinkData->IsDrawnL);
    EXPECT_EQ(stack.size(), 1u);
    EXPECT_EQ(Problems(), "");
}

// Random clicks and keys in every editing mode: the network stays sound after every
// step.
TEST_F(LinkEdit, ARandomEditSessionKeepsTheNetworkSound) {
    const unsigned seed = 20261213;
    std::mt19937 random(seed);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<std::pair<int, int>> spots;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            Node(i * 100, j * 100);
            spots.emplace_back(i * 100, j * 100);
        }
    for (int i = 0; i < 30; ++i) {
        TNode* n = nullptr;
        TShapePoint* s = nullptr;
        const auto [x1, y1] = spots[static_cast<std::size_t>(pick(36))];
        const auto [x2, y2] = spots[static_cast<std::size_t>(pick(36))];
        TNode* m = nullptr;
        if (hash.SearchMe(w, n, s, x1, y1, true, false) && hash.SearchMe(w, m, s, x2, y2, true, false) &&
            n != m && !LinkEnd(*n, *m))
            Link(n, m);
    }
    const int modes[] = {noaction,         nodeplotmode,    linkplotmode,  nodedeletemode, linkdeletemode,
                         nodemovemode,     linkreversemode, linksplitmode, linkfusemode,   nodereinitialize,
                         linkreinitialize, nodemerge,       linkintersect, nodeplotopen,   linkopenmode};
    for (int step = 0; step < 10000; ++step) {
        const int what = pick(10);
        if (what == 0) {
            Mode(modes[pick(static_cast<int>(std::size(modes)))]);
        } else if (what == 1) {
            InsertKey(w, host);
        } else if (what == 2) {
            pick(2) ? ReinitializeUndo(w) : UndoShapeRemove(w);
        } else {
            // Mostly on a known spot, sometimes anywhere near.
            auto [x, y] = spots[static_cast<std::size_t>(pick(static_cast<int>(spots.size())))];
            if (pick(4) == 0) {
                x += pick(81) - 40;
                y += pick(81) - 40;
                spots.emplace_back(x, y);
            }
            FormMouseDown(w, host, pick(3) == 0, x, y);
        }
        const std::string problems = Problems();
        ASSERT_EQ(problems, "") << "seed " << seed << ", step " << step;
        if (step % 500 == 499) {
            // What is saved reads back to the same network.
            const std::string text =
                NetworkText(w.Document(), w, w.Settings, w.PolygonSearchNode, kCurrentVersion);
            TSketchPadWindow back;
            ASSERT_EQ(ReadNetworkText(text, back.Document(), back, back.Settings, TReadOptions{}).status,
                      fsOk)
                << "seed " << seed << ", step " << step;
            EXPECT_EQ(
                NetworkText(back.Document(), back, back.Settings, back.PolygonSearchNode, kCurrentVersion),
                text)
                << "seed " << seed << ", step " << step;
        }
    }
}

} // namespace
} // namespace zr

namespace zr {
namespace {

TEST_F(LinkEdit, ShapePointsGoInComeOutAndComeBack) {
    TNode* a = Node(0, 0);
    TNode* b = Node(300, 0);
    TLink* ab = Link(a, b);
    Mode(linkshapeinsert);
    Click(0, 0);
    Click(300, 0); // two ends of a link without shape points
    EXPECT_EQ(w.Edit.currentmode, linkshaperestore);
    Click(100, 80);
    Click(100, 80, true);
    EXPECT_EQ(w.Edit.currentmode, linkshapeinsert);
    ASSERT_EQ(ab->LinkData->ShapePoints.Count(), 1);
    TShapePoint* s1 = ab->LinkData->ShapePoints[0];
    // Between the shape point and B goes a second one.
    Click(100, 80);
    Click(300, 0);
    Click(200, 80);
    Click(200, 80, true);
    ASSERT_EQ(ab->LinkData->ShapePoints.Count(), 2);
    EXPECT_EQ(ab->LinkData->ShapePoints[1]->x_cent, 200);

    // A zone holding the first point: removing it leaves the chain, undo puts it back.
    TNode* owner = Node(150, 200);
    AddPolygonPoint(*owner, *a);
    AddPolygonPoint(*owner, *s1);
    AddPolygonPoint(*owner, *b);
    owner->UpdateRectangle(hash);
    Mode(linkshaperemove);
    Click(100, 80);
    EXPECT_EQ(ab->LinkData->ShapePoints.Count(), 1);
    EXPECT_EQ(owner->PolygonCount(), 2);
    EXPECT_FALSE(s1->IsDrawnN);
    EXPECT_EQ(Problems(), "");
    EXPECT_TRUE(UndoShapeRemove(w));
    EXPECT_EQ(ab->LinkData->ShapePoints[0], s1);
    std::int32_t at = 0;
    EXPECT_TRUE(owner->MyPolygons().IsInList(s1, at));
    EXPECT_EQ(at, 1);
    EXPECT_FALSE(UndoShapeRemove(w)); // one step only
    EXPECT_EQ(Problems(), "");

    // Shape Point to Node: the link is split there and the zone takes the node.
    Mode(shapetonode);
    Click(100, 80);
    TNode* n = nullptr;
    TShapePoint* s = nullptr;
    ASSERT_TRUE(hash.SearchMe(w, n, s, 100, 80, true, false));
    EXPECT_TRUE(Linked(a, n));
    EXPECT_TRUE(Linked(n, b));
    EXPECT_FALSE(ab->LinkData->IsDrawnL);
    EXPECT_TRUE(owner->MyPolygons().IsInList(n, at));
    EXPECT_EQ(LinkEnd(*n, *b)->LinkData->ShapePoints.Count(), 1);
    EXPECT_EQ(Problems(), "");
}

TEST_F(LinkEdit, PolygonsAreBuiltCutAndMoved) {
    TNode* owner = Node(50, 50);
    TNode* p1 = Node(0, 0);
    TNode* p2 = Node(100, 0);
    TNode* p3 = Node(100, 100);
    TNode* other = Node(300, 300);
    Mode(polygoninsertmode);
    Click(50, 50);
    Click(0, 0);
    Click(100, 0);
    Click(100, 100);
    Click(0, 0); // already in: the next one goes after it
    EXPECT_EQ(owner->PolygonCount(), 3);
    EXPECT_EQ(Problems(), "");
    Mode(polygondeletemode);
    Click(50, 50);
    Click(100, 0, true); // cut from p2 to the end
    EXPECT_EQ(owner->PolygonCount(), 1);
    EXPECT_EQ(p3->YourPolygonCount(), 0);
    Mode(polygoninsertmode);
    Click(50, 50);
    Click(100, 0);
    Mode(polygonmove);
    Click(50, 50);
    Click(300, 300);
    EXPECT_EQ(owner->PolygonCount(), 0);
    EXPECT_EQ(other->PolygonCount(), 2);
    EXPECT_EQ(Problems(), "");
    (void)p1;
    (void)p2;
}

} // namespace
} // namespace zr

namespace zr {
namespace {

TEST_F(LinkEdit, NodeToShapePointFusesTheTwoLinksThroughTheNodesPlace) {
    TNode* u = Node(0, 0);
    TNode* n = Node(100, 0);
    TNode* d = Node(200, 0);
    TLink* lu = Bent(u, n, {{50, 20}});
    Bent(n, d, {{150, 20}});
    TNode* owner = Node(100, 100);
    AddPolygonPoint(*owner, *u);
    AddPolygonPoint(*owner, *n);
    AddPolygonPoint(*owner, *d);
    owner->UpdateRectangle(hash);
    Mode(nodetoshape);
    Click(100, 0);
    EXPECT_FALSE(n->IsDrawnN);
    TLink* ud = LinkEnd(*u, *d);
    ASSERT_TRUE(ud && ud->LinkData->IsDrawnL);
    const TLinkValues& rec = *ud->LinkData;
    ASSERT_EQ(rec.ShapePoints.Count(), 3);
    EXPECT_EQ(rec.ShapePoints[0]->x_cent, 50);
    EXPECT_EQ(rec.ShapePoints[1]->x_cent, 100);
    EXPECT_EQ(rec.ShapePoints[2]->x_cent, 150);
    EXPECT_EQ(lu->LinkData->ShapePoints.Count(), 0);
    std::int32_t at = 0;
    EXPECT_TRUE(owner->MyPolygons().IsInList(rec.ShapePoints[1], at));
    EXPECT_EQ(at, 1);
    EXPECT_EQ(n->YourPolygonCount(), 0);
    EXPECT_EQ(Problems(), "");

    // With a link between the two ends already, nothing changes.
    TNode* m = Node(300, 0);
    TNode* e = Node(400, 0);
    Link(d, m);
    Link(m, e);
    Link(d, e);
    const int before = DrawnLinks();
    Click(300, 0);
    EXPECT_TRUE(m->IsDrawnN);
    EXPECT_EQ(DrawnLinks(), before);
}

TEST_F(LinkEdit, MergingNodesWhosePolygonsCannotJoinSaysSo) {
    // Two zones sharing only one vertex cannot be merged into one outline.
    TNode* k = Node(0, 0);
    TNode* r = Node(500, 0);
    TNode* p[5] = {Node(10, 10), Node(60, 10), Node(60, 60), Node(110, 110), Node(160, 110)};
    for (int i : {0, 1, 2})
        AddPolygonPoint(*k, *p[i]);
    for (int i : {2, 3, 4})
        AddPolygonPoint(*r, *p[i]);
    k->UpdateRectangle(hash);
    r->UpdateRectangle(hash);
    Mode(nodemerge);
    Click(500, 0);
    Click(0, 0);
    EXPECT_EQ(host.warning, kPolygonNotMerged);
    EXPECT_EQ(k->PolygonCount(), 3);
    EXPECT_EQ(Problems(), "");
}

} // namespace
} // namespace zr

namespace zr {
namespace {

TEST_F(LinkEdit, ADraggedShapePointTakesItsElevationAlongTheLink) {
    TNode* a = Node(0, 0);
    TNode* b = Node(200, 0);
    b->elev = 1000;
    TLink* ab = Bent(a, b, {{30, 90}});
    TShapePoint* s = ab->LinkData->ShapePoints[0];
    Mode(noaction);
    Click(30, 90);
    ASSERT_EQ(w.Edit.Selected, s);
    ASSERT_TRUE(BeginDrag(w, 30, 90));
    DragTo(w, host, 60, 40);
    EndDrag(w, host, 100, 0);
    EXPECT_EQ(s->x_cent, 100);
    EXPECT_EQ(s->elev, 500);
    EXPECT_EQ(Problems(), "");
}

} // namespace
} // namespace zr

#include "edit/LongLatDialog.h"

namespace zr {
namespace {

TEST_F(LinkEdit, ThePointLongLatDialogChecksItsRanges) {
    TNode* a = Node(0, 0);
    TNode* b = Node(200, 0);
    TLink* ab = Bent(a, b, {{100, 0}});
    a->alabel = "West";
    TShapePoint* s = ab->LinkData->ShapePoints[0];
    TLongLatModel m(w, *s);
    EXPECT_EQ(m.Caption(), "Shape Point Longitude/Latitude/Elevation");
    EXPECT_EQ(m.LinkText(), "1:  [100.00]"); // the link has no label
    EXPECT_EQ(m.ComputeCaption(), "Compute Long/Lat from XY (Interpolation)");
    m.Longitude = "-200";
    m.Latitude = "45";
    m.Elevation = "1e6";
    const std::vector<TError> errors = m.Ok();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].text, "Error in longitude or latitude.");
    EXPECT_EQ(errors[1].text, "Error in elevation");
    EXPECT_EQ(m.Invalid, (std::array<bool, 3>{true, false, true}));
    EXPECT_EQ(s->long_, 0);
    m.Longitude = "-80.5";
    m.Elevation = "12.25*2";
    EXPECT_TRUE(m.Ok().empty());
    EXPECT_EQ(s->long_, -805000000);
    EXPECT_EQ(s->lat, 450000000);
    EXPECT_EQ(s->elev, 245000);
    // Without a pivot nothing can be computed.
    const TExpected<void> computed = m.Compute();
    ASSERT_FALSE(computed);
    EXPECT_EQ(computed.error().text, "Longitude and latitude not reset.");

    TLongLatModel node(w, *a);
    EXPECT_EQ(node.Caption(), "Node Longitude/Latitude/Elevation");
    node.FeaturePoint = true;
    EXPECT_TRUE(node.Ok().empty());
    EXPECT_TRUE(a->IsFeature);

    // From the Node Entity dialog the values wait for that dialog's OK.
    {
        TNodeDesignationModel d(w, *a);
        auto ll = d.LongLatDialog();
        ll->Latitude = "12.5";
        ASSERT_TRUE(ll->Ok().empty());
        d.LongLat = ll->Result;
        EXPECT_EQ(a->lat, 0); // not yet
        d.Ok();
    }
    EXPECT_EQ(a->lat, 125000000);
}

} // namespace
} // namespace zr

namespace zr {
namespace {

TEST_F(LinkEdit, ShapeAndPolygonEdgeCases) {
    TNode* a = Node(0, 0);
    TNode* b = Node(400, 0);
    TLink* ab = Bent(a, b, {{100, 50}, {200, 50}, {300, 50}});
    TLinkValues& rec = *ab->LinkData;
    TLink* link = nullptr;
    std::int32_t at = -1;
    EXPECT_TRUE(ShapeInsertPair(*a, *rec.ShapePoints[0], link, at));
    EXPECT_EQ(at, 0);
    EXPECT_TRUE(ShapeInsertPair(*rec.ShapePoints[2], *b, link, at));
    EXPECT_EQ(at, 3);
    Mode(linkshapeinsert);
    Click(100, 50);
    Click(300, 50); // not neighbours: the selection goes
    EXPECT_EQ(w.Edit.LastSp, nullptr);
    EXPECT_EQ(w.Edit.currentmode, linkshapeinsert);

    // A point on two zones: removed and put back at the same places.
    TShapePoint* s = rec.ShapePoints[1];
    TNode* z1 = Node(200, 200);
    TNode* z2 = Node(200, -200);
    for (TNode* z : {z1, z2}) {
        AddPolygonPoint(*z, *a);
        AddPolygonPoint(*z, *b);
    }
    AddPolygonPoint(*z1, *s, 1);
    AddPolygonPoint(*z2, *s, 0);
    z1->UpdateRectangle(hash);
    z2->UpdateRectangle(hash);
    TShapePoint* first = rec.ShapePoints[0];
    Mode(linkshaperemove);
    Click(100, 50);
    Click(200, 50);
    EXPECT_TRUE(UndoShapeRemove(w)); // only the second comes back
    EXPECT_EQ(rec.ShapePoints.Count(), 2);
    EXPECT_EQ(rec.ShapePoints[0], s);
    std::int32_t k = -1;
    EXPECT_TRUE(z1->MyPolygons().IsInList(s, k));
    EXPECT_EQ(k, 1);
    EXPECT_TRUE(z2->MyPolygons().IsInList(s, k));
    EXPECT_EQ(k, 0);
    EXPECT_FALSE(first->IsDrawnN);
    EXPECT_EQ(Problems(), "");

    // Node to Shape Point on a node that two links enter does nothing.
    TNode* c = Node(0, 300);
    TNode* d = Node(100, 300);
    TNode* e = Node(200, 300);
    Link(c, d);
    Link(e, d);
    Mode(nodetoshape);
    Click(100, 300);
    EXPECT_TRUE(d->IsDrawnN);

    // Polygon Insert: owner, A, B, A again, C gives A, C, B; Delete with a right click
    // on the second of five vertices leaves one.
    TNode* owner = Node(600, 600);
    TNode* v[5] = {Node(500, 500), Node(700, 500), Node(700, 700), Node(500, 700), Node(600, 800)};
    Mode(polygoninsertmode);
    Click(600, 600);
    Click(500, 500);
    Click(700, 500);
    Click(500, 500);
    Click(700, 700);
    ASSERT_EQ(owner->PolygonCount(), 3);
    EXPECT_EQ(owner->MyPolygons().At(1), v[2]);
    Click(500, 700);
    Click(600, 800);
    ASSERT_EQ(owner->PolygonCount(), 5);
    Mode(polygondeletemode);
    Click(600, 600);
    const TNetworkPoint* second = owner->MyPolygons().At(1);
    Click(second->x_cent, second->y_cent, true);
    EXPECT_EQ(owner->PolygonCount(), 1);
    EXPECT_EQ(Problems(), "");
}

TEST_F(LinkEdit, MergingASquareIntoItsNeighbourKeepsTheSharedEdge) {
    // Two unit squares side by side, sharing the edge p1-p2.
    TNode* p0 = Node(0, 0);
    TNode* p1 = Node(100, 0);
    TNode* p2 = Node(100, 100);
    TNode* p3 = Node(0, 100);
    TNode* q1 = Node(200, 0);
    TNode* q2 = Node(200, 100);
    TNode* keep = Node(50, 50);
    TNode* gone = Node(150, 50);
    for (TNode* p : {p0, p1, p2, p3})
        AddPolygonPoint(*keep, *p);
    for (TNode* p : {p1, q1, q2, p2})
        AddPolygonPoint(*gone, *p);
    keep->UpdateRectangle(hash);
    gone->UpdateRectangle(hash);
    Mode(nodemerge);
    Click(150, 50);
    Click(50, 50);
    ASSERT_EQ(keep->PolygonCount(), 6);
    std::int32_t k = 0;
    EXPECT_TRUE(keep->MyPolygons().IsInList(p1, k));
    EXPECT_TRUE(keep->MyPolygons().IsInList(p2, k));
    EXPECT_TRUE(keep->MyPolygons().IsInList(q1, k));
    EXPECT_EQ(host.warning, "");
    EXPECT_EQ(Problems(), "");
}

} // namespace
} // namespace zr

namespace zr {
namespace {

TEST_F(LinkEdit, ThePickedAnchorIsMarkedOverThePicture) {
    Node(0, 0);
    Node(100, 0);
    Mode(linkplotmode);
    EXPECT_TRUE(AnchorMarks(w, TClientScroll{}).empty());
    Click(0, 0);
    const std::vector<TRect> marks = AnchorMarks(w, TClientScroll{});
    ASSERT_EQ(marks.size(), 1u);
    const CanvasPoint c = NetworkToPixel(w, TClientScroll{}, 0, 0);
    EXPECT_EQ((marks[0].left + marks[0].right) / 2, c.x);
    EXPECT_EQ((marks[0].top + marks[0].bottom) / 2, c.y);
    Mode(nodeplotmode); // a mode change ends the pick
    EXPECT_TRUE(AnchorMarks(w, TClientScroll{}).empty());
}

} // namespace
} // namespace zr
