// Date and time text typed by users and read from network files and reports.
#include "base/Numbers.h"
#include "schema/EntityClasses.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const zr::CivilTime today{2026, 12, 12};
    for (char format : {'D', 'X', 'T'}) {
        const auto dt = zr::ParseDateTimeText(text, format, zr::MyDateTime{}, today);
        if (!dt) continue;
        // What was read is written and read back to the same value.
        const std::string again = zr::DateTimeText(*dt, format);
        const auto back = zr::ParseDateTimeText(again, format, zr::MyDateTime{}, today);
        if (!back || !(*back == *dt)) std::abort();
    }
    // The number readers take the same kind of text.
    (void)zr::ParseReal(text);
    (void)zr::ParseInteger(text);
    return 0;
}
