#pragma once
// Everything that is process-wide in the editor, held in one object: the window
// registry, the bitmap libraries and the host through which the core talks to the
// person. The GUI makes one at start-up; tests and the command line make their own.

#include "base/Messages.h"
#include "canvas/BitmapLibrary.h"
#include "sketch/WindowRegistry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zr {

class AppContext {
public:
    explicit AppContext(MessageHost& host);

    TWindowRegistry& Windows() { return windows_; }
    MessageHost& Host() { return host_; }
    // Node symbols, fill patterns and link textures; loaded from the program's folder
    // at start-up, read by every window afterwards.
    TBitmapLibrary& Bitmaps() { return bitmaps_; }
    const TBitmapLibrary& Bitmaps() const { return bitmaps_; }

    // Creates a new, untitled sketch pad window and makes it the active one; null when
    // 100 windows are open.
    TSketchPadWindow* NewWindow();
    // Creates a view of `base`'s network; null when 100 windows are open.
    TSketchPadWindow* NewView(TSketchPadWindow& base);
    // The windows to close because a new window was made: pristine untitled windows
    // other than `made`.
    std::vector<TSketchPadWindow*> PristineWindows(const TSketchPadWindow* made) const;

    // The expression last typed into a real-number entry, offered again by "&Recall".
    std::string LastExpression;
    // The step of the arrow keys and snap buttons, 1..1000; process-wide.
    std::int32_t SnapDistance = 10;
    // Seconds since the epoch; tests set their own clock.
    std::function<std::int64_t()> Now;
    // Folders of the networks bundled with the program. Their files are read-only to
    // the editor: saving one asks for a new name, proposed in DocumentsFolder, and its
    // automatic backup is written there too.
    std::vector<std::string> BundledFolders;
    // The person's documents folder (empty: the current folder).
    std::string DocumentsFolder;
    // Whether the window's file is one of the bundled networks.
    bool IsBundled(const TSketchPadWindow& window) const;

private:
    MessageHost& host_;
    TWindowRegistry windows_;
    TBitmapLibrary bitmaps_;
};

} // namespace zr
