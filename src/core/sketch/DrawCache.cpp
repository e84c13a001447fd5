#include "sketch/DrawCache.h"

#include "sketch/SketchPadWindow.h"

namespace zr {

namespace {

// A width criterion may read the zoom state, the layer thresholds and the scale.
bool CriteriaDrawn(const TSketchPadWindow& window) {
    const widthdata& wd = window.Settings.wd;
    return wd.linkwidthstatus != nonee || wd.nodewidthstatus != nonee;
}

TDrawCache::Key::TypeLook LookOfType(const TEntityType& t) {
    return {t.shape, t.ecolor, t.hasarrow};
}

TDrawCache::Key KeyOf(const TSketchPadWindow& window) {
    TDrawCache::Key k;
    const TNetworkDocument& doc = window.Document();
    k.document = &doc;
    k.settings = window.Settings;
    for (int t = 0; t < kEntityTypes; ++t) {
        k.nodeTypes[static_cast<std::size_t>(t)] = LookOfType(doc.NodeDef.Type(t));
        k.linkTypes[static_cast<std::size_t>(t)] = LookOfType(doc.LinkDef.Type(t));
    }
    k.editingNode = window.Edit.EditingNode;
    k.editingLink = window.Edit.EditingLink;
    if (CriteriaDrawn(window)) {
        k.zoomState = window.ZoomState;
        k.selectedlayers = window.selectedlayers;
        k.networkScale = window.NetworkScale;
    }
    return k;
}

// Whether `k` is what KeyOf(window) gives, without making a copy of the settings at
// every paint.
bool Fits(const TDrawCache::Key& k, const TSketchPadWindow& window) {
    const TNetworkDocument& doc = window.Document();
    if (k.document != &doc || k.editingNode != window.Edit.EditingNode ||
        k.editingLink != window.Edit.EditingLink || !(k.settings == window.Settings))
        return false;
    for (int t = 0; t < kEntityTypes; ++t)
        if (!(k.nodeTypes[static_cast<std::size_t>(t)] == LookOfType(doc.NodeDef.Type(t))) ||
            !(k.linkTypes[static_cast<std::size_t>(t)] == LookOfType(doc.LinkDef.Type(t))))
            return false;
    return !CriteriaDrawn(window) ||
           (k.zoomState == window.ZoomState && k.selectedlayers == window.selectedlayers &&
            k.networkScale == window.NetworkScale);
}

template <typename T> std::size_t HeapOf(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
}

template <typename Look> bool IndexOf(std::vector<Look>& looks, const Look& look, std::uint16_t& index) {
    // Few looks differ: the last one found is tried first, then the table.
    for (std::size_t i = looks.size(); i-- > 0;)
        if (looks[i] == look) {
            index = static_cast<std::uint16_t>(i);
            return true;
        }
    if (looks.size() >= TDrawCache::kMostLooks) return false;
    index = static_cast<std::uint16_t>(looks.size());
    looks.push_back(look);
    return true;
}

} // namespace

bool TDrawCache::Prepare(const TSketchPadWindow& window) {
    // Pies and the active search read elements the copy does not hold.
    if (window.Search || window.Settings.wd.GlobalShape == piegraph) {
        Clear();
        keyed_ = false;
        return false;
    }
    if (!keyed_ || !Fits(key_, window)) {
        Clear();
        key_ = KeyOf(window);
        keyed_ = true;
    }
    const std::size_t cells = static_cast<std::size_t>(window.Document().Hash.Count());
    if (Cells.size() != cells) {
        // Only a change of the network changes its cells, and every change empties
        // the copy; this keeps the copy in step with a network changed without notice.
        Clear();
        Cells.assign(cells, Cell{});
    }
    return true;
}

void TDrawCache::Clear() {
    // A new epoch leaves every cell unfilled without a walk over the cell table.
    if (++Epoch == 0) {
        for (Cell& c : Cells)
            c.epoch = 0;
        Epoch = 1;
    }
    Links.clear();
    LinkLooks.clear();
    Shapes.clear();
    LinkLabels.clear();
    Nodes.clear();
    NodeLooks.clear();
    NodeLabels.clear();
    Polygons.clear();
    PolygonPoints.clear();
    PolygonLabels.clear();
}

std::size_t TDrawCache::Bytes() const {
    return HeapOf(Cells) + HeapOf(Links) + HeapOf(LinkLooks) + HeapOf(Shapes) + HeapOf(LinkLabels) +
           HeapOf(Nodes) + HeapOf(NodeLooks) + HeapOf(NodeLabels) + HeapOf(Polygons) + HeapOf(PolygonPoints) +
           HeapOf(PolygonLabels);
}

bool TDrawCache::LookOf(const LinkLook& look, std::uint16_t& index) {
    return IndexOf(LinkLooks, look, index);
}

bool TDrawCache::LookOf(const NodeLook& look, std::uint16_t& index) {
    return IndexOf(NodeLooks, look, index);
}

} // namespace zr
