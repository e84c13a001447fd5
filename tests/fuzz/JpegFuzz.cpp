// JPEG background pictures.
#include "canvas/JpegReader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bitmap = zr::DecodeJpeg({data, size});
    // A decoder that reports success must return a picture with pixels; a refusal is fine.
    if (bitmap && bitmap->Empty()) std::abort();
    return 0;
}
