// The table's fast lookups against the plain walks they replace: the pointer search
// over the cell index, the label searches over their index and the name tables over
// their chains, each compared with the straightforward algorithm on random networks.

#include "model/HashTable.h"

#include "core/model/NetworkFixture.h"
#include "model/CheckNetwork.h"
#include "model/History.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace zr {
namespace {

using testing::Network;

// The pointer search position by position, through the cell list's own binary search.
bool PlainPosition(const THashTable& h, const TModelWindow& view, std::int32_t a, std::int32_t b, bool shapes,
                   TNode*& node, TShapePoint*& shapePoint) {
    const THashEntry* cell = h.Address(a, b);
    if (!cell) return false;
    std::int32_t i = 0;
    const std::int32_t k = MyKeyRecord::Make(a - cell->x1, b - cell->y1).whole;
    if (!cell->NodeList.Search(k, i)) return false;
    const TNodeList& list = cell->NodeList;
    for (; i < list.Count() && list[i]->MyKey.whole == k; ++i) {
        TNetworkPoint* p = list[i];
        if (!p->IsDrawnN) continue;
        if (TShapePoint* s = p->AsShapePoint()) {
            if (shapes && s->MyLink && s->MyLink->LinkData && s->MyLink->LinkData->IsDrawnL) {
                shapePoint = s;
                return true;
            }
            continue;
        }
        TNode* n = p->AsNode();
        if (!n->ValidLayer(view)) return false;
        node = n;
        return true;
    }
    return false;
}

bool PlainSearchMe(const THashTable& h, const TModelWindow& view, TNode*& node, TShapePoint*& shapePoint,
                   std::int32_t x, std::int32_t y, bool once, bool shapes) {
    node = nullptr;
    shapePoint = nullptr;
    bool found = PlainPosition(h, view, x, y, shapes, node, shapePoint);
    if (!once) {
        const std::int32_t extent = std::max<std::int32_t>(1, view.NodeExtent);
        for (std::int32_t r = 1; !found && r <= extent; ++r) {
            for (std::int32_t px = x - r; !found && px <= x + r; ++px)
                found = PlainPosition(h, view, px, y - r, shapes, node, shapePoint);
            for (std::int32_t px = x - r; !found && px <= x + r; ++px)
                found = PlainPosition(h, view, px, y + r, shapes, node, shapePoint);
            for (std::int32_t py = y - r + 1; !found && py <= y + r - 1; ++py)
                found = PlainPosition(h, view, x - r, py, shapes, node, shapePoint);
            for (std::int32_t py = y - r + 1; !found && py <= y + r - 1; ++py)
                found = PlainPosition(h, view, x + r, py, shapes, node, shapePoint);
        }
    }
    return shapes ? (node || shapePoint) : node != nullptr;
}

// A crowded random network around (cx, cy): stacked nodes, shape points, deleted
// nodes and links, nodes on three layers.
std::vector<TNode*> Crowd(Network& net, std::mt19937& rng, std::int32_t cx, std::int32_t cy) {
    auto near = [&](std::int32_t c) { return c + static_cast<std::int32_t>(rng() % 61) - 30; };
    std::vector<TNode*> nodes;
    for (int i = 0; i < 300; ++i) {
        const bool stacked = !nodes.empty() && rng() % 6 == 0;
        const TNode* under = stacked ? nodes[rng() % nodes.size()] : nullptr;
        TNode* n = net.Node(under ? under->x_cent : std::clamp(near(cx), -kCoordinateLimit, kCoordinateLimit),
                            under ? under->y_cent : std::clamp(near(cy), -kCoordinateLimit, kCoordinateLimit),
                            static_cast<std::uint8_t>(1 + rng() % 3));
        if (n) nodes.push_back(n);
    }
    for (int i = 0; i < 150; ++i) {
        TNode* a = nodes[rng() % nodes.size()];
        TNode* b = nodes[rng() % nodes.size()];
        TLink* l = net.Link(a, b);
        for (unsigned k = rng() % 3; k > 0; --k) {
            const TNode* on = rng() % 3 == 0 ? nodes[rng() % nodes.size()] : nullptr; // on a node
            net.hash.InsertShapePoint(
                on ? on->x_cent : std::clamp(near(cx), -kCoordinateLimit, kCoordinateLimit),
                on ? on->y_cent : std::clamp(near(cy), -kCoordinateLimit, kCoordinateLimit), l,
                l->LinkData->ShapePoints.Count());
        }
        if (rng() % 5 == 0) l->LinkData->IsDrawnL = false;
    }
    for (int i = 0; i < 30; ++i)
        nodes[rng() % nodes.size()]->IsDrawnN = false;
    return nodes;
}

TEST(SearchMe, CellByCellFindsWhatThePositionWalkFinds) {
    Network net;
    std::mt19937 rng(7);
    const std::vector<std::pair<std::int32_t, std::int32_t>> centres = {
        {0, 0},
        {kCoordinateLimit - 10, -kCoordinateLimit + 10},
        {-kCoordinateLimit + 5, kCoordinateLimit - 5}};
    for (const auto& [cx, cy] : centres)
        Crowd(net, rng, cx, cy);
    net.win.selectedlayers[3] = 0; // layer 3 hidden
    // Cells smaller than the rings, about their size and much larger; cell edges at
    // both signs of every axis.
    for (std::int32_t size : {16, 24, 1600}) {
        net.hash.RebuildCells(size, size);
        for (int i = 0; i < 6000; ++i) {
            const auto& [cx, cy] = centres[rng() % centres.size()];
            const std::int32_t x = cx + static_cast<std::int32_t>(rng() % 81) - 40;
            const std::int32_t y = cy + static_cast<std::int32_t>(rng() % 81) - 40;
            net.win.NodeExtent = static_cast<std::int32_t>(rng() % 12);
            const bool once = rng() % 8 == 0, shapes = rng() % 2 == 0;
            TNode *n = nullptr, *want = nullptr;
            TShapePoint *s = nullptr, *wantShape = nullptr;
            const bool expected = PlainSearchMe(net.hash, net.win, want, wantShape, x, y, once, shapes);
            ASSERT_EQ(net.hash.SearchMe(net.win, n, s, x, y, once, shapes), expected)
                << size << " at " << x << "," << y << " extent " << net.win.NodeExtent;
            ASSERT_EQ(n, want) << size << " at " << x << "," << y;
            ASSERT_EQ(s, wantShape) << size << " at " << x << "," << y;
        }
    }
}

// The search from a guess gives the binary search's answer from every guess, in lists
// shorter and longer than its window, with stacked keys and keys beyond both ends.
TEST(SearchMe, SearchFromAGuessAnswersAsTheBinarySearch) {
    for (const std::int32_t points : {0, 1, 5, 16, 17, 40, 200}) {
        Network net;
        std::mt19937 rng(static_cast<unsigned>(points));
        for (std::int32_t i = 0; i < points; ++i) {
            const TNode* under = i > 0 && rng() % 4 == 0 ? net.hash.At(0)->NodeList[0]->AsNode() : nullptr;
            net.Node(under ? under->x_cent : 100 + static_cast<std::int32_t>(rng() % 30),
                     under ? under->y_cent : 100 + static_cast<std::int32_t>(rng() % 30));
        }
        static const TNodeList none;
        const TNodeList& list = net.hash.Count() ? net.hash.At(0)->NodeList : none;
        for (std::int32_t y = 99; y <= 130; ++y)
            for (std::int32_t x = 99; x <= 130; x += 3) {
                const std::int32_t k = MyKeyRecord::Make(x, y).whole;
                for (std::int32_t guess = -3; guess <= list.Count() + 3; ++guess)
                    ASSERT_EQ(list.LowerIndexNear(k, guess), list.LowerIndex(k))
                        << points << " points, key " << x << "," << y << ", guess " << guess;
            }
    }
}

// Cells made in row order, backwards, in a spiral and with a far outlier (the grid of
// cells growing on every side, given up when sparse and made again), then re-celled:
// every position's cell is the one a walk of the cells finds.
TEST(CellLookup, EveryPositionFindsItsCellWhicheverOrderTheCellsCameIn) {
    const auto cellOf = [](const THashTable& h, std::int32_t x, std::int32_t y) -> const THashEntry* {
        for (const THashEntry* c : h)
            if (x >= c->x1 && x <= c->x2 && y >= c->y1 && y <= c->y2) return c;
        return nullptr;
    };
    std::vector<std::pair<std::int32_t, std::int32_t>> rows, spiral;
    for (std::int32_t j = -6; j <= 6; ++j)
        for (std::int32_t i = -6; i <= 6; ++i)
            rows.emplace_back(i, j);
    for (std::int32_t r = 0, x = 0, y = 0; r <= 6; ++r)
        for (std::int32_t j = -r; j <= r; ++j)
            for (std::int32_t i = -r; i <= r; ++i)
                if (std::max(std::abs(i), std::abs(j)) == r) spiral.emplace_back(x + i, y + j);
    std::vector<std::pair<std::int32_t, std::int32_t>> backwards(rows.rbegin(), rows.rend());
    std::vector<std::pair<std::int32_t, std::int32_t>> outlier = rows;
    outlier.insert(outlier.begin() + 40, {300, -310});
    for (const auto* order : {&rows, &backwards, &spiral, &outlier}) {
        Network net;
        net.hash.RebuildCells(100, 100); // a cell for every node
        for (const auto& [i, j] : *order)
            ASSERT_TRUE(net.Node(i * 100 + 7, j * 100 + 3));
        ASSERT_EQ(net.hash.Count(), static_cast<std::int32_t>(order->size()));
        for (std::int32_t size : {100, 50, 1600}) {
            if (size != 100) net.hash.RebuildCells(size, size);
            for (std::int32_t y = -800; y <= 800; y += 37)
                for (std::int32_t x = -800; x <= 800; x += 41)
                    ASSERT_EQ(net.hash.Address(x, y), cellOf(net.hash, x, y))
                        << x << "," << y << " size " << size;
            ASSERT_EQ(net.hash.Address(30007, -31007), cellOf(net.hash, 30007, -31007));
        }
    }
}

// The searches read a cell's keys and points from the grid's copy of its head: that copy
// follows the cells through bulk filing (unsettled cells are searched through the cell),
// and through edits that make cells, move points between cells and rebuild the cells,
// undone and redone.
TEST(CellLookup, SearchesFollowTheCellsThroughBulkFilingUndoAndRedo) {
    Network net;
    std::mt19937 rng(11);
    std::vector<TNode*> nodes;
    const auto place = [&] { return static_cast<std::int32_t>(rng() % 6000) - 3000; };
    const auto expectFound = [&](const char* when) {
        ASSERT_EQ(testing::Joined(CheckNetwork(net.doc)), "") << when;
        for (TNode* n : nodes) {
            if (!net.hash.CellOf(*n) || net.hash.CellOf(*n)->NodeList.IndexOf(n) < 0) continue;
            TNode* found = nullptr;
            ASSERT_TRUE(net.hash.SearchInput(found, n->x_cent, n->y_cent, n->snumb)) << when;
            ASSERT_EQ(found, n) << when;
            TShapePoint* s = nullptr;
            ASSERT_TRUE(net.hash.SearchMe(net.win, found, s, n->x_cent, n->y_cent, true, false)) << when;
            EXPECT_EQ(found->x_cent, n->x_cent) << when;
        }
    };
    {
        TBulkFiling bulk(net.hash);
        for (int i = 0; i < 400; ++i)
            nodes.push_back(net.Node(place(), place()));
        // Not yet in order: such a cell is searched through the cell, whose whole list
        // the search by serial reads.
        TNode* found = nullptr;
        EXPECT_TRUE(
            net.hash.SearchInput(found, nodes.back()->x_cent, nodes.back()->y_cent, nodes.back()->snumb));
        EXPECT_EQ(found, nodes.back());
    }
    expectFound("after bulk filing");

    auto command = std::make_unique<THistoryCommand>(net.doc);
    net.hash.Journal = command.get();
    for (int i = 0; i < 50; ++i) // new cells far out, and points moved between cells
        nodes.push_back(net.Node(place() * 20, place() * 20));
    for (int i = 0; i < 50; ++i) {
        TNode* n = nodes[rng() % nodes.size()];
        ASSERT_TRUE(net.hash.RemovePoint(*n));
        n->x_cent = place();
        n->y_cent = place();
        ASSERT_TRUE(net.hash.FilePoint(*n));
    }
    net.hash.RebuildCells(200, 300);
    net.hash.Journal = nullptr;
    expectFound("after the edit");
    for (int round = 0; round < 2; ++round) {
        command->Undo();
        expectFound("undone");
        command->Redo();
        expectFound("redone");
    }
}

// The label searches as plain walks of the network.
TNode* PlainNodeByLabel(const THashTable& h, std::string_view text, bool typed, const TSearchFilter* f) {
    const std::string pattern = THashTable::MakeLabelPattern(text);
    TNode* found = nullptr;
    h.ForEachNode([&](const THashEntry&, TNode& n) {
        if (found || !n.IsDrawnN) return;
        if (typed && (n.NType == 0 || (f && !f->TypeSelected(true, n.NType)))) return;
        if (THashTable::LabelMatches(pattern, n.alabel)) found = &n;
    });
    return found;
}

TLink* PlainLinkByLabel(const THashTable& h, std::string_view text, bool typed) {
    const std::string pattern = THashTable::MakeLabelPattern(text);
    TLink* found = nullptr;
    h.ForEachNode([&](const THashEntry&, TNode& n) {
        for (TLink* l : n.LinkList) {
            const TLinkValues* d = l->LinkData;
            if (found || !l->IsAEnd || !d || !d->IsDrawnL || (typed && d->LType == 0)) continue;
            if (THashTable::LabelMatches(pattern, d->alabel)) found = l;
        }
    });
    return found;
}

// The name tables' answer: the first drawn element in filing order whose label has
// the name's character sum and matches it.
template <typename E, typename Label>
E* PlainTabled(const std::vector<E*>& filed, std::string_view text, Label label) {
    for (E* e : filed)
        if (THashTable::totalascii(label(*e).view()) == THashTable::totalascii(text) &&
            THashTable::LabelMatches(text, label(*e)))
            return e;
    return nullptr;
}

TEST(Labels, IndexedSearchesAnswerAsTheWalks) {
    Network net;
    std::mt19937 rng(3);
    const std::vector<std::string> labels = {"",       "Main", "Main ", "Main Street", "Mian",
                                             "Bridge", "A",    "AB",    "BA"};
    std::vector<TNode*> nodes = Crowd(net, rng, 0, 0);
    auto relabel = [&] {
        for (TNode* n : nodes) {
            n->alabel = labels[rng() % labels.size()];
            n->NType = static_cast<std::uint8_t>(rng() % 3);
            for (TLink* l : n->LinkList)
                if (l->IsAEnd) {
                    l->LinkData->alabel = labels[rng() % labels.size()];
                    l->LinkData->LType = static_cast<std::uint8_t>(rng() % 2);
                }
        }
    };
    relabel();
    net.hash.LabelsChanged();
    const std::vector<std::string> texts = {"",       "Main", "Main ", "Main*",   "M??n", "Main Street",
                                            "Bridge", "B?",   "A",     "Nowhere", "*"};
    auto compare = [&](const char* when) {
        // Twice: the first search after a change walks, the next ones use the index.
        for (int pass = 0; pass < 2; ++pass)
            for (const std::string& t : texts)
                for (bool typed : {false, true}) {
                    ASSERT_EQ(net.hash.FindNodeByLabel(t, typed, nullptr),
                              PlainNodeByLabel(net.hash, t, typed, nullptr))
                        << when << " '" << t << "'";
                    ASSERT_EQ(net.hash.FindLinkByLabel(t, typed, nullptr),
                              PlainLinkByLabel(net.hash, t, typed))
                        << when << " '" << t << "'";
                }
    };
    compare("first");

    // An edit scope tells the searches of what changed in it, also of elements added.
    {
        TScopedEdit edit(net.doc);
        nodes[5]->alabel = "Fresh";
        nodes[5]->IsDrawnN = true;
        EXPECT_EQ(net.hash.FindNodeByLabel("Fresh", false, nullptr),
                  nodes[5]); // walks while the scope is open
        nodes[7]->alabel = "Later";
        nodes[7]->IsDrawnN = true;
        EXPECT_EQ(net.hash.FindNodeByLabel("Later", false, nullptr),
                  PlainNodeByLabel(net.hash, "Later", false, nullptr));
        TNode* added = net.Node(-1, -1);
        added->alabel = "Added";
    }
    compare("after an edit");
    EXPECT_NE(net.hash.FindNodeByLabel("Added", false, nullptr), nullptr);
    relabel();
    net.hash.LabelsChanged();
    compare("relabelled");
    net.hash.RebuildCells(16, 16); // a new filing order
    compare("re-celled");

    // The name tables: as of their build, first in filing order among the labels of the
    // name's character sum.
    net.hash.BuildNameTables();
    std::vector<TNode*> filedNodes;
    std::vector<TLink*> filedLinks;
    net.hash.ForEachNode([&](const THashEntry&, TNode& n) {
        if (n.IsDrawnN) filedNodes.push_back(&n);
        for (TLink* l : n.LinkList)
            if (l->IsAEnd && l->LinkData->IsDrawnL) filedLinks.push_back(l);
    });
    for (const std::string& t : texts) {
        EXPECT_EQ(net.hash.GetTabledNodeName(t),
                  PlainTabled(filedNodes, t, [](TNode& n) -> TShortText& { return n.alabel; }))
            << "'" << t << "'";
        EXPECT_EQ(net.hash.GetTabledLinkName(t),
                  PlainTabled(filedLinks, t, [](TLink& l) -> TShortText& { return l.LinkData->alabel; }))
            << "'" << t << "'";
    }
    EXPECT_EQ(
        net.hash.GetTabledNodeName("Mian"),
        PlainTabled(filedNodes, std::string_view("Mian"), [](TNode& n) -> TShortText& { return n.alabel; }));
}

} // namespace
} // namespace zr
