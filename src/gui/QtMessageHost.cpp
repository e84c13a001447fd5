/*
 * Shows a core message request as a modal QMessageBox over the widget given to SetParent. The
 * core's icons and button sets are translated into Qt's, and the button clicked is translated back
 * into a BoxResult. Beep forwards to the application's beep.
 */
#include "QtMessageHost.h"

#include "Text.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace zr::gui {

BoxResult QtMessageHost::ShowMessage(const MessageBoxRequest& request) {
    // Exclamation and Warning share Qt's warning icon, Stop and Error share its critical one, and
    // None shows no icon.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (request.icon) {
    case BoxIcon::Information:
        icon = QMessageBox::Information;
        break;
    case BoxIcon::Exclamation:
    case BoxIcon::Warning:
        icon = QMessageBox::Warning;
        break;
    case BoxIcon::Stop:
    case BoxIcon::Error:
        icon = QMessageBox::Critical;
        break;
    case BoxIcon::Question:
        icon = QMessageBox::Question;
        break;
    case BoxIcon::None:
        break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (request.buttons) {
    case BoxButtons::Ok:
        buttons = QMessageBox::Ok;
        break;
    case BoxButtons::OkCancel:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case BoxButtons::YesNo:
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case BoxButtons::YesNoCancel:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    }
    QMessageBox box(icon, FromModel(request.caption), FromModel(request.text), buttons, parent_);
    if (!request.detail.empty()) box.setInformativeText(FromModel(request.detail));
    // The box sizes itself by its text; a caption longer than that would be cut.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // The spacer is as wide as the title's text plus 120. It sits in a new bottom row spanning
        // every column, so the box cannot get narrower than the caption.
        const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 120;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return BoxResult::Yes;
    case QMessageBox::No:
        return BoxResult::No;
    case QMessageBox::Cancel:
        return BoxResult::Cancel;
    case QMessageBox::Ok:
        return BoxResult::Ok;
    default: // closed without a button
        // A dismissed box counts as Cancel unless Ok was its only button.
        return request.buttons == BoxButtons::Ok ? BoxResult::Ok : BoxResult::Cancel;
    }
}

void QtMessageHost::Beep() {
    QApplication::beep();
}

} // namespace zr::gui
