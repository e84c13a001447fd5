#include "sketch/SketchPadWindow.h"

namespace zr {

TSketchPadWindow::TSketchPadWindow() {
    InitNetwork();
}

TSketchPadWindow::~TSketchPadWindow() {
    // The network goes before the window part it points at.
    doc_.reset();
}

std::string TSketchPadWindow::Caption() const {
    const auto slash = CurrentName.find_last_of("/\\");
    std::string name = slash == std::string::npos ? CurrentName : CurrentName.substr(slash + 1);
    if (name.size() > 80) name.resize(80);
    return name;
}

void TSketchPadWindow::InitNetwork() {
    PolygonSearchNode = nullptr;
    doc_.reset();
    // The window part the model reads starts afresh too.
    NumberOfNodes = NumberOfLinks = 0;
    NoNodes = true;
    XMin = YMin = XMax = YMax = 0;
    XScroll = YScroll = 10;
    CurPosX = CurPosY = 10;
    ZoomState = 13;
    selectedlayers.fill(1);
    selectedlayers[0] = 0;
    NetworkScale = 1.0;
    NodeExtent = 3;
    InitialNode.NType = 0;
    InitialNode.alabel = "";
    InitialNode.notes = "";
    InitialNode.NValue.Resize(0);
    InitialNode.AttString.Clear();
    InitialNode.Font = InitialNode.Place = InitialNode.PolygonStyle = InitialNode.BitmapOverride = 0;
    InitialNode.selectlabel = {};
    InitialNode.Suppress = InitialNode.IsFeature = false;
    InitialNode.XOffset = InitialNode.YOffset = 0;
    InitialNode.Layer = 1;
    TLinkValues& t = InitialLinkRecord;
    t.LType = 0;
    t.LValue.Resize(0);
    t.alabel = "";
    t.notes = "";
    t.AttString.Clear();
    t.Font = t.Place = t.BitmapOverride = 0;
    t.selectlabel = {};
    t.Suppress = t.IsFeature = false;
    t.XOffset = t.YOffset = 0;
    InitialLink.LinkData = &InitialLinkRecord;
    InitialLink.IsAEnd = true;
    Settings.SetDefaults();
    CurrentName = kUntitledName;
    AllowClose = true;
    doc_ = std::make_shared<TNetworkDocument>(*this);
    // A new network has 35 empty real network-wide attributes.
    for (int i = 1; i <= kSystemAttributes; ++i)
        doc_->SystemDef.NewAttribute(1, i);
}

TReadResult TSketchPadWindow::OpenFile(const std::string& path, const TReadOptions& options) {
    InitNetwork();
    TReadResult r = ReadNetworkFile(path, *doc_, Settings, options);
    if (r.status == fsReadError) {
        InitNetwork();
        return r;
    }
    PolygonSearchNode = r.PolygonSearchNode;
    CurrentName = r.status == fsOk ? path : kUntitledName;
    XScroll = 10 - XMin;
    YScroll = 10 - YMin;
    CurPosX = XMin + 10;
    CurPosY = YMin + 10;
    NoNodes = NumberOfNodes == 0;
    doc_->Hash.FixStrings();
    AllowClose = true;
    return r;
}

TReadResult TSketchPadWindow::AppendFile(const std::string& path, TReadOptions options) {
    options.append = true;
    TReadResult r = ReadNetworkFile(path, *doc_, Settings, options);
    if (r.status == fsReadError) return r;
    XScroll = 10 - XMin;
    YScroll = 10 - YMin;
    CurPosX = XMin + 10;
    CurPosY = YMin + 10;
    NoNodes = NumberOfNodes == 0;
    AllowClose = false;
    return r;
}

TWriteResult TSketchPadWindow::SaveFile(const std::string& path, int v) {
    TWriteResult w;
    const std::string text = NetworkText(*doc_, Settings, PolygonSearchNode, v, &w.realErrors);
    if (!AtomicWriteFile(path, text)) {
        w.status = fsWriteError;
        return w;
    }
    if (VersionCaps(v).version != kCurrentVersion) w.dataDropped = DropsData(text);
    // A save that lost something leaves the network marked changed, so that closing
    // still asks.
    AllowClose = !w.dataDropped;
    return w;
}

bool TSketchPadWindow::DropsData(const std::string& text) {
    TSketchPadWindow back;
    TReadOptions options;
    options.load = [](bool, int, const std::string&) { return true; };
    const TReadResult r = ReadNetworkText(text, back.Document(), back.Settings, options);
    if (r.status != fsOk) return true;
    return NetworkText(back.Document(), back.Settings, r.PolygonSearchNode, kCurrentVersion) !=
           NetworkText(*doc_, Settings, PolygonSearchNode, kCurrentVersion);
}

} // namespace zr
