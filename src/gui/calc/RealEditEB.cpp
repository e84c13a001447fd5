/*
 * A dialog for entering a real number as an expression. It opens with the current value formatted
 * by FormatGeneral with 15, and Recall puts the caller's last expression text back into the edit.
 * OK evaluates the text against the caller's values, environment and strings. On success it stores
 * the result and closes; on failure it shows a warning box and stays open.
 */
#include "calc/RealEditEB.h"

#include "Text.h"
#include "base/Numbers.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zr::gui {

TRealEditEB::TRealEditEB(QWidget* parent, const QString& label, double value, std::string& lastExpression,
                         MessageHost& messages, const ExpressionValues& values,
                         const ExpressionEnvironment& env, const ExpressionStrings* strings)
    : QDialog(parent), value_(value), lastExpression_(lastExpression), messages_(messages), values_(values),
      env_(env), strings_(strings) {
    setWindowTitle(QStringLiteral("Real Number Expression"));
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(label, this);
    edit_ = new QLineEdit(FromModel(FormatGeneral(value, 15)), this);
    edit_->setMaxLength(static_cast<int>(kMaxExpressionLength));
    caption->setBuddy(edit_);
    layout->addWidget(caption);
    layout->addWidget(edit_);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    recall_ = buttons->addButton(QStringLiteral("&Recall"), QDialogButtonBox::ActionRole);
    // Making OK the default lets Enter go through the same accept() evaluation.
    ok_->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TRealEditEB::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TRealEditEB::reject);
    // Recall only replaces the edit's text; nothing is evaluated until OK.
    connect(recall_, &QPushButton::clicked, this, [this] { edit_->setText(FromModel(lastExpression_)); });
}

void TRealEditEB::accept() {
    const RealEntryOutcome outcome =
        EvaluateRealEntry(ToModel(edit_->text()), lastExpression_, values_, env_, strings_);
    if (!outcome.ok) {
        messages_.ShowMessage({outcome.errorText, std::string(kExpressionErrorCaption), BoxIcon::Warning});
        return;
    }
    // value_ changes only here, after an evaluation that succeeded.
    value_ = outcome.value;
    QDialog::accept();
}

} // namespace zr::gui
