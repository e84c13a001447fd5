/*
 * Builds the Mark Shortest Path dialog and its Shortest Path Status window. The constructor copies
 * the model's values into widgets, and Collect writes them all back before either Go or OK uses
 * the model. Go runs the model's search synchronously with a callback that shows each stage and
 * pumps events, so the status window's button can set a stop flag that the callback returns. While
 * a run is going, the dialog's own OK and Cancel do nothing. Double-clicking a starting-name edit
 * opens askMoreNames, which replaces that set's extra names.
 */
#include "analysis/MarkShortestDB.h"

#include "Text.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <limits>

namespace zr::gui {

namespace {

// Each attribute number is stored as item data and the item whose number equals `chosen` becomes
// current; if none matches, the first item added stays current, and an empty choice list gives an
// empty box.
QComboBox* AttributeList(QWidget* parent, const TMarkShortestModel& model, bool nodes, int type,
                         std::int32_t chosen) {
    auto* box = new QComboBox(parent);
    for (const auto& [number, name] : model.AttributeChoices(nodes, type)) {
        box->addItem(FromModel(name), number);
        if (number == chosen) box->setCurrentIndex(box->count() - 1);
    }
    return box;
}

// One page of a tab holding a row per named type.
QWidget* TypePage(QWidget* parent, const TMarkShortestModel& model, bool nodes,
                  const std::function<QWidget*(int type)>& make) {
    // Rows cover types 1 through TypeCount in order, calling `make` once per type; a count of zero
    // gives an empty page.
    auto* page = new QWidget(parent);
    auto* form = new QFormLayout(page);
    for (int t = 1; t <= model.TypeCount(nodes); ++t)
        form->addRow(FromModel(model.TypeName(nodes, t)), make(t));
    return page;
}

// Joins the names one per line; an empty vector gives an empty string, which the multi-line dialog
// starts from.
QString NameLines(const std::vector<std::string>& names) {
    QStringList lines;
    for (const std::string& n : names)
        lines << FromModel(n);
    return lines.join('\n');
}

} // namespace

TPathStatusDB::TPathStatusDB(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Shortest Path Status"));
    auto* layout = new QVBoxLayout(this);
    line_ = new QLabel(this);
    button_ = new QPushButton(QStringLiteral("OK"), this);
    layout->addWidget(line_);
    layout->addWidget(button_);
    // One button serves both phases: during a run it only sets the stop flag that the callback
    // reports, and after Finished it hides the window.
    connect(button_, &QPushButton::clicked, this, [this] {
        if (running_)
            stop_ = true;
        else
            hide();
    });
}

// Clears the stop flag so that a Stop pressed in an earlier run does not end this one.
void TPathStatusDB::Started() {
    running_ = true;
    stop_ = false;
    line_->setText(FromModel(StageText(TPathStage::Initializing)));
    button_->setText(QStringLiteral("Stop"));
    show();
}

PathProgress TPathStatusDB::Callback() {
    // The callback returns true to go on and false once Stop was pressed; it captures this window,
    // so the window has to stay alive for the whole run.
    return [this](TPathStage stage) {
        line_->setText(FromModel(StageText(stage)));
        // Lets "Stop" be pressed; the busy network refuses every other input.
        QApplication::processEvents();
        return !stop_;
    };
}

// An empty text leaves the last stage's text on show.
void TPathStatusDB::Finished(const QString& text) {
    running_ = false;
    if (!text.isEmpty()) line_->setText(text);
    button_->setText(QStringLiteral("OK"));
}

QString TPathStatusDB::Line() const {
    return line_->text();
}

TMarkShortestDB::TMarkShortestDB(QWidget* parent, TMarkShortestModel& model, MessageHost& messages)
    : QDialog(parent), model_(model), messages_(messages) {
    setWindowTitle(QStringLiteral("Mark Shortest Path"));
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    layout->addWidget(tabs);

    auto* find = new QWidget(tabs);
    auto* grid = new QGridLayout(find);
    grid->addWidget(new QLabel(QStringLiteral("Starting Node Name"), find), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Mark Value"), find), 0, 1);
    // Sets are numbered from 1, so index 0 of each array stays null. The event filter sends
    // double-clicks on each edit to eventFilter.
    for (int s = 1; s <= kStartingSets; ++s) {
        const auto i = static_cast<std::size_t>(s);
        startEdits_[i] = new QLineEdit(FromModel(model.StartName[i]), find);
        startEdits_[i]->setToolTip(QStringLiteral("Double-click to enter more names for this set"));
        startEdits_[i]->installEventFilter(this);
        markSpins_[i] = new QSpinBox(find);
        // The full int range lets any stored mark show unclamped; a spin box's own range is 0 to
        // 99.
        markSpins_[i]->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        markSpins_[i]->setValue(model.Mark[i]);
        grid->addWidget(startEdits_[i], s, 0);
        grid->addWidget(markSpins_[i], s, 1);
    }
    auto* form = new QFormLayout;
    endEdit_ = new QLineEdit(FromModel(model.EndName), find);
    endEdit_->setMaxLength(255);
    maxEdit_ = new QLineEdit(FromModel(model.MaxDistanceText), find);
    form->addRow(QStringLiteral("Ending Node Name"), endEdit_);
    form->addRow(QStringLiteral("Maximum Distance:"), maxEdit_);
    auto* how = new QGroupBox(QStringLiteral("Mark Nodes with:"), find);
    auto* howLayout = new QHBoxLayout(how);
    byDistance_ = new QRadioButton(QStringLiteral("Distance"), how);
    byMark_ = new QRadioButton(QStringLiteral("Mark Value"), how);
    howLayout->addWidget(byDistance_);
    howLayout->addWidget(byMark_);
    (model.HowNodesMarked == 1 ? byMark_ : byDistance_)->setChecked(true);
    // The form and the group box span both columns, in the rows below the last starting set.
    grid->addLayout(form, kStartingSets + 1, 0, 1, 2);
    grid->addWidget(how, kStartingSets + 2, 0, 1, 2);
    auto* actions = new QHBoxLayout;
    go_ = new QPushButton(QStringLiteral("Go"), find);
    go_->setToolTip(QStringLiteral("Build and mark shortest paths"));
    search_ = new QPushButton(QStringLiteral("Set Search for Mark"), find);
    search_->setToolTip(QStringLiteral("Set search ranges for first starting node paths"));
    actions->addWidget(go_);
    actions->addWidget(search_);
    grid->addLayout(actions, kStartingSets + 3, 0, 1, 2);
    tabs->addTab(find, QStringLiteral("Find Path"));
    connect(go_, &QPushButton::clicked, this, &TMarkShortestDB::Go);
    connect(search_, &QPushButton::clicked, this, [this] { model_.SetSearchForMark(); });

    // "Mark Links" and "Mark Nodes": an attribute list per type.
    for (const bool nodes : {false, true}) {
        // The link tab is built first, then the node tab. The lambda captures these references,
        // which is only sound because TypePage calls it right away.
        auto& boxes = nodes ? nodeBoxes_ : linkBoxes_;
        const auto& chosen = nodes ? model.NodeAttribute : model.LinkAttribute;
        tabs->addTab(TypePage(tabs, model, nodes,
                              [&](int t) {
                                  const auto i = static_cast<std::size_t>(t);
                                  // Each box is stored at its type number, so AttributeBox and
                                  // Collect can find it again.
                                  return boxes[i] = AttributeList(tabs, model, nodes, t, chosen[i]);
                              }),
                     nodes ? QStringLiteral("Mark Nodes") : QStringLiteral("Mark Links"));
    }
    // Blocking boxes exist only for node types, one checkbox per type, stored by type number.
    tabs->addTab(TypePage(tabs, model, true,
                          [&](int t) {
                              auto* box = new QCheckBox(tabs);
                              box->setChecked(model.Blocking[static_cast<std::size_t>(t)]);
                              return blocking_[static_cast<std::size_t>(t)] = box;
                          }),
                 QStringLiteral("Blocking Nodes"));

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    // Both signals go to the overridden accept and reject, which refuse while a run is going.
    connect(buttons, &QDialogButtonBox::accepted, this, &TMarkShortestDB::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TMarkShortestDB::reject);

    // The default asks with a multi-line input box that starts from the current names; Cancel
    // gives nullopt, so the names stay as they were.
    askMoreNames = [this](const QString& names) -> std::optional<QString> {
        bool ok = false;
        const QString text =
            QInputDialog::getMultiLineText(this, QStringLiteral("Additional Nodes"), QString(), names, &ok);
        if (!ok) return std::nullopt;
        return text;
    };
}

// Entries for types the model did not list stay null.
QComboBox* TMarkShortestDB::AttributeBox(bool nodes, int t) const {
    return (nodes ? nodeBoxes_ : linkBoxes_)[static_cast<std::size_t>(t)];
}

// On a double-click in a starting-name edit, the answer's non-blank lines replace that set's
// MoreNames, and a cancel keeps them. The event is consumed. All other events pass to QDialog.
bool TMarkShortestDB::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick)
        for (int s = 1; s <= kStartingSets; ++s) {
            const auto i = static_cast<std::size_t>(s);
            if (watched != startEdits_[i]) continue;
            if (const auto names = askMoreNames(NameLines(model_.MoreNames[i]))) {
                model_.MoreNames[i].clear();
                // Blank lines are dropped, but kept lines are stored untrimmed: "A\n  \n B" gives
                // {"A", " B"}.
                for (const QString& line : names->split('\n'))
                    if (!line.trimmed().isEmpty()) model_.MoreNames[i].push_back(ToModel(line));
            }
            return true;
        }
    return QDialog::eventFilter(watched, event);
}

// Copies every widget into the model without checking anything; model_.Ok and model_.Go do the
// validating.
void TMarkShortestDB::Collect() {
    for (std::size_t s = 1; s <= kStartingSets; ++s) {
        model_.StartName[s] = ToModel(startEdits_[s]->text());
        model_.Mark[s] = markSpins_[s]->value();
    }
    model_.EndName = ToModel(endEdit_->text());
    model_.MaxDistanceText = ToModel(maxEdit_->text());
    model_.HowNodesMarked = byMark_->isChecked() ? 1 : 0;
    // Types 1 through 10; a null pointer, for a type the model did not list, leaves that model
    // value unchanged.
    for (std::size_t t = 1; t <= 10; ++t) {
        if (linkBoxes_[t]) model_.LinkAttribute[t] = linkBoxes_[t]->currentData().toInt();
        if (nodeBoxes_[t]) model_.NodeAttribute[t] = nodeBoxes_[t]->currentData().toInt();
        if (blocking_[t]) model_.Blocking[t] = blocking_[t]->isChecked();
    }
}

void TMarkShortestDB::ShowError(const TError& e) {
    // The maximum-distance field turns red only when the model reports its text invalid, and is
    // cleared otherwise.
    maxEdit_->setStyleSheet(model_.MaxDistanceInvalid() ? QStringLiteral("background: #ff8080") : QString());
    messages_.ShowMessage({e.text, std::string(kPathCaption), BoxIcon::Warning});
}

// Collects first so the run uses what is on screen; the status window is created on the first run
// and reused after that.
void TMarkShortestDB::Go() {
    Collect();
    if (!status_) status_ = new TPathStatusDB(this);
    status_->Started();
    // Only the status window's button answers while the run pumps events.
    running_ = true;
    go_->setEnabled(false);
    // The run is synchronous, but its callback pumps events; running_ makes accept and reject
    // refuse, and the disabled Go button prevents a second run from starting inside this one.
    const TExpected<TPathOutcome> run = model_.Go(status_->Callback());
    go_->setEnabled(true);
    running_ = false;
    // The status text is set only on success with endNotFound; otherwise it is empty, so Finished
    // keeps the last stage on show.
    lastStatus_ = run && run->endNotFound ? FromModel(kEndNotFound) : QString();
    status_->Finished(lastStatus_);
    // A failed run hides the status window and shows the error; a successful one clears the
    // field's red highlight.
    if (!run) {
        status_->hide();
        ShowError(run.error());
        return;
    }
    maxEdit_->setStyleSheet(QString());
}

// Cancel and Escape are ignored while a run is going.
void TMarkShortestDB::reject() {
    if (!running_) QDialog::reject();
}

void TMarkShortestDB::accept() {
    if (running_) return;
    // A failed check leaves the dialog open, with the error shown.
    Collect();
    if (const TExpected<void> ok = model_.Ok(); !ok) {
        ShowError(ok.error());
        return;
    }
    QDialog::accept();
}

} // namespace zr::gui
