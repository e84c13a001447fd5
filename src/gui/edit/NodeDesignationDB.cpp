/*
 * Builds the node and link designation dialogs and the entry points that open them for a
 * sketch-pad element. Both dialogs share helpers that add the attributes and notes buttons, two
 * read-only value rows, and a format/properties row. Each of these buttons opens a nested dialog
 * on a working model obtained from the designation model. Collect copies the editable widgets into
 * the model and runs before anything that reads them: the attribute dialog, the format dialog and
 * accept. The size or width labels are recomputed from the model whenever type, layer or attribute
 * values may have changed them. OpenNodeDialog and OpenLinkDialog mark the element as being edited
 * while their dialog is open.
 */
#include "edit/NodeDesignationDB.h"

#include "ShellDialogs.h"
#include "Text.h"
#include "edit/EditState.h"
#include "edit/EntityFormatDB.h"
#include "edit/LongLatDB.h"
#include "schema/SchemaDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <tuple>
#include <utility>

namespace zr::gui {

namespace {

// Returned so the dialog keeps the notes memo, read by Collect, and the attributes button, whose
// enabled state follows the type.
struct TDesignationParts {
    QPlainTextEdit* notes;
    QPushButton* attributes;
};

// "&Attributes" and "&Notes" with the notes memo, which shows when its button is
// pressed, at the end of a designation dialog's form.
TDesignationParts AddDesignationParts(QDialog* d, QFormLayout* form, const QString& notesText,
                                      std::function<void()> attributes) {
    // The memo starts hidden, and each click on its button flips its visibility.
    auto* notes = new QPlainTextEdit(notesText, d);
    notes->setVisible(false);
    auto* notesButton = new QPushButton(QObject::tr("&Notes"), d);
    QObject::connect(notesButton, &QPushButton::clicked, d, [d, notes] {
        notes->setVisible(!notes->isVisible());
        // adjustSize grows or shrinks the dialog to fit the memo appearing or disappearing.
        d->adjustSize();
    });
    auto* button = new QPushButton(QObject::tr("&Attributes"), d);
    // The attributes action is moved into the connection and runs on every click.
    QObject::connect(button, &QPushButton::clicked, d, std::move(attributes));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button);
    buttons->addWidget(notesButton);
    buttons->addStretch();
    form->addRow(buttons);
    form->addRow(notes);
    return {notes, button};
}

// Two read-only value rows ("Size 1:" and "Size 2:", or the widths).
std::array<QLabel*, 2> AddValueRows(QDialog* d, QFormLayout* form, const char* first, const char* second) {
    // Both labels start empty and are filled by ShowSizes or ShowWidths once the form is complete.
    std::array<QLabel*, 2> labels{new QLabel(d), new QLabel(d)};
    form->addRow(QObject::tr(first), labels[0]);
    form->addRow(QObject::tr(second), labels[1]);
    return labels;
}

// "&Format" and "&Properties" of an element's dialog (none for the window's
// templates): the Entity Format dialog on the model's working copy, and the report.
template <typename Model>
std::pair<QPushButton*, QPushButton*> AddFormatAndProperties(QDialog* d, QFormLayout* form, Model& model,
                                                             MessageHost& host, std::function<void()> collect,
                                                             QPushButton* extra) {
    auto* row = new QHBoxLayout;
    QPushButton* format = nullptr;
    QPushButton* properties = nullptr;
    // Templates get neither button: format and properties stay null and only `extra` goes into the
    // row.
    if (!model.IsTemplate()) {
        format = new QPushButton(QObject::tr("&Format"), d);
        QObject::connect(format, &QPushButton::clicked, d, [d, &model, &host, collect] {
            // collect pushes the dialog's current edits into the model first, so FormatDialog
            // builds its working copy from them.
            collect();
            auto m = model.FormatDialog();
            TEntityFormatDB f(d, *m, host);
            // Only OK copies the working model's Result into model.Format; Cancel discards it.
            if (f.exec() == QDialog::Accepted) model.Format = m->Result;
        });
        properties = new QPushButton(QObject::tr("&Properties"), d);
        QObject::connect(properties, &QPushButton::clicked, d, [d, &model] {
            // A fresh report is built on each click and shown modally; nothing from it is written
            // back.
            TPropertiesReport report = model.Properties();
            TPropertiesDB p(d, report);
            p.exec();
        });
        row->addWidget(format);
        row->addWidget(properties);
    }
    if (extra) row->addWidget(extra);
    row->addStretch();
    form->addRow(row);
    return {format, properties};
}

// The attribute value dialog on an element's own values; OK applies them.
void RunValues(QWidget* parent, MessageHost& host, std::string& lastExpression,
               std::unique_ptr<TValuesEdit> edit, const std::function<void(TValuesEdit&)>& apply) {
    // A null edit opens no dialog at all.
    if (!edit) return;
    TAttributesDB d(parent, *edit->model, host, lastExpression);
    // apply runs only when the values dialog was accepted.
    if (d.exec() == QDialog::Accepted) apply(*edit);
}

} // namespace

TNodeDesignationDB::TNodeDesignationDB(QWidget* parent, TNodeDesignationModel& model, MessageHost& host,
                                       std::string& lastExpression)
    : QDialog(parent), model_(model), host_(host), lastExpression_(lastExpression) {
    setWindowTitle(QString::fromLatin1(TNodeDesignationModel::kCaption));
    auto* form = new QFormLayout(this);
    type_ = new QComboBox(this);
    // The combo's index order matches model_.Type, which is used as the index directly.
    for (const std::string& n : model_.TypeNames())
        type_->addItem(FromModel(n));
    type_->setCurrentIndex(model_.Type);
    form->addRow(tr("Node Type:"), type_);
    name_ = new QLineEdit(FromModel(model_.Name), this);
    form->addRow(tr("Name:"), name_);
    layer_ = new QComboBox(this);
    for (const std::string& n : model_.LayerNames())
        layer_->addItem(FromModel(n));
    layer_->setCurrentIndex(model_.Layer);
    form->addRow(tr("Layer:"), layer_);
    sizes_ = AddValueRows(this, form, "Size 1:", "Size 2:");
    // The location is shown read-only and is never collected back.
    auto* location = new QLabel(tr("X: %1   Y: %2").arg(FromModel(model_.X), FromModel(model_.Y)), this);
    form->addRow(tr("Location:"), location);
    // The orientation box exists only for nodes with a polygon. Otherwise it stays null and
    // Collect skips it.
    if (model_.HasPolygon()) {
        orientation_ = new QComboBox(this);
        orientation_->addItems({tr("Clockwise"), tr("Counterclockwise")});
        // Index 0 means clockwise and index 1 counterclockwise, the same mapping Collect uses.
        orientation_->setCurrentIndex(model_.Clockwise ? 0 : 1);
        orientation_->setToolTip(tr("Polygon Orientation"));
        form->addRow(tr("Polygon:"), orientation_);
    }
    // Collect runs first so Attributes sees the current type and layer. The dialog's result is not
    // checked, and the sizes are refreshed either way because attribute values can change them.
    const auto parts = AddDesignationParts(this, form, FromModel(model_.Notes), [this] {
        Collect();
        auto values = model_.Attributes();
        TAttributesDB d(this, *values, host_, lastExpression_);
        d.exec();
        ShowSizes();
    });
    notes_ = parts.notes;
    attributes_ = parts.attributes;
    attributes_->setEnabled(model_.AttributesEnabled());
    // A type change writes through to the model at once, because both AttributesEnabled and Sizes
    // depend on it.
    connect(type_, &QComboBox::currentIndexChanged, this, [this] {
        model_.Type = type_->currentIndex();
        attributes_->setEnabled(model_.AttributesEnabled());
        ShowSizes();
    });
    connect(layer_, &QComboBox::currentIndexChanged, this, [this] { ShowSizes(); });
    auto* longLat = new QPushButton(tr("&Long/Lat"), this);
    connect(longLat, &QPushButton::clicked, this, [this] {
        // The long/lat dialog works on its own model. Only OK copies that model's Result into
        // model_.LongLat.
        auto m = model_.LongLatDialog();
        TLongLatDB d(this, *m, host_);
        if (d.exec() == QDialog::Accepted) model_.LongLat = m->Result;
    });
    // The long/lat button is passed as the extra button, so it appears even for the node template.
    std::tie(format_, properties_) = AddFormatAndProperties(
        this, form, model_, host_, [this] { Collect(); }, longLat);
    form->addRow(OkCancel(this));
    // The first size computation waits until type_ and layer_ exist, because ShowSizes reads both.
    ShowSizes();
}

void TNodeDesignationDB::ShowSizes() {
    // Sizes depend on the type and layer, so both are written into the model before Sizes is
    // asked.
    model_.Type = type_->currentIndex();
    model_.Layer = layer_->currentIndex();
    const auto sizes = model_.Sizes();
    for (std::size_t i = 0; i < sizes_.size(); ++i)
        sizes_[i]->setText(FromModel(sizes[i]));
}

// The name and notes reach the model only here, not while they are typed.
void TNodeDesignationDB::Collect() {
    model_.Type = type_->currentIndex();
    model_.Name = ToModel(name_->text());
    model_.Layer = layer_->currentIndex();
    if (orientation_) model_.Clockwise = orientation_->currentIndex() == 0;
    model_.Notes = ToModel(notes_->toPlainText());
}

void TNodeDesignationDB::accept() {
    Collect();
    // Ok's result is not checked, so the dialog closes whatever it reports.
    model_.Ok();
    QDialog::accept();
}

void OpenNodeDialog(QWidget* parent, MessageHost& host, std::string& lastExpression, TSketchPadWindow& w,
                    TNode& node, bool attributesOnly) {
    // The window shows the node as being edited until its dialog closes.
    const TEditingMark editing(w, &node, nullptr);
    // In attributes-only mode no designation model is built; the node's values are edited and
    // applied directly.
    if (attributesOnly) {
        RunValues(parent, host, lastExpression, EditNodeValues(w, node),
                  [&](TValuesEdit& e) { ApplyNodeValues(w, node, e); });
        return;
    }
    // The model lives on this stack frame and must outlast the dialog, which holds a reference to
    // it.
    TNodeDesignationModel model(w, node);
    TNodeDesignationDB d(parent, model, host, lastExpression);
    d.exec();
}

TLinkDesignationDB::TLinkDesignationDB(QWidget* parent, TLinkDesignationModel& model, MessageHost& host,
                                       std::string& lastExpression)
    : QDialog(parent), model_(model), host_(host), lastExpression_(lastExpression) {
    setWindowTitle(QString::fromLatin1(TLinkDesignationModel::kCaption));
    auto* form = new QFormLayout(this);
    type_ = new QComboBox(this);
    for (const std::string& n : model_.TypeNames())
        type_->addItem(FromModel(n));
    type_->setCurrentIndex(model_.Type);
    form->addRow(tr("Link Type:"), type_);
    name_ = new QLineEdit(FromModel(model_.Name), this);
    form->addRow(tr("Name:"), name_);
    // The direction is shown read-only and is never collected.
    form->addRow(tr("Direction:"), new QLabel(FromModel(model_.Direction()), this));
    widths_ = AddValueRows(this, form, "Width 1:", "Width 2:");
    form->addRow(tr("Midpoint"),
                 new QLabel(tr("X: %1   Y: %2").arg(FromModel(model_.X), FromModel(model_.Y)), this));
    // As for nodes: collect first, then refresh the widths whatever the attribute dialog returned.
    const auto parts = AddDesignationParts(this, form, FromModel(model_.Notes), [this] {
        Collect();
        auto values = model_.Attributes();
        TAttributesDB d(this, *values, host_, lastExpression_);
        d.exec();
        ShowWidths();
    });
    notes_ = parts.notes;
    attributes_ = parts.attributes;
    attributes_->setEnabled(model_.AttributesEnabled());
    // A type change goes to the model at once, since both the attributes button and the widths
    // depend on it.
    connect(type_, &QComboBox::currentIndexChanged, this, [this] {
        model_.Type = type_->currentIndex();
        attributes_->setEnabled(model_.AttributesEnabled());
        ShowWidths();
    });
    elevations_ = new QPushButton(tr("&Elevations"), this);
    connect(elevations_, &QPushButton::clicked, this, [this] {
        auto m = model_.ElevationsDialog();
        TLinkElevationsDB d(this, *m);
        // Only the lock-out flag is copied back, and only when the elevations dialog is accepted.
        if (d.exec() == QDialog::Accepted) model_.Lock = m->LockOut;
    });
    std::tie(format_, properties_) = AddFormatAndProperties(
        this, form, model_, host_, [this] { Collect(); }, elevations_);
    form->addRow(OkCancel(this));
    ShowWidths();
}

void TLinkDesignationDB::ShowWidths() {
    // Widths depend on the type alone, so only the type is written before Widths is asked.
    model_.Type = type_->currentIndex();
    const auto widths = model_.Widths();
    for (std::size_t i = 0; i < widths_.size(); ++i)
        widths_[i]->setText(FromModel(widths[i]));
}

// Links have no layer or orientation, so only type, name and notes are collected.
void TLinkDesignationDB::Collect() {
    model_.Type = type_->currentIndex();
    model_.Name = ToModel(name_->text());
    model_.Notes = ToModel(notes_->toPlainText());
}

void TLinkDesignationDB::accept() {
    Collect();
    // As for nodes, Ok's result does not stop the dialog from closing.
    model_.Ok();
    QDialog::accept();
}

void OpenLinkDialog(QWidget* parent, MessageHost& host, std::string& lastExpression, TSketchPadWindow& w,
                    TLink& end, bool attributesOnly) {
    // The mark names the link through end.LinkData and passes no node, and it holds until this
    // function returns.
    const TEditingMark editing(w, nullptr, end.LinkData);
    if (attributesOnly) {
        RunValues(parent, host, lastExpression, EditLinkValues(w, end),
                  [&](TValuesEdit& e) { ApplyLinkValues(w, end, e); });
        return;
    }
    TLinkDesignationModel model(w, end);
    TLinkDesignationDB d(parent, model, host, lastExpression);
    d.exec();
}

} // namespace zr::gui
