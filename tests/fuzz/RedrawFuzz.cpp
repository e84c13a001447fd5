// Drawing networks read from anywhere: styles, widths, intervals, criteria, polygon
// styles and overrides come from the file and must never make the drawing crash,
// overflow or run away.
#include "canvas/RecordingCanvas.h"
#include "files/NetworkFile.h"
#include "sketch/NodeLinkDraw.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zr::TSketchPadWindow window;
    zr::TReadOptions options;
    options.today = {2026, 12, 12};
    options.load = [](bool, int, const std::string&) { return true; };
    const auto r = zr::ReadNetworkText(std::string(reinterpret_cast<const char*>(data), size),
                                       window.Document(), window, window.Settings, options);
    if (r.status == zr::fsReadError) return 0;
    for (bool penPlot : {false, true}) {
        zr::RecordingCanvas canvas;
        zr::TPaintSession session;
        zr::PaintNetwork(canvas, window, {-400000, -400000, 400000, 400000}, penPlot, false, 0, 0, 1.0 / 16,
                         session);
    }
    return 0;
}
