#pragma once
// The window list: a 1-based registry of at most 100 sketch pad windows. A window's
// index (MyIndex) is its position here; closing a window moves the later ones down.
// The registry lives in the application context, not in a global, so tests create
// and discard as many as they like.

#include "sketch/SketchPadWindow.h"

#include <memory>
#include <vector>

namespace zr {

class TWindowRegistry {
public:
    static constexpr int kMaxWindows = 100;

    int Count() const { return static_cast<int>(windows_.size()); }
    bool Full() const { return Count() >= kMaxWindows; }

    // Adds a window at the end and gives it its index; null when the list is full.
    TSketchPadWindow* Add(std::unique_ptr<TSketchPadWindow> window);
    // The window at 1-based `index`, or null.
    TSketchPadWindow* At(int index) const;
    // Removes and destroys a window; the later windows' indices drop by one.
    void Close(TSketchPadWindow* window);

private:
    void Renumber();
    std::vector<std::unique_ptr<TSketchPadWindow>> windows_;
};

} // namespace zr
