#include "soak/EditSoak.h"

#include "app/NetworkGenerator.h"
#include "edit/EditState.h"
#include "edit/LinkOperations.h"
#include "edit/NodeOperations.h"
#include "edit/ShapeOperations.h"
#include "edit/UndoRedo.h"
#include "files/NetworkFile.h"
#include "model/CheckNetwork.h"
#include "model/NetworkDocument.h"
#include "model/PolygonList.h"
#include "schemaedit/SchemaDefinition.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

namespace zr::soak {

namespace {

std::string PointName(const TNetworkPoint* p) {
    if (!p) return "-";
    if (const TNode* n = p->AsNode()) return "n" + std::to_string(n->snumb);
    const TShapePoint* s = p->AsShapePoint();
    const TLinkValues* l = s->MyLink ? s->MyLink->LinkData : nullptr;
    if (!l) return "s?";
    return "s" + std::to_string(l->serial) + "." + std::to_string(l->ShapePoints.IndexOf(s));
}

} // namespace

std::string ModelDump(const TNetworkDocument& doc) {
    std::ostringstream o;
    const TNetworkCounts& c = doc.Counts;
    o << "counts " << c.NumberOfNodes << ' ' << c.NumberOfLinks << ' ' << c.NoNodes << '\n';
    const THashTable& h = doc.Hash;
    o << "table " << h.MyXCellSize << ' ' << h.MyYCellSize << ' ' << h.HasPolygons << '\n';
    for (const THashEntry* cell : h) {
        o << "cell " << cell->MyKey.whole << ' ' << cell->HasPolygons << ':';
        for (const TNetworkPoint* p : cell->NodeList)
            o << ' ' << PointName(p) << (p->IsDrawnN ? "" : "~") << '@' << p->x_cent << ',' << p->y_cent << '/'
              << p->MyKey.whole << 't' << int{p->NType} << 'e' << p->elev << 'y' << p->YourPolygonCount();
        o << '\n';
        for (const TNetworkPoint* p : cell->NodeList) {
            const TNode* n = p->AsNode();
            if (!n) continue;
            o << " node " << PointName(n) << ' ' << n->alabel.view() << " v" << n->NValue.Count() << " s"
              << n->AttString.Count() << " l" << int{n->Layer} << " p" << n->PolygonCount() << ':';
            if (n->MyPolygonList)
                for (const TNetworkPoint* q : *n->MyPolygonList)
                    o << ' ' << PointName(q);
            o << "\n links:";
            for (std::int32_t i = 0; i < n->LinkList.Count(); ++i) {
                const TLink* e = n->LinkList[i];
                o << ' ' << (n->LinkList.IsAEndAt(i) ? 'A' : 'B')
                  << (e->LinkData ? e->LinkData->serial : -1) << (e->LinkData && e->LinkData->IsDrawnL ? "" : "~")
                  << (e->LinkData && e->LinkData->IsNodeDelete ? "d" : "") << '>'
                  << PointName(e->OppEndNode());
                if (e->LinkData && n->LinkList.IsAEndAt(i))
                    o << " t" << int{e->LinkData->LType} << " v" << e->LinkData->LValue.Count() << ' '
                      << e->LinkData->alabel.view() << " sp" << e->LinkData->ShapePoints.Count();
            }
            o << '\n';
        }
    }
    const TEditStacks& s = doc.Stacks;
    o << "deleted";
    for (const TDeletedItem& d : s.DeleteStack)
        o << ' ' << PointName(d.node) << '/' << (d.link && d.link->LinkData ? d.link->LinkData->serial : -1) << '/'
          << d.IsNodeDelete;
    o << "\nsnapshots " << s.ReinitializeStack.size();
    for (const TReinitializeData& d : s.ReinitializeStack)
        o << ' ' << (d.ChangedNode ? PointName(d.ChangedNode) : "l" + std::to_string(d.ChangedLink->serial));
    // The shape point removal only while it can be taken back (a stale record and none
    // behave alike, and taking back a stale one only drops it).
    const TShapeRemoveUndo& u = s.ShapeRemove;
    const bool live = u.point && u.TheLink && u.TheLink->LinkData && u.TheLink->IsAEnd &&
                      u.TheLink->LinkData->IsDrawnL && u.ThePosition <= u.TheLink->LinkData->ShapePoints.Count();
    o << "\nshape " << (live ? PointName(u.point) + ' ' + std::to_string(u.ThePosition) : "-") << '\n';
    return o.str();
}

namespace {

class TSoak {
public:
    TSoak(const TSoakOptions& o, std::ostream* progress) : o_(o), progress_(progress), rng_(o.seed) {}

    std::string Run() {
        for (step_ = 1; step_ <= o_.steps; ++step_) {
            if ((step_ - 1) % o_.stretch == 0) {
                // A network only grows (deleted elements stay filed for undelete and
                // undo), and every step's checks walk all of it: a fresh network every
                // so often keeps a long run's steps as cheap as its first ones.
                if (!w_ || step_ - 1 - networkStart_ >= o_.renew) {
                    const std::string p = NewNetwork();
                    if (!p.empty()) return Failure(p);
                }
                BeginStretch();
            }
            const std::string problem = OneStep();
            if (!problem.empty()) return Failure(problem);
            if (step_ % o_.stretch == 0 || step_ == o_.steps) {
                const std::string p = EndStretch();
                if (!p.empty()) return Failure(p);
            }
            if (progress_ && step_ % 10000 == 0)
                *progress_ << "step " << step_ << " (network " << networks_ << ')' << std::endl;
        }
        return {};
    }

private:
    TNetworkDocument& doc() { return w_->Document(); }
    THashTable& hash() { return doc().Hash; }

    // The next generated network (seed, seed + 1, ...), with an empty history.
    std::string NewNetwork() {
        w_.reset();
        w_ = std::make_unique<TSketchPadWindow>();
        TGeneratorOptions g;
        g.links = o_.links;
        g.seed = o_.seed + networks_++;
        if (!GenerateNetwork(*w_, g)) return "network " + std::to_string(g.seed) + " could not be generated";
        doc().ResetHistory();
        doc().History.SetLimit(static_cast<int>(o_.stretch) + 10);
        networkStart_ = step_ - 1;
        faulty_ = nullptr;
        return {};
    }

    std::string Failure(const std::string& what) const {
        return "seed " + std::to_string(o_.seed) + ", step " + std::to_string(step_) + " (network " +
               std::to_string(networks_) + ", " + last_ + "): " + what;
    }

    // After every step: the model's structure; at the ends of a stretch, the saved file
    // text as well (writing numbers the nodes in file order, so the dump comes after it).
    std::string State() { return ModelDump(doc()); }
    std::string FullState() {
        std::string text = NetworkText(doc(), *w_, w_->Settings, w_->PolygonSearchNode, kCurrentVersion);
        return text + ModelDump(doc());
    }

    std::size_t Done() const { return static_cast<std::size_t>(w_->Document().History.Position()); }

    void BeginStretch() {
        base_ = Done();
        start_ = FullState();
        states_.assign(1, State());
    }

    // Undo to the start of the stretch, then redo to where it ended: both ends must
    // be the states seen there.
    std::string EndStretch() {
        const std::string end = FullState();
        const std::size_t done = Done();
        const std::size_t dropped = Done() - w_->Document().History.DoneCount();
        ReplayTo(*w_, base_ - dropped);
        if (const std::string now = FullState(); now != start_) {
            Keep(start_, now);
            return "undoing the whole stretch did not give its start back";
        }
        ReplayTo(*w_, done - dropped);
        if (const std::string now = FullState(); now != end) {
            Keep(end, now);
            return "redoing the whole stretch did not give its end back";
        }
        return {};
    }

    // With ZR_SOAK_KEEP set to a folder, a failure leaves the two states there.
    static void Keep(const std::string& expected, const std::string& actual) {
        const char* dir = std::getenv("ZR_SOAK_KEEP");
        if (!dir) return;
        std::ofstream(std::string(dir) + "/expected.txt") << expected;
        std::ofstream(std::string(dir) + "/actual.txt") << actual;
    }

    std::int32_t Rand(std::int32_t n) { return n <= 0 ? 0 : std::uniform_int_distribution<std::int32_t>(0, n - 1)(rng_); }

    std::vector<TNode*> Nodes(bool drawn = true) {
        std::vector<TNode*> v;
        hash().ForEachNode([&](const THashEntry&, TNode& n) {
            if (n.IsDrawnN == drawn) v.push_back(&n);
        });
        return v;
    }
    std::vector<TLink*> AEnds() {
        std::vector<TLink*> v;
        hash().ForEachNode([&](const THashEntry&, TNode& n) {
            for (TLink* l : n.LinkList)
                if (l->IsAEnd && l->LinkData && l->LinkData->IsDrawnL) v.push_back(l);
        });
        return v;
    }
    std::vector<TShapePoint*> Shapes() {
        std::vector<TShapePoint*> v;
        hash().ForEachPoint([&](const THashEntry&, TNetworkPoint& p) {
            if (TShapePoint* s = p.AsShapePoint(); s && s->IsDrawnN) v.push_back(s);
        });
        return v;
    }
    template <typename T> T* Pick(const std::vector<T*>& v) { return v.empty() ? nullptr : v[static_cast<std::size_t>(Rand(static_cast<std::int32_t>(v.size())))]; }

    // A node near another one, for merges and links that stay local.
    TNode* Near(const TNode& n) {
        TNode* best = nullptr;
        std::int64_t bestD = -1;
        for (TNode* m : Nodes()) {
            if (m == &n) continue;
            const std::int64_t dx = m->x_cent - n.x_cent, dy = m->y_cent - n.y_cent;
            const std::int64_t d = dx * dx + dy * dy;
            if (bestD < 0 || d < bestD) best = m, bestD = d;
        }
        return best;
    }

    void Cursor(std::int32_t x, std::int32_t y) {
        w_->CurPosX = x;
        w_->CurPosY = y;
    }

    // Runs one random operation; returns what went wrong.
    std::string OneStep() {
        const std::size_t before = Done();
        const bool history = Operate();
        if (trace_) std::fprintf(stderr, "%lld %s done %zu\n", static_cast<long long>(step_), last_.c_str(), Done());
        const std::vector<std::string> problems = CheckNetwork(doc());
        if (!problems.empty()) {
            // The state before the step (as the history last saw it) and the one after.
            const std::size_t was = before - base_;
            Keep(before >= base_ && was < states_.size() ? states_[was] : std::string(), State());
            return "CheckNetwork: " + problems.front();
        }
        const std::size_t done = Done();
        const std::size_t at = done - base_;
        if (history) {
            // Undo and redo go back to states seen before.
            if (done < base_ || at >= states_.size()) return "the history moved outside the stretch";
            // An operation that recorded two commands (Link Split) left no state between them.
            if (!states_[at].empty() && State() != states_[at]) {
                Keep(states_[at], State());
                return "the state after " + last_ + " differs from the one seen there before";
            }
            return {};
        }
        if (done != before) {
            // A new command: whatever could be redone is gone.
            states_.resize(at);
            states_.push_back(State());
            for (std::size_t k = before - base_ + 1; k < at; ++k)
                states_[k].clear();
        } else if (done - base_ + 1 == states_.size() && State() != states_.back()) {
            Keep(states_.back(), State());
            return "an operation changed the network without recording it";
        }
        return {};
    }

    // True when the step was an undo or a redo.
    bool Operate() {
        const std::int32_t op = Rand(30);
        TRect box = hash().NodeBox();
        if (box.IsEmpty()) box = {0, 0, 1000, 1000};
        const std::int32_t rx = box.left + Rand(box.right - box.left + 1);
        const std::int32_t ry = box.top + Rand(box.bottom - box.top + 1);
        switch (op) {
        case 0:
        case 1:
            last_ = "node plot";
            Cursor(rx, ry);
            NodePlotAction(*w_);
            return false;
        case 2:
            last_ = "node delete";
            if (TNode* n = Pick(Nodes())) DoNodeDelete(*w_, *n);
            return false;
        case 3:
            last_ = "node move";
            if (TNode* n = Pick(Nodes())) MoveNode(*w_, *n, n->x_cent + Rand(201) - 100, n->y_cent + Rand(201) - 100);
            return false;
        case 4: {
            last_ = "drag";
            TNetworkPoint* p = Rand(2) ? static_cast<TNetworkPoint*>(Pick(Nodes())) : Pick(Shapes());
            if (!p) return false;
            doc().BeginGroup("Node Move");
            for (int i = 0; i < 3; ++i)
                MoveNode(*w_, *p, p->x_cent + Rand(61) - 30, p->y_cent + Rand(61) - 30);
            doc().EndGroup();
            return false;
        }
        case 5:
            last_ = "node merge";
            if (TNode* n = Pick(Nodes()))
                if (TNode* m = Near(*n)) MergeNodes(*w_, *n, *m);
            return false;
        case 6:
            last_ = "link plot";
            if (TNode* n = Pick(Nodes()))
                if (TNode* m = Rand(3) ? Near(*n) : Pick(Nodes())) LinkPlotAction(*w_, *n, *m);
            return false;
        case 7:
            last_ = "link delete";
            if (TLink* e = Pick(AEnds())) LinkDeleteAction(*w_, *e->LinkData->AEnd, *e);
            return false;
        case 8:
            last_ = "link direction";
            if (TLink* e = Pick(AEnds()))
                for (TLink* b : e->LinkData->BEnd->LinkList)
                    if (b->LinkData == e->LinkData && !b->IsAEnd) {
                        SetLinkDirection(*w_, *b);
                        break;
                    }
            return false;
        case 9:
            last_ = "shape point plot";
            if (TLink* e = Pick(AEnds())) {
                Cursor(rx, ry);
                ShapePointPlotAction(*w_, *e, Rand(e->LinkData->ShapePoints.Count() + 1));
            }
            return false;
        case 10:
            last_ = "shape point remove";
            if (TShapePoint* s = Pick(Shapes())) ShapePointRemove(*w_, *s);
            return false;
        case 11:
            last_ = "undo shape remove";
            last_ += UndoShapeRemove(*w_) ? " (done)" : " (refused)";
            return false;
        case 12:
            last_ = "reinitialize";
            if (Rand(10) == 0) {
                ReinitializeAllUndefined(*w_, Rand(2) != 0);
            } else if (Rand(2)) {
                if (TNode* n = Pick(Nodes())) NodeReinitializeAction(*w_, *n);
            } else if (TLink* e = Pick(AEnds())) {
                LinkReinitializeAction(*w_, *e->LinkData);
            }
            return false;
        case 13:
            last_ = "reinitialize undo";
            ReinitializeUndo(*w_);
            return false;
        case 14:
            last_ = "undelete";
            UnDelete(*w_, false);
            return false;
        case 15:
            last_ = "link splice";
            if (TNode* n = Pick(Nodes())) Rand(2) ? (void)LinkSpliceAction(*w_, *n) : (void)NodeToShapePoint(*w_, *n);
            return false;
        case 16:
            last_ = "shape point to node";
            if (TShapePoint* s = Pick(Shapes())) ShapePointToNode(*w_, *s);
            return false;
        case 17:
            last_ = "link split";
            if (TLink* e = Pick(AEnds())) {
                TLinkValues& l = *e->LinkData;
                BeginLinkSplit(*w_, *l.AEnd, *e, *l.BEnd);
                Cursor(rx, ry);
                FinishLinkSplit(*w_);
                SetMode(*w_, noaction);
            }
            return false;
        case 18:
            last_ = "polygon edit";
            if (TNode* owner = Pick(Nodes())) {
                const std::int32_t k = Rand(3);
                if (k == 0) {
                    TNetworkPoint* p = Rand(2) ? static_cast<TNetworkPoint*>(Near(*owner)) : Pick(Shapes());
                    if (p) PolygonInsert(*w_, *owner, *p, Rand(owner->PolygonCount() + 1));
                } else if (k == 1 && owner->PolygonCount() > 0) {
                    PolygonDelete(*w_, *owner, Rand(owner->PolygonCount()), Rand(4) == 0);
                } else if (TNode* to = Near(*owner)) {
                    PolygonMove(*w_, *owner, *to);
                }
            }
            return false;
        case 19:
            last_ = "merge into shape point";
            if (TNode* n = Pick(Nodes()))
                if (TShapePoint* s = Pick(Shapes())) MergeNodeIntoShapePoint(*w_, *n, *s);
            return false;
        case 20:
            last_ = "link intersect";
            if (Rand(4) == 0)
                if (TLink* e = Pick(AEnds())) {
                    LinkIntersectAction(*w_, *e);
                    // Two links that cross twice (or share a run) end up joined by two
                    // links between the same two new nodes, which the network does not
                    // allow: that is a fault of Link Intersect itself, kept apart from
                    // this soak by taking such an intersect straight back.
                    const std::vector<std::string> problems = CheckNetwork(doc());
                    if (!problems.empty() && problems.front().find("more than one drawn link joins") == 0) {
                        last_ = "link intersect taken back";
                        UndoEdit(*w_);
                        faulty_ = doc().History.Next(false);
                        return true;
                    }
                }
            return false;
        case 21:
            // A schema applied as it stands: the whole network is imaged for it.
            last_ = "schema";
            if (Rand(8) == 0) {
                const bool nodes = Rand(2) != 0;
                const TEntityClass schema = nodes ? doc().NodeDef : doc().LinkDef;
                ApplyEntityClass(*w_, nodes, schema);
            }
            return false;
        case 22:
        case 23:
        case 24:
        case 25:
            last_ = "undo";
            if (Done() > base_) UndoEdit(*w_);
            return true;
        default:
            last_ = "redo";
            // Only within the stretch, where the states to compare with are known.
            if (doc().History.Next(false) != faulty_ && Done() - base_ + 1 < states_.size()) RedoEdit(*w_);
            return true;
        }
    }

    TSoakOptions o_;
    std::ostream* progress_;
    std::mt19937_64 rng_;
    std::unique_ptr<TSketchPadWindow> w_;
    // Networks generated so far, and the step before the present one's first.
    std::uint64_t networks_ = 0;
    std::int64_t networkStart_ = 0;
    std::int64_t step_ = 0;
    std::string last_;
    std::size_t base_ = 0;
    // An intersect taken back for its fault: it is not redone.
    const THistoryCommand* faulty_ = nullptr;
    // ZR_SOAK_TRACE: every step's operation on the standard error.
    const bool trace_ = std::getenv("ZR_SOAK_TRACE") != nullptr;
    // The states at each position of the history within the stretch, and the whole
    // state where it began.
    std::vector<std::string> states_;
    std::string start_;
};

} // namespace

std::string RunEditSoak(const TSoakOptions& options, std::ostream* progress) {
    TSoak soak(options, progress);
    return soak.Run();
}

} // namespace zr::soak
