#include "SketchPadWidget.h"

#include "Text.h"
#include "app/AppContext.h"
#include "app/FileCommands.h"
#include "base/Round.h"
#include "sketch/Viewport.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>
#include <filesystem>

namespace zr::gui {

SketchPadWidget::SketchPadWidget(AppContext& context, TSketchPadWindow& window, QWidget* parent)
    : QAbstractScrollArea(parent), context_(context), window_(window) {
    setAttribute(Qt::WA_DeleteOnClose);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
    UpdateCaption();
    SetScrollRanges();
}

SketchPadWidget::~SketchPadWidget() {
    context_.Windows().Close(&window_);
}

void SketchPadWidget::UpdateCaption() {
    setWindowTitle(FromModel(window_.Caption()));
}

bool SketchPadWidget::OpenFile(const std::string& path) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = OpenNetwork(context_, window_, path);
    if (ok) LoadJpegBackgrounds(window_, std::filesystem::path(path).parent_path().string());
    QApplication::restoreOverrideCursor();
    UpdateCaption();
    SetScrollRanges();
    RefreshNetwork();
    return ok;
}

void SketchPadWidget::RefreshNetwork() {
    stale_ = true;
    viewport()->update();
}

void SketchPadWidget::SetZoomState(int state) {
    const double old = ZoomFactor(window_.ZoomState);
    window_.ZoomState = std::clamp(state, 1, kZoomStates);
    const double f = ZoomFactor(window_.ZoomState);
    window_.ViewportFactor = f;
    const int h = Round(horizontalScrollBar()->value() * f / old);
    const int v = Round(verticalScrollBar()->value() * f / old);
    SetScrollRanges();
    horizontalScrollBar()->setValue(h);
    verticalScrollBar()->setValue(v);
    RefreshNetwork();
}

void SketchPadWidget::SetScrollRanges() {
    const double f = ZoomFactor(window_.ZoomState);
    window_.ViewportFactor = f;
    const QSize size = viewport()->size();
    const int step = ZoomEntry(window_.ZoomState).scrollIncrement;
    QScrollBar* hbar = horizontalScrollBar();
    QScrollBar* vbar = verticalScrollBar();
    hbar->setRange(0, std::max(0, HorizontalScrollRange(window_, f) - size.width()));
    hbar->setPageStep(std::max(1, size.width()));
    hbar->setSingleStep(step);
    vbar->setRange(0, std::max(0, VerticalScrollRange(window_, f) - size.height()));
    vbar->setPageStep(std::max(1, size.height()));
    vbar->setSingleStep(step);
}

void SketchPadWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    SetScrollRanges();
    RefreshNetwork();
}

void SketchPadWidget::scrollContentsBy(int, int) {
    RefreshNetwork();
}

void SketchPadWidget::Render() {
    const QSize size = viewport()->size();
    const Colour background = 0xFFFFFF;
    picture_ = QImage(size, QImage::Format_RGB32);
    picture_.fill(ToQColor(background));
    const double f = ZoomFactor(window_.ZoomState);
    window_.ViewportFactor = f;
    const std::int32_t hb = Round(horizontalScrollBar()->value() / f);
    const std::int32_t vb = Round(verticalScrollBar()->value() / f);
    // The client area in canvas units before the bar subtraction.
    const TRect rect{hb, vb, hb + static_cast<std::int32_t>(std::ceil(size.width() / f)),
                     vb + static_cast<std::int32_t>(std::ceil(size.height() / f))};
    QPainter painter(&picture_);
    QtCanvas canvas(painter, &bitmapCache_);
    TPaintSession session;
    session.Bitmaps = &context_.Bitmaps();
    session.Windows = &context_.Windows();
    session.WindowColour = background;
    session.Stamps = &stamps_;
    PaintNetwork(canvas, window_, rect, false, false, hb, vb, f, session);
    stale_ = false;
}

void SketchPadWidget::paintEvent(QPaintEvent* event) {
    if (stale_ || picture_.size() != viewport()->size()) Render();
    QPainter painter(viewport());
    painter.drawImage(event->rect(), picture_, event->rect());
}

} // namespace zr::gui
