// Long/lat and elevation commands on networks from anywhere: whatever positions,
// long/lat, elevations and settings a file brings, the commands must finish, keep
// every position on the plane and leave a sound network.
//
// Input: one byte of switches (bits 0-1 the projection method, 2 only zeros, 3 only
// frees, 4 direct instead of inverse, 5-6 the elevation method, 7 lock out), then a
// network file.
#include "files/NetworkFile.h"
#include "geo/ElevationNetwork.h"
#include "geo/LongLatNetwork.h"
#include "model/CheckNetwork.h"
#include "sketch/SketchPadWindow.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t switches = data[0];
    zr::TSketchPadWindow window;
    zr::TReadOptions options;
    options.today = {2026, 12, 12};
    options.load = [](bool, int, const std::string&) { return true; };
    const auto r = zr::ReadNetworkText(std::string(reinterpret_cast<const char*>(data + 1), size - 1),
                                       window.Document(), window, window.Settings, options);
    if (r.status == zr::fsReadError) return 0;
    zr::THashTable& hash = window.Document().Hash;
    zr::TWindowSettings& s = window.Settings;
    // The reader's own soundness is its fuzz target's business; here only what the
    // commands do to a sound network counts.
    const bool soundBefore = zr::CheckNetwork(hash).empty();

    // The first node with long or lat set anchors the projection.
    hash.ForEachNode([&](const zr::THashEntry&, zr::TNode& n) {
        if (!s.PivotNodeName.empty() || !n.IsDrawnN || (n.long_ == 0 && n.lat == 0)) return;
        n.alabel = "pivot";
        s.PivotNodeName = "pivot";
    });
    s.ProjectionMethod = switches & 3;
    s.ProjectionZeros = (switches & 4) != 0;
    s.OnlyFreeNodes = (switches & 8) != 0;
    if (switches & 16)
        zr::ComputeXYFromLongLat(window.Document(), s);
    else
        zr::ComputeLongLatFromXY(window.Document(), s);
    s.SecondNodeName = s.PivotNodeName;
    zr::EstimatePixelsPerDegree(hash, s);

    s.ElevationMethod = (switches >> 5) & 3;
    s.ElevationLockOutNodes = (switches & 128) != 0;
    s.ElevationUseShape = s.ElevationCalculateShape = true;
    zr::ScriptedMessageHost host;
    zr::CalculateElevations(window.Document(), s, &host);

    bool onPlane = true;
    hash.ForEachPoint([&](const zr::THashEntry&, const zr::TNetworkPoint& p) {
        onPlane &= std::abs(p.x_cent) <= zr::kCoordinateLimit && std::abs(p.y_cent) <= zr::kCoordinateLimit;
    });
    if (!onPlane || (soundBefore && !zr::CheckNetwork(hash).empty())) std::abort();
    return 0;
}
