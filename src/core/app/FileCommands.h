#pragma once
// Opening and saving networks as the editor does it: the file layer reads and
// writes; this reports to the person through the message host.

#include "app/AppContext.h"
#include "sketch/SketchPadWindow.h"

#include <functional>
#include <string>

namespace zr {

// Reads `path` into `window` (open). Shows "Network Read Error" boxes for errors 1
// and 30 and the illegal-link summary. Returns false when the read failed (the window
// is then empty and untitled).
bool OpenNetwork(AppContext& context, TSketchPadWindow& window, const std::string& path);

// Adds the network file `path` to the window's network. `useAppendedValues` is the
// system attribute disposition: asked once the file has been read, true when the
// appended file's network-wide values are to replace the window's. A file that
// cannot be read leaves the network as it was and shows "Network Read Error 1" with
// what went wrong; returns whether anything was added.
bool AppendNetwork(AppContext& context, TSketchPadWindow& window, const std::string& path,
                   std::function<bool()> useAppendedValues);

// Writes the window's network to `path` in version v; shows "Cannot Write File" on
// failure and the real-number warning when reals had to be written as 0.
bool SaveNetwork(AppContext& context, TSketchPadWindow& window, const std::string& path,
                 int v = kCurrentVersion);

} // namespace zr
