#pragma once
// Shortest paths: builds a shortest-path tree (a forest with several starting nodes)
// over a network and marks it in attributes. Each reached node receives its distance
// or the mark value of the starting set that reaches it first; each link of the tree,
// or only each link of the path back from an ending node, receives that mark value.
//
// The cost of travelling a link is its link type's width expression, one text for
// both directions or "A-to-B:B-to-A". Nodes of a blocking type are reached and
// labelled but never passed through; a maximum distance (0: none) limits the search.
//
// The labels are those of the plain candidate-list method: starting nodes are labelled
// in set order and name order and expanded in that order; the candidate with the
// smallest label is made permanent next, the one reached first on equal labels; a
// node's links are followed in the order of its link list; only a strictly smaller
// label replaces one, and a negative cost never does. The search gets there with a
// four-way heap (with decrease-key) over a flat copy of the network: adjacency arrays of
// the drawn links with their costs evaluated once per run and direction. The heap is
// keyed on the label and the order in which nodes were first reached, which is unique,
// so candidates leave it in exactly the plain list's order.
//
// After a run the labels stay on the nodes: NReal the distance (kUnreached when not
// reached), NLink the end object (at the previous node) by which the node was reached,
// NInteger the mark value carried from its starting set (0 when unreached), Flag
// whether the label is permanent.

#include "base/Expected.h"
#include "files/WindowSettings.h"
#include "model/ModelWindow.h"
#include "model/NetworkDocument.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zr {

constexpr double kUnreached = 1e99;
constexpr int kStartingSets = 5; // starting sets the dialog offers and a run uses

// Status texts and messages.
inline constexpr std::string_view kPathCaption = "Mark Shortest Paths";
inline constexpr std::string_view kMaxDistanceError = "Error in maximum distance.";
inline constexpr std::string_view kStartNotFound = "Starting node not found.";
inline constexpr std::string_view kEndNotFound = "Ending node not found.";

// Where a run is; the status line shows StageText.
enum class TPathStage { Initializing, Building, Marking, Done };
std::string_view StageText(TPathStage stage);

// Told of each stage and, while building, every few thousand nodes made permanent;
// returns false to stop the run. Stopping ends the building, skips the marking and
// keeps the labels computed so far.
using PathProgress = std::function<bool(TPathStage stage)>;

// The two cost texts of a width expression: the text before the first ":" outside
// single quotes and braces for travel from A to B, the text after it (at most 50
// characters) for travel from B to A; without such a ":" the whole text serves both.
struct TCostTexts {
    std::string aToB, bToA;
};
TCostTexts SplitCostExpression(std::string_view expression);

// Evaluates link costs by type and direction: the expressions are translated once, and
// a link whose expression is empty or fails cannot be travelled in that direction
// (Cost gives -1, which never improves a label).
class TLinkCosts {
public:
    // `expressions`: the width expression of link types 0..10.
    TLinkCosts(const TNetworkDocument& doc, const TModelWindow& view,
               const std::array<std::string, 11>& expressions);
    ~TLinkCosts();
    TLinkCosts(const TLinkCosts&) = delete;
    TLinkCosts& operator=(const TLinkCosts&) = delete;

    // The cost of travelling `link` from its A end (aToB) or from its B end.
    double Cost(const TLinkValues& link, bool aToB);

private:
    struct State;
    std::unique_ptr<State> s_;
};

// A flat copy of a network for one run: the nodes that are not shape points, in table
// order, and per node the drawn links of its link list, in order, with the node at the
// far end, the cost of travelling there and the end object followed.
struct TPathGraph {
    std::vector<TNode*> nodes;
    std::vector<bool> blocking;        // per node: its type blocks paths
    std::vector<std::uint32_t> first;  // per node, where its links start; one more at the end
    std::vector<std::uint32_t> target; // per link entry: the node at the far end
    std::vector<double> cost;          // per link entry: the travel cost
    std::vector<TLink*> via;           // per link entry: the end object at this node
};

// Numbers every node of the table into `graph` (overwriting NInteger, which a run
// resets anyway) and gathers its drawn links with their costs.
TPathGraph BuildPathGraph(const TNetworkDocument& doc, TLinkCosts& costs,
                          const std::array<bool, 11>& blockingTypes);

// A starting node and the mark value of its set.
struct TPathStart {
    std::uint32_t node = 0;
    std::int32_t mark = 0;
};

// The label of one node after a search: its distance and whether it is permanent.
// `order`, the order in which the node was first reached, is the search's own.
struct TPathLabel {
    double label = kUnreached;
    std::uint32_t order = UINT32_MAX;
    bool permanent = false;
};

// How a node was reached: the link entry (-1: not reached by a link) and the mark
// value carried.
struct TPathReach {
    std::int32_t via = -1;
    std::int32_t mark = 0;
};

// The labels of a search, by node number. What every link reaching a node tests is
// kept apart from what only an improvement writes, so that the test costs one memory
// access.
struct TPathLabels {
    std::vector<TPathLabel> at;
    std::vector<TPathReach> reach;
    bool stopped = false;
};

// The search over a flat copy; `maxDistance` 0 means no limit. `progress` (may be
// empty) is asked every few thousand permanent nodes.
TPathLabels SearchPaths(const TPathGraph& graph, const std::vector<TPathStart>& starts, double maxDistance,
                        const PathProgress& progress = {});

// Starting nodes of sets 1..5 in set order and name order: every name is looked up as
// the node name search does (drawn nodes, first match in table order, "*" and "?").
std::vector<std::pair<TNode*, std::int32_t>> ResolveStartingNodes(const THashTable& hash,
                                                                  const TPathMarking& settings);

struct TPathOutcome {
    std::int32_t reached = 0;   // nodes with a distance (starting nodes included)
    std::int32_t pathLinks = 0; // links of the tree, or of the path to the ending node
    bool stopped = false;       // the run was stopped before marking
    bool endNotFound = false;   // an ending node was named and none has that name
};

// Runs the search with the view's settings and marks the result, inside one scoped
// edit of the network and holding it busy. Fails with kStartNotFound, changing
// nothing, when no starting name finds a node. `costExpressions` are the width
// expressions of link types 0..10.
TExpected<TPathOutcome> MarkShortestPaths(TNetworkDocument& doc, const TModelWindow& view,
                                          const TPathMarking& settings,
                                          const std::array<std::string, 11>& costExpressions,
                                          const PathProgress& progress = {});

// Writes a run's results into the attributes the settings name: distances or mark
// values into node attributes, mark values into the links of the tree or of the path
// back from `end` (with wholeTree false; a null `end` then marks no link). Only real
// and integer attributes are written. Returns the number of links of the tree or path.
std::int32_t MarkPathAttributes(const THashTable& hash, const TPathMarking& settings, bool wholeTree,
                                const TNode* end);

// Sets every node's labels to unreached and clears the marked link attributes, as a
// run does first.
void ResetPathLabels(const THashTable& hash, const TPathMarking& settings);

} // namespace zr
