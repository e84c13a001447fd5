#pragma once
// Decoding JPEG background pictures.

#include "canvas/Bitmap.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace zr {

// Largest picture accepted, in pixels.
inline constexpr std::int64_t MaxJpegPixels = std::int64_t(1) << 27;

// The picture in `bytes`, or nothing when they are not a JPEG picture the decoder can
// read in full, or it is larger than MaxJpegPixels.
std::optional<TBitmap> DecodeJpeg(std::span<const std::uint8_t> bytes);
std::optional<TBitmap> ReadJpegFile(const std::filesystem::path& path);

} // namespace zr
