// Drawing a view's passes from its flat copy of the network (DrawCache.h) instead of
// walking the element store: the copy is filled for the cells a paint walks that it
// does not hold yet, then the link, node and polygon passes read its arrays in the
// order the walk would go, and draw exactly what the walk draws.

#include "sketch/DrawWalk.h"
#include "sketch/NodeLinkDraw.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace zr {

using drawwalk::Inside;
using drawwalk::IsIntervalStatus;
using drawwalk::PrefetchLinksAhead;
using drawwalk::TPointStream;
using drawwalk::TypeIndex;

bool TNetworkPainter::CellWalked(std::int32_t ci, const TRect& rect) const {
    return scratch_.touch.Has(ci, TCellTouch::Links | TCellTouch::Nodes) ||
           PolygonCell(*window_.Document().Hash.At(ci), rect);
}

bool TNetworkPainter::UseCache(TDrawCache* cache, const TRect& rect) {
    cache_ = nullptr;
    if (!cache || penPlot_) return false;
    TDrawCache& c = *cache;
    const THashTable& hash = window_.Document().Hash;
    if (c.Cells.size() != static_cast<std::size_t>(hash.Count())) return false;
    // The cells this paint walks, in the walk's order, and those of them the copy does
    // not hold yet.
    walkedCells_.clear();
    std::vector<std::uint8_t> fill(static_cast<std::size_t>(hash.Count()), 0);
    std::size_t fillPoints = 0, allPoints = 0;
    for (std::int32_t ci = 0; ci < hash.Count(); ++ci) {
        const std::size_t points = static_cast<std::size_t>(hash.At(ci)->NodeList.Count());
        allPoints += points;
        if (!CellWalked(ci, rect)) continue;
        walkedCells_.push_back(ci);
        if (c.Filled(c.Cells[static_cast<std::size_t>(ci)])) continue;
        fill[static_cast<std::size_t>(ci)] = 1;
        fillPoints += points;
    }
    // Under width criteria the looks are chosen by evaluating expressions with the
    // painter's own state: the fill then stays on this thread. Otherwise a large fill
    // runs beside the link pass, which draws each cell once it is filled.
    constexpr std::size_t kAsidePoints = 16384;
    const bool byType = !IsIntervalStatus(s_.wd.linkwidthstatus, false) &&
                        !IsIntervalStatus(s_.wd.nodewidthstatus, true);
    const bool aside = byType && fillPoints > 0 &&
                       (c.Aside == TDrawCache::TAside::Always ||
                        (c.Aside == TDrawCache::TAside::Auto && fillPoints >= kAsidePoints &&
                         2 * fillPoints >= allPoints && std::thread::hardware_concurrency() > 1));
    if (aside) {
        // Room for every link and shape point of the network and for as many looks as
        // the copy takes, so that the arrays the link pass reads never move meanwhile.
        const TElementStore& store = window_.Document().Store;
        c.Links.reserve(c.Links.size() + store.LinkCount());
        c.LinkLabels.reserve(c.LinkLabels.size() + store.LinkCount());
        c.Shapes.reserve(c.Shapes.size() + store.ShapePointCount());
        c.LinkLooks.reserve(TDrawCache::kMostLooks);
        auto a = std::make_unique<TAsideFill>();
        a->fill = std::move(fill);
        try {
            a->worker = std::thread([this, raw = a.get(), &c] {
                bool ok = false;
                try {
                    ok = FillCopy(c, raw->fill, raw);
                } catch (...) {
                    // Out of memory: the painting thread walks the network instead.
                }
                raw->failed = !ok && !raw->stop.load(std::memory_order_relaxed);
                raw->Settle(TAsideFill::kAllSettled);
            });
        } catch (const std::system_error&) {
            // No thread to be had: this thread fills.
            fill = std::move(a->fill);
            a.reset();
        }
        if (a) {
            aside_ = std::move(a);
            cache_ = cache;
            return true;
        }
    }
    if (!FillCopy(c, fill, nullptr)) return false;
    cache_ = cache;
    return !aborted_;
}

bool TNetworkPainter::FillCopy(TDrawCache& c, const std::vector<std::uint8_t>& fill, TAsideFill* aside) {
    const THashTable& hash = window_.Document().Hash;
    TPointStream stream(hash, [&](std::int32_t ci) { return fill[static_cast<std::size_t>(ci)] != 0; });
    TDrawCache::Cell* cell = nullptr;
    std::int32_t cellIndex = -1;
    bool cellStart = false;
    auto since = [](std::size_t end, std::uint32_t begin) { return static_cast<std::uint32_t>(end - begin); };
    auto close = [&] {
        if (!cell) return;
        cell->linkCount = since(c.Links.size(), cell->links);
        cell->nodeCount = since(c.Nodes.size(), cell->nodes);
        cell->polygonCount = since(c.Polygons.size(), cell->polygons);
        cell->epoch = c.Epoch;
        cell = nullptr;
        if (aside) aside->Settle(cellIndex + 1);
    };
    auto fail = [&] {
        // The painting thread may be reading the copy: it empties it itself.
        if (!aside) c.Clear();
        return false;
    };
    // The link pass reads these arrays while a fill aside adds to them: they must not
    // outgrow the room given them.
    auto room = [&](const auto& v) { return !aside || v.size() < v.capacity(); };
    // The arrays are indexed by 32 bits.
    constexpr std::size_t kMost = 0xFFFFFFFFu / 2;
    std::vector<TPolyPoint> pts;
    // Unless width criteria classify each element, an element's look, label and
    // texture come from its type, its suppression and (nodes) its corner mark alone
    // when it has no format fields of its own and is not the one being edited: such
    // looks are chosen once for the fill.
    struct Known {
        std::uint16_t index = 0;
        bool labelled = false;
        bool known = false;
    };
    const bool linksByType = !IsIntervalStatus(s_.wd.linkwidthstatus, false);
    const bool nodesByType = !IsIntervalStatus(s_.wd.nodewidthstatus, true);
    std::array<Known, 2 * kEntityTypes> linkKnown{};
    std::array<Known, 4 * kEntityTypes> nodeKnown{};
    // The look `make` gives, from the table of its kind when `known` names one that was
    // chosen before; nothing when the copy's table of looks is full.
    auto choose = [&](Known* known, auto&& make) -> std::optional<Known> {
        if (known && known->known) return *known;
        const auto look = make();
        Known found{.index = 0, .labelled = look.labelled, .known = true};
        if (!c.LookOf(look, found.index)) return std::nullopt;
        if (known) *known = found;
        return found;
    };
    while (TNetworkPoint* point = stream.Next(cellStart)) {
        if (cellStart) {
            close();
            if (aside ? aside->stop.load(std::memory_order_relaxed) : ShouldStop()) return false;
            if (c.Shapes.size() > kMost || c.PolygonPoints.size() > kMost || c.Links.size() > kMost)
                return fail();
            cellIndex = stream.Cell();
            cell = &c.Cells[static_cast<std::size_t>(cellIndex)];
            *cell = {.epoch = 0,
                     .links = static_cast<std::uint32_t>(c.Links.size()),
                     .linkCount = 0,
                     .shapes = static_cast<std::uint32_t>(c.Shapes.size()),
                     .linkLabels = static_cast<std::uint32_t>(c.LinkLabels.size()),
                     .nodes = static_cast<std::uint32_t>(c.Nodes.size()),
                     .nodeCount = 0,
                     .nodeLabels = static_cast<std::uint32_t>(c.NodeLabels.size()),
                     .polygons = static_cast<std::uint32_t>(c.Polygons.size()),
                     .polygonCount = 0,
                     .polygonPoints = static_cast<std::uint32_t>(c.PolygonPoints.size()),
                     .polygonLabels = static_cast<std::uint32_t>(c.PolygonLabels.size())};
        }
        PrefetchLinksAhead(stream);
        TNode* node = point->AsNode();
        if (!node) continue;
        const TLinkList& links = node->LinkList;
        for (std::int32_t i = 0; i < links.Count(); ++i) {
            if (!links.IsAEndAt(i)) continue;
            const TLink* end = links[i];
            const TLinkValues* rec = end->LinkData;
            if (!rec || !rec->IsDrawnL) continue;
            const TNode* far = end->OppEndNode();
            if (!far) continue;
            Known* known = linksByType && !rec->HasExtras() && rec != window_.Edit.EditingLink
                               ? &linkKnown[static_cast<std::size_t>(2 * TypeIndex(rec->LType) + rec->Suppress)]
                               : nullptr;
            const std::optional<Known> chosen = choose(known, [&] {
                const TLinkLook look = linkshape(*rec);
                TDrawCache::LinkLook l{look.colour, look.width, look.secondWidth,
                                       window_.Document().LinkDef.Type(TypeIndex(rec->LType)).hasarrow,
                                       linklabelcheck(*rec)};
                // The link's own texture replaces the width of a drawn link only.
                if (l.colour >= 1 && rec->Format().BitmapOverride != 0 &&
                    (s_.wd.linkwidthstatus != widthh || s_.wd.showaend == linkbitmap))
                    l.width = rec->Format().BitmapOverride + (s_.wd.linkwidthstatus == nonee ? 10 : 0);
                return l;
            });
            if (!chosen) return fail();
            std::uint32_t shapes = 0;
            for (const TShapePoint* sp : rec->ShapePoints)
                if (sp && sp->IsDrawnN) {
                    if (!room(c.Shapes)) return fail();
                    c.Shapes.push_back({sp->x_cent, sp->y_cent, sp->IsActivePolygonCorner});
                    ++shapes;
                }
            if (!room(c.Links) || (chosen->labelled && !room(c.LinkLabels))) return fail();
            if (chosen->labelled) c.LinkLabels.push_back(end);
            c.Links.push_back({node->x_cent, node->y_cent, far->x_cent, far->y_cent, rec->LinkRect, chosen->index,
                               static_cast<std::uint8_t>(TypeIndex(rec->LType)),
                               PackLayers(node->Layer, far->Layer), shapes});
        }
        if (!node->IsDrawnN) continue;
        {
            Known* known = nodesByType && !node->HasExtras() && node != window_.Edit.EditingNode
                               ? &nodeKnown[static_cast<std::size_t>(4 * TypeIndex(node->NType) +
                                                                     2 * node->Suppress +
                                                                     node->IsActivePolygonCorner)]
                               : nullptr;
            const std::optional<Known> chosen = choose(known, [&] {
                const TNodeLook look = finalnodeshape(*node);
                TDrawCache::NodeLook l{look.colour, look.shape, node->IsActivePolygonCorner,
                                       nodelabelcheck(*node)};
                if (node == window_.Edit.EditingNode) l.colour = 22;
                if (node->Format().BitmapOverride != 0 && s_.wd.GlobalShape == entity)
                    l.shape = node->Format().BitmapOverride + (s_.wd.nodewidthstatus == nonee ? 10 : 0);
                return l;
            });
            if (!chosen) return fail();
            if (chosen->labelled) c.NodeLabels.push_back(node);
            c.Nodes.push_back({node->x_cent, node->y_cent, chosen->index,
                               static_cast<std::uint8_t>(TypeIndex(node->NType)), node->Layer});
        }
        if (!node->MyPolygonList || node->PolygonCount() <= 1) continue;
        std::int32_t style = nodeshape(*node).polygonStyle;
        if (node->Format().PolygonStyle != 0)
            style = std::min<std::int32_t>(node->Format().PolygonStyle, kPolygonStyles - 2);
        if (node->IsActivePolygonOwner) style = kPolygonStyles - 1;
        std::uint32_t count = 0;
        if (style >= 0) {
            node->MyPolygonList->GetPolygonPoints(pts);
            if (pts.size() >= 2) {
                for (const TPolyPoint& p : pts)
                    c.PolygonPoints.push_back({p.x, p.y});
                count = static_cast<std::uint32_t>(pts.size());
            }
        }
        const bool labelled = s_.wd.GlobalShape == nodraw && polygonlabelcheck(*node);
        if (labelled) c.PolygonLabels.push_back(node);
        c.Polygons.push_back({node->PolygonRect(), static_cast<std::int16_t>(std::max(style, -1)),
                              node->Layer, labelled, count});
    }
    close();
    return true;
}

void TNetworkPainter::AwaitCell(std::int32_t ci) const {
    std::int32_t settled = aside_->settled.load(std::memory_order_acquire);
    while (settled <= ci) {
        aside_->settled.wait(settled, std::memory_order_acquire);
        settled = aside_->settled.load(std::memory_order_acquire);
    }
}

bool TNetworkPainter::FinishAside() {
    if (!aside_) return true;
    aside_->worker.join();
    const bool failed = aside_->failed;
    aside_.reset();
    if (!failed) return true;
    cache_->Clear();
    cache_ = nullptr;
    return false;
}

bool TNetworkPainter::CachedLinkPass(const TRect& rect) {
    const TDrawCache& c = *cache_;
    // While a fill runs aside these arrays grow within the room they were given (their
    // storage stays where it is); what this pass reads of them was settled before.
    const TDrawCache::Link* links = c.Links.data();
    const TDrawCache::Shape* allShapes = c.Shapes.data();
    const TDrawCache::LinkLook* looks = c.LinkLooks.data();
    const TLink* const* labels = c.LinkLabels.data();
    linkPlans_.clear();
    for (const std::int32_t ci : walkedCells_) {
        // (A walked cell the fill does not hold was filled before.)
        if (aside_ && aside_->fill[static_cast<std::size_t>(ci)]) AwaitCell(ci);
        const TDrawCache::Cell& cell = c.Cells[static_cast<std::size_t>(ci)];
        if (!c.Filled(cell) || !scratch_.touch.Has(ci, TCellTouch::Links)) continue;
        if (ShouldStop()) return false;
        std::uint32_t shape = cell.shapes, label = cell.linkLabels;
        for (std::uint32_t k = cell.links; k < cell.links + cell.linkCount; ++k) {
            const TDrawCache::Link& l = links[k];
            const std::span<const TDrawCache::Shape> shapes(allShapes + shape, l.shapes);
            shape += l.shapes;
            const TDrawCache::LinkLook& look = looks[l.look];
            // Each look is planned when a link first shows it.
            while (linkPlans_.size() <= l.look) {
                const TDrawCache::LinkLook& next = looks[linkPlans_.size()];
                linkPlans_.push_back(PlanLink(next.colour, next.width, next.secondWidth, next.hasarrow));
            }
            const TLink* end = look.labelled ? labels[label++] : nullptr;
            if (!window_.LayerShown(l.layers & 15) || !window_.LayerShown(l.layers >> 4)) continue;
            if (!link_okay(l.rect, l.type, rect)) continue;
            const CanvasPoint a = ToCanvas(l.ax, l.ay), b = ToCanvas(l.bx, l.by);
            if (look.colour < 1) {
                if (end)
                    Labels()->labellink(canvas_, window_, *end, a, b, LabelClearance(look.width), true,
                                        monochrome_, penPlot_);
                continue;
            }
            DrawPlannedChain(linkPlans_[l.look], a, b, shapes);
            if (end) {
                scratch_.linkLabels.push_back({end, LabelClearance(look.width)});
                labelsPending_ = true;
            }
        }
    }
    if (!FinishAside()) {
        // The copy fell short (no memory for it): the links are drawn from the network,
        // over those drawn from the copy.
        scratch_.linkLabels.clear();
        return LinkPass(rect, false);
    }
    return true;
}

bool TNetworkPainter::CachedNodePass(const TRect& rect) {
    if (!FinishAside()) return NodePass(rect, false);
    const TDrawCache& c = *cache_;
    CanvasPoint last{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()};
    for (const std::int32_t ci : walkedCells_) {
        const TDrawCache::Cell& cell = c.Cells[static_cast<std::size_t>(ci)];
        if (!c.Filled(cell) || !scratch_.touch.Has(ci, TCellTouch::Nodes)) continue;
        if (ShouldStop()) return false;
        std::uint32_t label = cell.nodeLabels;
        for (std::uint32_t k = cell.nodes; k < cell.nodes + cell.nodeCount; ++k) {
            const TDrawCache::Node& n = c.Nodes[k];
            const TDrawCache::NodeLook& look = c.NodeLooks[n.look];
            const TNode* node = look.labelled ? c.NodeLabels[label++] : nullptr;
            if (!window_.LayerShown(n.layer)) continue;
            const CanvasPoint here{n.x, n.y};
            const bool multiple = here == last;
            last = here;
            if (!node_okay(n.x, n.y, n.type, rect, false)) continue;
            std::int32_t colour = multiple ? 20 : look.colour;
            if (look.corner) colour = 17;
            if (colour != 0) {
                const CanvasPoint at = ToCanvas(n.x, n.y);
                DrawNodeSymbol(at.x, at.y, colour, look.shape, window_.NodeExtent, true, false, nullptr,
                               nullptr);
            }
            if (node) {
                scratch_.nodeLabels.push_back({node, LabelSymbol(look.shape)});
                labelsPending_ = true;
            }
        }
    }
    return true;
}

bool TNetworkPainter::CachedPolygonPass(const TRect& rect) {
    if (aside_) {
        // Polygons drawn under the links (the link pass ends the fill aside): while the
        // fill runs on, they are read from the network, and the link pass then draws
        // the cells the fill settled meanwhile.
        TDrawCache* const copy = std::exchange(cache_, nullptr);
        const bool ok = PolygonPass(rect);
        cache_ = copy;
        return ok;
    }
    const TDrawCache& c = *cache_;
    const THashTable& hash = window_.Document().Hash;
    std::vector<CanvasPoint> points;
    for (const std::int32_t ci : walkedCells_) {
        const TDrawCache::Cell& cell = c.Cells[static_cast<std::size_t>(ci)];
        if (!c.Filled(cell) || cell.polygonCount == 0 || !PolygonCell(*hash.At(ci), rect)) continue;
        if (ShouldStop()) return false;
        std::uint32_t at = cell.polygonPoints, label = cell.polygonLabels;
        for (std::uint32_t k = cell.polygons; k < cell.polygons + cell.polygonCount; ++k) {
            const TDrawCache::Polygon& p = c.Polygons[k];
            const std::span<const TDrawCache::Point> pts(c.PolygonPoints.data() + at, p.points);
            at += p.points;
            const TNode* owner = p.labelled ? c.PolygonLabels[label++] : nullptr;
            if (!window_.LayerShown(p.layer) || !PolygonMeets(p.rect, rect)) continue;
            if (p.style >= 0 && pts.size() >= 2) {
                points.clear();
                for (const TDrawCache::Point& q : pts)
                    points.push_back(ToCanvas(q.x, q.y));
                if (std::all_of(points.begin(), points.end(), Inside))
                    DrawPolygonStyle(s_.polygonstyles[static_cast<std::size_t>(p.style)], points);
            }
            if (owner) {
                scratch_.nodeLabels.push_back({owner, 0});
                labelsPending_ = true;
            }
        }
    }
    return true;
}

} // namespace zr
