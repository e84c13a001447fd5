/*
 * Bridges the network's cell table to the array-based elevation methods. TElevationTable copies
 * every filed point into a TElevationPoint and remembers which point each came from. The methods
 * run on that array, and CopyBack writes elevations and node locks back in the same order. The
 * shape-point method instead walks the link records reached from their A-end links and writes
 * straight into their shape points. CalculateElevations wraps the chosen method in one scoped
 * edit, which is discarded for an unknown method or a rejected constant.
 */
#include "geo/ElevationNetwork.h"

#include "geo/Elevations.h"

#include <vector>

namespace zr {

namespace {

// Every filed point as the elevation methods see it, with the point it came from.
struct TElevationTable {
    // Parallel to points: points[i] was built from source[i], and CopyBack depends on that
    // pairing.
    std::vector<TNetworkPoint*> source;
    std::vector<TElevationPoint> points;

    explicit TElevationTable(const THashTable& hash) {
        hash.ForEachPoint([&](const THashEntry&, TNetworkPoint& p) {
            TElevationPoint e;
            e.x = p.xreal;
            e.y = p.yreal;
            e.elev = p.elev;
            e.drawn = p.IsDrawnN;
            if (const TNode* n = p.AsNode()) {
                e.isNode = true;
                e.locked = n->IsFeature;
            } else {
                const TShapePoint* s = p.AsShapePoint();
                e.isNode = false;
                // A shape point's lock is its link record's IsFeature; a shape point without a
                // link or record counts as unlocked.
                e.locked = s->MyLink && s->MyLink->LinkData && s->MyLink->LinkData->IsFeature;
            }
            source.push_back(&p);
            points.push_back(e);
        });
    }

    // Elevations back to every point, and the node locks.
    void CopyBack() const {
        // Every point gets its elevation written back, including those the method left as they
        // were. Only nodes take back the lock; link records keep theirs.
        for (std::size_t i = 0; i < source.size(); ++i) {
            source[i]->elev = points[i].elev;
            if (TNode* n = source[i]->AsNode()) n->IsFeature = points[i].locked;
        }
    }
};

// Link records are reached only through links flagged IsAEnd that carry a record.
template <typename F> void ForEachLinkRecord(const THashTable& hash, F&& f) {
    hash.ForEachNode([&](const THashEntry&, const TNode& n) {
        for (const TLink* l : n.LinkList)
            if (l->IsAEnd && l->LinkData) f(*l->LinkData);
    });
}

// One link's shape points interpolated between its ends; returns how many were set.
std::int32_t InterpolateLink(TLinkValues& link, bool onlyZeros) {
    // A link without both ends or without shape points sets nothing and counts 0.
    if (!link.AEnd || !link.BEnd || link.ShapePoints.empty()) return 0;
    // Distances along the link are those of its integer positions, as its length is.
    std::vector<TElevationPoint> shapes;
    // The copies hold one entry per shape point in link order, so index i below matches
    // ShapePoints[i].
    for (const TShapePoint* s : link.ShapePoints)
        shapes.push_back({static_cast<double>(s->x_cent), static_cast<double>(s->y_cent), s->elev, false});
    TLinkElevations geometry{static_cast<double>(link.AEnd->x_cent),
                             static_cast<double>(link.AEnd->y_cent),
                             link.AEnd->elev,
                             static_cast<double>(link.BEnd->x_cent),
                             static_cast<double>(link.BEnd->y_cent),
                             link.BEnd->elev,
                             shapes};
    const int set = SetShapePointElevations(geometry, onlyZeros);
    for (std::int32_t i = 0; i < link.ShapePoints.Count(); ++i)
        link.ShapePoints[i]->elev = shapes[static_cast<std::size_t>(i)].elev;
    return set;
}

} // namespace

// On a rejected constant nothing is copied back, so the network keeps its elevations.
bool SetPlanarElevations(THashTable& hash, double constant, bool onlyZeros, bool computeShape) {
    TElevationTable table(hash);
    if (!SetPlanarElevations(table.points, constant, onlyZeros, computeShape)) return false;
    table.CopyBack();
    return true;
}

std::int32_t SetShapePointElevations(THashTable& hash, bool onlyZeros, bool lockOut) {
    std::int32_t total = 0;
    ForEachLinkRecord(hash, [&](TLinkValues& link) {
        const std::int32_t set = InterpolateLink(link, onlyZeros);
        // Locking the record makes its shape points count as locked the next time a table is
        // built, so they are not used as triangle vertices.
        if (lockOut && set > 0) link.IsFeature = true;
        total += set;
    });
    return total;
}

void LinkShapePointElevations(TLinkValues& link) {
    InterpolateLink(link, false);
}

// CopyBack also carries back the node locks that lockOut set.
std::int32_t SetElevationsTriangulation(THashTable& hash, bool computeShape, bool useShape, bool lockOut,
                                        MessageHost* host) {
    TElevationTable table(hash);
    const int omitted = SetElevationsTriangulation(table.points, computeShape, useShape, lockOut, host);
    table.CopyBack();
    return omitted;
}

// Each call copies the whole table and meshes anew; nothing is kept between calls.
std::int32_t GetTriangleElevation(const THashTable& hash, const TNetworkPoint& point, bool useShape,
                                  MessageHost* host) {
    const TElevationTable table(hash);
    return GetTriangleElevation(table.points, point.xreal, point.yreal, useShape, host);
}

void UnlockElevations(THashTable& hash) {
    hash.ForEachNode([](const THashEntry&, TNode& n) { n.IsFeature = false; });
    ForEachLinkRecord(hash, [](TLinkValues& link) { link.IsFeature = false; });
}

TGeoCommandResult CalculateElevations(TNetworkDocument& doc, const TWindowSettings& s, MessageHost* host) {
    THashTable& hash = doc.Hash;
    // Elevations show wherever labels show them: every view is drawn anew.
    TScopedEdit edit(doc);
    edit.Name("Calculate Elevations");
    edit.KeepEverything();
    edit.DamageAll();
    switch (s.ElevationMethod) {
    case 1:
        // A constant whose stored form an elevation cannot hold is ignored: the points
        // keep their elevations. (Text that is no number never gets this far.)
        if (!SetPlanarElevations(hash, s.ElevationConstant, s.ElevationZeros, s.ElevationCalculateShape))
            edit.Discard();
        break;
    // The edit is kept even when no shape point was set.
    case 2:
        SetShapePointElevations(hash, s.ElevationZeros, s.ElevationLockOutNodes);
        break;
    // The status is the omitted count, e.g. "3 omitted". It is not marked failed, and the edit is
    // kept, however many points were omitted.
    case 3: {
        const std::int32_t omitted = SetElevationsTriangulation(
            hash, s.ElevationCalculateShape, s.ElevationUseShape, s.ElevationLockOutNodes, host);
        return {std::to_string(omitted) + " omitted", false};
    }
    // Any method other than 1 to 3 changes nothing, so the edit is dropped.
    default:
        edit.Discard();
        break;
    }
    return {"Done", false};
}

} // namespace zr
