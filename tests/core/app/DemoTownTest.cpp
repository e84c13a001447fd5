/*
 * Builds the demo town two ways and checks that they agree and that the town has the expected
 * shape. The first test runs the "town" command into a temporary folder and compares its output
 * byte for byte with samples/town.dta. The second builds the town straight into a window with
 * BuildDemoTown. It walks the node hash once for zones and intersections and once for links. It
 * then writes the network as text and reads it into a fresh window to show that the display
 * settings come back unchanged.
 */
#include "app/DemoTown.h"
#include "../cli/CliRun.h"
#include "model/CheckNetwork.h"

#include "core/FileText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace zr {
namespace {

namespace fs = std::filesystem;

TEST(DemoTownTest, TheBundledTownIsWhatTheCommandWrites) {
    // The process id in the folder name keeps two runs of the test binary at the same time from
    // writing the same file.
    const fs::path dir = fs::temp_directory_path() / ("zr_town_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path out = dir / "town.dta";
    const auto run = cli::testing::RunArgs({"town", out.string()});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string written = testing::FileText(out);
    ASSERT_FALSE(written.empty());
    // Regenerate with: zorurad-cli town samples/town.dta
    EXPECT_TRUE(written == testing::FileText(fs::path(ZR_SOURCE_DIR) / "samples" / "town.dta"))
        << "samples/town.dta is not what 'zorurad-cli town' writes";
    // The command takes exactly one output path; no path, or two paths, makes it exit with code 2
    // instead of writing anything.
    EXPECT_EQ(cli::testing::RunArgs({"town"}).code, 2);
    EXPECT_EQ(cli::testing::RunArgs({"town", "a.dta", "b.dta"}).code, 2);
    fs::remove_all(dir);
}

TEST(DemoTownTest, ATownOfZonesAndStreetsWithEverythingFilledIn) {
    TSketchPadWindow w;
    ASSERT_TRUE(BuildDemoTown(w));
    EXPECT_EQ(CheckNetwork(w.Document()), std::vector<std::string>{});
    EXPECT_TRUE(w.File.AllowClose);
    EXPECT_TRUE(w.IsUntitled());

    int zones = 0, intersections = 0;
    w.Document().Hash.ForEachNode([&](const THashEntry&, const TNode& n) {
        // Node type 2 counts as a zone, and any other type counts as an intersection.
        if (n.NType == 2) {
            ++zones;
            EXPECT_GE(n.PolygonCount(), 6) << n.alabel.str();
            EXPECT_FALSE(n.alabel.empty());
            for (int a = 0; a < 3; ++a)
                EXPECT_GT(n.NValue[a].Real(), 0) << n.alabel.str();
        } else {
            ++intersections;
        }
    });
    EXPECT_EQ(zones, 24);
    EXPECT_GT(intersections, 50);

    std::array<int, 4> byType{};
    int bent = 0;
    w.Document().Hash.ForEachNode([&](const THashEntry&, const TNode& n) {
        for (const TLink* l : n.LinkList) {
            // Only the link's A end is counted, so a link reached from both of its nodes adds one
            // to the totals, not two.
            if (!l->IsAEnd) continue;
            const TLinkValues& v = *l->LinkData;
            ASSERT_GE(v.LType, 1);
            ASSERT_LE(v.LType, 3);
            // LType runs from 1 to 3 and is used as the index directly, so byType[0] stays zero.
            ++byType[v.LType];
            bent += v.ShapePoints.Count() > 0;
            for (int a = 0; a < 4; ++a) // lanes, capacity, volume, speed
                EXPECT_GT(v.LValue[a].Real(), 0);
        }
    });
    EXPECT_GT(byType[1], 50); // arterials
    EXPECT_EQ(byType[2], 24); // a local street through every block, in two links
    EXPECT_EQ(byType[3], 48); // two connectors a zone
    // Exactly 24 links carry shape points.
    EXPECT_EQ(bent, 24);

    // Its look travels with it: widths by volume with a legend, labels, description.
    const TWindowSettings& s = w.Settings;
    EXPECT_EQ(s.wd.linkwidthstatus, widthh);
    EXPECT_TRUE(s.wd.linklegend[1] && s.wd.nodelegend[1]);
    EXPECT_TRUE(s.wd.anodelegend.dobox && s.wd.alinklegend.dobox);
    EXPECT_NE(s.Labels.labelnodes[2][0], 0);
    EXPECT_FALSE(s.adescription.description.empty());

    // Read back, the settings are the ones built.
    TSketchPadWindow read;
    TReadOptions o;
    // The callback returns true for every call, so the reader is never stopped by it.
    o.load = [](bool, int, const std::string&) { return true; };
    // Writes the built network as version-9 text with no fourth-argument object, then parses that
    // text into an empty window. The equality checks below compare the parts of the settings that
    // were read back.
    const TReadResult r = ReadNetworkText(NetworkText(w.Document(), w, w.Settings, nullptr, 9),
                                          read.Document(), read, read.Settings, o);
    ASSERT_EQ(r.status, fsOk);
    EXPECT_FALSE(r.HasIllegalLinks());
    EXPECT_TRUE(read.Settings.wd == s.wd);
    EXPECT_TRUE(read.Settings.Labels == s.Labels);
    EXPECT_EQ(read.Settings.adescription.description, s.adescription.description);
    // The window extent is restored from the text as well as the network and its settings.
    EXPECT_EQ(read.XMax, w.XMax);
}

} // namespace
} // namespace zr
