/*
 * Builds three modal dialogs over core models: the entity format form, a read-only properties
 * report, and the link elevations form. Each constructor fills its widgets from the model's
 * current fields. The format and elevations dialogs copy the widgets back into those same fields
 * in accept, so the caller reads the model once exec returns. The format dialog asks the model to
 * validate, colours invalid text fields red and stays open on errors. The properties dialog
 * re-reads its report text after the nestedness action changes it.
 */
#include "edit/EntityFormatDB.h"

#include "ShellDialogs.h"
#include "Text.h"
#include "schema/SchemaDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace zr::gui {

namespace {

// Selects `current` after clamping it into the list's index range, so an out-of-range model value
// shows the nearest end. For example, current 7 with three items selects index 2, and current -1
// selects index 0.
QComboBox* Choices(QWidget* parent, const std::vector<std::string>& items, int current) {
    auto* box = new QComboBox(parent);
    for (const std::string& s : items)
        box->addItem(FromModel(s));
    box->setCurrentIndex(std::clamp(current, 0, box->count() - 1));
    return box;
}

} // namespace

TEntityFormatDB::TEntityFormatDB(QWidget* parent, TEntityFormatModel& model, MessageHost& host)
    : QDialog(parent), model_(model), host_(host) {
    setWindowTitle(QString::fromLatin1(TEntityFormatModel::kCaption));
    auto* form = new QFormLayout(this);
    font_ = Choices(this, model_.FontChoices(), model_.Font);
    form->addRow(tr("Font:"), font_);
    place_ = Choices(this, model_.PlaceChoices(), model_.Place);
    form->addRow(tr("Place:"), place_);
    const auto codes = model_.LabelChoices();
    const char* captions[] = {"1st Label:", "2nd Label:"};
    // Each label box carries the model's code as item data instead of relying on item position.
    // This lets accept read codes back through currentData even when an unlisted code was
    // appended.
    for (std::size_t line = 0; line < labels_.size(); ++line) {
        auto* box = new QComboBox(this);
        for (const auto& [code, name] : codes)
            box->addItem(FromModel(name), code);
        // findData gives -1 when no offered item carries the model's current code.
        int at = box->findData(model_.Label[line]);
        if (at < 0) {
            // A code the selected type does not offer (an attribute it lacks) is kept.
            box->addItem(QString::number(model_.Label[line]), model_.Label[line]);
            at = box->count() - 1;
        }
        box->setCurrentIndex(at);
        labels_[line] = box;
        form->addRow(tr(captions[line]), box);
    }
    // texts[i] pairs with fields_[i] by position, and accept rebuilds the same array in the same
    // order. Reordering one list without the other would write offsets into the wrong model
    // fields.
    const char* fieldCaptions[] = {"X Offset:", "Y Offset:", "Bitmap Override:"};
    const std::string* texts[] = {&model_.XOffset, &model_.YOffset, &model_.BitmapOverride};
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        fields_[i] = new QLineEdit(FromModel(*texts[i]), this);
        form->addRow(tr(fieldCaptions[i]), fields_[i]);
    }
    // Only nodes get a polygon style box. For links, polygonStyle_ stays null and accept leaves
    // model_.PolygonStyle as it was.
    if (model_.IsNode()) {
        polygonStyle_ = Choices(this, model_.PolygonStyleChoices(), model_.PolygonStyle);
        form->addRow(tr("Polygon Style:"), polygonStyle_);
    }
    suppress_ = new QCheckBox(tr("Suppress Label"), this);
    suppress_->setChecked(model_.Suppress);
    form->addRow(suppress_);
    form->addRow(OkCancel(this));
}

// Every widget is written into the model before Ok runs, because Ok validates the model's fields,
// not the widgets.
void TEntityFormatDB::accept() {
    model_.Font = font_->currentIndex();
    model_.Place = place_->currentIndex();
    for (std::size_t line = 0; line < labels_.size(); ++line)
        model_.Label[line] = labels_[line]->currentData().toInt();
    std::string* texts[] = {&model_.XOffset, &model_.YOffset, &model_.BitmapOverride};
    for (std::size_t i = 0; i < fields_.size(); ++i)
        *texts[i] = ToModel(fields_[i]->text());
    if (polygonStyle_) model_.PolygonStyle = polygonStyle_->currentIndex();
    model_.Suppress = suppress_->isChecked();
    // Ok also fills model_.Invalid, one flag per text field in fields_ order. Every field is
    // recoloured whether or not errors came back, so a field corrected since the last attempt
    // loses its red.
    const std::vector<TError> errors = model_.Ok();
    for (std::size_t i = 0; i < fields_.size(); ++i)
        MarkInvalid(fields_[i], model_.Invalid[i]);
    // With errors the dialog stays open, but the edits have already been written into the model.
    if (!errors.empty()) {
        ShowErrors(host_, errors, TEntityFormatModel::kMessageCaption);
        return;
    }
    QDialog::accept();
}

TPropertiesDB::TPropertiesDB(QWidget* parent, TPropertiesReport& report) : QDialog(parent), report_(report) {
    setWindowTitle(FromModel(report_.Caption()));
    auto* layout = new QVBoxLayout(this);
    text_ = new QPlainTextEdit(FromModel(report_.Text()), this);
    text_->setReadOnly(true);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The system fixed-width font gives every character of the report text the same width.
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setMinimumSize(460, 300);
    layout->addWidget(text_);
    auto* buttons = new QHBoxLayout;
    auto* close = new QPushButton(tr("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    nestedness_ = new QPushButton(tr("Nestedness"), this);
    nestedness_->setEnabled(report_.NestednessEnabled());
    // Nestedness changes the report in place. The text is re-read and the button's enabled state
    // is re-asked afterwards, so the report can switch the button off.
    connect(nestedness_, &QPushButton::clicked, this, [this] {
        report_.Nestedness();
        text_->setPlainText(FromModel(report_.Text()));
        nestedness_->setEnabled(report_.NestednessEnabled());
    });
    buttons->addStretch();
    buttons->addWidget(nestedness_);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // Close is the default button, so Enter closes the report.
    close->setDefault(true);
}

TLinkElevationsDB::TLinkElevationsDB(QWidget* parent, TLinkElevationsModel& model)
    : QDialog(parent), model_(model) {
    setWindowTitle(QString::fromLatin1(TLinkElevationsModel::kCaption));
    auto* form = new QFormLayout(this);
    form->addRow(tr("A Node Elevation:"), new QLabel(FromModel(model_.AElevation()), this));
    form->addRow(tr("B Node Elevation:"), new QLabel(FromModel(model_.BElevation()), this));
    lock_ = new QCheckBox(tr("Lock-out shape points from elevation calculations"), this);
    lock_->setChecked(model_.LockOut);
    form->addRow(lock_);
    interpolate_ = new QPushButton(tr("Interpolate Shape Point Elevations"), this);
    interpolate_->setEnabled(model_.CanInterpolate());
    // Interpolation runs on the model as soon as the button is clicked, not when OK is pressed.
    connect(interpolate_, &QPushButton::clicked, this, [this] { model_.Interpolate(); });
    form->addRow(interpolate_);
    form->addRow(OkCancel(this));
}

// Only the lock-out flag is taken from the widgets, and nothing is validated before closing.
void TLinkElevationsDB::accept() {
    model_.LockOut = lock_->isChecked();
    QDialog::accept();
}

} // namespace zr::gui
