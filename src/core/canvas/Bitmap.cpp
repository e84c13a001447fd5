/*
 * Implements the in-memory RGB picture. Constructors normalise the size and either fill a packed
 * buffer or adopt one. Every constructor, and every call that can change pixels, draws a fresh
 * identity from one process-wide counter. Copies get their own identity. Moves hand the source's
 * identity to the target and give the emptied source a new one, so no two live bitmaps hold the
 * same identity. BitmapChecksum hashes the size and then the rows with FNV-1a.
 */
#include "canvas/Bitmap.h"

#include <algorithm>
#include <atomic>

namespace zr {

namespace {

// Relaxed ordering is enough because only the uniqueness of each returned value matters. The first
// identity handed out is 1.
std::uint64_t NextIdentity() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

TBitmap::TBitmap() : identity_(NextIdentity()) {}

TBitmap::TBitmap(std::int32_t width, std::int32_t height, Colour fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), identity_(NextIdentity()) {
    // A zero on either axis empties both, so a 5-by-0 request gives 0 by 0 and the stored size
    // agrees with Empty().
    if (width_ == 0 || height_ == 0) width_ = height_ = 0;
    // The product is formed in size_t, so sizes like 40000 by 40000 (times 3 bytes) do not
    // overflow 32-bit arithmetic.
    pixels_.resize(std::size_t(width_) * std::size_t(height_) * 3);
    for (std::size_t i = 0; i < pixels_.size(); i += 3) {
        pixels_[i] = RedOf(fill);
        pixels_[i + 1] = GreenOf(fill);
        pixels_[i + 2] = BlueOf(fill);
    }
}

TBitmap::TBitmap(std::int32_t width, std::int32_t height, std::vector<std::uint8_t> rgb)
    : identity_(NextIdentity()) {
    // A 2-by-2 bitmap needs exactly 12 bytes. With 11 or 13 the bitmap stays 0 by 0 and `rgb` is
    // dropped.
    if (width <= 0 || height <= 0 || rgb.size() != std::size_t(width) * std::size_t(height) * 3) return;
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgb);
}

// A copy is a separate bitmap whose later changes must be told apart from the source's, so it
// takes a new identity.
TBitmap::TBitmap(const TBitmap& other)
    : width_(other.width_), height_(other.height_), pixels_(other.pixels_), identity_(NextIdentity()) {}

TBitmap& TBitmap::operator=(const TBitmap& other) {
    if (this != &other) {
        width_ = other.width_;
        height_ = other.height_;
        pixels_ = other.pixels_;
        Touch();
    }
    return *this;
}

// The pixels themselves move, so the identity goes with them. The emptied source is renumbered so
// it never shares the moved identity.
TBitmap::TBitmap(TBitmap&& other) noexcept
    : width_(other.width_), height_(other.height_), pixels_(std::move(other.pixels_)),
      identity_(other.identity_) {
    other.width_ = other.height_ = 0;
    other.pixels_.clear();
    other.identity_ = NextIdentity();
}

TBitmap& TBitmap::operator=(TBitmap&& other) noexcept {
    if (this != &other) {
        width_ = other.width_;
        height_ = other.height_;
        pixels_ = std::move(other.pixels_);
        identity_ = other.identity_;
        other.width_ = other.height_ = 0;
        other.pixels_.clear();
        other.identity_ = NextIdentity();
    }
    return *this;
}

void TBitmap::Touch() {
    identity_ = NextIdentity();
}

Colour TBitmap::Pixel(std::int32_t x, std::int32_t y) const {
    // Reads outside the bitmap give colour 0, the same value an in-range pixel of colour 0 gives.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const std::uint8_t* p = Row(y) + std::size_t(x) * 3;
    return MakeColour(p[0], p[1], p[2]);
}

void TBitmap::SetPixel(std::int32_t x, std::int32_t y, Colour c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = pixels_.data() + (std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 3;
    p[0] = RedOf(c);
    p[1] = GreenOf(c);
    p[2] = BlueOf(c);
    // Renumbering after the write lets a device's converted copy notice the change.
    Touch();
}

std::uint8_t* TBitmap::MutableRow(std::int32_t y) {
    // The identity changes when the row is handed out, whether or not the caller writes. y is not
    // checked, so callers keep 0 <= y < Height().
    Touch();
    return pixels_.data() + std::size_t(y) * std::size_t(width_) * 3;
}

std::uint32_t BitmapChecksum(const TBitmap& bitmap) {
    std::uint32_t h = 2166136261u;
    auto mix = [&h](std::uint8_t byte) { h = (h ^ byte) * 16777619u; };
    // Width and height are mixed interleaved, low byte first, so a 3-by-5 and a 5-by-3 bitmap with
    // the same bytes hash differently.
    for (int shift = 0; shift < 32; shift += 8) {
        mix(std::uint8_t(std::uint32_t(bitmap.Width()) >> shift));
        mix(std::uint8_t(std::uint32_t(bitmap.Height()) >> shift));
    }
    for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* row = bitmap.Row(y);
        // Only the packed bytes of each row are hashed, three per pixel, rows from the top.
        for (std::int32_t i = 0; i < bitmap.Width() * 3; ++i)
            mix(row[i]);
    }
    return h;
}

} // namespace zr
