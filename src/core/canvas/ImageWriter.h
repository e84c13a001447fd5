#pragma once
// Writing a picture drawn on a canvas to a file (PNG, SVG or PDF). The core decides
// what is drawn; a drawing device that can make such files implements this.

#include "canvas/Canvas.h"

#include <functional>
#include <string>

namespace zr {

enum class ImageFormat { Png, Svg, Pdf };

class TImageWriter {
public:
    virtual ~TImageWriter() = default;
    // Creates a picture of width x height device pixels (points for PDF) on a white
    // ground, lets `draw` draw on it, and writes it to `path`. On failure returns
    // false with a reason in `error`.
    virtual bool Write(const std::string& path, ImageFormat format, std::int32_t width, std::int32_t height,
                       const std::function<void(Canvas&)>& draw, std::string& error) = 0;
};

} // namespace zr
