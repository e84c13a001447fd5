#pragma once
// Elevation calculations over a network and the commands of the Compute Elevations
// dialog with the window's settings.
//
// The drivers copy the points of the cell table into plain arrays (a node's lock is
// its IsFeature flag, a shape point's the IsFeature flag of its link), run the
// elevation methods on them and copy the elevations, and the node locks the
// triangulation sets, back. The constant and triangulation methods visit every filed
// point, drawn or not; only drawn points serve as triangle vertices.

#include "base/Messages.h"
#include "files/WindowSettings.h"
#include "geo/GeoCommand.h"
#include "model/HashTable.h"
#include "model/NetworkDocument.h"

#include <cstdint>

namespace zr {

// "Constant": false, changing nothing, when the constant is not a number or its
// stored form would not lie strictly between -10^9 and 10^9.
bool SetPlanarElevations(THashTable& hash, double constant, bool onlyZeros, bool computeShape);

// "Shape point linear" over every link: each shape point interpolated between the
// A and B elevations by its distance along the link (only those without an
// elevation with onlyZeros). With lockOut, a link whose shape points were set is
// locked out of the triangulation. Returns the number of shape points set.
std::int32_t SetShapePointElevations(THashTable& hash, bool onlyZeros, bool lockOut);

// Interpolates all shape points of one link, whatever they hold (after the link was
// edited).
void LinkShapePointElevations(TLinkValues& link);

// "Triangulation": points without an elevation (unlocked nodes, and shape points
// with computeShape) get the value interpolated over the triangulation of the
// known points; with lockOut, nodes that got one are locked. Returns how many of
// them are still without one. `host` hears once when the known points lie on one
// line.
std::int32_t SetElevationsTriangulation(THashTable& hash, bool computeShape, bool useShape, bool lockOut,
                                        MessageHost* host = nullptr);

// The triangulated elevation at the point's position (0 outside the triangulated
// area), as "Compute Elevation" of the point's dialog shows it.
std::int32_t GetTriangleElevation(const THashTable& hash, const TNetworkPoint& point, bool useShape,
                                  MessageHost* host = nullptr);

// Clears the lock flags of every node and every link.
void UnlockElevations(THashTable& hash);

// "Calculate Elevations" with the window's method and switches: the status text
// ("Done", or the triangulation's "N omitted"). A constant out of range is ignored
// ("Done", nothing changes); "Error in Constant" belongs to text that is no number,
// which the dialog and the command line refuse before calling this.
// The network is changed through one scoped edit (none when nothing was done).
TGeoCommandResult CalculateElevations(TNetworkDocument& doc, const TWindowSettings& settings,
                                      MessageHost* host = nullptr);

} // namespace zr
