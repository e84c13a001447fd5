/*
 * Owns the sketch pad windows in order and keeps each window's MyIndex equal to its 1-based
 * position. It also tracks the active window as a raw pointer. Close cascades from a root to its
 * views and repairs underlay numbers that refer to positions.
 */
#include "sketch/WindowRegistry.h"

#include <algorithm>

namespace zr {

TSketchPadWindow* TWindowRegistry::Add(std::unique_ptr<TSketchPadWindow> window) {
    // A null window or a full list adds nothing.
    if (!window || Full()) return nullptr;
    windows_.push_back(std::move(window));
    Renumber();
    active_ = windows_.back().get();
    return active_;
}

TSketchPadWindow* TWindowRegistry::At(int index) const {
    if (index < 1 || index > Count()) return nullptr;
    return windows_[static_cast<std::size_t>(index - 1)].get();
}

void TWindowRegistry::Activate(TSketchPadWindow* window) {
    // A pointer outside the list is ignored, while null clears the active window.
    if (window && !Contains(window)) return;
    if (active_ && active_ != window)
        active_->Screen.NextClickIsInZoom = active_->Screen.NextClickIsOutZoom = false;
    active_ = window;
}

bool TWindowRegistry::Contains(const TSketchPadWindow* window) const {
    return std::any_of(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == window; });
}

void TWindowRegistry::Close(TSketchPadWindow* window) {
    if (!Contains(window)) return;
    // Close recurses for each view; a view has a base, so it never cascades further.
    if (!window->HasBase) {
        // The views of a root go first; each leaves the group as it closes.
        for (TSketchPadWindow* view : window->Group())
            if (view != window) Close(view);
    }
    if (OnClose) OnClose(*window);
    auto it =
        std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == window; });
    if (it == windows_.end()) return;
    // Taken before erasure, because Renumber changes MyIndex afterwards.
    const int index = window->MyIndex;
    std::unique_ptr<TSketchPadWindow> gone = std::move(*it);
    windows_.erase(it);
    // Example: closing window 3 turns an underlay of 3 into 0 and an underlay of 5 into 4.
    for (const auto& w : windows_) {
        std::int32_t& under = w->Settings.CurrentUnderlay;
        if (under == index)
            under = 0;
        else if (under > index)
            --under;
    }
    if (active_ == window) active_ = nullptr;
    // Destroyed only after it has left the list and the active pointer, and before the survivors
    // are renumbered.
    gone.reset();
    Renumber();
}

void TWindowRegistry::Renumber() {
    for (std::size_t i = 0; i < windows_.size(); ++i)
        windows_[i]->MyIndex = static_cast<int>(i) + 1;
}

} // namespace zr
