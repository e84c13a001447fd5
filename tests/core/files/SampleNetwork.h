#pragma once
#include "sketch/SketchPadWindow.h"

namespace zr::testing {
// Fills an empty window with the sample network that samples/sample.dta holds.
void BuildSampleNetwork(TSketchPadWindow& window);
} // namespace zr::testing
