#pragma once
// The background commands of the View menu without their widgets: the "Background
// Graphics -- JPEG" and "Background Graphics -- Metafiles" dialogs (ten slots each),
// "Underlay Network", and the toggles "JPEG on Top" and "Suppress All".
//
// The picture dialogs work on copies of the ten slots: the name, the four numbers as
// typed, the picture (a decoded JPEG, or a metafile's size) and a changed flag. OK
// loads every changed slot that has a name, parses the numbers, and refuses with the
// fields that failed marked (red in the dialog) or stores everything into the window.
// A JPEG that is missing or does not decode is refused like a bad number: storing its
// name would leave a slot that draws nothing and is saved as if it did.

#include "base/Messages.h"
#include "canvas/Bitmap.h"
#include "sketch/SketchPadWindow.h"
#include "sketch/WindowRegistry.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zr {

// The name a metafile slot takes when its picture is pasted from the clipboard.
inline constexpr const char* kClipboardName = "Clipboard";

class TBackgroundsModel {
public:
    // Fields of a slot, in the order of the dialog: "Left, X:", "Top, Y:", "X Scale:",
    // "Y Scale:".
    enum Field { LeftField, TopField, XScaleField, YScaleField, FieldCount };

    struct TSlot {
        std::string Name;
        std::array<std::string, FieldCount> Fields{"0", "0", "1", "1"};
        bool Changed = false;
        std::optional<TBitmap> Picture;     // JPEG slots
        std::array<std::int32_t, 2> Size{}; // metafile slots: the picture's size
        bool NameRed = false;
        std::array<bool, FieldCount> FieldRed{};
        std::string Problem; // why the name is red
    };

    TBackgroundsModel(TSketchPadWindow& window, bool metafiles);

    bool Metafiles() const { return metafiles_; }
    // The dialog's caption, tab names ("Jpeg 1", "EMF 1") and labels.
    std::string Caption() const;
    std::string TabName(int slot) const;
    std::string NameLabel() const { return metafiles_ ? "Metafile Name:" : "JPEG File Name:"; }
    // The open-picture dialog of "Reference": its title and filters (Qt form).
    std::string OpenTitle() const { return metafiles_ ? "Open Windows Metafile" : "Open JPEG Image"; }
    std::string OpenFilter() const;

    // Slots 1..10.
    std::array<TSlot, 11> Slots;
    TSlot& Slot(int slot);

    // The metafile the clipboard holds (its bytes), for a slot named "Clipboard"; null
    // or empty: none.
    std::function<std::vector<std::uint8_t>()> ClipboardMetafile;

    // "Reference": `name` goes into the slot; a JPEG slot's position and scales go back
    // to 0, 0, 1, 1. Changed when the name differs from before.
    void Reference(int slot, const std::string& name);
    // "Paste" (metafiles): the slot refers to the clipboard.
    void Paste(int slot);
    // "Remove": no name, position 0, 0, scales 1, 1, not changed.
    void Remove(int slot);
    // Promote and Demote: the slot changes places with the one before or after it.
    bool CanPromote(int slot) const { return slot >= 2 && slot <= 10; }
    bool CanDemote(int slot) const { return slot >= 1 && slot <= 9; }
    void Promote(int slot);
    void Demote(int slot);

    // OK: loads, parses and stores as described above. False when something turned
    // red: nothing was stored and Message() says what to show.
    bool Ok();
    // The message box of a refused OK: message 285, with the problems of the names as
    // its detail.
    MessageBoxRequest Refusal() const;

private:
    bool Load(TSlot& s);
    TSketchPadWindow& window_;
    bool metafiles_;
};

// "Underlay Network": "None" and the captions of all windows in list order.
class TUnderlayModel {
public:
    TUnderlayModel(TSketchPadWindow& window, const TWindowRegistry& windows);

    std::vector<std::string> Choices() const;
    // The choice: 0 "None", otherwise a window's MyIndex.
    int Selected = 0;
    // OK: stores the choice unless it is the window itself, and redraws the window.
    void Ok();

private:
    TSketchPadWindow& window_;
    const TWindowRegistry& windows_;
};

// "JPEG on Top" (ticked when JPEG pictures are drawn after the metafiles) and
// "Suppress All" (no backgrounds and no underlay; the placement frame goes): each flips
// its setting, redraws the window and marks it changed.
void ToggleJpegOnTop(TSketchPadWindow& window);
void ToggleSuppressAll(TSketchPadWindow& window);

// Loads the picture sizes of the window's metafile slots (relative names from
// `folder`) for their frames; returns the names that could not be read.
std::vector<std::string> LoadMetafileSizes(TSketchPadWindow& window, const std::string& folder);

// The background picture under network point (x, y), in drawing order from the top
// (the pictures drawn last first): metafile (true) or JPEG and its slot.
struct TBackgroundHit {
    bool metafile = false;
    int slot = 0;
};
std::optional<TBackgroundHit> BackgroundAt(const TSketchPadWindow& window, std::int32_t x, std::int32_t y);

} // namespace zr
