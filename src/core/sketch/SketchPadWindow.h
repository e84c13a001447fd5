#pragma once
// The state of one sketch pad window, without any widget: the network it shows, the
// settings that travel in the network file, the viewport and the edit mode. The part
// the network model reads (extents, zoom and layers, templates) is its TModelWindow
// base; the network itself, with its counts, is the shared document. The window is one
// of the document's views: every change of the network, made through any window of
// the group, reaches it as a change notice, which it passes on to its Host (the
// widget, or a test). The GUI's window widget hosts one of these and forwards its
// events to it; the command line and the tests use it directly.

#include "canvas/Bitmap.h"
#include "files/NetworkFile.h"
#include "files/WindowSettings.h"
#include "model/ModelWindow.h"
#include "model/NetworkDocument.h"
#include "sketch/DesireTables.h"
#include "sketch/EditModes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zr {

// The name of a window that has no file yet.
inline constexpr const char* kUntitledName = "noname.DTA";

// The absolute, normalised form of a file name, so that the name a window keeps (and
// the recent-file list stores) means the same file from any current folder. A name
// that cannot be made absolute is kept as it is.
std::string AbsoluteFileName(const std::string& path);

// Which file a window's network belongs to, and whether it changed since.
struct TFileIdentity {
    // File name of the network; the untitled name until it has one.
    std::string CurrentName = kUntitledName;
    // False once the network or a display setting has changed since the last save.
    bool AllowClose = true;
    // Time of creation or of the last save, in seconds since the epoch; drives the
    // automatic backup.
    std::int64_t createtime = 0;
    // "Auto Backup" is ticked.
    bool AutoBackup = true;
    // The format version the file was last saved in by Save As; Save keeps it.
    int Version = kCurrentVersion;
};

// The screen side of the viewport (the side the model reads is TModelWindow).
struct TScreenState {
    // Pixels per network unit of the zoom state, and the scroll positions divided by
    // it (set at each paint).
    double ViewportFactor = 1.0;
    std::int32_t horzbarpos = 0, vertbarpos = 0;
    // Network position of the mouse.
    std::int32_t LastMouseX = 10, LastMouseY = 10;
    // The next click zooms in or out at the clicked point.
    bool NextClickIsInZoom = false, NextClickIsOutZoom = false;
    bool DarkCursor = false;
    bool ShowMargins = false;
};

// Placement frame of a background picture. The frame is the rectangle of the picture
// being placed (JPEG slot CurrentBackground or metafile slot CurrentWMF, 1..10, 0
// none): FrameRect in client pixels, SketchRect in network units. MetafileSizes holds
// the size of each loaded metafile picture (0 by 0 until one is loaded), which the
// frame's scale arithmetic needs.
struct TPlacementFrame {
    TRect FrameRect{0, 0, 0, 0};
    TRect SketchRect{20, 20, 120, 120};
    std::int32_t CurrentBackground = 0, CurrentWMF = 0;
    bool FrameIsVisible = false;
    std::array<std::array<std::int32_t, 2>, 11> MetafileSizes{};
};

// What the window has picked while editing and shows highlighted: the mode and the
// anchors the drawing marks. The rest of the edit state lives in the editing layer's
// own record (TEditState), which the window only holds.
struct TEditMarks {
    std::uint8_t currentmode = noaction;
    // The anchor node of a two-click operation or daisy chain, the anchor shape
    // point, and the node or link whose dialog is open (highlighted, not labelled).
    TNode* LastNode = nullptr;
    const TShapePoint* LastSp = nullptr;
    const TNetworkPoint* EditingNode = nullptr;
    const TLinkValues* EditingLink = nullptr;
    // The node or shape point Select Object has selected (its marker is drawn).
    TNetworkPoint* Selected = nullptr;
    // Reinitialize options: a reinitialized element keeps its name, its values.
    bool ExemptNames = false;
    bool ExemptAttributes = false;
    // Link Splice rules: what the spliced link copies (0 the template, 1 the upstream
    // link, 2 the downstream link), the attributes whose two values are added (as
    // typed, and decoded for attributes 1..35), and whether that needs equal types.
    int linkfuserule = 0;
    std::string linkfuseadd;
    std::array<bool, 36> attributestoadd{};
    bool MatchTypes = false;
};

// The decorations a window draws over its network, numbered as Select Object picks
// them: the description box, the node legend and the link legend.
enum TDecoration : int {
    decorationNone = 0,
    decorationDescription = 1,
    decorationNodeLegend = 2,
    decorationLinkLegend = 3
};
constexpr int kDecorations = 3;

// A decoration as the window's last paint drew it: whether anything was drawn, its
// box in network units (edges included) and the width of its outline (0 without one).
struct TDrawnBox {
    bool IsThere = false;
    TRect bounds{0, 0, 0, 0};
    std::int32_t penwidth = 0;
    bool operator==(const TDrawnBox&) const = default;
};

// The editing layer's record of a window, held (not known) by the window. It points
// into the window's network, so it goes whenever the network is replaced.
class TWindowEditRecord {
public:
    virtual ~TWindowEditRecord() = default;
};

class TDrawCache;

class TSketchPadWindow : public TModelWindow, public TNetworkView {
public:
    // A pristine window: untitled, with an empty network of its own.
    TSketchPadWindow();
    TSketchPadWindow(const TSketchPadWindow&) = delete;
    TSketchPadWindow& operator=(const TSketchPadWindow&) = delete;
    ~TSketchPadWindow() override;

    TFileIdentity File;
    TScreenState Screen;
    TPlacementFrame Frame;
    TEditMarks Edit;
    // The editing layer's state of this window (null until it edits).
    std::unique_ptr<TWindowEditRecord> EditRecord;
    // The display and tool settings saved with the network.
    TWindowSettings Settings;
    // The owner node of the polygon search, when one is found.
    TNode* PolygonSearchNode = nullptr;

    // A long redraw was stopped by the person.
    bool UserAbort = false;
    // Worst sizes above 20 units.
    bool BigNodes = false, BigLinks = false;
    // The decoded JPEG background pictures of slots 1..10.
    std::array<std::optional<TBitmap>, 11> JpegPictures{};
    // The decorations as the last paint of this window (not its overview) drew them,
    // [1..3] by TDecoration: Select Object picks them here.
    std::array<TDrawnBox, kDecorations + 1> Decorations{};
    // The loaded desire tables (not saved; they point into the network, so they go
    // when it is replaced).
    std::vector<TDesireTable> DesireTables;
    // What the screen paints draw from (see DrawCache.h): null until the first paint,
    // emptied by every change of the network. Off, every paint walks the network.
    std::unique_ptr<TDrawCache> DrawCache;
    bool KeepDrawCache = true;

    // View group. A view shares the network of the window that first opened it (its
    // root, BaseSketchPad); a group has one root and any number of views, never a
    // chain. IsBase: views of this root exist. viewcount: views made so far (captions).
    TSketchPadWindow* BaseSketchPad = nullptr;
    bool HasBase = false;
    bool IsBase = false;
    int viewcount = 0;
    // Painting is allowed (false while the window is being made or taken down).
    bool PaintOK = true;
    // Which of the six tool bars (Sketch Modes, Sketch Operations, Labels, Widths and
    // Sizes, Snap Controls, Loop) this window shows when it is active.
    std::array<bool, 6> BarIsVisible{true, true, true, true, true, false};

    TNetworkDocument& Document() const { return *doc_; }
    // Elements made so far in the network (all views see the same counts).
    const TNetworkCounts& Counts() const { return doc_->Counts; }
    // Told of every change of the network after this window's own bookkeeping (the
    // changed mark, the drawing area): the widget repaints, tests record.
    TNetworkView* Host = nullptr;
    void NetworkChanged(const TNetworkChange& change) override;
    TRect Extents() const override;
    void SetExtents(const TRect& box) override;
    bool IsUntitled() const { return File.CurrentName == kUntitledName; }
    // The caption: the file name without its folder, at most 80 characters; for a
    // view "View n of " and its root's file name.
    std::string Caption() const;

    // The root of this window's view group (itself when it is not a view).
    TSketchPadWindow& Root() { return HasBase && BaseSketchPad ? *BaseSketchPad : *this; }
    const TSketchPadWindow& Root() const { return HasBase && BaseSketchPad ? *BaseSketchPad : *this; }
    // The root first, then its views in the order they were made.
    std::vector<TSketchPadWindow*> Group();
    // Sets AllowClose of every window of the group: they show one network.
    void SetAllowClose(bool value);
    // A long operation (read, append, save, plot) runs on the group's network: it
    // cannot be closed and no other command may start on it.
    bool GroupBusy() const { return doc_->Busy(); }
    // Makes this (new) window a view of `base`'s network: drops its own network and
    // shares the base's, joins the base's group and copies the base's extent and
    // display settings.
    void SetBaseData(TSketchPadWindow& base);
    // Leaves the view group (a view being closed); the root's IsBase clears with its
    // last view.
    void LeaveGroup();
    // An untitled window with no types, nodes or network-wide attributes, outside any
    // view group: it is closed when another window is made.
    bool IsPristine() const;

    // Reads a network file into this window, replacing what it held. On a read error
    // the window is left empty and untitled; when memory ran out (error 30) it keeps
    // what was read but becomes untitled, so that a save cannot put the partial
    // network over the original.
    TReadResult OpenFile(const std::string& path, const TReadOptions& options);
    // Adds the nodes and links of a network file to this window's network. The
    // window keeps its file name, schemas, settings, templates and polygon search;
    // the network-wide values follow options.useAppendedSystemValues. On a read
    // error nothing changes; otherwise the network is marked changed.
    TReadResult AppendFile(const std::string& path, TReadOptions options);
    // Writes the network in version v (atomically) and clears the changed mark,
    // unless v is an earlier version that could not hold everything.
    TWriteResult SaveFile(const std::string& path, int v = kCurrentVersion);
    // Writes the network in version v without touching the window's name or changed
    // mark (automatic backups).
    TWriteResult WriteCopy(const std::string& path, int v = kCurrentVersion);

    // Drops every element the window has picked while editing (the highlighted
    // anchors and the editing layer's record) and its desire tables: they point into
    // the network it shows, which is about to be replaced.
    void ForgetPicks();
    // Whether a file of version v would hold everything of the network and settings.
    bool Holds(int v);
    // The opposite: reading a file of version v back would give a network or settings
    // that the current version writes differently. Renumbers serials as a save does.
    bool Drops(int v);
    // The same judged by reading `text` (a file of an earlier version) back into a
    // second network and comparing the two as the current version writes them.
    bool DropsByRereading(const std::string& text);
    // Back to an empty, untitled network with the defaults of a new window.
    void InitNetwork();
    // The scroll offsets of the drawing area (10 - XMin, 10 - YMin), and the drawing
    // cursor at its top-left corner, inside the margin.
    void ResetScrollOrigin();
    // Clears the template node and link that new elements copy (Initialize
    // Attributes, Clear): no type, values, label, notes, fonts or offsets; layer 1.
    void InitializeClear();

private:
    std::shared_ptr<TNetworkDocument> doc_;
    // On a root: its views, in the order they were made.
    std::vector<TSketchPadWindow*> views_;
    std::string viewCaption_;
};

} // namespace zr
