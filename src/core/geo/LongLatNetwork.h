#pragma once
// Long/lat computations over a network: the operations on one point, the
// table-wide drivers, and the commands of the Compute Longitude and Latitude
// dialog with the window's settings.
//
// The drivers gather the points of the cell table into plain arrays, hand them to the
// projection code, and write back only what came out set. Every new value is
// computed before any is written, so method 0 interpolates from the values known when
// it started and a direct projection that fails anywhere changes nothing.
//
// Which points take part: the inverse computations fill drawn points and take method
// 0's references from drawn points; the direct projection moves every filed point
// with known long/lat, drawn or not, so that a deleted element comes back where the
// rest of the network now lies.

#include "files/WindowSettings.h"
#include "geo/GeoCommand.h"
#include "geo/Projection.h"
#include "model/HashTable.h"
#include "model/NetworkDocument.h"

#include <optional>
#include <string>

namespace zr {

// The point as an anchor: its exact position and its long/lat.
TPivot PivotOf(const TNetworkPoint& point);
// The point as the computations see it (a node has links when any is drawn).
TGeoPoint GeoPointOf(const TNetworkPoint& point);

// Method 0's references from the cell table: the drawn points with known long/lat
// in the cells whose extent comes within range of the position. Reads the table as it
// is, so a caller that must see the values of one moment writes nothing meanwhile.
class TCellReferenceSearch : public TReferenceSearch {
public:
    explicit TCellReferenceSearch(const THashTable& hash) : hash_(hash) {}
    void ForEachNear(double x, double y, double range,
                     const std::function<void(const TReferencePoint&)>& visit) const override;

private:
    void VisitCell(const THashEntry& cell, const std::function<void(const TReferencePoint&)>& visit) const;
    const THashTable& hash_;
};

// --- One point ------------------------------------------------------------------------
// Each returns whether the point got new values; a point the selection leaves out, or
// one no value can be given for, keeps its own.

// Method 1 with the given pivot and scale.
bool CalcLongLatInverseEquidistant(TNetworkPoint& point, const TNetworkPoint& pivot, double scale,
                                   bool onlyZeros, bool onlyFrees);
// Methods 2 and 3 with a projection set up for the pivot.
bool CalcLongLatInverseLambert(TNetworkPoint& point, const TProjection& projection, bool onlyZeros,
                               bool onlyFrees);
// Method 0 over the references `search` hands out within `range` network units;
// with ignoreFlags the point is computed whatever the selection says.
bool CalcLongLatInverseInterpolate(TNetworkPoint& point, const TReferenceSearch& search, bool onlyZeros,
                                   bool onlyFrees, double range, bool ignoreFlags);

// --- Every point of the table ---------------------------------------------------------------

// Method 0 or 1 over every drawn point (method 0 fills only points missing a value
// and counts those it could not fill). The pivot is needed by method 1 only. The
// cells' long/lat ranges are brought up to date.
TInverseResult DoInverseEquidistant(THashTable& hash, const TNetworkPoint* pivot,
                                    const TLongLatSettings& settings);
// Methods 2 and 3 over every drawn point.
TInverseResult DoInverseLambert(THashTable& hash, const TNetworkPoint& pivot,
                                const TLongLatSettings& settings);
// New plane positions from long/lat (methods 1-3) for every point with both known,
// then the cells rebuilt with their current sizes (adapted when the points would
// overfill a cell or the table). "Failed", changing nothing, when
// the projection cannot be set up or any new position is unusable (not finite or
// beyond the coordinate limit).
LongLatStatus DoDirectProjection(THashTable& hash, const TNetworkPoint& pivot, ProjectionMethod method,
                                 double scale);

// --- With the window's settings -----------------------------------------------------------------

// The settings of an inverse computation; nullopt for a method that does not exist.
std::optional<TLongLatSettings> LongLatSettingsOf(const TWindowSettings& settings);
// The pivot named in the settings (an empty name names nothing), or null.
TNode* FindPivot(const THashTable& hash, const std::string& name);

// "Compute Long/Lat from XY": "Finished", "Name not found", "Pivot node issues",
// "Failed", or method 0's "N missed". One scoped edit of the network.
TGeoCommandResult ComputeLongLatFromXY(TNetworkDocument& doc, const TWindowSettings& settings);
// "Compute XY from Long/Lat": "Finished", "Name not found", "Pivot node issues" or
// "Failed" (method 0 has no direct form). One scoped edit: every view is drawn anew
// and grows to take in where the nodes now lie.
TGeoCommandResult ComputeXYFromLongLat(TNetworkDocument& doc, const TWindowSettings& settings);
// "Estimate Pixels/Degree Lat" from the pivot and the second node: "Scale computed"
// (the scale is stored in ShapeYScale), "Scale not set", "Pivot node issue" or
// "Second node issue".
TGeoCommandResult EstimatePixelsPerDegree(const THashTable& hash, TWindowSettings& settings);

// A newly placed (or the dialog's) point computed with the window's settings; nothing
// happens without a pivot whose long or lat is set. Method 0 uses every drawn point
// with known values as reference. Returns whether the point got new values.
bool SetLongLat(TNetworkPoint& point, const THashTable& hash, const TWindowSettings& settings);

} // namespace zr
