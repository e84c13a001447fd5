#pragma once
// A seeded random soak of editing with undo and redo: random sequences of every edit
// operation, undelete, reinitialize undo, grouped drags, undo and redo over generated
// networks. After every step the network must pass CheckNetwork, and every state the
// history can return to must be the very state it left: the network's file text and a
// dump of the model (counts, cells, edit stacks) are compared byte for byte.

#include <cstdint>
#include <ostream>
#include <string>

namespace zr {
class TNetworkDocument;
}

namespace zr::soak {

struct TSoakOptions {
    std::uint64_t seed = 1;
    std::int64_t steps = 1000;
    // Links of the generated network.
    std::int64_t links = 120;
    // Steps between full checks (undo back to the start of the stretch, then redo).
    std::int64_t stretch = 200;
    // Steps on one network before the next is generated (from the next seed), rounded
    // up to whole stretches.
    std::int64_t renew = 1000;
};

// Runs the soak; returns an empty string, or what failed with the seed and the step.
std::string RunEditSoak(const TSoakOptions& options, std::ostream* progress = nullptr);

// The model state that the file text does not show.
std::string ModelDump(const TNetworkDocument& doc);

} // namespace zr::soak
