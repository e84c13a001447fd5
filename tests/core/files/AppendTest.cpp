/*
 * Tests appending one saved network file into a window that already holds another. SetUp builds
 * and saves add.dta: three nodes, a link with a shape point, a polygon owner, notes on one node,
 * network-wide values, and a template and polygon search of its own. Base gives a window 100 nodes
 * and its own template, polygon search and network-wide values, saves them as base.dta, and keeps
 * that as the current name. The tests then append (or try to) and check serial numbers, polygons,
 * formats, the choice of network-wide values, rollback on a truncated file and the serial ceiling.
 */
#include "app/FileCommands.h"
#include "files/NetworkFile.h"
#include "model/CheckNetwork.h"
#include "model/PolygonList.h"
#include "sketch/SketchPadWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace zr {
namespace {

// Reads in binary so the "\r\n" line ends stay in the text that the tests search and compare byte
// for byte.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Node type 1 with one real attribute, link type 1; network-wide: a real and a string.
void Schema(TSketchPadWindow& w) {
    TNetworkDocument& doc = w.Document();
    doc.NodeDef.Type(1).ename = "Node";
    doc.NodeDef.Type(1).atcount = 1;
    doc.NodeDef.NewAttribute(1, 1).atname = "Size";
    doc.LinkDef.Type(1).ename = "Road";
    TEntityClass& sys = doc.SystemDef;
    sys.Type(1).Att(1)->atname = "Year";
    sys.Type(1).Att(2)->atname = "Scenario";
    sys.Type(1).Att(2)->aformat = 'S';
    sys.Type(1).atcount = 2;
    // Runs after the formats are set, so that it sees slot 2 as a string attribute.
    sys.ResetStringPosList();
}

TNode* Node(TSketchPadWindow& w, std::int32_t x, std::int32_t y, const char* label) {
    // The node type is set after insertion, and the label lets the tests find the node again.
    TNode* n = w.Document().Hash.InsertNode(x, y, 1, false);
    n->NType = 1;
    n->alabel = label;
    return n;
}

class AppendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random seed and the test name go into the directory name, so each test works in its
        // own directory, and TearDown removes it.
        dir_ = std::filesystem::temp_directory_path() /
               ("zr-append-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        // The appended file: an owner whose polygon runs through a node and a shape
        // point, notes on one node, a link with a shape point.
        TSketchPadWindow src;
        Schema(src);
        TNode* a = Node(src, 10000, 10000, "a");
        TNode* b = Node(src, 12000, 10000, "b");
        TNode* owner = Node(src, 11000, 11000, "owner");
        a->SetNotes("appended notes");
        TLink* aEnd = nullptr;
        TLink* bEnd = nullptr;
        // Fills aEnd and bEnd with the link's two ends, and the shape point below hangs off aEnd.
        TLinkValues* l = src.Document().Hash.InsertLink(a, b, &aEnd, &bEnd, 0, false);
        l->LType = 1;
        l->alabel = "appended road";
        TShapePoint* sp = src.Document().Hash.InsertShapePoint(11000, 9000, aEnd, 0);
        // The polygon runs a, shape point, b; the first test checks this order after the append.
        AddPolygonPoint(*owner, *a);
        AddPolygonPoint(*owner, *sp);
        AddPolygonPoint(*owner, *b);
        owner->UpdateRectangle(src.Document().Hash);
        src.Document().Systemwide[0] = TValueCell::FromReal(2040);
        src.Document().systemstrings = {"Appended scenario"};
        // The source's template and polygon search are saved with add.dta, so the first test can
        // show that they do not replace the window's own.
        src.Templates.InitialNode.alabel = "their template";
        src.Settings.PolygonSearchString = "owner";
        src.PolygonSearchNode = owner;
        ASSERT_EQ(src.SaveFile(Path("add.dta")).status, fsOk);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }

    // A window of 100 nodes with a template and polygon search of its own.
    void Base(TSketchPadWindow& w) {
        Schema(w);
        TNode* first = nullptr;
        // A 10 by 10 grid with spacing 100; for example i = 57 lands at (700, 500). All are
        // labelled "base", so appended nodes are the ones with any other label.
        for (int i = 0; i < 100; ++i) {
            TNode* n = Node(w, (i % 10) * 100, (i / 10) * 100, "base");
            if (!first) first = n;
        }
        w.Templates.InitialNode.alabel = "my template";
        w.Templates.InitialNode.EditFormat()->Font = 3;
        w.Templates.InitialNode.SetNotes("template notes");
        w.Templates.InitialNode.IsFeature = true;
        w.Settings.PolygonSearchString = "mine";
        w.PolygonSearchNode = first;
        w.Document().Systemwide[0] = TValueCell::FromReal(2030);
        w.Document().systemstrings = {"Base scenario"};
        ASSERT_EQ(w.SaveFile(Path("base.dta")).status, fsOk);
        // Set after the save, so the tests can check that an append leaves the window's file name
        // alone.
        w.File.CurrentName = Path("base.dta");
    }

    std::filesystem::path dir_;
};

TEST_F(AppendTest, AppendedNodesFollowTheWindowsSerialsWithTheirPolygonsAndFormats) {
    // The same append runs twice, once declining the appended network-wide values and once
    // accepting them.
    for (bool useAppended : {false, true}) {
        TSketchPadWindow w;
        Base(w);
        TNode* search = w.PolygonSearchNode;
        TReadOptions o;
        int asked = 0;
        // Counts how often the reader asks, and the test expects exactly one question per append.
        o.useAppendedSystemValues = [&] {
            ++asked;
            return useAppended;
        };
        const TReadResult r = w.AppendFile(Path("add.dta"), o);
        ASSERT_EQ(r.status, fsOk) << r.detail;
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(CheckNetwork(w.Document()), std::vector<std::string>{});
        EXPECT_EQ(w.File.CurrentName, Path("base.dta"));
        EXPECT_FALSE(w.File.AllowClose);
        EXPECT_EQ(w.PolygonSearchNode, search);
        EXPECT_EQ(w.Settings.PolygonSearchString, "mine");
        EXPECT_EQ(w.Templates.InitialNode.alabel.view(), "my template");
        // The 100 base nodes plus the 3 appended ones.
        EXPECT_EQ(w.Counts().NumberOfNodes, 103);
        EXPECT_EQ(w.Document().Systemwide[0].Real(), useAppended ? 2040 : 2030);
        EXPECT_EQ(w.Document().systemstrings,
                  std::vector<std::string>{useAppended ? "Appended scenario" : "Base scenario"});

        std::map<std::string, const TNode*> added;
        w.Document().Hash.ForEachNode([&](const THashEntry&, const TNode& n) {
            if (n.alabel.view() != "base") added[std::string(n.alabel.view())] = &n;
        });
        ASSERT_EQ(added.size(), 3u);
        // Written 1..3 in table order (a and owner share a cell, b is in the next):
        // appended as 101..103.
        EXPECT_EQ(added["a"]->snumb, 101);
        EXPECT_EQ(added["owner"]->snumb, 102);
        EXPECT_EQ(added["b"]->snumb, 103);
        EXPECT_EQ(added["a"]->Notes(), "appended notes");
        // Elements without format records get the defaults, not the window's template.
        EXPECT_EQ(added["b"]->Format().Font, 0);
        EXPECT_EQ(added["b"]->Notes(), "");
        EXPECT_FALSE(added["b"]->IsFeature);
        const TNode& owner = *added["owner"];
        ASSERT_EQ(owner.PolygonCount(), 3);
        EXPECT_EQ(owner.MyPolygonList->At(0), added["a"]);
        EXPECT_NE(owner.MyPolygonList->At(1)->AsShapePoint(), nullptr);
        EXPECT_EQ(owner.MyPolygonList->At(2), added["b"]);

        // Saved and read again, the whole network is there once.
        ASSERT_EQ(w.SaveFile(Path("both.dta")).status, fsOk);
        TSketchPadWindow back;
        ASSERT_EQ(back.OpenFile(Path("both.dta"), {}).status, fsOk);
        EXPECT_EQ(back.Counts().NumberOfNodes, 103);
        const std::string text = ReadAll(Path("both.dta"));
        // The owner's record is written as serial 102 at (11000, 11000), at the start of a line.
        EXPECT_NE(text.find("\r\n102 11000 11000 0 0 0 0 0 0 3 "), std::string::npos);
    }
}

TEST_F(AppendTest, AFailedAppendLeavesTheNetworkAsItWas) {
    // Cut points are 5 bytes, halfway to "END OF APPLICATION", 60 bytes past that marker, and just
    // before the link's label.
    const std::string full = ReadAll(Path("add.dta"));
    const std::size_t elements = full.find("END OF APPLICATION");
    const std::size_t linksEnd = full.find("appended road");
    for (std::size_t cut : {std::size_t{5}, elements / 2, elements + 60, linksEnd}) {
        std::ofstream(Path("cut.dta"), std::ios::binary) << full.substr(0, cut);
        ScriptedMessageHost host;
        AppContext context(host);
        TSketchPadWindow w;
        Base(w);
        // Goes through the command layer, so the error message can be captured; the callback
        // accepts network-wide values, and the append must still fail.
        EXPECT_FALSE(AppendNetwork(context, w, Path("cut.dta"), [] { return true; })) << cut;
        ASSERT_EQ(host.shown.size(), 1u);
        EXPECT_EQ(host.shown[0].caption, "Network Read Error 1");
        // rfind at position 0 returning 0 means the message text begins with the file path.
        EXPECT_EQ(host.shown[0].text.rfind(Path("cut.dta"), 0), 0u);
        EXPECT_EQ(w.File.CurrentName, Path("base.dta"));
        ASSERT_EQ(w.SaveFile(Path("after.dta")).status, fsOk);
        // A byte-for-byte match with base.dta shows that nothing from the partial read stayed
        // behind.
        EXPECT_EQ(ReadAll(Path("after.dta")), ReadAll(Path("base.dta"))) << "cut at " << cut;
    }
}

// Systemwide index 0 is slot 1 and index 2 is slot 3. The category in slot 1 must not replace the
// window's real value 2030, while the real 7.5 in slot 3 comes over.
TEST_F(AppendTest, NetworkWideValuesComeOverOnlyInTheirOwnFormat) {
    // The appended file holds a category where the window holds a real (slot 1), and
    // a real in a slot both hold as real (slot 3).
    TSketchPadWindow src;
    Schema(src);
    TEntityType& theirs = src.Document().SystemDef.Type(1);
    theirs.Att(1)->aformat = 'C';
    theirs.Att(1)->wcount = 8;
    theirs.Att(3)->atname = "Count";
    theirs.atcount = 3;
    src.Document().SystemDef.ResetStringPosList();
    // Eight characters, matching the category's wcount of 8.
    src.Document().Systemwide[0] = TValueCell{{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}};
    src.Document().Systemwide[2] = TValueCell::FromReal(7.5);
    ASSERT_EQ(src.SaveFile(Path("category.dta")).status, fsOk);

    TSketchPadWindow w;
    Base(w);
    TEntityType& own = w.Document().SystemDef.Type(1);
    own.Att(3)->atname = "Count";
    own.atcount = 3;
    w.Document().Systemwide[2] = TValueCell::FromReal(1);
    TReadOptions o;
    o.useAppendedSystemValues = [] { return true; };
    ASSERT_EQ(w.AppendFile(Path("category.dta"), o).status, fsOk);
    EXPECT_EQ(w.Document().Systemwide[0].Real(), 2030);
    EXPECT_EQ(w.Document().Systemwide[2].Real(), 7.5);
}

TEST_F(AppendTest, SerialsBeyondTheLargestAreRefusedAndNoneIsMadeThere) {
    TSketchPadWindow w;
    Base(w);
    // The appended file's three serials land one beyond the largest: refused whole.
    w.Document().Counts.NumberOfNodes = kMaxNodeSerial - 2;
    const TReadResult refused = w.AppendFile(Path("add.dta"), {});
    EXPECT_EQ(refused.status, fsReadError);
    std::int32_t nodes = 0;
    w.Document().Hash.ForEachNode([&](const THashEntry&, const TNode&) { ++nodes; });
    EXPECT_EQ(nodes, 100);

    // kMaxNodeSerial - 3 plus three lands exactly on the largest serial, so the append is accepted
    // and no further node can be inserted.
    w.Document().Counts.NumberOfNodes = kMaxNodeSerial - 3;
    ASSERT_EQ(w.AppendFile(Path("add.dta"), {}).status, fsOk);
    EXPECT_EQ(w.Counts().NumberOfNodes, kMaxNodeSerial);
    EXPECT_EQ(w.Document().Hash.InsertNode(0, 5000, 0, false), nullptr);
}

} // namespace
} // namespace zr
