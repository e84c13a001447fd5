#pragma once
// A picture held in memory: 24-bit RGB pixels, rows from the top. Node symbols, fill
// patterns, link textures, their rotated stamps and background pictures are all kept
// this way, whatever their file held.
//
// Every bitmap carries an identity that changes whenever its pixels change, so that a
// drawing device can keep a converted copy of it and know when the copy is stale.

#include "canvas/Colour.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zr {

class TBitmap {
public:
    TBitmap();
    // A bitmap of the given size filled with `fill`. Sizes below zero count as zero.
    TBitmap(std::int32_t width, std::int32_t height, Colour fill = 0);
    // A bitmap over `rgb` (three bytes per pixel, rows from the top); an empty bitmap
    // when the sizes do not match.
    TBitmap(std::int32_t width, std::int32_t height, std::vector<std::uint8_t> rgb);
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);
    TBitmap(TBitmap&& other) noexcept;
    TBitmap& operator=(TBitmap&& other) noexcept;

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    // Changes whenever the pixels change; never shared by two bitmaps.
    std::uint64_t Identity() const { return identity_; }

    // Pixels outside the bitmap read as 0 and are not written.
    Colour Pixel(std::int32_t x, std::int32_t y) const;
    void SetPixel(std::int32_t x, std::int32_t y, Colour c);
    // The colour that transparent drawing leaves out: the bottom-left pixel.
    Colour TransparentColour() const { return Pixel(0, height_ - 1); }

    // Raw rows, three bytes (red, green, blue) per pixel, no padding.
    const std::uint8_t* Row(std::int32_t y) const {
        return pixels_.data() + std::size_t(y) * std::size_t(width_) * 3;
    }
    std::uint8_t* MutableRow(std::int32_t y);

    friend bool operator==(const TBitmap& a, const TBitmap& b) {
        return a.width_ == b.width_ && a.height_ == b.height_ && a.pixels_ == b.pixels_;
    }

private:
    void Touch();

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t identity_;
};

// A checksum of the size and pixels (FNV-1a), to tell bitmaps apart in logs.
std::uint32_t BitmapChecksum(const TBitmap& bitmap);

} // namespace zr
