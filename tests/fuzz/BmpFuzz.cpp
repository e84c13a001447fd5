// BMP files: node symbols, fill patterns and link textures from the program's folder.
#include "canvas/BmpReader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto image = zr::ReadBmp({data, size});
    if (!image) return 0;
    // What was read is written and read back to the same pixels.
    const auto again = zr::ReadBmp(zr::WriteBmp(image->bitmap));
    if (!again || again->bitsPerPixel != 24 || !(again->bitmap == image->bitmap)) std::abort();
    return 0;
}
