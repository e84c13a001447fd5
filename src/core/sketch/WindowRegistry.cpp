#include "sketch/WindowRegistry.h"

#include <algorithm>

namespace zr {

TSketchPadWindow* TWindowRegistry::Add(std::unique_ptr<TSketchPadWindow> window) {
    if (!window || Full()) return nullptr;
    windows_.push_back(std::move(window));
    Renumber();
    return windows_.back().get();
}

TSketchPadWindow* TWindowRegistry::At(int index) const {
    if (index < 1 || index > Count()) return nullptr;
    return windows_[static_cast<std::size_t>(index - 1)].get();
}

void TWindowRegistry::Close(TSketchPadWindow* window) {
    auto it =
        std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == window; });
    if (it == windows_.end()) return;
    windows_.erase(it);
    Renumber();
}

void TWindowRegistry::Renumber() {
    for (std::size_t i = 0; i < windows_.size(); ++i)
        windows_[i]->MyIndex = static_cast<int>(i) + 1;
}

} // namespace zr
