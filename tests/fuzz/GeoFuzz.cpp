// Positions, elevations and long/lat come from network files and imports: the
// triangulation and the projections must stay sound for any values, however extreme.
#include "geo/Delaunay.h"
#include "geo/Projection.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Reads the next eight bytes as a double and moves past them; with fewer than eight left it gives
// 0 and jumps to the end, so every loop over p < end finishes.
double ReadDouble(const std::uint8_t*& p, const std::uint8_t* end) {
    double v = 0;
    if (end - p >= 8) {
        std::memcpy(&v, p, 8);
        p += 8;
    } else {
        p = end;
    }
    return v;
}

// Small integer points crowd into duplicates, lines and circles; the triangulation
// must stay Delaunay (checked exactly) and every vertex must interpolate to itself.
void SmallPoints(const std::uint8_t* p, const std::uint8_t* end) {
    zr::TDelaunay mesh;
    // Each point takes three bytes, and a tail of one or two is ignored: x and y are signed bytes
    // reduced mod 16 into -15..15, z a byte 0..255; bytes 0xF0, 0x11, 7 give the point (0, 1, 7).
    for (; end - p >= 3; p += 3)
        mesh.AddPoint(static_cast<std::int8_t>(p[0]) % 16, static_cast<std::int8_t>(p[1]) % 16, p[2]);
    mesh.Mesh();
    for (std::int32_t i = 1; i <= mesh.HowMany(); ++i) {
        const auto& t = mesh.Triangle(i);
        const zr::dVertex& a = mesh.Vertex(t.vv0);
        const zr::dVertex& b = mesh.Vertex(t.vv1);
        const zr::dVertex& c = mesh.Vertex(t.vv2);
        // A zero or negative cross product means a flat or clockwise triangle, which fails.
        if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) <= 0) std::abort();
        // Vertices count from 1 up to below tPoints(), and each one is checked against this
        // triangle's circumcircle.
        for (std::int32_t v = 1; v < mesh.tPoints(); ++v) {
            const zr::dVertex& d = mesh.Vertex(v);
            const double adx = a.x - d.x, ady = a.y - d.y, bdx = b.x - d.x, bdy = b.y - d.y, cdx = c.x - d.x,
                         cdy = c.y - d.y;
            // In-circle determinant for a counterclockwise triangle: positive only when d lies
            // strictly inside the circle through a, b and c, so points on the circle pass.
            const double det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) +
                               (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
                               (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
            if (det > 0) std::abort(); // exact at these magnitudes
        }
    }
    // FindElevation at a vertex may give 0 or that vertex's own elevation, which is an exact
    // integer here.
    if (mesh.HowMany() > 0) {
        for (std::int32_t v = 1; v < mesh.tPoints(); ++v) {
            const zr::dVertex& d = mesh.Vertex(v);
            const std::int32_t z = mesh.FindElevation(d.x, d.y);
            if (z != 0 && z != static_cast<std::int32_t>(d.z)) std::abort();
        }
    }
}

void RawPoints(const std::uint8_t* p, const std::uint8_t* end) {
    zr::TDelaunay mesh;
    while (p < end) {
        // Raw bit patterns reach AddPoint, so NaN, infinities and huge values are all tried; a
        // short tail reads as zeros.
        const double x = ReadDouble(p, end), y = ReadDouble(p, end), z = ReadDouble(p, end);
        mesh.AddPoint(x, y, z);
    }
    mesh.Mesh();
    for (std::int32_t i = 1; i <= mesh.HowMany(); ++i) {
        const auto& t = mesh.Triangle(i);
        // Every triangle corner must name an existing vertex.
        for (std::int32_t v : {t.vv0, t.vv1, t.vv2})
            if (v < 1 || v >= mesh.tPoints()) std::abort();
        (void)mesh.FindElevation(mesh.Vertex(t.vv0).x, mesh.Vertex(t.vv0).y);
    }
}

void Projections(const std::uint8_t* p, const std::uint8_t* end) {
    const double scale = ReadDouble(p, end);
    zr::TPivot pivot;
    pivot.x = ReadDouble(p, end);
    pivot.y = ReadDouble(p, end);
    // The fourth double's bits are split: the low 32 become the pivot longitude and the high 32
    // the latitude, so any integer pair can occur.
    const double lonlat = ReadDouble(p, end);
    std::int64_t bits = 0;
    std::memcpy(&bits, &lonlat, 8);
    pivot.lon = static_cast<std::int32_t>(bits);
    pivot.lat = static_cast<std::int32_t>(bits >> 32);
    for (auto method : {zr::ProjectionMethod::LinearCosine, zr::ProjectionMethod::TransverseMercator,
                        zr::ProjectionMethod::Lambert}) {
        const auto proj = zr::TProjection::Create(method, pivot, scale);
        if (!proj) continue;
        // Each method reads the same up to four x/y pairs, starting where the pivot data ended.
        const std::uint8_t* q = p;
        for (int k = 0; k < 4 && q < end; ++k) {
            const double x = ReadDouble(q, end), y = ReadDouble(q, end);
            if (const auto ll = proj->Inverse(x, y)) {
                // A successful inverse must land within these longitude and latitude bounds, and
                // Forward must then take it without crashing.
                if (ll->lon <= -1800000000 || ll->lon > 1800000000 || ll->lat < -900000000 ||
                    ll->lat > 900000000)
                    std::abort();
                (void)proj->Forward(*ll);
            }
        }
    }
    (void)zr::EstimateScale(zr::ProjectionMethod::Lambert, pivot, zr::TPivot{scale, scale, 100, 200});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t* end = data + size;
    // The first byte chooses one of the three checks; the remaining bytes are its input.
    switch (data[0] % 3) {
    case 0:
        SmallPoints(data + 1, end);
        break;
    case 1:
        RawPoints(data + 1, end);
        break;
    default:
        Projections(data + 1, end);
        break;
    }
    return 0;
}
