#pragma once
// Everything that is process-wide in the editor, held in one object: the window
// registry, the bitmap libraries and the host through which the core talks to the
// person. The GUI makes one at start-up; tests and the command line make their own.

#include "base/Messages.h"
#include "canvas/BitmapLibrary.h"
#include "sketch/WindowRegistry.h"

namespace zr {

class AppContext {
public:
    explicit AppContext(MessageHost& host) : host_(host) {}

    TWindowRegistry& Windows() { return windows_; }
    MessageHost& Host() { return host_; }
    // Node symbols, fill patterns and link textures; loaded from the program's folder
    // at start-up, read by every window afterwards.
    TBitmapLibrary& Bitmaps() { return bitmaps_; }
    const TBitmapLibrary& Bitmaps() const { return bitmaps_; }

    // Creates a new, untitled sketch pad window; null when 100 windows are open.
    TSketchPadWindow* NewWindow();

private:
    MessageHost& host_;
    TWindowRegistry windows_;
    TBitmapLibrary bitmaps_;
};

} // namespace zr
