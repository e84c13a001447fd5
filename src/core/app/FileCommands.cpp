#include "app/FileCommands.h"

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
    host.ShowMessage({text, LoadMessage(msgOpenAppend), BoxIcon::Warning, BoxButtons::Ok});
}

} // namespace

bool OpenNetwork(AppContext& context, TSketchPadWindow& window, const std::string& path) {
    TReadOptions options;
    options.today = SystemClock()();
    const TReadResult r = window.OpenFile(path, options);
    MessageHost& host = context.Host();
    if (r.status == fsMemory) {
        ShowMessageId(host, msgMemoryLimitsExceeded, msgNetworkReadError, BoxIcon::Warning);
    } else if (r.status != fsOk) {
        host.ShowMessage({LoadMessage(msgNetworkWillBeClosed),
                          LoadMessage(msgNetworkReadError) + " " + std::to_string(r.status), BoxIcon::Error,
                          BoxButtons::Ok});
        return false;
    }
    ShowIllegalLinks(host, r);
    return true;
}

bool AppendNetwork(AppContext& context, TSketchPadWindow& window, const std::string& path,
                   std::function<bool()> useAppendedValues) {
    TReadOptions options;
    options.today = SystemClock()();
    options.useAppendedSystemValues = std::move(useAppendedValues);
    const TReadResult r = window.AppendFile(path, options);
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
    const TWriteResult w = window.SaveFile(path, v);
    MessageHost& host = context.Host();
    if (w.status != fsOk) {
        host.ShowMessage({LoadMessage(msgNetworkWriteError) + std::to_string(w.status),
                          LoadMessage(msgCannotWriteFile), BoxIcon::Error, BoxButtons::Ok});
        return false;
    }
    if (w.realErrors > 0) ShowMessageId(host, msgRealErrorsConverted, msgCannotWriteFile, BoxIcon::Warning);
    return true;
}

} // namespace zr
