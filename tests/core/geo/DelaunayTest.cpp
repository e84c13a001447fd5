/*
 * Checks the triangulator against independent integer geometry. Each test adds points, calls Mesh,
 * and reads triangles 1 to HowMany back through Vertex, whose y is the input y negated, so all
 * expectations are written in that negated frame. Results are checked for empty circumcircles, for
 * covering the hull's area, against qdelaunay's output, against exact predicates on near-duplicate
 * clusters, and against brute-force planar interpolation. Duplicate rejection, vertex order and
 * the collinear message are also checked, each test building its own meshes.
 */
#include "geo/Delaunay.h"
#include "geo/ExactPredicates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace zr {
namespace {

// Integer point ordered by x, then y, so std::sort, std::unique and std::set can use it.
struct P {
    std::int64_t x, y;
    bool operator<(const P& o) const { return x != o.x ? x < o.x : y < o.y; }
    bool operator==(const P&) const = default;
};
using Tri = std::array<P, 3>;

// Twice the signed area of abc, positive when a, b, c turn counter-clockwise: (0,0), (1,0), (0,1)
// gives 1*1 - 0*0 = 1.
std::int64_t Orient(P a, P b, P c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Exact: positive when d is strictly inside the circle through a, b, c (counter-clockwise).
bool InCircle(P a, P b, P c, P d) {
    using I = __int128;
    // Differences go to 128 bits because a squared length times a cross product reaches about
    // (1e6)^2 * (1e6)^2 = 1e24 for the 500000-range input, beyond int64.
    const I adx = a.x - d.x, ady = a.y - d.y, bdx = b.x - d.x, bdy = b.y - d.y, cdx = c.x - d.x,
            cdy = c.y - d.y;
    const I det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) +
                  (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
                  (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
    // A point exactly on the circle gives zero and does not count as inside, so the cocircular
    // grid squares pass.
    return det > 0;
}

// Twice the area of the convex hull (monotone chain).
std::int64_t HullArea2(std::vector<P> pts) {
    // Sorting and dropping duplicates prepares the monotone chain; fewer than three distinct
    // points enclose no area.
    std::sort(pts.begin(), pts.end());
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 3) return 0;
    // Popping while Orient <= 0 keeps only strict left turns, so collinear points never become
    // corners.
    std::vector<P> h(2 * pts.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && Orient(h[k - 2], h[k - 1], pts[i]) <= 0)
            --k;
        h[k++] = pts[i];
    }
    // t is one past the lower chain's end, so the upper chain never pops into it; it ends by
    // appending pts[0] again, closing the polygon.
    for (std::size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Orient(h[k - 2], h[k - 1], pts[i - 1]) <= 0)
            --k;
        h[k++] = pts[i - 1];
    }
    // Shoelace sum over the closed corner list, twice the area as Orient measures it: (0,0),
    // (1,0), (0,1), (0,0) sums 0 + 1 + 0 = 1.
    std::int64_t a = 0;
    for (std::size_t i = 0; i + 1 < k; ++i)
        a += h[i].x * h[i + 1].y - h[i + 1].x * h[i].y;
    return a;
}

// Triangles in the stored (y upward) frame, from integer input points.
std::vector<Tri> Triangles(const TDelaunay& d) {
    std::vector<Tri> out;
    for (std::int32_t i = 1; i <= d.HowMany(); ++i) {
        const auto& t = d.Triangle(i);
        Tri tri;
        // The casts are exact because every vertex came from an integer input.
        const std::int32_t v[3] = {t.vv0, t.vv1, t.vv2};
        for (int k = 0; k < 3; ++k)
            tri[k] = {static_cast<std::int64_t>(d.Vertex(v[k]).x),
                      static_cast<std::int64_t>(d.Vertex(v[k]).y)};
        out.push_back(tri);
    }
    return out;
}

// Elevation is 0 for every point; host, when given, receives the triangulator's messages.
TDelaunay Build(const std::vector<P>& pts, MessageHost* host = nullptr) {
    TDelaunay d(host);
    for (const auto& p : pts)
        d.AddPoint(static_cast<double>(p.x), static_cast<double>(p.y), 0);
    d.Mesh();
    return d;
}

// A fixed seed makes each input reproducible; small ranges make duplicates and collinear triples
// likely.
std::vector<P> RandomPoints(int n, int range, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> u(-range, range);
    std::vector<P> pts(static_cast<std::size_t>(n));
    for (auto& p : pts)
        p = {u(rng), u(rng)};
    return pts;
}

std::vector<P> GridPoints(int n, int step) {
    std::vector<P> pts;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            pts.push_back({i * step, j * step});
    return pts;
}

// Every triangle is counter-clockwise with an empty circumcircle, and together they
// cover the convex hull exactly (no triangle lost near the hull).
TEST(DelaunayTest, TrianglesAreDelaunayAndCoverTheHull) {
    std::vector<std::vector<P>> inputs = {
        RandomPoints(300, 1000, 1),
        RandomPoints(300, 500000, 2),
        RandomPoints(200, 3, 3),                                // many duplicates and collinear triples
        GridPoints(12, 100),                                    // cocircular squares, collinear rows
        {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {15, 7}, {15, -9}}, // a line first, then points off it
        {{0, 0}, {0, 10}, {0, 20}, {5, 5}, {-5, 25}},
    };
    // A thin crescent whose hull triangles are needle-like.
    std::vector<P> arc;
    // Every point of the parabola y = 3(i - 20)^2 lies on the hull, so the hull triangles are long
    // and thin.
    for (int i = 0; i <= 40; ++i)
        arc.push_back({i * 1000, (i - 20) * (i - 20) * 3});
    inputs.push_back(arc);
    for (const auto& pts : inputs) {
        const TDelaunay d = Build(pts);
        // Reference points are flipped the same way the mesh stores them.
        std::vector<P> stored;
        for (const auto& p : pts)
            stored.push_back({p.x, -p.y});
        const auto tris = Triangles(d);
        std::int64_t area = 0;
        for (const auto& t : tris) {
            const std::int64_t a = Orient(t[0], t[1], t[2]);
            EXPECT_GT(a, 0);
            area += a;
            for (const auto& p : stored) {
                if (p == t[0] || p == t[1] || p == t[2]) continue;
                EXPECT_FALSE(InCircle(t[0], t[1], t[2], p));
            }
        }
        // Every triangle was positive, so a missing triangle would leave the sum below the hull's
        // doubled area.
        EXPECT_EQ(area, HullArea2(stored));
    }
}

// Sorting each triangle's corners makes two triangulations compare equal whatever the triangle
// order or corner rotation.
std::set<std::array<P, 3>> Canonical(std::vector<Tri> tris) {
    std::set<std::array<P, 3>> out;
    for (auto t : tris) {
        std::sort(t.begin(), t.end());
        out.insert(t);
    }
    return out;
}

TEST(DelaunayTest, SameTrianglesAsQhull) {
    // A nonzero exit from system means qdelaunay cannot run; the test is skipped, not failed.
    if (std::system("qdelaunay -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "qdelaunay is not installed";
    for (unsigned seed : {11u, 12u, 13u}) {
        const auto pts = RandomPoints(400, 1 << 20, seed);
        const std::string path = ::testing::TempDir() + "delaunay_input_" + std::to_string(seed) + ".txt";
        {
            std::ofstream f(path);
            // qhull input is the dimension, the point count, then one point per line, y negated
            // into the mesh's frame.
            f << "2\n" << pts.size() << "\n";
            for (const auto& p : pts)
                f << p.x << " " << -p.y << "\n";
        }
        // With i, qdelaunay prints the triangle count and then three zero-based input indices per
        // triangle; Qt triangulates non-simplicial facets.
        FILE* out = popen(("qdelaunay Qt i < " + path).c_str(), "r");
        ASSERT_NE(out, nullptr);
        int count = 0;
        ASSERT_EQ(fscanf(out, "%d", &count), 1);
        std::vector<Tri> expected;
        for (int i = 0; i < count; ++i) {
            int a = 0, b = 0, c = 0;
            ASSERT_EQ(fscanf(out, "%d %d %d", &a, &b, &c), 3);
            auto at = [&](int k) {
                return P{pts[static_cast<std::size_t>(k)].x, -pts[static_cast<std::size_t>(k)].y};
            };
            expected.push_back({at(a), at(b), at(c)});
        }
        pclose(out);
        std::remove(path.c_str());
        EXPECT_EQ(Canonical(Triangles(Build(pts))), Canonical(expected)) << "seed " << seed;
    }
}

// Two clusters of points 0.001 apart in a network 500,000 units wide: every decision
// is made on the coordinates as given, so every circumcircle is empty and every
// vertex is used. (qhull is no judge here: it merges such close points.)
std::vector<std::array<double, 2>> TwoClusters() {
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> wide(-250000, 250000), jitter(0, 0.0004);
    std::vector<std::array<double, 2>> pts;
    for (int i = 0; i < 60; ++i)
        pts.push_back({wide(rng), wide(rng)});
    // Two 6 by 6 grids spaced 0.002, the second shifted 0.001 in x; with jitter below 0.0004 any
    // two cluster points still differ by at least 0.0006 in x or y, so AddPoint accepts all of
    // them.
    for (double base : {0.0, 0.001}) {
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                pts.push_back({1000.5 + base + i * 0.002 + jitter(rng), -2000.25 + j * 0.002 + jitter(rng)});
    }
    return pts;
}

TEST(DelaunayTest, ClustersFarFinerThanTheExtentAreTriangulatedExactly) {
    TDelaunay d;
    for (const auto& p : TwoClusters())
        ASSERT_TRUE(d.AddPoint(p[0], p[1], 0));
    d.Mesh();
    ASSERT_GT(d.HowMany(), 0);
    for (std::int32_t i = 1; i <= d.HowMany(); ++i) {
        const auto& t = d.Triangle(i);
        const dVertex &a = d.Vertex(t.vv0), &b = d.Vertex(t.vv1), &c = d.Vertex(t.vv2);
        EXPECT_EQ(OrientSign(a.x, a.y, b.x, b.y, c.x, c.y), 1) << i;
        // Vertex indices run from 1 to tPoints() - 1.
        for (std::int32_t k = 1; k < d.tPoints(); ++k) {
            if (k == t.vv0 || k == t.vv1 || k == t.vv2) continue;
            const dVertex& p = d.Vertex(k);
            EXPECT_LE(InCircleSign(a.x, a.y, b.x, b.y, c.x, c.y, p.x, p.y), 0)
                << "triangle " << i << ", vertex " << k;
        }
    }

    // Every vertex is used: a triangulation of n points, h of them on the hull, has
    // 2n - 2 - h triangles.
    std::vector<std::array<double, 2>> sorted;
    for (std::int32_t k = 1; k < d.tPoints(); ++k)
        sorted.push_back({d.Vertex(k).x, d.Vertex(k).y});
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::array<double, 2>> hull;
    // Monotone chain with exact orientation: the first pass gives the lower hull, the reversed
    // pass the upper hull; each drops its last point, where the other chain starts.
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t start = hull.size();
        for (const auto& p : sorted) {
            while (hull.size() >= start + 2 && OrientSign(hull[hull.size() - 2][0], hull[hull.size() - 2][1],
                                                          hull.back()[0], hull.back()[1], p[0], p[1]) <= 0)
                hull.pop_back();
            hull.push_back(p);
        }
        hull.pop_back();
        std::reverse(sorted.begin(), sorted.end());
    }
    const auto n = static_cast<std::int32_t>(sorted.size());
    // Three points, all on the hull, give 2*3 - 2 - 3 = 1 triangle; an unused vertex would lower
    // the count.
    EXPECT_EQ(d.HowMany(), 2 * n - 2 - static_cast<std::int32_t>(hull.size()));
}

// Planar interpolation over the triangle (found here by brute force) holding each position.
TEST(DelaunayTest, InterpolationIsPlanarOverTheContainingTriangle) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> u(-10000, 10000);
    // Queries span 24000 against the vertices' 20000, so some miss the hull and must return 0.
    std::uniform_real_distribution<double> q(-12000, 12000);
    TDelaunay d;
    for (int i = 0; i < 500; ++i)
        d.AddPoint(u(rng), u(rng), u(rng) * 37.0);
    d.Mesh();
    int inside = 0;
    for (int k = 0; k < 2000; ++k) {
        const double x = q(rng), y = q(rng);
        double expected = 0;
        bool found = false;
        for (std::int32_t i = 1; i <= d.HowMany() && !found; ++i) {
            const auto& t = d.Triangle(i);
            const auto &a = d.Vertex(t.vv0), &b = d.Vertex(t.vv1), &c = d.Vertex(t.vv2);
            // den is twice the triangle's signed area; wa and wb are the opposite sub-areas over
            // it. Corners (0,0), (100,0), (0,100) and query (25,25): den 10000, wa = (75*75 -
            // 25*25) / 10000 = 0.5, wb = 0.25, wc = 0.25.
            const double den = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            const double wa = ((b.x - x) * (c.y - y) - (b.y - y) * (c.x - x)) / den;
            const double wb = ((c.x - x) * (a.y - y) - (c.y - y) * (a.x - x)) / den;
            const double wc = 1 - wa - wb;
            // Non-negative weights mean inside or on an edge; the first such triangle serves,
            // since neighbouring planes agree along shared edges.
            if (wa >= 0 && wb >= 0 && wc >= 0) {
                expected = wa * a.z + wb * b.z + wc * c.z;
                found = true;
            }
        }
        const std::int32_t got = d.FindElevation(x, y);
        if (found) {
            ++inside;
            // FindElevation returns an integer, so a tolerance of 1 covers its rounding.
            EXPECT_NEAR(got, expected, 1.0) << x << " " << y;
        } else {
            EXPECT_EQ(got, 0) << x << " " << y;
        }
    }
    // Roughly (20/24)^2 of 2000, about 1390, is the most that can land in the hull; this bound
    // keeps the check meaningful.
    EXPECT_GT(inside, 1000);
}

TEST(DelaunayTest, WorkedExampleAndPositionsOutside) {
    TDelaunay d;
    // Stored as (0,0), (100,0), (0,-100), so the queries below give y negated.
    d.AddPoint(0, 0, 100000);
    d.AddPoint(100, 0, 200000);
    d.AddPoint(0, 100, 300000);
    d.Mesh();
    ASSERT_EQ(d.HowMany(), 1);
    // Weights 0.5, 0.25, 0.25 give 50000 + 50000 + 75000.
    EXPECT_EQ(d.FindElevation(25, -25), 175000);
    EXPECT_EQ(d.FindElevation(100, 0), 200000);  // a corner
    EXPECT_EQ(d.FindElevation(50, -50), 250000); // on the long edge
    EXPECT_EQ(d.FindElevation(200, -200), 0);
    EXPECT_EQ(d.FindElevation(-1, 0), 0);
    // TriRect is the bounding box in the stored frame, where top is the smallest y.
    const auto& r = d.Triangle(1).TriRect;
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 100);
    EXPECT_EQ(r.top, -100);
    EXPECT_EQ(r.bottom, 0);
}

TEST(DelaunayTest, DuplicatesWithinToleranceAreIgnoredAndSortIsStable) {
    TDelaunay d;
    EXPECT_TRUE(d.AddPoint(5, 1, 1));
    // An offset of 9e-7 lies within the duplicate tolerance; 3e-6 does not.
    EXPECT_FALSE(d.AddPoint(5 + 9e-7, 1 - 9e-7, 2));
    EXPECT_TRUE(d.AddPoint(5 + 3e-6, 1, 3));
    EXPECT_TRUE(d.AddPoint(0, 7, 4));
    EXPECT_TRUE(d.AddPoint(5, 9, 5));
    EXPECT_TRUE(d.AddPoint(0, 3, 6));
    EXPECT_FALSE(d.AddPoint(std::numeric_limits<double>::quiet_NaN(), 0, 7));
    // One more than the five accepted points.
    EXPECT_EQ(d.tPoints(), 6);
    d.Mesh();
    std::vector<double> zs;
    for (std::int32_t i = 1; i < d.tPoints(); ++i)
        zs.push_back(d.Vertex(i).z);
    // The order follows x alone, ties kept in insertion order: (0,7), (0,3), (5,1), (5,9), then
    // 5.000003; the rejected z values 2 and 7 are absent.
    EXPECT_EQ(zs, (std::vector<double>{4, 6, 1, 5, 3}));
    EXPECT_EQ(d.Vertex(1).y, -7); // stored negated
    // After meshing the duplicate check still knows every vertex.
    EXPECT_FALSE(d.AddPoint(0, 3, 8));
}

TEST(DelaunayTest, PointsOnOneLineAreReportedOnce) {
    // One host collects messages from all three builds, so its count shows what each added.
    ScriptedMessageHost host;
    const TDelaunay line = Build({{0, 0}, {1, 1}, {2, 2}, {5, 5}, {3, 3}}, &host);
    EXPECT_EQ(line.HowMany(), 0);
    EXPECT_TRUE(line.AllOnOneLine());
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, "INCIRCUM - F - Points are coincident !!");
    EXPECT_EQ(line.FindElevation(1, -1), 0);

    // Too few points, or a good mesh: no message.
    Build({{0, 0}, {1, 1}}, &host);
    Build({{0, 0}, {1, 0}, {0, 1}, {2, 0}}, &host);
    // Still one: neither the two-point build nor the good mesh added a message.
    EXPECT_EQ(host.shown.size(), 1u);
}

} // namespace
} // namespace zr
