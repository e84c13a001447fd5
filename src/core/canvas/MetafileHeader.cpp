/*
 * Reads little-endian fields at fixed offsets of a metafile's first bytes and turns the picture
 * bounds into a pixel size, without interpreting any records; Sized applies one range check to
 * both formats.
 */
#include "canvas/MetafileHeader.h"

#include <fstream>
#include <vector>

namespace zr {

namespace {

constexpr std::int64_t kLargest = 1000000;

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}
std::int32_t I32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::int32_t>(U32(b, at));
}
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::int16_t I16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::int16_t>(U16(b, at));
}

std::optional<std::array<std::int32_t, 2>> Sized(std::int64_t w, std::int64_t h) {
    if (w < 1 || h < 1 || w > kLargest || h > kLargest) return std::nullopt;
    return std::array<std::int32_t, 2>{static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
}

} // namespace

std::optional<std::array<std::int32_t, 2>> MetafileSize(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 44 && U32(bytes, 0) == 1 && U32(bytes, 40) == 0x464D4520) {
        if (U32(bytes, 4) < 88) return std::nullopt; // shorter than any EMF header
        // Coordinates are widened to 64 bits before subtracting, so even left INT32_MIN and right
        // INT32_MAX give a difference that fits, which Sized then refuses.
        const std::int64_t left = I32(bytes, 8), top = I32(bytes, 12);
        const std::int64_t right = I32(bytes, 16), bottom = I32(bytes, 20);
        // The bounds are inclusive: left 0 and right 99 give a width of 100.
        return Sized(right - left + 1, bottom - top + 1);
    }
    if (bytes.size() >= 22 && U32(bytes, 0) == 0x9AC6CDD7) {
        const std::int64_t inch = U16(bytes, 14);
        if (inch == 0) return std::nullopt;
        const std::int64_t w = std::int64_t{I16(bytes, 10)} - I16(bytes, 6);
        const std::int64_t h = std::int64_t{I16(bytes, 12)} - I16(bytes, 8);
        // Integer division truncates: a box 1440 units wide at 1440 units per inch gives 96
        // pixels, and one narrower than inch/96 units gives 0, which Sized refuses; the absolute
        // value also counts a box given right to left.
        auto px = [&](std::int64_t units) { return (units < 0 ? -units : units) * 96 / inch; };
        return Sized(px(w), px(h));
    }
    return std::nullopt;
}

std::optional<std::array<std::int32_t, 2>> ReadMetafileSize(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> head(64);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    // Trimming to gcount lets MetafileSize's length checks see a short file's real size; 64 bytes
    // cover the fields of both headers.
    head.resize(static_cast<std::size_t>(in.gcount()));
    return MetafileSize(head);
}

} // namespace zr
