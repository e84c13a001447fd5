/*
 * Links the network's cell table to the long/lat projection code. Points become TPivot and
 * TGeoPoint values, projections run over arrays of them, and results are stored back.
 * TCellReferenceSearch supplies interpolation with the drawn points of known long/lat near a
 * position by visiting table cells. The single-point functions compute one point. The table-wide
 * ones collect points, compute all at once and write back: the inverse takes drawn points, the
 * direct takes every filed point and refiles the cells since positions move. The window commands
 * find the pivot by label, check it, and wrap changes in a scoped edit.
 */
#include "geo/LongLatNetwork.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zr {

TPivot PivotOf(const TNetworkPoint& point) {
    return {point.xreal, point.yreal, point.long_, point.lat};
}

TGeoPoint GeoPointOf(const TNetworkPoint& point) {
    TGeoPoint g;
    g.x = point.xreal;
    g.y = point.yreal;
    g.lon = point.long_;
    g.lat = point.lat;
    const TNode* node = point.AsNode();
    g.isNode = node != nullptr;
    // Only a node with at least one drawn link has links; shape points never do.
    g.hasLinks = node && DrawnLinkCount(*node) > 0;
    return g;
}

// --- Reference search ---------------------------------------------------------------------

void TCellReferenceSearch::VisitCell(const THashEntry& cell,
                                     const std::function<void(const TReferencePoint&)>& visit) const {
    // Only drawn points whose long/lat is known serve as references.
    for (const TNetworkPoint* p : cell.NodeList)
        if (p->IsDrawnN && LongLatKnown(p->long_, p->lat)) visit({p->xreal, p->yreal, p->long_, p->lat});
}

void TCellReferenceSearch::ForEachNear(double x, double y, double range,
                                       const std::function<void(const TReferencePoint&)>& visit) const {
    // A non-finite position, or a negative or NaN range, visits nothing.
    if (!std::isfinite(x) || !std::isfinite(y) || !(range >= 0)) return;
    // Exact positions round to the cell's integer positions, so a cell's points lie
    // within half a unit beyond its box.
    auto near = [&](const THashEntry& c) {
        // The cell box is widened by a whole unit on each side, covering the half-unit spread of
        // exact positions.
        return RectWithinRange(c.x1 - 1.0, c.y1 - 1.0, c.x2 + 1.0, c.y2 + 1.0, x, y, range);
    };
    // Cell indexes covering the square around the position, within the plane.
    const double limit = kCoordinateLimit + 1.0;
    // Clamping to the plane keeps the floor and ceil casts below within 32-bit range.
    const double left = std::max(x - range, -limit), right = std::min(x + range, limit);
    const double top = std::max(y - range, -limit), bottom = std::min(y + range, limit);
    // The square lies wholly outside the plane, e.g. when x - range exceeds the limit.
    if (left > right || top > bottom) return;
    const std::int32_t sx = hash_.MyXCellSize, sy = hash_.MyYCellSize;
    // One extra unit on each side before taking cell indexes, matching the widened boxes.
    const std::int32_t ix1 = THashTable::CellIndex(static_cast<std::int32_t>(std::floor(left)) - 1, sx);
    const std::int32_t ix2 = THashTable::CellIndex(static_cast<std::int32_t>(std::ceil(right)) + 1, sx);
    const std::int32_t iy1 = THashTable::CellIndex(static_cast<std::int32_t>(std::floor(top)) - 1, sy);
    const std::int32_t iy2 = THashTable::CellIndex(static_cast<std::int32_t>(std::ceil(bottom)) + 1, sy);
    // Counted in double so a huge range cannot overflow. Example: 1000 by 1000 indexes give 1e6
    // candidates; against 500 occupied cells, scanning the table is cheaper.
    const double candidates = (static_cast<double>(ix2) - ix1 + 1) * (static_cast<double>(iy2) - iy1 + 1);
    if (candidates > hash_.Count()) {
        // Wider than the occupied cells: test each of them instead.
        for (const THashEntry* c : hash_)
            if (near(*c)) VisitCell(*c, visit);
        return;
    }
    for (std::int32_t iy = iy1; iy <= iy2; ++iy)
        for (std::int32_t ix = ix1; ix <= ix2; ++ix)
            if (const THashEntry* c = hash_.Address(ix * sx, iy * sy); c && near(*c)) VisitCell(*c, visit);
}

// --- One point ---------------------------------------------------------------------------------

namespace {

// Leaves the point untouched when there is no value, and reports whether anything was stored.
bool Store(TNetworkPoint& point, const std::optional<TStoredLongLat>& value) {
    if (!value) return false;
    point.long_ = value->lon;
    point.lat = value->lat;
    return true;
}

} // namespace

bool CalcLongLatInverseEquidistant(TNetworkPoint& point, const TNetworkPoint& pivot, double scale,
                                   bool onlyZeros, bool onlyFrees) {
    // Points the onlyZeros or onlyFrees choice leaves out are not changed and report false.
    if (!SelectedForInverse(GeoPointOf(point), onlyZeros, onlyFrees)) return false;
    // A projection about the pivot is built on every call; when Create fails, nothing is stored.
    const auto proj = TProjection::Create(ProjectionMethod::LinearCosine, PivotOf(pivot), scale);
    return proj && Store(point, proj->Inverse(point.xreal, point.yreal));
}

bool CalcLongLatInverseLambert(TNetworkPoint& point, const TProjection& projection, bool onlyZeros,
                               bool onlyFrees) {
    if (!SelectedForInverse(GeoPointOf(point), onlyZeros, onlyFrees)) return false;
    return Store(point, projection.Inverse(point.xreal, point.yreal));
}

bool CalcLongLatInverseInterpolate(TNetworkPoint& point, const TReferenceSearch& search, bool onlyZeros,
                                   bool onlyFrees, double range, bool ignoreFlags) {
    // With ignoreFlags the point is computed whatever its long/lat or links.
    if (!ignoreFlags && !SelectedForInverse(GeoPointOf(point), onlyZeros, onlyFrees)) return false;
    std::vector<TReferencePoint> near;
    // All references within range are gathered first; InterpolateLongLat decides from the whole
    // set.
    search.ForEachNear(point.xreal, point.yreal, range, [&](const TReferencePoint& r) { near.push_back(r); });
    return Store(point, InterpolateLongLat(point.xreal, point.yreal, range, near));
}

// --- Every point ----------------------------------------------------------------------------------

namespace {

TInverseResult InverseOverTable(THashTable& hash, const TNetworkPoint* pivot,
                                const TLongLatSettings& settings) {
    // Only drawn points, in parallel arrays. Index i of result.values belongs to targets[i].
    std::vector<TNetworkPoint*> targets;
    std::vector<TGeoPoint> points;
    hash.ForEachPoint([&](const THashEntry&, TNetworkPoint& p) {
        if (!p.IsDrawnN) return;
        targets.push_back(&p);
        points.push_back(GeoPointOf(p));
    });
    // Without a pivot the methods that need one find an invalid one.
    const TPivot anchor = pivot ? PivotOf(*pivot) : TPivot{};
    const TCellReferenceSearch search(hash);
    TInverseResult result = ComputeInverseAll(settings, anchor, points, &search);
    bool changed = false;
    for (std::size_t i = 0; i < targets.size(); ++i)
        changed |= Store(*targets[i], result.values[i]);
    // The table's long/lat ranges are refreshed only when at least one value was stored.
    if (changed) hash.fixlonglat();
    return result;
}

TInverseResult FailedResult(ProjectionMethod method) {
    TInverseResult r;
    r.method = method;
    r.status = LongLatStatus::Failed;
    return r;
}

} // namespace

TInverseResult DoInverseEquidistant(THashTable& hash, const TNetworkPoint* pivot,
                                    const TLongLatSettings& settings) {
    // Only the two equidistant methods are accepted; any other method fails without touching the
    // table.
    if (settings.method != ProjectionMethod::Interpolation &&
        settings.method != ProjectionMethod::LinearCosine)
        return FailedResult(settings.method);
    return InverseOverTable(hash, pivot, settings);
}

TInverseResult DoInverseLambert(THashTable& hash, const TNetworkPoint& pivot,
                                const TLongLatSettings& settings) {
    if (settings.method != ProjectionMethod::TransverseMercator &&
        settings.method != ProjectionMethod::Lambert)
        return FailedResult(settings.method);
    return InverseOverTable(hash, &pivot, settings);
}

LongLatStatus DoDirectProjection(THashTable& hash, const TNetworkPoint& pivot, ProjectionMethod method,
                                 double scale) {
    // The pivot's long/lat must be valid before any point moves.
    if (!PivotValid(pivot.long_, pivot.lat, true)) return LongLatStatus::PivotNodeIssues;
    const auto proj = TProjection::Create(method, PivotOf(pivot), scale);
    if (!proj) return LongLatStatus::Failed;
    std::vector<TNetworkPoint*> targets;
    std::vector<TGeoPoint> points;
    // Every filed point is projected, drawn or not, unlike the inverse.
    hash.ForEachPoint([&](const THashEntry&, TNetworkPoint& p) {
        targets.push_back(&p);
        points.push_back(GeoPointOf(p));
    });
    const auto positions = ComputeDirectAll(*proj, points);
    // If the whole projection fails, no point has moved yet.
    if (!positions) return LongLatStatus::Failed;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const auto& pos = (*positions)[i];
        // Points without a projected position keep theirs.
        if (!pos) continue;
        TNetworkPoint& p = *targets[i];
        p.xreal = pos->xreal;
        p.yreal = pos->yreal;
        p.x_cent = pos->x_cent;
        p.y_cent = pos->y_cent;
    }
    // The points moved under their cells: refile them all. Should the new positions
    // crowd one cell or spread over too many, the cell sizes adapt as after reading.
    hash.RebuildCells(hash.MyXCellSize, hash.MyYCellSize);
    // Refile first, then clear the marks, so balancing judges the new filing.
    hash.ClearBalanceMarks();
    hash.BalanceCells();
    return LongLatStatus::Finished;
}

// --- With the window's settings -------------------------------------------------------------------

std::optional<TLongLatSettings> LongLatSettingsOf(const TWindowSettings& s) {
    // Settings 0 to 3 map straight onto ProjectionMethod; anything else yields no settings.
    if (s.ProjectionMethod < 0 || s.ProjectionMethod > 3) return std::nullopt;
    TLongLatSettings l;
    l.method = static_cast<ProjectionMethod>(s.ProjectionMethod);
    l.scale = s.ShapeYScale;
    l.interpolationMinutes = s.InterpolationRange;
    l.onlyZeros = s.ProjectionZeros;
    l.onlyFrees = s.OnlyFreeNodes;
    return l;
}

TNode* FindPivot(const THashTable& hash, const std::string& name) {
    // An empty pattern would match the first node without a label.
    if (name.empty()) return nullptr;
    return hash.FindNodeByLabel(name, false, nullptr);
}

namespace {

TGeoCommandResult Outcome(LongLatStatus status) {
    return {std::string(LongLatStatusText(status)), status != LongLatStatus::Finished};
}

} // namespace

TGeoCommandResult ComputeLongLatFromXY(TNetworkDocument& doc, const TWindowSettings& settings) {
    THashTable& hash = doc.Hash;
    const TNode* pivot = FindPivot(hash, settings.PivotNodeName);
    if (!pivot) return Outcome(LongLatStatus::NameNotFound);
    // Checked before the edit opens, so a bad pivot records nothing.
    if (!PivotValid(pivot->long_, pivot->lat, true)) return Outcome(LongLatStatus::PivotNodeIssues);
    const auto s = LongLatSettingsOf(settings);
    if (!s) return Outcome(LongLatStatus::Failed);
    TScopedEdit edit(doc);
    edit.Name("Long/Lat from XY");
    edit.KeepEverything();
    edit.DamageAll();
    // Interpolation and LinearCosine take the equidistant path; TransverseMercator and Lambert
    // take the Lambert path, which rejects anything else.
    const TInverseResult r =
        s->method == ProjectionMethod::Interpolation || s->method == ProjectionMethod::LinearCosine
            ? DoInverseEquidistant(hash, pivot, *s)
            : DoInverseLambert(hash, *pivot, *s);
    // Only Failed drops the edit. Other unfinished statuses keep whatever was stored, yet the
    // result is still marked failed.
    if (r.status == LongLatStatus::Failed) edit.Discard();
    return {r.StatusText(), r.status != LongLatStatus::Finished};
}

TGeoCommandResult ComputeXYFromLongLat(TNetworkDocument& doc, const TWindowSettings& settings) {
    THashTable& hash = doc.Hash;
    const TNode* pivot = FindPivot(hash, settings.PivotNodeName);
    if (!pivot) return Outcome(LongLatStatus::NameNotFound);
    const auto s = LongLatSettingsOf(settings);
    if (!s) return Outcome(LongLatStatus::Failed);
    TScopedEdit edit(doc);
    edit.Name("XY from Long/Lat");
    edit.KeepEverything();
    // The pivot's long/lat is checked inside DoDirectProjection, so any unfinished status discards
    // the edit.
    const LongLatStatus status = DoDirectProjection(hash, *pivot, s->method, s->scale);
    if (status != LongLatStatus::Finished) {
        edit.Discard();
        return Outcome(status);
    }
    // Damage and growth come after the move, so the view covers the new node box.
    edit.DamageAll();
    edit.Grow(hash.NodeBox());
    return Outcome(status);
}

TGeoCommandResult EstimatePixelsPerDegree(const THashTable& hash, TWindowSettings& settings) {
    using S = TScaleEstimate::Status;
    auto outcome = [](S status) {
        return TGeoCommandResult{std::string(ScaleStatusText(status)), status != S::ScaleComputed};
    };
    const TNode* pivot = FindPivot(hash, settings.PivotNodeName);
    if (!pivot) return outcome(S::PivotNodeIssue);
    const TNode* second = FindPivot(hash, settings.SecondNodeName);
    if (!second) return outcome(S::SecondNodeIssue);
    const auto s = LongLatSettingsOf(settings);
    if (!s) return outcome(S::ScaleNotSet);
    const TScaleEstimate e = EstimateScale(s->method, PivotOf(*pivot), PivotOf(*second));
    // The scale in settings changes only when an estimate was computed.
    if (e.status == S::ScaleComputed) settings.ShapeYScale = e.scale;
    return outcome(e.status);
}

bool SetLongLat(TNetworkPoint& point, const THashTable& hash, const TWindowSettings& settings) {
    const TNode* pivot = FindPivot(hash, settings.PivotNodeName);
    const auto s = LongLatSettingsOf(settings);
    // Without a usable pivot or settings the point keeps its long/lat.
    if (!pivot || !PivotValid(pivot->long_, pivot->lat, false) || !s) return false;
    const TCellReferenceSearch search(hash);
    if (!Store(point, ComputeInverseOne(*s, PivotOf(*pivot), GeoPointOf(point), search))) return false;
    // The cell's long/lat ranges must still hold every value in it.
    if (THashEntry* cell = hash.CellOf(point)) cell->updatelonglat(point);
    return true;
}

} // namespace zr
