/*
 * Saves a window's width settings to a file, loads them back, or resets them. Each load or reset
 * that succeeds marks the document edited and redraws through a scoped edit. Reading is capped at
 * kLargestWidthsFile, so an oversized file is refused rather than parsed.
 */
#include "sketch/WidthsFile.h"

#include "base/Messages.h"
#include "files/SettingsSections.h"
#include "files/TextFile.h"
#include "sketch/SketchPadWindow.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace zr {

namespace {

TError Refused(int id) {
    return TError{id, LoadMessage(id)};
}

// The whole file, or nothing when it cannot be read or is too large to be a widths file.
std::optional<std::string> ReadSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // One byte more than the limit is requested, so a file that is too large shows up as got >
    // kLargestWidthsFile.
    std::string text(kLargestWidthsFile + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return std::nullopt;
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got > kLargestWidthsFile) return std::nullopt;
    text.resize(got);
    return text;
}

} // namespace

TExpected<void> PutWidths(TSketchPadWindow& window, const std::string& path) {
    if (!AtomicWriteFile(path, WidthsFileText(window.Settings))) return Refused(msgCannotCreateWidthsFile);
    // The name is recorded only after a successful write.
    window.Settings.LastWDTName = std::filesystem::path(path).filename().string();
    return {};
}

TExpected<void> GetWidths(TSketchPadWindow& window, const std::string& path) {
    const std::optional<std::string> text = ReadSmallFile(path);
    // A read failure and any parse status other than fsOk both give the same message.
    if (!text || ReadWidthsFileText(*text, window.Settings) != fsOk)
        return Refused(msgValidWidthsFileNotFound);
    TScopedEdit edit(window.Document());
    edit.DamageAll();
    return {};
}

void ClearWidths(TSketchPadWindow& window) {
    window.Settings.wd.ClearIntervals();
    window.Settings.nodeentitylegend = {};
    window.Settings.linkentitylegend = {};
    TScopedEdit edit(window.Document());
    edit.DamageAll();
}

} // namespace zr
