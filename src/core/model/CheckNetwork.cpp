/*
 * Walks a network's cell table and collects one readable text for each broken invariant rather
 * than stopping at the first. Run checks every cell first, which also fills filed_ with every
 * point. It then visits each point's node and owner lists, which fill aEnds_, bEnds_, links_ and
 * drawnPairs_. Links are checked only after all cells have been visited, because a link's B node
 * and shape points may be filed in later cells. Each CheckNetwork call builds a fresh Checker, so
 * no state carries over between checks.
 */
#include "model/CheckNetwork.h"

#include "model/HashTable.h"
#include "model/NetworkDocument.h"
#include "model/PolygonList.h"

#include <map>
#include <set>
#include <unordered_set>
#include <utility>

namespace zr {

namespace {

// Formats a coordinate pair as text, e.g. At(12, -3) gives "(12,-3)".
std::string At(std::int32_t x, std::int32_t y) {
    std::string s(1, '(');
    s += std::to_string(x);
    s += ',';
    s += std::to_string(y);
    s += ')';
    return s;
}

// Nodes are named by serial number and centre, for example "node 7 at (100,200)"; any other point
// reads as a shape point.
std::string Describe(const TNetworkPoint& p) {
    if (const TNode* n = p.AsNode())
        return "node " + std::to_string(n->snumb) + " at " + At(p.x_cent, p.y_cent);
    return "shape point at " + At(p.x_cent, p.y_cent);
}

// End nodes are added only when both are set, so a link missing an end can still be described
// without following a null pointer.
std::string Describe(const TLinkValues& d) {
    std::string s = "link " + std::to_string(d.serial);
    if (d.AEnd && d.BEnd)
        s += " from node " + std::to_string(d.AEnd->snumb) + " to node " + std::to_string(d.BEnd->snumb);
    return s;
}

// Edges count as inside. An empty inner rectangle always fits, while an empty outer one holds
// nothing else; e.g. an outer rectangle spanning left 0 to right 10 contains an inner one spanning
// 0 to 10.
bool Contains(const TRect& outer, const TRect& inner) {
    if (inner.IsEmpty()) return true;
    return !outer.IsEmpty() && inner.left >= outer.left && inner.right <= outer.right &&
           inner.top >= outer.top && inner.bottom <= outer.bottom;
}

class Checker {
public:
    explicit Checker(const THashTable& hash) : hash_(hash) {}

    std::vector<std::string> Run() {
        CheckCells();
        for (const THashEntry* c : hash_)
            for (const TNetworkPoint* p : c->NodeList) {
                if (const TNode* n = p->AsNode()) CheckNode(*c, *n);
                CheckOwners(*p);
            }
        for (const TLinkValues* d : links_)
            CheckLink(*d);
        // links_ holds only links reached through an A end, so a record seen only from its B node
        // escapes CheckLink and is caught by this sweep.
        for (const TLinkValues* d : bEnds_)
            if (!aEnds_.count(d)) Problem(Describe(*d) + " has no end object in the list of its A node");
        CheckLabelReach();
        // Moving the results out leaves problems_ empty, so each Checker runs once.
        return std::move(problems_);
    }

private:
    void Problem(std::string text) { problems_.push_back(std::move(text)); }

    void CheckCells() {
        const THashEntry* prev = nullptr;
        for (const THashEntry* c : hash_) {
            const std::string cell = "cell " + At(c->x1, c->y1);
            // Keys must rise strictly; an equal key means two cells with the same key.
            if (prev && prev->MyKey.whole >= c->MyKey.whole) Problem(cell + " is out of key order");
            prev = c;
            // A cell's corner is its key times the cell size, and its far edge is inclusive: with
            // xkey 3 and a cell width of 100, x1 must be 300 and x2 399.
            if (c->x1 != c->MyKey.xkey() * hash_.MyXCellSize ||
                c->y1 != c->MyKey.ykey() * hash_.MyYCellSize || c->x2 != c->x1 + hash_.MyXCellSize - 1 ||
                c->y2 != c->y1 + hash_.MyYCellSize - 1)
                Problem(cell + " has edges that do not match its key");
            const TNetworkPoint* last = nullptr;
            for (const TNetworkPoint* p : c->NodeList) {
                if (!filed_.insert(p).second) Problem(Describe(*p) + " is filed twice");
                // The in-cell key is checked only for points inside the right cell, because an
                // offset from another cell's corner means nothing.
                if (hash_.key(p->x_cent, p->y_cent).whole != c->MyKey.whole)
                    Problem(Describe(*p) + " lies outside its " + cell);
                else if (p->MyKey.whole != MyKeyRecord::Make(p->x_cent - c->x1, p->y_cent - c->y1).whole)
                    Problem(Describe(*p) + " has a wrong in-cell key");
                // Equal in-cell keys are allowed; only a drop in key order is reported.
                if (last && last->MyKey.whole > p->MyKey.whole)
                    Problem(Describe(*p) + " is out of order in its " + cell);
                last = p;
            }
            if (!c->NodeList.KeysMatch()) Problem(cell + " lists keys that are not its points' keys");
        }
        if (!hash_.GridMatches()) Problem("the grid of cells holds heads that are not its cells' lists");
    }

    void CheckValues(const std::string& what, const TValueSlots& v, const TAttStrings& s,
                     const TEntityClass& schema, int type) {
        // An out-of-range type cannot index the schema, so the check stops here.
        if (type < 0 || type >= kEntityTypes) {
            Problem(what + " has type " + std::to_string(type) + ", outside 0..10");
            return;
        }
        const TEntityType& t = schema.Type(type);
        // Values occupy 8 bytes each, and the data pointer must be set exactly when there is at
        // least one value.
        if (v.Count() != t.atcount || v.size() != 8 * v.Count() || (v.Count() > 0) != (v.data() != nullptr))
            Problem(what + " holds " + std::to_string(v.Count()) + " values, its type " +
                    std::to_string(type) + " has " + std::to_string(t.atcount));
        if (s.Count() != t.numstrings)
            Problem(what + " holds " + std::to_string(s.Count()) + " strings, its type " +
                    std::to_string(type) + " has " + std::to_string(t.numstrings));
    }

    void CheckNode(const THashEntry& cell, const TNode& n) {
        CheckValues(Describe(n), n.NValue, n.AttString, hash_.NodeDef(), n.NType);
        for (std::int32_t i = 0; i < n.LinkList.Count(); ++i)
            if (n.LinkList.IsAEndAt(i) != n.LinkList[i]->IsAEnd)
                Problem(Describe(n) + " lists a link end on the wrong side");
        for (const TLink* l : n.LinkList) {
            const TLinkValues* d = l->LinkData;
            if (!d) {
                Problem(Describe(n) + " holds a link end without a link record");
                continue;
            }
            // The end object's own side must name the node whose list holds it.
            const TNode* self = l->IsAEnd ? d->AEnd : d->BEnd;
            if (self != &n) Problem(Describe(*d) + " has an end object in the list of " + Describe(n));
            if (l->IsAEnd) {
                if (!aEnds_.emplace(d, l).second) Problem(Describe(*d) + " has two A-end objects");
                links_.push_back(d);
                // The cell's link rectangle is required to cover only the links of drawn A nodes.
                if (!Contains(cell.linkcomprectangle, d->LinkRect) && n.IsDrawnN)
                    Problem("the link rectangle of cell " + At(cell.x1, cell.y1) + " misses " + Describe(*d));
            } else if (!bEnds_.insert(d).second) {
                Problem(Describe(*d) + " has two B-end objects");
            }
            // Counting only from the A end counts each link once, and minmax makes the node pair
            // unordered.
            if (d->IsDrawnL && l->IsAEnd && d->AEnd && d->BEnd) {
                auto key = std::minmax(d->AEnd, d->BEnd);
                if (!drawnPairs_.insert(key).second)
                    Problem("more than one drawn link joins node " + std::to_string(d->AEnd->snumb) +
                            " and node " + std::to_string(d->BEnd->snumb));
            }
        }
        if (n.MyPolygonList) {
            TRect r;
            std::unordered_set<const TNetworkPoint*> seen;
            for (const TNetworkPoint* p : *n.MyPolygonList) {
                if (!seen.insert(p).second)
                    Problem(Describe(*p) + " occurs twice in the polygon of " + Describe(n));
                std::int32_t at = 0;
                if (!p->YourPolygonList || !p->YourPolygonList->IsInList(&n, at))
                    Problem(Describe(*p) + " is in the polygon of " + Describe(n) +
                            " but does not list its owner");
                // Only drawn vertices widen r, so a polygon with no drawn vertex passes the
                // rectangle test.
                if (p->IsDrawnN) r.Include(p->x_cent, p->y_cent);
            }
            if (!Contains(n.PolygonRect(), r))
                Problem("the polygon rectangle of " + Describe(n) + " misses a vertex");
            // Only drawn nodes that own their polygon must fit the cell's composite rectangle.
            if (n.IsDrawnN && n.OwnsPolygon() && !Contains(cell.compositerectangle, n.PolygonRect()))
                Problem("the polygon rectangle of cell " + At(cell.x1, cell.y1) + " misses the polygon of " +
                        Describe(n));
        }
    }

    // Mirrors the polygon check in CheckNode: every owner a point lists must appear once and must
    // list the point in its own chain; a null owner is reported the same way.
    void CheckOwners(const TNetworkPoint& p) {
        if (!p.YourPolygonList) return;
        std::unordered_set<const TNetworkPoint*> seen;
        for (std::int32_t i = 0; i < p.YourPolygonList->Count(); ++i) {
            const TNode* owner = p.YourPolygonList->Owner(i);
            if (!seen.insert(owner).second) Problem(Describe(p) + " lists an owner twice");
            std::int32_t at = 0;
            if (!owner || !owner->MyPolygonList || !owner->MyPolygonList->IsInList(&p, at))
                Problem(Describe(p) + " lists an owner whose polygon does not contain it");
        }
    }

    void CheckLink(const TLinkValues& d) {
        const std::string what = Describe(d);
        // Every later test needs both end positions, so a link missing an end is reported once and
        // skipped.
        if (!d.AEnd || !d.BEnd) {
            Problem(what + " lacks an end node");
            return;
        }
        if (!bEnds_.count(&d)) Problem(what + " has no end object in the list of its B node");
        if (d.AEnd == d.BEnd) Problem(what + " joins a node to itself");
        if (d.IsDrawnL && (!d.AEnd->IsDrawnN || !d.BEnd->IsDrawnN))
            Problem(what + " is drawn but an end node is not");
        if (!filed_.count(d.BEnd)) Problem(what + " ends at a node that is not filed");
        CheckValues(what, d.LValue, d.AttString, hash_.LinkDef(), d.LType);
        // A link in links_ always has its A end in aEnds_, since both are filled at the same step.
        const TLink* aEnd = aEnds_[&d];
        // The rectangle starts at both end nodes and grows through every shape point; LinkRect
        // must hold all of them.
        TRect r = TRect::Point(d.AEnd->x_cent, d.AEnd->y_cent);
        r.Include(d.BEnd->x_cent, d.BEnd->y_cent);
        for (const TShapePoint* s : d.ShapePoints) {
            if (!s->IsShapePoint()) Problem(what + " bends through a point that is not a shape point");
            if (s->MyLink != aEnd) Problem("a shape point of " + what + " is not tied to its A-end object");
            if (!filed_.count(s))
                Problem("a shape point of " + what + " at " + At(s->x_cent, s->y_cent) + " is not filed");
            r.Include(s->x_cent, s->y_cent);
        }
        if (!Contains(d.LinkRect, r))
            Problem("the rectangle of " + what + " does not contain all its points");
    }

    // Repaint margins trust the kept reach: an element whose label settings carry its
    // label further would leave pieces of it behind.
    void CheckLabelReach() {
        // Measures the reach the current label settings need and compares it with the reach kept
        // in the network counts.
        const auto [nodes, links] = hash_.MeasureLabelReach();
        const TNetworkCounts& c = hash_.Counts();
        if (!c.NodeLabels.Covers(nodes))
            Problem("the label reach kept for nodes is narrower than their label settings");
        if (!c.LinkLabels.Covers(links))
            Problem("the label reach kept for links is narrower than their label settings");
    }

    const THashTable& hash_;
    std::vector<std::string> problems_;
    std::unordered_set<const TNetworkPoint*> filed_;
    std::map<const TLinkValues*, const TLink*> aEnds_;
    std::set<const TLinkValues*> bEnds_;
    std::vector<const TLinkValues*> links_;
    std::set<std::pair<const TNode*, const TNode*>> drawnPairs_;
};

} // namespace

std::vector<std::string> CheckNetwork(const THashTable& hash) {
    return Checker(hash).Run();
}

std::vector<std::string> CheckNetwork(const TNetworkDocument& document) {
    return CheckNetwork(document.Hash);
}

} // namespace zr
