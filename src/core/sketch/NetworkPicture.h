#pragma once
// A picture file of a window's network, drawn by RedrawNetwork with the window's own
// settings (the command line's render).

#include "canvas/ImageWriter.h"
#include "sketch/NodeLinkDraw.h"
#include "sketch/Viewport.h"

#include <string>

namespace zr {

// Draws the network onto `canvas` laid out by `layout`.
void DrawNetworkPicture(Canvas& canvas, TSketchPadWindow& window, const TRenderLayout& layout,
                        const TBitmapLibrary* bitmaps);

// Writes the picture with `writer`; false with a reason in `error` when it fails.
bool WriteNetworkPicture(TSketchPadWindow& window, const TRenderLayout& layout, const TBitmapLibrary* bitmaps,
                         TImageWriter& writer, const std::string& path, ImageFormat format,
                         std::string& error);

} // namespace zr
