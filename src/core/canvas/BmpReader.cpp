// BMP picture files.
//
// A BMP file is, all numbers little-endian:
//   File header, 14 bytes: "BM"; file size (4); two reserved words (2 + 2); offset of
//     the pixel rows from the start of the file (4).
//   Information header, starting with its own size (4):
//     12 bytes (the oldest form): width and height as unsigned 16-bit numbers,
//       planes (2, must be 1), bits per pixel (2); colour table entries are 3 bytes.
//     40 bytes and longer (52, 56, 108, 124 add colour masks, colour spaces and
//       profiles, which are not used here): width and height as signed 32-bit numbers
//       (a negative height means the rows run from the top down), planes (2), bits per
//       pixel (2), compression (4: 0 none, 3 colour masks; run-length compression is
//       not read), image size (4), two resolutions (4 + 4), colours used (4), colours
//       important (4); with compression 3 the red, green and blue masks follow (4 each;
//       inside the header when it is 52 bytes or longer, after it when it is 40);
//       colour table entries are 4 bytes (blue, green, red, unused).
//   Colour table, for 1, 4 and 8 bits per pixel: "colours used" entries, or when that
//     is 0, 2^bits entries or as many as fit before the pixel rows, whichever is less.
//     A pixel whose index lies beyond the table is black.
//   Pixel rows from the offset on, bottom row first unless the height is negative;
//     each row is padded to a multiple of 4 bytes. A pixel is a colour table index (1,
//     4, 8 bits, most significant bits first), a 16-bit value (5 bits each of red,
//     green and blue, or as the masks say), blue-green-red bytes (24 bits) or a 32-bit
//     value (blue, green, red, unused bytes, or as the masks say).
//
// Every count, size and offset is checked against the bytes actually there; a file
// that does not add up is refused as a whole.

#include "canvas/BmpReader.h"

#include <algorithm>
#include <bit>
#include <fstream>

namespace zr {

namespace {

std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8);
}

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    return U16(b, at) | (U16(b, at + 2) << 16);
}

// One channel described by a mask, widened to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(std::uint32_t m = 0) : mask(m) {
        if (m == 0) return;
        shift = std::countr_zero(m);
        bits = std::popcount(m >> shift);
        if (bits > 8) {
            shift += bits - 8; // keep the top eight bits
            bits = 8;
            mask = ((1u << 8) - 1) << shift;
        }
    }

    std::uint8_t Of(std::uint32_t v) const {
        if (bits == 0) return 0;
        const std::uint32_t x = (v & mask) >> shift;
        const std::uint32_t top = (1u << bits) - 1;
        return std::uint8_t((x * 255 + top / 2) / top);
    }
};

} // namespace

std::optional<BmpImage> ReadBmp(std::span<const std::uint8_t> b) {
    if (b.size() < 18 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
    const std::uint32_t dataOffset = U32(b, 10);
    const std::uint32_t headerSize = U32(b, 14);
    const std::size_t infoAt = 14;

    std::int64_t width = 0, height = 0;
    std::uint32_t bpp = 0, compression = 0, coloursUsed = 0;
    std::size_t tableAt = 0, tableEntry = 4;
    std::uint32_t masks[3] = {0, 0, 0};

    if (headerSize == 12) {
        if (b.size() < infoAt + 12) return std::nullopt;
        width = U16(b, infoAt + 4);
        height = U16(b, infoAt + 6);
        if (U16(b, infoAt + 8) != 1) return std::nullopt;
        bpp = U16(b, infoAt + 10);
        tableAt = infoAt + 12;
        tableEntry = 3;
    } else if (headerSize >= 40 && headerSize <= 1024) {
        if (b.size() < infoAt + headerSize) return std::nullopt;
        width = std::int32_t(U32(b, infoAt + 4));
        height = std::int32_t(U32(b, infoAt + 8));
        if (U16(b, infoAt + 12) != 1) return std::nullopt;
        bpp = U16(b, infoAt + 14);
        compression = U32(b, infoAt + 16);
        coloursUsed = U32(b, infoAt + 32);
        tableAt = infoAt + headerSize;
        if (compression == 3) {
            std::size_t maskAt = infoAt + 40;
            if (headerSize == 40) {
                tableAt += 12;
            }
            if (b.size() < maskAt + 12) return std::nullopt;
            for (int i = 0; i < 3; ++i)
                masks[i] = U32(b, maskAt + std::size_t(i) * 4);
        }
    } else {
        return std::nullopt;
    }

    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0 || width * height > MaxBmpPixels) return std::nullopt;
    switch (bpp) {
    case 1:
    case 4:
    case 8:
    case 24:
        if (compression != 0) return std::nullopt;
        break;
    case 16:
    case 32:
        if (compression != 0 && compression != 3) return std::nullopt;
        break;
    default:
        return std::nullopt;
    }
    if (compression == 0) {
        if (bpp == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
        if (bpp == 32) masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
    }
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]);

    // Colour table.
    std::uint32_t palette[256] = {};
    std::uint32_t paletteSize = 0;
    if (bpp <= 8) {
        const std::uint32_t most = 1u << bpp;
        paletteSize = coloursUsed == 0 || coloursUsed > most ? most : coloursUsed;
        if (tableAt > b.size()) return std::nullopt;
        // Writers that leave "colours used" at 0 often store fewer entries than the
        // depth allows; the table then ends where the pixel rows begin.
        if (coloursUsed == 0 && dataOffset > tableAt)
            paletteSize =
                std::min<std::uint32_t>(paletteSize, std::uint32_t((dataOffset - tableAt) / tableEntry));
        if (paletteSize == 0 || (b.size() - tableAt) / tableEntry < paletteSize) return std::nullopt;
        for (std::uint32_t i = 0; i < paletteSize; ++i) {
            const std::size_t at = tableAt + std::size_t(i) * tableEntry;
            palette[i] = MakeColour(b[at + 2], b[at + 1], b[at]);
        }
    }

    // Pixel rows.
    const std::uint64_t stride = ((std::uint64_t(width) * bpp + 31) / 32) * 4;
    if (dataOffset > b.size() || (b.size() - dataOffset) / stride < std::uint64_t(height))
        return std::nullopt;

    BmpImage image;
    image.bitsPerPixel = int(bpp);
    image.bitmap = TBitmap(std::int32_t(width), std::int32_t(height));
    for (std::int64_t row = 0; row < height; ++row) {
        const std::uint8_t* src = b.data() + dataOffset + std::size_t(row) * stride;
        const std::int32_t y = std::int32_t(topDown ? row : height - 1 - row);
        std::uint8_t* dst = image.bitmap.MutableRow(y);
        for (std::int64_t x = 0; x < width; ++x, dst += 3) {
            Colour c = 0;
            switch (bpp) {
            case 1:
            case 4:
            case 8: {
                const std::uint64_t bit = std::uint64_t(x) * bpp;
                const std::uint32_t index = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                c = index < paletteSize ? palette[index] : 0;
                break;
            }
            case 16: {
                const std::uint32_t v = std::uint32_t(src[x * 2]) | (std::uint32_t(src[x * 2 + 1]) << 8);
                c = MakeColour(red.Of(v), green.Of(v), blue.Of(v));
                break;
            }
            case 24:
                c = MakeColour(src[x * 3 + 2], src[x * 3 + 1], src[x * 3]);
                break;
            case 32: {
                const std::uint8_t* p = src + x * 4;
                const std::uint32_t v = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) |
                                        (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
                c = MakeColour(red.Of(v), green.Of(v), blue.Of(v));
                break;
            }
            }
            dst[0] = RedOf(c);
            dst[1] = GreenOf(c);
            dst[2] = BlueOf(c);
        }
    }
    return image;
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path,
                                                       std::uintmax_t limit) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > limit) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)))
        return std::nullopt;
    return bytes;
}

std::optional<BmpImage> ReadBmpFile(const std::filesystem::path& path) {
    // The largest picture at 32 bits per pixel, plus headers and a colour table.
    const auto bytes = ReadWholeFile(path, std::uintmax_t(MaxBmpPixels) * 4 + 4096);
    if (!bytes) return std::nullopt;
    return ReadBmp(*bytes);
}

std::vector<std::uint8_t> WriteBmp(const TBitmap& bitmap) {
    const std::uint32_t w = std::uint32_t(bitmap.Width()), h = std::uint32_t(bitmap.Height());
    const std::uint32_t stride = ((w * 24 + 31) / 32) * 4;
    const std::uint32_t dataSize = stride * h;
    std::vector<std::uint8_t> out;
    out.reserve(54 + dataSize);
    auto put16 = [&](std::uint32_t v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    };
    auto put32 = [&](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    out.push_back('B');
    out.push_back('M');
    put32(54 + dataSize);
    put32(0);
    put32(54);
    put32(40);
    put32(w);
    put32(h);
    put16(1);
    put16(24);
    put32(0);
    put32(dataSize);
    put32(2835); // 72 dots per inch
    put32(2835);
    put32(0);
    put32(0);
    for (std::uint32_t row = 0; row < h; ++row) {
        const std::uint8_t* src = bitmap.Row(std::int32_t(h - 1 - row));
        for (std::uint32_t x = 0; x < w; ++x) {
            out.push_back(src[x * 3 + 2]);
            out.push_back(src[x * 3 + 1]);
            out.push_back(src[x * 3]);
        }
        for (std::uint32_t pad = w * 3; pad < stride; ++pad)
            out.push_back(0);
    }
    return out;
}

} // namespace zr
