#pragma once
// The decorations drawn over a window's network after its labels: the description box
// (project, job, client, author, organization and description lines, each in its own
// font slot) and the two legends, which explain the node symbols and the link styles.
//
// A legend has one row per entry: under width status "None" one per entity type whose
// legend tick is set (its name and its own symbol or line), under an interval status
// one per ticked interval ("bottom - top" and a sample drawn with the interval's
// drawing value). Samples are drawn by the network's own routines, so a legend shows
// exactly what the network shows. The layout runs twice: the first pass measures the
// rows to find the widest, the second draws them with the samples lined up at the
// right edge. Rows run downwards from the legend's anchor (its top-left corner in
// network units); a box, when asked for, is drawn a quarter of the tallest text
// outside them.
//
// Each decoration reports the box it was drawn in, in network units, which Select
// Object picks and drags. A decoration whose box would leave the drawable plane
// (anchors read from a file may be anything) is not drawn at all.

#include "sketch/NodeLinkDraw.h"

#include <array>
#include <cstdint>
#include <string>

namespace zr {

// Draws the description box, then the node legend, then the link legend of the
// painter's window; returns where each was drawn, [1..3] by TDecoration.
std::array<TDrawnBox, kDecorations + 1> DrawDecorations(TNetworkPainter& painter);

TDrawnBox DrawDescription(TNetworkPainter& painter);
TDrawnBox DrawLegend(TNetworkPainter& painter, bool nodes);

// "Add Today": the local date and time of `seconds` since the epoch, as in "Monday,
// March 2, 2020 at 09:05 AM".
std::string TodayText(std::int64_t seconds);

// The anchor (top-left corner, network units) of decoration 1..3 in the settings.
CanvasPoint DecorationAnchor(const TWindowSettings& s, int decoration);
void SetDecorationAnchor(TWindowSettings& s, int decoration, std::int32_t x, std::int32_t y);
// "Description", "Node Legend", "Link Legend" (empty for anything else).
const char* DecorationName(int decoration);

} // namespace zr
