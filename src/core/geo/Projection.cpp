/*
 * Converts between stored integer long/lat and network plane positions around a pivot, and
 * computes long/lat without a projection by local linear fits (method 0). TProjection::Create
 * checks the inputs and precomputes per-method constants, and only a created projection can run
 * Forward or Inverse. RawOffset evaluates the direct formula, Offset subtracts the pivot's own raw
 * offset, and Forward adds the pivot's plane position and rounds. Inverse solves linear/cosine in
 * closed form and the other methods by Newton iteration on Offset. The whole-network functions
 * return optional results parallel to their input and write nothing, so the caller decides what to
 * store.
 */
#include "geo/Projection.h"

#include "base/Round.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace zr {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
// Full, half and quarter turns in stored long/lat units; the quarter turn bounds latitude and the
// half turn bounds longitude.
constexpr std::int64_t kFullTurn = 3600000000;
constexpr std::int64_t kHalfTurn = 1800000000;
constexpr std::int64_t kQuarterTurn = 900000000;
// Step of the finite differences in the numerical inverse: 0.001 second of arc.
constexpr double kDifferenceStep = 1.0 / 3600000.0;
// The numerical inverse stops once the projected position is this close (network
// units), or a tenth of a stored long/lat unit at coarse scales, whichever is less.
constexpr double kInverseTolerance = 1e-3;
// Newton iterations allowed before the inverse gives up; each iteration may also halve its step up
// to 30 times.
constexpr int kInverseMaxSteps = 40;

// Stored longitude brought into (−180°, 180°].
std::int64_t NormaliseLongitude(std::int64_t lon) {
    // The remainder takes the sign of the dividend, so a negative input is lifted by a full turn.
    // Example: minus a half turn becomes plus a half turn, which stays, so −180° is stored as
    // 180°.
    std::int64_t m = lon % kFullTurn;
    if (m < 0) m += kFullTurn;
    if (m > kHalfTurn) m -= kFullTurn;
    return m;
}

bool Finite(double a, double b) {
    return std::isfinite(a) && std::isfinite(b);
}

} // namespace

// fmod keeps the sign of lon − lon0, giving (−360, 360), which is then folded into (−180, 180].
// Example: lon 170, lon0 −170 gives 340, then −20; lon −170, lon0 170 gives −340, then 20.
double LongitudeDifference(double lon, double lon0) {
    double d = std::fmod(lon - lon0, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d <= -180.0) d += 360.0;
    return d;
}

// Coefficients of the meridian arc series used by transverse Mercator, as powers of e2 up to e2³.
// For a sphere (e2 = 0), A0 is 1 and the rest are 0, so the arc is a·φ.
TMeridianSeries MeridianSeries(double e2) {
    const double e4 = e2 * e2, e6 = e4 * e2;
    TMeridianSeries s;
    s.A0 = 1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0;
    s.A2 = 3.0 * e2 / 8.0 + 3.0 * e4 / 32.0 + 45.0 * e6 / 1024.0;
    s.A4 = 15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0;
    s.A6 = 35.0 * e6 / 3072.0;
    return s;
}

// Magnitudes are taken in 64 bits so the most negative int32 cannot overflow abs. A zero value
// counts as unset, so with requireBoth a pivot exactly on the equator or the prime meridian is
// rejected.
bool PivotValid(std::int32_t lon, std::int32_t lat, bool requireBoth) {
    const std::int64_t alon = std::abs(static_cast<std::int64_t>(lon));
    const std::int64_t alat = std::abs(static_cast<std::int64_t>(lat));
    if (alon >= 1800000001 || alat >= 900000001) return false;
    return requireBoth ? (lon != 0 && lat != 0) : (lon != 0 || lat != 0);
}

// Failed, and any value outside the enum, fall through to "Failed".
std::string_view LongLatStatusText(LongLatStatus status) {
    switch (status) {
    case LongLatStatus::Finished:
        return "Finished";
    case LongLatStatus::NameNotFound:
        return "Name not found";
    case LongLatStatus::PivotNodeIssues:
        return "Pivot node issues";
    case LongLatStatus::Failed:
        break;
    }
    return "Failed";
}

std::string MissedText(int missed) {
    return std::to_string(missed) + " missed";
}

// Latitude beyond ±90° or any non-finite input gives nullopt, as does a value RoundChecked cannot
// fit. Longitude is reduced to (−360, 360) before scaling, then normalised. Example: 540° becomes
// 180°, and −190° becomes 170°.
std::optional<TStoredLongLat> StoreLongLat(double lonDegrees, double latDegrees) {
    if (!Finite(lonDegrees, latDegrees) || std::fabs(latDegrees) > 90.0) return std::nullopt;
    const auto lat = RoundChecked<std::int32_t>(latDegrees * kLongLatUnitsPerDegree);
    const auto lon = RoundChecked<std::int64_t>(std::fmod(lonDegrees, 360.0) * kLongLatUnitsPerDegree);
    if (!lat || !lon) return std::nullopt;
    return TStoredLongLat{static_cast<std::int32_t>(NormaliseLongitude(*lon)), *lat};
}

// --- Projections -------------------------------------------------------------------

double IsometricLatitude(double phi, double e) {
    // ψ = ½[ln((1+sinφ)/(1−sinφ)) − e·ln((1+e·sinφ)/(1−e·sinφ))]. It is zero at the equator, and
    // the first log becomes infinite when sinφ reaches ±1.
    const double s = std::sin(phi);
    return (std::log((1.0 + s) / (1.0 - s)) - e * std::log((1.0 + e * s) / (1.0 - e * s))) / 2.0;
}

// Negated comparisons make NaN scale, a or e2 fail as well as out-of-range values; method 0 has no
// projection.
std::optional<TProjection> TProjection::Create(ProjectionMethod method, const TPivot& pivot, double scale,
                                               const TEllipsoid& ellipsoid) {
    if (method == ProjectionMethod::Interpolation) return std::nullopt;
    if (!std::isfinite(scale) || scale == 0.0) return std::nullopt;
    if (!(ellipsoid.a > 0) || !(ellipsoid.e2 >= 0 && ellipsoid.e2 < 1)) return std::nullopt;
    TProjection p;
    p.method_ = method;
    p.pivot_ = pivot;
    p.scale_ = scale;
    p.ellipsoid_ = ellipsoid;
    p.series_ = MeridianSeries(ellipsoid.e2);
    p.aMiles_ = ellipsoid.a / kMetresPerMile;
    p.ep2_ = ellipsoid.e2 / (1.0 - ellipsoid.e2);
    p.e_ = std::sqrt(ellipsoid.e2);
    const double lat0 = pivot.lat / kLongLatUnitsPerDegree;
    // Lambert uses one standard parallel at the pivot's latitude: cone constant n = sinφ0, and F
    // fixes the cone's radius so that its parallel keeps true scale.
    if (method == ProjectionMethod::Lambert) {
        const double phi0 = lat0 * kDegree;
        p.n_ = std::sin(phi0);
        const double cos0 = std::cos(phi0);
        // n = 0 puts the pivot on the equator, where the cone flattens into a cylinder and F would
        // divide by zero.
        if (p.n_ == 0.0 || std::fabs(lat0) >= 90.0) return std::nullopt;
        const double N0 = p.aMiles_ / std::sqrt(1.0 - ellipsoid.e2 * p.n_ * p.n_);
        p.F_ = N0 * cos0 / (p.n_ * std::exp(-p.n_ * IsometricLatitude(phi0, p.e_)));
        if (!std::isfinite(p.F_) || p.F_ == 0.0) return std::nullopt;
    }
    // The pivot's raw offset is stored so that Offset is zero at the pivot. Linear/cosine skips
    // this because its raw offset at the pivot is already zero.
    if (method != ProjectionMethod::LinearCosine) {
        const auto own = p.RawOffset(pivot.lon / kLongLatUnitsPerDegree, lat0);
        if (!own) return std::nullopt;
        p.x0_ = own->first;
        p.y0_ = own->second;
    }
    return p;
}

// Distances in miles are divided by miles per degree of latitude and multiplied by the scale, so
// the scale is network units per degree of latitude. x is negated, so x decreases as longitude
// grows east of the pivot.
std::optional<std::pair<double, double>> TProjection::RawOffset(double lonDegrees, double latDegrees) const {
    const double s = scale_;
    const double lon0 = pivot_.lon / kLongLatUnitsPerDegree;
    const double d = LongitudeDifference(lonDegrees, lon0) * kDegree;
    const double phi = latDegrees * kDegree;
    double x = 0, y = 0;
    switch (method_) {
    case ProjectionMethod::Interpolation:
        return std::nullopt;
    case ProjectionMethod::LinearCosine: {
        const double lat0 = pivot_.lat / kLongLatUnitsPerDegree;
        // Each point uses the cosine of its own latitude. Example: scale 100 at latitude 60°, 1°
        // east of the pivot gives x = −50.
        x = std::cos(std::fabs(phi)) * -s * LongitudeDifference(lonDegrees, lon0);
        y = (latDegrees - lat0) * s;
        break;
    }
    // Series expansion in A = Δλ·cosφ with T = tan²φ, C = e′²cos²φ, N the prime-vertical radius
    // and M the meridian arc from the equator. M's value at the pivot's latitude is removed later
    // through y0_.
    case ProjectionMethod::TransverseMercator: {
        const double sinp = std::sin(phi), cosp = std::cos(phi), tanp = std::tan(phi);
        const double T = tanp * tanp;
        const double C = ep2_ * cosp * cosp;
        const double N = aMiles_ / std::sqrt(1.0 - ellipsoid_.e2 * sinp * sinp);
        const double M = aMiles_ * (series_.A0 * phi - series_.A2 * std::sin(2 * phi) +
                                    series_.A4 * std::sin(4 * phi) - series_.A6 * std::sin(6 * phi));
        const double A = d * cosp;
        const double A3 = A * A * A, A5 = A3 * A * A;
        const double E = N * (A + A3 * (1 - T + C) / 6 +
                              A5 * (5 - 18 * T + T * T + 14 * C - 58 * T * C + 13 * C * C) / 120);
        const double d2 = d * d, d4 = d2 * d2, d6 = d4 * d2;
        const double c3 = cosp * cosp * cosp, c5 = c3 * cosp * cosp;
        const double Nn =
            M + N * (d2 * sinp * cosp / 2 + d4 * sinp * c3 * (5 - T + 9 * C + 4 * C * C) / 24 +
                     d6 * sinp * c5 * (61 - 58 * T + T * T + 270 * C - 330 * T * C + 445 * C * C) / 720);
        x = -s * E / kMilesPerDegreeLatitude;
        y = s * Nn / kMilesPerDegreeLatitude;
        break;
    }
    // rho is the distance from the cone's apex and theta the angle around it; at the pivot theta
    // is 0, so the raw y there is −s·rho0, which Offset subtracts.
    case ProjectionMethod::Lambert: {
        const double rho = F_ * std::exp(-n_ * IsometricLatitude(phi, e_));
        const double theta = -n_ * d; // n (λ0 − λ)
        x = s * rho * std::sin(theta) / kMilesPerDegreeLatitude;
        y = -s * rho * std::cos(theta) / kMilesPerDegreeLatitude;
        break;
    }
    }
    // Non-finite results, for example near a pole, give nullopt instead of a position.
    if (!Finite(x, y)) return std::nullopt;
    return std::pair{x, y};
}

std::optional<std::pair<double, double>> TProjection::Offset(double lonDegrees, double latDegrees) const {
    const auto raw = RawOffset(lonDegrees, latDegrees);
    if (!raw) return std::nullopt;
    const double x = raw->first - x0_, y = raw->second - y0_;
    if (!Finite(x, y)) return std::nullopt;
    return std::pair{x, y};
}

// Keeps the exact position in xreal/yreal and the rounded one in x_cent/y_cent. A value that does
// not fit int32, or exceeds kPlaneCoordinateLimit, gives nullopt, and that makes ComputeDirectAll
// fail as a whole.
std::optional<TPlanePosition> TProjection::Forward(TStoredLongLat ll) const {
    const auto off = Offset(ll.lon / kLongLatUnitsPerDegree, ll.lat / kLongLatUnitsPerDegree);
    if (!off) return std::nullopt;
    TPlanePosition p;
    p.xreal = pivot_.x + off->first;
    p.yreal = pivot_.y + off->second;
    const auto xc = RoundChecked<std::int32_t>(p.xreal);
    const auto yc = RoundChecked<std::int32_t>(p.yreal);
    if (!xc || !yc || std::abs(*xc) > kPlaneCoordinateLimit || std::abs(*yc) > kPlaneCoordinateLimit)
        return std::nullopt;
    p.x_cent = *xc;
    p.y_cent = *yc;
    return p;
}

std::optional<TStoredLongLat> TProjection::Inverse(double x, double y) const {
    if (!Finite(x, y)) return std::nullopt;
    if (method_ == ProjectionMethod::LinearCosine) return InverseLinearCosine(x, y);
    return InverseIterative(x, y);
}

// Latitude from y alone, then longitude from x with the cosine of that latitude;
// both as whole stored units added to the pivot's.
std::optional<TStoredLongLat> TProjection::InverseLinearCosine(double x, double y) const {
    // Exact inverse of RawOffset's linear/cosine form. Example: scale 100 and y 200 units past the
    // pivot give +2° of latitude. A shift of more than a half turn is rejected before it is added
    // to the pivot's latitude.
    const auto dLat = RoundChecked<std::int64_t>(kLongLatUnitsPerDegree / scale_ * (y - pivot_.y));
    if (!dLat || std::abs(*dLat) > 2 * kQuarterTurn) return std::nullopt;
    const std::int64_t lat = pivot_.lat + *dLat;
    if (std::abs(lat) >= kQuarterTurn) return std::nullopt; // no longitude at (or beyond) a pole
    // The cosine uses the computed latitude, just as RawOffset uses the point's own latitude, so
    // Forward on the result returns to (x, y) up to rounding.
    const double c = std::cos(std::fabs(static_cast<double>(lat)) / kLongLatUnitsPerDegree * kDegree);
    const auto dLon = RoundChecked<std::int64_t>(-kLongLatUnitsPerDegree / (scale_ * c) * (x - pivot_.x));
    if (!dLon) return std::nullopt;
    // Normalising dLon first keeps the sum within ±(half turn + int32 range), and the result, at
    // most a half turn, fits the int32 cast.
    const std::int64_t lon = NormaliseLongitude(pivot_.lon + NormaliseLongitude(*dLon));
    return TStoredLongLat{static_cast<std::int32_t>(lon), static_cast<std::int32_t>(lat)};
}

// Newton's method on the direct formula with a Jacobian from finite differences.
// A step whose determinant is zero or not finite falls back to separate secant
// steps in longitude (from x) and latitude (from y), skipping either whose slope is
// zero or not finite; a step that does not bring the position closer is halved.
std::optional<TStoredLongLat> TProjection::InverseIterative(double x, double y) const {
    const double lon0 = pivot_.lon / kLongLatUnitsPerDegree;
    const double lat0 = pivot_.lat / kLongLatUnitsPerDegree;
    // The starting estimate is cut toward zero at 1e-4 degree.
    auto truncate = [](double v) { return std::trunc(v * 1e4) / 1e4; };
    // Start from the linear/cosine estimate with the pivot's latitude for the cosine.
    double lat = truncate(lat0 + (y - pivot_.y) / scale_);
    double lon = truncate(lon0 - (x - pivot_.x) / (scale_ * std::cos(std::fabs(lat0) * kDegree)));
    if (!std::isfinite(lat)) lat = lat0;
    if (!std::isfinite(lon)) lon = lon0;
    // Keeps the starting latitude off the poles.
    lat = std::clamp(lat, -89.0, 89.0);

    // Target position minus the projected one; it is zero when (lo, la) projects exactly onto (x,
    // y). A projection that fails ends the search with no result.
    auto residual = [&](double lo, double la) -> std::optional<std::pair<double, double>> {
        const auto off = Offset(lo, la);
        if (!off) return std::nullopt;
        return std::pair{x - (pivot_.x + off->first), y - (pivot_.y + off->second)};
    };
    auto size = [](const std::pair<double, double>& r) {
        return std::max(std::fabs(r.first), std::fabs(r.second));
    };

    // fabs keeps the tolerance positive when the scale is negative.
    const double tolerance = std::min(kInverseTolerance, std::fabs(scale_) / kLongLatUnitsPerDegree / 10);
    auto r = residual(lon, lat);
    if (!r) return std::nullopt;
    for (int step = 0; step < kInverseMaxSteps; ++step) {
        if (size(*r) < tolerance) return StoreLongLat(lon, lat);
        // The latitude probe always steps toward the equator, so a point at or near a pole is
        // never probed beyond it.
        const double dLatStep = lat > 0 ? -kDifferenceStep : kDifferenceStep;
        const auto rLon = residual(lon + kDifferenceStep, lat);
        const auto rLat = residual(lon, lat + dLatStep);
        if (!rLon || !rLat) return std::nullopt;
        // Partial derivatives of the projected position (the residual changes with the
        // opposite sign).
        const double a = (r->first - rLon->first) / kDifferenceStep;
        const double c = (r->second - rLon->second) / kDifferenceStep;
        const double b = (r->first - rLat->first) / dLatStep;
        const double d = (r->second - rLat->second) / dLatStep;
        // The Jacobian is [[a, b], [c, d]], and the Newton step solves J·step = r by Cramer's
        // rule.
        const double det = a * d - b * c;
        double stepLon = 0, stepLat = 0;
        if (std::isfinite(det) && det != 0.0) {
            stepLon = (d * r->first - b * r->second) / det;
            stepLat = (a * r->second - c * r->first) / det;
        } else {
            if (std::isfinite(a) && a != 0.0) stepLon = r->first / a;
            if (std::isfinite(d) && d != 0.0) stepLat = r->second / d;
        }
        // A zero step cannot reduce the residual, so the search gives up instead of repeating.
        if (!Finite(stepLon, stepLat) || (stepLon == 0.0 && stepLat == 0.0)) return std::nullopt;
        bool moved = false;
        // Only a strictly smaller max-norm residual is accepted; after 30 halvings the step is
        // about 1e-9 of the Newton step. Latitude is clamped to ±90° here.
        for (int halving = 0; halving < 30; ++halving) {
            const double nlon = lon + stepLon;
            const double nlat = std::clamp(lat + stepLat, -90.0, 90.0);
            const auto nr = residual(nlon, nlat);
            if (nr && size(*nr) < size(*r)) {
                lon = nlon;
                lat = nlat;
                r = nr;
                moved = true;
                break;
            }
            stepLon /= 2;
            stepLat /= 2;
        }
        if (!moved) return std::nullopt;
    }
    // After the last iteration the residual is checked once more before giving up.
    if (size(*r) < tolerance) return StoreLongLat(lon, lat);
    return std::nullopt;
}

// --- Scale estimate ------------------------------------------------------------------

std::string_view ScaleStatusText(TScaleEstimate::Status status) {
    switch (status) {
    case TScaleEstimate::Status::ScaleComputed:
        return "Scale computed";
    case TScaleEstimate::Status::ScaleNotSet:
        return "Scale not set";
    case TScaleEstimate::Status::PivotNodeIssue:
        return "Pivot node issue";
    case TScaleEstimate::Status::SecondNodeIssue:
        break;
    }
    return "Second node issue";
}

// Both nodes need long and lat each nonzero and in range. The first estimate assumes y is linear
// in latitude. Example: a pivot at 40° and y 0, and a second node at 45° and y 500, give 100 units
// per degree. A negative result is kept.
TScaleEstimate EstimateScale(ProjectionMethod method, const TPivot& pivot, const TPivot& second,
                             const TEllipsoid& ellipsoid) {
    using S = TScaleEstimate::Status;
    if (!PivotValid(pivot.lon, pivot.lat, true)) return {S::PivotNodeIssue, 0};
    if (!PivotValid(second.lon, second.lat, true)) return {S::SecondNodeIssue, 0};
    const std::int64_t dLat = static_cast<std::int64_t>(second.lat) - pivot.lat;
    const double dy = second.y - pivot.y;
    if (dLat == 0) return {S::ScaleNotSet, 0};
    double s = dy * kLongLatUnitsPerDegree / static_cast<double>(dLat);
    if (!std::isfinite(s) || s == 0.0) return {S::ScaleNotSet, 0};
    // Offset is proportional to the scale because x0_ and y0_ scale with it, so one round already
    // puts the second node's y on dy; the later rounds only absorb rounding. Linear/cosine keeps
    // the first estimate, which is exact for its y.
    if (method == ProjectionMethod::TransverseMercator || method == ProjectionMethod::Lambert) {
        // y is proportional to the scale, so each round rescales to put the second
        // point where it lies.
        for (int round = 0; round < 4; ++round) {
            const auto proj = TProjection::Create(method, pivot, s, ellipsoid);
            if (!proj) return {S::ScaleNotSet, 0};
            const auto off =
                proj->Offset(second.lon / kLongLatUnitsPerDegree, second.lat / kLongLatUnitsPerDegree);
            if (!off || off->second == 0.0) return {S::ScaleNotSet, 0};
            s = s * dy / off->second;
            if (!std::isfinite(s) || s == 0.0) return {S::ScaleNotSet, 0};
        }
    }
    return {S::ScaleComputed, s};
}

// --- Least squares -------------------------------------------------------------------

void TLinearRegression::NextValue(double x, double y) {
    // Welford's update: the means move by dx/n, and the sums grow by the deviation from the old
    // mean times the deviation from the new one, which avoids the cancellation of summing raw
    // squares. Example: x = 1 then 3 gives mean 2 and sxx 2.
    ++n_;
    if (n_ == 1) {
        minX_ = maxX_ = x;
    } else {
        minX_ = std::min(minX_, x);
        maxX_ = std::max(maxX_, x);
    }
    const double dx = x - meanX_;
    const double dy = y - meanY_;
    meanX_ += dx / n_;
    meanY_ += dy / n_;
    sxx_ += dx * (x - meanX_);
    syy_ += dy * (y - meanY_);
    sxy_ += dx * (y - meanY_);
}

bool TLinearRegression::GetLineCoefficients(double& slope, double& intercept) const {
    // Needs two samples with distinct x; equal x values would make the slope undefined.
    if (n_ < 2 || minX_ == maxX_ || !(sxx_ > 0)) return false;
    slope = sxy_ / sxx_;
    intercept = meanY_ - slope * meanX_;
    return std::isfinite(slope) && std::isfinite(intercept);
}

std::optional<double> TLinearRegression::Predict(double x) const {
    double slope = 0, intercept = 0;
    if (!GetLineCoefficients(slope, intercept)) return std::nullopt;
    // Evaluated about the means rather than through the intercept, to keep rounding small far from
    // the origin.
    const double v = meanY_ + slope * (x - meanX_);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

double TLinearRegression::CorrelationCoefficient() const {
    // Infinity marks a coefficient that is undefined: fewer than two samples, or a constant x or
    // y.
    if (n_ < 2 || !(sxx_ > 0) || !(syy_ > 0)) return std::numeric_limits<double>::infinity();
    return sxy_ / std::sqrt(sxx_ * syy_);
}

// --- Method 0 ------------------------------------------------------------------------

namespace {

// Clamping to ±2e9 keeps the int32 cast defined, and NaN fails the first test, so it maps to the
// low bound.
std::int32_t BucketIndex(double v, double cell) {
    const double f = std::floor(v / cell);
    if (!(f > -2e9)) return -2000000000;
    if (!(f < 2e9)) return 2000000000;
    return static_cast<std::int32_t>(f);
}

std::int64_t BucketKey(std::int32_t ix, std::int32_t iy) {
    // ix fills the upper 32 bits and iy goes in as unsigned, so a negative iy cannot change the
    // upper half. Example: ix 1, iy −1 gives 0x1FFFFFFFF. The sort order only serves lookups of
    // equal keys.
    return (static_cast<std::int64_t>(ix) << 32) | static_cast<std::uint32_t>(iy);
}

} // namespace

// Cells are at least 1 unit wide, and a non-finite size becomes 1. Only points with known long/lat
// and a finite position are kept. A stable sort by key lets ForEachNear binary-search each bucket
// while keeping input order within it.
TGridReferenceSearch::TGridReferenceSearch(std::span<const TGeoPoint> points, double cellSize)
    : cell_(std::isfinite(cellSize) && cellSize >= 1.0 ? cellSize : 1.0) {
    for (const auto& p : points) {
        if (!LongLatKnown(p.lon, p.lat) || !Finite(p.x, p.y)) continue;
        items_.emplace_back(BucketKey(BucketIndex(p.x, cell_), BucketIndex(p.y, cell_)),
                            TReferencePoint{p.x, p.y, p.lon, p.lat});
    }
    std::stable_sort(items_.begin(), items_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

void TGridReferenceSearch::ForEachNear(double x, double y, double range,
                                       const std::function<void(const TReferencePoint&)>& visit) const {
    // A negative or NaN range visits nothing. The visited points cover the square of half-width
    // range, which is a superset of the circle, so InterpolateLongLat filters them by distance.
    if (!Finite(x, y) || !(range >= 0)) return;
    const std::int32_t x1 = BucketIndex(x - range, cell_), x2 = BucketIndex(x + range, cell_);
    const std::int32_t y1 = BucketIndex(y - range, cell_), y2 = BucketIndex(y + range, cell_);
    // A range far wider than the buckets: walk everything once instead.
    if (static_cast<double>(x2 - x1 + 1) * static_cast<double>(y2 - y1 + 1) >
        static_cast<double>(items_.size())) {
        for (const auto& it : items_)
            visit(it.second);
        return;
    }
    for (std::int32_t ix = x1; ix <= x2; ++ix) {
        for (std::int32_t iy = y1; iy <= y2; ++iy) {
            const std::int64_t key = BucketKey(ix, iy);
            auto lo = std::lower_bound(items_.begin(), items_.end(), key,
                                       [](const auto& a, std::int64_t k) { return a.first < k; });
            for (; lo != items_.end() && lo->first == key; ++lo)
                visit(lo->second);
        }
    }
}

bool RectWithinRange(double left, double top, double right, double bottom, double x, double y, double range) {
    // Squared distance from the point to the nearest point of the rectangle, taking top as the
    // smaller y; the distance is zero inside.
    const double dx = x < left ? left - x : (x > right ? x - right : 0.0);
    const double dy = y < top ? top - y : (y > bottom ? y - bottom : 0.0);
    return dx * dx + dy * dy <= range * range;
}

double InterpolationRangeUnits(double scale, double minutes) {
    // The scale is units per degree, so the minutes become degrees. Example: scale 100 and 30
    // minutes give 50 units.
    return std::fabs(scale) * minutes / 60.0;
}

std::optional<TStoredLongLat> InterpolateLongLat(double x, double y, double range,
                                                 std::span<const TReferencePoint> candidates) {
    // Two separate one-dimensional fits, longitude against x and latitude against y, over
    // references within the closed circle. Both need two distinct coordinates, or the point is
    // missed. Example: lon 10° at x 0 and 9° at x 100 give 9.5° at x 50.
    TLinearRegression lonFit, latFit;
    for (const auto& c : candidates) {
        if (!LongLatKnown(c.lon, c.lat)) continue;
        const double dx = c.x - x, dy = c.y - y;
        if (!(dx * dx + dy * dy <= range * range)) continue;
        lonFit.NextValue(c.x, c.lon);
        latFit.NextValue(c.y, c.lat);
    }
    const auto lon = lonFit.Predict(x);
    const auto lat = latFit.Predict(y);
    if (!lon || !lat) return std::nullopt;
    // The fits run in stored units, and StoreLongLat expects degrees.
    return StoreLongLat(*lon / kLongLatUnitsPerDegree, *lat / kLongLatUnitsPerDegree);
}

// --- Whole-network computations -------------------------------------------------------

bool SelectedForInverse(const TGeoPoint& p, bool onlyZeros, bool onlyFrees) {
    // onlyFrees wins over onlyZeros and selects nodes without links whatever their values.
    if (onlyFrees) return p.isNode && !p.hasLinks;
    if (onlyZeros) return !LongLatKnown(p.lon, p.lat);
    return true;
}

std::string TInverseResult::StatusText() const {
    // A finished method 0 reports its miss count, even "0 missed".
    if (method == ProjectionMethod::Interpolation && status == LongLatStatus::Finished)
        return MissedText(missed);
    return std::string(LongLatStatusText(status));
}

namespace {

std::optional<TStoredLongLat> InterpolateAt(const TGeoPoint& p, double range,
                                            const TReferenceSearch& search) {
    std::vector<TReferencePoint> near;
    search.ForEachNear(p.x, p.y, range, [&](const TReferencePoint& r) { near.push_back(r); });
    return InterpolateLongLat(p.x, p.y, range, near);
}

} // namespace

// Results are parallel to the points, and nullopt means "leave as is". Method 0 forces onlyZeros,
// so only points with unknown values are filled, and it counts each one it could not fill. Its own
// grid uses cells the size of the range, so a search spans at most 3×3 buckets.
TInverseResult ComputeInverseAll(const TLongLatSettings& settings, const TPivot& pivot,
                                 std::span<const TGeoPoint> points, const TReferenceSearch* search,
                                 const TEllipsoid& ellipsoid) {
    TInverseResult result;
    result.method = settings.method;
    result.values.resize(points.size());
    if (settings.method == ProjectionMethod::Interpolation) {
        const double range = InterpolationRangeUnits(settings.scale, settings.interpolationMinutes);
        if (!std::isfinite(range) || range < 0) {
            result.status = LongLatStatus::Failed;
            return result;
        }
        // References are the values known now: every result is collected before any
        // is written back.
        std::optional<TGridReferenceSearch> own;
        if (!search) search = &own.emplace(points, std::max(range, 1.0));
        for (std::size_t i = 0; i < points.size(); ++i) {
            const auto& p = points[i];
            if (LongLatKnown(p.lon, p.lat) || !SelectedForInverse(p, true, settings.onlyFrees)) continue;
            result.values[i] = InterpolateAt(p, range, *search);
            if (!result.values[i]) ++result.missed;
        }
        return result;
    }
    // The whole-network projection needs both pivot values set, while ComputeInverseOne accepts
    // either one.
    if (!PivotValid(pivot.lon, pivot.lat, true)) {
        result.status = LongLatStatus::PivotNodeIssues;
        return result;
    }
    const auto proj = TProjection::Create(settings.method, pivot, settings.scale, ellipsoid);
    if (!proj) {
        result.status = LongLatStatus::Failed;
        return result;
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!SelectedForInverse(points[i], settings.onlyZeros, settings.onlyFrees)) continue;
        result.values[i] = proj->Inverse(points[i].x, points[i].y);
    }
    return result;
}

// Unlike ComputeInverseAll, method 0 here follows the caller's onlyZeros, so a point whose values
// are already known is recomputed when onlyZeros is off.
std::optional<TStoredLongLat> ComputeInverseOne(const TLongLatSettings& settings, const TPivot& pivot,
                                                const TGeoPoint& point, const TReferenceSearch& search,
                                                const TEllipsoid& ellipsoid) {
    if (!SelectedForInverse(point, settings.onlyZeros, settings.onlyFrees)) return std::nullopt;
    if (settings.method == ProjectionMethod::Interpolation) {
        const double range = InterpolationRangeUnits(settings.scale, settings.interpolationMinutes);
        if (!std::isfinite(range) || range < 0) return std::nullopt;
        return InterpolateAt(point, range, search);
    }
    if (!PivotValid(pivot.lon, pivot.lat, false)) return std::nullopt;
    const auto proj = TProjection::Create(settings.method, pivot, settings.scale, ellipsoid);
    if (!proj) return std::nullopt;
    return proj->Inverse(point.x, point.y);
}

std::optional<std::vector<std::optional<TPlanePosition>>>
ComputeDirectAll(const TProjection& projection, std::span<const TGeoPoint> points) {
    std::vector<std::optional<TPlanePosition>> out(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!LongLatKnown(points[i].lon, points[i].lat)) continue;
        out[i] = projection.Forward({points[i].lon, points[i].lat});
        if (!out[i]) return std::nullopt;
    }
    return out;
}

} // namespace zr
