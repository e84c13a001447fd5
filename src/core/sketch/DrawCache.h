#pragma once
// A view's flat copy of what its screen paints read from the network: for each cell,
// the links drawn from its nodes (both ends, the link's rectangle, its shape points),
// its nodes and its polygons, each with its look already chosen from the view's
// settings. A paint that follows an earlier one walks these compact arrays instead of
// the element store, where each link reads some eight cache lines spread over memory.
//
// Coordinates are network units, so that scrolling and zooming keep the copy; what
// depends on the view (the scroll offsets, the repaint rectangle, the layers shown at
// the zoom state, label margins, the device mapping) is applied while drawing. Cells
// are filled when a paint first needs them.
//
// The copy must never show what is gone. It is dropped whole:
// - by every change notice of the network (every edit, undo and redo sends one), and
//   when the window gets another network;
// - when anything it chose looks from differs from what it was filled with: the
//   window's settings, the drawing fields of the entity types, the element whose
//   dialog is open, and (when looks come from width criteria, which may read them)
//   the zoom state, the layer thresholds and the network scale. Those are compared at
//   every paint rather than announced by every place that sets them.

#include "files/WindowSettings.h"
#include "model/Elements.h"
#include "schema/EntityClasses.h"

#include <array>
#include <cstdint>
#include <vector>

namespace zr {

class TNetworkDocument;
class TSketchPadWindow;

class TDrawCache {
public:
    // A link drawn from its A end: both ends, the link's rectangle for the visibility
    // test, its look (an index into LinkLooks), its type, the layers of its two nodes
    // (A in the low four bits, B in the high four; 0 for a layer never shown) and how
    // many of Shapes follow it.
    struct Link {
        std::int32_t ax, ay, bx, by;
        TRect rect;
        std::uint16_t look;
        std::uint8_t type;
        std::uint8_t layers;
        std::uint32_t shapes;
    };
    struct LinkLook {
        std::int32_t colour, width, secondWidth;
        bool hasarrow;
        // Whether the link carries a label: its end is the next of LinkLabels.
        bool labelled;
        bool operator==(const LinkLook&) const = default;
    };
    // A drawn shape point of a link, and whether it is a corner of the polygon being
    // edited.
    struct Shape {
        std::int32_t x, y;
        bool corner;
    };
    struct Node {
        std::int32_t x, y;
        std::uint16_t look;
        std::uint8_t type;
        std::uint8_t layer;
    };
    // The colour (0: not drawn) and symbol code of a node before the marks of the paint
    // (a node on the spot of the one before).
    struct NodeLook {
        std::int32_t colour, shape;
        bool corner;
        // Whether it carries a label: it is the next of NodeLabels.
        bool labelled;
        bool operator==(const NodeLook&) const = default;
    };
    // A polygon owner's polygon: its rectangle, its style (negative: not drawn), its
    // owner's layer, whether the owner's label counts its vertices (then the owner is
    // the next of PolygonLabels) and how many of PolygonPoints follow it.
    struct Polygon {
        TRect rect;
        std::int16_t style;
        std::uint8_t layer;
        bool labelled;
        std::uint32_t points;
    };
    struct Point {
        std::int32_t x, y;
    };
    // Where a cell's parts start in the arrays; filled once they are there for the
    // copy's present epoch.
    struct Cell {
        std::uint32_t epoch = 0;
        std::uint32_t links = 0, linkCount = 0, shapes = 0, linkLabels = 0;
        std::uint32_t nodes = 0, nodeCount = 0, nodeLabels = 0;
        std::uint32_t polygons = 0, polygonCount = 0, polygonPoints = 0, polygonLabels = 0;
    };

    // What the looks were chosen from.
    struct Key {
        const TNetworkDocument* document = nullptr;
        TWindowSettings settings;
        struct TypeLook {
            std::int32_t shape = 0, ecolor = 0;
            bool hasarrow = false;
            bool operator==(const TypeLook&) const = default;
        };
        std::array<TypeLook, kEntityTypes> nodeTypes{}, linkTypes{};
        const void* editingNode = nullptr;
        const void* editingLink = nullptr;
        // Only when looks come from width criteria.
        std::int32_t zoomState = 0;
        std::array<std::int32_t, 11> selectedlayers{};
        double networkScale = 0;
        bool operator==(const Key&) const = default;
    };

    // Makes the copy fit `window`'s network and settings: keeps it when nothing it
    // depends on changed, else empties it. False when the window is drawn without it.
    bool Prepare(const TSketchPadWindow& window);
    // Forgets every element (the network changed): a new epoch, in which no cell is
    // filled, and empty arrays; the cell table and what the looks came from stay.
    void Clear();
    bool Filled(const Cell& cell) const { return cell.epoch == Epoch; }
    // Cells are filled for this epoch (never 0).
    std::uint32_t Epoch = 1;
    // Whether a paint may fill the cells it needs on a thread of its own while it
    // draws the links of the cells already filled: when the looks come from the
    // elements' types and the cells to fill hold most of a large network (Auto),
    // never, or whenever the looks allow it (tests draw both ways).
    enum class TAside : std::uint8_t { Never, Auto, Always };
    TAside Aside = TAside::Auto;
    // Heap bytes held.
    std::size_t Bytes() const;

    std::vector<Cell> Cells;
    std::vector<Link> Links;
    std::vector<LinkLook> LinkLooks;
    std::vector<Shape> Shapes;
    std::vector<const TLink*> LinkLabels;
    std::vector<Node> Nodes;
    std::vector<NodeLook> NodeLooks;
    std::vector<const TNode*> NodeLabels;
    std::vector<Polygon> Polygons;
    std::vector<Point> PolygonPoints;
    std::vector<const TNode*> PolygonLabels;

    // The index of a look in its table, added when new; false when the table is full
    // (it holds at most kMostLooks).
    static constexpr std::size_t kMostLooks = 0xFFFF;
    bool LookOf(const LinkLook& look, std::uint16_t& index);
    bool LookOf(const NodeLook& look, std::uint16_t& index);

private:
    Key key_;
    bool keyed_ = false;
};

// The two layers of a link for TDrawCache::Link::layers (a layer outside 1..10 as 0).
inline std::uint8_t PackLayers(std::uint8_t a, std::uint8_t b) {
    auto one = [](std::uint8_t l) { return static_cast<std::uint8_t>(l >= 1 && l <= 10 ? l : 0); };
    return static_cast<std::uint8_t>(one(a) | (one(b) << 4));
}

} // namespace zr
