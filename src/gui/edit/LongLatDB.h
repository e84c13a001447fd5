#pragma once
// The point longitude/latitude/elevation dialog over a TLongLatModel.

#include "base/Messages.h"
#include "edit/LongLatDialog.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace zr::gui {

class TLongLatDB : public QDialog {
    Q_OBJECT
public:
    TLongLatDB(QWidget* parent, TLongLatModel& model, MessageHost& host);
    QLineEdit* Field(int i) const { return fields_[static_cast<std::size_t>(i)]; }
    QPushButton* ComputeButton() const { return compute_; }
    // The "Link:" button's action (the link's dialog); set by the caller.
    std::function<void()> openLink;
    void accept() override;

private:
    TLongLatModel& model_;
    MessageHost& host_;
    std::array<QLineEdit*, 3> fields_{};
    QCheckBox* feature_ = nullptr;
    QPushButton* compute_ = nullptr;
};

} // namespace zr::gui
