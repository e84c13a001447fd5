/*
 * Tests MarkShortestPaths against a slow reference search on 2000 seeded random multigraphs,
 * requiring the same labels, marks, reaching links and written attributes. Hand-traced cases on
 * Chain and a 14-node line then check directed costs, tree and path marking, fresh labels on each
 * run, the maximum distance and stopping. Last come the rules SplitCostExpression uses to cut a
 * cost text into its two directions.
 */
#include "analysis/ShortestPaths.h"

#include "calc/NetworkEnvironment.h"
#include "core/analysis/PathNetwork.h"

#include <gtest/gtest.h>

#include <random>

namespace zr {
namespace {

using testing::Chain;
using testing::DefineType;
using testing::PathNetwork;

// The candidate-list method as first written down: a plain list of candidates scanned
// for the smallest label at every step, costs evaluated when a link is followed. The
// fast search must give exactly its labels, ties included.
void LiteralSearch(PathNetwork& net) {
    TNetworkEnvironment env(net.doc, net.win);
    ExpressionValues values;
    ExpressionStrings strings;
    // Gives a link's cost in the direction of travel; a value of -1 means the link is not
    // followed.
    const auto cost = [&](const TLinkValues& link, bool aToB) {
        // Link types above 10, like type 0, take the cost text in slot 0.
        const TCostTexts texts = SplitCostExpression(net.costs[link.LType <= 10 ? link.LType : 0]);
        std::string text = aToB ? texts.aToB : texts.bToA;
        // A blank direction, as in "A1:" going back, is not followed; neither is an expression
        // that fails to evaluate.
        if (text.find_first_not_of(" \t") == std::string::npos) return -1.0;
        env.SetLink(&link);
        env.LoadElement(values, strings);
        const ExpressionResult r = EvaluateExpression(text, values, env, &strings);
        return r.Ok() ? r.value : -1.0;
    };
    const TPathMarking& s = net.settings;
    const double max = s.MarkMaxDistance;
    // Returning before ResetPathLabels leaves the last run's labels in place, as the fast search
    // does when no start is found.
    const auto starts = ResolveStartingNodes(net.doc.Hash, s);
    if (starts.empty()) return;
    ResetPathLabels(net.doc.Hash, s);

    std::vector<TNode*> candidates;
    const auto expand = [&](TNode* u) {
        for (TLink* l : u->LinkList) {
            TNode* v = l->OppEndNode();
            // Finished nodes are never relabeled, which also skips loops, since u is already
            // flagged. Undrawn links are skipped as well.
            if (v->Flag || !l->LinkData->IsDrawnL) continue;
            // A node enters the candidate list when first seen, even over a refused cost. It can
            // then be pushed twice, but the extra copy is skipped once Flag is set.
            if (!v->NLink) candidates.push_back(v);
            const double c = cost(*l->LinkData, l->IsAEnd);
            double d = u->NReal + c;
            // A label past the maximum becomes kUnreached, so the strict comparison below never
            // takes it. With max 10, a label of 10 is still kept.
            if (max > 0 && d > max) d = kUnreached;
            // With a strict comparison, an equal later label does not replace the first one, so on
            // ties the order of LinkList decides the reaching link and the mark.
            if (v->NReal > d && c >= 0) {
                v->NReal = d;
                v->NLink = l;
                v->NInteger = u->NInteger;
            }
        }
    };
    // Every start is labeled and flagged before any expansion, so one start is never relabeled
    // from another.
    for (const auto& [node, mark] : starts) {
        node->Flag = true;
        node->NReal = 0;
        node->NInteger = mark;
    }
    for (const auto& start : starts)
        expand(start.first);
    for (;;) {
        std::size_t best = candidates.size();
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const TNode* v = candidates[i];
            if (v->Flag || v->NReal >= kUnreached || (max > 0 && v->NReal > max)) continue;
            // A strict comparison keeps the earliest candidate among equal labels; this is the tie
            // rule the fast search must reproduce.
            if (best == candidates.size() || v->NReal < candidates[best]->NReal) best = i;
        }
        if (best == candidates.size()) break;
        TNode* u = candidates[best];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(best));
        u->Flag = true;
        // A blocking node gets its label but is not expanded, and only types 1..10 can block.
        // Starts are expanded above whatever their type.
        const bool blocking = u->NType >= 1 && u->NType <= 10 && s.BlockingNodes[u->NType];
        if (!blocking) expand(u);
    }
    const std::string& end = s.ShortestPathEndName;
    const bool wholeTree = end.empty();
    // An empty end name marks the whole tree; otherwise only the path to the found node is marked.
    MarkPathAttributes(net.doc.Hash, s, wholeTree,
                       wholeTree ? nullptr : net.doc.Hash.FindNodeByLabel(end, false, nullptr));
}

// Builds the same random multigraph into `net` for a given seed: parallel links, loops,
// undrawn links, small whole costs (many ties), negative and failing costs, blocking
// types, several starting sets, a maximum distance and an ending node now and then.
void RandomNetwork(PathNetwork& net, std::uint32_t seed) {
    // The same seed gives the same draw sequence, so two calls build identical networks whose
    // elements match by index.
    std::mt19937 rng(seed);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int nodeCount = pick(2, 24);
    for (int i = 0; i < nodeCount; ++i)
        net.Node(pick(0, 4000), pick(0, 4000), static_cast<std::uint8_t>(pick(0, 3)));
    const int linkCount = pick(0, 3 * nodeCount);
    for (int i = 0; i < linkCount; ++i) {
        TNode* a = net.nodes[static_cast<std::size_t>(pick(0, nodeCount - 1))];
        // About one link in ten is a loop.
        TNode* b = pick(0, 9) == 0 ? a : net.nodes[static_cast<std::size_t>(pick(0, nodeCount - 1))];
        TLink* l = net.Link(a, b, static_cast<std::uint8_t>(pick(0, 2)),
                            {double(pick(-1, 3)), double(pick(0, 3)), double(pick(0, 9))});
        if (pick(0, 12) == 0) l->LinkData->IsDrawnL = false;
    }
    static const char* const kFirst[] = {"A1:A2", "A1", "A2:A1", "A1+A2/2", "A1:", "A1:(", "1"};
    static const char* const kSecond[] = {"A1", "A1:1", "2-A1", ""};
    net.costs[1] = kFirst[pick(0, 6)];
    net.costs[2] = kSecond[pick(0, 3)];
    // Type 0 links cost 1 each way or are never followed.
    net.costs[0] = pick(0, 1) ? "1" : "";
    const auto name = [&] {
        const int k = pick(0, 12);
        // Two names in thirteen are not plain labels of made nodes.
        if (k == 0) return std::string("N1*");
        if (k == 1) return std::string("nowhere");
        return "N" + std::to_string(pick(0, nodeCount - 1));
    };
    const int sets = pick(1, 3);
    for (int s = 1; s <= sets; ++s) {
        std::vector<std::string> names;
        for (int k = pick(1, 2); k > 0; --k)
            names.push_back(name());
        // Set numbers are drawn from 1..5, so a set can be overwritten or left empty, and sets
        // need not be consecutive.
        net.Start(pick(1, 5), std::move(names), pick(1, 4));
    }
    for (int t = 1; t <= 3; ++t)
        net.settings.BlockingNodes[static_cast<std::size_t>(t)] = pick(0, 3) == 0;
    net.settings.MarkMaxDistance = pick(0, 2) == 0 ? pick(1, 6) : 0;
    net.settings.HowNodesMarked = pick(0, 1);
    if (pick(0, 2) == 0) net.settings.ShortestPathEndName = name();
}

// Where a node was reached from: the made-order number of the link and its side.
std::pair<int, bool> ReachedBy(const PathNetwork& net, const TNode& n) {
    // Both ends share one LinkData, so comparing data finds the made-order link whatever end was
    // used. -1 means never reached, and -2 means a link outside the made list.
    if (!n.NLink) return {-1, false};
    for (std::size_t i = 0; i < net.links.size(); ++i)
        if (net.links[i]->LinkData == n.NLink->LinkData) return {static_cast<int>(i), n.NLink->IsAEnd};
    return {-2, false};
}

TEST(ShortestPaths, GivesTheLabelsAndMarksOfTheCandidateListMethodOnRandomMultigraphs) {
    int compared = 0;
    for (std::uint32_t seed = 1; seed <= 2000; ++seed) {
        PathNetwork fast, literal;
        RandomNetwork(fast, seed);
        RandomNetwork(literal, seed);
        const TExpected<TPathOutcome> run = fast.Run();
        LiteralSearch(literal);
        // A failed run must mean that no starting node resolved; nothing else is compared then.
        if (!run) {
            EXPECT_TRUE(ResolveStartingNodes(literal.doc.Hash, literal.settings).empty()) << seed;
            continue;
        }
        ++compared;
        for (std::size_t i = 0; i < fast.nodes.size(); ++i) {
            const TNode& f = *fast.nodes[i];
            const TNode& l = *literal.nodes[i];
            // The labels are compared with exact equality, because ties must come out the same
            // too.
            ASSERT_EQ(f.NReal, l.NReal) << "seed " << seed << " node " << i;
            ASSERT_EQ(f.Flag, l.Flag) << "seed " << seed << " node " << i;
            ASSERT_EQ(f.NInteger, l.NInteger) << "seed " << seed << " node " << i;
            ASSERT_EQ(ReachedBy(fast, f), ReachedBy(literal, l)) << "seed " << seed << " node " << i;
            for (std::int32_t k = 0; k < f.NValue.Count(); ++k)
                ASSERT_EQ(f.NValue[k], l.NValue[k]) << "seed " << seed << " node " << i;
        }
        for (std::size_t i = 0; i < fast.links.size(); ++i)
            for (std::int32_t k = 0; k < fast.links[i]->LinkData->LValue.Count(); ++k)
                ASSERT_EQ(fast.links[i]->LinkData->LValue[k], literal.links[i]->LinkData->LValue[k])
                    << "seed " << seed << " link " << i;
    }
    // Makes sure most seeds really compare labels, rather than passing because every run failed.
    EXPECT_GT(compared, 1500);
}

TEST(ShortestPaths, CostsFollowTheDirectionOfTravel) {
    Chain forward;
    forward.Start(1, {"N0"}, 7);
    ASSERT_TRUE(forward.Run());
    // From N0 forward, each chain link costs A1 = 1, so N3 is 1+1+1 = 3, and N4 is 1 + 2 along the
    // spur = 3.
    EXPECT_EQ(forward.nodes[3]->NReal, 3);
    EXPECT_EQ(forward.nodes[4]->NReal, 3);

    Chain back;
    back.Start(1, {"N3"}, 7);
    ASSERT_TRUE(back.Run());
    // Going back, every chain link costs A2 = 5: 5+5+5 = 15.
    EXPECT_EQ(back.nodes[0]->NReal, 15);
    EXPECT_EQ(back.nodes[4]->NReal, 12); // back to N1, then forward along the spur
}

TEST(ShortestPaths, MarksTheTreeOrThePathToTheEndingNodeAndWritesOnlyRealOrIntegerAttributes) {
    Chain net;
    DefineType(net.doc.NodeDef, 1, "C"); // N0..N3 now carry a category: never written
    net.Start(1, {"N0"}, 7);
    net.settings.HowNodesMarked = 1;
    TExpected<TPathOutcome> tree = net.Run();
    ASSERT_TRUE(tree);
    // The tree holds all four links, and each gets mark 7 in attribute 3 of type 1, as
    // MarkedAttributesL sets.
    EXPECT_EQ(tree->pathLinks, 4);
    for (std::size_t l = 0; l < 4; ++l)
        EXPECT_EQ(net.LinkValue(l, 3), 7) << l;
    EXPECT_EQ(net.NodeValue(4, 1), 7); // N4 is of type 2: an integer attribute
    for (std::size_t n = 0; n < 4; ++n)
        EXPECT_EQ(net.nodes[n]->NValue[0], TValueCell{}) << n;

    // A path clears the marks of the tree before it; an ending node that is not found
    // marks nothing.
    net.settings.ShortestPathEndName = "N3";
    ASSERT_TRUE(net.Run());
    // The path N0→N3 uses links 0, 1 and 2, each marked 7, which sums to 21. The spur link 3 is
    // cleared.
    EXPECT_EQ(net.LinkValue(0, 3) + net.LinkValue(1, 3) + net.LinkValue(2, 3), 21);
    EXPECT_EQ(net.LinkValue(3, 3), 0);
    net.settings.ShortestPathEndName = "N9";
    const TExpected<TPathOutcome> lost = net.Run();
    ASSERT_TRUE(lost);
    EXPECT_TRUE(lost->endNotFound);
    for (std::size_t l = 0; l < 4; ++l)
        EXPECT_EQ(net.LinkValue(l, 3), 0) << l;
}

TEST(ShortestPaths, EachRunStartsFromFreshLabelsAndMarkValues) {
    Chain net;
    net.Start(1, {"N0"}, 7);
    ASSERT_TRUE(net.Run());
    ASSERT_EQ(net.nodes[3]->NInteger, 7);
    // From N4, which blocks: nothing beyond it is reached, and no mark of the last
    // run is left behind.
    net.Start(1, {"N1"}, 8);
    // Type 1 blocks. N2 is then labeled 1 but not expanded, so N3 stays unreached, while the start
    // N1 still reaches N0 at a cost of 5.
    net.settings.BlockingNodes[1] = true;
    ASSERT_TRUE(net.Run());
    EXPECT_EQ(net.nodes[0]->NReal, 5);
    EXPECT_EQ(net.nodes[2]->NReal, 1);
    EXPECT_EQ(net.nodes[3]->NReal, kUnreached);
    // The reset clears the mark and flag that the last run left on N3.
    EXPECT_EQ(net.nodes[3]->NInteger, 0);
    EXPECT_FALSE(net.nodes[3]->Flag);

    net.Start(1, {"nowhere"}, 1);
    const TExpected<TPathOutcome> none = net.Run();
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().text, kStartNotFound);
    EXPECT_EQ(net.nodes[2]->NReal, 1); // nothing ran
}

TEST(ShortestPaths, MaximumDistanceLeavesFartherNodesUnreached) {
    PathNetwork net;
    for (int i = 0; i < 14; ++i)
        net.Node(100 * i, 0, 1);
    for (std::size_t i = 0; i + 1 < 14; ++i)
        net.Link(net.nodes[i], net.nodes[i + 1], 1, {1, 1});
    net.costs[1] = "1";
    net.Start(1, {"N0"}, 3);
    // With cost 1 per link, node i sits at distance i. Node 10 at 10 is within the maximum, while
    // node 11 at 11 is beyond it and stays unreached. With HowNodesMarked left at its default,
    // nodes get their distance: 10 or kUnreached.
    net.settings.MarkMaxDistance = 10;
    ASSERT_TRUE(net.Run());
    EXPECT_EQ(net.nodes[10]->NReal, 10);
    EXPECT_EQ(net.NodeValue(10, 1), 10);
    EXPECT_EQ(net.nodes[11]->NReal, kUnreached);
    EXPECT_EQ(net.NodeValue(11, 1), kUnreached);
    // Link 9 (N9–N10) lies on the tree and gets mark 3, while link 10 leads to an unreached node
    // and stays 0.
    EXPECT_EQ(net.LinkValue(9, 3), 3);
    EXPECT_EQ(net.LinkValue(10, 3), 0);
}

TEST(ShortestPaths, StoppingKeepsTheLabelsAndSkipsTheMarking) {
    Chain net;
    net.Start(1, {"N0"}, 7);
    std::vector<TPathStage> seen;
    const TExpected<TPathOutcome> run =
        MarkShortestPaths(net.doc, net.win, net.settings, net.costs, [&](TPathStage stage) {
            seen.push_back(stage);
            // Returning false at the Marking stage stops the run after the labels are built.
            return stage != TPathStage::Marking;
        });
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->stopped);
    EXPECT_EQ(seen,
              (std::vector<TPathStage>{TPathStage::Initializing, TPathStage::Building, TPathStage::Marking}));
    EXPECT_EQ(net.nodes[3]->NReal, 3);
    EXPECT_EQ(net.LinkValue(0, 3), 0);
    // The document is expected not to be busy after a stopped run.
    EXPECT_FALSE(net.doc.Busy());
}

TEST(SplitCostExpression, SplitsAtTheFirstColonOutsideQuotesAndBraces) {
    struct Case {
        const char* text;
        const char* aToB;
        const char* bToA;
    } cases[] = {
        {"A1:A2", "A1", "A2"},
        {"A1", "A1", "A1"},
        {"A1='x:y'", "A1='x:y'", "A1='x:y'"},
        {"{1/2/2000 1:00}:A2", "{1/2/2000 1:00}", "A2"},
        {"1:2:3", "1", "2:3"},
    };
    for (const Case& c : cases) {
        const TCostTexts t = SplitCostExpression(c.text);
        EXPECT_EQ(t.aToB, c.aToB) << c.text;
        EXPECT_EQ(t.bToA, c.bToA) << c.text;
    }
    // A direction text longer than 50 characters is expected to be cut to 50.
    EXPECT_EQ(SplitCostExpression("1:" + std::string(60, '2')).bToA.size(), 50u);
}

} // namespace
} // namespace zr
