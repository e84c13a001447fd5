#pragma once
// The "Link Elevations" dialog without its widgets: the elevations of the link's two
// nodes, the lock that keeps its shape points out of elevation calculations (a copy
// the Link Entity dialog holds and writes on its own OK), and the interpolation of
// the shape points' elevations along the link, which acts at once.

#include "sketch/SketchPadWindow.h"

#include <string>

namespace zr {

class TLinkElevationsModel {
public:
    TLinkElevationsModel(TSketchPadWindow& w, TLinkValues& link, bool lockOut);
    static constexpr const char* kCaption = "Link Elevations";

    // "A Node Elevation:", "B Node Elevation:" in elevation units (empty for the
    // window's link template, which has no nodes).
    std::string AElevation() const;
    std::string BElevation() const;
    // "Lock-out shape points from elevation calculations".
    bool LockOut = false;
    // "Interpolate Shape Point Elevations": offered for a link with both nodes; sets
    // every shape point's elevation by its place between the two nodes, at once and
    // in one edit. Returns whether any elevation changed.
    bool CanInterpolate() const { return link_.AEnd && link_.BEnd; }
    bool Interpolate();

private:
    TSketchPadWindow& w_;
    TLinkValues& link_;
};

} // namespace zr
