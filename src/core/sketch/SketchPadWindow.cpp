#include "sketch/SketchPadWindow.h"

#include "sketch/DrawCache.h"

#include <algorithm>
#include <filesystem>

namespace zr {

TSketchPadWindow::TSketchPadWindow() {
    InitNetwork();
}

TSketchPadWindow::~TSketchPadWindow() {
    if (doc_) doc_->DetachView(*this);
    LeaveGroup();
    // The registry closes a root's views before the root; a view left over would
    // still point at this window.
    for (TSketchPadWindow* v : views_) {
        v->BaseSketchPad = nullptr;
        v->HasBase = false;
    }
    doc_.reset();
}

std::string AbsoluteFileName(const std::string& path) {
    if (path.empty()) return path;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

void TSketchPadWindow::ForgetPicks() {
    Edit.LastNode = nullptr;
    Edit.LastSp = nullptr;
    Edit.EditingNode = nullptr;
    Edit.EditingLink = nullptr;
    Edit.Selected = nullptr;
    EditRecord.reset();
    DesireTables.clear();
    // It holds elements of the network, which is about to be replaced.
    if (DrawCache) DrawCache->Clear();
    Decorations = {};
}

std::string TSketchPadWindow::Caption() const {
    if (HasBase) return viewCaption_;
    const auto slash = File.CurrentName.find_last_of("/\\");
    std::string name = slash == std::string::npos ? File.CurrentName : File.CurrentName.substr(slash + 1);
    if (name.size() > 80) name.resize(80);
    return name;
}

void TSketchPadWindow::InitNetwork() {
    PolygonSearchNode = nullptr;
    ForgetPicks();
    if (doc_) doc_->DetachView(*this);
    doc_.reset();
    // The window part the model reads starts afresh too.
    XMin = YMin = XMax = YMax = 0;
    XScroll = YScroll = 10;
    CurPosX = CurPosY = 10;
    ZoomState = 13;
    selectedlayers.fill(1);
    selectedlayers[0] = 0;
    NetworkScale = 1.0;
    NodeExtent = 3;
    InitializeClear();
    Settings.SetDefaults();
    File.CurrentName = kUntitledName;
    File.AllowClose = true;
    File.Version = kCurrentVersion;
    doc_ = NewSharedDocument();
    doc_->AttachView(*this);
    // A new network has 35 empty real network-wide attributes.
    for (int i = 1; i <= kSystemAttributes; ++i)
        doc_->SystemDef.NewAttribute(1, i);
}

TReadResult TSketchPadWindow::OpenFile(const std::string& path, const TReadOptions& options) {
    InitNetwork();
    TReadResult r;
    {
        TBusyGuard busy(*doc_, TBusyKind::Reading);
        // Reading the file makes no unsaved change; every view is drawn anew.
        TScopedEdit edit(*doc_, false);
        edit.DamageAll();
        r = ReadNetworkFile(path, *doc_, *this, Settings, options);
        if (r.status != fsReadError) {
            PolygonSearchNode = r.PolygonSearchNode;
            File.CurrentName = r.status == fsOk ? AbsoluteFileName(path) : kUntitledName;
            ResetScrollOrigin();
            doc_->Counts.NoNodes = doc_->Counts.NumberOfNodes == 0;
            doc_->Hash.FixStrings();
            doc_->Hash.FitTemplate(*this);
            File.AllowClose = true;
        }
    }
    if (r.status == fsReadError) InitNetwork();
    // What the file holds is where the history starts.
    doc_->ResetHistory();
    if (!File.AllowClose) doc_->History.MarkUnreachable();
    return r;
}

TReadResult TSketchPadWindow::AppendFile(const std::string& path, TReadOptions options) {
    options.append = true;
    TBusyGuard busy(*doc_, TBusyKind::Appending);
    TScopedEdit edit(*doc_);
    edit.Name("Append");
    edit.KeepEverything();
    TReadResult r = ReadNetworkFile(path, *doc_, *this, Settings, options);
    if (r.status == fsReadError) {
        // The network is as it was.
        edit.Discard();
        return r;
    }
    ResetScrollOrigin();
    doc_->Counts.NoNodes = doc_->Counts.NumberOfNodes == 0;
    // Every view of the network is drawn anew, marked changed, and grows to take in
    // what was added.
    edit.DamageAll();
    edit.Grow({XMin, YMin, XMax, YMax});
    return r;
}

void TSketchPadWindow::ResetScrollOrigin() {
    XScroll = 10 - XMin;
    YScroll = 10 - YMin;
    CurPosX = XMin + 10;
    CurPosY = YMin + 10;
}

TRect TSketchPadWindow::Extents() const {
    return {XMin, YMin, XMax, YMax};
}

void TSketchPadWindow::SetExtents(const TRect& box) {
    XMin = box.left;
    YMin = box.top;
    XMax = box.right;
    YMax = box.bottom;
    XScroll = 10 - XMin;
    YScroll = 10 - YMin;
}

void TSketchPadWindow::NetworkChanged(const TNetworkChange& change) {
    if (DrawCache) DrawCache->Clear();
    if (change.changed) File.AllowClose = false;
    if (change.saved) File.AllowClose = true;
    if (!change.grown.IsEmpty()) {
        GrowExtents(change.grown);
        XScroll = 10 - XMin;
        YScroll = 10 - YMin;
    }
    if (Host) Host->NetworkChanged(change);
}

TWriteResult TSketchPadWindow::WriteCopy(const std::string& path, int v) {
    TWriteResult w;
    TBusyGuard busy(*doc_, TBusyKind::Saving);
    const std::string text = NetworkText(*doc_, *this, Settings, PolygonSearchNode, v, &w.realErrors);
    switch (AtomicWriteFileOutcome(path, text)) {
    case TWriteOutcome::Written:
        break;
    case TWriteOutcome::NotCreated:
        w.status = fsCreateError;
        return w;
    case TWriteOutcome::Failed:
        w.status = fsWriteError;
        return w;
    }
    w.dataDropped = Drops(v);
    return w;
}

TWriteResult TSketchPadWindow::SaveFile(const std::string& path, int v) {
    const TWriteResult w = WriteCopy(path, v);
    // A failed save, or one that lost something, leaves the network marked changed,
    // so that closing still asks.
    SetAllowClose(w.status == fsOk && !w.dataDropped);
    // Undo and redo clear the changed mark where they meet what the file now holds.
    if (w.status == fsOk && !w.dataDropped) doc_->History.MarkSaved();
    return w;
}

void TSketchPadWindow::InitializeClear() {
    TNode& n = Templates.InitialNode;
    n.x_cent = n.y_cent = 0;
    n.long_ = n.lat = n.elev = 0;
    n.NType = 0;
    n.alabel = "";
    n.SetNotes({});
    n.NValue.Resize(0);
    n.AttString.Clear();
    n.SetFormat({});
    n.Suppress = n.IsFeature = false;
    n.Layer = 1;
    TLinkValues& t = Templates.InitialLinkRecord;
    t.LType = 0;
    t.LValue.Resize(0);
    t.alabel = "";
    t.SetNotes({});
    t.AttString.Clear();
    t.SetFormat({});
    t.Suppress = t.IsFeature = false;
    Templates.InitialLink.LinkData = &Templates.InitialLinkRecord;
    Templates.InitialLink.IsAEnd = true;
}

std::vector<TSketchPadWindow*> TSketchPadWindow::Group() {
    TSketchPadWindow& root = Root();
    std::vector<TSketchPadWindow*> group{&root};
    group.insert(group.end(), root.views_.begin(), root.views_.end());
    return group;
}

void TSketchPadWindow::SetAllowClose(bool value) {
    // A change the history does not hold (a view's settings): undo can no longer bring
    // the network back to its file.
    if (!value) doc_->History.MarkUnreachable();
    for (TSketchPadWindow* w : Group())
        w->File.AllowClose = value;
}

void TSketchPadWindow::SetBaseData(TSketchPadWindow& base) {
    TSketchPadWindow& root = base.Root();
    // The new window's own (empty) network goes; the group's is shared.
    ForgetPicks();
    PolygonSearchNode = base.PolygonSearchNode;
    if (doc_) doc_->DetachView(*this);
    doc_ = base.doc_;
    doc_->AttachView(*this);
    BaseSketchPad = &root;
    HasBase = true;
    root.IsBase = true;
    root.views_.push_back(this);
    SetExtents(base.Extents());
    CurPosX = Screen.LastMouseX = XMin + 10;
    CurPosY = Screen.LastMouseY = YMin + 10;
    ++root.viewcount;
    viewCaption_ = "View " + std::to_string(root.viewcount) + " of " + root.Caption();
    File.CurrentName = root.File.CurrentName;
    File.Version = root.File.Version;
    // Every display and tool setting comes from the base.
    Settings = base.Settings;
    selectedlayers = base.selectedlayers;
    NetworkScale = base.NetworkScale;
    NodeExtent = base.NodeExtent;
    JpegPictures = base.JpegPictures;
    Frame.MetafileSizes = base.Frame.MetafileSizes;
    Screen.DarkCursor = base.Screen.DarkCursor;
    Screen.ShowMargins = base.Screen.ShowMargins;
    File.AllowClose = base.File.AllowClose;
    File.AutoBackup = base.File.AutoBackup;
}

void TSketchPadWindow::LeaveGroup() {
    if (!HasBase || !BaseSketchPad) return;
    auto& views = BaseSketchPad->views_;
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
    if (views.empty()) BaseSketchPad->IsBase = false;
    BaseSketchPad = nullptr;
    HasBase = false;
}

bool TSketchPadWindow::IsPristine() const {
    if (!IsUntitled() || HasBase || IsBase || Counts().NumberOfNodes > 0 || !Counts().NoNodes) return false;
    const TNetworkDocument& d = *doc_;
    if (d.NodeDef.DefinedTypes() > 0 || d.LinkDef.DefinedTypes() > 0) return false;
    const TEntityType& system = d.SystemDef.Classs[1];
    for (int i = 1; i <= kMaxAttributes; ++i)
        if (const TAttrib* a = system.Att(i); a && !a->atname.empty()) return false;
    return true;
}

bool TSketchPadWindow::Holds(int v) {
    return !Drops(v);
}

bool TSketchPadWindow::Drops(int v) {
    if (VersionCaps(v).version == kCurrentVersion) return false;
    // The sections before the elements are small: they are written in v and read back
    // into a new window, as a read of the file would read them.
    TSketchPadWindow back;
    TReadOptions options;
    options.load = [](bool, int, const std::string&) { return true; };
    if (ReadSettingsText(SettingsText(*doc_, *this, Settings, v), back.Document(), back, back.Settings, v,
                         options) != fsOk)
        return true;
    if (SettingsText(back.Document(), back, back.Settings, kCurrentVersion) !=
        SettingsText(*doc_, *this, Settings, kCurrentVersion))
        return true;
    // The elements are judged one by one from what the version holds.
    if (const std::optional<bool> lost =
            ElementsLoseData(*doc_, *this, Settings, PolygonSearchNode, v, back, back.Settings))
        return *lost;
    return DropsByRereading(NetworkText(*doc_, *this, Settings, PolygonSearchNode, v));
}

bool TSketchPadWindow::DropsByRereading(const std::string& text) {
    TSketchPadWindow back;
    TReadOptions options;
    options.load = [](bool, int, const std::string&) { return true; };
    const TReadResult r = ReadNetworkText(text, back.Document(), back, back.Settings, options);
    if (r.status != fsOk) return true;
    return NetworkText(back.Document(), back, back.Settings, r.PolygonSearchNode, kCurrentVersion) !=
           NetworkText(*doc_, *this, Settings, PolygonSearchNode, kCurrentVersion);
}

} // namespace zr
