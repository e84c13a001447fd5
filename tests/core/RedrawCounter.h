#pragma once
// A window host for model tests: counts the notices that ask for a whole redraw.
#include "model/NetworkDocument.h"

namespace zr::testing {

struct RedrawCounter : TNetworkView {
    int count = 0;
    void NetworkChanged(const TNetworkChange& change) override { count += change.everything ? 1 : 0; }
};

} // namespace zr::testing
