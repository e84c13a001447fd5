// Closing a large network hands its release to a background thread; a small one, or
// one still watched by a view, is released where it is let go of. The sanitizers
// check that the background release frees everything and touches nothing else.
#include "model/NetworkDocument.h"
#include "sketch/SketchPadWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace zr {
namespace {

void Fill(TNetworkDocument& doc, std::int32_t nodes) {
    for (std::int32_t i = 0; i < nodes; ++i) {
        TNode* n = doc.Hash.InsertNode(i % 1000 * 40, i / 1000 * 40, 1, false);
        ASSERT_NE(n, nullptr);
        n->alabel = "N" + std::to_string(i);
    }
}

TEST(DocumentReleaseTest, LargeNetworksGoToTheBackgroundSmallOnesAtOnce) {
    auto small = std::make_unique<TNetworkDocument>();
    Fill(*small, 10);
    EXPECT_FALSE(ReleaseDocument(std::move(small)));

    auto large = std::make_unique<TNetworkDocument>();
    Fill(*large, 70000);
    EXPECT_TRUE(ReleaseDocument(std::move(large)));
    auto again = std::make_unique<TNetworkDocument>();
    Fill(*again, 70000);
    EXPECT_FALSE(ReleaseDocument(std::move(again), false));

    // A document a view still watches is never released behind its back.
    struct View : TNetworkView {
        void NetworkChanged(const TNetworkChange&) override {}
    } view;
    auto watched = std::make_unique<TNetworkDocument>();
    Fill(*watched, 70000);
    watched->AttachView(view);
    EXPECT_FALSE(ReleaseDocument(std::move(watched)));
    WaitForReleasedDocuments();
}

TEST(DocumentReleaseTest, ClosingAndReopeningWindowsOfALargeNetwork) {
    auto window = std::make_unique<TSketchPadWindow>();
    Fill(window->Document(), 70000);
    // A view shares the network: closing the root leaves it to the view.
    TSketchPadWindow view;
    view.SetBaseData(*window);
    window.reset();
    EXPECT_EQ(view.Document().Store.NodeCount(), 70000u);
    // A new network in the same window lets the old one go.
    view.InitNetwork();
    Fill(view.Document(), 70000);
    view.InitNetwork();
    EXPECT_EQ(view.Document().Store.NodeCount(), 0u);
    WaitForReleasedDocuments();
}

// A network of static duration made before the releasing thread is let go of after
// that thread ended at the end of the program: it is released where it is, and the
// program ends cleanly (the sanitizers see a use of the ended thread's queue, or the
// network left unreleased, otherwise).
TEST(DocumentReleaseTest, NetworksLetGoOfAfterTheReleasingThreadEndedAreReleasedInPlace) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static auto late = std::make_unique<TNetworkDocument>();
            Fill(*late, 70000);
            // `late` goes through the release as a window's network does, when its
            // owner of static duration ends.
            static struct Owner {
                ~Owner() { ReleaseDocument(std::move(late)); }
            } owner;
            // The first hand-over starts the releasing thread: made after the owner,
            // it ends before the owner does.
            auto early = std::make_unique<TNetworkDocument>();
            Fill(*early, 70000);
            if (!ReleaseDocument(std::move(early))) std::_Exit(2);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace zr
