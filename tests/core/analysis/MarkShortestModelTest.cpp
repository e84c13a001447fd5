/*
 * Checks TMarkShortestModel on the Chain network. It checks the fields the model offers from a
 * TWindowSettings copy, and that Go checks the maximum distance text before it stores the names
 * and runs the search. It also checks which attributes the model lists, and the ranges Ok sets
 * after SetSearchForMark. Each test looks at what lands in the fixture's settings and at the
 * notices that Notices records.
 */
#include "analysis/MarkShortestModel.h"

#include "core/analysis/PathNetwork.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

using testing::Chain;

// Keeps every notice, not only whole redraws, so that tests can count them and read their flags.
struct Notices : TNetworkView {
    std::vector<TNetworkChange> seen;
    void NetworkChanged(const TNetworkChange& change) override { seen.push_back(change); }
};

struct ModelFixture : ::testing::Test {
    Chain net;
    TWindowSettings settings;
    Notices views;

    // Set 1 starts from N0 and N4 with mark 7, and set 2 starts from N3 with mark 9. The model
    // works on settings, a copy of these plus the type 1 cost texts, so the tests check settings
    // and not net.settings.
    ModelFixture() {
        net.doc.AttachView(views);
        net.Start(1, {"N0", "N4"}, 7);
        net.Start(2, {"N3"}, 9);
        settings.PathMarking = net.settings;
        settings.wd.linkcriterion = net.costs;
    }
    ~ModelFixture() override { net.doc.DetachView(views); }
};

TEST_F(ModelFixture, OffersTheSettingsAndStoresTheEditedCopyWhenTheMaximumDistanceReads) {
    TMarkShortestModel model(net.doc, net.win, settings);
    EXPECT_EQ(model.StartName[1], "N0");
    EXPECT_EQ(model.MoreNames[1], std::vector<std::string>{"N4"});
    EXPECT_EQ(model.Mark[2], 9);
    EXPECT_EQ(model.MaxDistanceText, "0");

    // Blank names are dropped: an empty StartName and MoreNames {"", "N1"} are expected to be
    // stored below as just {"N1"}.
    model.StartName[1] = "";
    model.MoreNames[1] = {"", "N1"};
    model.MaxDistanceText = "2.5x";
    // The trailing x makes the distance unreadable, so Go refuses before storing: the old name
    // list stays and no notice is sent.
    const TExpected<TPathOutcome> refused = model.Go();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, kMaxDistanceError);
    EXPECT_TRUE(model.MaxDistanceInvalid());
    EXPECT_EQ(settings.PathMarking.ShortestPathNameList[1], (std::vector<std::string>{"N0", "N4"}));
    EXPECT_TRUE(views.seen.empty());

    // Surrounding spaces are accepted, and the text reads as 2.5.
    model.MaxDistanceText = " 2.5 ";
    const TExpected<TPathOutcome> run = model.Go();
    ASSERT_TRUE(run);
    EXPECT_FALSE(model.MaxDistanceInvalid());
    EXPECT_EQ(settings.PathMarking.ShortestPathNameList[1], std::vector<std::string>{"N1"});
    EXPECT_EQ(settings.PathMarking.MarkMaxDistance, 2.5);
    // N1 (mark 7) and N3 (mark 9) start; N2 is one unit from N1 and five from N3.
    EXPECT_EQ(net.nodes[2]->NInteger, 7);
    EXPECT_EQ(net.nodes[0]->NReal, kUnreached); // five back from N1: beyond 2.5
    ASSERT_EQ(views.seen.size(), 1u);
    EXPECT_TRUE(views.seen[0].everything);
    EXPECT_TRUE(views.seen[0].changed);
}

TEST_F(ModelFixture, OffersOnlyRealAndIntegerAttributes) {
    TMarkShortestModel model(net.doc, net.win, settings);
    net.doc.NodeDef.Type(2).Att(1)->atname = "Count";
    using Choices = std::vector<std::pair<std::int32_t, std::string>>;
    // Node type 2 is IR, so both of its attributes qualify, the unnamed second one with an empty
    // name; type 3 holds only a C attribute, which leaves just None.
    EXPECT_EQ(model.AttributeChoices(true, 2), (Choices{{0, "None"}, {1, "Count"}, {2, ""}}));
    EXPECT_EQ(model.AttributeChoices(true, 3), (Choices{{0, "None"}}));
    EXPECT_EQ(model.TypeCount(false), 2);
}

TEST_F(ModelFixture, SetSearchForMarkRangesTheMarkedAttributesOnOk) {
    TMarkShortestModel model(net.doc, net.win, settings);
    net.doc.LinkDef.Type(1).andor = true;
    net.doc.LinkDef.Type(1).Att(1)->rangeset = true;
    // MarkedAttributesL picks attribute 3 of link type 1. Ok is expected to clear the and/or flag
    // and the old range on attribute 1, and to range attribute 3 to exactly 7, the mark of set 1.
    model.SetSearchForMark();
    ASSERT_TRUE(model.Ok());
    const TEntityType& links = net.doc.LinkDef.Type(1);
    EXPECT_FALSE(links.andor);
    EXPECT_FALSE(links.Att(1)->rangeset);
    EXPECT_TRUE(links.Att(3)->rangeset);
    EXPECT_EQ(links.Att(3)->brange.Real(), 7);
    EXPECT_EQ(links.Att(3)->trange.Real(), 7);
    // Nodes receive distances: their ranges stay as they were.
    EXPECT_FALSE(net.doc.NodeDef.Type(1).Att(1)->rangeset);
    ASSERT_EQ(views.seen.size(), 1u);
    EXPECT_TRUE(views.seen[0].everything);

    // Marking nodes with the mark value ranges them as well.
    model.HowNodesMarked = 1;
    ASSERT_TRUE(model.Ok());
    EXPECT_TRUE(net.doc.NodeDef.Type(2).Att(1)->rangeset);
    EXPECT_EQ(net.doc.NodeDef.Type(2).Att(1)->trange.Real(), 7);
}

} // namespace
} // namespace zr
