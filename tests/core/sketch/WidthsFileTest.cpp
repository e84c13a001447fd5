/*
 * Tests saving, loading and clearing a window's width settings as a CRLF text file. PutWidths
 * writes the file and records its name in LastWDTName. GetWidths reads a file into a window and
 * marks the window changed, but it refuses any malformed file whole and leaves the settings and
 * changed mark untouched. Older, shorter files are still read. ClearWidths resets all settings to
 * those of a new window. Each test works in its own temporary folder, which is emptied before and
 * after the test.
 */
#include "sketch/WidthsFile.h"

#include "base/Messages.h"
#include "files/SettingsSections.h"
#include "sketch/SketchPadWindow.h"

#include "core/FileText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace zr {
namespace {

namespace fs = std::filesystem;

// Binary mode writes the bytes unaltered, and truncation replaces any earlier file at the same
// path.
void Spill(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Every field a widths file carries, none of them at its default.
void FillWidths(TWindowSettings& s) {
    // Bounds are whole numbers with binary fractions (0.25, 0.125, i/64), so the round-trip checks
    // can compare doubles exactly.
    for (int i = 1; i <= kIntervals; ++i) {
        s.wd.linkbottom[i] = i * 10 - 0.25;
        s.wd.linktop[i] = i * 10 + 0.125;
        s.wd.nodebottomf[i] = -i * 1e12;
        s.wd.nodetopf[i] = i / 64.0;
        s.wd.nodeactual[i] = 41 - i;
        s.wd.linkactual[i] = i % 7;
        s.wd.nodelegend[i] = i % 2 == 0;
        s.wd.linklegend[i] = i % 3 == 0;
    }
    for (int t = 1; t <= 10; ++t) {
        // The criteria contain colons, quotes and braces, and the node ones are over 200
        // characters long, to check that such text survives the file.
        s.wd.linkcriterion[t] = "A" + std::to_string(t) + "*2:'a:b':{x:y}";
        s.wd.nodecriterion[t] = std::string(200, 'N') + std::to_string(t);
        s.nodeentitylegend[t] = t % 2 == 1;
        s.linkentitylegend[t] = t > 5;
    }
}

struct WidthsFileTest : ::testing::Test {
    // The folder is named after the current test, so no two tests share files.
    fs::path dir =
        fs::temp_directory_path() /
        ("zr-widths-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(WidthsFileTest, PutThenGetRestoresTheWidthsByteForByte) {
    TSketchPadWindow source;
    FillWidths(source.Settings);
    const fs::path first = dir / "first.wdt";
    ASSERT_TRUE(PutWidths(source, first.string()));
    EXPECT_EQ(source.Settings.LastWDTName, "first.wdt");

    TSketchPadWindow target;
    target.Settings.wd.linkwidthstatus = colorr;
    target.Settings.wd.anodelegend.x = 77;
    ASSERT_TRUE(target.File.AllowClose);
    ASSERT_TRUE(GetWidths(target, first.string()));
    EXPECT_FALSE(target.File.AllowClose) << "the network differs from its file now";
    // What is not in the file stays as it was.
    EXPECT_EQ(target.Settings.wd.linkwidthstatus, colorr);
    EXPECT_EQ(target.Settings.wd.anodelegend.x, 77);
    target.Settings.wd.linkwidthstatus = source.Settings.wd.linkwidthstatus;
    target.Settings.wd.anodelegend.x = source.Settings.wd.anodelegend.x;
    // The two fields set on target before the read are copied from source first, so that the whole
    // widths record can be compared.
    EXPECT_TRUE(target.Settings.wd == source.Settings.wd);
    EXPECT_EQ(target.Settings.nodeentitylegend, source.Settings.nodeentitylegend);
    EXPECT_EQ(target.Settings.linkentitylegend, source.Settings.linkentitylegend);

    const fs::path second = dir / "second.wdt";
    ASSERT_TRUE(PutWidths(target, second.string()));
    // Writing back what was read gives the same bytes as the first file.
    EXPECT_EQ(testing::FileText(second), testing::FileText(first));

    // Clear Widths gives the widths of a new network, and that is a change too.
    TSketchPadWindow cleared;
    FillWidths(cleared.Settings);
    ClearWidths(cleared);
    // ClearWidths resets the whole settings record, not only the widths.
    EXPECT_TRUE(cleared.Settings == TWindowSettings{});
    EXPECT_FALSE(cleared.File.AllowClose);
}

// Lines of a valid file, by number: 0 header, 1-40 link bounds, 41-50 link criteria,
// 51-90 node bounds, 91-100 node criteria, 101-140 drawing values, 141-180 interval
// legend ticks, 181-190 type legend ticks.
TEST_F(WidthsFileTest, MalformedFilesAreRefusedAndChangeNothing) {
    TWindowSettings full;
    FillWidths(full);
    std::vector<std::string> lines;
    {
        const std::string text = WidthsFileText(full);
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t end = text.find("\r\n", at);
            lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
    }
    ASSERT_EQ(lines.size(), 191u);
    auto join = [](const std::vector<std::string>& ls) {
        std::string t;
        for (const std::string& l : ls)
            t += l + "\r\n";
        return t;
    };
    auto cutAt = [&](std::size_t n) { return join({lines.begin(), lines.begin() + n}); };
    auto withLine = [&](std::size_t n, const std::string& line) {
        std::vector<std::string> ls = lines;
        ls[n] = line;
        return join(ls);
    };

    const struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty file", ""},
        {"foreign header", "LINK WIDTHS\r\n" + cutAt(191).substr(28)},
        {"later header", withLine(0, "LINK WIDTHS/NODE CIRCLES 7")},
        {"network file", withLine(0, "NETWORK FILE VERSION 9")},
        {"header alone", cutAt(1)},
        {"cut in the link bounds", cutAt(20)},
        {"a word for a bound", withLine(3, "ten 5")},
        {"an infinite bound", withLine(60, " 1.0 inf")},
        {"a bound out of range", withLine(2, " 1e999 0")},
        {"cut in the node bounds", cutAt(70)},
        {"cut in the node criteria", cutAt(95)},
        {"cut in the drawing values", cutAt(120)},
        {"a real drawing value", withLine(101, "1.5 2")},
        {"a drawing value beyond 32 bits", withLine(140, "3 99999999999")},
        {"cut in the legend ticks", cutAt(150)},
        {"a word for a legend tick", withLine(185, "yes no")},
        {"binary bytes", lines[0] + "\r\n\x01\x02\xff" + std::string(1, '\0') + " 1"},
        {"far too large", cutAt(191) + std::string(kLargestWidthsFile, ' ')},
    };
    // In the file text linkactual[1] is 1, so setting 39 here shows whether a read stored any
    // field before it failed.
    TSketchPadWindow window;
    FillWidths(window.Settings);
    window.Settings.wd.linkactual[1] = 39;
    const TWindowSettings before = window.Settings;
    for (const Case& c : cases) {
        const fs::path p = dir / "bad.wdt";
        Spill(p, c.text);
        const TExpected<void> r = GetWidths(window, p.string());
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.error().messageId, msgValidWidthsFileNotFound) << c.what;
        EXPECT_EQ(r.error().text, "Valid widths file not found.") << c.what;
        // A refused file changes neither the settings nor the changed mark.
        EXPECT_TRUE(window.Settings == before) << c.what << ": the widths changed";
        EXPECT_TRUE(window.File.AllowClose) << c.what;
    }
    // A file that does not exist gets the same message as a malformed one.
    const TExpected<void> missing = GetWidths(window, (dir / "none.wdt").string());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().messageId, msgValidWidthsFileNotFound);

    // Files that older programs wrote end after the criteria or the drawing values.
    for (std::size_t end : {101u, 141u}) {
        TSketchPadWindow older;
        Spill(dir / "older.wdt", cutAt(end));
        ASSERT_TRUE(GetWidths(older, (dir / "older.wdt").string())) << end;
        EXPECT_EQ(older.Settings.wd.linkbottom, full.wd.linkbottom);
        // nodeactual[1] is 40 in the file (41 - 1), so it is read only when the 141-line file
        // includes the drawing values. Otherwise it keeps its default of 1. The legend ticks are
        // in neither short file, so nodelegend[2] stays false.
        EXPECT_EQ(older.Settings.wd.nodeactual[1], end > 101 ? 40 : 1);
        EXPECT_FALSE(older.Settings.wd.nodelegend[2]);
    }
}

// The folder does not exist, so the file cannot be created. The failure leaves LastWDTName empty.
TEST_F(WidthsFileTest, AFileThatCannotBeCreatedIsSaid) {
    TSketchPadWindow window;
    const TExpected<void> r = PutWidths(window, (dir / "no-such-folder" / "w.wdt").string());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().messageId, msgCannotCreateWidthsFile);
    EXPECT_EQ(r.error().text, "Cannot create widths file.");
    EXPECT_TRUE(window.Settings.LastWDTName.empty());
}

} // namespace
} // namespace zr
