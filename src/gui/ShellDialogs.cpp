/*
 * Builds the main window's small modal dialogs. Each Ask function makes a QDialog on the stack,
 * which owns its widgets and layouts through their parents. It fills them from a model or from
 * arguments, runs exec, and writes values back only on Accepted, so the model is untouched on
 * cancel. PreferencesDialog checks its values in its own accept and stays open while the model
 * reports an error. HelpPage returns fixed HTML, which ShowHelp shows in a text browser.
 */
#include "ShellDialogs.h"

#include "Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace zr::gui {

QDialogButtonBox* OkCancel(QDialog* d) {
    // Parented to the dialog, so it is deleted with it; Ok makes exec return Accepted, and Cancel
    // makes it return Rejected.
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    QObject::connect(box, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return box;
}

bool AskSnapDistance(QWidget* parent, TSnapModel& model) {
    QDialog d(parent);
    d.setWindowTitle(QObject::tr("Snap"));
    auto* form = new QFormLayout(&d);
    auto* spin = new QSpinBox(&d);
    // QSpinBox clamps the model's value into this range when the value is set.
    spin->setRange(TSnapModel::kLowest, TSnapModel::kHighest);
    spin->setValue(model.Value);
    form->addRow(QObject::tr("Snap Distance:"), spin);
    form->addRow(OkCancel(&d));
    if (d.exec() != QDialog::Accepted) return false;
    model.Value = spin->value();
    return true;
}

bool AskCoordinates(QWidget* parent, TCoordinatesModel& model) {
    QDialog d(parent);
    d.setWindowTitle(QObject::tr("Coordinates"));
    auto* form = new QFormLayout(&d);
    auto* sx = new QSpinBox(&d);
    auto* sy = new QSpinBox(&d);
    for (QSpinBox* s : {sx, sy})
        s->setRange(TCoordinatesModel::kLowest, TCoordinatesModel::kHighest);
    sx->setValue(model.X);
    sy->setValue(model.Y);
    form->addRow(QObject::tr("X Coordinate:"), sx);
    form->addRow(QObject::tr("Y Coordinate"), sy);
    form->addRow(OkCancel(&d));
    if (d.exec() != QDialog::Accepted) return false;
    model.X = sx->value();
    model.Y = sy->value();
    return true;
}

std::optional<std::pair<bool, bool>> AskReinitializeOptions(QWidget* parent, bool names, bool attributes) {
    QDialog d(parent);
    d.setWindowTitle(QObject::tr("Reinitialize Options"));
    auto* form = new QFormLayout(&d);
    auto* n = new QCheckBox(QObject::tr("Exempt Names"), &d);
    auto* a = new QCheckBox(QObject::tr("Exempt Attributes"), &d);
    n->setChecked(names);
    a->setChecked(attributes);
    form->addRow(n);
    form->addRow(a);
    form->addRow(OkCancel(&d));
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    // The first value is Exempt Names and the second is Exempt Attributes, matching the order of
    // the arguments.
    return std::make_pair(n->isChecked(), a->isChecked());
}

bool AskSpliceRules(QWidget* parent, TSpliceRulesModel& model) {
    QDialog d(parent);
    d.setWindowTitle(QString::fromLatin1(TSpliceRulesModel::kCaption));
    auto* layout = new QVBoxLayout(&d);
    auto* addBox = new QGroupBox(QObject::tr("Attributes to Add"), &d);
    auto* addForm = new QVBoxLayout(addBox);
    auto* add = new QLineEdit(FromModel(model.Add), addBox);
    add->setMaxLength(30);
    auto* match = new QCheckBox(QObject::tr("Types must match to add"), addBox);
    match->setChecked(model.MatchTypes);
    addForm->addWidget(add);
    addForm->addWidget(match);
    auto* otherwise = new QGroupBox(QObject::tr("Otherwise"), &d);
    auto* rules = new QVBoxLayout(otherwise);
    QRadioButton* choices[3];
    // The order gives Rule its meaning: 0 is Normal Initialize, 1 is Upstream Link and 2 is
    // Downstream Link; a Rule outside 0 to 2 checks no button.
    const char* names[] = {"Normal Initialize", "Upstream Link", "Downstream Link"};
    for (int i = 0; i < 3; ++i) {
        choices[i] = new QRadioButton(QObject::tr(names[i]), otherwise);
        choices[i]->setChecked(model.Rule == i);
        rules->addWidget(choices[i]);
    }
    layout->addWidget(addBox);
    layout->addWidget(otherwise);
    layout->addWidget(OkCancel(&d));
    if (d.exec() != QDialog::Accepted) return false;
    model.Add = ToModel(add->text());
    model.MatchTypes = match->isChecked();
    for (int i = 0; i < 3; ++i)
        if (choices[i]->isChecked()) model.Rule = i;
    return true;
}

PreferencesDialog::PreferencesDialog(QWidget* parent, MessageHost& host, TSketchPadWindow& window)
    : QDialog(parent), host_(host), model_(window) {
    setWindowTitle(FromModel(LoadMessage(msgPreferences)));
    auto* form = new QFormLayout(this);
    scale_ = new QLineEdit(FromModel(model_.ScaleText), this);
    form->addRow(tr("Pixels per Linear Unit:"), scale_);
    units_ = new QComboBox(this);
    // The combo's index is the position in kUnitNames, which is what model_.Units holds.
    for (std::string_view u : TPreferencesModel::kUnitNames)
        units_->addItem(FromModel(std::string(u)));
    units_->setCurrentIndex(model_.Units);
    form->addRow(tr("Distance Units"), units_);
    updateLongLat_ = new QCheckBox(tr("Update long/lat on node move"), this);
    updateLongLat_->setChecked(model_.UpdateLongLat);
    form->addRow(updateLongLat_);
    history_ = new QLineEdit(FromModel(model_.HistoryText), this);
    history_->setToolTip(tr("How many edits Undo can take back, in every network"));
    form->addRow(tr("Undo History (edits):"), history_);
    form->addRow(OkCancel(this));
}

void PreferencesDialog::accept() {
    // Every field goes into the model before Ok, so the check covers what was typed.
    model_.ScaleText = ToModel(scale_->text());
    model_.Units = units_->currentIndex();
    model_.UpdateLongLat = updateLongLat_->isChecked();
    model_.HistoryText = ToModel(history_->text());
    const TExpected<void> ok = model_.Ok();
    // An empty style sheet clears the red left by an earlier failed try.
    scale_->setStyleSheet(model_.ScaleInvalid() ? QStringLiteral("color: red") : QString());
    history_->setStyleSheet(model_.HistoryInvalid() ? QStringLiteral("color: red") : QString());
    if (!ok) {
        // A non-zero message id is shown as a stored message; otherwise the model's own text goes
        // into a warning box under the Preferences caption.
        if (ok.error().messageId != 0) {
            ShowMessageId(host_, ok.error().messageId, msgPreferences, BoxIcon::Warning);
        } else {
            MessageBoxRequest box;
            box.text = ok.error().text;
            box.caption = LoadMessage(msgPreferences);
            box.icon = BoxIcon::Warning;
            host_.ShowMessage(box);
        }
        // Returning without calling QDialog::accept keeps the dialog open for another try.
        return;
    }
    QDialog::accept();
}

bool EditPreferences(QWidget* parent, MessageHost& host, TSketchPadWindow& window) {
    PreferencesDialog d(parent, host, window);
    // The result is Accepted only when accept got past model_.Ok().
    return d.exec() == QDialog::Accepted;
}

QString HelpPage() {
    return QStringLiteral(R"(<html><head><title>Zorurad Help</title></head><body>
<h1>Zorurad</h1>
<p>Zorurad edits transportation-planning networks: nodes, links with shape points, and zones.
Every open network is shown in a sketch pad window; <b>File, New, View</b> shows the same
network in another window with its own zoom and scroll position.</p>
<h2>Files</h2>
<ul>
<li><b>Open</b> reads one or more network files (*.dta) into new windows.</li>
<li><b>Reopen</b> lists the last four files closed; reopening one restores its zoom, scroll
position, snap distance, mode and tool bars.</li>
<li><b>Save</b> writes the current format to the window's file; <b>Save As</b> chooses a file
and, through the file type, an earlier format version (*.dt1 to *.dt7).</li>
<li><b>Append</b> adds the nodes and links of another network file to the window's network.</li>
<li><b>Auto Backup</b>: while a window has unsaved changes, every 15 minutes its network is
written beside its file with the last character of the name replaced by "~"
(roads.dta becomes roads.dt~).</li>
</ul>
<h2>Viewing</h2>
<ul>
<li><b>View, Zoom</b> chooses one of 18 zoom ratios from 1:72 to 6:1; the Zoom In and Zoom
Out buttons zoom at the next click. A pinch on a touch pad zooms too.</li>
<li>Home and End scroll to the top-left and bottom-right; Page Up and Page Down scroll by a
window height (with Shift by a width); Ctrl with an arrow key adds drawing space.</li>
<li>The arrow keys move the drawing cursor (in the node plotting modes) by the snap distance,
shown in the second box of the status bar; double-click there to change it.</li>
<li>The status bar shows the mode, the snap distance, the zoom ratio, "Backup" while a
backup is written, and the network position under the mouse.</li>
</ul>
</body></html>)");
}

void ShowHelp(QWidget* parent) {
    QDialog d(parent);
    d.setWindowTitle(QObject::tr("Help Contents"));
    auto* layout = new QVBoxLayout(&d);
    auto* browser = new QTextBrowser(&d);
    browser->setHtml(HelpPage());
    layout->addWidget(browser);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Close, &d);
    // Close has the reject role, so it ends exec.
    QObject::connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    layout->addWidget(box);
    d.resize(640, 520);
    d.exec();
}

} // namespace zr::gui
