#include "geo/Delaunay.h"

#include "base/Round.h"
#include "geo/ExactPredicates.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zr {

namespace {

constexpr double kDuplicateTolerance = 1e-6;
// Positions this close to a triangle's edge (network units) still count as inside.
constexpr double kEdgeTolerance = 1e-6;
constexpr const char* kCoincidentMessage = "INCIRCUM - F - Points are coincident !!";

// Incremental Delaunay triangulation of points inserted in lexicographic (x, y)
// order, deciding every orientation and in-circle question exactly. Each new point lies outside the current
// convex hull, so it is joined to the hull edges it sees and the new edges are made locally Delaunay by
// flipping (Lawson). Triangles are kept as half-edges: half-edge e of triangle e / 3 runs from corner e to
// the next corner; twin[e] is the opposite half-edge or -1 on the hull. The hull is a ring of vertices in
// counter-clockwise order.
class Mesher {
public:
    Mesher(const std::vector<double>& X, const std::vector<double>& Y)
        : X_(X), Y_(Y), next_(X.size(), -1), prev_(X.size(), -1), hullEdge_(X.size(), -1) {}

    // Triangulates the points in `order` (distinct, sorted by x then y). Returns
    // false when they all lie on one line.
    bool Run(const std::vector<std::int32_t>& order) {
        const std::size_t n = order.size();
        if (n < 3) return false;
        std::size_t k = 2;
        while (k < n && Orient(order[0], order[1], order[k]) == 0)
            ++k;
        if (k == n) return false;
        StartFan(order, k);
        std::int32_t last = order[k];
        for (std::size_t i = k + 1; i < n; ++i) {
            if (Insert(order[i], last)) last = order[i];
        }
        return true;
    }

    std::vector<std::int32_t> corners;

private:
    int Orient(std::int32_t a, std::int32_t b, std::int32_t c) const {
        return OrientSign(X_[a], Y_[a], X_[b], Y_[b], X_[c], Y_[c]);
    }

    // Positive when d lies inside the circle through a, b, c (counter-clockwise).
    int InCircle(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) const {
        return InCircleSign(X_[a], Y_[a], X_[b], Y_[b], X_[c], Y_[c], X_[d], Y_[d]);
    }

    void Link(std::int32_t a, std::int32_t b) {
        twin_[static_cast<std::size_t>(a)] = b;
        if (b >= 0) twin_[static_cast<std::size_t>(b)] = a;
    }

    std::int32_t AddTriangle(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t ta, std::int32_t tb,
                             std::int32_t tc) {
        const auto t = static_cast<std::int32_t>(corners.size());
        corners.insert(corners.end(), {a, b, c});
        twin_.insert(twin_.end(), {-1, -1, -1});
        Link(t, ta);
        Link(t + 1, tb);
        Link(t + 2, tc);
        return t;
    }

    static std::int32_t Next(std::int32_t e) { return e % 3 == 2 ? e - 2 : e + 1; }
    static std::int32_t Prev(std::int32_t e) { return e % 3 == 0 ? e + 2 : e - 1; }

    // A half-edge that has just become a hull edge is recorded as its start's.
    void Relink(std::int32_t e, std::int32_t t) {
        Link(e, t);
        if (t < 0) hullEdge_[corners[e]] = e;
    }

    // Flips edges until the triangles around the edge `a` (whose triangle has the new
    // point opposite it) are locally Delaunay.
    void Legalize(std::int32_t a) {
        stack_.clear();
        for (;;) {
            const std::int32_t b = twin_[a];
            if (b >= 0) {
                const std::int32_t ar = Prev(a), al = Next(a);
                const std::int32_t bl = Prev(b), br = Next(b);
                const std::int32_t p0 = corners[ar], pr = corners[a], pl = corners[al], p1 = corners[bl];
                if (InCircle(p0, pr, pl, p1) > 0) {
                    const std::int32_t hbl = twin_[bl], har = twin_[ar];
                    corners[a] = p1;
                    corners[b] = p0;
                    Relink(a, hbl);
                    Relink(b, har);
                    Link(ar, bl);
                    stack_.push_back(br);
                    continue;
                }
            }
            if (stack_.empty()) return;
            a = stack_.back();
            stack_.pop_back();
        }
    }

    // The first k points lie on one line, in order along it; point order[k] does not.
    // Joins it to every segment of the line.
    void StartFan(const std::vector<std::int32_t>& order, std::size_t k) {
        const std::int32_t p = order[k];
        const bool left = Orient(order[0], order[k - 1], p) > 0;
        for (std::size_t i = 0; i + 1 < k; ++i) {
            const std::int32_t a = order[i], b = order[i + 1];
            const std::int32_t t = left ? AddTriangle(a, b, p, -1, -1, -1) : AddTriangle(b, a, p, -1, -1, -1);
            if (i > 0) {
                // Shares the edge to p with the previous triangle.
                if (left)
                    Link(t + 2, t - 3 + 1);
                else
                    Link(t + 1, t - 3 + 2);
            }
        }
        const auto last = static_cast<std::int32_t>(k) - 2; // index of the last fan triangle
        if (left) {
            for (std::size_t i = 0; i + 1 < k; ++i) {
                next_[order[i]] = order[i + 1];
                hullEdge_[order[i]] = static_cast<std::int32_t>(3 * i);
            }
            next_[order[k - 1]] = p;
            hullEdge_[order[k - 1]] = 3 * last + 1;
            next_[p] = order[0];
            hullEdge_[p] = 2;
        } else {
            for (std::size_t i = 0; i + 1 < k; ++i) {
                next_[order[i + 1]] = order[i];
                hullEdge_[order[i + 1]] = static_cast<std::int32_t>(3 * i);
            }
            next_[order[0]] = p;
            hullEdge_[order[0]] = 1;
            next_[p] = order[k - 1];
            hullEdge_[p] = 3 * last + 2;
        }
        for (std::size_t i = 0; i <= k; ++i)
            prev_[next_[order[i]]] = order[i];
    }

    // Inserts p, which lies beyond every point so far in (x, y) order; `last` is the
    // previous point inserted, always a hull vertex.
    bool Insert(std::int32_t p, std::int32_t last) {
        // p sees an edge at `last`; walk the hull only if rounding ever says otherwise.
        std::int32_t e = -1;
        if (Orient(last, next_[last], p) < 0)
            e = last;
        else if (Orient(prev_[last], last, p) < 0)
            e = prev_[last];
        else {
            for (std::int32_t v = next_[last]; v != last; v = next_[v]) {
                if (Orient(v, next_[v], p) < 0) {
                    e = v;
                    break;
                }
            }
            if (e < 0) return false;
        }
        std::int32_t n = next_[e];
        std::int32_t t = AddTriangle(e, p, n, -1, -1, hullEdge_[e]);
        hullEdge_[e] = t;
        hullEdge_[p] = t + 1;
        Legalize(t + 2);
        // Forward along the hull while the edges face p.
        for (std::int32_t q = next_[n]; Orient(n, q, p) < 0; q = next_[n]) {
            t = AddTriangle(n, p, q, hullEdge_[p], -1, hullEdge_[n]);
            hullEdge_[p] = t + 1;
            Legalize(t + 2);
            next_[n] = -1;
            n = q;
        }
        // Backward likewise.
        for (std::int32_t q = prev_[e]; Orient(q, e, p) < 0; q = prev_[e]) {
            t = AddTriangle(q, p, e, -1, hullEdge_[e], hullEdge_[q]);
            hullEdge_[q] = t;
            Legalize(t + 2);
            next_[e] = -1;
            e = q;
        }
        next_[e] = p;
        prev_[p] = e;
        next_[p] = n;
        prev_[n] = p;
        return true;
    }

    const std::vector<double>& X_;
    const std::vector<double>& Y_;
    std::vector<std::int32_t> twin_;
    std::vector<std::int32_t> next_, prev_, hullEdge_;
    std::vector<std::int32_t> stack_;
};

double Cross(double ax, double ay, double bx, double by, double px, double py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

} // namespace

TDelaunay::CellKey TDelaunay::DuplicateCell(double x, double y) {
    auto index = [](double v) -> std::int64_t {
        const double f = std::floor(v / kDuplicateTolerance);
        constexpr double limit = 4e18;
        return f < -limit ? static_cast<std::int64_t>(-limit)
                          : (f > limit ? static_cast<std::int64_t>(limit) : static_cast<std::int64_t>(f));
    };
    return {index(x), index(y)};
}

void TDelaunay::FileForDuplicates(std::int32_t vertex) {
    const auto& v = vertices_[static_cast<std::size_t>(vertex)];
    auto [it, inserted] = duplicateHead_.try_emplace(DuplicateCell(v.x, v.y), vertex);
    duplicateNext_.resize(vertices_.size(), 0);
    duplicateNext_[static_cast<std::size_t>(vertex)] = inserted ? 0 : it->second;
    if (!inserted) it->second = vertex;
}

bool TDelaunay::AddPoint(double x, double y, double z) {
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    const double ny = -y;
    const CellKey c = DuplicateCell(x, ny);
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
            auto it = duplicateHead_.find({c.ix + dx, c.iy + dy});
            if (it == duplicateHead_.end()) continue;
            for (std::int32_t v = it->second; v != 0; v = duplicateNext_[static_cast<std::size_t>(v)]) {
                const auto& w = vertices_[static_cast<std::size_t>(v)];
                if (std::fabs(w.x - x) <= kDuplicateTolerance && std::fabs(w.y - ny) <= kDuplicateTolerance)
                    return false;
            }
        }
    }
    vertices_.push_back({x, ny, z});
    FileForDuplicates(static_cast<std::int32_t>(vertices_.size()) - 1);
    return true;
}

void TDelaunay::Mesh() {
    triangles_.resize(1);
    allOnOneLine_ = false;
    // Stable sort by x; vertex numbers from here on follow this order.
    std::stable_sort(vertices_.begin() + 1, vertices_.end(),
                     [](const dVertex& a, const dVertex& b) { return a.x < b.x; });
    duplicateHead_.clear();
    duplicateNext_.assign(vertices_.size(), 0);
    for (std::size_t i = 1; i < vertices_.size(); ++i)
        FileForDuplicates(static_cast<std::int32_t>(i));

    Triangulate();
    for (auto it = triangles_.begin() + 1; it != triangles_.end(); ++it) {
        auto& t = *it;
        const dVertex* v[3] = {&vertices_[t.vv0], &vertices_[t.vv1], &vertices_[t.vv2]};
        t.TriRect = {Round(v[0]->x), Round(v[0]->y), Round(v[0]->x), Round(v[0]->y)};
        for (const dVertex* w : v) {
            t.TriRect.left = std::min(t.TriRect.left, Round(w->x));
            t.TriRect.right = std::max(t.TriRect.right, Round(w->x));
            t.TriRect.top = std::min(t.TriRect.top, Round(w->y));
            t.TriRect.bottom = std::max(t.TriRect.bottom, Round(w->y));
        }
    }
    BuildLocator();
    if (allOnOneLine_ && host_)
        host_->ShowMessage({kCoincidentMessage, "", BoxIcon::Warning, BoxButtons::Ok});
}

void TDelaunay::Triangulate() {
    const std::size_t n = vertices_.size() - 1;
    if (n < 3) return;
    double minX = vertices_[1].x, maxX = minX, minY = vertices_[1].y, maxY = minY;
    for (std::size_t i = 1; i <= n; ++i) {
        minX = std::min(minX, vertices_[i].x);
        maxX = std::max(maxX, vertices_[i].x);
        minY = std::min(minY, vertices_[i].y);
        maxY = std::max(maxY, vertices_[i].y);
    }
    const double half = std::max(maxX / 2 - minX / 2, maxY / 2 - minY / 2);
    if (!(half > 0) || !std::isfinite(half)) {
        allOnOneLine_ = true;
        return;
    }
    // The decisions are made on the coordinates as given. Scaling by a power of two is
    // exact: it brings the largest magnitude near 2^20, so that no product of the exact
    // predicates overflows. Coordinates are then kept to multiples of 2^-200, which
    // changes none that lies within 2^167 of the largest (every network coordinate)
    // and keeps every product of four differences far above the underflow range.
    const double largest = std::max({std::fabs(minX), std::fabs(maxX), std::fabs(minY), std::fabs(maxY)});
    int exponent = 0;
    std::frexp(largest, &exponent);
    const auto scaled = [&](double v) {
        return std::ldexp(std::nearbyint(std::ldexp(v, 20 - exponent + 200)), -200);
    };
    std::vector<double> X(n), Y(n);
    for (std::size_t i = 0; i < n; ++i) {
        X[i] = scaled(vertices_[i + 1].x);
        Y[i] = scaled(vertices_[i + 1].y);
    }
    std::vector<std::int32_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        if (X[a] != X[b]) return X[a] < X[b];
        if (Y[a] != Y[b]) return Y[a] < Y[b];
        return a < b;
    });
    // AddPoint keeps no two vertices within its tolerance of each other; should two
    // ever share a position, the first is kept.
    order.erase(std::unique(order.begin(), order.end(),
                            [&](std::int32_t a, std::int32_t b) { return X[a] == X[b] && Y[a] == Y[b]; }),
                order.end());
    Mesher mesher(X, Y);
    if (!mesher.Run(order)) {
        allOnOneLine_ = order.size() >= 3;
        return;
    }
    const auto& c = mesher.corners;
    triangles_.reserve(c.size() / 3 + 1);
    for (std::size_t i = 0; i + 2 < c.size(); i += 3) {
        dTriangle t;
        t.vv0 = c[i] + 1;
        t.vv1 = c[i + 1] + 1;
        t.vv2 = c[i + 2] + 1;
        triangles_.push_back(t);
    }
}

void TDelaunay::BuildLocator() {
    cellStart_.clear();
    cellTriangles_.clear();
    gridCols_ = gridRows_ = 0;
    const std::int32_t count = HowMany();
    if (count <= 0) return;
    double minX = vertices_[triangles_[1].vv0].x, maxX = minX, minY = vertices_[triangles_[1].vv0].y,
           maxY = minY;
    auto bounds = [&](const dTriangle& t, double& l, double& r, double& b, double& u) {
        const dVertex& a = vertices_[t.vv0];
        const dVertex& v = vertices_[t.vv1];
        const dVertex& w = vertices_[t.vv2];
        l = std::min({a.x, v.x, w.x}) - kEdgeTolerance;
        r = std::max({a.x, v.x, w.x}) + kEdgeTolerance;
        b = std::min({a.y, v.y, w.y}) - kEdgeTolerance;
        u = std::max({a.y, v.y, w.y}) + kEdgeTolerance;
    };
    for (std::int32_t i = 1; i <= count; ++i) {
        double l, r, b, u;
        bounds(triangles_[i], l, r, b, u);
        minX = std::min(minX, l);
        maxX = std::max(maxX, r);
        minY = std::min(minY, b);
        maxY = std::max(maxY, u);
    }
    const auto side = static_cast<std::int32_t>(std::ceil(std::sqrt(static_cast<double>(count))));
    gridCols_ = gridRows_ = std::max(1, side);
    gridLeft_ = minX;
    gridTop_ = minY;
    cellW_ = (maxX - minX) / gridCols_;
    cellH_ = (maxY - minY) / gridRows_;
    if (!(cellW_ > 0)) cellW_ = 1;
    if (!(cellH_ > 0)) cellH_ = 1;
    // Cell of a coordinate, clamped to the grid (also for values the division spoils).
    auto cellOf = [](double v, double origin, double size, std::int32_t n) {
        const double f = std::floor((v - origin) / size);
        if (!(f >= 0)) return 0;
        if (f >= n - 1) return n - 1;
        return static_cast<std::int32_t>(f);
    };
    auto col = [&](double x) { return cellOf(x, gridLeft_, cellW_, gridCols_); };
    auto row = [&](double y) { return cellOf(y, gridTop_, cellH_, gridRows_); };
    const std::size_t cells = static_cast<std::size_t>(gridCols_) * static_cast<std::size_t>(gridRows_);
    cellStart_.assign(cells + 1, 0);
    // Two passes: count the triangles of each cell, then file them in ascending order.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::int32_t> fill;
        if (pass == 1) {
            for (std::size_t i = 1; i <= cells; ++i)
                cellStart_[i] += cellStart_[i - 1];
            cellTriangles_.resize(static_cast<std::size_t>(cellStart_[cells]));
            fill.assign(cellStart_.begin(), cellStart_.end() - 1);
        }
        for (std::int32_t i = 1; i <= count; ++i) {
            double l, r, b, u;
            bounds(triangles_[i], l, r, b, u);
            for (std::int32_t cy = row(b); cy <= row(u); ++cy) {
                for (std::int32_t cx = col(l); cx <= col(r); ++cx) {
                    const std::size_t cell = static_cast<std::size_t>(cy) * gridCols_ + cx;
                    if (pass == 0)
                        ++cellStart_[cell + 1];
                    else
                        cellTriangles_[static_cast<std::size_t>(fill[cell]++)] = i;
                }
            }
        }
    }
}

// Linear interpolation over the triangle, with the vertex coordinates rounded to
// integers as the distances along its edges are measured. Along any line through the
// triangle this is linear in distance, so it equals interpolating from the first
// vertex through the position to the opposite edge. A triangle that does not hold the
// position, or has no area, gives false.
bool TDelaunay::Interpolate(const dTriangle& t, double x, double y, double& z) const {
    const dVertex& a = vertices_[t.vv0];
    const dVertex& b = vertices_[t.vv1];
    const dVertex& c = vertices_[t.vv2];
    const double area = Cross(a.x, a.y, b.x, b.y, c.x, c.y);
    if (!(std::fabs(area) > 0)) return false;
    const double sign = area > 0 ? 1.0 : -1.0;
    auto inside = [&](const dVertex& p, const dVertex& q) {
        const double len = std::hypot(q.x - p.x, q.y - p.y);
        return sign * Cross(p.x, p.y, q.x, q.y, x, y) >= -kEdgeTolerance * len;
    };
    if (!inside(a, b) || !inside(b, c) || !inside(c, a)) return false;
    const double ax = Round(a.x), ay = Round(a.y), bx = Round(b.x), by = Round(b.y), cx = Round(c.x),
                 cy = Round(c.y);
    const double den = Cross(ax, ay, bx, by, cx, cy);
    if (den == 0) return false;
    const double wa = Cross(x, y, bx, by, cx, cy) / den;
    const double wb = Cross(ax, ay, x, y, cx, cy) / den;
    const double wc = 1.0 - wa - wb;
    z = wa * a.z + wb * b.z + wc * c.z;
    return std::isfinite(z);
}

std::int32_t TDelaunay::FindElevation(double x, double y) const {
    if (gridCols_ == 0 || !std::isfinite(x) || !std::isfinite(y)) return 0;
    const double fx = std::floor((x - gridLeft_) / cellW_), fy = std::floor((y - gridTop_) / cellH_);
    // Written so that a NaN (from a degenerate grid) also falls outside.
    if (!(fx >= 0 && fy >= 0 && fx < gridCols_ && fy < gridRows_)) return 0;
    const std::size_t cell =
        static_cast<std::size_t>(fy) * static_cast<std::size_t>(gridCols_) + static_cast<std::size_t>(fx);
    for (std::int32_t k = cellStart_[cell + 1]; k-- > cellStart_[cell];) {
        double z = 0;
        if (Interpolate(triangles_[static_cast<std::size_t>(cellTriangles_[static_cast<std::size_t>(k)])], x,
                        y, z))
            return RoundChecked<std::int32_t>(z).value_or(0);
    }
    return 0;
}

} // namespace zr
