// Whether a save in an earlier version loses something is decided from what the
// version holds; reading the written file back into a second network and comparing
// the two is the reference it must agree with, for every version, on the bundled and
// fuzzing networks and on a small network with one unusual thing at a time.
#include "SampleNetwork.h"
#include "files/NetworkFile.h"
#include "model/PolygonList.h"
#include "sketch/SketchPadWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace zr {
namespace {

// Both answers for every earlier version; returns how many versions lose something.
int ExpectSameDecisions(TSketchPadWindow& w, const std::string& what) {
    // For each earlier version, writes the network text, lets DropsByRereading compare a reread
    // copy with this one, and expects Drops to give the same answer.
    int losing = 0;
    for (int v : kSaveVersions) {
        // Only earlier versions are checked; the current version is the one being compared
        // against.
        if (v == kCurrentVersion) continue;
        const std::string text = NetworkText(w.Document(), w, w.Settings, w.PolygonSearchNode, v);
        const bool reread = w.DropsByRereading(text);
        EXPECT_EQ(w.Drops(v), reread) << what << ", version " << v;
        losing += reread ? 1 : 0;
    }
    // The count lets a caller expect an exact number of losing versions, as the sample network
    // test does.
    return losing;
}

// Four nodes of one real attribute, three links (one bent through a shape point), and
// a zone on three of the nodes and the shape point, with extents around them: every
// version from 7 holds all of it.
struct Plain {
    // Pointers into w's hash table are kept so that each case can change exactly one node, link or
    // shape point.
    TSketchPadWindow w;
    TNode *a, *b, *c, *d;
    TLinkValues *ab, *bc, *cd;
    TLink* bcEnd = nullptr;
    TShapePoint* bend = nullptr;

    Plain() {
        TNetworkDocument& doc = w.Document();
        doc.NodeDef.Type(1).ename = "Node";
        doc.NodeDef.Type(1).atcount = 1;
        doc.NodeDef.NewAttribute(1, 1).atname = "Size";
        doc.LinkDef.Type(1).ename = "Road";
        doc.LinkDef.Type(1).atcount = 1;
        doc.LinkDef.NewAttribute(1, 1).atname = "Lanes";
        THashTable& hash = doc.Hash;
        // Inserts a type 1 node at the given coordinates and stores the size as its one real
        // value.
        auto node = [&](std::int32_t x, std::int32_t y, double size) {
            TNode* n = hash.InsertNode(x, y, 1, false);
            n->NType = 1;
            n->NValue.data()[0] = TValueCell::FromReal(size);
            return n;
        };
        a = node(0, 0, 1.5);
        b = node(3000, 0, 2);
        c = node(3000, 2500, 12500.25);
        d = node(100, 2400, 0);
        // Inserts a type 1 link with a value of 2; when asked, it hands back the from-end TLink
        // that the shape point is attached to.
        auto link = [&](TNode* from, TNode* to, TLink** end) {
            TLink* aEnd = nullptr;
            TLink* bEnd = nullptr;
            TLinkValues* l = hash.InsertLink(from, to, &aEnd, &bEnd, 1, false);
            l->LType = 1;
            l->LValue.data()[0] = TValueCell::FromReal(2);
            if (end) *end = aEnd;
            return l;
        };
        ab = link(a, b, nullptr);
        bc = link(b, c, &bcEnd);
        cd = link(c, d, nullptr);
        // A shape point on the b-c link at (3200, 1200), which bends that link.
        bend = hash.InsertShapePoint(3200, 1200, bcEnd, 0);
        // The zone belongs to d and runs through a, b, the shape point and c; its rectangle is
        // recomputed after the points are added.
        for (TNetworkPoint* p : std::initializer_list<TNetworkPoint*>{a, b, bend, c})
            AddPolygonPoint(*d, *p);
        d->UpdateRectangle(hash);
        // Extents set to the range of the node coordinates: x from 0 to 3000, y from 0 to 2500.
        w.XMin = w.YMin = 0;
        w.XMax = 3000;
        w.YMax = 2500;
    }
};

TEST(VersionLossTest, AgreesWithReadingBackOnTheBundledAndFuzzingNetworks) {
    // Files of the sample folder and three fuzz corpora; those that do not open with fsOk are
    // skipped.
    const std::filesystem::path root(ZR_SOURCE_DIR);
    std::vector<std::filesystem::path> files;
    for (const char* dir : {"samples", "tests/fuzz/corpus/NetworkFileFuzz", "tests/fuzz/corpus/RedrawFuzz",
                            "tests/fuzz/corpus/GeoNetworkFuzz"})
        for (const auto& entry : std::filesystem::directory_iterator(root / dir))
            files.push_back(entry.path());
    int read = 0;
    for (const auto& path : files) {
        TSketchPadWindow w;
        if (w.OpenFile(path.string(), testing::FileTestOptions()).status != fsOk) continue;
        ++read;
        ExpectSameDecisions(w, path.filename().string());
    }
    // At least 20 files must open, so the check cannot pass on an almost empty set.
    EXPECT_GE(read, 20);

    TSketchPadWindow sample;
    testing::BuildSampleNetwork(sample);
    // The sample network is expected to lose something in exactly seven earlier versions.
    EXPECT_EQ(ExpectSameDecisions(sample, "the sample network"), 7);
}

TEST(VersionLossTest, AgreesWithReadingBackOnOneUnusualThingAtATime) {
    // Each case changes one thing on a fresh Plain network.
    const std::vector<std::pair<const char*, std::function<void(Plain&)>>> cases = {
        {"nothing unusual", [](Plain&) {}},
        {"a node label beyond 255 characters", [](Plain& p) { p.a->alabel = std::string(300, 'x'); }},
        {"a link label beyond 30 characters", [](Plain& p) { p.ab->alabel = std::string(40, 'y'); }},
        {"line ends inside a label and notes",
         [](Plain& p) {
             p.ab->alabel = "North\r\nSouth";
             p.b->SetNotes("one\ntwo");
         }},
        {"a value that rounds onto a whole number",
         [](Plain& p) { p.a->NValue.data()[0] = TValueCell::FromReal(5.000000000000001); }},
        {"a value that is not a number",
         [](Plain& p) { p.b->NValue.data()[0] = TValueCell::FromReal(std::nan("")); }},
        {"a subnormal value", [](Plain& p) { p.bc->LValue.data()[0] = TValueCell::FromReal(1e-310); }},
        {"the largest value",
         [](Plain& p) { p.cd->LValue.data()[0] = TValueCell::FromReal(std::numeric_limits<double>::max()); }},
        {"long/lat on a node", [](Plain& p) { p.c->long_ = -1224000000; }},
        {"long/lat on a shape point", [](Plain& p) { p.bend->elev = 12; }},
        {"long/lat on a deleted node",
         [](Plain& p) {
             // A node marked as not drawn but still holding a latitude.
             TNode* n = p.w.Document().Hash.InsertNode(50, 50, 1, false);
             n->lat = 5;
             n->IsDrawnN = false;
         }},
        {"a second link between two nodes",
         [](Plain& p) {
             TLink *x = nullptr, *y = nullptr;
             p.w.Document().Hash.InsertLink(p.b, p.a, &x, &y, 1, false);
         }},
        {"a layer outside 1-10", [](Plain& p) { p.b->Layer = 12; }},
        {"a type beyond the schema", [](Plain& p) { p.c->NType = 5; }},
        {"a template with a type, value, label and format",
         [](Plain& p) {
             TNode& t = p.w.Templates.InitialNode;
             t.NType = 1;
             t.NValue.Resize(1);
             t.NValue.data()[0] = TValueCell::FromReal(7);
             t.alabel = "New node";
             t.EditFormat()->Font = 2;
             t.SetNotes("template");
             p.w.Templates.InitialLinkRecord.alabel = std::string(35, 'r');
         }},
        {"a font beyond the slots", [](Plain& p) { p.ab->EditFormat()->Font = 30; }},
        {"label codes of the newest versions",
         [](Plain& p) {
             p.a->EditFormat()->selectlabel = {107, 15};
         }},
        {"a label code above 100",
         [](Plain& p) {
             p.cd->EditFormat()->selectlabel = {0, 101};
         }},
        {"a long polygon search text",
         [](Plain& p) {
             p.w.Settings.PolygonSearchString = std::string(40, 's');
             p.w.PolygonSearchNode = p.d;
         }},
        {"a polygon search node",
         [](Plain& p) {
             p.w.Settings.PolygonSearchString = "Zone";
             p.w.PolygonSearchNode = p.d;
         }},
        {"a picture override beyond 250", [](Plain& p) { p.b->EditFormat()->BitmapOverride = 251; }},
        {"notes that are only &&", [](Plain& p) { p.c->SetNotes("&&"); }},
        {"a polygon style beyond 40", [](Plain& p) { p.d->EditFormat()->PolygonStyle = 41; }},
        {"offsets and a lock",
         [](Plain& p) {
             p.bc->EditFormat()->XOffset = -5;
             p.a->IsFeature = true;
         }},
        {"a zone vertex on a link whose end is deleted", [](Plain& p) { p.c->IsDrawnN = false; }},
        {"a deleted link", [](Plain& p) { p.cd->IsDrawnL = false; }},
        {"extents short of a node", [](Plain& p) { p.w.XMax = 1000; }},
        {"extents outside the plane", [](Plain& p) { p.w.XMin = -600000; }},
    };
    // Each case is applied to its own network, so the changes never add up.
    for (const auto& [what, change] : cases) {
        Plain p;
        change(p);
        ExpectSameDecisions(p.w, what);
    }
    // What the small network holds, every version from 7 keeps, without line ends or
    // tiny numbers anywhere.
    Plain p;
    // The plain network is kept by version 7 and first loses something at version 6.
    EXPECT_FALSE(p.w.Drops(7));
    EXPECT_TRUE(p.w.Drops(6));

    // An empty network must also get the same answers from both methods.
    TSketchPadWindow empty;
    ExpectSameDecisions(empty, "an empty network");
}

} // namespace
} // namespace zr
