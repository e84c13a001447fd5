#pragma once
// The invariants of an in-memory network, checked on demand. Every edit operation
// must leave a network on which CheckNetwork finds nothing:
//   - the cells are in key order, each at its key's position and size, and each
//     point lies in its cell with the in-cell key of its position, in key order;
//   - each link's two end objects share its record, sit in the lists of its A and B
//     nodes and point at the opposite node; a drawn link has two drawn end nodes;
//   - at most one drawn link joins any pair of nodes;
//   - every shape point is filed, and its MyLink is its link's A-end object;
//   - P is in O's chain exactly when O is in P's owner list, once each;
//   - value arrays and string lists are sized for the element's type;
//   - link, polygon and cell rectangles contain what they bound;
//   - the network's label reach covers the label settings of every element.

#include <string>
#include <vector>

namespace zr {

class THashTable;
class TNetworkDocument;

// Readable descriptions of every problem found; empty when the network is sound.
std::vector<std::string> CheckNetwork(const THashTable& hash);
std::vector<std::string> CheckNetwork(const TNetworkDocument& document);

} // namespace zr
