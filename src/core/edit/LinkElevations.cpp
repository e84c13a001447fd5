/*
 * Supports the Link Elevations dialog. It shows the end nodes' elevations as text and interpolates
 * shape-point elevations as one named edit, which is discarded when no elevation changes.
 */
#include "edit/LinkElevations.h"

#include "base/Numbers.h"
#include "geo/ElevationNetwork.h"

#include <vector>

namespace zr {

namespace {

std::string Elevation(const TNode* n) {
    // Stored elevations are divided by 10000, so 123456 is shown as 12.3456.
    return n ? FormatGeneral(n->elev / 1e4, 15) : std::string();
}

} // namespace

TLinkElevationsModel::TLinkElevationsModel(TSketchPadWindow& w, TLinkValues& link, bool lockOut)
    : LockOut(lockOut), w_(w), link_(link) {}

std::string TLinkElevationsModel::AElevation() const {
    return Elevation(link_.AEnd);
}

std::string TLinkElevationsModel::BElevation() const {
    return Elevation(link_.BEnd);
}

bool TLinkElevationsModel::Interpolate() {
    if (!CanInterpolate()) return false;
    // The old values are kept to tell whether interpolation changed anything, so an unchanged link
    // leaves no edit.
    std::vector<std::int32_t> before;
    for (const TShapePoint* s : link_.ShapePoints)
        before.push_back(s->elev);
    TScopedEdit edit(w_.Document());
    edit.Name("Link Elevations");
    edit.Around(link_);
    LinkShapePointElevations(link_);
    bool changed = false;
    for (std::int32_t i = 0; i < link_.ShapePoints.Count(); ++i)
        changed = changed || link_.ShapePoints[i]->elev != before[static_cast<std::size_t>(i)];
    if (!changed) {
        edit.Discard();
        return false;
    }
    edit.Damage(link_.Bounds());
    return true;
}

} // namespace zr
