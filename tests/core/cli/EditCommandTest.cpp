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
    fs::path dir = fs::temp_directory_path() / ("zr-edit-" + std::to_string(::getpid()));
    EditCommand() { fs::create_directories(dir); }
    ~EditCommand() override { fs::remove_all(dir); }
    std::string Script(const std::string& name, const std::string& text) {
        const fs::path p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }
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
    EXPECT_EQ(DrawnNodes(after), DrawnNodes(before) + 3);
    // Written again, the network reads back to the same text.
    const fs::path again = dir / "again.dta";
    ASSERT_EQ(after.SaveFile(again.string()).status, fsOk);
    EXPECT_EQ(testing::FileText(again), testing::FileText(out));
}

TEST_F(EditCommand, ABadLineStopsWithItsNumberAndWritesNothing) {
    const fs::path out = dir / "out.dta";
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"mode 1\nclick 1 one\n", ":2: click takes two whole numbers"},
        {"mode 28\n", ":1: mode takes 0 to 27"},
        {"\n\nkey F5\n", ":3: unknown key F5"},
        {"snap 0\n", ":1: snap takes 1 to 1000"},
        {"jump 3\n", ":1: cannot read the line"},
    };
    for (const Case& c : cases) {
        const auto r =
            RunArgs({"edit", testing::kSampleNetwork, out.string(), "--script", Script("bad.txt", c.script)});
        EXPECT_EQ(r.code, 1) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out)) << c.script;
    }
    EXPECT_EQ(RunArgs({"edit", testing::kSampleNetwork, out.string()}).code, 2);
}

} // namespace
} // namespace zr
