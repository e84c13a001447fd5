/*
 * Tests the shell's file commands: save, save as, the close question, automatic backup, open,
 * append, recent files and bundled networks. The ShellTest fixture gives each test its own empty
 * temporary folder, a scripted message host and a clock it controls through the `now` field.
 * SampleWindow copies samples/sample.dta into that folder and opens it. Tests then run commands
 * and check the window's name, caption and AllowClose mark, the bytes on disk and the boxes shown.
 * The saveAs callback stands in for the Save As dialog, and its result tells whether a new name
 * was chosen.
 */
#include "app/FileCommands.h"
#include "app/NetworkGenerator.h"
#include "app/RecentFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace zr {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so that byte comparisons see line endings exactly as written.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named after the running test so that tests do not share files; removing it
        // first clears anything left by an interrupted run.
        dir = fs::temp_directory_path() /
              ("zr-shell-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The context reads the fixture's `now`, so a test moves time forward by adding to it.
        context.Now = [this] { return now; };
    }
    void TearDown() override { fs::remove_all(dir); }

    // A window holding the sample network, read from `name` in the test folder.
    TSketchPadWindow& SampleWindow(const std::string& name) {
        fs::copy_file(fs::path(ZR_SOURCE_DIR) / "samples" / "sample.dta", dir / name);
        TSketchPadWindow* w = context.NewWindow();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a reference; the window is returned either way.
        EXPECT_TRUE(OpenNetwork(context, *w, (dir / name).string()));
        return *w;
    }

    fs::path dir;
    std::int64_t now = 1'000'000;
    ScriptedMessageHost host;
    // Members are built in declaration order, so host exists before context takes it in its
    // constructor.
    AppContext context{host};
};

// Save As an earlier version, then Save or Close: the file stays in that version when
// it can hold the network; when it cannot, a new name is asked for (and Close says
// why) instead of silently writing a current-version file under the old name.
TEST_F(ShellTest, AFileKeptInAnEarlierVersionIsNeverSilentlyUpgraded) {
    TSketchPadWindow& w = SampleWindow("net.dta");
    int asked = 0;
    auto saveAs = [&] {
        ++asked;
        return false;
    };
    // A titled window is saved without a question.
    EXPECT_TRUE(SaveCommand(context, w, saveAs));
    EXPECT_EQ(asked, 0);

    // The entry is checked by its filter text before it is used, so a reordered table fails here
    // rather than later.
    const TSaveFileType& v5 = SaveFileTypes()[3];
    EXPECT_STREQ(v5.filter, "Version 5 Network (*.dt3)");
    EXPECT_EQ(v5.version, 4);
    const std::string old = (dir / "old.dt3").string();
    // Moving the clock shows that createtime is stamped at Save As time.
    now += 50;
    // The sample uses more than version 5 can hold.
    ASSERT_TRUE(SaveAsFile(context, w, old, v5.version));
    EXPECT_EQ(w.File.CurrentName, old);
    EXPECT_EQ(w.Caption(), "old.dt3");
    EXPECT_EQ(w.File.createtime, now);
    // The sample holds more than version 5 can keep, so after this save the window is still marked
    // as changed.
    EXPECT_FALSE(w.File.AllowClose);
    const std::string earlier = Slurp(old);
    // Save will not rewrite the old-version file; it calls saveAs instead, and the file's bytes
    // stay the same.
    EXPECT_FALSE(SaveCommand(context, w, saveAs));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Slurp(old), earlier);
    // Answering Yes to the close question also goes to Save As, and the box's detail names the
    // file type that is too small.
    host.answers = {BoxResult::Yes};
    EXPECT_FALSE(CloseQuery(context, w, false, saveAs));
    EXPECT_EQ(asked, 2);
    EXPECT_NE(host.shown.back().detail.find("Version 5 Network (*.dt3)"), std::string::npos);
    EXPECT_EQ(Slurp(old), earlier);

    // A network version 6 can hold is saved again as version 6.
    TSketchPadWindow* plain = context.NewWindow();
    TNode* a = plain->Document().Hash.InsertNode(10, 10, 0, false);
    TNode* b = plain->Document().Hash.InsertNode(90, 10, 0, false);
    plain->Document().Hash.InsertLink(a, b, nullptr, nullptr, 0, false);
    plain->XMin = 10;
    plain->XMax = 90;
    plain->YMin = plain->YMax = 10;
    const std::string six = (dir / "plain.dt5").string();
    // This two-node, one-link network fits version 6, so Save writes version 6 again without
    // asking.
    ASSERT_TRUE(SaveAsFile(context, *plain, six, 6));
    plain->SetAllowClose(false);
    ASSERT_TRUE(SaveCommand(context, *plain, saveAs));
    EXPECT_EQ(asked, 2);
    // The first 8 characters of the file are compared with the version-6 header to show that the
    // file was not upgraded.
    EXPECT_EQ(Slurp(six).substr(0, 8), VersionHeader(6).substr(0, 8));
    EXPECT_TRUE(plain->File.AllowClose);

    // An untitled window always asks.
    TSketchPadWindow* blank = context.NewWindow();
    EXPECT_FALSE(SaveCommand(context, *blank, saveAs));
    EXPECT_EQ(asked, 3);
}

TEST_F(ShellTest, AFailedSaveKeepsTheNameAndTheChangedMark) {
    TSketchPadWindow& w = SampleWindow("net.dta");
    w.SetAllowClose(false);
    EXPECT_FALSE(SaveAsFile(context, w, (dir / "missing" / "x.dta").string(), kCurrentVersion));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, "File creation error");
    EXPECT_EQ(host.shown[0].caption, "Cannot Write File");
    EXPECT_EQ(w.File.CurrentName, (dir / "net.dta").string());
    EXPECT_FALSE(w.File.AllowClose);
}

TEST_F(ShellTest, CloseQueryClosesOnlyWhenTheAnswerAllowsIt) {
    // Each row gives the window's state, the answer to the question and whether Save As succeeds,
    // followed by the expected result.
    struct Case {
        const char* what;
        bool changed;
        bool titled;
        bool busy;
        BoxResult answer;
        bool saveAsSucceeds;
        bool writable;
        bool closes;
        bool saveAsAsked;
    };
    // For example, "yes, writer fails" is titled inside a folder that was never created, so the
    // write fails and the window stays open without Save As being asked.
    const Case cases[] = {
        {"unchanged", false, true, false, BoxResult::Ok, false, true, true, false},
        {"calculation running", false, true, true, BoxResult::Ok, false, true, false, false},
        {"cancel", true, true, false, BoxResult::Cancel, false, true, false, false},
        {"no", true, true, false, BoxResult::No, false, true, true, false},
        {"yes, written", true, true, false, BoxResult::Yes, false, true, true, false},
        {"yes, writer fails", true, true, false, BoxResult::Yes, false, false, false, false},
        {"yes, untitled, saved as", true, false, false, BoxResult::Yes, true, true, true, true},
        {"yes, untitled, save as cancelled", true, false, false, BoxResult::Yes, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSketchPadWindow* w = context.NewWindow();
        // When writable is false, the path points into "gone", which no test creates.
        const fs::path folder = dir / (c.writable ? "" : "gone");
        if (c.titled) w->File.CurrentName = (folder / "c.dta").string();
        // AllowClose true marks an unchanged window.
        w->SetAllowClose(!c.changed);
        host.shown.clear();
        host.answers = {c.answer};
        bool asked = false;
        const bool closes = CloseQuery(context, *w, c.busy, [&] {
            asked = true;
            return c.saveAsSucceeds;
        });
        EXPECT_EQ(closes, c.closes);
        EXPECT_EQ(asked, c.saveAsAsked);
        if (c.busy) {
            ASSERT_EQ(host.shown.size(), 1u);
            EXPECT_EQ(host.shown[0].text, "Stop Calculate before closing.");
        } else if (c.changed) {
            ASSERT_FALSE(host.shown.empty());
            EXPECT_EQ(host.shown[0].text, "Do you want to save?");
            EXPECT_EQ(host.shown[0].caption, "Close: " + w->Caption());
        }
        // Each case closes its own window before the next case opens another.
        context.Windows().Close(w);
    }
}

TEST_F(ShellTest, AutomaticBackupWritesBesideAndKeepsTheWindowChanged) {
    // A name ending in "~" gets another "~" added; with the second argument true, "noname.DTA"
    // becomes the lower-case "noname.dt~".
    EXPECT_EQ(BackupName("/x/roads.dta", false), "/x/roads.dt~");
    EXPECT_EQ(BackupName("/x/roads.dt~", false), "/x/roads.dt~~");
    EXPECT_EQ(BackupName("noname.DTA", true), "noname.dt~");

    TSketchPadWindow& w = SampleWindow("net.dta");
    const std::string original = Slurp(dir / "net.dta");
    // A backup is due only when the window is changed, the interval has passed and AutoBackup is
    // on. Each of these conditions is switched in turn below.
    EXPECT_FALSE(AutoBackupDue(context, w)); // unchanged
    w.SetAllowClose(false);
    EXPECT_FALSE(AutoBackupDue(context, w)); // not yet an interval
    // One tick past kBackupInterval makes the backup due.
    now += kBackupInterval + 1;
    ASSERT_TRUE(AutoBackupDue(context, w));
    ASSERT_TRUE(WriteBackup(context, w));
    // Nothing was edited, so the backup's bytes equal those of the opened file.
    EXPECT_EQ(Slurp(dir / "net.dt~"), original);
    EXPECT_FALSE(w.File.AllowClose);
    // Writing a backup neither clears the changed mark nor restarts the interval.
    EXPECT_TRUE(AutoBackupDue(context, w)); // until it is saved
    w.File.AutoBackup = false;
    EXPECT_FALSE(AutoBackupDue(context, w));

    // A file whose name ends in "~" is never overwritten by its own backup.
    TSketchPadWindow& t = SampleWindow("copy.dt~");
    t.SetAllowClose(false);
    ASSERT_TRUE(WriteBackup(context, t));
    EXPECT_TRUE(fs::exists(dir / "copy.dt~~"));
    // The backup goes to copy.dt~~, and copy.dt~ keeps the sample's bytes.
    EXPECT_EQ(Slurp(dir / "copy.dt~"), original);
}

TEST_F(ShellTest, OpeningAnEmptyNetworkAsksWhetherToKeepItsName) {
    TSketchPadWindow* source = context.NewWindow();
    // A fresh window saves as a network with no nodes, which is what triggers the question below.
    ASSERT_TRUE(SaveNetwork(context, *source, (dir / "empty.dta").string()));
    for (BoxResult answer : {BoxResult::Yes, BoxResult::No}) {
        TSketchPadWindow* w = context.NewWindow();
        host.shown.clear();
        host.answers = {answer};
        ASSERT_TRUE(OpenNetwork(context, *w, (dir / "empty.dta").string()));
        ASSERT_EQ(host.shown.size(), 1u);
        EXPECT_EQ(host.shown[0].text, "Later save to this file name?");
        EXPECT_EQ(host.shown[0].caption, "Open");
        // Yes keeps the file name; No leaves the window untitled.
        EXPECT_EQ(w->IsUntitled(), answer == BoxResult::No);
        EXPECT_EQ(w->XMin, 0); // no inverted extent left behind
        EXPECT_EQ(w->XMax, 0);
    }
}

TEST_F(ShellTest, AReadStoppedByThePersonReportsNothing) {
    TSketchPadWindow* source = context.NewWindow();
    ASSERT_TRUE(GenerateNetwork(*source, {2000, 7}));
    const std::string path = (dir / "big.dta").string();
    ASSERT_TRUE(SaveNetwork(context, *source, path));
    TSketchPadWindow* w = context.NewWindow();
    int calls = 0;
    // The progress callback returns false on its third call, which stops the read with no message
    // and leaves the window empty and untitled.
    EXPECT_FALSE(OpenNetwork(context, *w, path, [&](std::size_t done, std::size_t total) {
        EXPECT_LE(done, total);
        return ++calls < 3;
    }));
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(host.shown.empty());
    EXPECT_TRUE(w->IsUntitled());
    EXPECT_EQ(w->Counts().NumberOfNodes, 0);

    // A stopped append leaves the network as it was.
    ASSERT_TRUE(OpenNetwork(context, *w, path));
    const std::int32_t nodes = w->Counts().NumberOfNodes;
    calls = 0;
    EXPECT_FALSE(
        AppendNetwork(context, *w, path, nullptr, [&](std::size_t, std::size_t) { return ++calls < 2; }));
    EXPECT_EQ(w->Counts().NumberOfNodes, nodes);
    EXPECT_TRUE(w->File.AllowClose);
    EXPECT_TRUE(host.shown.empty());
}

TEST(RecentFilesTest, KeepsFourMostRecentWithoutDuplicates) {
    TRecentFiles r;
    for (const char* name : {"a.dta", "b.dta", "c.dta", "d.dta"})
        r.Record(name, std::string("p") + name, false);
    // A name recorded with true is not stored, so the count stays at 4.
    r.Record("noname.DTA", "x", true);
    EXPECT_EQ(r.Count(), 4);
    // New names go to the front and the oldest entry drops off once there are four.
    r.Record("e.dta", "pe", false);
    EXPECT_EQ(r.Entries(),
              (std::vector<TRecentFile>{
                  {"e.dta", "pe"}, {"d.dta", "pd.dta"}, {"c.dta", "pc.dta"}, {"b.dta", "pb.dta"}}));
    // Recording a name that is already listed moves it to the front with its new second value,
    // rather than adding a duplicate.
    r.Record("c.dta", "new", false);
    EXPECT_EQ(r.Entries(), (std::vector<TRecentFile>{
                               {"c.dta", "new"}, {"e.dta", "pe"}, {"d.dta", "pd.dta"}, {"b.dta", "pb.dta"}}));

    TRecentFiles back;
    // Values() and Load() round-trip the list.
    back.Load(r.Values());
    EXPECT_EQ(back.Entries(), r.Entries());
}

TEST(RecentFilesTest, ReadsOnlyItsOwnValueNames) {
    TRecentFiles r;
    // Numbering starts at file1 and stops at the first missing number. Because file3 is absent,
    // file4 and file9 are ignored. file0, "files", "fileprefx" and "other" are not read either.
    // filepref2 becomes the second value of entry 2.
    r.Load({{"file2", "b.dta"},
            {"filepref2", "13,"},
            {"file1", "a.dta"},
            {"file9", "z.dta"},
            {"file0", "y.dta"},
            {"files", "w.dta"},
            {"fileprefx", "?"},
            {"other", "v"},
            {"file4", "after-gap.dta"}});
    EXPECT_EQ(r.Entries(), (std::vector<TRecentFile>{{"a.dta", ""}, {"b.dta", "13,"}}));
}

} // namespace
} // namespace zr

namespace zr {
namespace {

// A file that cannot be opened says which file and what the reader found, under the
// usual message; a file opened through a relative name is kept under its absolute name.
TEST_F(ShellTest, AFailedOpenNamesTheFileAndTheReasonAndNamesAreAbsolute) {
    struct Case {
        const char* name;
        std::string content;
        const char* reason;
    };
    // Both an empty file and a file that starts with a picture's header are reported as not a
    // network file.
    const Case cases[] = {
        {"empty.dta", "", "not a network file"},
        {"picture.dta", std::string("\x89PNG\r\n\x1a\n", 8) + "IHDR", "not a network file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir / c.name, std::ios::binary) << c.content;
        TSketchPadWindow* w = context.NewWindow();
        EXPECT_FALSE(OpenNetwork(context, *w, (dir / c.name).string()));
        ASSERT_FALSE(host.shown.empty());
        const MessageBoxRequest& box = host.shown.back();
        EXPECT_EQ(box.text, "Network will be closed.");
        // The box detail must contain both the full path and the reason.
        EXPECT_NE(box.detail.find((dir / c.name).string()), std::string::npos) << box.detail;
        EXPECT_NE(box.detail.find(c.reason), std::string::npos) << box.detail;
        context.Windows().Close(w);
    }

    fs::copy_file(fs::path(ZR_SOURCE_DIR) / "samples" / "sample.dta", dir / "relative.dta");
    const fs::path before = fs::current_path();
    // The working directory is changed so that the name is relative, and it is restored before the
    // checks so later tests do not run inside this folder.
    fs::current_path(dir);
    TSketchPadWindow* w = context.NewWindow();
    EXPECT_TRUE(OpenNetwork(context, *w, "relative.dta"));
    fs::current_path(before);
    // The stored name is the absolute, normalized path.
    EXPECT_EQ(w->File.CurrentName, (dir / "relative.dta").lexically_normal().string());
}

} // namespace
} // namespace zr

namespace zr {
namespace {

// A bundled network is read-only: Save and the close question's Yes ask for a new name,
// proposed in the documents folder, and the automatic backup goes there too.
TEST_F(ShellTest, BundledNetworksAreNeverWrittenOver) {
    fs::create_directories(dir / "bundled");
    fs::create_directories(dir / "documents");
    context.BundledFolders = {(dir / "bundled").string()};
    context.DocumentsFolder = (dir / "documents").string();
    fs::copy_file(fs::path(ZR_SOURCE_DIR) / "samples" / "sample.dta", dir / "bundled" / "sample.dta");
    const std::string original = Slurp(dir / "bundled" / "sample.dta");
    TSketchPadWindow* w = context.NewWindow();
    ASSERT_TRUE(OpenNetwork(context, *w, (dir / "bundled" / "sample.dta").string()));
    EXPECT_TRUE(context.IsBundled(*w));
    // The proposed name keeps the file name but places it in the documents folder.
    EXPECT_EQ(SaveAsProposal(context, *w), (dir / "documents" / "sample.dta").string());

    int asked = 0;
    auto saveAs = [&] {
        ++asked;
        return false;
    };
    w->SetAllowClose(false);
    // Save and the close question's Yes both call saveAs instead of writing into the bundled
    // folder.
    EXPECT_FALSE(SaveCommand(context, *w, saveAs));
    host.answers = {BoxResult::Yes};
    EXPECT_FALSE(CloseQuery(context, *w, false, saveAs));
    EXPECT_EQ(asked, 2);
    now += kBackupInterval + 1;
    ASSERT_TRUE(AutoBackupDue(context, *w));
    // The backup is written to the documents folder, and the bundled folder gets no backup file.
    EXPECT_TRUE(WriteBackup(context, *w));
    EXPECT_TRUE(fs::exists(dir / "documents" / "sample.dt~"));
    EXPECT_FALSE(fs::exists(dir / "bundled" / "sample.dt~"));
    EXPECT_EQ(Slurp(dir / "bundled" / "sample.dta"), original);

    // Saved under a new name, it is the person's own file.
    ASSERT_TRUE(SaveAsFile(context, *w, (dir / "documents" / "mine.dta").string(), kCurrentVersion));
    EXPECT_FALSE(context.IsBundled(*w));
    EXPECT_TRUE(SaveCommand(context, *w, saveAs));
    EXPECT_EQ(asked, 2);
}

} // namespace
} // namespace zr
