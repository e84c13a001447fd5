#include "core/FileText.h"
#include "core/SampleNetwork.h"
#include "edit/NodeOperations.h"
#include "edit/UndoRedo.h"
#include "model/CheckNetwork.h"
#include "model/History.h"
#include "soak/EditSoak.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zr {
namespace {

namespace fs = std::filesystem;

struct Undo : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("zr-undo-" + std::to_string(::getpid()));
    TSketchPadWindow w;
    Undo() {
        fs::create_directories(dir);
        EXPECT_EQ(w.OpenFile(testing::kSampleNetwork, testing::SampleReadOptions()).status, fsOk);
    }
    ~Undo() override { fs::remove_all(dir); }
    TNode* Plot(std::int32_t x, std::int32_t y) {
        w.CurPosX = x;
        w.CurPosY = y;
        return NodePlotAction(w);
    }
};

TEST_F(Undo, CommandsAreNamedAndANewEditDropsWhatCouldBeRedone) {
    EXPECT_EQ(UndoCaption(w), "Undo");
    EXPECT_FALSE(UndoEdit(w));
    TNode* n = Plot(3000, 3000);
    ASSERT_TRUE(n);
    ASSERT_TRUE(MoveNode(w, *n, 3100, 3000));
    EXPECT_EQ(UndoCaption(w), "Undo Node Move");
    ASSERT_TRUE(UndoEdit(w));
    EXPECT_EQ(n->x_cent, 3000);
    EXPECT_EQ(UndoCaption(w), "Undo Node Plot");
    EXPECT_EQ(RedoCaption(w), "Redo Node Move");
    ASSERT_TRUE(UndoEdit(w));
    EXPECT_FALSE(n->IsDrawnN);
    ASSERT_TRUE(RedoEdit(w));
    EXPECT_TRUE(n->IsDrawnN);
    // A new edit: Node Move cannot come back.
    DoNodeDelete(w, *n);
    EXPECT_FALSE(w.Document().History.CanRedo());
    ASSERT_TRUE(UndoEdit(w));
    EXPECT_TRUE(n->IsDrawnN);
    EXPECT_TRUE(w.Document().Stacks.DeleteStack.empty());
    EXPECT_TRUE(CheckNetwork(w.Document()).empty());
}

TEST_F(Undo, TheChangedMarkFollowsTheHistoryAcrossASave) {
    EXPECT_TRUE(w.File.AllowClose);
    TNode* n = Plot(3000, 3000);
    ASSERT_TRUE(n);
    EXPECT_FALSE(w.File.AllowClose);
    ASSERT_TRUE(UndoEdit(w));
    EXPECT_TRUE(w.File.AllowClose) << "back at what the file holds";
    ASSERT_TRUE(RedoEdit(w));
    EXPECT_FALSE(w.File.AllowClose);
    // Saved after the plot: undoing it now differs from the file.
    ASSERT_EQ(w.SaveFile((dir / "saved.dta").string()).status, fsOk);
    EXPECT_TRUE(w.File.AllowClose);
    EXPECT_TRUE(w.Document().History.CanUndo()) << "saving keeps the history";
    ASSERT_TRUE(UndoEdit(w));
    EXPECT_FALSE(w.File.AllowClose);
    ASSERT_TRUE(RedoEdit(w));
    EXPECT_TRUE(w.File.AllowClose);
    // A change the history does not hold (a view's settings) leaves the mark set for good.
    Plot(3200, 3000);
    w.SetAllowClose(false);
    ASSERT_TRUE(UndoEdit(w));
    EXPECT_FALSE(w.File.AllowClose);
}

TEST_F(Undo, TheHistoryKeepsAtMostItsLimit) {
    w.Document().History.SetLimit(2);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Plot(3000 + 100 * i, 3000));
    EXPECT_EQ(ReplayTo(w, 0), 2u);
    EXPECT_FALSE(UndoEdit(w));
    EXPECT_TRUE(CheckNetwork(w.Document()).empty());
    // Dropped commands make the saved state unreachable: the mark stays.
    EXPECT_FALSE(w.File.AllowClose);
    w.Document().History.SetLimit(0);
    EXPECT_FALSE(w.Document().History.CanRedo());
    ASSERT_TRUE(Plot(4000, 3000));
    EXPECT_FALSE(w.Document().History.CanUndo());
}

// The edit soak, bounded for every test run (scripts/soak runs it at any length).
// An image is a deep copy; undo and redo exchange the live element and its image
// field by field, the out-of-line parts by their blocks (the same characters change
// hands, nothing is copied).
TEST(ElementImages, CopyThenSwapExchangesEveryFieldAndItsBlocks) {
    TNode live;
    live.alabel = "a label longer than seven";
    live.SetNotes("first notes");
    live.EditFormat()->Font = 3;
    live.AttString.Assign(std::vector<std::string>{"one", "two"});
    live.Layer = 4;
    live.long_ = 17;
    TNode image;
    CopyNodeState(live, image);
    EXPECT_NE(image.Notes().data(), live.Notes().data());
    live.alabel = "B";
    live.SetNotes("second notes");
    live.EditFormat()->Font = 0;
    live.AttString[1] = "three";
    live.Layer = 1;
    live.long_ = 0;
    live.Flag = true; // a transient mark stays with the live node
    const char* liveNotes = live.Notes().data();
    const char* imageNotes = image.Notes().data();
    SwapNodeState(live, image);
    EXPECT_EQ(live.alabel, "a label longer than seven");
    EXPECT_EQ(live.Notes(), "first notes");
    EXPECT_EQ(live.Notes().data(), imageNotes);
    EXPECT_EQ(image.Notes().data(), liveNotes);
    EXPECT_EQ(live.Format().Font, 3);
    EXPECT_EQ(std::as_const(live.AttString)[1], "two");
    EXPECT_EQ(live.Layer, 4);
    EXPECT_EQ(live.long_, 17);
    EXPECT_TRUE(live.Flag);
    EXPECT_EQ(image.alabel, "B");
    EXPECT_EQ(std::as_const(image.AttString)[1], "three");

    TLinkValues rec;
    rec.SetNotes("link notes");
    rec.LType = 2;
    TLinkValues recImage;
    CopyRecordState(rec, recImage);
    rec.SetNotes("");
    rec.LType = 0;
    SwapRecordState(rec, recImage);
    EXPECT_EQ(rec.Notes(), "link notes");
    EXPECT_EQ(rec.LType, 2);
    EXPECT_FALSE(recImage.HasExtras());
}

TEST(UndoSoak, RandomEditsUndosAndRedosKeepTheNetworkSound) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        soak::TSoakOptions o;
        o.seed = seed;
        o.steps = 1500;
        o.stretch = 150;
        o.renew = 600; // three networks a seed
        EXPECT_EQ(soak::RunEditSoak(o), "");
    }
}

} // namespace
} // namespace zr
