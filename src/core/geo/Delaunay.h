#pragma once
// Delaunay triangulation of points with known values, and linear interpolation of
// those values over the triangles.
//
// Vertices are numbered from 1; y is stored negated so that it grows upward, and
// positions handed to FindElevation are negated the same way. `Mesh` sorts the
// vertices by x (stably, so equal x keep the order they were added in) and builds
// the complete Delaunay triangulation of the distinct vertices: every triangle's
// circumcircle is empty of other vertices and the triangles cover the convex hull
// exactly. The orientation and in-circle decisions are exact on the coordinates as
// given (see ExactPredicates.h), however close two vertices lie in a wide network;
// near-duplicates are decided once, by AddPoint's tolerance.
//
// Point location goes through a grid of triangle indices; within a cell triangles
// are tried from the highest index down and the first that holds the position is
// used, as if every triangle were tried from the last to the first.

#include "base/Messages.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace zr {

struct dVertex {
    double x = 0, y = 0, z = 0;
};

struct TIntRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct dTriangle {
    std::int32_t vv0 = 0, vv1 = 0, vv2 = 0; // vertex numbers, counter-clockwise (y upward)
    TIntRect TriRect;                       // bounding rectangle of the rounded vertex coordinates
};

class TDelaunay {
public:
    // `host`, when given, is told once per mesh that the vertices lie on one line.
    explicit TDelaunay(MessageHost* host = nullptr) : host_(host) {}

    // Adds a vertex at (x, −y) with value z. Ignored (false) when a vertex with the
    // same x and y, each within 1e-6, exists, or when a coordinate is not finite.
    bool AddPoint(double x, double y, double z);

    // Sorts the vertices by x and triangulates them (at least three vertices not on
    // one line are needed); computes each triangle's TriRect.
    void Mesh();

    // The value interpolated at (x, y), y negated like the stored vertices, rounded
    // to an integer; 0 when no triangle holds the position.
    std::int32_t FindElevation(double x, double y) const;

    std::int32_t HowMany() const { return static_cast<std::int32_t>(triangles_.size()) - 1; }
    std::int32_t tPoints() const { return static_cast<std::int32_t>(vertices_.size()); }
    const dVertex& Vertex(std::int32_t i) const { return vertices_.at(static_cast<std::size_t>(i)); }
    const dTriangle& Triangle(std::int32_t i) const { return triangles_.at(static_cast<std::size_t>(i)); }
    // Whether the last Mesh found three or more vertices all on one line.
    bool AllOnOneLine() const { return allOnOneLine_; }

private:
    struct CellKey {
        std::int64_t ix, iy;
        bool operator==(const CellKey&) const = default;
    };
    struct CellHash {
        std::size_t operator()(const CellKey& k) const {
            return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(k.ix) * 0x9E3779B97F4A7C15ull ^
                                              static_cast<std::uint64_t>(k.iy));
        }
    };
    static CellKey DuplicateCell(double x, double y);
    void FileForDuplicates(std::int32_t vertex);
    void Triangulate();
    void BuildLocator();
    bool Interpolate(const dTriangle& t, double x, double y, double& z) const;

    MessageHost* host_ = nullptr;
    std::vector<dVertex> vertices_{1};    // index 0 unused
    std::vector<dTriangle> triangles_{1}; // index 0 unused
    bool allOnOneLine_ = false;

    // Duplicate check: vertices by 1e-6 cell, chained through duplicateNext_.
    std::unordered_map<CellKey, std::int32_t, CellHash> duplicateHead_;
    std::vector<std::int32_t> duplicateNext_{0};

    // Point location grid.
    double gridLeft_ = 0, gridTop_ = 0, cellW_ = 1, cellH_ = 1;
    std::int32_t gridCols_ = 0, gridRows_ = 0;
    std::vector<std::int32_t> cellStart_; // gridCols_ * gridRows_ + 1 offsets into cellTriangles_
    std::vector<std::int32_t> cellTriangles_;
};

} // namespace zr
