#pragma once
// The state of one sketch pad window, without any widget: what travels in the
// network file, the viewport and the edit mode. Its TModelWindow base is the part the
// network model reads (counts, extents, zoom state and layers, templates). The GUI's
// window widget hosts one of these and forwards its events to it; the CLI and the
// tests use it directly.

#include "model/ModelWindow.h"

#include <cstdint>
#include <string>

namespace zr {

// The name of a window that has no file yet.
inline constexpr const char* kUntitledName = "noname.DTA";

class TSketchPadWindow : public TModelWindow {
public:
    TSketchPadWindow() = default;
    TSketchPadWindow(const TSketchPadWindow&) = delete;
    TSketchPadWindow& operator=(const TSketchPadWindow&) = delete;
    ~TSketchPadWindow() override = default;

    // File name of the network; the untitled name until it has one.
    std::string CurrentName = kUntitledName;
    // False once the network or a display setting has changed since the last save.
    bool AllowClose = true;

    bool IsUntitled() const { return CurrentName == kUntitledName; }
    // The caption: the file name without its folder, at most 80 characters.
    std::string Caption() const;
};

} // namespace zr
