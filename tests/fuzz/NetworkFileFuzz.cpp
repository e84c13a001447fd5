// Network files from anywhere: the reader must refuse or clamp, never crash, hang or
// run away with memory; whatever it accepts it must be able to write again, in the
// current version and in an earlier one. The same bytes are also appended to a
// network, which must come out of a refused append as it went in.
#include "files/NetworkFile.h"
#include "sketch/SketchPadWindow.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    zr::TReadOptions options;
    options.today = {2026, 12, 12};
    options.load = [](bool, int, const std::string&) { return true; };

    zr::TSketchPadWindow window;
    const auto r = zr::ReadNetworkText(text, window.Document(), window, window.Settings, options);
    if (r.status != zr::fsReadError) {
        (void)zr::NetworkText(window.Document(), window, window.Settings, r.PolygonSearchNode, 9);
        (void)zr::NetworkText(window.Document(), window, window.Settings, r.PolygonSearchNode, 5);
    }

    zr::TSketchPadWindow base;
    base.Document().NodeDef.Type(1).ename = "Node";
    base.Document().Hash.InsertNode(0, 0, 0, false);
    const std::string before = zr::NetworkText(base.Document(), base, base.Settings, nullptr, 9);
    options.append = true;
    options.useAppendedSystemValues = [] { return true; };
    const auto a = zr::ReadNetworkText(text, base.Document(), base, base.Settings, options);
    if (a.status == zr::fsReadError &&
        zr::NetworkText(base.Document(), base, base.Settings, nullptr, 9) != before)
        std::abort(); // a refused append changed the network
    return 0;
}
