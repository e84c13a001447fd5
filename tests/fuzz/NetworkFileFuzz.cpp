// Network files from anywhere: the reader must refuse or clamp, never crash, hang or
// run away with memory; whatever it accepts it must be able to write again.
#include "files/NetworkFile.h"
#include "sketch/SketchPadWindow.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zr::TSketchPadWindow window;
    zr::TReadOptions options;
    options.today = {2026, 12, 12};
    options.load = [](bool, int, const std::string&) { return true; };
    const auto r = zr::ReadNetworkText(std::string(reinterpret_cast<const char*>(data), size),
                                       window.Document(), window.Settings, options);
    if (r.status != zr::fsReadError) (void)zr::NetworkText(window.Document(), window.Settings, nullptr, 9);
    return 0;
}
