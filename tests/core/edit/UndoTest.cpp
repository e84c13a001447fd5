#include "core/FileText.h"
#include "core/SampleNetwork.h"
#include "edit/NodeOperations.h"
#include "edit/UndoRedo.h"
#include "model/CheckNetwork.h"
#include "soak/EditSoak.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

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
