#include "analysis/ShortestPaths.h"

#include "base/Numbers.h"
#include "calc/Aliases.h"
#include "calc/Expression.h"
#include "calc/NetworkEnvironment.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace zr {

namespace {

constexpr std::size_t kBackTextLength = 50;
// Nodes made permanent between two questions to the progress callback.
constexpr std::uint32_t kProgressEvery = 4096;

std::size_t TypeIndex(int type) {
    return type >= 1 && type <= 10 ? static_cast<std::size_t>(type) : 0;
}

// The cell of `values` that receives a mark: attribute `attribute` of `type` when it
// exists and holds a real or an integer; null otherwise.
TValueCell* MarkCell(const TEntityClass& schema, int type, std::int32_t attribute, const TValueSlots& values,
                     char& format) {
    const std::size_t t = TypeIndex(type);
    if (t == 0 || attribute < 1 || attribute > schema.Type(static_cast<int>(t)).atcount) return nullptr;
    format = schema.Type(static_cast<int>(t)).FormatOf(attribute);
    if ((format != 'R' && format != 'I') || attribute > values.Count()) return nullptr;
    return &values[attribute - 1];
}

void WriteMark(TValueCell& cell, char format, double value) {
    // Integer attributes hold whole reals.
    if (format == 'I' && std::isfinite(value)) value = std::nearbyint(value);
    cell = TValueCell::FromReal(value);
}

// Gives the link its mark value, when its type marks an attribute.
void MarkLink(const TEntityClass& schema, const TPathMarking& settings, const TLinkValues& link,
              std::int32_t mark) {
    char format = 0;
    if (TValueCell* cell = MarkCell(schema, link.LType, settings.MarkedAttributesL[TypeIndex(link.LType)],
                                    link.LValue, format))
        WriteMark(*cell, format, mark);
}

} // namespace

std::string_view StageText(TPathStage stage) {
    switch (stage) {
    case TPathStage::Initializing:
        return "Initializing...";
    case TPathStage::Building:
        return "Building...";
    case TPathStage::Marking:
        return "Marking...";
    case TPathStage::Done:
        return "Done.";
    }
    return {};
}

TCostTexts SplitCostExpression(std::string_view expression) {
    const std::size_t at = FindExpressionSeparator(expression, std::string_view::npos, false);
    if (at == std::string_view::npos) return {std::string(expression), std::string(expression)};
    return {std::string(expression.substr(0, at)), std::string(expression.substr(at + 1, kBackTextLength))};
}

// --- Link costs ------------------------------------------------------------------------------------

struct TLinkCosts::State {
    State(const TNetworkDocument& doc, const TModelWindow& view) : env(doc, view) {}
    TNetworkEnvironment env;
    ExpressionValues values;
    ExpressionStrings strings;
    AliasCache cache;
    std::array<std::array<std::string, 2>, 11> texts;
    std::string work;
};

TLinkCosts::TLinkCosts(const TNetworkDocument& doc, const TModelWindow& view,
                       const std::array<std::string, 11>& expressions)
    : s_(std::make_unique<State>(doc, view)) {
    for (std::size_t t = 0; t < expressions.size(); ++t) {
        TCostTexts split = SplitCostExpression(expressions[t]);
        s_->texts[t] = {std::move(split.aToB), std::move(split.bToA)};
    }
}

TLinkCosts::~TLinkCosts() = default;

double TLinkCosts::Cost(const TLinkValues& link, bool aToB) {
    const std::string& text = s_->texts[TypeIndex(link.LType)][aToB ? 0 : 1];
    if (TrimBlanks(text).empty()) return -1;
    s_->env.SetLink(&link);
    s_->env.LoadElement(s_->values, s_->strings);
    // Evaluation rewrites its text; the kept one stays as typed.
    s_->work = text;
    const ExpressionResult r = EvaluateExpression(s_->work, s_->values, s_->env, &s_->strings, &s_->cache);
    return r.Ok() ? r.value : -1;
}

// --- The flat copy and the search --------------------------------------------------------------------

TPathGraph BuildPathGraph(const TNetworkDocument& doc, TLinkCosts& costs,
                          const std::array<bool, 11>& blockingTypes) {
    TPathGraph g;
    doc.Hash.ForEachNode([&](const THashEntry&, TNode& n) {
        n.NInteger = static_cast<std::int32_t>(g.nodes.size());
        g.nodes.push_back(&n);
        g.blocking.push_back(blockingTypes[TypeIndex(n.NType)] && TypeIndex(n.NType) != 0);
    });
    g.first.reserve(g.nodes.size() + 1);
    for (TNode* n : g.nodes) {
        g.first.push_back(static_cast<std::uint32_t>(g.target.size()));
        for (TLink* end : n->LinkList) {
            const TLinkValues* d = end->LinkData;
            const TNode* far = end->OppEndNode();
            // A loop leads back to a node that is already permanent when it is expanded.
            if (!d || !d->IsDrawnL || !far || far == n) continue;
            const auto at = static_cast<std::size_t>(far->NInteger);
            if (far->NInteger < 0 || at >= g.nodes.size() || g.nodes[at] != far) continue;
            g.target.push_back(static_cast<std::uint32_t>(at));
            g.cost.push_back(costs.Cost(*d, end->IsAEnd));
            g.via.push_back(end);
        }
    }
    g.first.push_back(static_cast<std::uint32_t>(g.target.size()));
    return g;
}

namespace {

constexpr std::uint32_t kNone = UINT32_MAX;

// The candidates: a four-way heap of (label, order) with decrease-key. The order is
// unique, so the candidates leave it in exactly the order of the plain list.
class TCandidateHeap {
public:
    explicit TCandidateHeap(const std::vector<TPathLabel>& at) : at_(at), slot_(at.size(), kNone) {}
    bool empty() const { return items_.empty(); }
    // The node that leaves next, unless a label goes down before.
    std::uint32_t Top() const { return items_.front().node; }
    // Adds the node, or moves it up after its label went down.
    void Improved(std::uint32_t node) {
        const TPathLabel& l = at_[node];
        const std::uint32_t slot = slot_[node];
        if (slot == kNone) {
            items_.push_back({Key(l.label), l.order, node});
            Up(items_.size() - 1);
        } else {
            items_[slot].label = Key(l.label);
            Up(slot);
        }
    }
    std::uint32_t Pop() {
        const std::uint32_t top = items_.front().node;
        slot_[top] = kNone;
        const Entry last = items_.back();
        items_.pop_back();
        if (!items_.empty()) {
            items_.front() = last;
            Down(0);
        }
        return top;
    }

private:
    // Labels are never negative (only costs of 0 or more improve one), and the bits
    // of doubles of 0 or more order as the doubles do: the comparisons stay integer
    // and free of branches.
    struct Entry {
        std::uint64_t label;
        std::uint32_t order;
        std::uint32_t node;
    };
    static std::uint64_t Key(double label) { return std::bit_cast<std::uint64_t>(label); }
    static bool Before(const Entry& a, const Entry& b) {
        return (a.label < b.label) | ((a.label == b.label) & (a.order < b.order));
    }
    void Place(std::size_t i, const Entry& e) {
        items_[i] = e;
        slot_[e.node] = static_cast<std::uint32_t>(i);
    }
    void Up(std::size_t i) {
        const Entry e = items_[i];
        while (i > 0) {
            const std::size_t parent = (i - 1) / 4;
            if (!Before(e, items_[parent])) break;
            Place(i, items_[parent]);
            i = parent;
        }
        Place(i, e);
    }
    void Down(std::size_t i) {
        const Entry e = items_[i];
        const std::size_t n = items_.size();
        for (;;) {
            const std::size_t first = 4 * i + 1;
            if (first >= n) break;
            std::size_t best = first;
            for (std::size_t k = first + 1, end = std::min(first + 4, n); k < end; ++k)
                if (Before(items_[k], items_[best])) best = k;
            if (!Before(items_[best], e)) break;
            Place(i, items_[best]);
            i = best;
        }
        Place(i, e);
    }

    const std::vector<TPathLabel>& at_;
    // Where each node stands in the heap (kNone: not there).
    std::vector<std::uint32_t> slot_;
    std::vector<Entry> items_;
};

} // namespace

TPathLabels SearchPaths(const TPathGraph& g, const std::vector<TPathStart>& starts, double maxDistance,
                        const PathProgress& progress) {
    const std::size_t n = g.nodes.size();
    const double limit = maxDistance > 0 ? maxDistance : std::numeric_limits<double>::infinity();
    TPathLabels r;
    r.at.resize(n);
    r.reach.resize(n);
    std::vector<TPathLabel>& at = r.at;
    std::vector<TPathReach>& reach = r.reach;
    TCandidateHeap candidates(at);
    std::uint32_t reachedSoFar = 0;

    for (const TPathStart& s : starts) {
        at[s.node].permanent = true;
        at[s.node].label = 0;
        reach[s.node].mark = s.mark;
    }

    // One loop expands the starting nodes, then the candidates as they become
    // permanent. Plain local pointers, so that the writes to the labels do not make
    // the compiler reload them at every link.
    const std::uint32_t* first = g.first.data();
    const std::uint32_t* target = g.target.data();
    const double* cost = g.cost.data();
    TPathLabel* label = at.data();
    TPathReach* how = reach.data();
    std::size_t nextStart = 0;
    std::uint32_t sinceAsked = 0;
    for (;;) {
        std::uint32_t u;
        if (nextStart < starts.size()) {
            u = starts[nextStart++].node;
        } else {
            if (candidates.empty()) break;
            if (++sinceAsked == kProgressEvery) {
                sinceAsked = 0;
                if (progress && !progress(TPathStage::Building)) {
                    r.stopped = true;
                    break;
                }
            }
            u = candidates.Pop();
            label[u].permanent = true;
            // The next candidate's links are usually the next ones read: fetch them
            // while this node's are followed.
            if (!candidates.empty()) {
                const std::uint32_t links = first[candidates.Top()];
                __builtin_prefetch(target + links);
                __builtin_prefetch(cost + links);
            }
            if (g.blocking[u]) continue;
        }
        const double from = label[u].label;
        const std::int32_t mark = how[u].mark;
        for (std::uint32_t e = first[u], stop = first[u + 1]; e < stop; ++e) {
            const std::uint32_t v = target[e];
            TPathLabel& l = label[v];
            if (l.permanent) continue;
            if (l.order == kNone) l.order = reachedSoFar++;
            const double c = cost[e];
            double d = from + c;
            if (d > limit) d = kUnreached;
            if (l.label > d && c >= 0) {
                l.label = d;
                how[v] = {static_cast<std::int32_t>(e), mark};
                candidates.Improved(v);
            }
        }
    }
    return r;
}

// --- Marking a network ---------------------------------------------------------------------------------

std::vector<std::pair<TNode*, std::int32_t>> ResolveStartingNodes(const THashTable& hash,
                                                                  const TPathMarking& settings) {
    std::vector<std::pair<TNode*, std::int32_t>> starts;
    for (std::size_t s = 1; s <= kStartingSets; ++s)
        for (const std::string& name : settings.ShortestPathNameList[s]) {
            if (TrimBlanks(name).empty()) continue;
            if (TNode* node = hash.FindNodeByLabel(name, false, nullptr))
                starts.emplace_back(node, settings.LinkMark[s]);
        }
    return starts;
}

void ResetPathLabels(const THashTable& hash, const TPathMarking& settings) {
    const TEntityClass& links = hash.LinkDef();
    hash.ForEachNode([&](const THashEntry&, TNode& n) {
        n.NReal = kUnreached;
        n.NLink = nullptr;
        n.Flag = false;
        n.NInteger = 0;
        for (const TLink* end : n.LinkList)
            if (end->LinkData) MarkLink(links, settings, *end->LinkData, 0);
    });
}

std::int32_t MarkPathAttributes(const THashTable& hash, const TPathMarking& settings, bool wholeTree,
                                const TNode* end) {
    const TEntityClass& nodes = hash.NodeDef();
    const TEntityClass& links = hash.LinkDef();
    std::int32_t count = 0, onPaths = 0;
    hash.ForEachNode([&](const THashEntry&, TNode& n) {
        ++count;
        char format = 0;
        if (TValueCell* cell =
                MarkCell(nodes, n.NType, settings.MarkedAttributesN[TypeIndex(n.NType)], n.NValue, format))
            WriteMark(*cell, format, settings.HowNodesMarked == 0 ? n.NReal : n.NInteger);
        if (wholeTree && n.NLink && n.NLink->LinkData) {
            MarkLink(links, settings, *n.NLink->LinkData, n.NInteger);
            ++onPaths;
        }
    });
    if (wholeTree) return onPaths;
    // Back from the ending node to its starting node: the end object by which a node
    // was reached belongs to the node before it. A tree has no cycle; the count only
    // guards against labels that other operations changed since the run.
    for (const TNode* at = end; at && at->NLink && at->NLink->LinkData && onPaths < count; ++onPaths) {
        const TLinkValues& link = *at->NLink->LinkData;
        MarkLink(links, settings, link, at->NInteger);
        at = at->NLink->IsAEnd ? link.AEnd : link.BEnd;
    }
    return onPaths;
}

TExpected<TPathOutcome> MarkShortestPaths(TNetworkDocument& doc, const TModelWindow& view,
                                          const TPathMarking& settings,
                                          const std::array<std::string, 11>& costExpressions,
                                          const PathProgress& progress) {
    const auto named = ResolveStartingNodes(doc.Hash, settings);
    if (named.empty()) return TError{0, std::string(kStartNotFound)};

    const TBusyGuard busy(doc, TBusyKind::Calculating);
    TScopedEdit edit(doc);
    edit.Name("Mark Shortest Paths");
    edit.KeepEverything();
    edit.DamageAll();
    TPathOutcome out;
    const auto ask = [&](TPathStage stage) { return !progress || progress(stage); };

    if (!ask(TPathStage::Initializing)) {
        edit.Discard();
        out.stopped = true;
        return out;
    }
    ResetPathLabels(doc.Hash, settings);
    TLinkCosts costs(doc, view, costExpressions);
    const TPathGraph graph = BuildPathGraph(doc, costs, settings.BlockingNodes);
    // BuildPathGraph left each node's number in NInteger.
    std::vector<TPathStart> starts;
    starts.reserve(named.size());
    for (const auto& [node, mark] : named)
        starts.push_back({static_cast<std::uint32_t>(node->NInteger), mark});

    // Stopped before building: every node stays unreached.
    const bool build = ask(TPathStage::Building);
    if (!build) starts.clear();
    TPathLabels labels = SearchPaths(graph, starts, settings.MarkMaxDistance, progress);
    labels.stopped = labels.stopped || !build;
    for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
        TNode& n = *graph.nodes[i];
        const TPathLabel& l = labels.at[i];
        n.NReal = l.label;
        const TPathReach& how = labels.reach[i];
        n.NLink = how.via >= 0 ? graph.via[static_cast<std::size_t>(how.via)] : nullptr;
        n.NInteger = how.mark;
        n.Flag = l.permanent;
        if (n.NReal < kUnreached) ++out.reached;
    }
    if (labels.stopped || !ask(TPathStage::Marking)) {
        out.stopped = true;
        return out;
    }

    const std::string& endName = settings.ShortestPathEndName;
    const bool wholeTree = TrimBlanks(endName).empty();
    const TNode* end = wholeTree ? nullptr : doc.Hash.FindNodeByLabel(endName, false, nullptr);
    out.endNotFound = !wholeTree && !end;
    out.pathLinks = MarkPathAttributes(doc.Hash, settings, wholeTree, end);
    ask(TPathStage::Done);
    return out;
}

} // namespace zr
