// Bulk filing (points appended to their cells, each cell put in order once) must give
// the order that filing the points one at a time gives: that order is the file's.
// Every row builds one network both ways and compares them cell by cell, point by
// point, and the files they write byte for byte.
#include "app/NetworkGenerator.h"
#include "files/NetworkFile.h"
#include "model/CheckNetwork.h"
#include "sketch/SketchPadWindow.h"

#include "core/FileText.h"
#include "core/SampleNetwork.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace zr {
namespace {

// The cell size, then every cell's points in table order, each named by its kind, its
// serial (a shape point by its link's end serials and its place in the link) and its
// position.
std::string CellOrder(const THashTable& h) {
    std::ostringstream out;
    out << h.MyXCellSize << "x" << h.MyYCellSize << "\n";
    for (const THashEntry* c : h) {
        out << "cell " << c->MyKey.whole << ":";
        for (const TNetworkPoint* p : c->NodeList) {
            if (const TNode* n = p->AsNode()) {
                out << " n" << n->snumb;
            } else {
                const TShapePoint* s = p->AsShapePoint();
                const TLinkValues& l = *s->MyLink->LinkData;
                out << " s" << l.AEnd->snumb << "-" << l.BEnd->snumb << "#" << l.ShapePoints.IndexOf(s);
            }
            out << "@" << p->x_cent << "," << p->y_cent;
        }
        out << "\n";
    }
    return out.str();
}

std::string Written(TSketchPadWindow& w) {
    return NetworkText(w.Document(), w, w.Settings, nullptr, kCurrentVersion);
}

// A generated network: its cell order and file, and the file after stacked points were
// added (every seventh node gets a second node at its position, linked to the next
// node through shape points lying on the node after that and on the stack itself).
struct TGenerated {
    std::string order, plain, stacked;
};

TGenerated Generated(std::uint64_t seed) {
    TSketchPadWindow w;
    EXPECT_TRUE(GenerateNetwork(w, {3000, seed}));
    THashTable& h = w.Document().Hash;
    EXPECT_EQ(CheckNetwork(w.Document()), std::vector<std::string>{});
    TGenerated g;
    // Written first: the serials become those of the file.
    g.plain = Written(w);
    g.order = CellOrder(h);
    std::vector<TNode*> nodes;
    h.ForEachNode([&](const THashEntry&, TNode& n) { nodes.push_back(&n); });
    for (std::size_t i = 0; i + 2 < nodes.size(); i += 7) {
        TNode* stacked = h.InsertNode(nodes[i]->x_cent, nodes[i]->y_cent, 0, false);
        TLink* aEnd = nullptr;
        EXPECT_NE(h.InsertLink(stacked, nodes[i + 1], &aEnd, nullptr, 0, false), nullptr);
        h.InsertShapePoint(nodes[i + 2]->x_cent, nodes[i + 2]->y_cent, aEnd, 0);
        h.InsertShapePoint(stacked->x_cent, stacked->y_cent, aEnd, 1);
    }
    g.stacked = Written(w);
    return g;
}

// Nodes at 437 positions, about five to a position, filed in a scattered order in
// front of the points already there (as an edit files them), linked in threes through
// shape points on nodes.
void InsertScattered(TSketchPadWindow& w) {
    THashTable& h = w.Document().Hash;
    const TBulkFiling bulk(h);
    std::vector<TNode*> nodes;
    for (std::int32_t i = 0; i < 2000; ++i) {
        h.BalanceCells();
        TNode* n = h.InsertNode((i * 7919) % 23 * 347 - 4000, (i * 104729) % 19 * 389 - 3000, 0, false);
        ASSERT_NE(n, nullptr);
        nodes.push_back(n);
    }
    for (std::size_t i = 0; i + 2 < nodes.size(); i += 3) {
        TLink* aEnd = nullptr;
        ASSERT_NE(h.InsertLink(nodes[i], nodes[i + 1], &aEnd, nullptr, 0, false), nullptr);
        h.InsertShapePoint(nodes[i + 2]->x_cent, nodes[i + 2]->y_cent, aEnd, 0);
        h.InsertShapePoint(nodes[i]->x_cent + 5, nodes[i]->y_cent, aEnd, 1);
    }
}

TEST(BulkFilingTest, GivesTheOrderOfFilingOneAtATime) {
    const std::string sample = testing::FileText(testing::kSampleNetwork);
    const std::string town = testing::FileText(std::filesystem::path(ZR_SOURCE_DIR) / "samples" / "town.dta");
    ASSERT_FALSE(sample.empty());
    ASSERT_FALSE(town.empty());
    const TGenerated generated[3] = {Generated(1), Generated(2), Generated(3)};
    // The generator files in bulk too. Without stacked points the order does not
    // depend on where equal keys go: its file, read one at a time, gives it back.
    for (const TGenerated& g : generated) {
        TSketchPadWindow w;
        w.Document().Hash.BulkFiling = false;
        ASSERT_EQ(ReadNetworkText(g.plain, w.Document(), w, w.Settings, testing::SampleReadOptions()).status,
                  fsOk);
        EXPECT_EQ(CellOrder(w.Document().Hash), g.order);
    }

    const auto read = [](const std::string& text, bool append = false) {
        return [text, append](TSketchPadWindow& w) {
            TReadOptions o = testing::SampleReadOptions();
            o.append = append;
            const TReadResult r = ReadNetworkText(text, w.Document(), w, w.Settings, o);
            ASSERT_EQ(r.status, fsOk) << r.detail;
        };
    };
    struct Row {
        const char* what;
        std::vector<std::function<void(TSketchPadWindow&)>> steps;
        std::int32_t cellLimit;
        bool halves;
    };
    const Row rows[] = {
        {"sample", {read(sample)}, kMaxCellPoints, false},
        {"town, small cells", {read(town)}, 12, true},
        {"generated 1", {read(generated[0].stacked)}, kMaxCellPoints, false},
        {"generated 2, halving", {read(generated[1].stacked)}, 24, true},
        {"generated 3, halving", {read(generated[2].stacked)}, 16, true},
        {"town appended onto itself", {read(town), read(town, true)}, kMaxCellPoints, false},
        {"generated appended onto the sample, halving",
         {read(sample), read(generated[0].stacked, true)},
         20,
         true},
        {"inserted in front of equal keys, halving", {InsertScattered}, 30, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TSketchPadWindow bulk, single;
        for (TSketchPadWindow* w : {&bulk, &single}) {
            THashTable& h = w->Document().Hash;
            h.MaxPointsPerCell = row.cellLimit;
            h.BulkFiling = w == &bulk;
            for (const auto& step : row.steps)
                step(*w);
        }
        const THashTable& h = bulk.Document().Hash;
        EXPECT_EQ(h.MyXCellSize < kDefaultCellSize, row.halves) << h.MyXCellSize;
        EXPECT_EQ(CellOrder(h), CellOrder(single.Document().Hash));
        EXPECT_EQ(CheckNetwork(bulk.Document()), std::vector<std::string>{});
        EXPECT_TRUE(Written(bulk) == Written(single));
    }
}

} // namespace
} // namespace zr
