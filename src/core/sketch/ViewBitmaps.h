#pragma once
// "View Bitmaps" of the Width Status dialog's Legends tab: a browser of the numbered
// node symbols (node legend) or link textures (link legend) the program has loaded, so
// that the person can see which number draws what before typing it as an interval's
// size or width or a type's shape. The model holds the number shown; the Qt dialog
// shows the bitmap of that number.

#include "canvas/BitmapLibrary.h"

#include <string>

namespace zr {

class TViewBitmapsModel {
public:
    // `library` may be null (no bitmaps loaded).
    TViewBitmapsModel(const TBitmapLibrary* library, bool nodes);

    // "View Node Bitmaps" or "View Link Bitmaps".
    std::string Caption() const;
    bool Nodes() const { return nodes_; }

    // "Bitmap Number:", 1..240.
    int Number() const { return number_; }
    // Shows number n, kept within 1..240.
    void SetNumber(int n);
    // The bitmap of the number shown, or null when that number is empty.
    const TBitmap* Bitmap() const;
    // What the dialog writes under the picture: the file name and the size, or that
    // the number is empty.
    std::string Description() const;
    // The next number after (step 1) or before (step -1) the one shown that holds a
    // bitmap, going round; the number shown when no other does.
    int NextFilled(int step) const;
    // How many numbers hold a bitmap.
    int Filled() const;

private:
    TBitmapLibrary::Kind Kind() const {
        return nodes_ ? TBitmapLibrary::Kind::Node : TBitmapLibrary::Kind::Link;
    }

    const TBitmapLibrary* library_;
    bool nodes_;
    int number_ = 1;
};

} // namespace zr
