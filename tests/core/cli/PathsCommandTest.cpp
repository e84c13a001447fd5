/*
 * Runs the command line tool's "paths" command on a small chain network and checks three things:
 * the printed distances, the marks and settings written to an output file, and the refusals with
 * their exit codes. Before each test, SetUp writes the chain to chain.dta in a folder named after
 * the process id. TearDown deletes that folder, so every test reads the same freshly written file.
 * RunArgs gives back the exit code together with the captured output and error text.
 */
#include "Cli.h"
#include "core/analysis/PathNetwork.h"
#include "core/cli/CliRun.h"

#include "files/NetworkFile.h"
#include "sketch/SketchPadWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace zr::cli {
namespace {

using testing::CliRun;
using testing::RunArgs;

// The chain of the analysis tests, in a file: N0 - N1 - N2 - N3 and a spur N1 - N4,
// links of type 1 whose attribute 1 costs 1 (2 on the spur) from A to B and whose
// attribute 2 costs 5 back.
class PathsCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir_ = std::filesystem::temp_directory_path() / ("zr-paths-cli-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        zr::testing::Chain chain;
        TWindowSettings settings;
        // Every test reads chain.dta, so a failed write ends the test here.
        ASSERT_EQ(
            WriteNetworkFile(Path("chain.dta"), chain.doc, chain.win, settings, nullptr, kCurrentVersion)
                .status,
            fsOk);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

TEST_F(PathsCommandTest, PrintsEveryNodesDistanceInTableOrder) {
    const CliRun all = RunArgs({"paths", Path("chain.dta"), "--from", "N0", "--cost", "A1:A2", "--print"});
    ASSERT_EQ(all.code, 0) << all.err;
    // From N0 going A to B: N1 is at 1, N2 at 2, N3 at 3, and N4 at 1 + 2 = 3 through the spur.
    // Lines come in table order, not distance order.
    EXPECT_EQ(all.out, "N0\t0\nN1\t1\nN2\t2\nN3\t3\nN4\t3\n");

    const CliRun near = RunArgs(
        {"paths", Path("chain.dta"), "--from", "N3,N4", "--cost", "A1:A2", "--max", "5.5", "--print"});
    ASSERT_EQ(near.code, 0) << near.err;
    // Each step toward N0 costs 5 going B to A. N3 reaches N2 at 5 and N4 reaches N1 at 5. N0
    // would need 10, which is beyond 5.5, so it keeps the unreached value 1e+99.
    EXPECT_EQ(near.out, "N0\t1e+99\nN1\t5\nN2\t5\nN3\t0\nN4\t0\n");
    EXPECT_FALSE(std::filesystem::exists(Path("out.dta")));
}

TEST_F(PathsCommandTest, MarksThePathToTheEndingNodeAndKeepsTheSettingsInTheFile) {
    const CliRun run = RunArgs({"paths", Path("chain.dta"), Path("out.dta"), "--from", "N3", "--to", "N0",
                                "--cost", "A1:A2", "--link-attribute", "3", "--mark", "5"});
    ASSERT_EQ(run.code, 0) << run.err;
    // The path N3 to N2 to N1 to N0 crosses 3 links.
    EXPECT_EQ(run.out, "paths: 5 nodes reached, 3 links on the path\n");

    TSketchPadWindow w;
    ASSERT_EQ(w.OpenFile(Path("out.dta"), TReadOptions{}).status, fsOk);
    std::vector<double> marks;
    w.Document().Hash.ForEachNode([&](const THashEntry&, const TNode& n) {
        for (const TLink* end : n.LinkList)
            if (end->IsAEnd) marks.push_back(end->LinkData->LValue[2].Real());
    });
    // Attribute 3 of --link-attribute is held at index 2 of LValue. The spur is off the path, so
    // it keeps 0.
    EXPECT_EQ(marks, (std::vector<double>{5, 5, 0, 5})); // by A node: N0-N1, N1-N2, N1-N4, N2-N3
    const TPathMarking& p = w.Settings.PathMarking;
    EXPECT_EQ(p.ShortestPathNameList[1], std::vector<std::string>{"N3"});
    EXPECT_EQ(p.LinkMark[1], 5);
    EXPECT_EQ(p.ShortestPathEndName, "N0");
    EXPECT_EQ(p.MarkedAttributesL[7], 3);
}

TEST_F(PathsCommandTest, RefusesWhatCannotRun) {
    // The args are appended after the network path. A missing start node exits 1, bad values exit
    // 2, and an unknown end node still exits 0 but reports on the error stream.
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* err;
    } cases[] = {
        {{"--cost", "1"}, 2, "usage"},
        {{"--from", "N9"}, 1, "Starting node not found."},
        {{"--from", "N0", "--max", "ten"}, 2, "Error in maximum distance."},
        {{"--from", "N0", "--to", "N9"}, 0, "Ending node not found."},
        {{"--from", "N0", "--node-attribute", "101"}, 2, "0 to 100"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"paths", Path("chain.dta")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun r = RunArgs(args);
        // The last argument names the failing case in the message.
        EXPECT_EQ(r.code, c.code) << c.args.back();
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

} // namespace
} // namespace zr::cli
