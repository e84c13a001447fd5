#include "sketch/DrawCache.h"

#include "sketch/SketchPadWindow.h"

namespace zr {

namespace {

TDrawCache::Key KeyOf(const TSketchPadWindow& window) {
    TDrawCache::Key k;
    const TNetworkDocument& doc = window.Document();
    k.document = &doc;
    k.settings = window.Settings;
    for (int t = 0; t < kEntityTypes; ++t) {
        const TEntityType& n = doc.NodeDef.Type(t);
        const TEntityType& l = doc.LinkDef.Type(t);
        k.nodeTypes[static_cast<std::size_t>(t)] = {n.shape, n.ecolor, n.hasarrow};
        k.linkTypes[static_cast<std::size_t>(t)] = {l.shape, l.ecolor, l.hasarrow};
    }
    k.editingNode = window.Edit.EditingNode;
    k.editingLink = window.Edit.EditingLink;
    // A width criterion may read the zoom state, the layer thresholds and the scale.
    const widthdata& wd = window.Settings.wd;
    if (wd.linkwidthstatus != nonee || wd.nodewidthstatus != nonee) {
        k.zoomState = window.ZoomState;
        k.selectedlayers = window.selectedlayers;
        k.networkScale = window.NetworkScale;
    }
    return k;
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
    if (looks.size() >= 0xFFFF) return false;
    index = static_cast<std::uint16_t>(looks.size());
    looks.push_back(look);
    return true;
}

} // namespace

bool TDrawCache::Prepare(const TSketchPadWindow& window) {
    // Pies and the active search read elements the copy does not hold.
    if (window.Search || window.Settings.wd.GlobalShape == piegraph) {
        Clear();
        return false;
    }
    Key k = KeyOf(window);
    if (!keyed_ || !(k == key_)) {
        Clear();
        key_ = std::move(k);
        keyed_ = true;
    }
    const std::size_t cells = static_cast<std::size_t>(window.Document().Hash.Count());
    if (Cells.size() != cells) {
        // Only a change of the network changes its cells, and every change empties
        // the copy; this keeps the copy in step with a network changed without notice.
        Clear();
        keyed_ = true;
        Cells.resize(cells);
    }
    return true;
}

void TDrawCache::Clear() {
    keyed_ = false;
    Cells.clear();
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
