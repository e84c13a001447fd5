#pragma once
#include "files/NetworkFile.h"
#include "sketch/SketchPadWindow.h"

#include <string>

namespace zr::testing {
// Fills an empty window with the sample network that samples/sample.dta holds.
void BuildSampleNetwork(TSketchPadWindow& window);
// Read options of the file tests: a fixed today, every background picture loadable.
TReadOptions FileTestOptions();
// The front of a version 9 file up to "END OF APPLICATION", for a network with three
// node types (one real attribute on type 1) and one link type.
std::string SmallFront();
} // namespace zr::testing
