/*
 * Runs the edit command, which replays a text script on the sample network and writes the result.
 * The script holds mode changes, clicks, keys, checks, undos and redos. The tests read the output
 * back through TSketchPadWindow, count drawn nodes and compare the written text. Undo and redo are
 * checked against runs with and without the edits, and a bad script line must stop with its line
 * number and leave no output file.
 */
#include "core/SampleNetwork.h"
#include "core/cli/CliRun.h"
#include "files/NetworkFile.h"
#include "model/CheckNetwork.h"
#include "sketch/SketchPadWindow.h"

#include "core/FileText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace zr {
namespace {

namespace fs = std::filesystem;
using cli::testing::RunArgs;

struct EditCommand : ::testing::Test {
    // The directory is named with the process id, so separate test processes use separate
    // directories. The constructor creates it and the destructor removes it with everything
    // inside.
    fs::path dir = fs::temp_directory_path() / ("zr-edit-" + std::to_string(::getpid()));
    EditCommand() { fs::create_directories(dir); }
    ~EditCommand() override { fs::remove_all(dir); }
    // Writes the text to a file in that directory and returns its path. Calling it again with the
    // same name overwrites the file.
    std::string Script(const std::string& name, const std::string& text) {
        const fs::path p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }
    // Counts only the nodes whose IsDrawnN flag is set.
    int DrawnNodes(const TSketchPadWindow& w) {
        int n = 0;
        w.Document().Hash.ForEachNode(
            [&](const THashEntry&, const TNode& node) { n += node.IsDrawnN ? 1 : 0; });
        return n;
    }
};

TEST_F(EditCommand, ReplaysAScriptAndWritesWhatReadsBackTheSame) {
    TSketchPadWindow before;
    ASSERT_EQ(before.OpenFile(testing::kSampleNetwork, testing::SampleReadOptions()).status, fsOk);
    const std::string script = Script("nodes.txt", R"(# three new nodes, two of them merged
mode 1
click 2000 2000
rclick 0 0          # a right click plots at the cursor, wherever it is
click 2100 2000
rclick 2100 2000
click 2200 2000
key Enter           # moves the cursor to the pointer: the same place
rclick 2200 2000
check
mode 24
click 2100 2000
click 2200 2000     # 2100 goes into 2200
check
mode 5
click 2000 2000
key Insert          # and back
key Insert          # the merged node comes back too
check
)");
    const fs::path out = dir / "out.dta";
    const auto r = RunArgs({"edit", testing::kSampleNetwork, out.string(), "--script", script});
    ASSERT_EQ(r.code, 0) << r.err;

    TSketchPadWindow after;
    ASSERT_EQ(after.OpenFile(out.string(), testing::SampleReadOptions()).status, fsOk);
    EXPECT_TRUE(CheckNetwork(after.Document()).empty());
    // Three nodes are plotted. One is merged away, then brought back along with the deleted one,
    // which leaves three more drawn nodes.
    EXPECT_EQ(DrawnNodes(after), DrawnNodes(before) + 3);
    // Written again, the network reads back to the same text.
    const fs::path again = dir / "again.dta";
    ASSERT_EQ(after.SaveFile(again.string()).status, fsOk);
    // Saving the re-read network again gives the same text, so writing and reading agree.
    EXPECT_EQ(testing::FileText(again), testing::FileText(out));
}

TEST_F(EditCommand, AsManyUndosAsEditsWriteTheInputUnchangedAndRedoTheEdits) {
    // Seven edits: three node plots, a merge, a delete and two undeletes, inside the
    // drawing area (a click beyond it grows the area, which is the window's, not an edit).
    const std::string edits = R"(mode 1
click 1000 1000
rclick 1000 1000
click 1100 1000
rclick 1100 1000
click 1200 1000
rclick 1200 1000
mode 24
click 1100 1000
click 1200 1000
mode 5
click 1000 1000
key Insert
key Insert
check
)";
    // Each undo and redo is followed by check, so the network is checked after every step.
    std::string undos, redos;
    for (int i = 0; i < 7; ++i) {
        undos += "undo\ncheck\n";
        redos += "redo\ncheck\n";
    }
    const fs::path plain = dir / "plain.dta", edited = dir / "edited.dta", undone = dir / "undone.dta",
                   redone = dir / "redone.dta";
    const auto run = [&](const fs::path& out, const std::string& script) {
        const auto r = RunArgs({"edit", testing::kSampleNetwork, out.string(), "--script", Script("s.txt", script)});
        EXPECT_EQ(r.code, 0) << r.err;
    };
    // The baseline is a run with only a check. The comparisons therefore use the command's own
    // writing of the unedited network, not the input file.
    run(plain, "check\n");
    run(edited, edits);
    run(undone, edits + undos);
    run(redone, edits + undos + redos);
    // The edited output must differ from the baseline; otherwise the equality checks that follow
    // would prove nothing.
    ASSERT_NE(testing::FileText(edited), testing::FileText(plain));
    EXPECT_EQ(testing::FileText(undone), testing::FileText(plain));
    EXPECT_EQ(testing::FileText(redone), testing::FileText(edited));
    // One undo more than there were edits is an error.
    const auto r = RunArgs({"edit", testing::kSampleNetwork, (dir / "x.dta").string(), "--script",
                            Script("s.txt", edits + undos + "undo\n")});
    // The eighth undo finds nothing left to undo.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("nothing to undo"), std::string::npos) << r.err;
}

TEST_F(EditCommand, ABadLineStopsWithItsNumberAndWritesNothing) {
    const fs::path out = dir / "out.dta";
    struct Case {
        const char* script;
        const char* message;
    };
    // Each message carries the script line as ":N:", with blank lines counted, so "key F5" after
    // two empty lines gives ":3:". In the last case, the redo follows a fresh plot with no undo
    // before it.
    const Case cases[] = {
        {"mode 1\nclick 1 one\n", ":2: click takes two whole numbers"},
        {"mode 28\n", ":1: mode takes 0 to 27"},
        {"\n\nkey F5\n", ":3: unknown key F5"},
        {"snap 0\n", ":1: snap takes 1 to 1000"},
        {"jump 3\n", ":1: cannot read the line"},
        {"undo\n", ":1: nothing to undo"},
        {"mode 1\nclick 2000 2000\nrclick 2000 2000\nredo\n", ":4: nothing to redo"},
    };
    for (const Case& c : cases) {
        const auto r =
            RunArgs({"edit", testing::kSampleNetwork, out.string(), "--script", Script("bad.txt", c.script)});
        EXPECT_EQ(r.code, 1) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The check is repeated after every failing case, so no failure may leave an output file.
        EXPECT_FALSE(fs::exists(out)) << c.script;
    }
    // Leaving out --script is a usage error.
    EXPECT_EQ(RunArgs({"edit", testing::kSampleNetwork, out.string()}).code, 2);
}

} // namespace
} // namespace zr
