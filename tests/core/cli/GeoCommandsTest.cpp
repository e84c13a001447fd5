/*
 * Checks the longlat and elevations commands on the sample network, reading each written file back
 * through TSketchPadWindow. An inverse projection followed by a direct one must give back the
 * original positions. The projection settings, including a pivot name with quotes, are stored in
 * the file so later runs need no options. Every failure must exit 1 with a status line or 2 with
 * nothing printed, and write no file.
 */
#include "Cli.h"
#include "core/cli/CliRun.h"

#include "files/NetworkFile.h"
#include "sketch/SketchPadWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace zr::cli {
namespace {

using testing::CliRun;
using testing::RunArgs;

const std::string kSample = std::string(ZR_SOURCE_DIR) + "/samples/sample.dta";
// The pivot name contains quotes, and the saved setting must keep them exactly.
const std::string kPivot = "West \"gate\"";

class GeoCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory is named with the process id, so separate test processes do not share it.
        // TearDown removes it.
        dir_ = std::filesystem::temp_directory_path() / ("zr-geo-cli-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }

    static void Open(TSketchPadWindow& w, const std::string& path) {
        ASSERT_EQ(w.OpenFile(path, TReadOptions{}).status, fsOk) << path;
    }
    // Every point as (x, y, long, lat, elevation), sorted.
    static std::vector<std::tuple<int, int, int, int, int>> Points(const std::string& path) {
        // Opens the file in a fresh window and keeps only drawn points. They are sorted so that
        // two files compare regardless of point order.
        TSketchPadWindow w;
        Open(w, path);
        std::vector<std::tuple<int, int, int, int, int>> v;
        w.Document().Hash.ForEachPoint([&](const THashEntry&, const TNetworkPoint& p) {
            if (p.IsDrawnN) v.emplace_back(p.x_cent, p.y_cent, p.long_, p.lat, p.elev);
        });
        std::sort(v.begin(), v.end());
        return v;
    }

    std::filesystem::path dir_;
};

TEST_F(GeoCommandsTest, LongLatFromPositionsAndBackGivesThePositions) {
    const std::string ll = Path("ll.dta"), xy = Path("xy.dta");
    const CliRun inverse =
        RunArgs({"longlat", kSample, ll, "--pivot", kPivot, "--method", "linear", "--scale", "-10000"});
    ASSERT_EQ(inverse.code, 0) << inverse.err;
    EXPECT_EQ(inverse.out, "long/lat: Finished\n");

    TSketchPadWindow w;
    Open(w, ll);
    const TNode* c2 = w.Document().Hash.FindNodeByLabel("c2", false, nullptr);
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(c2->lat, 377149000); // 600 units north of the pivot at 10,000 units a degree
    // The method "linear" is stored as 1, the same number the failure cases pass to --method.
    EXPECT_EQ(w.Settings.ProjectionMethod, 1);
    EXPECT_EQ(w.Settings.ShapeYScale, -10000);
    EXPECT_EQ(w.Settings.PivotNodeName, "West \"gate\"");

    // The settings travel in the file: the direct projection needs no options.
    const CliRun direct = RunArgs({"longlat", ll, xy, "--direct"});
    ASSERT_EQ(direct.code, 0) << direct.err;
    EXPECT_EQ(direct.out, "xy: Finished\n");
    auto positions = [](auto points) {
        std::vector<std::pair<int, int>> v;
        for (const auto& p : points)
            v.emplace_back(std::get<0>(p), std::get<1>(p));
        return v;
    };
    // Positions come back exactly as in the sample, and long/lat and elevations pass through the
    // direct projection unchanged.
    EXPECT_EQ(positions(Points(xy)), positions(Points(kSample)));
    EXPECT_EQ(Points(xy), Points(ll));

    // The scale back from the pivot and a second node.
    const CliRun estimate =
        RunArgs({"longlat", ll, xy, "--second", "c2", "--estimate-scale", "--no-compute"});
    // With --no-compute, only the scale is estimated. The pivot and c2 give back the -10000 that
    // was used to place them.
    ASSERT_EQ(estimate.code, 0) << estimate.err;
    EXPECT_EQ(estimate.out, "scale: Scale computed (-10000 units/degree)\n");
}

TEST_F(GeoCommandsTest, ElevationsOnTheSample) {
    const std::string out = Path("elev.dta");
    // The constant 12.5 is stored as 125000, ten thousand per unit. Nodes with IsFeature set keep
    // 150000.
    const CliRun constant =
        RunArgs({"elevations", kSample, out, "--method", "constant", "--constant", "12.5"});
    ASSERT_EQ(constant.code, 0) << constant.err;
    EXPECT_EQ(constant.out, "elevations: Done\n");
    TSketchPadWindow w;
    Open(w, out);
    w.Document().Hash.ForEachNode([](const THashEntry&, const TNode& n) {
        // The one node with an elevation is locked.
        EXPECT_EQ(n.elev, n.IsFeature ? 150000 : 125000) << n.alabel.str();
    });

    // The locked node is no vertex: nothing to triangulate, every other node omitted;
    // unlocked and with shape points computed, they are omitted too.
    EXPECT_EQ(RunArgs({"elevations", kSample, out, "--method", "triangulation"}).out,
              "elevations: 14 omitted\n");
    EXPECT_EQ(RunArgs({"elevations", kSample, out, "--method", "3", "--unlock", "--compute-shape"}).out,
              "elevations: 16 omitted\n");
}

TEST_F(GeoCommandsTest, FailuresWriteNothing) {
    // Usage errors exit 2 and print nothing. They cover bad numbers, method 4, a negative range,
    // --direct together with --no-compute, options without their values and a missing output path.
    // Failed work exits 1 with the step name and its reason.
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string out;
    } cases[] = {
        {{"longlat", kSample, "OUT", "--pivot", "Nobody"}, 1, "long/lat: Name not found\n"},
        {{"longlat", kSample, "OUT", "--pivot", kPivot, "--method", "1", "--scale", "0"},
         1,
         "long/lat: Failed\n"},
        {{"longlat", kSample, "OUT", "--pivot", kPivot, "--direct", "--method", "0"}, 1, "xy: Failed\n"},
        {{"longlat", kSample, "OUT", "--pivot", "c2"}, 1, "long/lat: Pivot node issues\n"},
        {{"longlat", kSample, "OUT", "--pivot", kPivot, "--second", kPivot, "--estimate-scale"},
         1,
         "scale: Scale not set\n"},
        {{"longlat", kSample, "OUT", "--scale", "abc"}, 2, ""},
        {{"longlat", kSample, "OUT", "--method", "4"}, 2, ""},
        {{"longlat", kSample, "OUT", "--range", "-1"}, 2, ""},
        {{"longlat", kSample, "OUT", "--direct", "--no-compute"}, 2, ""},
        {{"longlat", kSample}, 2, ""},
        {{"elevations", kSample, "OUT", "--constant", "1e"}, 2, ""},
        {{"elevations", kSample, "OUT", "--shape"}, 2, ""},
        {{"elevations", Path("missing.dta"), "OUT"}, 1, ""},
    };
    for (Case& c : cases) {
        // The OUT placeholder becomes the same path in the test directory for every case.
        std::replace(c.args.begin(), c.args.end(), std::string("OUT"), Path("out.dta"));
        std::string line;
        for (const std::string& a : c.args)
            line += " " + a;
        SCOPED_TRACE(line);
        const CliRun r = RunArgs(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, c.out);
        // Checked after every case: no run may leave the output file behind.
        EXPECT_FALSE(std::filesystem::exists(Path("out.dta")));
    }
}

} // namespace
} // namespace zr::cli
