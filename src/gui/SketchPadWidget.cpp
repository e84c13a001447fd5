#include "SketchPadWidget.h"

#include "Text.h"
#include "app/AppContext.h"
#include "app/FileCommands.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>

namespace zr::gui {

SketchPadWidget::SketchPadWidget(AppContext& context, TSketchPadWindow& window, QWidget* parent)
    : QWidget(parent), context_(context), window_(window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
    UpdateCaption();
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
    QApplication::restoreOverrideCursor();
    UpdateCaption();
    update();
    return ok;
}

void SketchPadWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
}

} // namespace zr::gui
