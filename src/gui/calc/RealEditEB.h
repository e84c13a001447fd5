#pragma once
// The real-number entry ("Real Number Expression"): a value is typed as an
// expression, evaluated in the caller's context, and replaces the old value only when
// it evaluates without error.

#include "base/Messages.h"
#include "calc/Expression.h"

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zr::gui {

class TRealEditEB : public QDialog {
    Q_OBJECT
public:
    // `lastExpression` outlives the dialog: OK stores the typed text there and
    // "&Recall" brings it back. A failing expression is shown through `messages` in a
    // warning box and the dialog stays open with the old value.
    TRealEditEB(QWidget* parent, const QString& label, double value, std::string& lastExpression,
                MessageHost& messages, const ExpressionValues& values, const ExpressionEnvironment& env,
                const ExpressionStrings* strings = nullptr);

    double Value() const { return value_; }
    QLineEdit* Edit() const { return edit_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* RecallButton() const { return recall_; }

    void accept() override;

private:
    double value_;
    std::string& lastExpression_;
    MessageHost& messages_;
    const ExpressionValues& values_;
    const ExpressionEnvironment& env_;
    const ExpressionStrings* strings_;
    QLineEdit* edit_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* recall_ = nullptr;
};

} // namespace zr::gui
