/*
 * Writes a picture made by a drawing callback to a PNG, SVG or PDF file. The callback gets a
 * QtCanvas over a QPainter, which paints into an image in memory, an SVG generator or a PDF
 * writer. Write first makes sure a Qt application exists. PNG goes through Draw, while the other
 * two formats are painted straight into their file devices. A failure comes back as false with a
 * message naming the path.
 */
#include "QtImageWriter.h"

#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <cstdlib>
#include <memory>

namespace zr::gui {

namespace {

// QGuiApplication keeps references to argc and argv, so they sit in static storage that outlives
// the application; the name is a writable array because argv is char**.
int g_argc = 1;
char g_name[] = "zorurad-cli";
char* g_argv[] = {g_name, nullptr};

} // namespace

QtImageWriter::QtImageWriter() = default;
QtImageWriter::~QtImageWriter() = default;

void QtImageWriter::EnsureApplication() {
    if (QCoreApplication::instance()) return;
    // Set before construction because the platform plugin is chosen when the application is built;
    // an application that already exists, such as the GUI's, is left as it is.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<QGuiApplication>(g_argc, g_argv);
}

QImage QtImageWriter::Draw(std::int32_t width, std::int32_t height,
                           const std::function<void(Canvas&)>& draw) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    {
        // The canvas is scoped so it is destroyed before the painter ends.
        QtCanvas canvas(painter);
        draw(canvas);
    }
    painter.end();
    return image;
}

bool QtImageWriter::Write(const std::string& path, ImageFormat format, std::int32_t width,
                          std::int32_t height, const std::function<void(Canvas&)>& draw, std::string& error) {
    EnsureApplication();
    const QString file = QString::fromStdString(path);
    switch (format) {
    case ImageFormat::Png: {
        const QImage image = Draw(width, height, draw);
        if (!image.save(file, "PNG")) {
            error = "cannot write " + path;
            return false;
        }
        return true;
    }
    case ImageFormat::Svg: {
        QSvgGenerator svg;
        svg.setFileName(file);
        svg.setSize(QSize(width, height));
        // A view box equal to the size makes one SVG unit one pixel.
        svg.setViewBox(QRect(0, 0, width, height));
        QPainter painter;
        if (!painter.begin(&svg)) {
            error = "cannot write " + path;
            return false;
        }
        painter.fillRect(QRect(0, 0, width, height), Qt::white);
        {
            QtCanvas canvas(painter);
            draw(canvas);
        }
        painter.end();
        return true;
    }
    case ImageFormat::Pdf: {
        QPdfWriter pdf(file);
        // At 72 dots per inch one painter unit is one point, so the page size below in points
        // matches width and height.
        pdf.setResolution(72);
        pdf.setPageSize(QPageSize(QSizeF(width, height), QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&pdf)) {
            error = "cannot write " + path;
            return false;
        }
        {
            QtCanvas canvas(painter);
            draw(canvas);
        }
        painter.end();
        return true;
    }
    }
    // Reached only for a value outside the three formats.
    return false;
}

} // namespace zr::gui
