#pragma once
// Opening and saving networks as the editor does it: the file layer reads and
// writes; this reports to the person through the message host.

#include "app/AppContext.h"
#include "sketch/SketchPadWindow.h"

#include <string>

namespace zr {

// Reads `path` into `window` (open). Shows "Network Read Error" boxes for errors 1
// and 30 and the illegal-link summary. Returns false when the read failed (the window
// is then empty and untitled).
bool OpenNetwork(AppContext& context, TSketchPadWindow& window, const std::string& path);

// Writes the window's network to `path` in version v; shows "Cannot Write File" on
// failure and the real-number warning when reals had to be written as 0.
bool SaveNetwork(AppContext& context, TSketchPadWindow& window, const std::string& path,
                 int v = kCurrentVersion);

} // namespace zr
