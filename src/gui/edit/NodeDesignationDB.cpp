#include "edit/NodeDesignationDB.h"

#include "ShellDialogs.h"
#include "Text.h"
#include "schema/SchemaDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zr::gui {

TNodeDesignationDB::TNodeDesignationDB(QWidget* parent, TNodeDesignationModel& model, MessageHost& host,
                                       std::string& lastExpression)
    : QDialog(parent), model_(model), host_(host), lastExpression_(lastExpression) {
    setWindowTitle(QString::fromLatin1(TNodeDesignationModel::kCaption));
    auto* form = new QFormLayout(this);
    type_ = new QComboBox(this);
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
    auto* location = new QLabel(tr("X: %1   Y: %2").arg(FromModel(model_.X), FromModel(model_.Y)), this);
    form->addRow(tr("Location:"), location);
    if (model_.HasPolygon()) {
        orientation_ = new QComboBox(this);
        orientation_->addItems({tr("Clockwise"), tr("Counterclockwise")});
        orientation_->setCurrentIndex(model_.Clockwise ? 0 : 1);
        orientation_->setToolTip(tr("Polygon Orientation"));
        form->addRow(tr("Polygon:"), orientation_);
    }
    notes_ = new QPlainTextEdit(FromModel(model_.Notes), this);
    notes_->setVisible(false);
    auto* notesButton = new QPushButton(tr("&Notes"), this);
    connect(notesButton, &QPushButton::clicked, this, [this] {
        notes_->setVisible(!notes_->isVisible());
        adjustSize();
    });
    attributes_ = new QPushButton(tr("&Attributes"), this);
    attributes_->setEnabled(model_.AttributesEnabled());
    connect(type_, &QComboBox::currentIndexChanged, this, [this] {
        model_.Type = type_->currentIndex();
        attributes_->setEnabled(model_.AttributesEnabled());
    });
    connect(attributes_, &QPushButton::clicked, this, [this] {
        Collect();
        auto values = model_.Attributes();
        TAttributesDB d(this, *values, host_, lastExpression_);
        d.exec();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(attributes_);
    buttons->addWidget(notesButton);
    buttons->addStretch();
    form->addRow(buttons);
    form->addRow(notes_);
    form->addRow(OkCancel(this));
}

void TNodeDesignationDB::Collect() {
    model_.Type = type_->currentIndex();
    model_.Name = ToModel(name_->text());
    model_.Layer = layer_->currentIndex();
    if (orientation_) model_.Clockwise = orientation_->currentIndex() == 0;
    model_.Notes = ToModel(notes_->toPlainText());
}

void TNodeDesignationDB::accept() {
    Collect();
    model_.Ok();
    QDialog::accept();
}

void OpenNodeDialog(QWidget* parent, MessageHost& host, std::string& lastExpression, TSketchPadWindow& w,
                    TNode& node, bool attributesOnly) {
    if (attributesOnly) {
        auto edit = EditNodeValues(w, node);
        if (!edit) return;
        TAttributesDB d(parent, *edit->model, host, lastExpression);
        if (d.exec() == QDialog::Accepted) ApplyNodeValues(w, node, *edit);
        return;
    }
    TNodeDesignationModel model(w, node);
    TNodeDesignationDB d(parent, model, host, lastExpression);
    d.exec();
}

} // namespace zr::gui
