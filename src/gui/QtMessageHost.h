#pragma once
// Message boxes for the core, shown with QMessageBox over the main window.

#include "base/Messages.h"

class QWidget;

namespace zr::gui {

class QtMessageHost : public MessageHost {
public:
    void SetParent(QWidget* parent) { parent_ = parent; }
    BoxResult ShowMessage(const MessageBoxRequest& request) override;
    void Beep() override;

private:
    QWidget* parent_ = nullptr;
};

} // namespace zr::gui
