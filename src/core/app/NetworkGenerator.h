#pragma once
// Synthetic networks for measuring the editor at scale: a perturbed grid of local
// streets with arterials every few lines and ramps at some arterial crossings, a
// fifth of the links bending through one to five shape points, and zones whose
// polygons run over the grid nodes. Node and link types carry 8 to 12 attributes
// of every format. The same size and seed always give the same network.

#include "sketch/SketchPadWindow.h"

#include <cstdint>

namespace zr {

struct TGeneratorOptions {
    std::int64_t links = 10000; // links to make (the network has about half as many nodes)
    std::uint64_t seed = 1;
};

// Fills an empty window with a generated network. Returns false when the size is out
// of reach (more than 4,000,000 links, or fewer than 1).
bool GenerateNetwork(TSketchPadWindow& window, const TGeneratorOptions& options);

} // namespace zr
