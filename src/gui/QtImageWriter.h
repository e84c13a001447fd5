#pragma once
// Pictures of a canvas written with Qt: PNG through an image, SVG through the SVG
// generator, PDF through the PDF writer. Works without a display: when no Qt
// application exists yet, Write makes one on the offscreen platform, kept until the
// writer goes.

#include "QtCanvas.h"
#include "canvas/ImageWriter.h"

#include <QImage>
#include <memory>

class QGuiApplication;

namespace zr::gui {

class QtImageWriter : public TImageWriter {
public:
    QtImageWriter();
    ~QtImageWriter() override;
    bool Write(const std::string& path, ImageFormat format, std::int32_t width, std::int32_t height,
               const std::function<void(Canvas&)>& draw, std::string& error) override;

    // The picture in memory (white ground, 32-bit RGB). Needs a Qt application.
    static QImage Draw(std::int32_t width, std::int32_t height, const std::function<void(Canvas&)>& draw);

private:
    void EnsureApplication();
    std::unique_ptr<QGuiApplication> app_;
};

} // namespace zr::gui
