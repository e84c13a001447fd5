/*
 * Exercises the outline an owner node keeps through AddPolygonPoint: its area, perimeter and
 * centroid, how deleted points and shape points are counted and ordered, orientation and reversal,
 * membership, and the point-in-polygon test. Chain builds each outline by adding new nodes to an
 * owner placed far from every corner, so the owner is never one of the outline's own points. The
 * geometry and point-in-polygon checks are tables run through the same calls, each failure message
 * naming its case.
 */
#include "model/PolygonList.h"

#include "core/model/NetworkFixture.h"
#include "model/CheckNetwork.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

namespace zr {
namespace {

using testing::Network;

// An owner node far away with a chain through new nodes at the given corners.
struct Chain {
    Network net;
    TNode* owner = nullptr;
    std::vector<TNode*> corners;

    // Each corner becomes a new node appended to the owner's list in the order given, and the
    // owner's rectangle is refreshed once all of them are in.
    explicit Chain(std::initializer_list<TPolyPoint> points) {
        owner = net.Node(-100000, -100000);
        for (const TPolyPoint& p : points) {
            corners.push_back(net.Node(p.x, p.y));
            AddPolygonPoint(*owner, *corners.back());
        }
        owner->UpdateRectangle(net.hash);
    }
    const TMyPolygonList& list() const { return *owner->MyPolygonList; }
};

// Each row gives the expected area, closed and open perimeter and centroid. The square gives 100,
// 40 and 30 because the open outline leaves out the closing edge (0,10)->(0,0). With scale 2 the
// area is 100 / 4 = 25 and each length halves, so lengths divide by the scale and the area by its
// square. Two points give 10 closed (there and back) and 5 open, and a deleted point drops out as
// if it had never been added.
TEST(PolygonGeometry, AreaPerimeterCentroid) {
    struct Case {
        std::vector<TPolyPoint> points;
        std::vector<int> deleted; // corners whose point is deleted
        double scale;
        double area, closed, open, cx, cy;
    };
    // The triangle (0,0),(6,0),(0,6) has area 18, closed perimeter 6 + 6 + sqrt(72), and open
    // perimeter 6 + sqrt(72) without the closing edge back down x = 0; its centroid (2,2) is the
    // mean of the corners. The large square's area, 1024000 squared, is about 1.05e12.
    const Case cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {}, 1, 100, 40, 30, 5, 5},
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {}, 2, 25, 20, 15, 5, 5},
        {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {}, 1, 100, 40, 30, 5, 5}, // other orientation
        {{{0, 0}, {3, 4}}, {}, 1, 0, 10, 5, 0, 0},                        // two points
        {{{0, 0}, {3, 4}, {9, 9}}, {2}, 1, 0, 10, 5, 0, 0},               // third deleted
        {{{1, 2}, {3, 4}, {9, 9}}, {0, 1, 2}, 1, 0, 0, 0, 0, 0},          // every vertex deleted
        {{{0, 0}, {6, 0}, {0, 6}}, {}, 1, 18, 12 + std::sqrt(72.0), 6 + std::sqrt(72.0), 2, 2},
        {{{0, 0}, {5, 0}, {10, 0}}, {}, 1, 0, 20, 10, 0, 0}, // no area: the first point
        // Large coordinates: the sums need more than 32 bits.
        {{{-512000, -512000}, {512000, -512000}, {512000, 512000}, {-512000, 512000}},
         {},
         1,
         1024000.0 * 1024000.0,
         4 * 1024000.0,
         3 * 1024000.0,
         0,
         0},
    };
    for (const Case& c : cases) {
        // Empty braces reach the initializer-list constructor with no points, so the chain holds
        // only the owner until the loop adds this case's corners.
        Chain chain{};
        for (const TPolyPoint& p : c.points) {
            chain.corners.push_back(chain.net.Node(p.x, p.y));
            AddPolygonPoint(*chain.owner, *chain.corners.back());
        }
        // Clearing IsDrawnN marks a corner deleted while it stays in the list.
        for (int d : c.deleted)
            chain.corners[static_cast<std::size_t>(d)]->IsDrawnN = false;
        const TMyPolygonList& l = chain.list();
        const std::string what = std::to_string(c.points.size()) + " points, first " +
                                 std::to_string(c.points[0].x) + "," + std::to_string(c.points[0].y);
        EXPECT_DOUBLE_EQ(l.Area(c.scale), c.area) << what;
        EXPECT_DOUBLE_EQ(l.Perimeter(false, nullptr, c.scale), c.closed) << what;
        EXPECT_DOUBLE_EQ(l.Perimeter(true, nullptr, c.scale), c.open) << what;
        // Centroid(true) gives x and Centroid(false) gives y.
        EXPECT_NEAR(l.Centroid(true), c.cx, 1e-6) << what;
        EXPECT_NEAR(l.Centroid(false), c.cy, 1e-6) << what;
    }
}

// The shape point (5,-5) of the link from corner 0 to corner 1 goes in at index 1, giving corner
// 0, bend, corners 1 to 3, with corner 0 deleted. NetCount(true) counts the four drawn points
// including the bend, NetCount(false) the three drawn nodes, and hiding the link takes its shape
// point out of the count.
TEST(PolygonChain, DrawnCountsAndOrder) {
    Chain chain{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    TLink* l = chain.net.Link(chain.corners[0], chain.corners[1], {{5, -5}});
    TShapePoint* bend = l->LinkData->ShapePoints[0];
    AddPolygonPoint(*chain.owner, *bend, 1);
    chain.owner->UpdateRectangle(chain.net.hash);
    chain.corners[0]->IsDrawnN = false;
    const TMyPolygonList& list = chain.list();
    EXPECT_EQ(list.NetCount(false), 3);
    EXPECT_EQ(list.NetCount(true), 4);
    // NetOrder is 1-based over drawn points only: bend 1, corner 1 is 2, corner 2 is 3; a point
    // outside the chain gets the number of drawn points, 4.
    EXPECT_EQ(list.NetOrder(bend), 1); // the first drawn point
    EXPECT_EQ(list.NetOrder(chain.corners[2]), 3);
    EXPECT_EQ(list.NetOrder(chain.owner), 4); // not in the chain: all drawn points
    // Up to a point the outline is open: (5,-5) -> (10,0) -> (10,10).
    EXPECT_DOUBLE_EQ(list.Perimeter(false, chain.corners[2], 1), std::sqrt(50.0) + 10);
    l->LinkData->IsDrawnL = false;
    EXPECT_EQ(list.NetCount(true), 3);

    // IsInList gives the 0-based list index with deleted points included, so the bend is at 1
    // after the deleted corner 0; on an empty list it sets the index to 0.
    std::int32_t at = -1;
    EXPECT_TRUE(list.IsInList(bend, at));
    EXPECT_EQ(at, 1);
    EXPECT_FALSE(list.IsInList(chain.owner, at));
    TMyPolygonList empty;
    EXPECT_FALSE(empty.IsInList(bend, at));
    EXPECT_EQ(at, 0);
    EXPECT_TRUE(CheckNetwork(chain.net.doc).empty());
}

TEST(PolygonChain, ReverseOrientationAndMembership) {
    Chain chain{{0, 0}, {10, 0}, {10, 10}, {0, 10}}; // clockwise on screen (y grows down)
    // The order before reversing, compared after one and after two reversals.
    const std::vector<TNetworkPoint*> first(chain.list().begin(), chain.list().end());
    EXPECT_TRUE(chain.owner->PolygonIsClockwise());
    chain.owner->ReversePolygon();
    EXPECT_FALSE(chain.owner->PolygonIsClockwise());
    // Reversing puts the old last point first.
    EXPECT_EQ(chain.list()[0], first[3]);
    chain.owner->ReversePolygon();
    EXPECT_EQ(std::vector<TNetworkPoint*>(chain.list().begin(), chain.list().end()), first);
    chain.corners[2]->IsDrawnN = false; // deleted points still count for orientation
    EXPECT_TRUE(chain.owner->PolygonIsClockwise());
    // A two-point outline has no area and still reports clockwise.
    Chain two{{0, 0}, {1, 1}};
    EXPECT_TRUE(two.owner->PolygonIsClockwise());

    // A point already in the list is refused; removing it clears its own count of polygons it
    // belongs to and leaves three points.
    EXPECT_FALSE(AddPolygonPoint(*chain.owner, *chain.corners[0])); // at most once
    EXPECT_TRUE(RemovePolygonPoint(*chain.owner, *chain.corners[0]));
    EXPECT_EQ(chain.corners[0]->YourPolygonCount(), 0);
    EXPECT_EQ(chain.list().Count(), 3);

    // SetActivePolygon marks the owner and each point still in its list; corner 0, removed above,
    // stays unmarked.
    chain.owner->SetActivePolygon(true);
    EXPECT_TRUE(chain.owner->IsActivePolygonOwner);
    EXPECT_TRUE(chain.corners[1]->IsActivePolygonCorner);
    EXPECT_FALSE(chain.corners[0]->IsActivePolygonCorner);
}

// PointInPolygon gives 2 inside, 1 on the outline and 0 outside. In the notch, (12,5) lies on the
// run from (15,5) to (10,5) and (12,7) in the cut-out above it; the edge (20,10)-(15,5) has x = 18
// at y = 8, so (18,8) is on it and (19,8) inside. The diamond edge (5,0)-(10,5) passes (7,2),
// leaving (6,2) inside and (8,2) outside.
TEST(PointInPolygon, SquareTriangleAndRayThroughVertices) {
    const std::vector<TPolyPoint> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // A concave outline with vertices on the ray y = 5 and a horizontal run on it.
    const std::vector<TPolyPoint> notch = {{0, 0}, {20, 0}, {20, 10}, {15, 5}, {10, 5}, {5, 10}, {0, 10}};
    const std::vector<TPolyPoint> diamond = {{5, 0}, {10, 5}, {5, 10}, {0, 5}};
    struct Case {
        const std::vector<TPolyPoint>* outline;
        std::int32_t x, y;
        int expected;
    };
    const Case cases[] = {
        {&square, 5, 5, 2},  {&square, 10, 5, 1}, {&square, 11, 5, 0}, {&square, 0, 0, 1},
        {&square, 5, 0, 1},  {&square, 0, 10, 1}, {&square, -1, 5, 0}, {&square, 5, 11, 0},
        {&notch, 2, 5, 2},   {&notch, 12, 5, 1},  {&notch, 17, 5, 2},  {&notch, 12, 7, 0},
        {&notch, 12, 3, 2},  {&notch, 19, 8, 2},  {&notch, 18, 8, 1},  {&diamond, 5, 5, 2},
        {&diamond, 1, 5, 2}, {&diamond, 0, 5, 1}, {&diamond, 9, 1, 0}, {&diamond, 5, 0, 1},
        {&diamond, 6, 2, 2}, {&diamond, 7, 2, 1}, {&diamond, 8, 2, 0}, {&diamond, 3, 9, 0},
    };
    for (const Case& c : cases) {
        // The outline's bounding rectangle is passed along with its points.
        const TRect r = BoundsOf(*c.outline);
        EXPECT_EQ(
            PointInPolygon(c.x, c.y, c.outline->data(), static_cast<std::int32_t>(c.outline->size()), r),
            c.expected)
            << c.x << "," << c.y << " against " << c.outline->size() << " points";
    }
    // With no points the result is 0.
    EXPECT_EQ(PointInPolygon(1, 1, square.data(), 0, TRect::Empty()), 0);
}

} // namespace
} // namespace zr
