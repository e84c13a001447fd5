#include "geo/Elevations.h"

#include <gtest/gtest.h>

#include <vector>

namespace zr {
namespace {

TElevationPoint Node(double x, double y, std::int32_t elev, bool locked = false) {
    return {x, y, elev, true, locked, true};
}
TElevationPoint Shape(double x, double y, std::int32_t elev, bool linkLocked = false) {
    return {x, y, elev, false, linkLocked, true};
}

TEST(ConstantElevationTest, SetsTheChosenPoints) {
    struct Case {
        TElevationPoint p;
        bool onlyZeros, computeShape;
        std::int32_t expected;
    } cases[] = {
        {Node(0, 0, 0), false, false, 125000},
        {Node(0, 0, 7), false, false, 125000},
        {Node(0, 0, 7), true, false, 7},             // only zeros
        {Node(0, 0, 0, true), false, false, 0},      // locked node
        {Shape(0, 0, 0), false, false, 0},           // shape points only when asked
        {Shape(0, 0, 0, true), false, true, 125000}, // a link's lock does not stop the constant
    };
    for (auto& c : cases) {
        std::vector<TElevationPoint> pts{c.p};
        ASSERT_TRUE(SetPlanarElevations(pts, 12.5, c.onlyZeros, c.computeShape));
        EXPECT_EQ(pts[0].elev, c.expected);
    }
}

TEST(ConstantElevationTest, OutOfRangeConstantChangesNothing) {
    for (double c : {200000.0, -100000.0, 1e300, std::numeric_limits<double>::quiet_NaN()}) {
        std::vector<TElevationPoint> pts{Node(0, 0, 0), Node(1, 1, 5)};
        EXPECT_FALSE(SetPlanarElevations(pts, c, false, true));
        EXPECT_EQ(pts[0].elev, 0);
        EXPECT_EQ(pts[1].elev, 5);
    }
    EXPECT_EQ(ConstantElevation(99999.99), 999999900);
}

TEST(ShapePointElevationTest, LinearByDistanceAlongTheLink) {
    std::vector<TElevationPoint> shapes{Shape(25, 0, 0), Shape(25, 50, 0), Shape(50, 50, 9)};
    TLinkElevations link{0, 0, 0, 50, 100, 1000000, shapes};
    // Lengths from A: 25, 75, 100 of 150.
    EXPECT_EQ(SetShapePointElevations(link, true), 2);
    EXPECT_EQ(shapes[0].elev, 166667);
    EXPECT_EQ(shapes[1].elev, 500000);
    EXPECT_EQ(shapes[2].elev, 9);
    EXPECT_EQ(SetShapePointElevations(link, false), 3);
    EXPECT_EQ(shapes[2].elev, 666667);

    // The worked example: a quarter of the way from 0 to 100.
    std::vector<TElevationPoint> one{Shape(25, 0, 0)};
    TLinkElevations straight{0, 0, 0, 100, 0, 1000000, one};
    SetShapePointElevations(straight, false);
    EXPECT_EQ(one[0].elev, 250000);

    // No length: A's elevation.
    std::vector<TElevationPoint> still{Shape(3, 3, 0)};
    TLinkElevations dot{3, 3, 40, 3, 3, 90, still};
    SetShapePointElevations(dot, false);
    EXPECT_EQ(still[0].elev, 40);
}

TEST(TriangulationElevationTest, WorkedExampleAndOmittedPoints) {
    std::vector<TElevationPoint> pts{Node(0, 0, 100000), Node(100, 0, 200000), Node(0, 100, 300000),
                                     Node(25, 25, 0)};
    EXPECT_EQ(SetElevationsTriangulation(pts, false, false, false), 0);
    EXPECT_EQ(pts[3].elev, 175000);

    pts[3].elev = 0;
    pts.push_back(Node(200, 200, 0));
    EXPECT_EQ(SetElevationsTriangulation(pts, false, false, false), 1);
    EXPECT_EQ(pts[4].elev, 0);
    EXPECT_EQ(GetTriangleElevation(pts, 25, 25, false), 175000);
}

TEST(TriangulationElevationTest, LocksAndShapePoints) {
    std::vector<TElevationPoint> pts{
        Node(0, 0, 100000),
        Node(100, 0, 200000),
        Node(0, 100, 300000),
        Node(100, 100, 0),                     // outside the triangle: omitted
        Node(20, 20, 0),                       // gets a value, and with lock out a lock
        Node(60, 60, 900000, true),            // locked: not a vertex
        Shape(30, 10, 0),                      // filled only when asked
        Shape(100, 100, 500000),               // a vertex only when asked
        {10, 10, 0, true, false, false},       // deleted, still filled
        {100, 50, 800000, true, false, false}, // deleted: never a vertex
    };
    auto first = pts;
    EXPECT_EQ(SetElevationsTriangulation(first, false, false, true), 1);
    EXPECT_EQ(first[3].elev, 0);
    EXPECT_EQ(first[4].elev, 160000);
    EXPECT_TRUE(first[4].locked);
    EXPECT_EQ(first[5].elev, 900000);
    EXPECT_EQ(first[6].elev, 0);
    EXPECT_EQ(first[8].elev, 130000);

    // With shape points as vertices the corner (100, 100) is covered.
    auto withShape = pts;
    EXPECT_EQ(SetElevationsTriangulation(withShape, true, true, false), 0);
    EXPECT_EQ(withShape[3].elev, 500000);
    EXPECT_FALSE(withShape[4].locked);

    // A shape point of a locked link is not a vertex.
    auto lockedLink = pts;
    lockedLink[7].locked = true;
    EXPECT_EQ(SetElevationsTriangulation(lockedLink, false, true, false), 1);
}

// Over a surface that is not one plane, a computed node used as a vertex would bend
// the surface; locked, it leaves a second run as the first.
TEST(TriangulationElevationTest, LockedOutNodesAreNotVerticesOfTheNextRun) {
    const std::vector<TElevationPoint> start{Node(0, 0, 100000),     Node(100, 0, 100000),
                                             Node(100, 100, 100000), Node(-10, 110, 900000),
                                             Node(70, 55, 0),        Node(30, 40, 0)};
    auto first = start;
    EXPECT_EQ(SetElevationsTriangulation(first, false, false, true), 0);
    const std::int32_t once = first[5].elev;
    EXPECT_TRUE(first[4].locked);
    first[5].elev = 0;
    first[5].locked = false;
    auto unlocked = first;
    unlocked[4].locked = false;
    EXPECT_EQ(SetElevationsTriangulation(first, false, false, true), 0);
    EXPECT_EQ(first[5].elev, once);
    EXPECT_EQ(SetElevationsTriangulation(unlocked, false, false, true), 0);
    EXPECT_NE(unlocked[5].elev, once);
}

TEST(TriangulationElevationTest, TooFewVerticesOmitEverything) {
    std::vector<TElevationPoint> pts{Node(0, 0, 100000), Node(100, 0, 200000), Node(50, 0, 0), Node(5, 5, 0)};
    EXPECT_EQ(SetElevationsTriangulation(pts, true, true, false), 2);
}

} // namespace
} // namespace zr
