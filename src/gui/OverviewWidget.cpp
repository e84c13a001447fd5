/*
 * Draws the active sketch pad's whole network into a cached image, marks the rectangle that pad
 * currently shows, and moves the pad's view when the user clicks or drags. SetPad connects the
 * pad's signals: view moves only repaint, while redraws, zoom changes and the pad's destruction
 * call NetworkChanged. NetworkChanged marks the image stale so that the next paintEvent rebuilds
 * it through Render before drawing the red marker on top. Render also stores the mapping that
 * paintEvent and MoveViewTo use to convert between network units and widget pixels.
 */
#include "OverviewWidget.h"

#include "SketchPadWidget.h"
#include "app/AppContext.h"

#include <QMouseEvent>
#include <QPainter>

namespace zr::gui {

namespace {
constexpr Colour kBackground = 0xFFFFFF;
}

OverviewWidget::OverviewWidget(AppContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    setMinimumSize(80, 60);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setToolTip(tr("The whole network; click or drag to move the view"));
}

void OverviewWidget::SetPad(SketchPadWidget* pad) {
    // Setting the same pad again returns at once, so its signals are never connected twice.
    if (pad_ == pad) return;
    // Drops every connection from the old pad to this widget, so that pad no longer repaints or
    // re-renders the overview.
    if (pad_) disconnect(pad_, nullptr, this, nullptr);
    pad_ = pad;
    if (pad_) {
        connect(pad_, &SketchPadWidget::ViewMoved, this, qOverload<>(&QWidget::update));
        connect(pad_, &SketchPadWidget::NetworkRedrawn, this, &OverviewWidget::NetworkChanged);
        // Layers show by zoom state: a new zoom can show or hide elements here too.
        connect(pad_, &SketchPadWidget::ZoomChanged, this, &OverviewWidget::NetworkChanged);
        // pad_ is a QPointer and is null once the pad is gone, so the re-render this triggers
        // paints only the background.
        connect(pad_, &QObject::destroyed, this, [this] { NetworkChanged(); });
    }
    NetworkChanged();
}

void OverviewWidget::NetworkChanged() {
    stale_ = true;
    update();
}

void OverviewWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Both the image and the mapping depend on the widget's size, so a resize forces a full
    // re-render.
    NetworkChanged();
}

void OverviewWidget::Render() {
    picture_ = QImage(size(), QImage::Format_RGB32);
    picture_.fill(ToQColor(kBackground));
    if (!pad_) {
        // With no pad the plain background image counts as current, and no mapping is computed.
        stale_ = false;
        return;
    }
    TSketchPadWindow& w = pad_->Window();
    // A network busy with a long operation is drawn at the first paint after it.
    if (w.GroupBusy()) return;
    stale_ = false;
    // The mapping is rebuilt before drawing and kept, so the marker and clicks use the same scale
    // as the picture.
    mapping_ = OverviewMapping(w, width(), height());
    QPainter painter(&picture_);
    QtCanvas canvas(painter, &bitmapCache_);
    TPaintSession session = ScreenPaintSession(context_, stamps_, kBackground);
    DrawOverview(canvas, w, mapping_, width(), height(), session);
}

void OverviewWidget::paintEvent(QPaintEvent*) {
    // Render also runs when the stored image is a different size from the widget, as before the
    // first resize.
    if (stale_ || picture_.size() != size()) Render();
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
    if (!pad_) return;
    // The rectangle the window shows, at least a few pixels so that it can be seen.
    const TRect shown = VisibleArea(pad_->Window(), pad_->Scroll());
    const CanvasPoint a = mapping_.ToPixel(shown.left, shown.top);
    const CanvasPoint b = mapping_.ToPixel(shown.right, shown.bottom);
    // Example: corners mapped to (10,10) and (11,11) give a marker from (10,10) to (13,13).
    QRect r(QPoint(a.x, a.y), QPoint(std::max(b.x, a.x + 3), std::max(b.y, a.y + 3)));
    painter.setPen(QPen(QColor(220, 0, 0), 2));
    painter.setBrush(QColor(220, 0, 0, 40));
    painter.drawRect(r);
}

void OverviewWidget::MoveViewTo(QPoint p) {
    if (!pad_) return;
    const CanvasPoint n = mapping_.ToNetwork(p.x(), p.y());
    // The update repaints the marker right away without waiting for a signal from the pad.
    pad_->CenterOn(n.x, n.y);
    update();
}

void OverviewWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) MoveViewTo(event->position().toPoint());
}

void OverviewWidget::mouseMoveEvent(QMouseEvent* event) {
    // buttons() reports the buttons held during the move, so a drag with the left button keeps
    // moving the view.
    if (event->buttons() & Qt::LeftButton) MoveViewTo(event->position().toPoint());
}

} // namespace zr::gui
