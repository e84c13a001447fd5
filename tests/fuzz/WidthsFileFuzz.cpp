// A widths file (.wdt) is outside data: it may come from another machine, an older
// program or an editor. Reading one either takes it whole or leaves the settings as
// they were, and what was taken writes out in a form that reads back to itself.
#include "files/SettingsSections.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const zr::TWindowSettings fresh;
    zr::TWindowSettings s;
    if (zr::ReadWidthsFileText(text, s) != zr::fsOk) {
        if (!(s == fresh)) std::abort();
        return 0;
    }
    // Bounds written in the file's real format may lose their last digits once; after
    // that the text is a fixed point.
    const std::string once = zr::WidthsFileText(s);
    zr::TWindowSettings again;
    if (zr::ReadWidthsFileText(once, again) != zr::fsOk) std::abort();
    if (zr::WidthsFileText(again) != once) std::abort();
    for (std::size_t t = 1; t <= 10; ++t)
        if (again.wd.linkcriterion[t].size() > 255 || again.wd.nodecriterion[t].size() > 255) std::abort();
    return 0;
}
