/*
 * Tests the "widths import" and "widths export" subcommands using files in a temporary folder
 * named after the running test. Import writes the sample plus a widths file's settings to a new
 * network. Export writes a saved network's widths to a file, and a round trip must return the
 * generated text byte for byte. Malformed files and wrong argument lists are refused, and no
 * output file is created.
 */
#include "CliRun.h"

#include "files/SettingsSections.h"
#include "sketch/SketchPadWindow.h"

#include "core/FileText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace zr::cli {
namespace {

namespace fs = std::filesystem;
using testing::RunArgs;

const std::string kSample = std::string(ZR_SOURCE_DIR) + "/samples/sample.dta";

struct WidthsCommand : ::testing::Test {
    // One folder per test: the tests of this suite run side by side.
    fs::path dir =
        fs::temp_directory_path() /
        ("zr-widths-command-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    void SetUp() override {
        // Leftovers from an earlier run are cleared before each test.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string At(const char* name) const { return (dir / name).string(); }
};

TEST_F(WidthsCommand, ExportImportAndRenderWithAWidthsFile) {
    TWindowSettings wanted;
    // Distinct bounds for each interval, widths cycling 0 to 8, and legends only on intervals 1 to
    // 3, so the round trip has varied values to compare.
    for (int i = 1; i <= kIntervals; ++i) {
        wanted.wd.linkbottom[i] = i * 100;
        wanted.wd.linktop[i] = i * 100 + 99;
        wanted.wd.linkactual[i] = i % 9;
        wanted.wd.linklegend[i] = i < 4;
    }
    wanted.wd.linkcriterion[1] = "A1:A2";
    const std::string widths = WidthsFileText(wanted);
    std::ofstream(At("w.wdt"), std::ios::binary) << widths;

    // Arguments: the source network, the widths file, then the network to write.
    const auto imported = RunArgs({"widths", "import", kSample, At("w.wdt"), At("out.dta")});
    ASSERT_EQ(imported.code, 0) << imported.err;
    TSketchPadWindow window;
    TReadOptions options = ReadOptionsForToday();
    ASSERT_EQ(window.OpenFile(At("out.dta"), options).status, fsOk);
    EXPECT_EQ(window.Settings.wd.linkbottom, wanted.wd.linkbottom);
    EXPECT_EQ(window.Settings.wd.linkcriterion, wanted.wd.linkcriterion);

    // Exported again, the saved network gives the file it was given.
    const auto exported = RunArgs({"widths", "export", At("out.dta"), At("again.wdt")});
    ASSERT_EQ(exported.code, 0) << exported.err;
    EXPECT_EQ(zr::testing::FileText(At("again.wdt")), widths);

    // The sample's own widths export too, in the widths file layout.
    ASSERT_EQ(RunArgs({"widths", "export", kSample, At("sample.wdt")}).code, 0);
    // rfind at position 0 returning 0 checks that the text starts with the header.
    EXPECT_EQ(zr::testing::FileText(At("sample.wdt")).rfind("LINK WIDTHS/NODE CIRCLES 6\r\n", 0), 0u);
}

TEST_F(WidthsCommand, AMalformedWidthsFileWritesNothing) {
    // The header plus one short row is refused, and out.dta must never appear.
    std::ofstream(At("bad.wdt"), std::ios::binary) << "LINK WIDTHS/NODE CIRCLES 6\r\n 1 0\r\n";
    const auto r = RunArgs({"widths", "import", kSample, At("bad.wdt"), At("out.dta")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Valid widths file not found."), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(At("out.dta")));

    // Each exits 2: no subcommand, export without a target, import without an output, and the
    // unknown subcommand "put".
    const std::vector<std::string> usage[] = {
        {"widths"},
        {"widths", "export", kSample},
        {"widths", "import", kSample, At("bad.wdt")},
        {"widths", "put", kSample, At("x.wdt")},
    };
    for (const auto& args : usage)
        EXPECT_EQ(RunArgs(args).code, 2) << args.size();
    // A missing network exits 1 and leaves no widths file.
    EXPECT_EQ(RunArgs({"widths", "export", At("none.dta"), At("x.wdt")}).code, 1);
    EXPECT_FALSE(fs::exists(At("x.wdt")));
}

} // namespace
} // namespace zr::cli
