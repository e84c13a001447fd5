/*
 * Builds the text lines of the node and link property reports from the window's document, changing
 * nothing. ForNode and ForLink fill the lines at once through NodeLines or LinkLines. Nestedness
 * later appends the relation sections through NodeNestedness or LinkNestedness, which scan the
 * drawn nodes or drawn links of the whole network. TOutline holds one polygon's points and
 * bounding box and answers point and edge questions. Meets and Overlaps compare boxes first, so
 * most pairs are rejected before any edge is tested.
 */
#include "edit/PropertyReports.h"

#include "base/Numbers.h"
#include "edit/LinkOperations.h"
#include "model/PolygonList.h"

#include <algorithm>

namespace zr {

namespace {

// Owners told apart when counting a polygon's neighbours.
constexpr std::size_t kMaxNeighbours = 1000;

// Every number in the reports goes through here, in FormatGeneral's general form with 15
// significant digits.
std::string Number(double v) {
    return FormatGeneral(v, 15);
}

// A polygon's drawn points and their bounding box.
struct TOutline {
    std::vector<TPolyPoint> points;
    TRect box;

    // A node without a polygon list gets no points, and Empty() lets callers skip it; the box is
    // whatever BoundsOf makes of the list.
    explicit TOutline(const TNode& owner) {
        if (owner.MyPolygonList) owner.MyPolygonList->GetPolygonPoints(points);
        box = BoundsOf(points);
    }
    bool Empty() const { return points.empty(); }
    // Inside the outline or on it.
    bool Holds(TPolyPoint p) const {
        // PointInPolygon gives 0 outside and 1 on an edge (see NodeLines), so any nonzero result
        // counts as held, edges included.
        return PointInPolygon(p.x, p.y, points.data(), static_cast<std::int32_t>(points.size()), box) != 0;
    }
    // Whether an edge (closing from the last point to the first) meets segment a-b.
    bool EdgeMeets(TPolyPoint a, TPolyPoint b) const {
        // The (i + 1) % n step closes the ring: with four points the last edge runs from 3 to 0.
        // With no points the loop never runs and the answer is false.
        const std::size_t n = points.size();
        for (std::size_t i = 0; i < n; ++i)
            if (SegmentCrossing(points[i], points[(i + 1) % n], a, b)) return true;
        return false;
    }
    // Whether an edge meets a segment of the open polyline.
    bool EdgeMeetsPolyline(const std::vector<TPolyPoint>& line) const {
        // The test is i + 1 < size rather than i < size - 1, so an empty line does not wrap the
        // unsigned size; a line of one point has no segments.
        for (std::size_t i = 0; i + 1 < line.size(); ++i)
            if (EdgeMeets(line[i], line[i + 1])) return true;
        return false;
    }
    // Whether an edge meets an edge of the other outline.
    bool EdgeMeetsOutline(const TOutline& other) const {
        // Each edge of the other ring is tested against every edge of this one, so two outlines of
        // n and m points cost n·m crossing tests.
        const std::size_t n = other.points.size();
        for (std::size_t i = 0; i < n; ++i)
            if (EdgeMeets(other.points[i], other.points[(i + 1) % n])) return true;
        return false;
    }
};

// Closed intervals: boxes that share only a side or a corner (right 10, left 10) meet. An empty
// box never meets anything.
bool Meets(const TRect& a, const TRect& b) {
    return !a.IsEmpty() && !b.IsEmpty() && a.left <= b.right && b.left <= a.right && a.top <= b.bottom &&
           b.top <= a.bottom;
}

// A common area, not only a common edge.
bool Overlaps(const TRect& a, const TRect& b) {
    // Strict comparisons: boxes that share only x = 10 do not overlap.
    return !a.IsEmpty() && !b.IsEmpty() && a.left < b.right && b.left < a.right && a.top < b.bottom &&
           b.top < a.bottom;
}

TRect BoxOf(const std::vector<TPolyPoint>& line) {
    return BoundsOf(line);
}

// The polygon touches the link: a point of the link lies on it, or one of its edges
// meets a segment of the link.
bool Touches(const TOutline& p, const std::vector<TPolyPoint>& line) {
    // The edge test catches a link that crosses the polygon with no point of its own inside, such
    // as a straight link cutting through a square.
    if (p.Empty() || !Meets(p.box, BoxOf(line))) return false;
    return std::any_of(line.begin(), line.end(), [&](TPolyPoint q) { return p.Holds(q); }) ||
           p.EdgeMeetsPolyline(line);
}

// Every node of the hash table is visited; undrawn nodes are passed over.
template <typename F> void ForEachDrawnNode(const TSketchPadWindow& w, F&& f) {
    w.Document().Hash.ForEachNode([&](const THashEntry&, const TNode& n) {
        if (n.IsDrawnN) f(n);
    });
}

// Only A-end objects pass, so a link listed by both of its nodes is given to `f` once. Links
// without a record, undrawn links and links missing either end are skipped.
template <typename F> void ForEachDrawnLink(const TSketchPadWindow& w, F&& f) {
    w.Document().Hash.ForEachNode([&](const THashEntry&, const TNode& n) {
        for (const TLink* l : n.LinkList)
            if (l->IsAEnd && l->LinkData && l->LinkData->IsDrawnL && l->LinkData->AEnd && l->LinkData->BEnd)
                f(*l->LinkData);
    });
}

// Sections appear in a fixed order. The geometry, neighbour and own-position sections appear only
// when the chain has drawn points. Lengths are in the window's scale unit.
void NodeLines(const TSketchPadWindow& w, const TNode& node, std::vector<std::string>& out) {
    const std::string& unit = w.Settings.ScaleString;
    const TMyPolygonList* chain = node.MyPolygonList.get();
    // NetCount(true) is used as the vertex count, and n > 0 gates the chain sections below.
    const std::int32_t n = chain ? chain->NetCount(true) : 0;
    out.push_back("Current Internal Serial Number = " + std::to_string(node.snumb));
    out.push_back("Number of Polygon Vertices = " + std::to_string(n));
    if (n > 0) {
        out.push_back("Polygon Area in Sq " + unit + " = " + Number(chain->Area(w.NetworkScale)));
        out.push_back("Polygon Perimeter in " + unit + " = " +
                      Number(chain->Perimeter(false, nullptr, w.NetworkScale)));
        // The first argument of Perimeter picks the closed perimeter (false) or the open chain
        // length (true), as the captions say.
        out.push_back("Polygon Open Chain Length in " + unit + " = " +
                      Number(chain->Perimeter(true, nullptr, w.NetworkScale)));
        out.push_back("Polygon Center of Gravity, X = " + Number(chain->Centroid(true)));
        out.push_back("Polygon Center of Gravity, Y = " + Number(chain->Centroid(false)));
    }
    // Only links whose record is drawn count here.
    std::int32_t attached = 0;
    for (const TLink* l : node.LinkList)
        attached += l->LinkData && l->LinkData->IsDrawnL ? 1 : 0;
    out.push_back("Number of Attached Links = " + std::to_string(attached));
    if (n > 0) {
        // The other drawn owners of the chain's drawn points, in the order first met,
        // with how many of the points each shares.
        std::vector<std::pair<const TNode*, int>> owners;
        // For each drawn chain point, YourPolygonList names every owner whose chain holds that
        // point, so the count per owner is the number of points shared.
        for (const TNetworkPoint* p : *chain) {
            if (!p->IsDrawnN || !p->YourPolygonList) continue;
            for (std::int32_t i = 0; i < p->YourPolygonList->Count(); ++i) {
                const TNode* o = p->YourPolygonList->Owner(i);
                if (o == &node || !o->IsDrawnN) continue;
                // A linear search over at most kMaxNeighbours entries. Once the list is full, new
                // owners are dropped, but owners already listed keep counting.
                auto it =
                    std::find_if(owners.begin(), owners.end(), [o](const auto& e) { return e.first == o; });
                if (it != owners.end())
                    ++it->second;
                else if (owners.size() < kMaxNeighbours)
                    owners.emplace_back(o, 1);
            }
        }
        // An owner sharing 3 points goes under "2+ Vertices"; one sharing a single point goes
        // under "1 Vertex".
        out.push_back("Adjacent Polygons, 2+ Vertices:");
        for (const auto& [o, count] : owners)
            if (count >= 2) out.push_back("   " + o->alabel.str());
        out.push_back("Adjacent Polygons, 1 Vertex:");
        for (const auto& [o, count] : owners)
            if (count == 1) out.push_back("   " + o->alabel.str());
    }
    out.push_back("Names of Connected Links:");
    for (const TLink* l : node.LinkList)
        if (l->LinkData) out.push_back("   " + l->LinkData->alabel.str());
    out.push_back("Names of Nodes Connected through One Link:");
    for (const TLink* l : node.LinkList)
        if (l->OppEndNode()) out.push_back("   " + l->OppEndNode()->alabel.str());
    if (n > 0) {
        const TOutline own(node);
        // The vertex count passed is capped by the points TOutline actually gathered, so the test
        // never reads past its array.
        const int where =
            PointInPolygon(node.x_cent, node.y_cent, own.points.data(),
                           std::min<std::int32_t>(n, static_cast<std::int32_t>(own.points.size())), own.box);
        out.push_back(where == 0   ? "Node is outside own polygon."
                      : where == 1 ? "Node is on edge of own polygon."
                                   : "Node is inside of own polygon.");
    }
}

// Five sections, each a scan of every drawn node or drawn link. A node without a polygon has an
// empty outline, so Holds and the edge tests only find what that empty outline gives.
void NodeNestedness(const TSketchPadWindow& w, const TNode& node, std::vector<std::string>& out) {
    const TOutline p(node);
    const TPolyPoint at{node.x_cent, node.y_cent};
    auto name = [](const std::string& s) { return "   " + s; };

    out.push_back("Nodes Within or Touching this Polygon:");
    ForEachDrawnNode(w, [&](const TNode& n) {
        // Nodes count by their centre, inside the outline or on it.
        if (p.Holds({n.x_cent, n.y_cent})) out.push_back(name(n.alabel.str()));
    });

    out.push_back("Links Within or Touching this Polygon:");
    ForEachDrawnLink(w, [&](const TLinkValues& l) {
        if (Touches(p, LinkPolyline(l))) out.push_back(name(l.alabel.str()));
    });

    out.push_back("Polygons With all Vertices Within or Touching this Polygon:");
    ForEachDrawnNode(w, [&](const TNode& n) {
        // The node itself and nodes without a chain are skipped.
        if (&n == &node || n.PolygonCount() == 0) return;
        const TOutline q(n);
        // The !q.Empty() test matters: all_of over no points is true and would list every
        // chainless outline.
        if (!q.Empty() &&
            std::all_of(q.points.begin(), q.points.end(), [&](TPolyPoint v) { return p.Holds(v); }))
            out.push_back(name(n.alabel.str()));
    });

    out.push_back("Polygons With Boundaries Intersecting this Polygon:");
    // Unlike the section above, the node itself is not skipped here. Boxes must share an area
    // before any edge is tested.
    ForEachDrawnNode(w, [&](const TNode& n) {
        if (n.PolygonCount() == 0) return;
        const TOutline q(n);
        if (Overlaps(q.box, p.box) && p.EdgeMeetsOutline(q)) out.push_back(name(n.alabel.str()));
    });

    out.push_back("Polygons Containing this Node:");
    ForEachDrawnNode(w, [&](const TNode& n) {
        if (n.PolygonCount() == 0) return;
        const TOutline q(n);
        // The cheap box test runs before the polygon test.
        if (q.box.Contains(at.x, at.y) && q.Holds(at)) out.push_back(name(n.alabel.str()));
    });
}

// Length and azimuth read 0 and the end names are left out when either end is missing. The shape
// point count is the size of the link's list as it stands.
void LinkLines(const TSketchPadWindow& w, const TLink& end, std::vector<std::string>& out) {
    const TLinkValues& l = *end.LinkData;
    const bool ends = l.AEnd && l.BEnd;
    out.push_back("Number of Shape Points = " + std::to_string(l.ShapePoints.Count()));
    out.push_back("LinkLength in " + w.Settings.ScaleString + " = " +
                  Number(ends ? end.LengthTo(nullptr, w.NetworkScale) : 0.0));
    out.push_back("Names of Ending Nodes:");
    if (ends) {
        out.push_back("   " + l.AEnd->alabel.str());
        out.push_back("   " + l.BEnd->alabel.str());
    }
    out.push_back("AB Azimuth in degrees = " + Number(ends ? end.ABOrientation() : 0.0));
}

// The heading is always written, even when a missing end leaves the section empty.
void LinkNestedness(const TSketchPadWindow& w, const TLink& end, std::vector<std::string>& out) {
    out.push_back("Polygons Touching this Link:");
    const TLinkValues& l = *end.LinkData;
    if (!l.AEnd || !l.BEnd) return;
    const std::vector<TPolyPoint> line = LinkPolyline(l);
    ForEachDrawnNode(w, [&](const TNode& n) {
        // An outline is built for each polygon owner, from its chain.
        if (n.PolygonCount() > 0 && Touches(TOutline(n), line)) out.push_back("   " + n.alabel.str());
    });
}

} // namespace

// Private: only ForNode and ForLink make reports, each filling caption and lines before returning.
TPropertiesReport::TPropertiesReport(const TSketchPadWindow& w, const TNode* node, const TLink* link)
    : w_(w), node_(node), link_(link) {}

TPropertiesReport TPropertiesReport::ForNode(const TSketchPadWindow& w, const TNode& node) {
    TPropertiesReport r(w, &node, nullptr);
    r.caption_ = "Node Properties";
    NodeLines(w, node, r.lines_);
    // This is the same condition that gates NodeLines' chain sections: a chain with drawn points.
    r.nestable_ = node.MyPolygonList && node.MyPolygonList->NetCount(true) > 0;
    return r;
}

TPropertiesReport TPropertiesReport::ForLink(const TSketchPadWindow& w, const TLink& end) {
    TPropertiesReport r(w, nullptr, &end);
    r.caption_ = "Link Properties";
    if (end.LinkData) LinkLines(w, end, r.lines_);
    // A link end without a record gets a caption and no lines, and Nestedness stays disabled.
    r.nestable_ = end.LinkData != nullptr;
    return r;
}

// Each line ends with '\n', the last included; a report with no lines gives an empty string.
std::string TPropertiesReport::Text() const {
    std::string t;
    for (const std::string& l : lines_)
        t += l + '\n';
    return t;
}

void TPropertiesReport::Nestedness() {
    // The guard makes any second call a no-op, since nested_ turns NestednessEnabled off.
    if (!NestednessEnabled()) return;
    nested_ = true;
    if (node_)
        NodeNestedness(w_, *node_, lines_);
    else if (link_)
        LinkNestedness(w_, *link_, lines_);
}

} // namespace zr
