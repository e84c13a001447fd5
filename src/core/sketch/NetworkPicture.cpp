/*
 * Renders a window's network for a picture file. DrawNetworkPicture sets the layout's mapping and
 * paints the layout rectangle with a fresh session that holds only the bitmaps;
 * WriteNetworkPicture gives that drawing to the writer as its callback.
 */
#include "sketch/NetworkPicture.h"

namespace zr {

void DrawNetworkPicture(Canvas& canvas, TSketchPadWindow& window, const TRenderLayout& layout,
                        const TBitmapLibrary* bitmaps) {
    canvas.SetMapping(layout.mapping);
    TPaintSession session;
    session.Bitmaps = bitmaps;
    // Factor 0 keeps the mapping set above, and no scroll offsets apply.
    PaintNetwork(canvas, window, layout.rect, false, false, 0, 0, 0, session);
}

bool WriteNetworkPicture(TSketchPadWindow& window, const TRenderLayout& layout, const TBitmapLibrary* bitmaps,
                         TImageWriter& writer, const std::string& path, ImageFormat format,
                         std::string& error) {
    return writer.Write(
        path, format, layout.width, layout.height,
        [&](Canvas& canvas) { DrawNetworkPicture(canvas, window, layout, bitmaps); }, error);
}

} // namespace zr
