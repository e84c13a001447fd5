/*
 * Exercises THashTable. The table files every network point in a grid cell chosen by floor
 * division of its coordinates. Each cell keeps a sorted list keyed by the point's offset within
 * the cell. The tests cover cell keys and walk order, limits on insertion, and searches by
 * position, layer, long/lat, polygon id, label and serial. They also cover per-type counts, label
 * patterns and renaming, schema resizing, Touch, re-celling through RebuildCells and BalanceCells,
 * and the deferred filing of TLinkFiler. Most tests end with CheckNetwork, so each operation must
 * also leave the network's rules intact.
 */
#include "model/HashTable.h"

#include "core/model/NetworkFixture.h"
#include "model/CheckNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace zr {
namespace {

using testing::Network;

// Lists points in the order ForEachPoint visits them: cells in table order, and each cell's list
// in key order.
std::vector<TNetworkPoint*> WalkOrder(const THashTable& hash) {
    std::vector<TNetworkPoint*> order;
    hash.ForEachPoint([&](const THashEntry&, TNetworkPoint& p) { order.push_back(&p); });
    return order;
}

TEST(CellKey, FloorDivisionAcrossZero) {
    struct Case {
        std::int32_t x;
        std::int32_t cell;
    };
    // The division floors instead of truncating. -1 goes to cell -1, and -1600, an exact multiple,
    // stays in -1, while -1601 goes to -2. -512000 / 1600 is -320.
    const Case cases[] = {{-1, -1}, {-1600, -1}, {-1601, -2}, {0, 0}, {1599, 0}, {1600, 1}, {-512000, -320}};
    Network net;
    for (const Case& c : cases) {
        EXPECT_EQ(THashTable::CellIndex(c.x, 1600), c.cell) << c.x;
        TNode* n = net.Node(c.x, c.x);
        ASSERT_NE(n, nullptr);
        THashEntry* cell = net.hash.CellOf(*n);
        ASSERT_NE(cell, nullptr);
        // A cell's origin is its index times the cell size, here the default 1600.
        EXPECT_EQ(cell->x1, c.cell * 1600) << c.x;
        EXPECT_EQ(cell->y1, c.cell * 1600) << c.x;
        // The in-cell key is the offset from that origin, so it is never negative: for x -1 it is
        // -1 - (-1600) = 1599.
        EXPECT_EQ(n->MyKey.xkey(), c.x - cell->x1);
        EXPECT_GE(n->MyKey.xkey(), 0);
    }
    EXPECT_TRUE(CheckNetwork(net.doc).empty());
}

TEST(CellKey, TableAndCellOrder) {
    Network net;
    TNode* west = net.Node(-5, 10);      // row 0, x cell -1
    TNode* origin = net.Node(5, 10);     // row 0, x cell 0
    TNode* north = net.Node(5, -10);     // row -1
    TNode* east = net.Node(1700, 10);    // row 0, x cell 1
    TNode* sameCellTop = net.Node(9, 3); // cell 0, earlier row inside the cell
    // Rows by y index; within a row, x cells 0, 1, ... then the negative ones.
    EXPECT_EQ(WalkOrder(net.hash), (std::vector<TNetworkPoint*>{north, sameCellTop, origin, east, west}));
    // There are four cells: row -1 cell 0, then row 0 cells 0, 1 and -1. sameCellTop shares
    // origin's cell and comes first because its y of 3 sits in the higher half of the key.
    ASSERT_EQ(net.hash.Count(), 4);
    EXPECT_EQ(net.hash[1]->x1, 0);
    EXPECT_EQ(net.hash[3]->x1, -1600);
}

// A node at an occupied position goes in front of those already there, so the latest is found
// first.
TEST(InsertNode, StackedNodesAreKeptLatestFirst) {
    Network net;
    TNode* first = net.Node(100, 100);
    TNode* second = net.Node(100, 100);
    EXPECT_EQ(WalkOrder(net.hash), (std::vector<TNetworkPoint*>{second, first}));
    TNode* n = nullptr;
    TShapePoint* s = nullptr;
    // true as the fifth argument searches the given position only. false as the last one leaves
    // shape points out.
    ASSERT_TRUE(net.hash.SearchMe(net.win, n, s, 100, 100, true, false));
    EXPECT_EQ(n, second);
    second->IsDrawnN = false; // a deleted node is passed over
    ASSERT_TRUE(net.hash.SearchMe(net.win, n, s, 100, 100, true, false));
    EXPECT_EQ(n, first);
    // SearchInput finds the requested serial even when it is not the first there.
    ASSERT_TRUE(net.hash.SearchInput(n, 100, 100, first->snumb));
    EXPECT_EQ(n, first);
    EXPECT_FALSE(net.hash.SearchInput(n, 100, 100, 99));
    EXPECT_FALSE(net.hash.SearchInput(n, 5000, 5000, 1)); // nothing created by a search
    // Only the single cell made for (100,100) exists.
    EXPECT_EQ(net.hash.Count(), 1);

    // Re-celling keeps the stacked order, however often it runs.
    TNode* third = net.Node(100, 100);
    for (std::int32_t size : {64, 1600}) {
        // Refiling into 64-unit cells and back into 1600-unit ones keeps the latest-first order.
        net.hash.RebuildCells(size, size);
        EXPECT_EQ(WalkOrder(net.hash), (std::vector<TNetworkPoint*>{third, second, first})) << size;
    }
}

// Three nodes fill cell 0 under MaxPointsPerCell 3, and (2000,0) opens the second and last allowed
// cell. Each refused insert returns nullptr without counting a node or making a cell, which leaves
// four nodes in two cells.
TEST(InsertNode, LimitsLeaveEverythingUnchanged) {
    Network net;
    net.hash.MaxPointsPerCell = 3;
    net.hash.MaxCellCount = 2;
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(net.Node(i, 0), nullptr);
    EXPECT_EQ(net.Node(5, 5), nullptr); // the cell is full
    EXPECT_NE(net.Node(2000, 0), nullptr);
    EXPECT_EQ(net.Node(4000, 0), nullptr);   // the table is full
    EXPECT_EQ(net.Node(600000, 0), nullptr); // off the plane
    EXPECT_EQ(net.doc.Counts.NumberOfNodes, 4);
    EXPECT_EQ(net.hash.Count(), 2);
    EXPECT_EQ(net.hash.MaxNodeListSize(), 3);
}

// Bends ignore both limits. Four go into cell 0 beyond its 3, and (3000,0) opens a second cell
// beyond the one allowed, while nodes are still refused.
TEST(InsertShapePoint, FollowsItsLinkPastTheNodeLimits) {
    Network net;
    net.hash.MaxPointsPerCell = 3;
    net.hash.MaxCellCount = 1;
    TNode* a = net.Node(0, 0);
    TNode* b = net.Node(10, 0);
    TLink* link = net.Link(a, b, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {3000, 0}});
    EXPECT_EQ(link->LinkData->ShapePoints.Count(), 5);
    EXPECT_EQ(net.Node(5, 5), nullptr);                                // nodes stay limited
    EXPECT_EQ(net.hash.InsertShapePoint(600000, 0, link, 0), nullptr); // off the plane
    // The refused bend is not added to the link either.
    EXPECT_EQ(link->LinkData->ShapePoints.Count(), 5);
}

// With NodeExtent 3, the rings reach 3 units in x and in y independently, forming a square. So
// (-3,3) is found, while (4,0) and (3,4) are not.
TEST(SearchMe, RingsReachTheNodeExtent) {
    struct Case {
        std::int32_t dx, dy;
        bool found;
    };
    const Case cases[] = {{3, 0, true}, {0, -3, true}, {4, 0, false},
                          {1, 1, true}, {-3, 3, true}, {3, 4, false}};
    for (const Case& c : cases) {
        Network net;
        net.win.NodeExtent = 3;
        TNode* target = net.Node(1000 + c.dx, 1000 + c.dy);
        TNode* n = nullptr;
        TShapePoint* s = nullptr;
        EXPECT_EQ(net.hash.SearchMe(net.win, n, s, 1000, 1000, false, false), c.found) << c.dx << "," << c.dy;
        EXPECT_EQ(n, c.found ? target : nullptr);
        EXPECT_FALSE(net.hash.SearchMe(net.win, n, s, 1000, 1000, true, false)); // once: the position only
    }
}

// Both nodes are one unit from (10,10). The top row of the ring is tested first, so above, at y 9,
// wins.
TEST(SearchMe, RingOrderLayersAndShapePoints) {
    Network net;
    TNode* below = net.Node(10, 11);
    TNode* above = net.Node(11, 9); // the top row is tested first
    TNode* n = nullptr;
    TShapePoint* s = nullptr;
    ASSERT_TRUE(net.hash.SearchMe(net.win, n, s, 10, 10, false, false));
    EXPECT_EQ(n, above);

    above->Layer = 3;
    net.win.selectedlayers[3] = 0; // layer 3 hidden: its node is not found
    ASSERT_TRUE(net.hash.SearchMe(net.win, n, s, 10, 10, false, false));
    EXPECT_EQ(n, below);

    TLink* l = net.Link(below, net.Node(30, 30), {{20, 20}});
    // The last argument allows shape points. The bend at (20,20) is one unit away, and when a bend
    // is found n is left nullptr.
    ASSERT_TRUE(net.hash.SearchMe(net.win, n, s, 20, 21, false, true));
    EXPECT_EQ(s, l->LinkData->ShapePoints[0]);
    EXPECT_EQ(n, nullptr);
    EXPECT_FALSE(net.hash.SearchMe(net.win, n, s, 20, 21, false, false)); // shape points not allowed
    l->LinkData->IsDrawnL = false;
    EXPECT_FALSE(net.hash.SearchMe(net.win, n, s, 20, 21, false, true)); // nor those of deleted links
}

// Plotable asks whether a node like probe may be placed at the window's current position.
TEST(Plotable, LayerAndOccupiedPosition) {
    Network net;
    net.win.CurPosX = 50;
    net.win.CurPosY = 60;
    TNode probe;
    probe.Layer = 2;
    EXPECT_TRUE(net.hash.Plotable(net.win, probe));
    net.win.selectedlayers[2] = 14; // shown only from zoom state 14
    // At this window, a layer value of 14 hides the probe's layer, while 1 lets it through.
    EXPECT_FALSE(net.hash.Plotable(net.win, probe));
    net.win.selectedlayers[2] = 1;
    net.Node(50, 60);
    // The node now at (50,60) blocks that position.
    EXPECT_FALSE(net.hash.Plotable(net.win, probe));
    net.win.CurPosX = 51;
    EXPECT_TRUE(net.hash.Plotable(net.win, probe)); // only the exact position counts
}

TEST(SearchLongLat, OnlyInTheCellRangesAndByPolygonId) {
    Network net;
    TNode* n = net.Node(10, 10, 2);
    n->long_ = 123;
    n->lat = 456;
    // updatelonglat widens the cell's long/lat range to take in the node's values, and
    // SearchLongLat looks only in cells whose range holds the coordinates.
    net.hash.CellOf(*n)->updatelonglat(*n);
    TNode* found = nullptr;
    TShapePoint* s = nullptr;
    // After the position come long, lat and the layer, here 2, the layer the node was made on.
    EXPECT_TRUE(net.hash.SearchLongLat(500, 500, 123, 456, 2, found, s, false));
    EXPECT_EQ(found, n);
    EXPECT_FALSE(net.hash.SearchLongLat(500, 500, 123, 456, 1, found, s, false));  // another layer
    EXPECT_FALSE(net.hash.SearchLongLat(500, 500, 124, 456, 2, found, s, false));  // outside the range
    EXPECT_FALSE(net.hash.SearchLongLat(5000, 500, 123, 456, 2, found, s, false)); // another cell
    n->IsDrawnN = false;
    EXPECT_FALSE(net.hash.SearchLongLat(500, 500, 123, 456, 2, found, s, false)); // deleted
    n->IsDrawnN = true;

    n->SetPolyId(77);
    n->SetCensusId("060371234");
    // Both the polygon id and the census id must match in full; a prefix of the census id does not
    // match.
    ASSERT_TRUE(net.hash.SearchNodePoly(77, "060371234", found));
    EXPECT_EQ(found, n);
    EXPECT_FALSE(net.hash.SearchNodePoly(77, "06037123", found));
}

// Counts fill an array of eleven entries, one per type 0..10. Only drawn elements on shown layers
// count.
TEST(Counts, PerTypeOnShownLayers) {
    Network net;
    TNode* a = net.Node(0, 0);
    TNode* b = net.Node(10, 0);
    TNode* c = net.Node(20, 0, 5);
    TNode* d = net.Node(30, 0);
    a->NType = 1;
    b->NType = 2;
    c->NType = 2;
    d->NType = 0; // type 0 is never counted
    net.win.selectedlayers[5] = 0;
    net.Link(a, b)->LinkData->LType = 3;
    net.Link(c, b)->LinkData->LType = 3; // A node on a hidden layer
    TLink* gone = net.Link(b, d);
    gone->LinkData->LType = 3;
    gone->LinkData->IsDrawnL = false;
    net.Polygon(a, {b, c, d});

    std::array<std::int32_t, 11> counts{};
    net.hash.NumberOfNodes(net.win, counts);
    // Types 1 and 2 count once each: c, on hidden layer 5, and d, of type 0, are left out.
    EXPECT_EQ(counts, (std::array<std::int32_t, 11>{0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    net.hash.NumberOfLinks(net.win, counts);
    // Only a-b counts: c-b has its A node on a hidden layer, and b-d is deleted.
    EXPECT_EQ(counts, (std::array<std::int32_t, 11>{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    net.hash.NumberOfPolygons(net.win, counts);
    // The one polygon counts under the type of its owner a, which is 1.
    EXPECT_EQ(counts, (std::array<std::int32_t, 11>{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(net.hash.HasPolygons);
    a->IsDrawnN = false; // the only owner goes
    // Once the only owner is deleted, UpdateRectangle clears HasPolygons.
    a->UpdateRectangle(net.hash);
    EXPECT_FALSE(net.hash.HasPolygons);
}

TEST(Labels, PatternsAndMatching) {
    struct Case {
        const char* pattern;
        const char* label;
        bool matches;
    };
    // '?' matches any character, or nothing at the end of the label. Trailing spaces of a label
    // are ignored, and case must agree.
    const Case cases[] = {
        {"AB?", "AB", true},  {"AB", "ABC", false}, {"", "", true},      {"", "  ", true},
        {"AB", "AB  ", true}, {"A?C", "ABC", true}, {"ab", "AB", false}, {"ABC", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(THashTable::LabelMatches(c.pattern, c.label), c.matches) << c.pattern << "|" << c.label;
    // '*' becomes '?' filling the pattern to 255 characters, so 'Main*' matches any label starting
    // with Main but not a shorter one. A pattern without '*' is kept as written.
    const std::string star = THashTable::MakeLabelPattern("Main*");
    EXPECT_EQ(star.size(), 255u);
    EXPECT_EQ(star.substr(0, 6), "Main??");
    EXPECT_TRUE(THashTable::LabelMatches(star, "Main Street"));
    EXPECT_FALSE(THashTable::LabelMatches(star, "Mai"));
    EXPECT_EQ(THashTable::MakeLabelPattern("Main"), "Main");
    // totalascii sums character codes modulo 128, ignoring trailing spaces and taking bytes as
    // unsigned: two 255s give 510 mod 128 = 126.
    EXPECT_EQ(THashTable::totalascii("A "), 65);
    EXPECT_EQ(THashTable::totalascii("A"), 65);
    EXPECT_EQ(THashTable::totalascii("\xFF\xFF"), (255 * 2) % 128);
}

TEST(Labels, FindByLabelSerialAndNameTables) {
    Network net;
    TNode* a = net.Node(0, 0);
    TNode* b = net.Node(5000, 0);
    a->alabel = "Main Street";
    b->alabel = "Main Square";
    TLink* l = net.Link(a, b);
    l->LinkData->alabel = "Bridge";
    // The first drawn match in walk order is returned; a lies in the first cell.
    EXPECT_EQ(net.hash.FindNodeByLabel("Main S*", false, nullptr), a);
    a->IsDrawnN = false;
    EXPECT_EQ(net.hash.FindNodeByLabel("Main S*", false, nullptr), b);
    EXPECT_EQ(net.hash.FindNodeByLabel("Main S*", true, nullptr), nullptr); // type 0 excluded
    a->IsDrawnN = true;
    EXPECT_EQ(net.hash.FindLinkByLabel("Bri*", false, nullptr), l);
    // FindLinkBySerial searches from a position, here b's (5000,0), and needs the exact serial.
    EXPECT_EQ(net.hash.FindLinkBySerial(l->LinkData->serial, 5000, 0), l);
    EXPECT_EQ(net.hash.FindLinkBySerial(l->LinkData->serial + 1, 5000, 0), nullptr);

    // Name tables look up exact labels, and after DestroyNameTables every lookup returns nullptr.
    net.hash.BuildNameTables();
    EXPECT_EQ(net.hash.GetTabledNodeName("Main Square"), b);
    EXPECT_EQ(net.hash.GetTabledLinkName("Bridge"), l);
    EXPECT_EQ(net.hash.GetTabledNodeName("Nowhere"), nullptr);
    net.hash.DestroyNameTables();
    EXPECT_EQ(net.hash.GetTabledNodeName("Main Square"), nullptr);
}

TEST(ReplaceNames, OnePassAndCutToThirty) {
    struct Case {
        const char* label;
        const char* from;
        const char* to;
        const char* result;
    };
    // Every occurrence is replaced in one pass over drawn elements, the inserted text is not
    // searched again, and the result is cut to 30 characters. In the last case, 22 + 9 = 31
    // characters are built and the first 30 kept.
    const Case cases[] = {
        {"Main St", "", "X", "Main St"}, // an empty text to replace changes nothing
        {"aaa", "a", "aa", "aaaaaa"},    // replacements are not searched again
        {"St St", "St", "Street", "Street Street"},
        {"abcabc", "bc", "", "aa"},
        {"0123456789", "0", "0123456789012345678901", "012345678901234567890112345678"},
    };
    for (const Case& c : cases) {
        Network net;
        TNode* n = net.Node(0, 0);
        n->alabel = c.label;
        TNode* gone = net.Node(9, 9);
        gone->alabel = c.label;
        gone->IsDrawnN = false;
        // true renames node labels. false renames link labels, and the call returns how many
        // labels it changed.
        net.hash.ReplaceNames(c.from, c.to, true);
        EXPECT_EQ(n->alabel.view(), c.result) << c.label << " " << c.from;
        EXPECT_EQ(gone->alabel.view(), c.label);
    }
    Network links;
    TLink* l = links.Link(links.Node(0, 0), links.Node(1, 1));
    l->LinkData->alabel = "Old Road";
    EXPECT_EQ(links.hash.ReplaceNames("Old", "New", false), 1);
    EXPECT_EQ(l->LinkData->alabel, "New Road");
}

TEST(Schema, ResizingValuesAndStringsReachesTemplates) {
    Network net;
    testing::DefineType(net.doc.NodeDef, 1, "RS");
    testing::DefineType(net.doc.LinkDef, 1, "S");
    net.win.Templates.InitialNode.NType = 1;
    net.win.Templates.InitialLinkRecord.LType = 1;
    // Both nodes go on layer 2 with arrays sized from type 1.
    TNode* a = net.hash.InsertNode(0, 0, 2, true, nullptr, &net.win);
    TNode* b = net.hash.InsertNode(9, 0, 2, true, nullptr, &net.win);
    a->NValue.data()[0] = TValueCell::FromReal(4);
    a->AttString[0] = "kept";
    TLink* aEnd = nullptr;
    net.hash.InsertLink(a, b, &aEnd, nullptr, 1, true, &net.win);
    EXPECT_TRUE(CheckNetwork(net.doc).empty());

    // The node type grows to four values, two of them strings, and the link type loses every
    // attribute.
    testing::DefineType(net.doc.NodeDef, 1, "RSRS");
    testing::DefineType(net.doc.LinkDef, 1, "");
    net.doc.LinkDef.Type(1).atcount = 0;
    // With atcount cleared, ResetStringPosList recomputes where the link type's strings lie.
    net.doc.LinkDef.ResetStringPosList();
    // Elements are resized to the new definitions first, then their strings are refitted, then the
    // window's templates. The checks that follow expect the value and string at index 0 to
    // survive.
    net.hash.ResetAttributeSizes(net.doc.NodeDef);
    net.hash.ResetAttributeSizes(net.doc.LinkDef);
    net.hash.FixStrings();
    net.hash.FitTemplate(net.win);
    EXPECT_TRUE(CheckNetwork(net.doc).empty()) << CheckNetwork(net.doc).front();
    ASSERT_EQ(a->NValue.Count(), 4);
    EXPECT_EQ(a->NValue.data()[0].Real(), 4.0);
    EXPECT_EQ(a->AttString[0], "kept");
    EXPECT_EQ(net.win.Templates.InitialNode.NValue.Count(), 4);
    EXPECT_EQ(net.win.Templates.InitialNode.AttString.Count(), 2);
    // A link whose type has no attributes holds no value array at all.
    EXPECT_EQ(aEnd->LinkData->LValue.data(), nullptr);
    EXPECT_EQ(aEnd->LinkData->AttString.Count(), 0);
}

TEST(Touch, CellBoxesWithMargins) {
    Network net;
    net.win.XScroll = 0;
    net.win.YScroll = 0;
    // NodeWorstSize 3 is the leading 3 of the margin sum below.
    net.win.NodeWorstSize = 3;
    TNode* a = net.Node(100, 100);
    TNode* b = net.Node(5000, 100);
    net.Link(a, b);
    const std::int32_t cellA = net.hash.IndexOf(net.hash.CellOf(*a));
    const std::int32_t cellB = net.hash.IndexOf(net.hash.CellOf(*b));
    const TWorstSizes worst{3, 0};
    TCellTouch t;
    // Just right of cell A's box plus margins (3 + 8 + max(0 + 20, 3) = 31).
    net.hash.Touch(net.win, TRect{1600 + 30, 0, 1700, 10}, false, worst, t);
    EXPECT_TRUE(t.Has(cellA, TCellTouch::Nodes));
    EXPECT_TRUE(t.Has(cellA, TCellTouch::Links)); // the link reaches out to x 5000
    EXPECT_FALSE(t.Has(cellB, TCellTouch::Nodes));
    // One unit further, at x 1631, the rectangle is past the 31-unit margin and misses cell A.
    net.hash.Touch(net.win, TRect{1600 + 31, 0, 1700, 10}, false, worst, t);
    EXPECT_FALSE(t.Has(cellA, TCellTouch::Nodes));
    // Another view scrolled by 31 units meets the same rectangle; the first view's
    // answer does not change with it.
    TModelWindow scrolled;
    scrolled.XScroll = -31;
    scrolled.YScroll = 0;
    TCellTouch other;
    // The -31 scroll shifts the same rectangle past the margin for this view only. Its answer goes
    // into its own TCellTouch, and the first view still meets cell A afterwards.
    net.hash.Touch(scrolled, TRect{1600, 0, 1700, 10}, false, worst, other);
    EXPECT_FALSE(other.Has(cellA, TCellTouch::Nodes));
    net.hash.Touch(net.win, TRect{1600, 0, 1700, 10}, false, worst, t);
    EXPECT_TRUE(t.Has(cellA, TCellTouch::Nodes));
    net.win.IsPlotting = true;
    net.hash.Touch(net.win, TRect{0, 0, 10, 10}, false, worst, t); // nothing while plotting
    EXPECT_FALSE(t.Has(cellA, TCellTouch::Nodes));
    net.win.IsPlotting = false;
    net.hash.Touch(net.win, TRect{0, 0, 0, 0}, true, worst, t);
    // With the fourth argument true, even a zero rectangle far from cell B marks it for both nodes
    // and links.
    EXPECT_TRUE(t.Has(cellB, TCellTouch::Nodes) && t.Has(cellB, TCellTouch::Links));
}

TEST(RebuildCells, RefilesEverythingInPlace) {
    Network net;
    TNode* a = net.Node(-10, -10);
    TNode* b = net.Node(3000, 20);
    TNode* c = net.Node(3000, 20);
    TLink* l = net.Link(a, b, {{1000, 1000}});
    net.Polygon(a, {a, b, l->LinkData->ShapePoints[0]});
    const THashTable* before = &net.hash;
    // RebuildCells refiles into the same table object and sets the x and y sizes separately.
    net.hash.RebuildCells(100, 50);
    EXPECT_EQ(&net.hash, before);
    EXPECT_EQ(net.hash.MyXCellSize, 100);
    EXPECT_EQ(net.hash.MyYCellSize, 50);
    EXPECT_TRUE(CheckNetwork(net.doc).empty()) << CheckNetwork(net.doc).front();
    TNode* n = nullptr;
    // c, stacked on b, is still found by its serial after refiling.
    ASSERT_TRUE(net.hash.SearchInput(n, 3000, 20, c->snumb));
    EXPECT_EQ(n, c);
    // xdist is 3010, the span from NodeXMin -10 to NodeXMax 3000.
    EXPECT_EQ(net.hash.CellOf(*a)->xdist, 3010);
    EXPECT_EQ(net.hash.NodeXMin, -10);
    EXPECT_EQ(net.hash.NodeXMax, 3000);
    net.hash.RebuildCells(0, -5); // sizes are kept within 16 .. 32767
    // A size of 0 is raised to kMinCellSize.
    EXPECT_EQ(net.hash.MyXCellSize, kMinCellSize);
    EXPECT_TRUE(CheckNetwork(net.doc).empty());
}

// Random networks with stacked points, bends and shared polygon vertices stay sound
// and findable when re-celled to any size.
TEST(RebuildCells, RandomNetworksStaySoundAtEverySize) {
    // Three fixed seeds make the random networks repeatable.
    for (unsigned seed = 1; seed <= 3; ++seed) {
        Network net;
        std::mt19937 rng(seed);
        // Coordinates fall in -5000..5000.
        auto coord = [&] { return static_cast<std::int32_t>(rng() % 10001) - 5000; };
        std::vector<TNode*> nodes;
        for (int i = 0; i < 200; ++i) {
            // About one node in eight is stacked on an earlier one.
            if (i > 0 && rng() % 8 == 0) { // stacked on an earlier node
                const TNode* under = nodes[rng() % nodes.size()];
                nodes.push_back(net.Node(under->x_cent, under->y_cent));
            } else {
                nodes.push_back(net.Node(coord(), coord()));
            }
        }
        // points gathers every filed point, nodes first and then each bend as it is made, so the
        // filed count can be checked.
        std::vector<TNetworkPoint*> points(nodes.begin(), nodes.end());
        for (int i = 0; i < 300; ++i) {
            TNode* a = nodes[rng() % nodes.size()];
            TNode* b = nodes[rng() % nodes.size()];
            TLink* existing = nullptr;
            // Self links and second links on a pair are skipped, since CheckNetwork flags both.
            // FindLink finds a link made in either direction.
            if (a == b || a->LinkList.FindLink(b, existing)) continue;
            TLink* l = net.Link(a, b);
            for (unsigned k = rng() % 4; k > 0; --k) {
                // A bend goes anywhere from the front to the end of the link's bend list.
                const std::int32_t at =
                    static_cast<std::int32_t>(rng() % (l->LinkData->ShapePoints.Count() + 1));
                points.push_back(net.hash.InsertShapePoint(coord(), coord(), l, at));
            }
        }
        for (int i = 0; i < 10; ++i) {
            TNode* owner = nodes[rng() % nodes.size()];
            for (int k = 0; k < 5; ++k)
                AddPolygonPoint(*owner, *points[rng() % points.size()]);
            owner->UpdateRectangle(net.hash);
        }
        for (int i = 0; i < 20; ++i)
            nodes[rng() % nodes.size()]->IsDrawnN = false; // links stay drawn
        // Their links are then deleted too, since CheckNetwork flags a drawn link with a deleted
        // end.
        for (TNode* n : nodes)
            if (!n->IsDrawnN)
                for (TLink* l : n->LinkList)
                    l->LinkData->IsDrawnL = false;
        // fixrectangles recomputes the rectangles before the first check.
        net.hash.fixrectangles();
        ASSERT_EQ(testing::Joined(CheckNetwork(net.doc)), "") << "seed " << seed;

        // Sizes run from the smallest to the largest allowed and back to the default. At each size
        // every point must be filed once, and every node must be found by its serial.
        for (std::int32_t size : {16, 100, 1600, 32767, 1600}) {
            net.hash.RebuildCells(size, size);
            ASSERT_EQ(testing::Joined(CheckNetwork(net.doc)), "") << "seed " << seed << " size " << size;
            std::size_t filed = 0;
            net.hash.ForEachPoint([&](const THashEntry&, TNetworkPoint&) { ++filed; });
            EXPECT_EQ(filed, points.size());
            for (TNode* n : nodes) {
                TNode* found = nullptr;
                ASSERT_TRUE(net.hash.SearchInput(found, n->x_cent, n->y_cent, n->snumb));
                EXPECT_EQ(found, n);
            }
        }
    }
}

// Links filed some links behind where they are given come out as filing each at once
// makes them: the same serials, rectangles and order in every node's list. A filer
// told to stop keeps the link it was filing and drops the ones still waiting.
TEST(LinkFiler, FilesInTheOrderGivenAndDropsWhatWaitsWhenStopped) {
    // Three copies share one set of node positions. direct files each link at once, ahead files
    // through a TLinkFiler, and stopped files through a filer whose callback stops it.
    Network direct, ahead, stopped;
    std::vector<TNode*> directNodes, aheadNodes, stoppedNodes;
    std::mt19937 rng(11);
    for (int i = 0; i < 40; ++i) {
        const auto x = static_cast<std::int32_t>(rng() % 20001) - 10000;
        const auto y = static_cast<std::int32_t>(rng() % 20001) - 10000;
        directNodes.push_back(direct.Node(x, y));
        aheadNodes.push_back(ahead.Node(x, y));
        stoppedNodes.push_back(stopped.Node(x, y));
    }
    std::vector<std::pair<std::size_t, std::size_t>> pairs; // a network joins two nodes once
    std::set<std::pair<std::size_t, std::size_t>> joined;
    // Each unordered pair is kept once, drawn from 5 * kAhead tries.
    for (int i = 0; i < 5 * TLinkFiler::kAhead; ++i)
        if (const std::size_t a = rng() % 40, b = rng() % 40;
            a != b && joined.insert(std::minmax(a, b)).second)
            pairs.emplace_back(a, b);

    TLinkFiler filer(ahead.hash);
    std::vector<std::int32_t> serials; // as the filer reports them
    // The callback checks that each filed link arrives with a slot in range and both of its ends,
    // records the serial, and returns true to go on.
    const auto filed = [&](std::int32_t slot, TLinkValues* link, TLink* aEnd, TLink* bEnd) {
        EXPECT_TRUE(slot >= 0 && slot < TLinkFiler::kAhead);
        EXPECT_TRUE(link && aEnd && bEnd && aEnd->LinkData == link && bEnd->LinkData == link);
        serials.push_back(link ? link->serial : -1);
        return true;
    };
    for (const auto& [a, b] : pairs) {
        direct.hash.InsertLink(directNodes[a], directNodes[b], nullptr, nullptr, 0, false);
        // Add returns a negative value only once filing has been stopped.
        ASSERT_GE(filer.Add(aheadNodes[a], aheadNodes[b], filed), 0);
    }
    const auto& [lastA, lastB] = pairs.back();
    // The last pair is still waiting, and Waiting finds it with the nodes given in either order.
    EXPECT_TRUE(filer.Waiting(aheadNodes[lastB], aheadNodes[lastA]));
    // Flush files every link still waiting.
    ASSERT_TRUE(filer.Flush(filed));
    EXPECT_FALSE(filer.Waiting(aheadNodes[lastA], aheadNodes[lastB]));

    ASSERT_EQ(serials.size(), pairs.size());
    // Serials run 1, 2, ... in the order the pairs were given.
    for (std::size_t i = 0; i < serials.size(); ++i)
        EXPECT_EQ(serials[i], static_cast<std::int32_t>(i + 1));
    EXPECT_EQ(ahead.doc.Counts.NumberOfLinks, direct.doc.Counts.NumberOfLinks);
    EXPECT_EQ(testing::Joined(CheckNetwork(ahead.doc)), "");
    const auto index = [](const std::vector<TNode*>& nodes, const TNode* n) {
        return std::find(nodes.begin(), nodes.end(), n) - nodes.begin();
    };
    // Every node's list matches the direct network entry by entry: A-end flag, serial, far node by
    // index and link rectangle. The cells' link rectangles match as well.
    for (std::size_t i = 0; i < aheadNodes.size(); ++i) {
        const TLinkList& want = directNodes[i]->LinkList;
        const TLinkList& got = aheadNodes[i]->LinkList;
        ASSERT_EQ(got.Count(), want.Count()) << "node " << i;
        for (std::int32_t k = 0; k < got.Count(); ++k) {
            EXPECT_EQ(got.IsAEndAt(k), want.IsAEndAt(k));
            EXPECT_EQ(got[k]->LinkData->serial, want[k]->LinkData->serial);
            EXPECT_EQ(index(aheadNodes, got[k]->OppEndNode()), index(directNodes, want[k]->OppEndNode()));
            EXPECT_EQ(got[k]->LinkData->LinkRect, want[k]->LinkData->LinkRect);
        }
        EXPECT_EQ(ahead.hash.CellOf(*aheadNodes[i])->linkcomprectangle,
                  direct.hash.CellOf(*directNodes[i])->linkcomprectangle);
    }

    // Stopped at the fifth link filed: the links given after it are not filed.
    TLinkFiler stopping(stopped.hash);
    std::size_t calls = 0;
    // The callback returns false on its fifth call.
    const auto stopAtFive = [&](std::int32_t, TLinkValues*, TLink*, TLink*) { return ++calls < 5; };
    std::size_t given = 0;
    for (; given < pairs.size(); ++given)
        if (stopping.Add(stoppedNodes[pairs[given].first], stoppedNodes[pairs[given].second], stopAtFive) < 0)
            break;
    // Nothing is filed until kAhead links wait, and each further Add files one. So the fifth
    // filing comes with the Add at index kAhead + 4, and that Add returns a negative value.
    EXPECT_EQ(given, TLinkFiler::kAhead + 4u) << "the fifth is filed when the slots have run out";
    EXPECT_EQ(calls, 5u);
    EXPECT_EQ(stopped.doc.Counts.NumberOfLinks, 5);
    // Pair 6 was given before the stop but not yet filed, so it is dropped instead of left
    // waiting.
    EXPECT_FALSE(stopping.Waiting(stoppedNodes[pairs[6].first], stoppedNodes[pairs[6].second]));
    // After the stop, Flush has nothing left to file.
    EXPECT_TRUE(stopping.Flush());
    EXPECT_EQ(stopped.doc.Counts.NumberOfLinks, 5);
    EXPECT_EQ(testing::Joined(CheckNetwork(stopped.doc)), "");
}

TEST(BalanceCells, HalvesSpreadPointsAndStopsOnStackedOnes) {
    Network spread;
    spread.hash.MaxPointsPerCell = 64;
    for (int i = 0; i < 100; ++i) {
        // BalanceCells runs before each insert, as the reader does.
        spread.hash.BalanceCells();
        ASSERT_NE(spread.Node(i * 15, (i % 10) * 15), nullptr) << i;
    }
    spread.hash.BalanceCells();
    // 100 points spread over 1485 by 135 units all fall in one 1600-unit cell, more than 64. The
    // cells are halved until no list reaches 64.
    EXPECT_TRUE(spread.hash.CellsHalved);
    EXPECT_LT(spread.hash.MaxNodeListSize(), 64);
    EXPECT_TRUE(CheckNetwork(spread.doc).empty());

    // Coincident points: halving cannot separate them. The reader balances before
    // every node; this must end, keep the cells at least 16 units wide, and refuse
    // the point that would overfill the cell.
    Network stacked;
    stacked.hash.MaxPointsPerCell = 2000;
    int placed = 0;
    for (int i = 0; i < 200000; ++i) {
        stacked.hash.BalanceCells();
        if (!stacked.Node(7, 7)) break;
        ++placed;
    }
    // Insertion stops at MaxPointsPerCell, 2000, since no halving separates points at (7,7).
    EXPECT_EQ(placed, 2000);
    EXPECT_GE(stacked.hash.MyXCellSize, kMinCellSize);
    // HalvingStuck records that halving could not separate them.
    EXPECT_TRUE(stacked.hash.HalvingStuck);
    EXPECT_EQ(stacked.doc.Counts.NumberOfNodes, 2000);

    Network many;
    many.hash.MaxCellCount = 8;
    for (int i = 0; i < 20; ++i) {
        many.hash.BalanceCells();
        ASSERT_NE(many.Node(i * 1600, 0), nullptr) << i;
    }
    // Twenty nodes, one per 1600-unit cell, would exceed MaxCellCount 8, so the cells are doubled
    // until fewer than 8 remain.
    EXPECT_TRUE(many.hash.CellsDoubled);
    EXPECT_LT(many.hash.Count(), 8);
    EXPECT_TRUE(CheckNetwork(many.doc).empty());
}

} // namespace
} // namespace zr
