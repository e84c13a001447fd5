#pragma once
// Reading and writing BMP picture files (node symbols, fill patterns, link textures).

#include "canvas/Bitmap.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace zr {

struct BmpImage {
    TBitmap bitmap;
    // Bits per pixel as stored in the file (1, 4, 8, 16, 24 or 32).
    int bitsPerPixel = 0;
};

// Largest picture accepted, in pixels; larger files are refused rather than allocated.
inline constexpr std::int64_t MaxBmpPixels = std::int64_t(1) << 26;

// The picture in `bytes`, or nothing when they are not a BMP file this reader knows
// or are damaged in any way.
std::optional<BmpImage> ReadBmp(std::span<const std::uint8_t> bytes);
std::optional<BmpImage> ReadBmpFile(const std::filesystem::path& path);

// A 24-bit uncompressed BMP file of `bitmap`.
std::vector<std::uint8_t> WriteBmp(const TBitmap& bitmap);

// The whole of a file, or nothing when it cannot be read or is larger than `limit`.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path,
                                                       std::uintmax_t limit);

} // namespace zr
