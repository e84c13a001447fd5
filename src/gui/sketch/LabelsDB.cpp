/*
 * Builds the two label dialogs and their launchers. The entity-label dialog shows one table row
 * per type; its First, Second and Font buttons, or a double click, open a list picker through the
 * replaceable `choose` hook, and the picked value goes straight into the model. The format dialog
 * mirrors a TLabelSettings. Its slot fonts are written at once through `askFont`, but its combos,
 * spin boxes, radio buttons and check boxes are read back only in accept. Both accept overrides
 * call the model's Ok before closing. The Run functions build the model and dialog on the stack,
 * run the dialog modally and report whether OK closed it.
 */
#include "sketch/LabelsDB.h"

#include "sketch/Labels.h"

#include "LabelFonts.h"
#include "QtCanvas.h"
#include "Text.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zr::gui {

namespace {

// Adds the standard OK/Cancel row and wires it to accept and reject. Because accept is virtual, OK
// runs the dialog's own accept override, which is where each dialog commits to its model.
QDialogButtonBox* OkCancel(QDialog* d) {
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    QObject::connect(box, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return box;
}

// The value is set after the range, so an out-of-range value is clamped to the nearest bound
// instead of being lost.
QSpinBox* Spin(int low, int high, int value) {
    auto* s = new QSpinBox;
    s->setRange(low, high);
    s->setValue(value);
    return s;
}

// Lists the placement names from index 1 to kPlacements and skips entry 0, so combo index i stands
// for placement i+1. Any current value outside that span is clamped first; for example, a current
// of 0 selects index 0, which is placement 1.
QComboBox* Placements(int current) {
    auto* c = new QComboBox;
    for (int p = 1; p <= kPlacements; ++p)
        c->addItem(QString::fromLatin1(kPlacementNames[static_cast<std::size_t>(p)]));
    c->setCurrentIndex(std::clamp(current, 1, kPlacements) - 1);
    return c;
}

} // namespace

// Modal list picker that returns the chosen row, or nullopt on Cancel. The starting row is clamped
// into the list, so with three items a current of 7 preselects row 2.
std::optional<int> ChooseWithDialog(QWidget* parent, const QString& title, const QStringList& items,
                                    int current) {
    QDialog d(parent);
    d.setWindowTitle(title);
    auto* list = new QListWidget(&d);
    list->addItems(items);
    list->setCurrentRow(std::clamp(current, 0, int(items.size()) - 1));
    // A double click accepts with the clicked item already current, which is the same as selecting
    // it and pressing OK.
    QObject::connect(list, &QListWidget::itemDoubleClicked, &d, &QDialog::accept);
    auto* layout = new QVBoxLayout(&d);
    layout->addWidget(list);
    layout->addWidget(OkCancel(&d));
    // currentRow is -1 when the list has no current item, and that case is treated like Cancel.
    if (d.exec() != QDialog::Accepted || list->currentRow() < 0) return std::nullopt;
    return list->currentRow();
}

// --- Entity Labels -------------------------------------------------------------------------------

TEntityLabelsDB::TEntityLabelsDB(QWidget* parent, TEntityLabelsModel& model)
    : QDialog(parent), model_(model) {
    setWindowTitle(tr("Entity Labels"));
    // Edit calls whatever is stored here. By default it is the modal list dialog, parented to this
    // dialog.
    choose = [this](const QString& title, const QStringList& items, int current) {
        return ChooseWithDialog(this, title, items, current);
    };
    // Each row shows one type, and row r is type r+1 because types are numbered from 1. The four
    // columns are type name, first label, second label and font.
    table_ = new QTableWidget(model.TypeCount(), 4, this);
    table_->setHorizontalHeaderLabels(
        {model.Nodes() ? tr("Node Type") : tr("Link Type"), tr("1st"), tr("2nd"), tr("Font")});
    // Cells are read-only, so every change goes through Edit, which then rebuilds the whole table.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    // A double click on column 0, the type name, does nothing, because Edit ignores columns below
    // 1.
    connect(table_, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int column) { Edit(row, column); });
    first_ = new QPushButton(tr("&First"), this);
    second_ = new QPushButton(tr("&Second"), this);
    font_ = new QPushButton(tr("&Font"), this);
    // When no row is current, the buttons act on row 0 rather than doing nothing.
    auto current = [this] { return std::max(table_->currentRow(), 0); };
    connect(first_, &QPushButton::clicked, this, [this, current] { Edit(current(), 1); });
    connect(second_, &QPushButton::clicked, this, [this, current] { Edit(current(), 2); });
    connect(font_, &QPushButton::clicked, this, [this, current] { Edit(current(), 3); });
    // With no types there is no row to edit, so the three buttons are disabled.
    for (QPushButton* b : {first_, second_, font_})
        b->setEnabled(model.TypeCount() > 0);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(first_);
    buttons->addWidget(second_);
    buttons->addWidget(font_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addLayout(buttons);
    layout->addWidget(OkCancel(this));
    resize(520, 360);
    Refresh();
    // Selecting the first cell gives the buttons a real current row from the start.
    if (model.TypeCount() > 0) table_->setCurrentCell(0, 0);
}

// Rebuilds every cell from the model so each edit shows at once. New items replace the old ones,
// which QTableWidget deletes when an item is replaced.
void TEntityLabelsDB::Refresh() {
    for (int row = 0; row < model_.TypeCount(); ++row) {
        const int t = row + 1;
        // CodeText slots 0 and 1 are the first and second labels, shown in columns 1 and 2. Edit
        // uses the same mapping in reverse: column minus 1.
        const QString texts[] = {FromModel(model_.TypeName(t)), FromModel(model_.CodeText(t, 0)),
                                 FromModel(model_.CodeText(t, 1)), FromModel(model_.FontText(t))};
        for (int c = 0; c < 4; ++c)
            table_->setItem(row, c, new QTableWidgetItem(texts[c]));
    }
}

// Turns a cell into a model edit. Column 3 picks a font, and columns 1 and 2 pick the label code
// for slot column-1. Rows outside the types and column 0 are ignored.
void TEntityLabelsDB::Edit(int row, int column) {
    if (row < 0 || row >= model_.TypeCount() || column < 1) return;
    const int t = row + 1;
    if (column == 3) {
        QStringList names;
        for (const std::string& n : model_.FontChoices())
            names << FromModel(n);
        // The stored font number is used directly as the list row, and the picked row is stored
        // back unchanged. The order of FontChoices is therefore the font numbering.
        const auto picked = choose(tr("Label Font"), names, model_.Fonts[static_cast<std::size_t>(t)]);
        if (picked) model_.Fonts[static_cast<std::size_t>(t)] = *picked;
    } else {
        // LabelChoices gives (code, text) pairs. The list shows the texts, and the picked row is
        // mapped back to its code.
        const auto choices = model_.LabelChoices(t);
        QStringList names;
        // If the stored code is not among the choices, row 0 is preselected. If a code appears
        // twice, the last match is preselected.
        int current = 0;
        std::int32_t& code = model_.Codes[static_cast<std::size_t>(t)][static_cast<std::size_t>(column - 1)];
        for (std::size_t i = 0; i < choices.size(); ++i) {
            names << FromModel(choices[i].second);
            if (choices[i].first == code) current = static_cast<int>(i);
        }
        const auto picked = choose(tr("Select Label"), names, current);
        // Only a row inside the choices changes the code; Cancel or an out-of-range answer leaves
        // it as it was.
        if (picked && *picked >= 0 && *picked < int(choices.size()))
            code = choices[static_cast<std::size_t>(*picked)].first;
    }
    // The table is rebuilt even after Cancel, which simply redraws the same values.
    Refresh();
}

// Commits through the model's Ok before closing. Cancel skips this, so codes and fonts changed by
// Edit stay only in the model object.
void TEntityLabelsDB::accept() {
    model_.Ok();
    QDialog::accept();
}

// --- Labels Format -------------------------------------------------------------------------------

TLabelsFormatDB::TLabelsFormatDB(QWidget* parent, TLabelsFormatModel& model)
    : QDialog(parent), model_(model) {
    setWindowTitle(tr("Labels Format"));
    // The default prompt runs two dialogs, font then colour. Cancelling the font dialog cancels
    // the whole edit. Cancelling the colour dialog keeps the old colour but still returns the new
    // face and style.
    askFont = [this](const TLabelsFormatModel::TSlotFont& f) -> std::optional<TLabelsFormatModel::TSlotFont> {
        // Point sizes below 1 are raised to 1 so that QFont gets a usable size.
        QFont initial(DrawnFace(f.face), std::max(1, int(f.pointSize)));
        initial.setBold(f.bold);
        initial.setItalic(f.italic);
        initial.setUnderline(f.underline);
        initial.setStrikeOut(f.strikeOut);
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, initial, this, tr("Label Font"));
        if (!ok) return std::nullopt;
        const QColor colour = QColorDialog::getColor(ToQColor(f.colour), this, tr("Label Colour"));
        TLabelsFormatModel::TSlotFont r = f;
        r.face = ToModel(chosen.family());
        // A font that has only a pixel size reports a point size of -1; in that case the slot
        // keeps its old size.
        r.pointSize = chosen.pointSize() > 0 ? chosen.pointSize() : f.pointSize;
        r.bold = chosen.bold();
        r.italic = chosen.italic();
        r.underline = chosen.underline();
        r.strikeOut = chosen.strikeOut();
        // Packs the colour with red in the low byte, then green, then blue. For example, red 255,
        // green 128, blue 0 gives 0x0080FF.
        if (colour.isValid())
            r.colour =
                ColorValue(colour.red()) | ColorValue(colour.green()) << 8 | ColorValue(colour.blue()) << 16;
        return r;
    };
    const TLabelSettings& s = model.Labels;

    auto* styles = new QGroupBox(tr("Font Styles"), this);
    slots_ = new QListWidget(styles);
    slots_->setMinimumWidth(240);
    setFont_ = new QPushButton(tr("Set &Font"), styles);
    // Set Font uses row 0 when no row is current. A double click passes the current row, which
    // EditSlot range-checks.
    connect(setFont_, &QPushButton::clicked, this, [this] { EditSlot(std::max(slots_->currentRow(), 0)); });
    connect(slots_, &QListWidget::itemDoubleClicked, this, [this] { EditSlot(slots_->currentRow()); });
    // Moving through the list shows the slot's face note in the owner's status bar.
    connect(slots_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (const QListWidgetItem* item = slots_->item(row)) ShowStatus(item->statusTip());
    });
    auto* styleLayout = new QVBoxLayout(styles);
    styleLayout->addWidget(slots_);
    styleLayout->addWidget(setFont_);
    // The list must be filled before row 0 can be made current.
    RefreshSlots();
    slots_->setCurrentRow(0);

    nodePosition_ = Placements(s.NodeLabelPosition);
    linkPosition_ = Placements(s.LinkLabelPosition);
    // Both label lengths are clamped into 0..kLabelTextLimit before they reach the spin boxes.
    const int limit = static_cast<int>(kLabelTextLimit);
    nodeLength_ = Spin(0, limit, std::clamp(s.NodeLabelLength, 0, limit));
    linkLength_ = Spin(0, limit, std::clamp(s.LinkLabelLength, 0, limit));
    // Real precision is kept between 1 and 17 digits.
    precision_ = Spin(1, 17, std::clamp(s.RealPrecision, 1, 17));
    auto* form = new QFormLayout;
    form->addRow(tr("Node Position:"), nodePosition_);
    form->addRow(tr("Link Position:"), linkPosition_);
    form->addRow(tr("Node Length:"), nodeLength_);
    form->addRow(tr("Link Length:"), linkLength_);
    form->addRow(tr("Real Number Precision:"), precision_);

    auto* first = new QGroupBox(tr("First Link Label Location"), this);
    auto* firstLayout = new QHBoxLayout(first);
    for (int p = 0; p < 3; ++p) {
        firstLabel_[static_cast<std::size_t>(p)] =
            new QRadioButton(QString::fromLatin1(kFirstLabelNames[static_cast<std::size_t>(p)]), first);
        firstLayout->addWidget(firstLabel_[static_cast<std::size_t>(p)]);
    }
    // firstlabel is used directly as a button index, clamped between ontop and onleft. accept
    // stores the checked button's index back, so the setting's values and the button positions are
    // the same numbers in both directions.
    firstLabel_[static_cast<std::size_t>(std::clamp<std::int32_t>(s.firstlabel, ontop, onleft))]->setChecked(
        true);

    auto check = [this](const QString& text, bool on) {
        auto* c = new QCheckBox(text, this);
        c->setChecked(on);
        return c;
    };
    opaque_ = check(tr("Opaque"), s.LabelOpaque);
    rotate_ = check(tr("Rotate Labels"), s.rotatelinklabels);
    rounded_ = check(tr("Rounded #'s"), s.RoundedNumbers);
    suppress_ = check(tr("Suppress All"), s.SuppressAllLabels);
    auto* switches = new QHBoxLayout;
    for (QCheckBox* c : {opaque_, rotate_, rounded_, suppress_})
        switches->addWidget(c);

    auto* right = new QVBoxLayout;
    right->addLayout(form);
    right->addWidget(first);
    right->addLayout(switches);
    right->addStretch();
    auto* columns = new QHBoxLayout;
    // Stretch factor 1 gives the slot list the spare width, while the settings column keeps its
    // natural size.
    columns->addWidget(styles, 1);
    columns->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(OkCancel(this));
}

// Rebuilds the slot list from the model's names, fonts and colours and keeps the row that was
// current. clear() resets the current row to -1, so the row is saved first.
void TLabelsFormatDB::RefreshSlots() {
    const int row = slots_->currentRow();
    slots_->clear();
    for (int slot = 0; slot < kFontSlots; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        auto* item = new QListWidgetItem(FromModel(model_.Labels.FontNames[i]), slots_);
        // Which face the slot is drawn with, when the machine lacks the one it names.
        const TLogFont& font = model_.Labels.LogFontArray[i];
        // The note is set as both tooltip and status tip; event() routes status tips to the owning
        // window's status bar.
        const QString note = FaceSubstituteNote(font.FaceName, font.CharSet);
        item->setToolTip(note);
        item->setStatusTip(note);
        item->setForeground(ToQColor(model_.Labels.FontColorArray[i]));
    }
    // On the first call, made before any row is current, row is -1 and nothing is selected here;
    // the constructor then selects row 0.
    if (row >= 0) slots_->setCurrentRow(row);
}

// Finds the top-level window of the parent. The text is dropped if there is no parent or that
// window is not a QMainWindow.
void TLabelsFormatDB::ShowStatus(const QString& text) {
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (auto* main = qobject_cast<QMainWindow*>(owner)) main->statusBar()->showMessage(text);
}

// Status-tip events are consumed here so that hover tips reach the owning main window instead of
// this dialog, which has no status bar.
bool TLabelsFormatDB::event(QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        ShowStatus(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QDialog::event(e);
}

// A slot changes only when the prompt returns a font. nullopt leaves both the model and the list
// untouched.
void TLabelsFormatDB::EditSlot(int slot) {
    if (slot < 0 || slot >= kFontSlots) return;
    if (const auto chosen = askFont(model_.SlotFont(slot))) {
        model_.SetSlotFont(slot, *chosen);
        RefreshSlots();
    }
}

// Copies every control back into the settings. Combo index i becomes placement i+1, which undoes
// the shift made in Placements.
void TLabelsFormatDB::accept() {
    TLabelSettings& s = model_.Labels;
    s.NodeLabelPosition = nodePosition_->currentIndex() + 1;
    s.LinkLabelPosition = linkPosition_->currentIndex() + 1;
    s.NodeLabelLength = nodeLength_->value();
    s.LinkLabelLength = linkLength_->value();
    s.RealPrecision = precision_->value();
    // If no radio button is checked, firstlabel keeps its previous value.
    for (int p = 0; p < 3; ++p)
        if (firstLabel_[static_cast<std::size_t>(p)]->isChecked()) s.firstlabel = p;
    s.LabelOpaque = opaque_->isChecked();
    s.rotatelinklabels = rotate_->isChecked();
    s.RoundedNumbers = rounded_->isChecked();
    s.SuppressAllLabels = suppress_->isChecked();
    model_.Ok();
    QDialog::accept();
}

// The model and dialog live only for this modal run. The result is true only when OK closed the
// dialog.
bool RunEntityLabels(QWidget* parent, TSketchPadWindow& window, bool nodes) {
    TEntityLabelsModel model(window, nodes);
    TEntityLabelsDB d(parent, model);
    return d.exec() == QDialog::Accepted;
}

bool RunLabelsFormat(QWidget* parent, TSketchPadWindow& window) {
    TLabelsFormatModel model(window);
    TLabelsFormatDB d(parent, model);
    return d.exec() == QDialog::Accepted;
}

} // namespace zr::gui
