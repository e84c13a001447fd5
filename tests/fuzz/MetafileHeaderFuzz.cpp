// The size in a metafile's header (background metafiles).
#include "canvas/MetafileHeader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto s = zr::MetafileSize({data, size});
    if (s && ((*s)[0] < 1 || (*s)[1] < 1)) std::abort();
    return 0;
}
