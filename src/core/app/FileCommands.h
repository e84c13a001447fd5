#pragma once
// The editor's file commands without their dialogs: opening, appending, saving in the
// current or an earlier version, the automatic backup and the question asked when a
// changed window closes. The file layer reads and writes; this reports to the person
// through the message host. The GUI runs the file dialogs and hands the chosen names
// in.

#include "app/AppContext.h"
#include "sketch/SketchPadWindow.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace zr {

// Reads `path` into `window` (open). Shows "Network Read Error" boxes for read errors
// and error 30 and the illegal-link summary. When `asking` and the file holds neither
// nodes nor links, asks "Later save to this file name?"; No leaves the window
// untitled. Returns false when the read failed: the window is then empty and
// untitled, and the caller frees it.
bool OpenNetwork(AppContext& context, TSketchPadWindow& window, const std::string& path,
                 ReadProgress progress = {}, bool asking = true);

// Loads the background pictures of a window just read from `path` (relative names from
// the file's folder) for the display. One message names every picture that could not
// be loaded; their entries stay in the settings and are saved with the network.
void LoadBackgrounds(AppContext& context, TSketchPadWindow& window, const std::string& path);

// Adds the network file `path` to the window's network. `useAppendedValues` is the
// system attribute disposition: asked once the file has been read, true when the
// appended file's network-wide values are to replace the window's. A file that
// cannot be read leaves the network as it was and shows "Network Read Error 1" with
// what went wrong; returns whether anything was added. The view group is marked
// changed.
bool AppendNetwork(AppContext& context, TSketchPadWindow& window, const std::string& path,
                   std::function<bool()> useAppendedValues, ReadProgress progress = {});

// Writes the window's network to `path` in version v; shows "File creation error" when
// the file cannot be created, "Network write error" when writing fails, and the
// real-number warning when reals had to be written as 0. The view group is unchanged
// afterwards only when the write succeeded and lost nothing.
bool SaveNetwork(AppContext& context, TSketchPadWindow& window, const std::string& path,
                 int v = kCurrentVersion);

// The Save command: a titled window is written in the current version to its file and
// its backup clock restarts; an untitled one goes through `saveAs` (the Save As
// dialog), whose answer is returned.
bool SaveCommand(AppContext& context, TSketchPadWindow& window, const std::function<bool()>& saveAs);

// The file types of the Save As dialog, in order, and the version each writes; the
// last ("All Files") keeps the current version.
struct TSaveFileType {
    const char* filter;
    const char* extension;
    int version;
};
const std::array<TSaveFileType, 9>& SaveFileTypes();

// Save As once a file and type were chosen: writes `path` in version v. On success the
// window takes the name (its caption too, unless it is a view) and its backup clock
// restarts; on failure it keeps its old name.
bool SaveAsFile(AppContext& context, TSketchPadWindow& window, const std::string& path, int v);
// The name Save As proposes: the file's own name; for an untitled window or a view
// its caption; for a bundled network its file name in the documents folder.
std::string SaveAsProposal(const AppContext& context, const TSketchPadWindow& window);

// The automatic backup.
constexpr std::int64_t kBackupInterval = 900; // seconds
// The backup's file name: the file name with its last character replaced by "~"
// ("noname.dt~" for an untitled window). A name that already ends in "~" gets one
// more "~", so that the backup never overwrites the file that is open.
std::string BackupName(const std::string& currentName, bool untitled);
// Whether the window is due: "Auto Backup" ticked, unsaved changes, and more than one
// interval since it was made or last saved.
bool AutoBackupDue(const AppContext& context, const TSketchPadWindow& window);
// Writes the backup in the current version. The window keeps its name, its changed
// mark and its backup clock, so every later interval writes again while changes
// remain unsaved. Reports a failure as a save does.
bool WriteBackup(AppContext& context, TSketchPadWindow& window);

// The question asked when a window closes. `calculationBusy`: a calculation program
// runs (closing is refused). A changed window asks "Do you want to save?"; Yes saves
// (views and untitled windows through `saveAs`) and the window closes only when that
// save succeeded. Returns whether the window may close.
bool CloseQuery(AppContext& context, TSketchPadWindow& window, bool calculationBusy,
                const std::function<bool()>& saveAs);

} // namespace zr
