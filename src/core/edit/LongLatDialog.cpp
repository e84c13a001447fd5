/*
 * The model behind the point longitude/latitude/elevation dialog. Stored integers become decimal
 * text: longitude and latitude are held in units of 1e-7 degree and elevation in units of 1e-4. OK
 * reads the three fields back as expressions, evaluated against the node when the point is one,
 * range-checks them and rounds them into Result. When apply is set, OK also writes them to the
 * point in one scoped edit and refreshes the long/lat copy in the point's hash cell. Compute
 * instead takes long/lat from the point's position and refreshes only those two fields.
 */
#include "edit/LongLatDialog.h"

#include "base/Numbers.h"
#include "base/Round.h"
#include "calc/NetworkEnvironment.h"
#include "geo/LongLatNetwork.h"
#include "model/PolygonList.h"

#include <array>
#include <cstdio>

namespace zr {

namespace {

// Two decimals for the lengths in Owners and LinkText, e.g. 3.14159 gives "3.14"; snprintf never
// writes past the 64-byte buffer.
std::string Fixed2(double v) {
    std::array<char, 64> buf{};
    std::snprintf(buf.data(), buf.size(), "%.2f", v);
    return buf.data();
}

} // namespace

TLongLatModel::TLongLatModel(TSketchPadWindow& w, TNetworkPoint& point, bool apply)
    : w_(w), point_(point), apply_(apply) {
    // Only a node carries the feature flag, so a shape point loads it as false.
    const TNode* n = point_.AsNode();
    Load({point_.long_, point_.lat, point_.elev, n && n->IsFeature});
}

void TLongLatModel::Load(const TLongLatValues& v) {
    // Scales stored units to the shown ones, e.g. a stored longitude of 1234567890 shows as
    // 123.456789. Result takes the same values, so a caller reading it before OK gets what was
    // loaded.
    Longitude = FormatGeneral(v.long_ / 1e7, 15);
    Latitude = FormatGeneral(v.lat / 1e7, 15);
    Elevation = FormatGeneral(v.elev / 1e4, 15);
    FeaturePoint = v.feature;
    Result = v;
}

std::string TLongLatModel::Caption() const {
    return IsNode() ? "Node Longitude/Latitude/Elevation" : "Shape Point Longitude/Latitude/Elevation";
}

std::vector<std::string> TLongLatModel::Owners() const {
    std::vector<std::string> out;
    // A point in no polygon has no owners and gives an empty list.
    if (!point_.YourPolygonList) return out;
    for (std::int32_t i = 0; i < point_.YourPolygonList->Count(); ++i) {
        const TNode* owner = point_.YourPolygonList->Owner(i);
        const TMyPolygonList* chain = owner->MyPolygonList.get();
        // An owner without its own polygon chain cannot place the point, so it is skipped.
        if (!chain) continue;
        out.push_back(std::to_string(chain->NetOrder(&point_)) + ": " + owner->alabel.str() + " [" +
                      Fixed2(chain->Perimeter(false, &point_, w_.NetworkScale)) + "]");
    }
    return out;
}

TLink* TLongLatModel::Link() const {
    const TShapePoint* s = point_.AsShapePoint();
    return s ? s->MyLink : nullptr;
}

std::string TLongLatModel::LinkText() const {
    const TShapePoint* s = point_.AsShapePoint();
    if (!s || !s->MyLink || !s->MyLink->LinkData) return {};
    const TLinkValues& l = *s->MyLink->LinkData;
    return std::to_string(l.ShapePoints.IndexOf(s) + 1) + ": " + l.alabel.str() + " [" +
           Fixed2(s->MyLink->LengthTo(s, w_.NetworkScale)) + "]";
}

std::string TLongLatModel::ComputeCaption() const {
    static const char* const kMethods[] = {"(Interpolation)", "(Linear)", "(Mercator)", "(Lambert)"};
    const int m = w_.Settings.ProjectionMethod;
    // A projection method outside 0-3 leaves the caption without a suffix.
    return std::string("Compute Long/Lat from XY ") + (m >= 0 && m <= 3 ? kMethods[m] : "");
}

TExpected<void> TLongLatModel::Compute() {
    // The edit is opened around the point before SetLongLat changes it.
    TScopedEdit edit(w_.Document());
    edit.Name("Long/Lat");
    edit.Around(point_);
    const bool set = SetLongLat(point_, w_.Document().Hash, w_.Settings);
    // A failed computation discards the edit, so no empty undo step remains; the fields are
    // refreshed either way, and elevation is never touched.
    if (!set) edit.Discard();
    Longitude = FormatGeneral(point_.long_ / 1e7, 15);
    Latitude = FormatGeneral(point_.lat / 1e7, 15);
    if (!set) return TError{0, "Longitude and latitude not reset."};
    return {};
}

std::vector<TError> TLongLatModel::Ok() {
    TNetworkEnvironment env(w_.Document(), w_);
    ExpressionValues values{};
    ExpressionStrings strings{};
    if (const TNode* n = point_.AsNode()) {
        env.SetNode(n);
        env.LoadElement(values, strings);
    }
    auto read = [&](const std::string& text) -> std::optional<double> {
        // A copy, because EvaluateExpression is given a modifiable string; a blank field counts as
        // invalid even when its evaluation succeeds.
        std::string t = text;
        const ExpressionResult r = EvaluateExpression(t, values, env, &strings);
        if (!r.Ok() || TrimBlanks(text).empty()) return std::nullopt;
        return r.value;
    };
    const auto lon = read(Longitude), lat = read(Latitude), elev = read(Elevation);
    // Ranges: longitude in (-180, 180], latitude in [-90, 90], elevation strictly within ±100000.
    // A NaN fails every comparison and is flagged; the per-field flags mark which fields to show
    // as wrong.
    Invalid[0] = !lon || !(*lon > -180 && *lon <= 180);
    Invalid[1] = !lat || !(*lat >= -90 && *lat <= 90);
    Invalid[2] = !elev || !(*elev > -100000 && *elev < 100000);
    std::vector<TError> errors;
    if (Invalid[0] || Invalid[1]) errors.push_back({0, "Error in longitude or latitude."});
    if (Invalid[2]) errors.push_back({0, "Error in elevation"});
    if (!errors.empty()) return errors;
    // Rounds into stored units, e.g. a latitude of 45.1234567 becomes 451234567.
    Result = {Round(*lon * 1e7), Round(*lat * 1e7), Round(*elev * 1e4), FeaturePoint};
    // Without apply the point stays unchanged and the caller takes Result.
    if (!apply_) return {};
    TNetworkDocument& doc = w_.Document();
    TScopedEdit edit(doc);
    edit.Name("Long/Lat");
    edit.Around(point_);
    point_.long_ = Result.long_;
    point_.lat = Result.lat;
    point_.elev = Result.elev;
    if (TNode* n = point_.AsNode()) n->IsFeature = FeaturePoint;
    // The hash cell keeps its own long/lat copy, so it is updated after the point's fields are
    // set.
    if (THashEntry* cell = doc.Hash.CellOf(point_)) cell->updatelonglat(point_);
    edit.Damage(TRect::Point(point_.x_cent, point_.y_cent));
    return {};
}

} // namespace zr
