#pragma once
// Conversion between plane positions (network units) and longitude/latitude.
//
// Every point carries its plane position and a longitude and latitude stored as
// 32-bit integers in units of 1/10,000,000 degree (east and north positive; 0 means
// "not known"). The conversions are anchored at a pivot, a point whose plane position
// and long/lat are both known, and use a scale in network units per degree of
// latitude (negative when y grows southward, the normal case).
//
// Four methods:
//   0 linear statistical interpolation: local least-squares lines over nearby points
//     with known long/lat (inverse only);
//   1 linear/cosine: closed form both ways;
//   2 transverse Mercator with the central meridian at the pivot;
//   3 Lambert conformal conic with one standard parallel at the pivot's latitude.
// Methods 2 and 3 are inverted numerically from their direct formulas.
//
// Nothing here knows the network: the table-wide computations take the points as
// plain arrays and return the new values, which the caller writes back.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

// Stored long/lat units per degree.
constexpr double kLongLatUnitsPerDegree = 1e7;
// Plane coordinates must stay within this distance of the origin.
constexpr double kPlaneCoordinateLimit = 512000.0;
// Projected miles per degree of latitude, which ties miles to the scale.
constexpr double kMilesPerDegreeLatitude = 69.05;
constexpr double kMetresPerMile = 1609.344;

// An ellipsoid of revolution: semi-major axis in metres and eccentricity squared.
struct TEllipsoid {
    double a = 6378137.0;
    double e2 = 0.0066943800229963876;
};

// Coefficients of the meridian arc length M = a (A0 φ − A2 sin 2φ + A4 sin 4φ − A6 sin 6φ),
// the series in e² carried to e⁶.
struct TMeridianSeries {
    double A0 = 0, A2 = 0, A4 = 0, A6 = 0;
};
TMeridianSeries MeridianSeries(double e2);

enum class ProjectionMethod : int {
    Interpolation = 0,
    LinearCosine = 1,
    TransverseMercator = 2,
    Lambert = 3
};

struct TStoredLongLat {
    std::int32_t lon = 0;
    std::int32_t lat = 0;
    bool operator==(const TStoredLongLat&) const = default;
};

struct TPlanePosition {
    double xreal = 0, yreal = 0;
    std::int32_t x_cent = 0, y_cent = 0;
};

// The anchor of methods 1-3.
struct TPivot {
    double x = 0, y = 0;
    std::int32_t lon = 0, lat = 0;
};

// Whether a pivot's long/lat can anchor a projection: both within range and not
// zero (requireBoth, as for the whole network), or at least one not zero (a single
// new point).
bool PivotValid(std::int32_t lon, std::int32_t lat, bool requireBoth);

// Outcome of a long/lat computation, shown in the dialog's status field.
enum class LongLatStatus { Finished, NameNotFound, PivotNodeIssues, Failed };
std::string_view LongLatStatusText(LongLatStatus status);
// Method 0's outcome: the number of points left without values.
std::string MissedText(int missed);

// lon − lon0 in degrees, brought into (−180, 180].
double LongitudeDifference(double lon, double lon0);

// Long/lat in degrees to stored units: longitude brought into (−180, 180], latitude
// within ±90; nullopt for a value that is not finite or a latitude beyond the poles.
std::optional<TStoredLongLat> StoreLongLat(double lonDegrees, double latDegrees);

// Methods 1-3 set up for one pivot and scale.
class TProjection {
public:
    // nullopt when the set-up cannot give sound results: method 0, a scale that is
    // zero or not finite, or a Lambert cone whose standard parallel is the equator or
    // a pole (every point would land on the pivot).
    static std::optional<TProjection> Create(ProjectionMethod method, const TPivot& pivot, double scale,
                                             const TEllipsoid& ellipsoid = {});

    ProjectionMethod Method() const { return method_; }
    double Scale() const { return scale_; }
    const TPivot& Pivot() const { return pivot_; }

    // Offset from the pivot's position, in network units, of a point given in
    // degrees; nullopt when the result is not finite.
    std::optional<std::pair<double, double>> Offset(double lonDegrees, double latDegrees) const;

    // Direct: the plane position of a stored long/lat; nullopt when not finite or
    // beyond the coordinate limit.
    std::optional<TPlanePosition> Forward(TStoredLongLat ll) const;

    // Inverse: the stored long/lat of a plane position; nullopt when none can be
    // given (a pole, no convergence, a value that is not finite).
    std::optional<TStoredLongLat> Inverse(double x, double y) const;

private:
    TProjection() = default;
    std::optional<std::pair<double, double>> RawOffset(double lonDegrees, double latDegrees) const;
    std::optional<TStoredLongLat> InverseLinearCosine(double x, double y) const;
    std::optional<TStoredLongLat> InverseIterative(double x, double y) const;

    ProjectionMethod method_ = ProjectionMethod::LinearCosine;
    TPivot pivot_;
    double scale_ = 0;
    TEllipsoid ellipsoid_;
    TMeridianSeries series_;
    double aMiles_ = 0;
    double ep2_ = 0;         // second eccentricity squared
    double e_ = 0;           // eccentricity
    double n_ = 0;           // cone constant (Lambert)
    double F_ = 0;           // cone radius factor (Lambert), miles
    double x0_ = 0, y0_ = 0; // the pivot's own raw result
};

// Lambert's isometric latitude ψ(φ), φ in radians.
double IsometricLatitude(double phi, double e);

// Scale estimate from the pivot and a second point with known long/lat.
struct TScaleEstimate {
    enum class Status { ScaleComputed, ScaleNotSet, PivotNodeIssue, SecondNodeIssue } status;
    double scale = 0;
};
std::string_view ScaleStatusText(TScaleEstimate::Status status);
TScaleEstimate EstimateScale(ProjectionMethod method, const TPivot& pivot, const TPivot& second,
                             const TEllipsoid& ellipsoid = {});

// Least squares of y against x, accumulated with centred sums (Welford's updates),
// so that data far from the origin (x near 5·10⁵) keep their precision.
class TLinearRegression {
public:
    void NextValue(double x, double y);
    int Count() const { return n_; }
    // Fails with fewer than two values or when every x is the same.
    bool GetLineCoefficients(double& slope, double& intercept) const;
    // The fitted line at x, evaluated about the mean; nullopt when the fit fails.
    std::optional<double> Predict(double x) const;
    // Pearson's r; infinite with fewer than two values or a variance of zero.
    double CorrelationCoefficient() const;

private:
    int n_ = 0;
    double meanX_ = 0, meanY_ = 0;
    double sxx_ = 0, syy_ = 0, sxy_ = 0; // centred sums of squares and products
    double minX_ = 0, maxX_ = 0;
};

// A point as the long/lat computations see it.
struct TGeoPoint {
    double x = 0, y = 0; // plane position (xreal, yreal)
    std::int32_t lon = 0, lat = 0;
    bool isNode = true;
    bool hasLinks = false;
};

inline bool LongLatKnown(std::int32_t lon, std::int32_t lat) {
    return lon != 0 && lat != 0;
}

// Which points an inverse computation fills: with only frees, nodes without links
// (whatever only zeros says); otherwise with only zeros, points missing a value.
bool SelectedForInverse(const TGeoPoint& p, bool onlyZeros, bool onlyFrees);

// Method 0's reference points: the candidates near a position. Implementations may
// hand out points beyond the range; the fit keeps only those within it.
struct TReferencePoint {
    double x = 0, y = 0;
    std::int32_t lon = 0, lat = 0;
};
class TReferenceSearch {
public:
    virtual ~TReferenceSearch() = default;
    virtual void ForEachNear(double x, double y, double range,
                             const std::function<void(const TReferencePoint&)>& visit) const = 0;
};

// The points with known long/lat filed in square buckets, visited only where a
// bucket comes within the range.
class TGridReferenceSearch : public TReferenceSearch {
public:
    TGridReferenceSearch(std::span<const TGeoPoint> points, double cellSize);
    void ForEachNear(double x, double y, double range,
                     const std::function<void(const TReferencePoint&)>& visit) const override;

private:
    double cell_;
    std::vector<std::pair<std::int64_t, TReferencePoint>> items_; // sorted by bucket key
};

// Whether a rectangle comes within `range` of (x, y): the cells a search must visit.
bool RectWithinRange(double left, double top, double right, double bottom, double x, double y, double range);

// Method 0's range in network units from the scale and the range in minutes of latitude.
double InterpolationRangeUnits(double scale, double minutes);

// Method 0 for one position: two least-squares lines (longitude against x, latitude
// against y) over the candidates with known long/lat within `range`.
std::optional<TStoredLongLat> InterpolateLongLat(double x, double y, double range,
                                                 std::span<const TReferencePoint> candidates);

// Settings of an inverse computation.
struct TLongLatSettings {
    ProjectionMethod method = ProjectionMethod::LinearCosine;
    double scale = 0;                // network units per degree of latitude
    double interpolationMinutes = 0; // method 0's range
    bool onlyZeros = false;
    bool onlyFrees = false;
};

// Result of an inverse computation over many points: new values by index (nullopt:
// unchanged) and, for method 0, the number of selected points left without values.
struct TInverseResult {
    ProjectionMethod method = ProjectionMethod::LinearCosine;
    LongLatStatus status = LongLatStatus::Finished;
    std::vector<std::optional<TStoredLongLat>> values;
    int missed = 0;
    std::string StatusText() const;
};

// Inverse over every point. Method 0 fills only points missing a value, using as
// references the values known before it starts (search: the caller's index over
// the same points, or nullptr for a bucket grid built here); the pivot is unused.
// Methods 1-3 need a pivot valid with both values set.
TInverseResult ComputeInverseAll(const TLongLatSettings& settings, const TPivot& pivot,
                                 std::span<const TGeoPoint> points, const TReferenceSearch* search = nullptr,
                                 const TEllipsoid& ellipsoid = {});

// One point with the window's settings (a newly placed point). The pivot need only
// have one value set; method 0 uses every point with known values as reference.
std::optional<TStoredLongLat> ComputeInverseOne(const TLongLatSettings& settings, const TPivot& pivot,
                                                const TGeoPoint& point, const TReferenceSearch& search,
                                                const TEllipsoid& ellipsoid = {});

// Direct projection of every point with known long/lat: the new positions by index
// (nullopt: the point keeps its position), or nullopt as a whole when any position is
// not finite or beyond the coordinate limit, in which case nothing may change.
std::optional<std::vector<std::optional<TPlanePosition>>> ComputeDirectAll(const TProjection& projection,
                                                                           std::span<const TGeoPoint> points);

} // namespace zr
