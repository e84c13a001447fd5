/*
 * Builds the Qt dialogs for defining attribute schemas and editing attribute values, and the
 * commands that run them. Every dialog fills its widgets from a model and writes them back in
 * accept, or earlier through Collect or signal handlers when a nested dialog must see current
 * values. The definition dialogs nest: entity definition opens attribute definition, which opens a
 * real or category worksheet definition, and the category one opens hints. Each of these steps can
 * be replaced by a std::function hook. TRowFields maps each table widget to its row, so that focus
 * sets the selected row the row-wise buttons act on, and a double click runs the row's action.
 */
#include "schema/SchemaDialogs.h"

#include "ShellDialogs.h"
#include "Text.h"
#include "calc/RealEditEB.h"
#include "sketch/SketchPadWindow.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zr::gui {

namespace {

// setMaxLength also truncates any longer initial text to maxLength characters.
QLineEdit* LineEdit(QWidget* parent, const std::string& text, int maxLength) {
    auto* e = new QLineEdit(FromModel(text), parent);
    e->setMaxLength(maxLength);
    return e;
}

// A page of rows first..last of a tabbed form, as a grid under `headers`.
QGridLayout* RowGrid(QWidget* page, const QStringList& headers) {
    // The headers fill grid row 0, so the fill functions place data rows from grid row 1.
    auto* grid = new QGridLayout(page);
    for (int c = 0; c < headers.size(); ++c)
        grid->addWidget(new QLabel(headers[c], page), 0, c);
    return grid;
}

// The pages of a tabbed form: one per ten rows, captioned by `caption`.
template <class Caption, class Fill>
QTabWidget* Pages(QWidget* parent, const TShrinkForm& form, Caption caption, Fill fill) {
    auto* tabs = new QTabWidget(parent);
    // Tab t covers rows kRowsPerTab*(t-1)+1 through kRowsPerTab*t, and the last tab stops at
    // NumberValid. For example, if kRowsPerTab were 10 with 25 valid rows, tab 3 would cover rows
    // 21 to 25.
    for (int tab = 1; tab <= form.VisibleTabs(); ++tab) {
        auto* page = new QWidget(tabs);
        const int first = kRowsPerTab * (tab - 1) + 1;
        const int last = std::min(kRowsPerTab * tab, form.NumberValid);
        fill(page, first, last);
        tabs->addTab(page, caption(tab));
    }
    return tabs;
}

} // namespace

// ---- rows ------------------------------------------------------------------------------------

TRowFields::TRowFields(QObject* parent, std::function<void(int row)> onDoubleClick)
    : QObject(parent), onDoubleClick_(std::move(onDoubleClick)) {}

// The field and any inner line edits are all mapped to the same row, so focus anywhere in a spin
// or combo box selects it.
void TRowFields::Add(QWidget* field, int row) {
    field->installEventFilter(this);
    fields_.emplace_back(field, row);
    // Spin and combo boxes take their clicks in a line edit of their own.
    for (QLineEdit* inner : field->findChildren<QLineEdit*>()) {
        inner->installEventFilter(this);
        fields_.emplace_back(inner, row);
    }
}

// Events on widgets never added pass straight through to the default filter.
bool TRowFields::eventFilter(QObject* watched, QEvent* event) {
    // The search is linear over every registered widget, so each event costs one pass over the
    // table.
    const auto it =
        std::find_if(fields_.begin(), fields_.end(), [&](const auto& f) { return f.first == watched; });
    if (it != fields_.end()) {
        // Focus alone selects the row and notifies onSelect, which the dialogs use to refresh
        // their row buttons.
        if (event->type() == QEvent::FocusIn) {
            selected_ = it->second;
            if (onSelect) onSelect(selected_);
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            selected_ = it->second;
            if (onSelect) onSelect(selected_);
            if (onDoubleClick_) onDoubleClick_(selected_);
            // Returning true consumes the double click, so the widget itself does not also handle
            // it after the row action runs.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Each error gets its own warning box with the same caption; an empty list shows nothing.
void ShowErrors(MessageHost& host, const std::vector<TError>& errors, const char* caption) {
    for (const TError& e : errors)
        host.ShowMessage({e.text, caption, BoxIcon::Warning, BoxButtons::Ok});
}

void MarkInvalid(QWidget* field, bool invalid) {
    // Clearing to an empty style sheet restores the default colour once a field is valid again.
    field->setStyleSheet(invalid ? QStringLiteral("color: red") : QString());
}

// ---- hints --------------------------------------------------------------------------------------

THintsDB::THintsDB(QWidget* parent, THintsModel& model) : QDialog(parent), model_(model) {
    setWindowTitle(QString::fromLatin1(THintsModel::kCaption));
    auto* layout = new QVBoxLayout(this);
    // Every code becomes one row, so the number of rows equals the number of codes.
    const TShrinkForm form{static_cast<int>(model_.Codes().size()), 0, true};
    // edits_ is sized before Pages runs, because the fill lambda stores each edit by index.
    edits_.resize(model_.Codes().size());
    tabs_ = Pages(
        this, form, [&](int tab) { return FromModel(model_.TabCaption(tab)); },
        [&](QWidget* page, int first, int last) {
            auto* grid = RowGrid(page, {tr("Code"), tr("Hint")});
            for (int i = first; i <= last; ++i) {
                // The hint rows are numbered from 1, but Codes, Hints and edits_ are 0-based, so
                // row i lives at i-1.
                const auto at = static_cast<std::size_t>(i - 1);
                // Each code is a single character and is shown as its own one-character label.
                grid->addWidget(new QLabel(FromModel(std::string(1, model_.Codes()[at])), page),
                                i - first + 1, 0);
                edits_[at] = LineEdit(page, model_.Hints[at], 30);
                grid->addWidget(edits_[at], i - first + 1, 1);
            }
        });
    layout->addWidget(tabs_);
    layout->addWidget(OkCancel(this));
}

void THintsDB::accept() {
    for (std::size_t i = 0; i < edits_.size(); ++i)
        model_.Hints[i] = ToModel(edits_[i]->text());
    // Ok's result is not checked, so the dialog closes whatever it returns.
    model_.Ok();
    QDialog::accept();
}

// ---- real worksheet definition ----------------------------------------------------------------

TRealWorksheetDefDB::TRealWorksheetDefDB(QWidget* parent, TRealWorksheetDefModel& model, MessageHost& host)
    : QDialog(parent), model_(model), host_(host) {
    setWindowTitle(FromModel(model_.Caption()));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    funct_ = LineEdit(this, model_.Function, static_cast<int>(kFunctLength));
    top->addRow(tr("Expression:"), funct_);
    types_ = new QComboBox(this);
    for (std::string_view t : kWorksheetFunctions)
        types_->addItem(FromModel(t));
    types_->setCurrentIndex(model_.FunctionType);
    top->addRow(tr("Function"), types_);
    layout->addLayout(top);
    auto* rows = new QWidget(this);
    // The blank first header sits over the row numbers.
    auto* grid = RowGrid(rows, {QString(), tr("Variable Name"), tr("Parameter")});
    for (std::size_t k = 0; k < model_.Rows.size(); ++k) {
        const int r = static_cast<int>(k) + 1;
        // The label shows the 0-based index k while the grid row is k+1, one below the headers.
        grid->addWidget(new QLabel(QString::number(k), rows), r, 0);
        names_.push_back(LineEdit(rows, model_.Rows[k].name, static_cast<int>(kNameLength)));
        // The name of row 0 is read-only; the other names can be edited.
        names_.back()->setReadOnly(k == 0);
        params_.push_back(LineEdit(rows, model_.Rows[k].param, 30));
        grid->addWidget(names_.back(), r, 1);
        grid->addWidget(params_.back(), r, 2);
    }
    layout->addWidget(rows);
    layout->addWidget(OkCancel(this));
}

void TRealWorksheetDefDB::accept() {
    model_.Function = ToModel(funct_->text());
    model_.FunctionType = types_->currentIndex();
    for (std::size_t k = 0; k < model_.Rows.size(); ++k) {
        model_.Rows[k].name = ToModel(names_[k]->text());
        model_.Rows[k].param = ToModel(params_[k]->text());
    }
    // Validation fills each row's invalid flag, and only the parameter fields are recoloured from
    // those flags.
    const TExpected<void> ok = model_.Ok();
    for (std::size_t k = 0; k < model_.Rows.size(); ++k)
        MarkInvalid(params_[k], model_.Rows[k].invalid);
    // On failure the dialog stays open, with the typed values already stored in the model.
    if (!ok) {
        ShowErrors(host_, {ok.error()}, TRealWorksheetDefModel::kMessageCaption);
        return;
    }
    QDialog::accept();
}

// ---- category worksheet definition ------------------------------------------------------------

TCategoryWorksheetDefDB::TCategoryWorksheetDefDB(QWidget* parent, TCategoryWorksheetDefModel& model,
                                                 MessageHost& host)
    : QDialog(parent), model_(model), host_(host) {
    setWindowTitle(FromModel(model_.Caption()));
    auto* layout = new QVBoxLayout(this);
    // A double click on any field of a row opens that row's hints.
    rows_ = new TRowFields(this, [this](int row) { Hints(row); });
    rows_->onSelect = [this](int) { Refresh(); };
    auto* rows = new QWidget(this);
    auto* grid = RowGrid(rows, {QString(), tr("Name"), tr("Codes")});
    // Index 0 is a placeholder so names_[k] and codes_[k] line up with model_.Rows[k]. Rows[0]
    // gets no widgets, and Collect starts at 1.
    names_.push_back(nullptr);
    codes_.push_back(nullptr);
    for (std::size_t k = 1; k < model_.Rows.size(); ++k) {
        // Grid row r equals k, so row 1 sits directly under the header row.
        const int r = static_cast<int>(k);
        grid->addWidget(new QLabel(QString::number(k), rows), r, 0);
        names_.push_back(LineEdit(rows, model_.Rows[k].name, static_cast<int>(kNameLength)));
        codes_.push_back(LineEdit(rows, model_.Rows[k].codes, static_cast<int>(kNameLength)));
        codes_.back()->setToolTip(FromModel(model_.CodesTip(r)));
        grid->addWidget(names_.back(), r, 1);
        grid->addWidget(codes_.back(), r, 2);
        rows_->Add(names_.back(), r);
        rows_->Add(codes_.back(), r);
        // Editing codes refreshes the hints button, because whether hints are offered depends on
        // the typed codes.
        connect(codes_.back(), &QLineEdit::textChanged, this, [this] { Refresh(); });
    }
    layout->addWidget(rows);
    auto* buttons = new QHBoxLayout;
    hints_ = new QPushButton(tr("&Hints"), this);
    connect(hints_, &QPushButton::clicked, this, [this] { Hints(rows_->Selected()); });
    buttons->addWidget(hints_);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(OkCancel(this));
    // This sets the hints button's initial state before any row has been selected.
    Refresh();
}

void TCategoryWorksheetDefDB::Collect() {
    // Each row is replaced as a whole with the typed name and codes.
    for (std::size_t k = 1; k < model_.Rows.size(); ++k)
        model_.Rows[k] = {ToModel(names_[k]->text()), ToModel(codes_[k]->text())};
}

void TCategoryWorksheetDefDB::Refresh() {
    // Collect runs first so HintsEnabled judges the text as currently typed, not as it was when
    // the dialog opened.
    Collect();
    hints_->setEnabled(model_.HintsEnabled(rows_->Selected()));
}

void TCategoryWorksheetDefDB::Hints(int row) {
    Collect();
    // The check comes after Collect, so a row whose codes were just typed in is judged on them.
    if (!model_.HintsEnabled(row)) return;
    THintsModel hints = model_.Hints(row);
    // runHints, when set, takes the place of the modal hints dialog.
    if (runHints) {
        runHints(hints);
    } else {
        THintsDB d(this, hints);
        d.exec();
    }
    // The tooltip is rebuilt afterwards, because hints edited in the nested dialog change the
    // row's codes tip.
    codes_[static_cast<std::size_t>(row)]->setToolTip(FromModel(model_.CodesTip(row)));
}

void TCategoryWorksheetDefDB::accept() {
    Collect();
    model_.Ok();
    QDialog::accept();
}

// ---- attribute definition ---------------------------------------------------------------------

TAttributeDefinitionDB::TAttributeDefinitionDB(QWidget* parent, TAttributeDefinitionModel& model,
                                               MessageHost& host)
    : QDialog(parent), model_(model), host_(host) {
    setWindowTitle(FromModel(model_.Caption()));
    auto* layout = new QVBoxLayout(this);
    rows_ = new TRowFields(this, [this](int row) { Worksheet(row); });
    rows_->onSelect = [this](int) { Refresh(); };
    // There is one slot per attribute plus an unused slot 0, so rows 1 to Count index the vectors
    // directly.
    const auto n = static_cast<std::size_t>(model_.Count()) + 1;
    names_.assign(n, nullptr);
    aliases_.assign(n, nullptr);
    formats_.assign(n, nullptr);
    variables_.assign(n, nullptr);
    tabs_ = Pages(
        this, model_.Form(), [&](int tab) { return FromModel(model_.TabCaption(tab)); },
        [&](QWidget* page, int first, int last) {
            auto* grid = RowGrid(page, {QString(), tr("Name"), tr("Format"), tr("Variables"), tr("Alias")});
            for (int i = first; i <= last; ++i) {
                // Unlike the hints dialog, attribute rows are stored at their own 1-based number.
                const auto at = static_cast<std::size_t>(i);
                const auto& row = model_.Rows[at];
                const int r = i - first + 1;
                grid->addWidget(new QLabel(FromModel(AttributeCode(i)), page), r, 0);
                names_[at] = LineEdit(page, row.name, static_cast<int>(kNameLength));
                formats_[at] = new QComboBox(page);
                // The formats are offered in kFormatOfferOrder, and each item carries its format
                // character as data. If the row's format matches none, the first item added stays
                // selected.
                for (char f : kFormatOfferOrder) {
                    formats_[at]->addItem(FromModel(FormatName(f)), QChar::fromLatin1(f));
                    if (f == row.format) formats_[at]->setCurrentIndex(formats_[at]->count() - 1);
                }
                variables_[at] = new QSpinBox(page);
                // The range is set before the value, so the value is clamped to this format's
                // limit.
                variables_[at]->setRange(0, MaxVariables(row.format));
                variables_[at]->setValue(row.variables);
                variables_[at]->setEnabled(model_.VariablesEnabled(i));
                aliases_[at] = LineEdit(page, row.alias, static_cast<int>(kNameLength));
                grid->addWidget(names_[at], r, 1);
                grid->addWidget(formats_[at], r, 2);
                grid->addWidget(variables_[at], r, 3);
                grid->addWidget(aliases_[at], r, 4);
                // All four widgets of a row are registered, so focusing or double-clicking any of
                // them selects the row.
                for (QWidget* w :
                     {static_cast<QWidget*>(names_[at]), static_cast<QWidget*>(formats_[at]),
                      static_cast<QWidget*>(variables_[at]), static_cast<QWidget*>(aliases_[at])})
                    rows_->Add(w, i);
                // SetFormat may change the variable count the model keeps. The range, value and
                // enabled state are therefore re-read from the model, and a clamped or changed
                // value feeds the model's own count back through SetVariables.
                connect(formats_[at], &QComboBox::currentIndexChanged, this, [this, i, at] {
                    model_.SetFormat(i, formats_[at]->currentData().toChar().toLatin1());
                    const auto& r = model_.Rows[at];
                    variables_[at]->setRange(0, MaxVariables(r.format));
                    variables_[at]->setValue(r.variables);
                    variables_[at]->setEnabled(model_.VariablesEnabled(i));
                    Refresh();
                });
                // Variable counts go to the model as soon as they change, so the worksheet button
                // sees them.
                connect(variables_[at], &QSpinBox::valueChanged, this, [this, i, at] {
                    model_.SetVariables(i, variables_[at]->value());
                    Refresh();
                });
            }
        });
    layout->addWidget(tabs_);
    auto* buttons = new QHBoxLayout;
    worksheet_ = new QPushButton(tr("&Worksheet"), this);
    connect(worksheet_, &QPushButton::clicked, this, [this] { Worksheet(rows_->Selected()); });
    buttons->addWidget(worksheet_);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(OkCancel(this));
    Refresh();
}

void TAttributeDefinitionDB::Collect(int row) {
    // Rows outside 1..Count are ignored. Only name and alias are collected here, because the
    // format and variables were written by their handlers.
    if (row < 1 || row > model_.Count()) return;
    auto& r = model_.Rows[static_cast<std::size_t>(row)];
    r.name = ToModel(names_[static_cast<std::size_t>(row)]->text());
    r.alias = ToModel(aliases_[static_cast<std::size_t>(row)]->text());
}

void TAttributeDefinitionDB::Refresh() {
    worksheet_->setEnabled(model_.WorksheetEnabled(rows_->Selected()));
}

void TAttributeDefinitionDB::Worksheet(int row) {
    // The enabled check comes before Collect and before Rows is indexed, so a row with no valid
    // selection is never touched.
    if (!model_.WorksheetEnabled(row)) return;
    Collect(row);
    // The 'C' format opens the category worksheet definition, and every other format opens the
    // real one.
    if (model_.Rows[static_cast<std::size_t>(row)].format == 'C') {
        TCategoryWorksheetDefModel m = model_.CategoryWorksheet(row);
        if (runCategory) {
            runCategory(m);
        } else {
            TCategoryWorksheetDefDB d(this, m, host_);
            d.exec();
        }
    } else {
        TRealWorksheetDefModel m = model_.RealWorksheet(row);
        if (runReal) {
            runReal(m);
        } else {
            TRealWorksheetDefDB d(this, m, host_);
            d.exec();
        }
    }
}

void TAttributeDefinitionDB::accept() {
    // Each row's name and alias are collected; the formats and variable counts are already in the
    // model.
    for (int i = 1; i <= model_.Count(); ++i)
        Collect(i);
    // Ok's result is not checked before closing.
    model_.Ok();
    QDialog::accept();
}

// ---- entity definition --------------------------------------------------------------------------

TEntityDefinitionDB::TEntityDefinitionDB(QWidget* parent, TEntityDefinitionModel& model, MessageHost& host)
    : QDialog(parent), model_(model), host_(host) {
    setWindowTitle(FromModel(model_.Caption()));
    auto* layout = new QVBoxLayout(this);
    rows_ = new TRowFields(this, [this](int row) { Attributes(row); });
    rows_->onSelect = [this](int) { Refresh(); };
    auto* rows = new QWidget(this);
    auto* grid = RowGrid(rows, {tr("Type"), tr("Name"), tr("Number of Attributes"), tr("Alias")});
    // There is one slot per entity type, and slot 0 stays null because types start at 1.
    names_.assign(kEntityTypes, nullptr);
    aliases_.assign(kEntityTypes, nullptr);
    counts_.assign(kEntityTypes, nullptr);
    for (int t = 1; t < kEntityTypes; ++t) {
        const auto at = static_cast<std::size_t>(t);
        grid->addWidget(new QLabel(QString::number(t), rows), t, 0);
        names_[at] = LineEdit(rows, model_.Rows[at].name, static_cast<int>(kNameLength));
        counts_[at] = new QSpinBox(rows);
        // The attribute count is limited to 0..kMaxAttributes.
        counts_[at]->setRange(0, kMaxAttributes);
        counts_[at]->setValue(model_.Rows[at].count);
        aliases_[at] = LineEdit(rows, model_.Rows[at].alias, static_cast<int>(kNameLength));
        grid->addWidget(names_[at], t, 1);
        grid->addWidget(counts_[at], t, 2);
        grid->addWidget(aliases_[at], t, 3);
        rows_->Add(names_[at], t);
        rows_->Add(counts_[at], t);
        rows_->Add(aliases_[at], t);
        // Counts go to the model at once, because AttributesEnabled depends on them.
        connect(counts_[at], &QSpinBox::valueChanged, this, [this, t, at] {
            model_.SetCount(t, counts_[at]->value());
            Refresh();
        });
    }
    layout->addWidget(rows);
    auto* buttons = new QHBoxLayout;
    attributes_ = new QPushButton(tr("&Attributes"), this);
    connect(attributes_, &QPushButton::clicked, this, [this] { Attributes(rows_->Selected()); });
    buttons->addWidget(attributes_);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(OkCancel(this));
    Refresh();
}

void TEntityDefinitionDB::Collect() {
    for (int t = 1; t < kEntityTypes; ++t) {
        const auto at = static_cast<std::size_t>(t);
        model_.Rows[at].name = ToModel(names_[at]->text());
        model_.Rows[at].alias = ToModel(aliases_[at]->text());
        // Collect also pushes each count again through SetCount, the same call the spin box
        // handler uses.
        model_.SetCount(t, counts_[at]->value());
    }
}

void TEntityDefinitionDB::Refresh() {
    attributes_->setEnabled(model_.AttributesEnabled(rows_->Selected()));
}

void TEntityDefinitionDB::Attributes(int row) {
    // Collect runs before the check, so the typed names and counts are in the model that
    // AttributesEnabled and Attributes read.
    Collect();
    if (!model_.AttributesEnabled(row)) return;
    TAttributeDefinitionModel m = model_.Attributes(row);
    // runAttributes, when set, takes the place of the modal attribute definition dialog.
    if (runAttributes) {
        runAttributes(m);
        return;
    }
    TAttributeDefinitionDB d(this, m, host_);
    d.exec();
}

void TEntityDefinitionDB::accept() {
    Collect();
    // Ok's result is not checked before closing.
    model_.Ok();
    QDialog::accept();
}

// ---- real worksheet values ------------------------------------------------------------------------

TRealWorkDB::TRealWorkDB(QWidget* parent, TRealWorkModel& model, MessageHost& host)
    : QDialog(parent), model_(model), host_(host) {
    setWindowTitle(FromModel(model_.Caption()));
    auto* form = new QFormLayout(this);
    // A null slot 0 lines edits_[k] up with the 1-based Texts and Names.
    edits_.push_back(nullptr);
    for (int k = 1; k <= model_.Count(); ++k) {
        auto* e = LineEdit(this, model_.Texts[static_cast<std::size_t>(k)], 30);
        // The dialog filters its own edits so that leaving one can trigger a recompute.
        e->installEventFilter(this);
        edits_.push_back(e);
        form->addRow(FromModel(model_.Names[static_cast<std::size_t>(k)]), e);
    }
    result_ = new QLineEdit(FromModel(model_.ResultText()), this);
    result_->setReadOnly(true);
    // The result field is filtered too, so pressing on it recomputes.
    result_->installEventFilter(this);
    form->addRow(tr("Result"), result_);
    form->addRow(OkCancel(this));
}

bool TRealWorkDB::eventFilter(QObject* watched, QEvent* event) {
    // Recompute runs when focus leaves any input field (not the result itself) or when the result
    // field is pressed. For example, typing a number and tabbing on updates the result.
    if ((event->type() == QEvent::FocusOut && watched != result_) ||
        (event->type() == QEvent::MouseButtonPress && watched == result_))
        Recompute();
    return QDialog::eventFilter(watched, event);
}

void TRealWorkDB::Recompute() {
    // All texts are copied first, because the model computes from its own Texts and not from the
    // widgets.
    for (int k = 1; k <= model_.Count(); ++k)
        model_.Texts[static_cast<std::size_t>(k)] = ToModel(edits_[static_cast<std::size_t>(k)]->text());
    model_.Recompute();
    result_->setText(FromModel(model_.ResultText()));
}

void TRealWorkDB::accept() {
    // Recompute runs once more so Ok sees every typed text, including one still focused.
    Recompute();
    // Ok yields either the value or an error; on success value_ keeps it for the caller after
    // exec.
    const TExpected<double> v = model_.Ok();
    if (!v) {
        ShowErrors(host_, {v.error()}, TRealWorkModel::kMessageCaption);
        return;
    }
    value_ = *v;
    QDialog::accept();
}

// ---- category pick --------------------------------------------------------------------------------

TCatWorkDB::TCatWorkDB(QWidget* parent, TCatPickModel& model) : QDialog(parent), model_(model) {
    setWindowTitle(FromModel(model_.Caption()));
    auto* form = new QFormLayout(this);
    // The read-only field shows the value built from the lists' choices.
    value_ = new QLineEdit(this);
    value_->setReadOnly(true);
    form->addRow(value_);
    // Slot 0 is null so lists_[k] matches list k, which starts at 1.
    lists_.push_back(nullptr);
    for (int k = 1; k <= model_.Lists(); ++k) {
        auto* box = new QComboBox(this);
        for (const std::string& item : model_.Items(k))
            box->addItem(FromModel(item));
        box->setCurrentIndex(model_.Selected(k));
        auto* label = new QLabel(FromModel(model_.ListName(k)), this);
        label->setToolTip(FromModel(model_.ListTip(k)));
        form->addRow(label, box);
        lists_.push_back(box);
        // activated fires only on a user's pick, so setting the starting index above never reaches
        // Choose.
        connect(box, &QComboBox::activated, this, [this, k](int item) {
            model_.Choose(k, item);
            Refresh();
        });
    }
    form->addRow(OkCancel(this));
    // This sets the value text and tips once for the starting choices.
    Refresh();
}

void TCatWorkDB::Refresh() {
    value_->setText(FromModel(model_.Value()));
    value_->setToolTip(FromModel(model_.Tip()));
    // Each list's tooltip describes its current item, so every list is refreshed after any single
    // choice.
    for (int k = 1; k <= model_.Lists(); ++k)
        lists_[static_cast<std::size_t>(k)]->setToolTip(FromModel(model_.ItemTip(k)));
}

// ---- date work sheet ----------------------------------------------------------------------------------

TDateWorkSheetDB::TDateWorkSheetDB(QWidget* parent, TDateWorkModel& model, MessageHost& host)
    : QDialog(parent), model_(model), host_(host) {
    setWindowTitle(FromModel(model_.Caption()));
    setObjectName(QString::fromLatin1(TDateWorkModel::kTitle));
    auto* form = new QFormLayout(this);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        // Each date part field holds at most six characters.
        fields_[i] = LineEdit(this, model_.Texts[i], 6);
        // The model decides which parts are editable for this format.
        fields_[i]->setEnabled(model_.Enabled(static_cast<int>(i)));
        form->addRow(FromModel(kDateFieldLabels[i]), fields_[i]);
    }
    form->addRow(OkCancel(this));
}

void TDateWorkSheetDB::accept() {
    for (std::size_t i = 0; i < fields_.size(); ++i)
        model_.Texts[i] = ToModel(fields_[i]->text());
    // Ok yields the date or an error and fills the per-field Invalid flags used just below.
    const TExpected<MyDateTime> d = model_.Ok();
    for (std::size_t i = 0; i < fields_.size(); ++i)
        MarkInvalid(fields_[i], model_.Invalid[i]);
    if (!d) {
        ShowErrors(host_, {d.error()}, TDateWorkModel::kMessageCaption);
        return;
    }
    // The date is kept for the caller, who reads it after an accepted exec.
    date_ = *d;
    QDialog::accept();
}

// ---- attribute values ------------------------------------------------------------------------------

TAttributesDB::TAttributesDB(QWidget* parent, TAttributeValuesModel& model, MessageHost& host,
                             std::string& lastExpression)
    : QDialog(parent), model_(model), host_(host), lastExpression_(lastExpression) {
    setWindowTitle(FromModel(model_.Caption()));
    auto* layout = new QVBoxLayout(this);
    // A double click selects the row, then opens its worksheet.
    rows_ = new TRowFields(this, [this](int row) {
        ShowRow(row);
        Worksheet();
    });
    rows_->onSelect = [this](int row) { ShowRow(row); };
    // There is one slot per attribute plus an unused slot 0, so row i is stored at index i.
    const auto n = static_cast<std::size_t>(model_.Count()) + 1;
    edits_.assign(n, nullptr);
    buttons_.assign(n, nullptr);
    tabs_ = Pages(
        this, model_.Form(), [&](int tab) { return FromModel(model_.TabCaption(tab)); },
        [&](QWidget* page, int first, int last) {
            // This page has no header row, so rows start at grid row 0 (i - first).
            auto* grid = new QGridLayout(page);
            for (int i = first; i <= last; ++i) {
                const auto at = static_cast<std::size_t>(i);
                buttons_[at] = new QRadioButton(FromModel(model_.RowName(i)), page);
                buttons_[at]->setToolTip(FromModel(model_.RowHint(i)));
                edits_[at] = LineEdit(page, model_.Texts[at], 50);
                // Room for a date and time or a category of eight codes at a glance.
                edits_[at]->setMinimumWidth(edits_[at]->fontMetrics().horizontalAdvance(QLatin1Char('0')) *
                                            24);
                // 'S' rows get navy text to set them apart.
                if (model_.Format(i) == 'S') {
                    QPalette p = edits_[at]->palette();
                    p.setColor(QPalette::Text, QColor(0, 0, 128));
                    edits_[at]->setPalette(p);
                }
                edits_[at]->setToolTip(FromModel(model_.Tip(i)));
                grid->addWidget(buttons_[at], i - first, 0);
                grid->addWidget(edits_[at], i - first, 1);
                rows_->Add(buttons_[at], i);
                rows_->Add(edits_[at], i);
                // Typing writes to the model at once, so the tooltip from Tip(i) describes the
                // current text.
                connect(edits_[at], &QLineEdit::textChanged, this, [this, i, at](const QString& text) {
                    model_.Texts[at] = ToModel(text);
                    edits_[at]->setToolTip(FromModel(model_.Tip(i)));
                });
                // Clicking a radio button selects its row like focusing its edit.
                connect(buttons_[at], &QRadioButton::clicked, this, [this, i] {
                    rows_->Select(i);
                    ShowRow(i);
                });
            }
            // A stretch row after the last filled row keeps short pages packed at the top.
            grid->setRowStretch(last - first + 1, 1);
        });
    layout->addWidget(tabs_);
    auto* buttons = new QHBoxLayout;
    value_ = new QPushButton(tr("&Value"), this);
    worksheet_ = new QPushButton(tr("&Worksheet"), this);
    connect(value_, &QPushButton::clicked, this, &TAttributesDB::Value);
    connect(worksheet_, &QPushButton::clicked, this, &TAttributesDB::Worksheet);
    buttons->addWidget(value_);
    buttons->addWidget(worksheet_);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(OkCancel(this));
    // Hints stay long enough to read the codes of a category.
    for (QWidget* w : findChildren<QWidget*>())
        w->setToolTipDuration(TAttributeValuesModel::kToolTipMs);
    // The first row starts selected when there is one, so the buttons begin in a state that
    // matches it.
    if (model_.Count() >= 1) ShowRow(1);
}

void TAttributesDB::ShowRow(int row) {
    // Rows outside 1..Count are ignored, for example the 0 a TRowFields selection can hold.
    if (row < 1 || row > model_.Count()) return;
    rows_->Select(row);
    // The null check skips a row that has no radio button.
    if (QRadioButton* b = buttons_[static_cast<std::size_t>(row)]) b->setChecked(true);
    Refresh();
}

void TAttributesDB::Refresh() {
    const int row = rows_->Selected();
    // The buttons are enabled per the selected row's format.
    value_->setEnabled(model_.ValueEnabled(row));
    worksheet_->setEnabled(model_.WorksheetEnabled(row));
}

void TAttributesDB::Collect() {
    for (int i = 1; i <= model_.Count(); ++i)
        model_.Texts[static_cast<std::size_t>(i)] = ToModel(edits_[static_cast<std::size_t>(i)]->text());
}

bool TAttributesDB::Read() {
    // Read parses every edit, not just the selected row, and marks each one. It returns true only
    // when no errors came back, after showing any that did.
    Collect();
    const std::vector<TError> errors = model_.ReadEdits();
    for (int i = 1; i <= model_.Count(); ++i)
        MarkInvalid(edits_[static_cast<std::size_t>(i)], model_.Invalid[static_cast<std::size_t>(i)]);
    ShowErrors(host_, errors, TAttributeValuesModel::kMessageCaption);
    return errors.empty();
}

void TAttributesDB::Value() {
    const int row = rows_->Selected();
    // Every edit must parse before the value dialog opens, so it starts from the model's read
    // values.
    if (!model_.ValueEnabled(row) || !Read()) return;
    const auto at = static_cast<std::size_t>(row);
    const QString name = FromModel(model_.RowName(row));
    switch (model_.Format(row)) {
    case 'R':
    case 'I': {
        TRealEditEB d(this, name, model_.CurrentReal(row), lastExpression_, host_, model_.EntryValues(),
                      model_.Environment(), &model_.EntryStrings());
        // d.Value() is stored only on OK.
        if (d.exec() == QDialog::Accepted) model_.SetReal(row, d.Value());
        break;
    }
    case 'C': {
        bool ok = false;
        // A categorical prompt starts from the model's current category text.
        const QString typed =
            QInputDialog::getText(this, tr("Categorical Variables"), name, QLineEdit::Normal,
                                  FromModel(model_.CurrentCategory(row)), &ok);
        if (ok) model_.SetCategory(row, ToModel(typed));
        break;
    }
    case 'S': {
        bool ok = false;
        const QString typed =
            QInputDialog::getText(this, name, QString(), QLineEdit::Normal, edits_[at]->text(), &ok);
        if (ok) model_.SetString(row, ToModel(typed));
        break;
    }
    default:
        return;
    }
    // In every handled case, accepted or not, the edit is rewritten from the model's text for that
    // row.
    edits_[at]->setText(FromModel(model_.Texts[at]));
}

void TAttributesDB::Worksheet() {
    const int row = rows_->Selected();
    // As in Value, all edits must parse before any worksheet opens.
    if (!model_.WorksheetEnabled(row) || !Read()) return;
    const auto at = static_cast<std::size_t>(row);
    switch (model_.Format(row)) {
    case 'R':
    case 'I': {
        TRealWorkModel m = model_.RealWork(row);
        TRealWorkDB d(this, m, host_);
        if (d.exec() == QDialog::Accepted) model_.SetReal(row, d.Value());
        break;
    }
    case 'C': {
        TCatPickModel m = model_.CatPick(row);
        TCatWorkDB d(this, m);
        // The picked category comes from the picker model's Value, not from the dialog.
        if (d.exec() == QDialog::Accepted) model_.SetCategory(row, m.Value());
        break;
    }
    // The D, X and T formats share the date worksheet.
    case 'D':
    case 'X':
    case 'T': {
        TDateWorkModel m = model_.DateWork(row);
        TDateWorkSheetDB d(this, m, host_);
        if (d.exec() == QDialog::Accepted) model_.SetDate(row, d.Date());
        break;
    }
    default:
        return;
    }
    // The edit is rewritten from the model whether or not the worksheet was accepted.
    edits_[at]->setText(FromModel(model_.Texts[at]));
}

void TAttributesDB::accept() {
    Collect();
    // Ok validates the collected texts and fills the Invalid flags used to mark each edit.
    const std::vector<TError> errors = model_.Ok();
    for (int i = 1; i <= model_.Count(); ++i)
        MarkInvalid(edits_[static_cast<std::size_t>(i)], model_.Invalid[static_cast<std::size_t>(i)]);
    if (!errors.empty()) {
        ShowErrors(host_, errors, TAttributeValuesModel::kMessageCaption);
        return;
    }
    QDialog::accept();
}

// ---- commands -------------------------------------------------------------------------------------

bool RunEntityDefinition(QWidget* parent, MessageHost& host, TSketchPadWindow& window, bool nodes) {
    TEntityDefinitionModel model(window, nodes);
    TEntityDefinitionDB d(parent, model, host);
    // The return value tells only whether the dialog was accepted.
    return d.exec() == QDialog::Accepted;
}

bool RunSystemDefinition(QWidget* parent, MessageHost& host, TSketchPadWindow& window) {
    TSystemDefinitionModel model(window);
    // The dialog edits the model's working attribute class through the reference from Attributes.
    TAttributeDefinitionDB d(parent, model.Attributes(), host);
    // The dialog's own OK wrote into the working class; the network takes it now.
    if (d.exec() != QDialog::Accepted) return false;
    // Apply runs only after an accepted dialog; on cancel the working class is dropped with the
    // model.
    model.Apply();
    return true;
}

bool RunSystemAttributes(QWidget* parent, MessageHost& host, TSketchPadWindow& window,
                         std::string& lastExpression) {
    // With no system attributes defined, no dialog opens and the result is false.
    if (!HasSystemAttributes(window)) return false;
    TSystemAttributesModel model(window);
    TAttributesDB d(parent, model.Values(), host, lastExpression);
    if (d.exec() != QDialog::Accepted) return false;
    // Apply runs only when the values dialog was accepted, and the return value reports that.
    model.Apply();
    return true;
}

} // namespace zr::gui
