#pragma once
// The point longitude/latitude/elevation dialog without its widgets: the three values
// as typed expressions, where the point lies, the polygons and the link it belongs to,
// and the single-point long/lat computation.

#include "base/Expected.h"
#include "sketch/SketchPadWindow.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zr {

// The values the dialog edits, as stored.
struct TLongLatValues {
    std::int32_t long_ = 0, lat = 0, elev = 0;
    bool feature = false;
};

class TLongLatModel {
public:
    // With `apply`, OK writes the values to the point; without, OK leaves them in
    // Result for a caller holding working copies (the Node Entity dialog).
    TLongLatModel(TSketchPadWindow& w, TNetworkPoint& point, bool apply = true);
    // Shows working copies instead of the point's own values.
    void Load(const TLongLatValues& values);
    TLongLatValues Result;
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
    bool apply_;
};

} // namespace zr
