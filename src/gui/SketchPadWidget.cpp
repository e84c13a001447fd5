#include "SketchPadWidget.h"

#include "Text.h"
#include "app/AppContext.h"

#include <QPainter>
#include <QPaintEvent>

namespace zr::gui {

SketchPadWidget::SketchPadWidget(AppContext& context, TSketchPadWindow& window, QWidget* parent)
    : QWidget(parent), context_(context), window_(window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
    UpdateCaption();
}

SketchPadWidget::~SketchPadWidget() { context_.Windows().Close(&window_); }

void SketchPadWidget::UpdateCaption() { setWindowTitle(FromModel(window_.Caption())); }

void SketchPadWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
}

} // namespace zr::gui
