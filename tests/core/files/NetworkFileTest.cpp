/*
 * Reads and saves network files, comparing results through Dump, a text rendering of everything
 * the file carries, or through the bytes of a second save. Inputs are either the built sample
 * network or hand-written record texts placed after the shared small front. The fixture gives each
 * test its own temporary folder, named from the random seed and the test name and removed on
 * teardown, so file names such as "case.dta" can be reused freely. Beyond round trips, the tests
 * check how illegal links, out-of-range records, bad headers, truncation, memory limits, progress
 * stops, background pictures and failed saves are handled.
 */
#include "files/NetworkFile.h"
#include "SampleNetwork.h"
#include "model/CheckNetwork.h"
#include "model/PolygonList.h"
#include "sketch/SketchPadWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <sstream>
#include <string_view>

namespace zr {
namespace {

// Shared read options, so these tests read files the same way the other file tests do.
TReadOptions Options() {
    return testing::FileTestOptions();
}

// Every byte of every value cell, in decimal with a comma after each; for example a cell of bytes
// 1 and 2 gives "1,2,". Two value lists then compare equal only when their raw bytes do, whatever
// format each cell has.
std::string Cells(const TValueSlots& v) {
    std::string s;
    for (int i = 0; i < v.Count(); ++i)
        for (unsigned char b : v.data()[i].bytes)
            s += std::to_string(b) + ",";
    return s;
}

// Each string is bracketed so empty and neighbouring strings stay apart: "" followed by "ab" gives
// "[][ab]", and "ab" followed by "" gives "[ab][]".
std::string Strings(const TAttStrings& a) {
    std::string s;
    for (int i = 0; i < a.Count(); ++i)
        s += "[" + std::string(a[i]) + "]";
    return s;
}

// A node is named by its serial, for example "n5". A shape point is named by its link's end
// serials and its index in the link, for example "s1-3#0". A missing link or end gives 0 and a
// missing index gives -1, so even a detached point gets a name.
std::string PointName(const TNetworkPoint* p) {
    if (const TNode* n = p->AsNode()) return "n" + std::to_string(n->snumb);
    const TShapePoint* sp = p->AsShapePoint();
    const TLinkValues* l = sp->MyLink ? sp->MyLink->LinkData : nullptr;
    std::int32_t i = l ? l->ShapePoints.IndexOf(sp) : -1;
    return "s" + std::to_string(l && l->AEnd ? l->AEnd->snumb : 0) + "-" +
           std::to_string(l && l->BEnd ? l->BEnd->snumb : 0) + "#" + std::to_string(i);
}

// Everything the file carries about the network, in table order.
std::string Dump(TSketchPadWindow& w) {
    // Builds the schema of the node, link and system classes, then the system values, every drawn
    // point cell by cell with its node and link data, the templates and the window's extent and
    // layers. Serials appear in it, so two dumps compare only when both networks were numbered the
    // same way.
    std::ostringstream out;
    TNetworkDocument& doc = w.Document();
    for (const TEntityClass* cls : {&doc.NodeDef, &doc.LinkDef, &doc.SystemDef}) {
        std::ostringstream schema;
        TTextWriter tw;
        // The schema writer is exact: use it as the schema's dump.
        out << "schema\n";
        // All kEntityTypes types are dumped, type 0 included, with attributes 1 to atcount. An
        // attribute slot Att returns null for is skipped.
        for (int t = 0; t < kEntityTypes; ++t) {
            const TEntityType& et = cls->Type(t);
            out << t << " " << et.ename << " " << et.Alias << " " << et.shape << " " << et.ecolor << " "
                << et.atcount << " " << et.hasarrow << " " << int(et.numstrings) << "\n";
            for (int i = 1; i <= et.atcount; ++i)
                if (const TAttrib* a = et.Att(i))
                    out << "  " << a->atname << "|" << a->Alias << "|" << a->aformat << "|" << a->wcount
                        << "|" << a->funct << "|" << int(a->stringloc) << "\n";
        }
    }
    // System values are dumped as reals and system strings in brackets, so any change in either
    // shows.
    for (const TValueCell& c : doc.Systemwide)
        out << c.Real() << ";";
    for (const std::string& s : doc.systemstrings)
        out << "[" << s << "]";
    out << "\n";
    doc.Hash.ForEachPoint([&](const THashEntry& cell, const TNetworkPoint& p) {
        // Points not drawn are skipped, because deleted elements are not written and would
        // otherwise make a built network and its read-back differ.
        if (!p.IsDrawnN) return;
        out << "cell " << cell.MyKey.whole << " " << PointName(&p) << " " << p.x_cent << "," << p.y_cent
            << " " << p.long_ << "," << p.lat << "," << p.elev;
        // The file keeps each chain in order; a point's owners come back in file order.
        std::vector<std::string> owners;
        if (p.YourPolygonList)
            for (std::int32_t i = 0; i < p.YourPolygonList->Count(); ++i)
                owners.push_back(PointName(p.YourPolygonList->At(i)));
        // Sorting makes the owner lines independent of the order in which owners were attached,
        // which in a built network need not be file order.
        std::sort(owners.begin(), owners.end());
        for (const std::string& o : owners)
            out << " owner " << o;
        out << "\n";
        const TNode* n = p.AsNode();
        if (!n) return;
        out << "  type " << int(n->NType) << " layer " << int(n->Layer) << " label [" << n->alabel.view()
            << "] notes [" << n->Notes() << "] fmt " << int(n->Format().Font) << int(n->Format().Place) << ","
            << int(n->Format().selectlabel[0]) << "," << int(n->Format().selectlabel[1]) << "," << n->Suppress
            << n->IsFeature << "," << n->Format().XOffset << "," << n->Format().YOffset << ","
            << int(n->Format().PolygonStyle) << "," << int(n->Format().BitmapOverride) << " values "
            << Cells(n->NValue) << Strings(n->AttString) << "\n";
        // Vertices are dumped in chain order, unsorted, because the polygon's shape depends on
        // that order.
        if (n->MyPolygonList)
            for (const TNetworkPoint* v : *n->MyPolygonList)
                out << "  vertex " << PointName(v) << "\n";
        // The links starting here, in order (each link is written at its A end).
        for (const TLink* l : n->LinkList) {
            // Each link is dumped once, from its A end, and deleted links are left out just as the
            // file leaves them out.
            if (!l->IsAEnd || !l->LinkData->IsDrawnL) continue;
            const TLinkValues& d = *l->LinkData;
            out << "  link " << l->IsAEnd << " to " << PointName(l->OppEndNode()) << " type " << int(d.LType)
                << " drawn " << d.IsDrawnL << " label [" << d.alabel.view() << "] notes [" << d.Notes()
                << "] fmt " << int(d.Format().Font) << int(d.Format().Place) << ","
                << int(d.Format().selectlabel[0]) << "," << int(d.Format().selectlabel[1]) << ","
                << d.Suppress << d.IsFeature << "," << d.Format().XOffset << "," << d.Format().YOffset
                << " values " << Cells(d.LValue) << Strings(d.AttString) << " shapes";
            for (const TShapePoint* s : d.ShapePoints)
                out << " " << s->x_cent << "," << s->y_cent;
            out << "\n";
        }
    });
    // The templates for new nodes and links are compared too, so their type, label, values and
    // font must survive a save and read.
    const TNode& t = w.Templates.InitialNode;
    out << "template node " << int(t.NType) << " [" << t.alabel.view() << "] " << Cells(t.NValue)
        << int(t.Format().Font) << "\n";
    const TLinkValues& tl = *w.Templates.InitialLink.LinkData;
    out << "template link " << int(tl.LType) << " [" << tl.alabel.view() << "] " << Cells(tl.LValue) << "\n";
    // The search node shows as "-" when there is none, so a lost search node still changes the
    // dump.
    out << "extent " << w.XMin << " " << w.YMin << " " << w.XMax << " " << w.YMax << " scale "
        << w.NetworkScale << " extentN " << w.NodeExtent << " search "
        << (w.PolygonSearchNode ? PointName(w.PolygonSearchNode) : "-");
    for (auto l : w.selectedlayers)
        out << " " << l;
    out << "\n";
    return out.str();
}

// Binary mode keeps CR LF as written, so files are compared byte for byte. A missing file gives an
// empty string.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class NetworkFileTest : public ::testing::Test {
protected:
    // The random seed plus the test name keeps concurrent or repeated runs from sharing a folder.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("zr-netfile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    // Writes the text in binary mode and returns its full path, so a test can hand it straight to
    // OpenFile.
    std::string Write(const char* name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }
    std::filesystem::path dir_;
};

// Build, check, save and dump the sample. Then open the saved file and require equal settings, an
// equal dump and a second save with identical bytes.
TEST_F(NetworkFileTest, SampleSavesReadsAndSavesAgainToTheSameBytes) {
    TSketchPadWindow built;
    testing::BuildSampleNetwork(built);
    ASSERT_EQ(CheckNetwork(built.Document()), std::vector<std::string>{});
    ASSERT_EQ(built.SaveFile(Path("s1.dta")).status, fsOk);
    // The dump is taken after the save because the save renumbers serials, which the dump prints;
    // taken before, it could differ from the read-back for that reason alone.
    const std::string before = Dump(built);

    TSketchPadWindow read;
    const TReadResult r = read.OpenFile(Path("s1.dta"), Options());
    ASSERT_EQ(r.status, fsOk) << r.detail;
    EXPECT_FALSE(r.HasIllegalLinks());
    EXPECT_EQ(CheckNetwork(read.Document()), std::vector<std::string>{});
    EXPECT_TRUE(read.Settings == built.Settings);
    EXPECT_EQ(Dump(read), before);
    ASSERT_EQ(read.SaveFile(Path("s2.dta")).status, fsOk);
    EXPECT_EQ(ReadAll(Path("s2.dta")), ReadAll(Path("s1.dta")));
    // Deleted elements are not in the file.
    EXPECT_EQ(ReadAll(Path("s1.dta")).find("Deleted"), std::string::npos);
    EXPECT_EQ(ReadAll(Path("s1.dta")).find("Gone"), std::string::npos);
}

// The bundled sample must match what the builder writes now. With ZR_WRITE_SAMPLE set, the fresh
// file is copied over it, after the comparison, so that run still reports the difference it
// replaces.
TEST_F(NetworkFileTest, BundledSampleIsCurrent) {
    const std::filesystem::path sample = std::filesystem::path(ZR_SOURCE_DIR) / "samples" / "sample.dta";
    TSketchPadWindow built;
    testing::BuildSampleNetwork(built);
    ASSERT_EQ(built.SaveFile(Path("fresh.dta")).status, fsOk);
    EXPECT_EQ(ReadAll(sample), ReadAll(Path("fresh.dta")))
        << "samples/sample.dta differs from what the sample builder writes; regenerate it with "
           "ZR_WRITE_SAMPLE=1";
    if (std::getenv("ZR_WRITE_SAMPLE"))
        std::filesystem::copy_file(Path("fresh.dta"), sample,
                                   std::filesystem::copy_options::overwrite_existing);
}

std::string Front() {
    return testing::SmallFront();
}

// Same CR LF joining as elsewhere, taking C strings so the record lists below can be written as
// plain literals.
std::string Lines(std::initializer_list<const char*> lines) {
    std::string s;
    for (const char* l : lines)
        s += std::string(l) + "\r\n";
    return s;
}

// Nodes A, B and C have serials 1, 2 and 3 at x 0, 100 and 200. Each link record's text line says
// what is wrong with it. The read must succeed, keep only the first link and count each bad one in
// its category.
TEST_F(NetworkFileTest, IllegalLinksAreCountedAndSkipped) {
    const std::string text = Front() + Lines({"1 0 0 1 1 2 0 0 0 0",
                                              "A",
                                              "1 100 0 1 2 2 0 0 0 0",
                                              "B",
                                              "1 200 0 1 3 2 0 0 0 0",
                                              "C",
                                              "0 0 0 0 0 0 0 0 0 0",
                                              "1 0 0 100 0 1 1 2 0 0",
                                              "ok",
                                              "1 100 0 0 0 1 2 1 0 0",
                                              "B to A: redundant",
                                              "1 0 0 100 0 1 1 2 0 0",
                                              "again: redundant",
                                              "1 200 0 200 0 1 3 3 0 0",
                                              "looped",
                                              "1 0 0 300 0 1 1 9 0 0",
                                              "end serial not there",
                                              "1 5 5 100 0 1 1 2 0 0",
                                              "A elsewhere in its cell: found by serial, so redundant",
                                              "1 5000 5000 100 0 1 1 2 0 0",
                                              "A in another cell",
                                              "0 0 0 0 0 0 0 0 0 0",
                                              "200 0 0 0",
                                              "",
                                              "0 0 0 0 0 0 0"});
    TSketchPadWindow w;
    const TReadResult r = w.OpenFile(Write("links.dta", text), Options());
    ASSERT_EQ(r.status, fsOk) << r.detail;
    // Redundant: B to A, the repeat of A to B, and A given at 5,5 but found by its serial. Looped:
    // C to C. Missing ends: serial 9, which no node has, and A placed in another cell.
    EXPECT_EQ(r.redundant, 3);
    EXPECT_EQ(r.looped, 1);
    EXPECT_EQ(r.missingEnds, 2);
    EXPECT_EQ(CheckNetwork(w.Document()), std::vector<std::string>{});
    // Counting only A ends counts each link once, since every link appears in the link lists of
    // both its end nodes.
    std::int32_t links = 0;
    w.Document().Hash.ForEachNode([&](const THashEntry&, const TNode& n) {
        for (const TLink* l : n.LinkList)
            links += l->IsAEnd ? 1 : 0;
    });
    EXPECT_EQ(links, 1);
}

// The node record fields here are a mark, x, y, layer, serial, type and value count, as the case
// names show. Each case follows the shared front. A refusal must leave the window untitled with an
// empty table, so nothing half-read is kept.
TEST_F(NetworkFileTest, RecordsAreClampedOrRefused) {
    struct Case {
        const char* what;
        std::string elements;
        int status;
    };
    const std::string end = Lines({"0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0"});
    const Case cases[] = {
        {"type beyond the defined ones, layer 0", Lines({"1 10 10 0 1 7 0 0 0 0", "x"}) + end, fsOk},
        {"coordinates outside the plane", Lines({"1 600000 10 1 1 2 0 0 0 0", "x"}) + end, fsReadError},
        {"lying value count", Lines({"1 10 10 1 1 1 5000 0 0 0", "x"}) + end, fsReadError},
        {"negative value count", Lines({"1 10 10 1 1 1 -1 0 0 0", "x"}) + end, fsReadError},
        {"overlong number", Lines({"1 100000000000000000000000000000000 10 1 1 1 0 0 0 0", "x"}) + end,
         fsReadError},
        {"not a number", Lines({"1 nan 10 1 1 1 0 0 0 0", "x"}) + end, fsReadError},
        {"hexadecimal", Lines({"1 0x10 10 1 1 1 0 0 0 0", "x"}) + end, fsReadError},
        {"shape points beyond the file",
         Lines({"1 0 0 1 1 2 0 0 0 0", "A", "1 9 0 1 2 2 0 0 0 0", "B", "0 0 0 0 0 0 0 0 0 0",
                "1 0 0 9 0 1 1 2 0 2147483647", "L", "1 1"}),
         fsReadError},
        {"no terminators", Lines({"1 10 10 1 1 2 0 0 0 0", "x"}), fsReadError},
        {"no elements at all", "", fsReadError},
    };
    for (const Case& c : cases) {
        TSketchPadWindow w;
        const TReadResult r = w.OpenFile(Write("case.dta", Front() + c.elements), Options());
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.detail;
        if (r.status == fsReadError) {
            EXPECT_TRUE(w.IsUntitled()) << c.what;
            EXPECT_EQ(w.Document().Hash.Count(), 0) << c.what;
        }
    }
    // The first case is read again because it is the clamped one: type 7 beyond the defined types
    // must become 0 and layer 0 must become 1.
    TSketchPadWindow w;
    ASSERT_EQ(w.OpenFile(Write("clamp.dta", Front() + cases[0].elements), Options()).status, fsOk);
    w.Document().Hash.ForEachNode([](const THashEntry&, const TNode& n) {
        EXPECT_EQ(n.NType, 0);
        EXPECT_EQ(n.Layer, 1);
    });
}

// The header line must match exactly. A trailing space, an older version, lower case and an empty
// line are each refused. The substr keeps everything from the first CR LF on, so only the header
// changes, and a file that does not exist is also fsReadError.
TEST_F(NetworkFileTest, HeadersMustMatchExactly) {
    std::string text = Front() + Lines({"0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0"});
    TSketchPadWindow w;
    EXPECT_EQ(w.OpenFile(Write("ok.dta", text), Options()).status, fsOk);
    for (const char* header : {"ZOZ 1.09 ", "ZOZ 1.02", "zoz 1.09", ""}) {
        std::string bad = header + text.substr(text.find("\r\n"));
        TSketchPadWindow b;
        EXPECT_EQ(b.OpenFile(Write("bad.dta", bad), Options()).status, fsReadError) << header;
    }
    TSketchPadWindow missing;
    EXPECT_EQ(missing.OpenFile(Path("no-such-file.dta"), Options()).status, fsReadError);
}

// Cuts every 37 bytes up to the end of the link records must all be refused and leave the window
// untitled.
TEST_F(NetworkFileTest, TruncatedFilesAreReadErrorsAndLeaveNothingBehind) {
    TSketchPadWindow built;
    testing::BuildSampleNetwork(built);
    ASSERT_EQ(built.SaveFile(Path("full.dta")).status, fsOk);
    const std::string full = ReadAll(Path("full.dta"));
    // Everything up to the link terminator must be there; after it the file may end
    // between records (old versions stop there).
    const std::size_t linksEnd = full.find("0 0 0 0 0 0 0 0 0 0\r\n", full.find("New street"));
    ASSERT_NE(linksEnd, std::string::npos);
    for (std::size_t cut = 0; cut < linksEnd; cut += 37) {
        TSketchPadWindow w;
        const TReadResult r = w.OpenFile(Write("cut.dta", full.substr(0, cut)), Options());
        ASSERT_EQ(r.status, fsReadError) << "cut at " << cut;
        EXPECT_TRUE(w.IsUntitled());
    }
    // Cut inside a format record after the links: also an error.
    const std::size_t inRecord = full.find("Downtown&&core") - 9;
    TSketchPadWindow w;
    EXPECT_EQ(w.OpenFile(Write("cut.dta", full.substr(0, inRecord)), Options()).status, fsReadError);
}

// The file's serials 5, 9 and 12 are renumbered in file order on save.
TEST_F(NetworkFileTest, SerialsAreRenumberedInFileOrderAndStayUnique) {
    const std::string text =
        Front() + Lines({"1 0 0 1 5 2 0 0 0 0", "five", "1 100 0 1 9 2 0 0 0 0", "nine",
                         "1 200 0 1 12 2 0 0 0 0", "twelve", "0 0 0 0 0 0 0 0 0 0", "1 0 0 200 0 1 5 12 0 0",
                         "five to twelve", "0 0 0 0 0 0 0 0 0 0"});
    TSketchPadWindow w;
    ASSERT_EQ(w.OpenFile(Write("serials.dta", text), Options()).status, fsOk);
    EXPECT_GE(w.Counts().NumberOfNodes, 12); // new nodes must not reuse a serial
    ASSERT_EQ(w.SaveFile(Path("out.dta")).status, fsOk);
    const std::string out = ReadAll(Path("out.dta"));
    // The save writes five, nine and twelve as serials 1, 2 and 3, and the link from 5 to 12 as a
    // link from 1 to 3.
    EXPECT_NE(out.find("1 0 0 1 1 2 0 0 0 0\r\nfive"), std::string::npos);
    EXPECT_NE(out.find("1 200 0 1 3 2 0 0 0 0\r\ntwelve"), std::string::npos);
    EXPECT_NE(out.find("1 0 0 200 0 1 1 3 0 0\r\nfive to twelve"), std::string::npos);
}

// With only one cell allowed, the second node, far from the first, cannot be filed. The read
// returns fsMemory but keeps the one node already read.
TEST_F(NetworkFileTest, MemoryLimitsKeepWhatWasRead) {
    const std::string text = Front() + Lines({"1 0 0 1 1 2 0 0 0 0", "a", "1 5000 5000 1 2 2 0 0 0 0", "b",
                                              "0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0"});
    TSketchPadWindow w;
    w.Document().Hash.MaxCellCount = 1;
    TReadOptions o = Options();
    const TReadResult r = ReadNetworkText(text, w.Document(), w, w.Settings, o);
    EXPECT_EQ(r.status, fsMemory);
    std::int32_t nodes = 0;
    w.Document().Hash.ForEachNode([&](const THashEntry&, const TNode&) { ++nodes; });
    EXPECT_EQ(nodes, 1);
}

// The callback continues on its first call and stops on its second. The read must end as a stopped
// read error after exactly two calls, so nothing is called after the stop. Each call must report
// done no greater than total.
TEST_F(NetworkFileTest, ReadingReportsProgressAndCanBeStopped) {
    TSketchPadWindow built;
    testing::BuildSampleNetwork(built);
    // Enough records for the reader to report.
    for (int i = 0; i < 600; ++i) {
        // 600 extra type-2 nodes, each with one value slot, make the file long enough for the
        // reader to report progress more than once.
        TNode* n = built.Document().Hash.InsertNode(5000 + i, 7000, 0, false);
        n->NType = 2;
        n->NValue.Resize(1);
    }
    ASSERT_EQ(built.SaveFile(Path("big.dta")).status, fsOk);
    int calls = 0;
    TReadOptions o = Options();
    o.progress = [&](std::size_t done, std::size_t total) {
        EXPECT_LE(done, total);
        return ++calls < 2;
    };
    TSketchPadWindow w;
    const TReadResult r = w.OpenFile(Path("big.dta"), o);
    EXPECT_EQ(r.status, fsReadError);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(calls, 2);
}

// Returns the last node, in table order, whose label equals the given one, or null when none has
// it.
const TNode* Labelled(TSketchPadWindow& w, std::string_view label) {
    const TNode* found = nullptr;
    w.Document().Hash.ForEachNode([&](const THashEntry&, const TNode& n) {
        if (n.alabel.view() == label) found = &n;
    });
    return found;
}

// Puts Zone 1 into its own polygon chain at index 1. After a save and read, the chain must have
// the same length and hold the read-back node itself at index 1, and the network must still check
// clean.
TEST_F(NetworkFileTest, APolygonOwnerMayBeAVertexOfItsOwnChain) {
    TSketchPadWindow w;
    testing::BuildSampleNetwork(w);
    TNode* zone = const_cast<TNode*>(Labelled(w, "Zone 1"));
    ASSERT_NE(zone, nullptr);
    ASSERT_TRUE(AddPolygonPoint(*zone, *zone, 1));
    const std::int32_t count = zone->PolygonCount();
    ASSERT_EQ(w.SaveFile(Path("own.dta")).status, fsOk);
    TSketchPadWindow back;
    ASSERT_EQ(back.OpenFile(Path("own.dta"), Options()).status, fsOk);
    const TNode* again = Labelled(back, "Zone 1");
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->PolygonCount(), count);
    EXPECT_EQ(again->MyPolygonList->At(1), again);
    EXPECT_EQ(CheckNetwork(back.Document()), std::vector<std::string>{});
}

TEST_F(NetworkFileTest, DeletedNodesTakeTheSerialsAfterTheDrawnOnes) {
    TSketchPadWindow w;
    testing::BuildSampleNetwork(w);
    ASSERT_EQ(w.SaveFile(Path("net.dta")).status, fsOk);
    std::set<std::int32_t> serials;
    // firstDeleted starts at the largest int32, so the min below finds the lowest serial among
    // deleted nodes.
    std::int32_t all = 0, drawn = 0, firstDeleted = std::numeric_limits<std::int32_t>::max();
    w.Document().Hash.ForEachNode([&](const THashEntry&, const TNode& n) {
        serials.insert(n.snumb);
        ++all;
        if (n.IsDrawnN)
            ++drawn;
        else
            firstDeleted = std::min(firstDeleted, n.snumb);
    });
    ASSERT_LT(drawn, all); // the sample has deleted nodes
    EXPECT_EQ(static_cast<std::int32_t>(serials.size()), all);
    // After the save, the lowest deleted serial is one past the drawn count; for example, 20 drawn
    // nodes put the first deleted node at 21. Every serial is unique, and the node counter is at
    // least the largest serial.
    EXPECT_EQ(firstDeleted, drawn + 1);
    EXPECT_GE(w.Counts().NumberOfNodes, *serials.rbegin());
    // A node made after the save takes a serial of its own.
    const TNode* made = w.Document().Hash.InsertNode(3000, 3000, 0, false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(serials.count(made->snumb), 0u);
}

// With at most three points per cell, the read must still keep all six shape points of the link
// from A to B and pass CheckNetwork.
TEST_F(NetworkFileTest, AFullCellStillTakesTheShapePointsOfItsLinks) {
    // Nodes are limited per cell; shape points follow their link.
    const std::string text =
        Front() + Lines({"1 0 0 1 1 2 0 0 0 0", "A", "1 9 0 1 2 2 0 0 0 0", "B", "0 0 0 0 0 0 0 0 0 0",
                         "1 0 0 9 0 1 1 2 0 6", "L", "1 1 0 0 0", "2 2 0 0 0", "3 3 0 0 0", "4 4 0 0 0",
                         "5 5 0 0 0", "6 6 0 0 0", "0 0 0 0 0 0 0 0 0 0"});
    TSketchPadWindow w;
    w.Document().Hash.MaxPointsPerCell = 3;
    const TReadResult r = ReadNetworkText(text, w.Document(), w, w.Settings, Options());
    ASSERT_EQ(r.status, fsOk) << r.detail;
    const TNode* a = Labelled(w, "A");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->LinkList.Count(), 1);
    EXPECT_EQ(a->LinkList[0]->LinkData->ShapePoints.Count(), 6);
    EXPECT_EQ(CheckNetwork(w.Document()), std::vector<std::string>{});
}

// Two background entries are saved: one with a relative name and one that no loader will find.
TEST_F(NetworkFileTest, PictureEntriesAreKeptAndFoundFromTheNetworkFilesFolder) {
    TSketchPadWindow w;
    testing::BuildSampleNetwork(w);
    w.Settings.Backgrounds[1].Name = "pics/aerial.jpg";
    w.Settings.Backgrounds[1].Top = 250;
    w.Settings.Backgrounds[2].Name = "/nowhere/missing.jpg";
    ASSERT_EQ(w.SaveFile(Path("net.dta")).status, fsOk);

    // Without a loader (a conversion) every entry is kept, loadable or not.
    TSketchPadWindow kept;
    // Empty read options have no loader, so both entries are kept exactly as stored, the top
    // position included.
    ASSERT_EQ(kept.OpenFile(Path("net.dta"), TReadOptions{}).status, fsOk);
    EXPECT_EQ(kept.Settings.Backgrounds[1].Name, "pics/aerial.jpg");
    EXPECT_EQ(kept.Settings.Backgrounds[1].Top, 250);
    EXPECT_EQ(kept.Settings.Backgrounds[2].Name, "/nowhere/missing.jpg");

    // A loader is asked with relative names resolved against the file's folder.
    std::vector<std::string> asked;
    TReadOptions o;
    // The loader records each name it is asked for and reports only the missing picture as a
    // failure.
    o.load = [&](bool, int, const std::string& name) {
        asked.push_back(name);
        return name.find("missing") == std::string::npos;
    };
    TSketchPadWindow loaded;
    ASSERT_EQ(loaded.OpenFile(Path("net.dta"), o).status, fsOk);
    // The relative name is asked for resolved against the folder of the network file, and the
    // absolute one as written. The loaded entry keeps its stored relative name, while the one the
    // loader refused is cleared.
    EXPECT_EQ(asked, (std::vector<std::string>{(dir_ / "pics/aerial.jpg").string(), "/nowhere/missing.jpg"}));
    EXPECT_EQ(loaded.Settings.Backgrounds[1].Name, "pics/aerial.jpg");
    EXPECT_TRUE(loaded.Settings.Backgrounds[2].Name.empty());
}

// A save into a folder that does not exist is fsCreateError and leaves AllowClose false.
TEST_F(NetworkFileTest, FailedSavesLeaveTheOldFile) {
    TSketchPadWindow w;
    testing::BuildSampleNetwork(w);
    w.File.AllowClose = false;
    EXPECT_EQ(w.SaveFile(Path("missing-folder/x.dta")).status, fsCreateError);
    EXPECT_FALSE(w.File.AllowClose);
    // A target that is a folder cannot be replaced, whoever saves: the folder and what
    // it holds stay, and no temporary file is left behind.
    std::filesystem::create_directories(dir_ / "keep.dta");
    const std::string old = "not replaced";
    Write("keep.dta/inside", old);
    // A folder cannot be replaced by the saved file. The save is fsWriteError and AllowClose stays
    // false.
    EXPECT_EQ(w.SaveFile(Path("keep.dta")).status, fsWriteError);
    EXPECT_FALSE(w.File.AllowClose);
    EXPECT_EQ(ReadAll(Path("keep.dta/inside")), old);
    // The test folder still holds exactly one entry, keep.dta, so no temporary file from the
    // failed save is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
    std::filesystem::remove_all(dir_ / "keep.dta");
    // Once the folder is gone, the same save succeeds and sets AllowClose.
    EXPECT_EQ(w.SaveFile(Path("keep.dta")).status, fsOk);
    EXPECT_TRUE(w.File.AllowClose);
}

} // namespace
} // namespace zr
