/*
 * Holds the dialog models and actions for a window's background pictures, its underlay and two
 * display toggles, plus a hit test over the pictures. TBackgroundsModel copies the stored JPEG or
 * metafile slots, with their loaded pictures or sizes, into editable Slots, and Reference, Paste,
 * Remove, Promote and Demote change only those copies. Ok loads changed names and checks every
 * number, then writes all slots back to the window and redraws only if nothing failed; Refusal
 * reports what did fail. LoadMetafileSizes re-reads metafile sizes against a folder, and
 * BackgroundAt finds the slot under a point in drawing order.
 */
#include "sketch/BackgroundDialogs.h"

#include "base/Numbers.h"
#include "base/Round.h"
#include "canvas/JpegReader.h"
#include "canvas/MetafileHeader.h"
#include "sketch/SketchViewport.h"
#include "sketch/StyleDialogs.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace zr {

namespace {

constexpr int kFormatDigits = 10;

// A picture's name as a path: relative names are taken from `folder`.
std::filesystem::path PicturePath(const std::string& name, const std::string& folder) {
    std::filesystem::path p(name);
    // Absolute names are kept as they are, and with an empty folder relative names also stay
    // unchanged.
    if (p.is_relative() && !folder.empty()) p = std::filesystem::path(folder) / p;
    return p;
}

// The folder of the window's file, against which relative picture names are read.
std::string FolderOf(const TSketchPadWindow& w) {
    // An untitled window has no file, so its folder is empty.
    if (w.IsUntitled()) return {};
    return std::filesystem::path(w.File.CurrentName).parent_path().string();
}

bool IsFile(const std::filesystem::path& p) {
    // The error_code overload makes a failing check return false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

} // namespace

// --- The picture dialogs ---------------------------------------------------------------------------

TBackgroundsModel::TBackgroundsModel(TSketchPadWindow& window, bool metafiles)
    : window_(window), metafiles_(metafiles) {
    const auto& stored = metafiles ? window.Settings.WBackgrounds : window.Settings.Backgrounds;
    for (int i = 1; i <= kBackgrounds; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const TBackgroundSlot& b = stored[k];
        TSlot& s = Slots[k];
        s.Name = b.Name;
        s.Fields = {FormatGeneral(b.Left, kFormatDigits), FormatGeneral(b.Top, kFormatDigits),
                    FormatGeneral(b.XScale, kFormatDigits), FormatGeneral(b.YScale, kFormatDigits)};
        // Taking the already loaded size or picture lets unchanged slots keep it through Ok
        // without being read again.
        if (metafiles)
            s.Size = window.Frame.MetafileSizes[k];
        else
            s.Picture = window.JpegPictures[k];
    }
}

std::string TBackgroundsModel::Caption() const {
    return metafiles_ ? "Background Graphics -- Metafiles" : "Background Graphics -- JPEG";
}

std::string TBackgroundsModel::TabName(int slot) const {
    return (metafiles_ ? "EMF " : "Jpeg ") + IntToStr(slot);
}

std::string TBackgroundsModel::OpenFilter() const {
    return metafiles_ ? "EMF Image (*.emf);;WMF Image (*.wmf);;All Files (*)"
                      : "JPEG Image (*.jpg);;All Files (*)";
}

TBackgroundsModel::TSlot& TBackgroundsModel::Slot(int slot) {
    // Slot numbers outside 1..kBackgrounds act on the first or last slot.
    return Slots[static_cast<std::size_t>(std::clamp(slot, 1, kBackgrounds))];
}

void TBackgroundsModel::Reference(int slot, const std::string& name) {
    TSlot& s = Slot(slot);
    // Changed is set only for a different name. A JPEG slot has its position reset to 0,0 and its
    // scales to 1 even when the same name is chosen again.
    if (name != s.Name) s.Changed = true;
    s.Name = name;
    if (!metafiles_) {
        s.Fields[LeftField] = s.Fields[TopField] = "0";
        s.Fields[XScaleField] = s.Fields[YScaleField] = "1";
    }
}

void TBackgroundsModel::Paste(int slot) {
    TSlot& s = Slot(slot);
    // A paste always counts as changed, so Ok reads the clipboard afresh.
    s.Name = kClipboardName;
    s.Changed = true;
}

void TBackgroundsModel::Remove(int slot) {
    TSlot& s = Slot(slot);
    // A removed slot has an empty name, so Ok clears its stored picture or size.
    s = TSlot{};
}

void TBackgroundsModel::Promote(int slot) {
    if (CanPromote(slot)) std::swap(Slot(slot), Slot(slot - 1));
}

void TBackgroundsModel::Demote(int slot) {
    if (CanDemote(slot)) std::swap(Slot(slot), Slot(slot + 1));
}

bool TBackgroundsModel::Load(TSlot& s) {
    // The picture and size are cleared first, so a failed load leaves the slot with neither;
    // Problem holds the reason.
    s.Picture.reset();
    s.Size = {0, 0};
    if (metafiles_) {
        std::optional<std::array<std::int32_t, 2>> size;
        if (s.Name == kClipboardName) {
            const std::vector<std::uint8_t> bytes =
                ClipboardMetafile ? ClipboardMetafile() : std::vector<std::uint8_t>{};
            size = MetafileSize(bytes);
            if (!size) s.Problem = "The clipboard holds no metafile.";
        } else {
            const auto path = PicturePath(s.Name, FolderOf(window_));
            if (!IsFile(path))
                s.Problem = s.Name + ": the file does not exist.";
            else if (!(size = ReadMetafileSize(path)))
                s.Problem = s.Name + ": not a metafile with a picture size.";
        }
        if (size) s.Size = *size;
        return size.has_value();
    }
    const auto path = PicturePath(s.Name, FolderOf(window_));
    if (!IsFile(path)) {
        s.Problem = s.Name + ": the file does not exist.";
        return false;
    }
    s.Picture = ReadJpegFile(path);
    if (!s.Picture) s.Problem = s.Name + ": not a JPEG picture that can be read.";
    return s.Picture.has_value();
}

// Checks every slot before storing anything, so all bad names and fields are marked at once. Only
// slots with a name that changed are loaded. Parsed numbers are held aside until everything
// passes, and a false result leaves the window's settings untouched.
bool TBackgroundsModel::Ok() {
    bool red = false;
    std::array<std::array<double, FieldCount>, kBackgrounds + 1> numbers{};
    for (int i = 1; i <= kBackgrounds; ++i) {
        TSlot& s = Slots[static_cast<std::size_t>(i)];
        s.NameRed = false;
        s.FieldRed = {};
        s.Problem.clear();
        if (!s.Name.empty() && s.Changed && !Load(s)) s.NameRed = red = true;
        for (int f = 0; f < FieldCount; ++f) {
            const auto v = ParseReal(TrimBlanks(s.Fields[static_cast<std::size_t>(f)]));
            // Positions beyond the drawing's reach are as unusable as no number at all.
            if (!v || (f <= TopField && std::abs(*v) >= 512000) || (f >= XScaleField && std::abs(*v) > 1e6))
                s.FieldRed[static_cast<std::size_t>(f)] = red = true;
            else
                numbers[static_cast<std::size_t>(i)][static_cast<std::size_t>(f)] = *v;
        }
    }
    if (red) return false;
    auto& stored = metafiles_ ? window_.Settings.WBackgrounds : window_.Settings.Backgrounds;
    for (int i = 1; i <= kBackgrounds; ++i) {
        const auto k = static_cast<std::size_t>(i);
        TSlot& s = Slots[k];
        const auto& n = numbers[k];
        stored[k] = {s.Name, n[TopField], n[LeftField], n[XScaleField], n[YScaleField]};
        if (metafiles_)
            window_.Frame.MetafileSizes[k] = s.Name.empty() ? std::array<std::int32_t, 2>{0, 0} : s.Size;
        else if (s.Name.empty())
            window_.JpegPictures[k].reset();
        else
            window_.JpegPictures[k] = s.Picture;
    }
    FrameVisible(window_, false);
    RedrawWindow(window_);
    return true;
}

MessageBoxRequest TBackgroundsModel::Refusal() const {
    std::string detail;
    for (int i = 1; i <= kBackgrounds; ++i) {
        const TSlot& s = Slots[static_cast<std::size_t>(i)];
        if (s.Problem.empty()) continue;
        if (!detail.empty()) detail += "\n";
        detail += TabName(i) + ": " + s.Problem;
    }
    return {LoadMessage(285), LoadMessage(284), BoxIcon::Warning, BoxButtons::Ok, detail};
}

std::vector<std::string> LoadMetafileSizes(TSketchPadWindow& window, const std::string& folder) {
    std::vector<std::string> missing;
    // Each size is reset first; clipboard entries keep a zero size, and the names of files whose
    // size cannot be read are returned.
    for (int i = 1; i <= kBackgrounds; ++i) {
        const auto k = static_cast<std::size_t>(i);
        auto& size = window.Frame.MetafileSizes[k];
        size = {0, 0};
        const std::string& name = window.Settings.WBackgrounds[k].Name;
        if (name.empty() || name == kClipboardName) continue;
        if (const auto s = ReadMetafileSize(PicturePath(name, folder)))
            size = *s;
        else
            missing.push_back(name);
    }
    return missing;
}

// --- Underlay --------------------------------------------------------------------------------------

TUnderlayModel::TUnderlayModel(TSketchPadWindow& window, const TWindowRegistry& windows)
    : Selected(std::clamp(window.Settings.CurrentUnderlay, 0, windows.Count())), window_(window),
      windows_(windows) {}

std::vector<std::string> TUnderlayModel::Choices() const {
    std::vector<std::string> r{"None"};
    for (int i = 1; i <= windows_.Count(); ++i)
        r.push_back(windows_.At(i)->Caption());
    return r;
}

void TUnderlayModel::Ok() {
    const int chosen = std::clamp(Selected, 0, windows_.Count());
    // Choosing the window itself leaves the current underlay as it was.
    if (chosen == window_.MyIndex) return;
    window_.Settings.CurrentUnderlay = chosen;
    RedrawWindow(window_);
}

// --- Toggles ---------------------------------------------------------------------------------------

void ToggleJpegOnTop(TSketchPadWindow& window) {
    window.Settings.JpegFirst = !window.Settings.JpegFirst;
    RedrawWindow(window);
}

void ToggleSuppressAll(TSketchPadWindow& window) {
    window.Settings.SuppressAll = !window.Settings.SuppressAll;
    FrameVisible(window, false);
    RedrawWindow(window);
}

// --- Hit test --------------------------------------------------------------------------------------

std::optional<TBackgroundHit> BackgroundAt(const TSketchPadWindow& window, std::int32_t x, std::int32_t y) {
    const TWindowSettings& s = window.Settings;
    if (s.SuppressAll) return std::nullopt;
    // A zero or negative picture size is never hit. The min and max allow negative scales: Left
    // 100, XScale -2 and width 50 span x 0..100.
    auto inside = [&](const TBackgroundSlot& b, std::array<std::int32_t, 2> size) {
        if (size[0] <= 0 || size[1] <= 0) return false;
        const double x1 = b.Left, x2 = b.Left + b.XScale * size[0];
        const double y1 = b.Top, y2 = b.Top + b.YScale * size[1];
        return x >= std::min(x1, x2) && x <= std::max(x1, x2) && y >= std::min(y1, y2) &&
               y <= std::max(y1, y2);
    };
    auto test = [&](bool metafiles) -> std::optional<TBackgroundHit> {
        // Slot 1 is drawn last: it is the one on top.
        for (int i = 1; i <= kBackgrounds; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (metafiles) {
                if (!s.WBackgrounds[k].Name.empty() &&
                    inside(s.WBackgrounds[k], window.Frame.MetafileSizes[k]))
                    return TBackgroundHit{true, i};
            } else if (const auto& pic = window.JpegPictures[k]; pic && !pic->Empty()) {
                if (inside(s.Backgrounds[k], {pic->Width(), pic->Height()})) return TBackgroundHit{false, i};
            }
        }
        return std::nullopt;
    };
    // What is drawn second lies on top and is hit first.
    if (auto hit = test(s.JpegFirst)) return hit;
    // With JpegFirst set, metafiles are tested first, since JPEGs are then drawn before them.
    return test(!s.JpegFirst);
}

} // namespace zr
