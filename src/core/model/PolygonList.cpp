#include "model/PolygonList.h"

#include <cmath>
#include <cstdlib>

namespace zr {

bool TMyPolygonList::IsInList(const TNetworkPoint* point, std::int32_t& position) const {
    position = 0;
    for (std::int32_t i = 0; i < Count(); ++i)
        if (At(i) == point) {
            position = i;
            return true;
        }
    return false;
}

std::int32_t TMyPolygonList::GetPolygonPoints(std::vector<TPolyPoint>& points) const {
    points.clear();
    for (const TNetworkPoint* p : *this)
        if (p->IsDrawnN) points.push_back({p->x_cent, p->y_cent});
    return static_cast<std::int32_t>(points.size());
}

std::int32_t TMyPolygonList::NetCount(bool includeShapePoints) const {
    std::int32_t n = 0;
    for (const TNetworkPoint* p : *this) {
        if (!p->IsDrawnN) continue;
        if (const TShapePoint* s = p->AsShapePoint()) {
            if (includeShapePoints && s->MyLink && s->MyLink->LinkData && s->MyLink->LinkData->IsDrawnL) ++n;
        } else {
            ++n;
        }
    }
    return n;
}

std::int32_t TMyPolygonList::NetOrder(const TNetworkPoint* point) const {
    std::int32_t n = 0;
    for (const TNetworkPoint* p : *this) {
        if (p->IsDrawnN) ++n;
        if (p == point) return n;
    }
    return n;
}

double TMyPolygonList::Area(double NetworkScale) const {
    if (Count() < 3) return 0;
    std::vector<TPolyPoint> p;
    const std::int32_t n = GetPolygonPoints(p);
    if (n < 3) return 0;
    double s = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const TPolyPoint& next = p[static_cast<std::size_t>((i + 1) % n)];
        const TPolyPoint& prev = p[static_cast<std::size_t>((i + n - 1) % n)];
        s += static_cast<double>(p[static_cast<std::size_t>(i)].x) * (static_cast<double>(next.y) - prev.y);
    }
    return std::fabs(s) / 2.0 / (NetworkScale * NetworkScale);
}

double TMyPolygonList::Centroid(bool isX) const {
    if (Count() < 3) return 0;
    std::vector<TPolyPoint> p;
    const std::int32_t n = GetPolygonPoints(p);
    // Every vertex deleted: there is no polygon to take a centre of.
    if (n == 0) return 0;
    const double x0 = p[0].x, y0 = p[0].y;
    if (n < 3) return isX ? x0 : y0;
    double sx = 0, sy = 0, c = 0;
    for (std::int32_t i = 2; i < n; ++i) {
        const auto& pi = p[static_cast<std::size_t>(i)];
        const auto& pp = p[static_cast<std::size_t>(i - 1)];
        const double dx = pi.x - x0, dy = pi.y - y0;
        const double dx1 = pp.x - x0, dy1 = pp.y - y0;
        const double ci = dx * dy1 - dx1 * dy;
        sx += (dx + dx1) * ci;
        sy += (dy + dy1) * ci;
        c += ci;
    }
    if (c == 0) return isX ? x0 : y0;
    return isX ? x0 + sx / (3 * c) : y0 + sy / (3 * c);
}

double TMyPolygonList::Perimeter(bool isOpen, const TNetworkPoint* point, double NetworkScale) const {
    if (Count() < 2) return 0;
    std::vector<TPolyPoint> p;
    std::int32_t n = GetPolygonPoints(p);
    if (point) n = std::min(n, NetOrder(point));
    if (n == 0) return 0;
    const bool open = isOpen || point;
    auto seg = [&](std::int32_t i, std::int32_t j) {
        const auto& a = p[static_cast<std::size_t>(i)];
        const auto& b = p[static_cast<std::size_t>(j)];
        return std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
    };
    double sum = 0;
    for (std::int32_t i = 0; i + 1 < n; ++i)
        sum += seg(i, i + 1);
    if (!open) sum += seg(n - 1, 0);
    return sum / NetworkScale;
}

bool AddPolygonPoint(TNode& owner, TNetworkPoint& point, std::int32_t position) {
    TMyPolygonList& chain = owner.MyPolygons();
    // The point's own list of owners is short where the chain may be long (a polygon of
    // many thousand vertices is read one vertex at a time), and says the same.
    std::int32_t at = 0;
    if (point.YourPolygonList && point.YourPolygonList->IsInList(&owner, at)) return false;
    if (position < 0 || position > chain.Count()) position = chain.Count();
    // Room on both sides first: the point joins the chain and the owner list, or neither.
    TYourPolygonList& owners = point.YourPolygons();
    owners.Reserve(owners.Count() + 1);
    chain.Insert(position, &point);
    owners.Add(&owner);
    return true;
}

bool RemovePolygonPoint(TNode& owner, TNetworkPoint& point) {
    std::int32_t at = 0;
    if (!owner.MyPolygonList || !owner.MyPolygonList->IsInList(&point, at)) return false;
    owner.MyPolygonList->Delete(at);
    if (point.YourPolygonList && point.YourPolygonList->IsInList(&owner, at))
        point.YourPolygonList->Delete(at);
    return true;
}

int PointInPolygon(std::int32_t x, std::int32_t y, const TPolyPoint* points, std::int32_t count,
                   const TRect& rect) {
    if (count <= 0 || !rect.Contains(x, y)) return 0;
    // On the outline: a vertex, or a point of an edge (zero cross product within the
    // edge's box). All products in 64 bits: coordinates reach +-512000.
    for (std::int32_t i = 0; i < count; ++i) {
        const TPolyPoint& a = points[i];
        const TPolyPoint& b = points[(i + 1) % count];
        if (a.x == x && a.y == y) return 1;
        const std::int64_t cross =
            (static_cast<std::int64_t>(b.x) - a.x) * (static_cast<std::int64_t>(y) - a.y) -
            (static_cast<std::int64_t>(b.y) - a.y) * (static_cast<std::int64_t>(x) - a.x);
        if (cross == 0 && x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x) && y >= std::min(a.y, b.y) &&
            y <= std::max(a.y, b.y))
            return 1;
    }
    // Crossings of the ray towards increasing x, half-open in y: an edge counts when
    // one end lies on or above the ray's y and the other below, so an outline that
    // passes through a vertex on the ray counts once and one that only touches it
    // counts zero or twice; horizontal edges never count.
    bool inside = false;
    for (std::int32_t i = 0; i < count; ++i) {
        const TPolyPoint& a = points[i];
        const TPolyPoint& b = points[(i + 1) % count];
        if ((a.y > y) == (b.y > y)) continue;
        // Crossing to the right of x: sign of the cross product, oriented by the edge.
        const std::int64_t cross =
            (static_cast<std::int64_t>(b.x) - a.x) * (static_cast<std::int64_t>(y) - a.y) -
            (static_cast<std::int64_t>(b.y) - a.y) * (static_cast<std::int64_t>(x) - a.x);
        if (b.y > a.y ? cross > 0 : cross < 0) inside = !inside;
    }
    return inside ? 2 : 0;
}

TRect BoundsOf(const std::vector<TPolyPoint>& points) {
    TRect r;
    for (const TPolyPoint& p : points)
        r.Include(p.x, p.y);
    return r;
}

} // namespace zr
