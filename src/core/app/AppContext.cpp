/*
 * Creates windows and answers questions about them for the whole process. A new window is stamped
 * with the time from the replaceable Now clock. A view is made only from a window the registry
 * already holds. A file counts as bundled when its folder and a bundled folder resolve to the same
 * canonical path.
 */
#include "app/AppContext.h"

#include <filesystem>

#include <chrono>

namespace zr {

AppContext::AppContext(MessageHost& host) : host_(host) {
    // The default clock reads the system clock and drops the fraction of a second; tests can
    // assign their own function to Now after construction.
    Now = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
}

TSketchPadWindow* AppContext::NewWindow() {
    TSketchPadWindow* w = windows_.Add(std::make_unique<TSketchPadWindow>());
    // When Add gives null, no time is stamped and the null goes back to the caller.
    if (w) w->File.createtime = Now();
    return w;
}

TSketchPadWindow* AppContext::NewView(TSketchPadWindow& base) {
    // A base the registry does not hold gives null, and no window is created.
    if (!windows_.Contains(&base)) return nullptr;
    TSketchPadWindow* w = NewWindow();
    if (w) w->SetBaseData(base);
    return w;
}

std::vector<TSketchPadWindow*> AppContext::PristineWindows(const TSketchPadWindow* made) const {
    std::vector<TSketchPadWindow*> out;
    // The registry counts from 1 to Count.
    for (int i = 1; i <= windows_.Count(); ++i) {
        TSketchPadWindow* w = windows_.At(i);
        if (w != made && w->IsPristine()) out.push_back(w);
    }
    return out;
}

bool AppContext::IsBundled(const TSketchPadWindow& window) const {
    if (window.IsUntitled()) return false;
    std::error_code ec;
    // weakly_canonical tolerates a tail that does not exist, so two spellings of the same folder
    // compare equal; any error means the file is not bundled.
    const std::filesystem::path folder =
        std::filesystem::weakly_canonical(std::filesystem::path(window.File.CurrentName).parent_path(), ec);
    if (ec) return false;
    for (const std::string& bundled : BundledFolders) {
        // The same error code is reused, so a bundled folder that fails to resolve is skipped and
        // is not compared.
        const std::filesystem::path b = std::filesystem::weakly_canonical(bundled, ec);
        if (!ec && b == folder) return true;
    }
    return false;
}

} // namespace zr
