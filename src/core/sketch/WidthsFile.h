#pragma once
// "Put Widths" and "Get Widths": a window's widths and sizes kept in a file of their
// own (.wdt), to carry them from one network to another. The file is a header line and
// the widths section of the network file (files/SettingsSections.h). The statuses,
// not-found options and legend positions are not part of it: they stay with the
// window.

#include "base/Expected.h"

#include <cstddef>
#include <string>

namespace zr {

class TSketchPadWindow;

// Widths files are a few kilobytes; anything far larger is not one.
constexpr std::size_t kLargestWidthsFile = 1 << 20;

// Writes the window's widths to `path`, replacing an existing file only once all was
// written. On success LastWDTName becomes the file's name without its folder; a file
// that cannot be created or written gives message 33 "Cannot create widths file.".
TExpected<void> PutWidths(TSketchPadWindow& window, const std::string& path);

// Reads the widths file `path` into the window: bounds, criteria, drawing values and
// legend ticks. The window's network is marked changed (the widths are saved with it)
// and every view of it drawn anew. A file that cannot be read, or is not a valid
// widths file, gives message 36 "Valid widths file not found." and leaves the window's
// widths as they were.
TExpected<void> GetWidths(TSketchPadWindow& window, const std::string& path);

// "Clear Widths": the widths of a new network (no intervals, criteria or legend ticks,
// both statuses "None", legends at the origin); marks the network changed and draws
// every view of it anew.
void ClearWidths(TSketchPadWindow& window);

} // namespace zr
