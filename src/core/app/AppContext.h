#pragma once
// Everything that is process-wide in the editor, held in one object: the window
// registry and the host through which the core talks to the person. The GUI makes
// one at start-up; tests and the command line make their own.

#include "base/Messages.h"
#include "sketch/WindowRegistry.h"

namespace zr {

class AppContext {
public:
    explicit AppContext(MessageHost& host) : host_(host) {}

    TWindowRegistry& Windows() { return windows_; }
    MessageHost& Host() { return host_; }

    // Creates a new, untitled sketch pad window; null when 100 windows are open.
    TSketchPadWindow* NewWindow();

private:
    MessageHost& host_;
    TWindowRegistry windows_;
};

} // namespace zr
