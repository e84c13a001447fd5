/*
 * Runs CalculateElevations on small fixture networks and checks which nodes and shape points each
 * method fills, skips or locks. Method 0 changes nothing, 1 sets a constant, 2 interpolates shape
 * points along their links, and 3 interpolates over a triangulation of known elevations. IsFeature
 * on nodes and links acts as the lock: it is read to keep points unchanged and out of the mesh,
 * written when lock-out is asked for, and cleared by UnlockElevations. The status reports how many
 * points stayed unfilled.
 */
#include "geo/ElevationNetwork.h"

#include "core/model/NetworkFixture.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

using testing::Network;

// The locked argument is stored in IsFeature.
TNode* At(Network& net, std::int32_t x, std::int32_t y, std::int32_t elev, bool locked = false) {
    TNode* n = net.Node(x, y);
    n->elev = elev;
    n->IsFeature = locked;
    return n;
}

// Default settings except for ElevationMethod.
TWindowSettings Method(int method) {
    TWindowSettings s;
    s.ElevationMethod = method;
    return s;
}

TEST(ElevationNetworkTest, TriangulationReadsAndWritesTheLockFlags) {
    Network net;
    // Corners (0,0) 100000, (100,0) 200000 and (0,100) 300000 form the one triangle the other
    // points are measured against.
    At(net, 0, 0, 100000);
    At(net, 100, 0, 200000);
    At(net, 0, 100, 300000);
    TNode* inside = At(net, 25, 25, 0);
    TNode* outside = At(net, 200, 200, 0);
    TNode* lockedVertex = At(net, 10, 80, 5000000, true); // would bend the surface
    TNode* lockedEmpty = At(net, 30, 30, 0, true);        // not recomputed
    TNode* a = At(net, 100, 100, 0);
    TNode* b = At(net, 300, 300, 0);
    TLink* link = net.Link(a, b, {{150, 150}, {60, 10}});
    TShapePoint* high = link->LinkData->ShapePoints[0];
    TShapePoint* low = link->LinkData->ShapePoints[1];
    high->elev = 7000000; // a vertex only with shape points used and the link unlocked
    TNode* deleted = At(net, 10, 10, 0);
    deleted->IsDrawnN = false; // still filled
    TNode* deletedVertex = At(net, 90, 5, 9000000);
    deletedVertex->IsDrawnN = false; // never a vertex

    TWindowSettings s = Method(3);
    s.ElevationLockOutNodes = false;
    // Unfilled: outside, a, b (outside the hull of the drawn unlocked nodes).
    EXPECT_EQ(CalculateElevations(net.doc, s).status, "3 omitted");
    EXPECT_EQ(inside->elev, 175000);
    // At (10,10) the weights 0.8, 0.1, 0.1 give 80000 + 20000 + 30000.
    EXPECT_EQ(deleted->elev, 130000);
    EXPECT_EQ(outside->elev, 0);
    EXPECT_EQ(lockedEmpty->elev, 0);
    EXPECT_EQ(lockedVertex->elev, 5000000);
    EXPECT_EQ(low->elev, 0); // shape points only when asked
    EXPECT_FALSE(inside->IsFeature);

    // Shape points computed too; the locked link keeps its shape point out of the mesh.
    inside->elev = 0;
    link->LinkData->IsFeature = true;
    s.ElevationUseShape = s.ElevationCalculateShape = true;
    s.ElevationLockOutNodes = true;
    EXPECT_EQ(CalculateElevations(net.doc, s).status, "3 omitted");
    // At (60,10) the weights 0.3, 0.6, 0.1 give 30000 + 120000 + 30000.
    EXPECT_EQ(low->elev, 180000);
    EXPECT_TRUE(inside->IsFeature);
    EXPECT_FALSE(outside->IsFeature);
    EXPECT_TRUE(lockedVertex->IsFeature);
    // At (30,30) the weights 0.4, 0.3, 0.3 give 190000; the locked node itself stayed 0.
    EXPECT_EQ(GetTriangleElevation(net.hash, *lockedEmpty, true), 190000);

    // With the link unlocked its shape point (150, 150) widens the mesh to a.
    link->LinkData->IsFeature = false;
    // Only with the last argument true do the link's shape points widen the mesh to cover
    // (100,100).
    EXPECT_NE(GetTriangleElevation(net.hash, *a, true), 0);
    EXPECT_EQ(GetTriangleElevation(net.hash, *a, false), 0);

    UnlockElevations(net.hash);
    EXPECT_FALSE(inside->IsFeature);
    EXPECT_FALSE(lockedVertex->IsFeature);
    EXPECT_FALSE(link->LinkData->IsFeature);
}

TEST(ElevationNetworkTest, ShapePointsAlongTheirLinks) {
    Network net;
    TNode* a = At(net, 0, 0, 0);
    TNode* b = At(net, 100, 0, 1000000);
    TLink* link = net.Link(a, b, {{25, 0}});
    TNode* c = At(net, 0, 300, 400000);
    TLink* bent = net.Link(c, b, {{0, 200}, {50, 50}});
    TLink* straight = net.Link(a, c);
    bent->LinkData->ShapePoints[1]->elev = 123;

    TWindowSettings s = Method(2);
    // Only zeros are filled, so the 123 below stays; lock-out then locks the link that received a
    // value.
    s.ElevationZeros = true;
    s.ElevationLockOutNodes = true;
    EXPECT_EQ(CalculateElevations(net.doc, s).status, "Done");
    EXPECT_EQ(link->LinkData->ShapePoints[0]->elev, 250000);
    EXPECT_TRUE(link->LinkData->IsFeature);
    EXPECT_FALSE(straight->LinkData->IsFeature); // nothing set on it
    // Lengths from c: 100, then 100 + 158.1 of 100 + 158.1 + 70.7 (integer positions).
    EXPECT_EQ(bent->LinkData->ShapePoints[0]->elev, 582468);
    EXPECT_EQ(bent->LinkData->ShapePoints[1]->elev, 123);

    // Ignores the zeros rule: 258.1 / 328.8 of the way from 400000 to 1000000 gives 870976.
    LinkShapePointElevations(*bent->LinkData);
    EXPECT_EQ(bent->LinkData->ShapePoints[1]->elev, 870976);

    s.ElevationZeros = false;
    s.ElevationLockOutNodes = false;
    link->LinkData->IsFeature = false;
    b->elev = 2000000;
    // Three shape points in all, one on the first link and two on the bent one, are set with both
    // flags off.
    EXPECT_EQ(SetShapePointElevations(net.hash, false, false), 3);
    // A quarter of the way from 0 to b's new 2000000.
    EXPECT_EQ(link->LinkData->ShapePoints[0]->elev, 500000);
    EXPECT_FALSE(link->LinkData->IsFeature);
}

TEST(ElevationNetworkTest, ConstantAndStatuses) {
    Network net;
    TNode* free = At(net, 0, 0, 0);
    TNode* locked = At(net, 10, 0, 0, true);
    TNode* known = At(net, 20, 0, 7);
    TNode* end = At(net, 30, 0, 0);
    TLink* link = net.Link(free, end, {{15, 5}});
    TShapePoint* bend = link->LinkData->ShapePoints[0];

    TWindowSettings s = Method(1);
    // A constant beyond what an elevation holds is ignored: every point keeps its own.
    for (double beyond : {200000.0, -100000.0}) {
        s.ElevationConstant = beyond;
        const TGeoCommandResult ignored = CalculateElevations(net.doc, s);
        EXPECT_EQ(ignored.status, "Done");
        EXPECT_FALSE(ignored.failed);
        EXPECT_EQ(free->elev, 0);
        EXPECT_EQ(known->elev, 7);
    }

    s.ElevationConstant = 12.5;
    s.ElevationZeros = true;
    EXPECT_EQ(CalculateElevations(net.doc, s).status, "Done");
    // The constant is scaled by 10000: 12.5 gives 125000.
    EXPECT_EQ(free->elev, 125000);
    EXPECT_EQ(locked->elev, 0);
    EXPECT_EQ(known->elev, 7);
    // Shape points are left alone unless ElevationCalculateShape is set.
    EXPECT_EQ(bend->elev, 0);

    s.ElevationZeros = false;
    s.ElevationCalculateShape = true;
    s.ElevationConstant = -2.5;
    CalculateElevations(net.doc, s);
    // With zeros off, known values are overwritten too; the locked node never is.
    EXPECT_EQ(known->elev, -25000);
    EXPECT_EQ(bend->elev, -25000);
    EXPECT_EQ(locked->elev, 0);

    // "None" changes nothing.
    const TGeoCommandResult none = CalculateElevations(net.doc, Method(0));
    EXPECT_EQ(none.status, "Done");
    EXPECT_EQ(free->elev, -25000);
}

TEST(ElevationNetworkTest, PointsOnOneLineAreReportedOncePerRun) {
    Network net;
    At(net, 0, 0, 10000);
    At(net, 50, 0, 20000);
    At(net, 100, 0, 30000);
    At(net, 150, 0, 40000);
    TNode* off = At(net, 50, 50, 0);
    ScriptedMessageHost host;
    // The four collinear vertices form no triangle, so off, the one point to fill, is counted as
    // omitted and the message appears once.
    EXPECT_EQ(SetElevationsTriangulation(net.hash, false, false, false, &host), 1);
    EXPECT_EQ(off->elev, 0);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_NE(host.shown[0].text.find("Points are coincident"), std::string::npos);
}

} // namespace
} // namespace zr
