/*
 * Builds the longitude, latitude and elevation dialog over a point model. It shows three editable
 * text fields, read-only X and Y, an owners list when there are owners, and either a feature-point
 * check box (nodes) or a link button that calls the caller-set openLink. The compute button asks
 * the model to recompute and refreshes the longitude and latitude fields. Accept copies the fields
 * back, validates through the model, marks invalid fields and keeps the dialog open on errors.
 */
#include "edit/LongLatDB.h"

#include "ShellDialogs.h"
#include "Text.h"
#include "schema/SchemaDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zr::gui {

TLongLatDB::TLongLatDB(QWidget* parent, TLongLatModel& model, MessageHost& host)
    : QDialog(parent), model_(model), host_(host) {
    setWindowTitle(FromModel(model_.Caption()));
    auto* form = new QFormLayout(this);
    const char* labels[] = {"Longitude:", "Latitude:", "Elevation:"};
    // texts[i] is paired with fields_[i] by position; accept relies on the same order.
    const std::string* texts[] = {&model_.Longitude, &model_.Latitude, &model_.Elevation};
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        fields_[i] = new QLineEdit(FromModel(*texts[i]), this);
        form->addRow(tr(labels[i]), fields_[i]);
    }
    form->addRow(tr("X:"), new QLabel(FromModel(model_.X()), this));
    form->addRow(tr("Y:"), new QLabel(FromModel(model_.Y()), this));
    const auto owners = model_.Owners();
    // The owners row appears only when the model lists at least one owner. Its combo box is for
    // display only, and its selection is never read.
    if (!owners.empty()) {
        auto* list = new QComboBox(this);
        for (const std::string& o : owners)
            list->addItem(FromModel(o));
        form->addRow(tr("Owners:"), list);
    }
    if (model_.IsNode()) {
        feature_ = new QCheckBox(tr("Exclude node as triangle vertex in elevation calculations"), this);
        feature_->setChecked(model_.FeaturePoint);
        form->addRow(feature_);
    } else {
        auto* link = new QPushButton(FromModel(model_.LinkText()), this);
        connect(link, &QPushButton::clicked, this, [this] {
            // openLink may be left empty by the caller, in which case the click does nothing.
            if (openLink) openLink();
        });
        form->addRow(tr("Link:"), link);
    }
    compute_ = new QPushButton(FromModel(model_.ComputeCaption()), this);
    connect(compute_, &QPushButton::clicked, this, [this] {
        // Compute updates model_.Longitude and model_.Latitude. Both fields are refreshed whether
        // it succeeded or not, and only then is a failure reported.
        const TExpected<void> r = model_.Compute();
        fields_[0]->setText(FromModel(model_.Longitude));
        fields_[1]->setText(FromModel(model_.Latitude));
        if (!r) ShowErrors(host_, {r.error()}, TLongLatModel::kMessageCaption);
    });
    form->addRow(compute_);
    form->addRow(OkCancel(this));
}

void TLongLatDB::accept() {
    std::string* texts[] = {&model_.Longitude, &model_.Latitude, &model_.Elevation};
    for (std::size_t i = 0; i < fields_.size(); ++i)
        *texts[i] = ToModel(fields_[i]->text());
    // feature_ is null for links, so FeaturePoint is only written for nodes.
    if (feature_) model_.FeaturePoint = feature_->isChecked();
    const std::vector<TError> errors = model_.Ok();
    // Every field is recoloured from the model's flags, clearing the red on fields now valid.
    for (std::size_t i = 0; i < fields_.size(); ++i)
        MarkInvalid(fields_[i], model_.Invalid[i]);
    if (!errors.empty()) {
        ShowErrors(host_, errors, TLongLatModel::kMessageCaption);
        return;
    }
    QDialog::accept();
}

} // namespace zr::gui
