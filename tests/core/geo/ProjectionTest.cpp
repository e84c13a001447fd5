/*
 * Checks the projection layer on its own, apart from any network. It covers the meridian-arc
 * series, the direct and inverse forms of each projection against a reference table and worked
 * examples, and which setups Create refuses. It also covers whole-batch direct projection, scale
 * estimation from two located points, the centred linear regression, and the inverse pass that
 * fills long/lat by interpolation or projection under its selection rules. Points are plain
 * TGeoPoint values and pivots are TPivot values with long/lat stored as degrees times kUnits, so
 * results are compared as integers or within a few stored units.
 */
#include "geo/Projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace zr {
namespace {

constexpr double kUnits = 1e7;

// Builds a pivot at plane position x, y with its long/lat rounded to the nearest stored unit, so
// 40 becomes 400000000.
TPivot Pivot(double x, double y, double lonDeg, double latDeg) {
    return {x, y, static_cast<std::int32_t>(std::nearbyint(lonDeg * kUnits)),
            static_cast<std::int32_t>(std::nearbyint(latDeg * kUnits))};
}

TEST(MeridianSeriesTest, DerivedFromTheEllipsoidMatchesThePublishedConstants) {
    // The coefficients come from the default ellipsoid's squared eccentricity; each tolerance is
    // scaled to the size of its coefficient.
    const TMeridianSeries s = MeridianSeries(TEllipsoid{}.e2);
    EXPECT_NEAR(s.A0, 0.9983242984445608, 1e-15);
    EXPECT_NEAR(s.A2, 0.00251460707288079, 1e-17);
    EXPECT_NEAR(s.A4, 2.639046620306462e-6, 1e-20);
    EXPECT_NEAR(s.A6, 3.41804613692165e-9, 1e-23);
}

// Rows of a table generated with PROJ: pivot lat/lon, point lat/lon, easting and
// northing in metres from the pivot.
struct ProjRow {
    double lat0, lon0, lat, lon, e, n;
};

// Reads whitespace-separated rows from the geo test-data folder, skipping blank and '#' lines. A
// line that does not yield six numbers is dropped, so a missing file gives an empty vector and the
// size check below fails.
std::vector<ProjRow> ReadTable(const std::string& name) {
    std::ifstream in(std::string(ZR_TEST_DATA_DIR) + "/geo/" + name);
    std::vector<ProjRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        ProjRow r{};
        ls >> r.lat0 >> r.lon0 >> r.lat >> r.lon >> r.e >> r.n;
        if (ls) rows.push_back(r);
    }
    return rows;
}

struct TableCase {
    const char* file;
    ProjectionMethod method;
};

class ProjTableTest : public ::testing::TestWithParam<TableCase> {};

// Direct: the plane offset agrees with the reference library's within the last
// stored unit (at a scale where one unit is about a metre). Inverse: the long/lat
// recovered from the reference position agree within 1e-6 degree, at a fine and a
// coarse scale.
TEST_P(ProjTableTest, AgreesWithReferenceLibrary) {
    const auto rows = ReadTable(GetParam().file);
    // Requiring exactly 150 rows makes a missing or cut table fail instead of passing with nothing
    // checked.
    ASSERT_EQ(rows.size(), 150u);
    for (double scale : {-100000.0, -1000.0}) {
        double worstUnits = 0, worstDegrees = 0;
        for (const auto& r : rows) {
            const TPivot pivot = Pivot(1234.5, -2345.25, r.lon0, r.lat0);
            const auto proj = TProjection::Create(GetParam().method, pivot, scale);
            ASSERT_TRUE(proj);
            // Metres become units by way of miles and miles per degree of latitude, then the
            // scale. With a negative scale, negating the easting makes east +x while north becomes
            // -y.
            const double xRef = -scale * r.e / kMetresPerMile / kMilesPerDegreeLatitude;
            const double yRef = scale * r.n / kMetresPerMile / kMilesPerDegreeLatitude;
            const auto off = proj->Offset(r.lon, r.lat);
            ASSERT_TRUE(off);
            // Keeps the largest disagreement in units on either axis over all rows for the final
            // check.
            worstUnits = std::max({worstUnits, std::fabs(off->first - xRef), std::fabs(off->second - yRef)});

            // The inverse is fed the reference position, not the projection's own output, so the
            // direct and inverse forms are checked independently of each other.
            const auto ll = proj->Inverse(pivot.x + xRef, pivot.y + yRef);
            ASSERT_TRUE(ll) << r.lat << " " << r.lon;
            worstDegrees = std::max({worstDegrees, std::fabs(ll->lat / kUnits - r.lat),
                                     std::fabs(LongitudeDifference(ll->lon / kUnits, r.lon))});
        }
        EXPECT_LT(worstUnits, 0.5) << "scale " << scale;
        EXPECT_LE(worstDegrees, 1e-6) << "scale " << scale;
    }
}

// Runs the table check once per projection; the lambda turns the method into a readable test name.
INSTANTIATE_TEST_SUITE_P(Projections, ProjTableTest,
                         ::testing::Values(TableCase{"tmerc.txt", ProjectionMethod::TransverseMercator},
                                           TableCase{"lcc.txt", ProjectionMethod::Lambert}),
                         [](const auto& info) {
                             return info.param.method == ProjectionMethod::Lambert ? "Lambert"
                                                                                   : "TransverseMercator";
                         });

// The pivot is -80, 40 and the scale is 1000 units per degree. 1000 units north is 41°, and 1000
// units east is 1000 / (1000 · cos 40°) = 1.3054073 degrees, giving -78.6945927. Each pair is
// longitude first.
TEST(LinearCosineTest, InverseOfTheWorkedExample) {
    const auto proj = TProjection::Create(ProjectionMethod::LinearCosine, Pivot(0, 0, -80, 40), -1000);
    ASSERT_TRUE(proj);
    EXPECT_EQ(proj->Inverse(0, -1000), (TStoredLongLat{-800000000, 410000000}));
    EXPECT_EQ(proj->Inverse(1000, 0), (TStoredLongLat{-786945927, 400000000}));
}

// All points lie on the pivot latitude, so latitude must come back exactly and longitude within
// one unit of rounding.
TEST(LinearCosineTest, DirectThenInverseAtThePivotLatitudeGivesTheValuesBack) {
    const TPivot pivot = Pivot(100, 200, 12.5, -35.25);
    const auto proj = TProjection::Create(ProjectionMethod::LinearCosine, pivot, -5000);
    ASSERT_TRUE(proj);
    for (double lon : {10.0, 12.4999999, 14.1234567, 15.75}) {
        const TStoredLongLat ll{static_cast<std::int32_t>(std::nearbyint(lon * kUnits)), pivot.lat};
        const auto pos = proj->Forward(ll);
        ASSERT_TRUE(pos);
        const auto back = proj->Inverse(pos->xreal, pos->yreal);
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->lon, ll.lon, 1);
        EXPECT_EQ(back->lat, ll.lat);
    }
}

// At latitude 10 one degree of longitude is 1000 · cos 10° units. Twice that is 2 degrees, and 179
// + 2 = 181 wraps to -179. A single degree lands on 180 exactly, which must stay positive.
TEST(LinearCosineTest, LongitudeIsBroughtIntoRangeAndPolesAreSkipped) {
    const auto proj = TProjection::Create(ProjectionMethod::LinearCosine, Pivot(0, 0, 179, 10), -1000);
    ASSERT_TRUE(proj);
    // Two degrees east of 179° is −179°.
    const auto east = proj->Inverse(2000 * std::cos(10 * 3.14159265358979323846 / 180), 0);
    ASSERT_TRUE(east);
    EXPECT_NEAR(east->lon, -1790000000, 1);
    // Exactly 180° stays 180°, never −180°.
    const auto edge = proj->Inverse(1000 * std::cos(10 * 3.14159265358979323846 / 180), 0);
    ASSERT_TRUE(edge);
    EXPECT_NEAR(edge->lon, 1800000000, 1);
    EXPECT_GT(edge->lon, -1800000000);
    // 80° north of the pivot is the pole: no longitude there, nor beyond.
    EXPECT_FALSE(proj->Inverse(0, -80000));
    EXPECT_FALSE(proj->Inverse(0, -95000));
    // A scale so small the offsets cannot be stored.
    const auto tiny = TProjection::Create(ProjectionMethod::LinearCosine, Pivot(0, 0, 179, 10), -1e-300);
    ASSERT_TRUE(tiny);
    EXPECT_FALSE(tiny->Inverse(10, 10));
}

// Create returns nothing for a zero, NaN or infinite scale, for a Lambert cone on the equator or
// at the pole, and for the interpolation method.
TEST(ProjectionSetUpTest, RefusesWhatCannotGiveResults) {
    const TPivot p = Pivot(0, 0, -80, 40);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        ProjectionMethod method;
        TPivot pivot;
        double scale;
    } cases[] = {
        {ProjectionMethod::LinearCosine, p, 0},
        {ProjectionMethod::LinearCosine, p, nan},
        {ProjectionMethod::TransverseMercator, p, inf},
        {ProjectionMethod::Lambert, Pivot(0, 0, -80, 0), -1000}, // cone on the equator
        {ProjectionMethod::Lambert, Pivot(0, 0, -80, 90), -1000},
        {ProjectionMethod::Interpolation, p, -1000}, // no direct form
    };
    for (const auto& c : cases)
        EXPECT_FALSE(TProjection::Create(c.method, c.pivot, c.scale));
}

// The pivot's own position must map back to exactly its values. The point half a degree north and
// one degree east, -79 and 40.5, must round-trip within 10 stored units, which is 1e-6 degree.
TEST(IterativeInverseTest, PivotAtThePlaneOriginMapsToItself) {
    for (auto method : {ProjectionMethod::TransverseMercator, ProjectionMethod::Lambert}) {
        const TPivot pivot = Pivot(0, 0, -80, 40);
        const auto proj = TProjection::Create(method, pivot, -1000);
        ASSERT_TRUE(proj);
        EXPECT_EQ(proj->Inverse(0, 0), (TStoredLongLat{pivot.lon, pivot.lat}));
        const auto p = proj->Forward({-790000000, 405000000});
        ASSERT_TRUE(p);
        const auto back = proj->Inverse(p->xreal, p->yreal);
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->lon, -790000000, 10);
        EXPECT_NEAR(back->lat, 405000000, 10);
    }
}

// ComputeDirectAll gives one optional position per point, or nothing at all if any known point
// cannot be placed. The point with longitude 0 just gets no position, and x_cent is xreal rounded.
TEST(DirectProjectionTest, ChangesNothingWhenAnyPositionIsUnusable) {
    const TPivot pivot = Pivot(0, 0, -80, 40);
    std::vector<TGeoPoint> points = {
        {5, 5, -790000000, 410000000, true, false},
        {7, 7, 0, 410000000, true, false}, // long/lat not known: keeps its position
    };
    const auto proj = TProjection::Create(ProjectionMethod::TransverseMercator, pivot, -1000);
    ASSERT_TRUE(proj);
    auto out = ComputeDirectAll(*proj, points);
    ASSERT_TRUE(out);
    ASSERT_TRUE((*out)[0]);
    EXPECT_FALSE((*out)[1]);
    EXPECT_EQ((*out)[0]->x_cent, static_cast<std::int32_t>(std::nearbyint((*out)[0]->xreal)));

    // 10° north at 100,000 units per degree is beyond ±512000.
    points.push_back({0, 0, -800000000, 500000000, true, false});
    const auto far = TProjection::Create(ProjectionMethod::LinearCosine, pivot, -100000);
    ASSERT_TRUE(far);
    EXPECT_FALSE(ComputeDirectAll(*far, points));
    // The pole opposite the cone has no finite position.
    points.back() = {0, 0, -800000000, -900000000, true, false};
    // A Lambert cone at 40° north with a scale of -1 cannot place the south pole, so the batch
    // fails.
    const auto cone = TProjection::Create(ProjectionMethod::Lambert, pivot, -1);
    ASSERT_TRUE(cone);
    EXPECT_FALSE(ComputeDirectAll(*cone, points));
}

// For linear cosine, the second point is 1000 units north (y 20 to -980) and one degree north,
// giving -1000. For the other two methods the second point is placed by a projection at -1234.5,
// and the estimate must recover that scale within 1e-9.
TEST(ScaleEstimateTest, RecoversTheScaleAndReportsBadInputs) {
    using S = TScaleEstimate::Status;
    const TPivot q = Pivot(10, 20, -80, 40);
    EXPECT_EQ(EstimateScale(ProjectionMethod::LinearCosine, q, Pivot(10, -980, -80, 41)).scale, -1000);
    for (auto method : {ProjectionMethod::TransverseMercator, ProjectionMethod::Lambert}) {
        const auto proj = TProjection::Create(method, q, -1234.5);
        ASSERT_TRUE(proj);
        const auto off = proj->Offset(-78.5, 41.7);
        ASSERT_TRUE(off);
        const auto est = EstimateScale(method, q, Pivot(10 + off->first, 20 + off->second, -78.5, 41.7));
        EXPECT_EQ(est.status, S::ScaleComputed);
        EXPECT_NEAR(est.scale, -1234.5, 1e-9);
        EXPECT_EQ(ScaleStatusText(est.status), "Scale computed");
    }
    // Two points at one latitude give linear cosine nothing to measure, and equal y does the same
    // for transverse Mercator. A Lambert pivot on the equator is a pivot issue. A second point
    // with longitude 0, or 190 degrees (1900000000), is a second-point issue.
    struct Case {
        ProjectionMethod method;
        TPivot q, r;
        S expected;
    } cases[] = {
        {ProjectionMethod::LinearCosine, q, Pivot(50, 500, -79, 40), S::ScaleNotSet},      // same latitude
        {ProjectionMethod::TransverseMercator, q, Pivot(50, 20, -79, 41), S::ScaleNotSet}, // same y
        {ProjectionMethod::Lambert, Pivot(10, 20, -80, 0), Pivot(0, 0, 1, 1), S::PivotNodeIssue},
        {ProjectionMethod::LinearCosine, q, Pivot(0, 0, 0, 41), S::SecondNodeIssue},
        {ProjectionMethod::LinearCosine, q, TPivot{0, 0, 1900000000, 1}, S::SecondNodeIssue},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EstimateScale(c.method, c.q, c.r).status, c.expected);
}

// Every x lies near 500000 in steps of 0.001. Raw sums of squares would lose that small spread to
// rounding, so the fit must still give slope 2 to 1e-6 and a correlation of 1.
TEST(LinearRegressionTest, CentredSumsKeepPrecisionFarFromTheOrigin) {
    TLinearRegression fit;
    for (int i = 0; i < 50; ++i) {
        const double x = 500000.0 + i * 0.001;
        fit.NextValue(x, 3.0 + 2.0 * x);
    }
    double slope = 0, intercept = 0;
    ASSERT_TRUE(fit.GetLineCoefficients(slope, intercept));
    EXPECT_NEAR(slope, 2.0, 1e-6);
    EXPECT_NEAR(*fit.Predict(500000.0123), 3.0 + 2.0 * 500000.0123, 1e-6);
    EXPECT_NEAR(fit.CorrelationCoefficient(), 1.0, 1e-9);
}

// No values, one value, or five values at one x give no line: GetLineCoefficients and Predict fail
// and the correlation comes back infinite.
TEST(LinearRegressionTest, FailsWithTooFewOrEqualValues) {
    TLinearRegression none, one, same;
    one.NextValue(1, 2);
    for (int i = 0; i < 5; ++i)
        same.NextValue(500000.1, i);
    double s = 0, c = 0;
    for (const auto* fit : {&none, &one, &same}) {
        EXPECT_FALSE(fit->GetLineCoefficients(s, c));
        EXPECT_FALSE(fit->Predict(0));
        EXPECT_TRUE(std::isinf(fit->CorrelationCoefficient()));
    }
}

// Long/lat linear in x and y over a grid of reference points.
std::vector<TGeoPoint> Grid(int n, double step) {
    // Builds n × n references step units apart. Longitude grows 100 stored units per unit of x and
    // latitude falls 100 per unit of y, so (2500, 3500) maps to -799750000, 399650000. The flags
    // mark each as a node with links and known values.
    std::vector<TGeoPoint> pts;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            pts.push_back({i * step, j * step, static_cast<std::int32_t>(-800000000 + i * step * 100),
                           static_cast<std::int32_t>(400000000 - j * step * 100), true, true});
    return pts;
}

TEST(InterpolationTest, FillsMissingPointsFromNearbyReferences) {
    // Scale -60000 is 1000 units per minute, so 1.6 minutes is 1600 units. Around (2500, 3500)
    // that takes in four grid points at about 707 and eight at about 1581, and the fit reproduces
    // the linear values. The shape point missing only its longitude gets the same pair, its known
    // latitude included, and the point at 1e6 has no references.
    auto pts = Grid(6, 1000);
    pts.push_back({2500, 3500, 0, 0, true, false});
    pts.push_back({2500, 3500, 0, 400000000, false, false}); // shape point missing its longitude
    pts.push_back({1e6, 1e6, 0, 0, true, false});            // nothing in range
    TLongLatSettings s;
    s.method = ProjectionMethod::Interpolation;
    s.scale = -60000; // one minute of latitude is 1000 units
    s.interpolationMinutes = 1.6;
    // The interpolation method is given an empty pivot, so these results come from the references
    // alone.
    const auto r = ComputeInverseAll(s, TPivot{}, pts);
    EXPECT_EQ(r.status, LongLatStatus::Finished);
    const std::size_t k = pts.size() - 3;
    ASSERT_TRUE(r.values[k]);
    EXPECT_EQ(*r.values[k], (TStoredLongLat{-800000000 + 250000, 400000000 - 350000}));
    EXPECT_EQ(r.values[k + 1], r.values[k]);
    EXPECT_FALSE(r.values[k + 2]);
    EXPECT_EQ(r.missed, 1);
    EXPECT_EQ(r.StatusText(), "1 missed");
    for (std::size_t i = 0; i < k; ++i)
        EXPECT_FALSE(r.values[i]); // known points are left alone
}

// Two minutes at 1000 units per minute is 2000 units, which reaches every reference in each case.
// A single reference, or two sharing x or y, cannot determine the fit, so the last point is
// missed.
TEST(InterpolationTest, TooFewOrDegenerateReferencesAreMissed) {
    TLongLatSettings s;
    s.method = ProjectionMethod::Interpolation;
    s.scale = -60000;
    s.interpolationMinutes = 2;
    const std::vector<std::vector<TGeoPoint>> cases = {
        {{0, 0, 10, 10, true, false}, {500, 500, 0, 0, true, false}}, // one
        {{0, 0, 10, 10, true, false},
         {0, 1000, 10, 20, true, false},
         {100, 500, 0, 0, true, false}}, // x equal
        {{0, 0, 10, 10, true, false},
         {1000, 0, 20, 10, true, false},
         {500, 100, 0, 0, true, false}}, // y equal
    };
    for (const auto& pts : cases) {
        const auto r = ComputeInverseAll(s, TPivot{}, pts);
        EXPECT_EQ(r.missed, 1);
        EXPECT_FALSE(r.values.back());
    }
}

// Scale -60 is one unit per minute, so the range is 250 units. (50,50) is about 71 from each
// reference, while (260,260) has only (100,100) in range, at about 226.
TEST(InterpolationTest, OnlyValuesKnownAtTheStartServeAsReferences) {
    // The first unknown point can be fitted from two references; the second has one
    // reference in range, plus the first point, which must not count.
    const std::vector<TGeoPoint> pts = {
        {0, 0, 100000, 200000, true, false},
        {100, 100, 110000, 210000, true, false},
        {50, 50, 0, 0, true, false},
        {260, 260, 0, 0, true, false},
    };
    TLongLatSettings s;
    s.method = ProjectionMethod::Interpolation;
    s.scale = -60;
    s.interpolationMinutes = 250; // 250 units
    const auto r = ComputeInverseAll(s, TPivot{}, pts);
    EXPECT_TRUE(r.values[2]);
    EXPECT_FALSE(r.values[3]);
    EXPECT_EQ(r.missed, 1);
}

// Asks whether the 0..10 square lies within range of a point. (15,5) is 5 from the right edge and
// (13,14) is 5 from the corner (a 3-4-5 triangle), so a slightly smaller range fails; a point
// inside counts even at range 0.
TEST(InterpolationTest, CellsAreVisitedOnlyWithinRange) {
    struct Case {
        double x, y, range;
        bool within;
    } cases[] = {
        {15, 5, 5, true}, {15, 5, 4.9, false}, {13, 14, 5, true}, {13, 14, 4.99, false}, {5, 5, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RectWithinRange(0, 0, 10, 10, c.x, c.y, c.range), c.within);
}

// Going by the case comments, a false first flag marks a shape point and a true second flag a node
// with links. With onlyFrees only nodes without links are chosen, known or not. Otherwise
// onlyZeros picks the points missing either value, and with it off every point is chosen.
TEST(SelectionTest, OnlyFreesAndOnlyZeros) {
    struct Case {
        TGeoPoint p;
        bool onlyZeros, onlyFrees, selected;
    } cases[] = {
        {{0, 0, 0, 0, true, true}, false, true, false},   // node with a link keeps its zeros
        {{0, 0, 0, 0, false, false}, false, true, false}, // shape point
        {{0, 0, 5, 5, true, false}, true, true, true},    // free node, whatever only zeros says
        {{0, 0, 5, 5, true, true}, true, false, false},   // both known
        {{0, 0, 5, 0, true, true}, true, false, true},    // latitude missing
        {{0, 0, 5, 5, false, false}, false, false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectedForInverse(c.p, c.onlyZeros, c.onlyFrees), c.selected);
}

TEST(InverseAllTest, StatusesAndSelection) {
    const std::vector<TGeoPoint> pts = {
        {0, -1000, 0, 0, true, true},
        {1000, 0, 0, 0, true, false},
        {0, 0, -800000000, 400000000, true, true},
    };
    TLongLatSettings s;
    s.scale = -1000;
    s.onlyFrees = true;
    // The scale is 1000 units per degree and only free nodes are chosen: the node with a link gets
    // nothing, and the free node at 1000,0 gets the worked example's -78.6945927.
    auto r = ComputeInverseAll(s, Pivot(0, 0, -80, 40), pts);
    EXPECT_EQ(r.StatusText(), "Finished");
    EXPECT_FALSE(r.values[0]);
    EXPECT_EQ(r.values[1], (TStoredLongLat{-786945927, 400000000}));

    EXPECT_EQ(ComputeInverseAll(s, Pivot(0, 0, -80, 0), pts).StatusText(), "Pivot node issues");
    s.scale = 0;
    EXPECT_EQ(ComputeInverseAll(s, Pivot(0, 0, -80, 40), pts).StatusText(), "Failed");
    s.scale = -1000;
    // A single point accepts a pivot with one value set.
    s.method = ProjectionMethod::LinearCosine;
    const TGridReferenceSearch none({}, 1);
    // With a pivot longitude of 0, the 1.3054073 degrees east of the worked example becomes
    // 13054073.
    EXPECT_EQ(ComputeInverseOne(s, TPivot{0, 0, 0, 400000000}, pts[1], none),
              (TStoredLongLat{13054073, 400000000}));
}

} // namespace
} // namespace zr
