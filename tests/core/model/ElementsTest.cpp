/*
 * Checks the element types of the network model. Links are tested for bearing, midpoint and length
 * along their bends. A node's link list is tested for lookups by opposite node or by serial, its
 * own record of which entries are A ends, and the pass-through check ValidCount. New nodes and
 * links copy the templates of the window they are plotted through, while serials and counts stay
 * with the network. Snapshots, the short-text, rectangle and shared-string types, the block for
 * rare fields and the packing of in-cell keys follow. Each test builds its own Network fixture, so
 * serials start afresh.
 */
#include "model/Elements.h"

#include "core/model/NetworkFixture.h"
#include "model/CheckNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace zr {
namespace {

using testing::Network;

// Bearing is in degrees clockwise from north, with y growing southward. So b at (0,-10) lies at 0
// and (10,-10) lies at 45.
TEST(LinkGeometry, OrientationByCompass) {
    struct Case {
        std::int32_t bx, by;
        double bearing;
    };
    const Case cases[] = {
        {0, -10, 0},    // due north (smaller y)
        {10, 0, 90},    // due east
        {0, 10, 180},   // due south
        {-10, 0, 270},  // due west
        {10, -10, 45},  // north-east
        {-10, 10, 225}, // south-west
        {-10, -10, 315} // north-west
    };
    for (const Case& c : cases) {
        Network net;
        TNode* a = net.Node(0, 0);
        TNode* b = net.Node(c.bx, c.by);
        EXPECT_NEAR(net.Link(a, b)->ABOrientation(), c.bearing, 1e-9) << c.bx << "," << c.by;
    }
}

TEST(LinkGeometry, MidPointAndLength) {
    struct Case {
        TPolyPoint a, b;
        std::vector<TPolyPoint> bends;
        TPolyPoint mid;
        double length;
    };
    // MidPoint takes the segment in which half the path length is reached and rounds that
    // segment's middle to even. In the last case the path (0,0)-(3,4)-(0,0) is 10 long, and half
    // is reached at the end of the first segment. The middle of that segment, (1.5, 2), rounds to
    // (2, 2).
    const Case cases[] = {
        {{0, 0}, {10, 0}, {}, {5, 0}, 10},
        {{0, 0}, {5, 0}, {}, {2, 0}, 5},           // 2.5 rounds to even
        {{0, 0}, {7, 0}, {}, {4, 0}, 7},           // 3.5 rounds to even
        {{0, 0}, {10, 10}, {{0, 10}}, {0, 5}, 20}, // middle of the segment reaching half
        {{0, 0}, {30, 0}, {{10, 0}, {20, 0}}, {15, 0}, 30},
        {{0, 0}, {0, 0}, {{3, 4}}, {2, 2}, 10}, // out and back: (0,0)-(3,4) reaches half
    };
    for (const Case& c : cases) {
        Network net;
        TNode* a = net.Node(c.a.x, c.a.y);
        TNode* b = net.Node(c.b.x, c.b.y);
        TLink* l = nullptr;
        TLink* bEnd = nullptr;
        // false leaves the link without attribute arrays, and both ends are handed back.
        net.hash.InsertLink(a, b, &l, &bEnd, 0, false, &net.win);
        // Each bend goes in at the current count, so bends keep the order given.
        for (const TPolyPoint& p : c.bends)
            net.hash.InsertShapePoint(p.x, p.y, l, l->LinkData->ShapePoints.Count());
        std::int32_t x = -1, y = -1;
        l->MidPoint(x, y);
        EXPECT_EQ((TPolyPoint{x, y}), c.mid) << c.b.x << "," << c.b.y;
        // The second LengthTo argument divides the length, so 2.0 gives half of it.
        EXPECT_DOUBLE_EQ(l->LengthTo(nullptr, 1.0), c.length);
        EXPECT_DOUBLE_EQ(l->LengthTo(nullptr, 2.0), c.length / 2);
    }
}

TEST(LinkGeometry, LengthUpToAShapePoint) {
    Network net;
    TLink* l = net.Link(net.Node(0, 0), net.Node(10, 10), {{0, 10}});
    // The length runs from A up to the given bend: (0,0) to (0,10) is 10, and the rest of the path
    // is ignored.
    EXPECT_DOUBLE_EQ(l->LengthTo(l->LinkData->ShapePoints[0], 1.0), 10);
}

TEST(LinkList, FindLinkEitherWayAndBySerial) {
    Network net;
    TNode* a = net.Node(0, 0);
    TNode* b = net.Node(10, 0);
    TNode* c = net.Node(20, 0);
    TLink* ab = net.Link(a, b);
    TLink* found = nullptr;
    ASSERT_TRUE(a->LinkList.FindLink(b, found));
    EXPECT_EQ(found, ab);
    // From b, the entry found is b's own end of the link, a different object from ab, hence the
    // LinkData comparison.
    ASSERT_TRUE(b->LinkList.FindLink(a, found)); // from the other node to this one
    EXPECT_EQ(found->LinkData, ab->LinkData);
    EXPECT_FALSE(a->LinkList.FindLink(c, found));
    // FindLinkSerial matches the serial of the node at the far end.
    ASSERT_TRUE(a->LinkList.FindLinkSerial(b->snumb, found));
    EXPECT_EQ(found, ab);
    EXPECT_FALSE(a->LinkList.FindLinkSerial(c->snumb, found));
}

// The list answers which entries are A ends without loading the ends, and keeps
// the answer through removals.
TEST(LinkList, KnowsItsAEndsWithoutTheEnds) {
    Network net;
    TNode* hub = net.Node(0, 0);
    TLink* out1 = net.Link(hub, net.Node(10, 0));
    TLink* in = net.Link(net.Node(0, 10), hub);
    TLink* out2 = net.Link(hub, net.Node(-10, 0));
    const TLinkList& list = hub->LinkList;
    // Entries stay in the order the links were made at the hub.
    ASSERT_EQ(list.Count(), 3);
    for (std::int32_t i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.IsAEndAt(i), list[i]->IsAEnd) << i;
    EXPECT_EQ(list[0], out1);
    // in was made from another node to hub, so hub holds its B end, which shares LinkData with in.
    EXPECT_EQ(list[1]->LinkData, in->LinkData);
    EXPECT_EQ(list[2], out2);
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const TLink* l) { return l->IsAEnd; }), 2);

    // Unlike TMyList::Remove, a missing entry gives false instead of an error.
    EXPECT_TRUE(hub->LinkList.Remove(out1));
    EXPECT_FALSE(hub->LinkList.Remove(out1));
    ASSERT_EQ(list.Count(), 2);
    // The A-end flags shift with the entries: once out1 goes, in's B end is at 0 and out2 is at 1.
    EXPECT_FALSE(list.IsAEndAt(0));
    EXPECT_TRUE(list.IsAEndAt(1));
    EXPECT_EQ(list.IndexOf(out2), 1);
}

// ValidCount succeeds only for a node with exactly two drawn links, one coming in and one going
// out. one and dOne then describe the incoming link, and two and dTwo the outgoing one.
TEST(LinkList, ValidCountOnPassThroughNodes) {
    Network net;
    TNode* up = net.Node(0, 0);
    TNode* mid = net.Node(10, 0);
    TNode* down = net.Node(20, 0);
    TNode* side = net.Node(10, 10);
    net.Link(up, mid);
    net.Link(mid, down);
    TLink* third = net.Link(side, mid);
    third->LinkData->IsDrawnL = false; // a deleted third link does not count

    TNode *one = nullptr, *two = nullptr;
    TLinkValues *dOne = nullptr, *dTwo = nullptr;
    ASSERT_TRUE(mid->LinkList.ValidCount(one, two, dOne, dTwo));
    EXPECT_EQ(one, up); // "one" is the incoming link
    EXPECT_EQ(dOne->AEnd, up);
    EXPECT_EQ(two, down);
    EXPECT_EQ(dTwo->BEnd, down);

    third->LinkData->IsDrawnL = true; // three drawn links
    EXPECT_FALSE(mid->LinkList.ValidCount(one, two, dOne, dTwo));

    Network inbound; // two incoming links
    TNode* x = inbound.Node(0, 0);
    TNode* y = inbound.Node(10, 0);
    TNode* z = inbound.Node(20, 0);
    inbound.Link(x, y);
    inbound.Link(z, y);
    // Two incoming drawn links fail the check, though DrawnLinkCount still counts both.
    EXPECT_FALSE(y->LinkList.ValidCount(one, two, dOne, dTwo));
    EXPECT_EQ(DrawnLinkCount(*y), 2);
}

TEST(Elements, NewElementsCopyTheirTemplate) {
    Network net;
    testing::DefineType(net.doc.NodeDef, 2, "RSR");
    TNode& t = net.win.Templates.InitialNode;
    t.NType = 2;
    t.alabel = "Centroid";
    t.Layer = 4;
    t.SetNotes("kept");
    // The template still has the value array of an older schema: one value, no strings.
    t.NValue.Resize(1);
    t.NValue.data()[0] = TValueCell::FromReal(7.5);

    // Passing false gives the node no value array even though the template has one. The label,
    // layer and other fields still come from the template.
    TNode* plain = net.hash.InsertNode(5, 5, 0, false, nullptr, &net.win);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->NValue.data(), nullptr); // no attributes: no array
    EXPECT_EQ(plain->ValueSize(), 0);
    EXPECT_EQ(plain->alabel, "Centroid");
    EXPECT_EQ(plain->Layer, 4);
    // Node serials count up from 1 in each network.
    EXPECT_EQ(plain->snumb, 1);

    // Passing true sizes the array to type 2's three cells. The template's one value is copied and
    // the other cells start at 0. ValueSize is 24 bytes, eight per cell.
    TNode* init = net.hash.InsertNode(6, 6, 0, true, nullptr, &net.win);
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->snumb, 2);
    ASSERT_EQ(init->NValue.Count(), 3);
    EXPECT_EQ(init->ValueSize(), 24);
    EXPECT_EQ(init->NValue.data()[0].Real(), 7.5);
    EXPECT_EQ(init->NValue.data()[2].Real(), 0.0);
    EXPECT_EQ(init->AttString.Count(), 1);
    EXPECT_FALSE(net.doc.Counts.NoNodes);
    EXPECT_EQ(net.doc.Counts.NumberOfNodes, 2);

    // A view of the network plots with its own templates; counts stay with the network.
    TModelWindow view;
    view.Templates.InitialNode.alabel = "From the view";
    view.Templates.InitialLinkRecord.alabel = "View link";
    view.Templates.InitialLinkRecord.EditFormat()->Font = 3;
    // The serial continues at 3 because serials come from the network, not from the window.
    TNode* viewed = net.hash.InsertNode(7, 7, 0, false, nullptr, &view);
    EXPECT_EQ(viewed->alabel, "From the view");
    EXPECT_EQ(viewed->snumb, 3);
    // Links draw serials from their own counter, so this first link gets 1.
    TLinkValues* link = net.hash.InsertLink(plain, viewed, nullptr, nullptr, 0, false, &view);
    EXPECT_EQ(link->alabel, "View link");
    EXPECT_EQ(link->Format().Font, 3);
    EXPECT_EQ(link->serial, 1);
    EXPECT_EQ(net.doc.Counts.NumberOfLinks, 1);
}

TEST(Elements, ReinitializeSnapshotRestores) {
    Network net;
    testing::DefineType(net.doc.NodeDef, 1, "RR");
    net.win.Templates.InitialNode.NType = 1;
    TNode* n = net.hash.InsertNode(0, 0, 2, true, nullptr, &net.win);
    n->NValue.data()[1] = TValueCell::FromReal(3);
    n->alabel = "before";
    // The snapshot records type, values and label, and restoredata puts them back through the same
    // definition list.
    const TReinitializeData snap = TReinitializeData::Create(n, nullptr, net.doc.NodeDef);
    n->NType = 0;
    n->NValue.Resize(0);
    n->alabel = "after";
    snap.restoredata(net.doc.NodeDef);
    EXPECT_EQ(n->NType, 1);
    EXPECT_EQ(n->alabel, "before");
    ASSERT_EQ(n->NValue.Count(), 2);
    EXPECT_EQ(n->NValue.data()[1].Real(), 3.0);
}

TEST(Elements, ShortTextAndRectangle) {
    TShortText t;
    EXPECT_TRUE(t.empty());
    // Texts up to seven characters stay in place, longer ones take a block; copies,
    // moves and reassignment across the boundary keep the text.
    for (const std::string_view text : {"a", "N123456", "N1234567", "a longer label than fits", ""}) {
        t = text;
        EXPECT_EQ(t.view(), text);
        EXPECT_EQ(t.OnHeap(), text.size() > 7) << text;
        TShortText copy = t;
        TShortText moved = std::move(copy);
        EXPECT_EQ(moved.view(), text);
        // Moving out of copy leaves it empty.
        EXPECT_TRUE(copy.empty());
        // t is assigned a view of its own characters, both when stored inline and when on the
        // heap.
        t = t.view().substr(0, text.size() / 2); // from its own characters
        EXPECT_EQ(t.view(), text.substr(0, text.size() / 2));
    }
    t = "";
    EXPECT_TRUE(t.empty());

    TRect r;
    EXPECT_TRUE(r.IsEmpty());
    r.Union(TRect::Empty()); // an empty side is never widened
    EXPECT_EQ(r, TRect::Empty());
    // Including points into an empty rectangle sets it to their bounds. (-3,4) and (5,-6) give min
    // x -3, min y -6, max x 5 and max y 4.
    r.Include(-3, 4);
    r.Include(5, -6);
    EXPECT_EQ(r, (TRect{-3, -6, 5, 4}));
}

TEST(Elements, StringValuesShareOneBlock) {
    TAttStrings s;
    EXPECT_EQ(s.Count(), 0);
    s.Resize(3);
    s[1] = "middle";
    s[0] = "first";
    // s[1] is read from the same block that s[2] is written into.
    s[2] = s[1]; // from a string of the same block
    s.Add("");
    s.Add("last");
    ASSERT_EQ(s.Count(), 5);
    const std::vector<std::string> want{"first", "middle", "middle", "", "last"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(std::as_const(s)[i], want[static_cast<std::size_t>(i)]) << i;
    // The count is 21 characters: 5 + 6 + 6 + 0 + 4.
    EXPECT_EQ(s.CharCount(), 21u);
    s[1] = "m";
    s.Resize(2);
    EXPECT_EQ(std::as_const(s)[0], "first");
    EXPECT_EQ(std::as_const(s)[1], "m");
    // The copy keeps its own strings after s is reassigned.
    TAttStrings copy = s;
    s.Assign(std::vector<std::string>{"x"});
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(std::as_const(copy)[1], "m");
    EXPECT_EQ(s.Count(), 1);
    s.Resize(0);
    EXPECT_EQ(s.Count(), 0);
}

TEST(Elements, RareFieldsTakeABlockOnlyWhenSet) {
    TNode n;
    n.SetFormat({});
    n.SetNotes("");
    n.SetPolyId(0);
    EXPECT_FALSE(n.HasExtras()); // defaults written by readers cost nothing
    // Only a value other than the default makes the node take the block.
    n.EditFormat()->XOffset = -5;
    n.SetNotes("a note");
    EXPECT_TRUE(n.HasExtras());
    EXPECT_EQ(n.Format().XOffset, -5);
    EXPECT_EQ(n.Notes(), "a note");
    EXPECT_EQ(n.Format().Font, 0);
    n.SetFormat({});
    EXPECT_TRUE(n.HasExtras()); // the notes still need it
    n.SetNotes("");
    EXPECT_FALSE(n.HasExtras());
    EXPECT_EQ(n.Format(), TElementFormat{});
}

TEST(MyKeyRecord, HalvesAreSigned16Bit) {
    const MyKeyRecord k = MyKeyRecord::Make(-1, 2);
    EXPECT_EQ(k.xkey(), -1);
    EXPECT_EQ(k.ykey(), 2);
    // whole packs y into the high half and x's 16 bits into the low half, so x -1 becomes 0xFFFF.
    // That sorts x -1 after x 0 within a row, while any negative y sorts before y 0 whatever x is.
    EXPECT_EQ(k.whole, (2 << 16) | 0xFFFF);
    EXPECT_LT(MyKeyRecord::Make(0, 2).whole, k.whole); // x -1 after x 0 in a row
    EXPECT_LT(MyKeyRecord::Make(5, -1).whole, MyKeyRecord::Make(0, 0).whole);
}

} // namespace
} // namespace zr
