#pragma once
// The demo town bundled with the editor (samples/town.dta): a small city of 24 zones a
// planner recognises at a glance. Arterials run on a grid, curving local streets cross
// every block, and each zone has a polygon, a centroid with population, households and
// employment, and two centroid connectors. Every link carries lanes, capacity, volume,
// speed and a street name. The window settings make the drawing: link widths by daily
// volume in five bands, zones shaded by population, zone and street labels, both legends
// and a description box. The program always builds the same network, byte for byte.

#include "sketch/SketchPadWindow.h"

namespace zr {

// Fills a window with the demo town and its display settings, replacing what it held.
// The window stays untitled and unchanged (nothing to save). False when the network
// could not be built.
bool BuildDemoTown(TSketchPadWindow& window);

} // namespace zr
