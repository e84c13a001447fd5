#include "app/FileCommands.h"

#include "sketch/BackgroundDialogs.h"
#include "sketch/NodeLinkDraw.h"

#include <filesystem>
#include <vector>

namespace zr {

namespace {

void ShowIllegalLinks(MessageHost& host, const TReadResult& r) {
    if (!r.HasIllegalLinks()) return;
    // Links whose end was not found are reported with the others, so that nothing
    // is dropped silently.
    std::string text = LoadMessage(msgIllegalLinks) + "\n" + LoadMessage(msgRedundantLinks) + " " +
                       std::to_string(r.redundant) + "\n" + LoadMessage(msgLoopedLinks) + " " +
                       std::to_string(r.looped);
    if (r.missingEnds > 0) text += "\nLinks with an end not found = " + std::to_string(r.missingEnds);
    host.ShowMessage({text, LoadMessage(msgOpenAppend), BoxIcon::Error, BoxButtons::Ok});
}

// A network with neither nodes nor links.
bool IsEmptyNetwork(TSketchPadWindow& window) {
    return window.Counts().NumberOfNodes == 0 && window.Counts().NumberOfLinks == 0;
}

// What the writer reports: the file could not be created, writing failed, or (when
// `warnReals`) reals had to be written as 0. Returns whether the file was written.
bool ReportWrite(MessageHost& host, const TWriteResult& w, bool warnReals) {
    if (w.status == fsCreateError) {
        ShowMessageId(host, msgFileCreationError, msgCannotWriteFile, BoxIcon::Error);
        return false;
    }
    if (w.status != fsOk) {
        host.ShowMessage({LoadMessage(msgNetworkWriteError) + std::to_string(w.status),
                          LoadMessage(msgCannotWriteFile), BoxIcon::Error, BoxButtons::Ok});
        return false;
    }
    if (warnReals && w.realErrors > 0)
        ShowMessageId(host, msgRealErrorsConverted, msgCannotWriteFile, BoxIcon::Warning);
    return true;
}

} // namespace

bool OpenNetwork(AppContext& context, TSketchPadWindow& window, const std::string& path,
                 ReadProgress progress, bool asking) {
    TReadOptions options = ReadOptionsForToday();
    options.progress = std::move(progress);
    const TReadResult r = window.OpenFile(path, options);
    // The person stopped the read: nothing to report.
    if (r.stopped) return false;
    MessageHost& host = context.Host();
    if (r.status == fsMemory) {
        ShowMessageId(host, msgMemoryLimitsExceeded, msgNetworkReadError, BoxIcon::Warning);
    } else if (r.status != fsOk) {
        // The file and what the reader found wrong, so that a person can tell an empty
        // file from a picture or a cut-off network.
        host.ShowMessage({LoadMessage(msgNetworkWillBeClosed),
                          LoadMessage(msgNetworkReadError) + " " + std::to_string(r.status), BoxIcon::Error,
                          BoxButtons::Ok, path + ": " + (r.detail.empty() ? "unreadable" : r.detail)});
        return false;
    }
    ShowIllegalLinks(host, r);
    window.File.createtime = context.Now();
    if (r.status == fsOk && IsEmptyNetwork(window)) {
        const BoxResult keep = asking ? ShowMessageId(host, msgLaterSaveToThisName, msgOpen, BoxIcon::Error,
                                                      BoxButtons::YesNoCancel)
                                      : BoxResult::No;
        if (keep == BoxResult::No) window.File.CurrentName = kUntitledName;
    }
    return true;
}

void LoadBackgrounds(AppContext& context, TSketchPadWindow& window, const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    std::vector<std::string> missing = LoadJpegBackgrounds(window, folder);
    for (std::string& name : LoadMetafileSizes(window, folder))
        missing.push_back(std::move(name));
    if (missing.empty()) return;
    std::string text = "These background pictures cannot be loaded and are not shown:";
    for (const std::string& name : missing)
        text += "\n" + name;
    context.Host().ShowMessage({text, LoadMessage(msgOpen), BoxIcon::Warning, BoxButtons::Ok});
}

bool AppendNetwork(AppContext& context, TSketchPadWindow& window, const std::string& path,
                   std::function<bool()> useAppendedValues, ReadProgress progress) {
    TReadOptions options = ReadOptionsForToday();
    options.useAppendedSystemValues = std::move(useAppendedValues);
    options.progress = std::move(progress);
    const TReadResult r = window.AppendFile(path, options);
    if (r.stopped) return false;
    MessageHost& host = context.Host();
    if (r.status == fsMemory) {
        ShowMessageId(host, msgMemoryLimitsExceeded, msgNetworkReadError, BoxIcon::Warning);
    } else if (r.status != fsOk) {
        // The window's network is untouched: say what went wrong, not that it closes.
        host.ShowMessage({path + (r.detail.empty() ? "" : "\n" + r.detail),
                          LoadMessage(msgNetworkReadError) + " " + std::to_string(r.status), BoxIcon::Error,
                          BoxButtons::Ok});
        return false;
    }
    ShowIllegalLinks(host, r);
    return true;
}

bool SaveNetwork(AppContext& context, TSketchPadWindow& window, const std::string& path, int v) {
    return ReportWrite(context.Host(), window.SaveFile(path, v), true);
}

namespace {

// The file type of version v ("Version 5 Network (*.dt3)").
std::string FileTypeName(int v) {
    for (const TSaveFileType& t : SaveFileTypes())
        if (t.version == v) return t.filter;
    return "version " + std::to_string(v);
}

// Saves under the window's file name in the version that file was last saved in. A
// file kept in an earlier version is never silently made a current one; when that
// version cannot hold the network, a new name is asked for instead.
bool SaveUnderItsName(AppContext& context, TSketchPadWindow& window, const std::function<bool()>& saveAs) {
    const int v = window.File.Version;
    if (!window.Holds(v)) return saveAs ? saveAs() : false;
    if (!SaveNetwork(context, window, window.File.CurrentName, v)) return false;
    window.File.createtime = context.Now();
    return true;
}

} // namespace

bool SaveCommand(AppContext& context, TSketchPadWindow& window, const std::function<bool()>& saveAs) {
    // A bundled network is never written over: it is saved under a new name.
    if (window.IsUntitled() || context.IsBundled(window)) return saveAs ? saveAs() : false;
    return SaveUnderItsName(context, window, saveAs);
}

const std::array<TSaveFileType, 9>& SaveFileTypes() {
    static const std::array<TSaveFileType, 9> types = {{
        {"ZOZ Network (*.dta)", "dta", 9},
        {"Versions 1-2 Network (*.dt1)", "dt1", 1},
        {"Versions 3-4 Network (*.dt2)", "dt2", 3},
        {"Version 5 Network (*.dt3)", "dt3", 4},
        {"Version 5.1 Network (*.dt4)", "dt4", 5},
        {"Version 6 Network (*.dt5)", "dt5", 6},
        {"Version 7 Network (*.dt6)", "dt6", 7},
        {"Version 8 Network (*.dt7)", "dt7", 8},
        {"All Files (*)", "", kCurrentVersion},
    }};
    return types;
}

bool SaveAsFile(AppContext& context, TSketchPadWindow& window, const std::string& path, int v) {
    if (!SaveNetwork(context, window, path, v)) return false;
    window.File.CurrentName = AbsoluteFileName(path);
    window.File.Version = VersionCaps(v).version;
    window.File.createtime = context.Now();
    return true;
}

std::string SaveAsProposal(const AppContext& context, const TSketchPadWindow& window) {
    if (context.IsBundled(window)) {
        const std::filesystem::path name = std::filesystem::path(window.File.CurrentName).filename();
        return context.DocumentsFolder.empty()
                   ? name.string()
                   : (std::filesystem::path(context.DocumentsFolder) / name).string();
    }
    return window.IsUntitled() || window.HasBase ? window.Caption() : window.File.CurrentName;
}

std::string BackupName(const std::string& currentName, bool untitled) {
    if (untitled || currentName.empty()) return "noname.dt~";
    if (currentName.back() == '~') return currentName + "~";
    return currentName.substr(0, currentName.size() - 1) + "~";
}

bool AutoBackupDue(const AppContext& context, const TSketchPadWindow& window) {
    return window.File.AutoBackup && !window.File.AllowClose &&
           context.Now() - window.File.createtime > kBackupInterval;
}

bool WriteBackup(AppContext& context, TSketchPadWindow& window) {
    // Reals written as 0 are reported when the person saves, not every 15 minutes.
    return ReportWrite(context.Host(),
                       window.WriteCopy(BackupName(context.IsBundled(window) ? SaveAsProposal(context, window)
                                                                             : window.File.CurrentName,
                                                   window.IsUntitled()),
                                        kCurrentVersion),
                       false);
}

bool CloseQuery(AppContext& context, TSketchPadWindow& window, bool calculationBusy,
                const std::function<bool()>& saveAs) {
    MessageHost& host = context.Host();
    if (calculationBusy) {
        ShowMessageId(host, msgStopCalculateBeforeClosing, msgCalculate, BoxIcon::Error);
        return false;
    }
    if (window.File.AllowClose) return true;
    const bool titled = !window.HasBase && !window.IsUntitled() && !context.IsBundled(window);
    std::string why;
    if (titled && !window.Holds(window.File.Version))
        why = window.Caption() + " is a " + FileTypeName(window.File.Version) +
              " file, which cannot hold everything this network now has. Yes asks for a name to save it "
              "in the current version.";
    const BoxResult answer = host.ShowMessage({LoadMessage(msgDoYouWantToSave),
                                               LoadMessage(msgCloseCaption) + " " + window.Caption(),
                                               BoxIcon::Error, BoxButtons::YesNoCancel, why});
    if (answer == BoxResult::Cancel) return false;
    if (answer == BoxResult::No) return true;
    if (!titled) return saveAs ? saveAs() : false;
    return SaveUnderItsName(context, window, saveAs);
}

} // namespace zr
