#include "SampleNetwork.h"
#include "files/NetworkFile.h"
#include "model/CheckNetwork.h"
#include "sketch/SketchPadWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace zr {
namespace {

TReadOptions Options() {
    return testing::FileTestOptions();
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class EarlierVersionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("zr-versions-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // The sample with a few things only the newest versions hold, saved as v and read
    // back into `back`.
    void SaveAndRead(int v, TSketchPadWindow& back) {
        TSketchPadWindow w;
        testing::BuildSampleNetwork(w);
        Decorate(w);
        const std::string name = "v" + std::to_string(v) + ".dat";
        ASSERT_EQ(w.SaveFile(Path(name), v).status, fsOk);
        const TReadResult r = back.OpenFile(Path(name), Options());
        ASSERT_EQ(r.status, fsOk) << "version " << v << ": " << r.detail;
        ASSERT_EQ(r.version, v);
        EXPECT_FALSE(r.HasIllegalLinks()) << v;
        EXPECT_EQ(CheckNetwork(back.Document()), std::vector<std::string>{}) << v;
    }

    static void Decorate(TSketchPadWindow& w) {
        TWindowSettings& s = w.Settings;
        s.Labels.labelnodes[2] = {105, 100};
        s.Labels.labellinks[2] = {50, 108};
        s.customcolors[3] = 0x010203;
        s.customcolors[16] = 0x040506;
        s.wd.linkwidthstatus = arrow;
        s.wd.showaend = linkbitmap;
        s.polygonstyles[12].brushcolor = 0x0A0B0C;
        s.entitypolygonstyles[2] = 12;
        w.selectedlayers[4] = 4;
        // Search ranges on a real, a date and a string attribute of the zones.
        TEntityType& zone = w.Document().NodeDef.Type(1);
        zone.Att(1)->rangeset = true;
        zone.Att(1)->trange = TValueCell::FromReal(5);
        zone.Att(4)->rangeset = true;
        zone.Att(7)->rangeset = true;
        zone.Att(7)->brangestr = "A";
        zone.Att(7)->trangestr = "M";
    }

    std::filesystem::path dir_;
};

TEST_F(EarlierVersionsTest, EveryVersionRoundTripsToTheSameBytes) {
    for (int v : kSaveVersions) {
        TSketchPadWindow back;
        SaveAndRead(v, back);
        ASSERT_EQ(back.SaveFile(Path("again.dat"), v).status, fsOk);
        EXPECT_EQ(ReadAll(Path("again.dat")), ReadAll(Path("v" + std::to_string(v) + ".dat")))
            << "version " << v;
        EXPECT_EQ(ReadAll(Path("again.dat")).rfind(std::string(VersionCaps(v).header) + "\r\n", 0), 0u);
    }
}

TEST_F(EarlierVersionsTest, ReadBackWithExactlyTheVersionsLosses) {
    auto zone = [](TSketchPadWindow& w) {
        const TNode* found = nullptr;
        w.Document().Hash.ForEachNode([&](const THashEntry&, const TNode& n) {
            if (n.alabel.view() == "Zone 1") found = &n;
        });
        return found;
    };
    auto freeway = [](TSketchPadWindow& w) {
        const TLinkValues* found = nullptr;
        w.Document().Hash.ForEachNode([&](const THashEntry&, const TNode& n) {
            for (const TLink* l : n.LinkList)
                if (l->IsAEnd && l->LinkData->alabel.view().rfind("I-5 \"North\"", 0) == 0)
                    found = l->LinkData;
        });
        return found;
    };
    for (int v : kSaveVersions) {
        SCOPED_TRACE("version " + std::to_string(v));
        const TVersionCaps& c = VersionCaps(v);
        TSketchPadWindow w;
        SaveAndRead(v, w);
        const TNetworkDocument& doc = w.Document();
        const TEntityType& zoneType = doc.NodeDef.Type(1);
        const TNode* z = zone(w);
        const TLinkValues* f = freeway(w);
        ASSERT_TRUE(z && f);

        // A node type of twelve attributes keeps ten before version 6, with their values.
        EXPECT_EQ(zoneType.atcount, v < 6 ? 10 : 12);
        EXPECT_EQ(z->NValue.Count(), zoneType.atcount);
        EXPECT_EQ(z->NValue.data()[0].Real(), 12500.5);
        // Formats: integer and dates from 5 (as real before), strings from 8; a string
        // or date saved where it cannot be held reads back as a real 0.
        EXPECT_EQ(zoneType.Att(2)->aformat, v >= 5 ? 'I' : 'R');
        EXPECT_EQ(z->NValue.data()[1].Real(), 8300);
        EXPECT_EQ(zoneType.Att(4)->aformat, v >= 5 ? 'D' : 'R');
        EXPECT_EQ(zoneType.Att(7)->aformat, v >= 8 ? 'S' : 'R');
        if (v < 8) {
            EXPECT_EQ(z->NValue.data()[6].Real(), 0.0);
        }
        EXPECT_EQ(zoneType.Att(3)->aformat, v >= 3 ? 'C' : 'R');
        if (v >= 3) {
            const std::string codes(z->NValue.data()[2].bytes.begin(), z->NValue.data()[2].bytes.end());
            EXPECT_EQ(codes, v < 6 ? "CH3YAZ  " : "CH3YAZ0P");
            EXPECT_EQ(zoneType.Att(3)->wcount, v < 6 ? 6 : 8);
        }
        EXPECT_EQ(z->AttString.Count(), v >= 8 ? 2 : 0);
        EXPECT_EQ(doc.systemstrings.size(), v >= 8 ? 1u : 0u);
        EXPECT_EQ(doc.NodeDef.Type(1).Alias, v >= 9 ? "ZN" : "");
        EXPECT_EQ(doc.NodeDef.Type(1).pielist[1], v >= 8 ? 1 : 0);
        EXPECT_EQ(doc.LinkDef.Type(1).hasarrow, v >= 7);

        // Elements: shape points from 6, long/lat from 8, notes and locks from 7 and 8.
        EXPECT_EQ(f->ShapePoints.Count(), v >= 6 ? 2 : 0);
        if (v >= 6) {
            EXPECT_EQ(f->ShapePoints[0]->long_, v >= 8 ? -1224000000 : 0);
        }
        EXPECT_EQ(f->Notes(), v >= 7 ? "Widened 2020" : "");
        EXPECT_EQ(f->IsFeature, v >= 8);
        // Format records come with 4; code 101 travels as 11 before 6.
        EXPECT_EQ(f->Format().selectlabel[0], c.settings ? 101 : 0);
        // A polygon keeps its shape-point vertex from 7; polygons need format records (4).
        EXPECT_EQ(z->PolygonCount(), !c.settings ? 0 : v >= 7 ? 5 : 4);
        EXPECT_EQ(z->Notes(), v >= 7 ? "Downtown&&core" : "");

        if (!c.settings) continue;
        const TWindowSettings& s = w.Settings;
        // Label codes: before 6, 11-100 are written as 10 and codes above 100 less 90,
        // which read back plus 90; 106-107 need 7 and 108-110 need 8.
        EXPECT_EQ(s.Labels.labelnodes[2][0], 105);
        EXPECT_EQ(s.Labels.labelnodes[2][1], v >= 6 ? 100 : 10);
        EXPECT_EQ(s.Labels.labellinks[2][0], v >= 6 ? 50 : 10);
        EXPECT_EQ(s.Labels.labellinks[2][1], v >= 8 ? 108 : 0);
        EXPECT_EQ(s.Labels.firstlabel, v >= 5 ? onright : ontop);
        // A range survives where its attribute keeps its format.
        EXPECT_TRUE(zoneType.Att(1)->rangeset);
        EXPECT_EQ(zoneType.Att(1)->trange.Real(), 5);
        EXPECT_EQ(zoneType.Att(4)->rangeset, v >= 5);
        EXPECT_EQ(zoneType.Att(7)->rangeset, v >= 8);
        EXPECT_EQ(zoneType.Att(7)->trangestr, v >= 8 ? "M" : "");
        EXPECT_EQ(s.Labels.RealPrecision, v >= 6 ? 6 : 15);
        // Display: custom colours 1-15 always, 16 from 6; width status 4 and A-end mark 5.
        EXPECT_EQ(s.customcolors[3], 0x010203u);
        EXPECT_EQ(s.customcolors[16], v >= 6 ? 0x040506u : 0u);
        EXPECT_EQ(s.wd.linkwidthstatus, v >= 6 ? arrow : nonee);
        EXPECT_EQ(s.wd.showaend, v >= 7 ? linkbitmap : nodot);
        EXPECT_EQ(s.polygonstyles[12].brushcolor, v >= 6 ? 0x0A0B0Cu : 0u);
        EXPECT_EQ(s.entitypolygonstyles[2], v >= 6 ? 12 : 10);
        // Path lists: all names from 8, the first one in 6 and 7.
        const auto& names = s.PathMarking.ShortestPathNameList[1];
        EXPECT_EQ(names.size(), v >= 8 ? 2u : v >= 6 ? 1u : 0u);
        EXPECT_EQ(s.PathMarking.LinkMark[1], v >= 6 ? 7 : 0);
        // Layers from 5, thresholds above 1 from 7.
        EXPECT_EQ(w.selectedlayers[4], v >= 7 ? 4 : 1);
        EXPECT_EQ(s.layernames[4], v >= 5 ? "Zones" : "4");
        EXPECT_EQ(s.adescription.project, v >= 7 ? "Sample" : "");
        EXPECT_EQ(s.reports[1], v >= 9 ? "NNAME,POP,EMP" : "");
        EXPECT_EQ(s.PolygonSearchString, v >= 5 ? "Zone 1" : "");
        EXPECT_EQ(w.PolygonSearchNode == z, v >= 5);
    }
}

TEST_F(EarlierVersionsTest, ASaveThatDroppedDataLeavesTheWindowChanged) {
    TSketchPadWindow w;
    testing::BuildSampleNetwork(w);
    w.File.AllowClose = false;
    const TWriteResult lossy = w.SaveFile(Path("old.dt4"), 5);
    EXPECT_TRUE(lossy.dataDropped);
    EXPECT_FALSE(w.File.AllowClose);

    // A plain network that version 6 holds completely is saved like any other.
    TSketchPadWindow plain;
    TNetworkDocument& doc = plain.Document();
    doc.NodeDef.Type(1).ename = "Node";
    doc.NodeDef.Type(1).atcount = 1;
    doc.NodeDef.NewAttribute(1, 1).atname = "Size";
    TNode* a = doc.Hash.InsertNode(0, 0, 1, false);
    a->NType = 1;
    a->NValue.data()[0] = TValueCell::FromReal(2.5);
    plain.File.AllowClose = false;
    const TWriteResult kept = plain.SaveFile(Path("plain.dt5"), 6);
    EXPECT_FALSE(kept.dataDropped);
    EXPECT_TRUE(plain.File.AllowClose);
    EXPECT_TRUE(plain.SaveFile(Path("plain.dta")).status == fsOk);
}

} // namespace
} // namespace zr
