/*
 * Lets the bitmap browser step through the numbered node or link bitmaps of one library, holding
 * only the number shown and reading each bitmap on demand. Every lookup returns nothing when the
 * library is null.
 */
#include "sketch/ViewBitmaps.h"

#include <algorithm>

namespace zr {

TViewBitmapsModel::TViewBitmapsModel(const TBitmapLibrary* library, bool nodes)
    : library_(library), nodes_(nodes) {}

std::string TViewBitmapsModel::Caption() const {
    return nodes_ ? "View Node Bitmaps" : "View Link Bitmaps";
}

void TViewBitmapsModel::SetNumber(int n) {
    number_ = std::clamp(n, 1, TBitmapLibrary::Count);
}

const TBitmap* TViewBitmapsModel::Bitmap() const {
    return library_ ? library_->Get(Kind(), number_) : nullptr;
}

std::string TViewBitmapsModel::Description() const {
    const std::string name = TBitmapLibrary::FileName(Kind(), number_);
    const TBitmap* b = Bitmap();
    if (!b) return name + ": none loaded";
    return name + ": " + std::to_string(b->Width()) + " x " + std::to_string(b->Height());
}

int TViewBitmapsModel::NextFilled(int step) const {
    if (!library_) return number_;
    const int count = TBitmapLibrary::Count;
    for (int i = 1; i < count; ++i) {
        // Wraps around in 1..Count: from number 1 with step -1, i = 1 gives ((0 - 1) % Count +
        // Count) % Count + 1 = Count. The loop visits every other number once.
        const int n = ((number_ - 1 + (step < 0 ? -i : i)) % count + count) % count + 1;
        if (library_->Get(Kind(), n)) return n;
    }
    return number_;
}

int TViewBitmapsModel::Filled() const {
    int filled = 0;
    for (int n = 1; library_ && n <= TBitmapLibrary::Count; ++n)
        if (library_->Get(Kind(), n)) ++filled;
    return filled;
}

} // namespace zr
