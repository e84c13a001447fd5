#pragma once
// The window list: a 1-based registry of at most 100 sketch pad windows. A window's
// index (MyIndex) is its position here; closing a window moves the later ones down.
// The registry lives in the application context, not in a global, so tests create
// and discard as many as they like.

#include "sketch/SketchPadWindow.h"

#include <functional>
#include <memory>
#include <vector>

namespace zr {

class TWindowRegistry {
public:
    static constexpr int kMaxWindows = 100;

    int Count() const { return static_cast<int>(windows_.size()); }
    bool Full() const { return Count() >= kMaxWindows; }

    // Adds a window at the end, gives it its index and makes it the active window;
    // null when the list is full.
    TSketchPadWindow* Add(std::unique_ptr<TSketchPadWindow> window);
    // The window at 1-based `index`, or null.
    TSketchPadWindow* At(int index) const;
    bool Contains(const TSketchPadWindow* window) const;
    // Removes and destroys a window. A root takes its views with it (they go first);
    // windows that drew it as their network underlay lose it, and underlay numbers
    // above it drop by one like the windows' indices.
    void Close(TSketchPadWindow* window);
    // Called for every window just before Close destroys it, the views of a root
    // included, so that whoever shows them can let go.
    std::function<void(TSketchPadWindow&)> OnClose;

    // The window most recently activated; null once the last window has closed.
    TSketchPadWindow* Active() const { return active_; }
    // `window` (a window of the list, or null when focus left every window) becomes
    // the active one; a zoom click pending in the window that was active ends.
    void Activate(TSketchPadWindow* window);

private:
    TSketchPadWindow* active_ = nullptr;
    void Renumber();
    std::vector<std::unique_ptr<TSketchPadWindow>> windows_;
};

} // namespace zr
