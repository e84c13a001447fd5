#pragma once
// The picture size written at the start of a metafile, read without playing it.
//
// Enhanced metafile (EMF): the first record is the header, record type 1, its size at
// byte 4; bytes 8..23 hold rclBounds, the inclusive bounding rectangle of the picture
// in device pixels (four little-endian 32-bit integers: left, top, right, bottom);
// bytes 40..43 are the signature " EMF" (0x464D4520).
//
// Windows metafile with a placeable header: the key 0x9AC6CDD7 at byte 0, a 16-bit
// handle, the bounding box as four little-endian 16-bit signed integers (left, top,
// right, bottom) in metafile units, and the units per inch (16-bit) at byte 14. The
// size in pixels is the box at 96 pixels per inch. A plain Windows metafile carries
// no size and is not accepted here.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace zr {

// Width and height in pixels, or nullopt when the bytes are no metafile with a usable
// size (both between 1 and 1,000,000).
std::optional<std::array<std::int32_t, 2>> MetafileSize(std::span<const std::uint8_t> bytes);
// The same for the start of a file (nullopt when it cannot be read).
std::optional<std::array<std::int32_t, 2>> ReadMetafileSize(const std::filesystem::path& path);

} // namespace zr
