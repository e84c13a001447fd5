#pragma once
// The point longitude/latitude/elevation dialog without its widgets: the three values
// as typed expressions, where the point lies, the polygons and the link it belongs to,
// and the single-point long/lat computation.

#include "base/Expected.h"
#include "sketch/SketchPadWindow.h"

#include <array>
#include <string>
#include <vector>

namespace zr {

class TLongLatModel {
public:
    TLongLatModel(TSketchPadWindow& w, TNetworkPoint& point);
    static constexpr const char* kMessageCaption = "Long/Lat";

    // "Node Longitude/Latitude/Elevation" or "Shape Point Longitude/Latitude/Elevation".
    std::string Caption() const;
    bool IsNode() const { return point_.AsNode() != nullptr; }
    // "Longitude:" and "Latitude:" in degrees, "Elevation:" in its units.
    std::string Longitude, Latitude, Elevation;
    std::array<bool, 3> Invalid{};
    // "Exclude node as triangle vertex in elevation calculations" (nodes only).
    bool FeaturePoint = false;
    std::string X() const { return std::to_string(point_.x_cent); }
    std::string Y() const { return std::to_string(point_.y_cent); }
    // "Owners:": per polygon holding the point, its place in the outline, the owner's
    // label and the outline length up to the point.
    std::vector<std::string> Owners() const;
    // "Link:" of a shape point: its place in the link, the link's label and the length
    // from the A node to it; empty for a node.
    std::string LinkText() const;
    TLink* Link() const;
    // The compute button's caption, naming the window's method.
    std::string ComputeCaption() const;
    // The point's long/lat computed from its position at once (the fields follow);
    // "Longitude and latitude not reset." when nothing could be computed.
    TExpected<void> Compute();
    // OK: the three fields read as expressions and checked; on success the point takes
    // them (one edit). Otherwise the messages to show.
    std::vector<TError> Ok();

private:
    TSketchPadWindow& w_;
    TNetworkPoint& point_;
};

} // namespace zr
