/*
 * Keeps three fixed arrays of 240 optional bitmaps, one per kind, where public number n sits at
 * index n-1. Load empties every slot, then tries each numbered file of each kind in the folder. It
 * skips files that do not read or are empty, and link files not stored at 24 bits. Get and Set
 * ignore numbers outside 1..240, and no held bitmap is ever empty.
 */
#include "canvas/BitmapLibrary.h"

#include "base/Numbers.h"
#include "canvas/BmpReader.h"

namespace zr {

std::string TBitmapLibrary::FileName(Kind kind, int n) {
    const char* stem = kind == Kind::Node ? "ZUVUzer" : kind == Kind::Fill ? "RIDOdir" : "DOVOriz";
    // The stem is joined with the number, so Fill 7 gives "RIDOdir7.bmp".
    return stem + IntToStr(n) + ".bmp";
}

TBitmapLibrary::Slots& TBitmapLibrary::SlotsOf(Kind kind) {
    return kind == Kind::Node ? nodes_ : kind == Kind::Fill ? fills_ : links_;
}

const TBitmapLibrary::Slots& TBitmapLibrary::SlotsOf(Kind kind) const {
    return kind == Kind::Node ? nodes_ : kind == Kind::Fill ? fills_ : links_;
}

void TBitmapLibrary::Clear() {
    for (Kind kind : {Kind::Node, Kind::Fill, Kind::Link})
        for (auto& slot : SlotsOf(kind))
            slot.reset();
}

int TBitmapLibrary::Load(const std::filesystem::path& folder) {
    // Clearing first means a file removed since the last load leaves its number empty instead of
    // keeping the old picture.
    Clear();
    int loaded = 0;
    for (Kind kind : {Kind::Node, Kind::Fill, Kind::Link}) {
        Slots& slots = SlotsOf(kind);
        for (int n = 1; n <= Count; ++n) {
            auto image = ReadBmpFile(folder / FileName(kind, n));
            if (!image || image->bitmap.Empty()) continue;
            if (kind == Kind::Link && image->bitsPerPixel != 24) continue;
            slots[std::size_t(n - 1)] = std::move(image->bitmap);
            ++loaded;
        }
    }
    return loaded;
}

const TBitmap* TBitmapLibrary::Get(Kind kind, int n) const {
    if (n < 1 || n > Count) return nullptr;
    const auto& slot = SlotsOf(kind)[std::size_t(n - 1)];
    return slot ? &*slot : nullptr;
}

void TBitmapLibrary::Set(Kind kind, int n, TBitmap bitmap) {
    if (n < 1 || n > Count) return;
    auto& slot = SlotsOf(kind)[std::size_t(n - 1)];
    // Clearing on an empty bitmap keeps the rule Load also follows: a filled slot never holds an
    // empty bitmap.
    if (bitmap.Empty())
        slot.reset();
    else
        slot = std::move(bitmap);
}

} // namespace zr
