/*
 * Exercises the network-level geographic commands over a Network fixture: filling long/lat from
 * plane positions (ComputeLongLatFromXY, SetLongLat), moving points from long/lat
 * (ComputeXYFromLongLat), estimating the scale from two named nodes, and the cell-based reference
 * search used by the interpolation method. Each test builds nodes with the helpers below, where
 * stored coordinates are degrees times 1e7 and a zero long or lat counts as not known. It then
 * runs a command with settings naming a pivot node and checks both the returned status text and
 * the values left on each point. A failing command is expected to leave every point as it was.
 */
#include "geo/LongLatNetwork.h"

#include "core/model/NetworkFixture.h"
#include "model/CheckNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace zr {
namespace {

using testing::Network;

// Converts degrees to the stored integer form, rounding half away from zero because the cast
// truncates toward zero: Deg(-80) is -800000000 and Deg(40.5) is 405000000.
constexpr std::int32_t Deg(double degrees) {
    return static_cast<std::int32_t>(degrees * 1e7 + (degrees < 0 ? -0.5 : 0.5));
}

// Adds a node at plane position x, y with the given label and coordinates; the defaults leave both
// values at 0, which the commands treat as unknown.
TNode* Labelled(Network& net, std::int32_t x, std::int32_t y, const char* label, double lon = 0,
                double lat = 0) {
    TNode* n = net.Node(x, y);
    n->alabel = label;
    n->long_ = Deg(lon);
    n->lat = Deg(lat);
    return n;
}

// Settings for one run: the method number, the units per degree in ShapeYScale (negative in these
// tests, so north lies toward smaller y), and the label of the pivot node.
TWindowSettings Settings(int method, double scale, const char* pivot = "P") {
    TWindowSettings s;
    s.ProjectionMethod = method;
    s.ShapeYScale = scale;
    s.PivotNodeName = pivot;
    return s;
}

// With scale -1000 one degree is 1000 units. North at y -1000 gets 40 + (-1000)/(-1000) = 41, and
// east at x 1000 gets -80 + 1000 / (1000 · cos 40°) = -80 + 1.3054073 = -78.6945927, stored as
// -786945927.
TEST(LongLatNetworkTest, LinearCosineFillsTheNetworkAndItsCellRanges) {
    Network net;
    Labelled(net, 0, 0, "P", -80, 40);
    TNode* north = net.Node(0, -1000);
    TNode* east = net.Node(1000, 0);
    TNode* far = net.Node(5000, 3000); // another cell
    const TGeoCommandResult r = ComputeLongLatFromXY(net.doc, Settings(1, -1000));
    EXPECT_EQ(r.status, "Finished");
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(north->lat, Deg(41));
    EXPECT_EQ(north->long_, Deg(-80));
    EXPECT_EQ(east->lat, Deg(40));
    EXPECT_EQ(east->long_, -786945927);
    // The cells' ranges take the new values, so a search by long/lat finds the point.
    EXPECT_TRUE(net.hash.CellOf(*far)->LongLatInside(far->long_, far->lat));
    // The search gets the node's plane position and new long/lat with a range of 1 and must come
    // back with that same node.
    TNode* found = nullptr;
    TShapePoint* shape = nullptr;
    EXPECT_TRUE(
        net.hash.SearchLongLat(far->x_cent, far->y_cent, far->long_, far->lat, 1, found, shape, false));
    EXPECT_EQ(found, far);
}

// The pivot is at 0,0 with -80, 40 and the scale is -1000, so each 100 units south lowers the
// latitude by 0.1: free at y 100 gets 39.9, known at y 200 gets 39.8, and the bend at y 50 gets
// 39.95.
TEST(LongLatNetworkTest, SelectionAndDeletedPoints) {
    Network net;
    Labelled(net, 0, 0, "P", -80, 40);
    TNode* linked = net.Node(100, 0);
    TNode* other = net.Node(200, 0);
    TLink* link = net.Link(linked, other, {{150, 50}});
    TShapePoint* bend = link->LinkData->ShapePoints[0];
    TNode* free = net.Node(0, 100);
    TNode* known = Labelled(net, 0, 200, "K", -70, 30);
    TNode* deleted = net.Node(0, 300);
    deleted->IsDrawnN = false;

    // OnlyFreeNodes picks every node without drawn links and overrides ProjectionZeros, so even
    // the known node is overwritten, while the linked node and the bend keep their zeros. The
    // undrawn node is never filled in any of the three runs.
    TWindowSettings s = Settings(1, -1000);
    s.OnlyFreeNodes = true;
    s.ProjectionZeros = true;
    EXPECT_EQ(ComputeLongLatFromXY(net.doc, s).status, "Finished");
    // Only nodes without drawn links, known or not; a linked node keeps its zeros.
    EXPECT_EQ(linked->lat, 0);
    EXPECT_EQ(bend->lat, 0);
    EXPECT_EQ(free->lat, Deg(39.9));
    EXPECT_EQ(known->lat, Deg(39.8));
    EXPECT_EQ(deleted->lat, 0);

    // With ProjectionZeros still on but free-only selection off, a point with both values known is
    // skipped, so this changed latitude survives while linked nodes and bend points are now
    // filled.
    known->lat = Deg(30);
    s.OnlyFreeNodes = false;
    ComputeLongLatFromXY(net.doc, s);
    EXPECT_EQ(known->lat, Deg(30)); // both values known: skipped
    EXPECT_EQ(bend->lat, Deg(39.95));
    EXPECT_EQ(linked->lat, Deg(40));

    // With ProjectionZeros off, known values are recomputed too, which brings the latitude back to
    // 39.8.
    s.ProjectionZeros = false;
    ComputeLongLatFromXY(net.doc, s);
    EXPECT_EQ(known->lat, Deg(39.8));
    EXPECT_EQ(deleted->lat, 0);
}

// Every fault case must report failed and leave q at 10,10 with -79, 41, whichever direction was
// asked for. Because q's label is empty, the empty-name case shows that an empty pivot name still
// reports Name not found.
TEST(LongLatNetworkTest, CommandFaults) {
    struct Case {
        const char* name;
        int method;
        double scale;
        const char* pivot;
        double pivotLon, pivotLat;
        bool direct;
        const char* status;
    } cases[] = {
        {"no such pivot", 1, -1000, "Nobody", -80, 40, false, "Name not found"},
        {"empty name matches no unlabelled node", 1, -1000, "", -80, 40, false, "Name not found"},
        {"pivot without latitude", 1, -1000, "P", -80, 0, false, "Pivot node issues"},
        {"pivot beyond the pole", 1, -1000, "P", -80, 91, false, "Pivot node issues"},
        {"scale 0", 1, 0, "P", -80, 40, false, "Failed"},
        {"scale not finite", 2, std::nan(""), "P", -80, 40, false, "Failed"},
        {"scale 0, direct", 3, 0, "P", -80, 40, true, "Failed"},
        {"no direct interpolation", 0, -1000, "P", -80, 40, true, "Failed"},
        {"Lambert on the equator, direct", 3, -1000, "P", -80, 0, true, "Pivot node issues"},
        {"direct without a pivot", 1, -1000, "Nobody", -80, 40, true, "Name not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Network net;
        Labelled(net, 0, 0, "P", c.pivotLon, c.pivotLat);
        TNode* q = Labelled(net, 10, 10, "", -79, 41);
        const TWindowSettings s = Settings(c.method, c.scale, c.pivot);
        const TGeoCommandResult r =
            c.direct ? ComputeXYFromLongLat(net.doc, s) : ComputeLongLatFromXY(net.doc, s);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.failed);
        EXPECT_EQ(std::tie(q->x_cent, q->y_cent, q->long_, q->lat),
                  std::make_tuple(10, 10, Deg(-79), Deg(41)));
    }
}

TEST(LongLatNetworkTest, MethodZeroUsesReferencesKnownAtTheStartAcrossCells) {
    Network net;
    Labelled(net, 0, 0, "P", -80, 40);
    // References on both sides of a cell boundary (1600), long and lat linear in x, y.
    for (std::int32_t x : {1500, 1700})
        for (std::int32_t y : {-100, 100})
            Labelled(net, x, y, "", -80 + x / 1000.0, 40 - y / 1000.0);
    Labelled(net, 700, 0, "", -79, 40); // off the line, in range of middle only
    // Hidden lies 300 units from middle with latitude 30, so middle's latitude could not stay 40
    // if deleted points served as references.
    TNode* hidden = Labelled(net, 1600, 300, "", -70, 30);
    hidden->IsDrawnN = false; // a deleted point is no reference
    TNode* middle = net.Node(1600, 0);
    TNode* beyond = net.Node(1900, 0);     // had middle's new value served, it would be off the line
    TNode* alone = net.Node(40000, 40000); // nothing in range
    Labelled(net, 0, 5500, "", -80, 34.5);
    TNode* lonely = net.Node(0, 5000); // one reference in range

    // Scale -12000 is 200 units per minute, so the 5-minute range noted here is 1000 units. Middle
    // at 1600,0 has the four grid references and the off-line node at 700,0 (900 away) in range,
    // which pulls its longitude off the line value -78.4. Beyond at 1900,0 reaches only the grid
    // (700,0 is 1200 away) and gets exactly -78.1, which holds only if middle's fresh value is not
    // used. Lonely reaches just the node at 0,5500 (the pivot is 5000 away) and alone reaches
    // nothing: these two make "2 missed".
    const TGeoCommandResult r = ComputeLongLatFromXY(net.doc, Settings(0, -12000)); // 5 minutes: 1000 units
    EXPECT_EQ(r.status, "2 missed");
    EXPECT_FALSE(r.failed);
    EXPECT_NE(middle->long_, 0);
    EXPECT_NE(middle->long_, Deg(-78.4));
    EXPECT_EQ(middle->lat, Deg(40));
    EXPECT_EQ(beyond->long_, Deg(-78.1));
    EXPECT_EQ(beyond->lat, Deg(40));
    EXPECT_EQ(alone->lat, 0);
    EXPECT_EQ(lonely->lat, 0);
}

// 400 random nodes, with every seventh lacking a longitude and every eleventh undrawn, form the
// population. For each range the search must yield every drawn, known node within that distance of
// the query point. The callback filters by distance itself, so extra candidates from the visited
// cells are allowed, and lat = 1 + i identifies each node in the multisets.
TEST(LongLatNetworkTest, CellSearchFindsWhatABruteForceScanFinds) {
    Network net;
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::int32_t> pos(-6000, 6000);
    std::vector<TNode*> nodes;
    for (int i = 0; i < 400; ++i) {
        TNode* n = net.Node(pos(rng), pos(rng));
        // The brute-force distance below uses xreal, so the search has to measure from the exact
        // positions as well.
        n->xreal += 0.49; // exact positions stray from the integer ones
        n->long_ = i % 7 == 0 ? 0 : 1 + i;
        n->lat = 1 + i;
        n->IsDrawnN = i % 11 != 0;
        nodes.push_back(n);
    }
    const TCellReferenceSearch search(net.hash);
    for (double range : {0.0, 1.0, 700.0, 1600.0, 5000.0, 1e9}) {
        for (int q = 0; q < 30; ++q) {
            const double x = pos(rng) * 1.1, y = pos(rng) * 1.1;
            std::multiset<std::int32_t> expected, got;
            for (const TNode* n : nodes)
                if (n->IsDrawnN && n->long_ != 0 && std::hypot(n->xreal - x, n->yreal - y) <= range)
                    expected.insert(n->lat);
            search.ForEachNear(x, y, range, [&](const TReferencePoint& p) {
                if (std::hypot(p.x - x, p.y - y) <= range) got.insert(p.lat);
            });
            EXPECT_EQ(got, expected) << range << " at " << x << ", " << y;
        }
    }
}

// The pivot is at 100,100 with -80, 40 and the scale is -1000. A lies one degree east, 1000 · cos
// 40° = 766.04 units, so x is 866.04, rounded to 866. B lies one degree south at y 1100, the bend
// half a degree south at y 600, and gone one degree west at -666.04, rounded to -666. The unknown
// node keeps 7,7.
TEST(LongLatNetworkTest, DirectProjectionMovesEveryKnownPointAndRefilesThem) {
    Network net;
    TNode* pivot = Labelled(net, 100, 100, "P", -80, 40);
    TNode* a = Labelled(net, 0, 0, "", -79, 40);
    TNode* b = Labelled(net, 0, 0, "", -80, 39);
    TNode* unknown = net.Node(7, 7);
    TLink* link = net.Link(a, b, {{3, 3}});
    TShapePoint* bend = link->LinkData->ShapePoints[0];
    bend->long_ = Deg(-79.5);
    bend->lat = Deg(39.5);
    TNode* gone = Labelled(net, 0, 0, "", -81, 40);
    gone->IsDrawnN = false;        // moved too, so that it comes back where the network now lies
    net.hash.MaxPointsPerCell = 3; // the new positions crowd the first cell: it splits

    EXPECT_EQ(ComputeXYFromLongLat(net.doc, Settings(1, -1000)).status, "Finished");
    // The pivot keeps its position, since it is the origin all offsets are measured from.
    EXPECT_EQ(std::tie(pivot->x_cent, pivot->y_cent), std::make_tuple(100, 100));
    EXPECT_NEAR(a->xreal, 100 + 1000 * std::cos(40 * std::numbers::pi / 180), 1e-9);
    EXPECT_EQ(a->x_cent, 866);
    EXPECT_EQ(b->y_cent, 1100);
    EXPECT_EQ(bend->y_cent, 600);
    EXPECT_EQ(gone->x_cent, -666);
    EXPECT_EQ(std::tie(unknown->x_cent, unknown->y_cent), std::make_tuple(7, 7));
    // After the move CheckNetwork must find nothing inconsistent, and the link's rectangle must
    // have grown to include a's new position, 866,100.
    EXPECT_TRUE(CheckNetwork(net.doc).empty());
    EXPECT_TRUE(link->LinkData->LinkRect.Contains(866, 100));
    EXPECT_LT(net.hash.MaxNodeListSize(), 3);
    EXPECT_EQ(net.hash.MyXCellSize, 400);

    // A point that would land beyond the plane stops the whole projection.
    TNode* distant = Labelled(net, 0, 0, "", 100, 40);
    // Longitude 100 is 180 degrees east of the pivot. At 10000 units per degree and cos 40° that
    // is about 1.38 million units, off the plane, so the whole command fails and these sampled
    // values must be unchanged.
    const auto before = std::make_tuple(a->xreal, b->yreal, distant->x_cent);
    const TGeoCommandResult r = ComputeXYFromLongLat(net.doc, Settings(1, -10000));
    EXPECT_EQ(r.status, "Failed");
    EXPECT_EQ(std::make_tuple(a->xreal, b->yreal, distant->x_cent), before);
}

TEST(LongLatNetworkTest, SinglePointAndScaleEstimate) {
    Network net;
    // Only the pivot's latitude is set. Placed at y -500 gets 40 + 0.5 = 40.5. The two failing
    // calls, an unknown pivot and a scale of 0, return false and leave 40.5 in place.
    TNode* pivot = Labelled(net, 0, 0, "P", 0, 40); // one value set is enough here
    TNode* placed = net.Node(0, -500);
    EXPECT_TRUE(SetLongLat(*placed, net.hash, Settings(1, -1000)));
    EXPECT_EQ(placed->lat, Deg(40.5));
    EXPECT_FALSE(SetLongLat(*placed, net.hash, Settings(1, -1000, "Nobody")));
    EXPECT_FALSE(SetLongLat(*placed, net.hash, Settings(1, 0)));
    EXPECT_EQ(placed->lat, Deg(40.5));
    pivot->long_ = Deg(-80);

    // Method 0 takes every drawn point with values as reference.
    TNode* second = Labelled(net, 100, -2000, "R", -80, 42);
    TNode* between = net.Node(0, -1000);
    TWindowSettings s0 = Settings(0, -1000);
    // 180 minutes is 3 degrees, or 3000 units at this scale. That reaches both the pivot (1000
    // away) and R (about 1005 away), and between lies halfway in latitude, at 41.
    s0.InterpolationRange = 180;
    EXPECT_TRUE(SetLongLat(*between, net.hash, s0));
    EXPECT_EQ(between->lat, Deg(41));
    EXPECT_TRUE(net.hash.CellOf(*between)->LongLatInside(between->long_, between->lat));
    EXPECT_TRUE(
        CalcLongLatInverseInterpolate(*between, TCellReferenceSearch(net.hash), true, false, 3000, true));
    EXPECT_FALSE(
        CalcLongLatInverseInterpolate(*between, TCellReferenceSearch(net.hash), true, false, 3000, false));

    // Each case starts from a scale of 123, which failures must leave untouched. Naming P as both
    // nodes gives two points at one latitude, hence Scale not set.
    struct Case {
        int method;
        const char* pivot;
        const char* second;
        const char* status;
    } cases[] = {
        {1, "P", "R", "Scale computed"},        {3, "P", "R", "Scale computed"},
        {1, "Nobody", "R", "Pivot node issue"}, {1, "P", "Nobody", "Second node issue"},
        {1, "P", "P", "Scale not set"},
    };
    for (const Case& c : cases) {
        TWindowSettings s = Settings(c.method, 123, c.pivot);
        s.SecondNodeName = c.second;
        const TGeoCommandResult r = EstimatePixelsPerDegree(net.hash, s);
        EXPECT_EQ(r.status, c.status) << c.method << c.pivot << c.second;
        if (r.failed) {
            EXPECT_EQ(s.ShapeYScale, 123);
            continue;
        }
        // The estimate puts the second node back where it lies.
        const auto proj =
            TProjection::Create(static_cast<ProjectionMethod>(c.method), PivotOf(*pivot), s.ShapeYScale);
        ASSERT_TRUE(proj);
        EXPECT_NEAR(proj->Forward({second->long_, second->lat})->yreal, second->yreal, 1e-6);
    }
}

// For methods 2 and 3, q is moved to where the forward projection puts its values and those values
// are cleared. The command must then recover them within one stored unit.
TEST(LongLatNetworkTest, MercatorAndLambertInverseOverTheNetwork) {
    for (int method : {2, 3}) {
        Network net;
        Labelled(net, 1000, 1000, "P", -122.4, 37.7);
        TNode* q = Labelled(net, 0, 0, "", -122.9, 38.3);
        const TNode* pivot = net.hash.FindNodeByLabel("P", false, nullptr);
        const auto proj = TProjection::Create(static_cast<ProjectionMethod>(method), PivotOf(*pivot), -10000);
        const TPlanePosition at = *proj->Forward({q->long_, q->lat});
        const std::int32_t lon = q->long_, lat = q->lat;
        q->long_ = q->lat = 0;
        q->xreal = at.xreal;
        q->yreal = at.yreal;
        EXPECT_EQ(ComputeLongLatFromXY(net.doc, Settings(method, -10000)).status, "Finished");
        EXPECT_NEAR(q->long_, lon, 1);
        EXPECT_NEAR(q->lat, lat, 1);
        // The named drivers keep to their methods.
        TLongLatSettings wrong;
        wrong.method = ProjectionMethod::LinearCosine;
        wrong.scale = -10000;
        EXPECT_EQ(DoInverseLambert(net.hash, *pivot, wrong).StatusText(), "Failed");
    }
}

} // namespace
} // namespace zr
