#pragma once
// The bundled sample network and the read options the tests open it with: a fixed
// today, and every picture accepted.
#include "files/NetworkFile.h"

#include <filesystem>
#include <string>

namespace zr::testing {

inline const std::string kSampleNetwork =
    (std::filesystem::path(ZR_SOURCE_DIR) / "samples" / "sample.dta").string();

inline TReadOptions SampleReadOptions() {
    TReadOptions o;
    o.today = {2026, 12, 13};
    o.load = [](bool, int, const std::string&) { return true; };
    return o;
}

} // namespace zr::testing
