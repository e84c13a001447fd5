#pragma once
// The numbered bitmaps the program draws with, loaded once from the program's folder:
// node symbols "ZUVUzer<n>.bmp", polygon fill patterns "RIDOdir<n>.bmp" and link
// textures "DOVOriz<n>.bmp", for n = 1..240. A file that is missing or does not load
// leaves its number empty, silently. Link textures are kept only when their file holds
// 24-bit colour.

#include "canvas/Bitmap.h"

#include <array>
#include <filesystem>
#include <optional>

namespace zr {

class TBitmapLibrary {
public:
    static constexpr int Count = 240;
    enum class Kind { Node, Fill, Link };

    // Loads every numbered file of the three kinds found in `folder`, replacing what
    // was held. Returns how many bitmaps were loaded.
    int Load(const std::filesystem::path& folder);
    void Clear();

    // Bitmap n (1..240) of a kind, or null when that number is empty or out of range.
    const TBitmap* Get(Kind kind, int n) const;
    const TBitmap* Node(int n) const { return Get(Kind::Node, n); }
    const TBitmap* Fill(int n) const { return Get(Kind::Fill, n); }
    const TBitmap* Link(int n) const { return Get(Kind::Link, n); }

    // Puts a bitmap in place (tests and generated libraries); an empty one clears n.
    void Set(Kind kind, int n, TBitmap bitmap);

    // The file name of bitmap n of a kind, for example "ZUVUzer12.bmp".
    static std::string FileName(Kind kind, int n);

private:
    using Slots = std::array<std::optional<TBitmap>, Count>;
    Slots& SlotsOf(Kind kind);
    const Slots& SlotsOf(Kind kind) const;

    Slots nodes_, fills_, links_;
};

} // namespace zr
