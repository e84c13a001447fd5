/*
 * Qt dialogs for the width display: the width status options, the width expression lines, the
 * interval table, and the prompts for putting and getting width files. Each dialog fills its
 * widgets from a core model's current fields. Its accept() copies the widgets back into the model,
 * then calls the model's Ok(). RunWidthStatus, RunWidthExpressions and RunIntervals each build the
 * model from the window, run the dialog modally and report whether OK closed it. RunPutWidths and
 * RunGetWidths ask for a path, call PutWidths or GetWidths, and show any failure through the
 * MessageHost.
 */
#include "sketch/WidthsDB.h"

#include "sketch/SketchPadWindow.h"
#include "sketch/WidthsFile.h"

#include "QtCanvas.h"
#include "Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace zr::gui {

namespace {

// Message number whose LoadMessage text is the caption of the error box shown when putting or
// getting widths fails.
constexpr int msgGetWidthsCaption = 34;
// Marks a bottom or top field the model rejected; ShowsInvalid compares a field's style sheet to
// this exact string, so both must use this constant.
const QString kInvalidStyle = QStringLiteral("background: #ff8080");
const QString kWidthFilter = QStringLiteral("ZOZ Width Files (*.wdt);;All Files (*)");

// OK is wired to accept(), so each dialog's overridden accept() runs and can copy its fields or
// refuse to close; Cancel just rejects.
QDialogButtonBox* OkCancel(QDialog* d) {
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    QObject::connect(box, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return box;
}

QCheckBox* Check(QWidget* parent, const QString& text, bool on) {
    auto* c = new QCheckBox(text, parent);
    c->setChecked(on);
    return c;
}

// A radio group; the buttons are indexed by status code.
QGroupBox* StatusGroup(QWidget* parent, const QString& title,
                       std::initializer_list<std::pair<std::int32_t, const char*>> choices,
                       std::array<QRadioButton*, 5>& buttons, std::int32_t current) {
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(group);
    for (const auto& [status, text] : choices) {
        auto* r = new QRadioButton(QString::fromLatin1(text), group);
        // Only the button whose code equals `current` starts checked; if no choice matches, the
        // group starts with none checked.
        r->setChecked(status == current);
        // The status code is the slot index, so codes must lie in 0..4; slots for codes not among
        // the choices stay null.
        buttons[static_cast<std::size_t>(status)] = r;
        layout->addWidget(r);
    }
    layout->addStretch();
    return group;
}

// Scans the slots in order, skips null ones and returns the index of the first checked button;
// with none checked it returns `fallback`, so accept() keeps the model's old status.
std::int32_t CheckedStatus(const std::array<QRadioButton*, 5>& buttons, std::int32_t fallback) {
    for (std::size_t s = 0; s < buttons.size(); ++s)
        if (buttons[s] && buttons[s]->isChecked()) return static_cast<std::int32_t>(s);
    return fallback;
}

// The widths file prompt of "Put Widths" (save) or "Get Widths" (open); empty when
// cancelled.
QString AskWidthsFile(QWidget* parent, const QString& title, bool save, const std::string& proposed) {
    QFileDialog d(parent, title, QString(), kWidthFilter);
    d.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A name typed without an extension gets ".wdt" appended.
    d.setDefaultSuffix(QStringLiteral("wdt"));
    // Only "Put Widths" passes a proposed name; "Get Widths" passes an empty one and starts with
    // no selection.
    if (!proposed.empty()) d.selectFile(FromModel(proposed));
    // Cancel or an empty selection both give an empty string, which the callers treat as
    // cancelled.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().constFirst();
}

} // namespace

// --- Width Status --------------------------------------------------------------------------------

TWidthStatusDB::TWidthStatusDB(QWidget* parent, TWidthStatusModel& model, const QStringList& fontNames,
                               const TBitmapLibrary* bitmaps)
    : QDialog(parent), model_(model), fontNames_(fontNames), bitmaps_(bitmaps) {
    setWindowTitle(tr("Width Status"));
    // The three hooks are set to real dialogs here; the legend buttons, PickFont and "Load Table"
    // call them only through these members.
    viewBitmaps = [this](bool nodes) {
        // A fresh viewer model is built on each call from the library and the nodes flag; the
        // viewer only browses, so its result is ignored.
        TViewBitmapsModel m(bitmaps_, nodes);
        TViewBitmapsDB d(this, m);
        d.exec();
    };
    choose = [this](const QString& title, const QStringList& items, int current) {
        return ChooseWithDialog(this, title, items, current);
    };
    askTable = [this] {
        return QFileDialog::getOpenFileName(this, tr("Load Desire Table"), QString(),
                                            QStringLiteral("Text file (*.txt)"));
    };
    tabs_ = new QTabWidget(this);

    // Options
    auto* options = new QWidget(tabs_);
    // The status codes index nodeStatus_, and the model's current node status picks the checked
    // button.
    auto* nodes = StatusGroup(options, tr("Nodes"),
                              {{nonee, "None"},
                               {widthh, "Size:Color:::"},
                               {colorr, "Color:Size"},
                               {traverse, "Polygon:Size:Color"}},
                              nodeStatus_, model.nodewidthstatus);
    auto* links = StatusGroup(
        options, tr("Links"),
        {{nonee, "None"}, {widthh, "Width:Width:Color"}, {colorr, "Color:Width"}, {arrow, "Arrow:Color"}},
        linkStatus_, model.linkwidthstatus);
    nodesNotFound_ = Check(options, tr("Show nodes not found"), model.nodenotfoundaction);
    linksNotFound_ = Check(options, tr("Show links not found"), model.linknotfoundaction);
    primaryOnRight_ = Check(options, tr("Primary width on right"), model.PrimaryOnRight);
    auto* groups = new QHBoxLayout;
    groups->addWidget(nodes);
    groups->addWidget(links);
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addLayout(groups);
    for (QCheckBox* c : {nodesNotFound_, linksNotFound_, primaryOnRight_})
        optionsLayout->addWidget(c);
    optionsLayout->addStretch();
    tabs_->addTab(options, tr("Options"));

    // Legends
    auto* legends = new QWidget(tabs_);
    auto* legendsLayout = new QHBoxLayout(legends);
    legendsLayout->addWidget(BuildLegend(true, model.NodeLegend));
    legendsLayout->addWidget(BuildLegend(false, model.LinkLegend));
    tabs_->addTab(legends, tr("Legends"));

    // Desire
    auto* desire = new QWidget(tabs_);
    loadStatus_ = new QLabel(FromModel(model.LoadStatus()), desire);
    loadStatus_->setWordWrap(true);
    loadStatus_->setFrameShape(QFrame::StyledPanel);
    loadTable_ = new QPushButton(tr("Load Table"), desire);
    clearTable_ = new QPushButton(tr("Clear Table"), desire);
    // The table is loaded into the model at once, not at OK; an empty path from askTable means
    // cancelled and changes nothing. The label then shows the model's new load status.
    connect(loadTable_, &QPushButton::clicked, this, [this] {
        const QString path = askTable();
        if (path.isEmpty()) return;
        model_.LoadTable(ToModel(path));
        loadStatus_->setText(FromModel(model_.LoadStatus()));
    });
    // Clearing also acts on the model at once and refreshes the status text.
    connect(clearTable_, &QPushButton::clicked, this, [this] {
        model_.ClearTable();
        loadStatus_->setText(FromModel(model_.LoadStatus()));
    });
    showDesire_ = Check(desire, tr("Show desire lines"), model.ShowDesireLines);
    placement_ = new QComboBox(desire);
    placement_->addItems({tr("Center"), tr("Right Side"), tr("Left Side")});
    // Clamped so a stored value outside the three choices still selects one, e.g. 5 shows "Left
    // Side" (2) and -1 shows "Center" (0); accept() writes that index back.
    placement_->setCurrentIndex(std::clamp(model.DesirePlacement, 0, 2));
    // The status line may hold a long error: it gets the tab's whole width.
    loadStatus_->setMinimumHeight(3 * loadStatus_->fontMetrics().lineSpacing());
    loadStatus_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* tableButtons = new QHBoxLayout;
    tableButtons->addWidget(loadTable_);
    tableButtons->addWidget(clearTable_);
    tableButtons->addStretch();
    auto* placementRow = new QHBoxLayout;
    placementRow->addWidget(new QLabel(tr("Placement"), desire));
    placementRow->addWidget(placement_);
    placementRow->addStretch();
    auto* desireLayout = new QVBoxLayout(desire);
    desireLayout->addWidget(new QLabel(tr("Load Status:"), desire));
    desireLayout->addWidget(loadStatus_);
    desireLayout->addLayout(tableButtons);
    desireLayout->addWidget(showDesire_);
    desireLayout->addLayout(placementRow);
    desireLayout->addStretch();
    tabs_->addTab(desire, tr("Desire"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(OkCancel(this));
}

// Builds one legend group and fills nodeLegend_ or linkLegend_, which accept() and PickFont later
// read through legend(). The spin boxes span the whole int range, so any stored coordinate shows
// unchanged. The group is created without a parent and is parented by the layout it is added to.
QWidget* TWidthStatusDB::BuildLegend(bool nodes, TWidthStatusModel::TLegendFields& fields) {
    auto* group = new QGroupBox(nodes ? tr("Nodes") : tr("Links"));
    TLegendWidgets& w = nodes ? nodeLegend_ : linkLegend_;
    auto spin = [group](std::int32_t value) {
        auto* s = new QSpinBox(group);
        s->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        s->setValue(value);
        return s;
    };
    w.x = spin(fields.x);
    w.y = spin(fields.y);
    // The font is shown as a label, not edited here; only a double-click, caught by eventFilter,
    // changes it, which is why the filter is installed.
    w.font = new QLabel(FromModel(TWidthStatusModel::FontLabel(fields.afont)), group);
    w.font->setFrameShape(QFrame::StyledPanel);
    w.font->setToolTip(tr("Double click to pick the legend's font"));
    w.font->installEventFilter(this);
    w.box = Check(group, tr("Draw box"), fields.dobox);
    w.view = new QPushButton(tr("View Bitmaps"), group);
    // `nodes` is captured so each group's button opens the node or the link bitmaps.
    connect(w.view, &QPushButton::clicked, this, [this, nodes] { viewBitmaps(nodes); });
    auto* form = new QFormLayout(group);
    form->addRow(tr("X:"), w.x);
    form->addRow(tr("Y:"), w.y);
    form->addRow(tr("Font"), w.font);
    form->addRow(w.box);
    form->addRow(w.view);
    return group;
}

TViewBitmapsDB::TViewBitmapsDB(QWidget* parent, TViewBitmapsModel& model) : QDialog(parent), model_(model) {
    setWindowTitle(FromModel(model.Caption()));
    number_ = new QSpinBox(this);
    // Numbers run from 1 to the library's count.
    number_->setRange(1, TBitmapLibrary::Count);
    number_->setValue(model.Number());
    picture_ = new QLabel(this);
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setMinimumSize(160, 160);
    picture_->setFrameShape(QFrame::StyledPanel);
    description_ = new QLabel(this);
    previous_ = new QPushButton(tr("Previous"), this);
    next_ = new QPushButton(tr("Next"), this);
    previous_->setToolTip(tr("The loaded bitmap before this number"));
    next_->setToolTip(tr("The loaded bitmap after this number"));
    // Every change of number, typed or set by Previous/Next, moves the model and redraws. Setting
    // the current value again emits nothing, so no redraw follows.
    connect(number_, &QSpinBox::valueChanged, this, [this](int n) {
        model_.SetNumber(n);
        Show();
    });
    // NextFilled(-1) and NextFilled(1) give the numbers to step to; they go through the spin box
    // so the same update path runs.
    connect(previous_, &QPushButton::clicked, this, [this] { number_->setValue(model_.NextFilled(-1)); });
    connect(next_, &QPushButton::clicked, this, [this] { number_->setValue(model_.NextFilled(1)); });
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Bitmap Number:"), this));
    row->addWidget(number_);
    row->addWidget(previous_);
    row->addWidget(next_);
    row->addStretch();
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(picture_, 1);
    layout->addWidget(description_);
    layout->addWidget(close);
    // Draws the starting number, since setValue above ran before the connection existed.
    Show();
}

void TViewBitmapsDB::Show() {
    description_->setText(FromModel(model_.Description()));
    const TBitmap* b = model_.Bitmap();
    // With no bitmap, or one with an empty size, the picture is cleared and the text "(none)" is
    // shown instead.
    if (!b || b->Width() <= 0 || b->Height() <= 0) {
        picture_->setPixmap(QPixmap());
        picture_->setText(tr("(none)"));
        return;
    }
    // A local cache turns the bitmap into an image on each Show; the image is used before the
    // cache goes out of scope.
    QtBitmapCache cache;
    const QImage& image = cache.Get(*b, BitmapMode::Opaque, false, false);
    // Small symbols are shown up to eight times their size, pixel for pixel.
    const int scale = std::max(1, std::min(8, 150 / std::max(b->Width(), b->Height())));
    picture_->setPixmap(QPixmap::fromImage(image.scaled(image.width() * scale, image.height() * scale)));
}

// Gives nullptr for codes outside 0..4 and for codes that have no button in this group.
QRadioButton* TWidthStatusDB::NodeStatus(std::int32_t status) const {
    return status >= 0 && status < 5 ? nodeStatus_[static_cast<std::size_t>(status)] : nullptr;
}

QRadioButton* TWidthStatusDB::LinkStatus(std::int32_t status) const {
    return status >= 0 && status < 5 ? linkStatus_[static_cast<std::size_t>(status)] : nullptr;
}

// A double-click on either legend's font label opens the font chooser, and returning true consumes
// the event. All other events go on to QDialog.
bool TWidthStatusDB::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == nodeLegend_.font) {
            PickFont(true);
            return true;
        }
        if (watched == linkLegend_.font) {
            PickFont(false);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The chooser returns an index into fontNames_; a cancel or an index outside 0..kFontSlots-1
// changes nothing. An accepted font is written into the model at once, which is why accept() does
// not copy afont.
void TWidthStatusDB::PickFont(bool nodes) {
    TWidthStatusModel::TLegendFields& fields = nodes ? model_.NodeLegend : model_.LinkLegend;
    if (const auto picked = choose(tr("Label Font"), fontNames_, fields.afont);
        picked && *picked >= 0 && *picked < kFontSlots) {
        fields.afont = *picked;
        legend(nodes).font->setText(FromModel(TWidthStatusModel::FontLabel(fields.afont)));
    }
}

// Widget values are copied into the model before Ok(), so Ok() acts on the edited values. A group
// with no checked button keeps its old status.
void TWidthStatusDB::accept() {
    model_.nodewidthstatus = CheckedStatus(nodeStatus_, model_.nodewidthstatus);
    model_.linkwidthstatus = CheckedStatus(linkStatus_, model_.linkwidthstatus);
    model_.nodenotfoundaction = nodesNotFound_->isChecked();
    model_.linknotfoundaction = linksNotFound_->isChecked();
    model_.PrimaryOnRight = primaryOnRight_->isChecked();
    for (const bool nodes : {true, false}) {
        TWidthStatusModel::TLegendFields& f = nodes ? model_.NodeLegend : model_.LinkLegend;
        f.x = legend(nodes).x->value();
        f.y = legend(nodes).y->value();
        f.dobox = legend(nodes).box->isChecked();
    }
    model_.ShowDesireLines = showDesire_->isChecked();
    model_.DesirePlacement = placement_->currentIndex();
    model_.Ok();
    QDialog::accept();
}

// --- Width Expressions ---------------------------------------------------------------------------

TWidthExpressionsDB::TWidthExpressionsDB(QWidget* parent, TWidthExpressionsModel& model)
    : QDialog(parent), model_(model) {
    setWindowTitle(FromModel(model.Caption()));
    choose = [this](const QString& title, const QStringList& items, int current) {
        return ChooseWithDialog(this, title, items, current);
    };
    auto* form = new QFormLayout;
    // Lines are numbered from 1 and used directly as array indexes, so slot 0 of lines_ and of
    // Text stays unused.
    for (int line = 1; line <= model.Lines(); ++line) {
        const auto i = static_cast<std::size_t>(line);
        auto* edit = new QLineEdit(FromModel(model.Text[i]), this);
        edit->setMaxLength(255);
        edit->setMinimumWidth(420);
        const QString label = FromModel(model.Label(line));
        edit->setToolTip(label);
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        // Each request builds a new menu, runs it modally and deletes it after exec returns.
        connect(edit, &QLineEdit::customContextMenuRequested, this, [this, line, edit](const QPoint& at) {
            QMenu* menu = LineMenu(line);
            menu->exec(edit->mapToGlobal(at));
            delete menu;
        });
        lines_[i] = edit;
        form->addRow(label, edit);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addWidget(OkCancel(this));
}

// The caller owns the returned menu. "Attributes..." is disabled when the model lists no
// attributes for the line.
QMenu* TWidthExpressionsDB::LineMenu(int line) {
    QMenu* menu = Line(line)->createStandardContextMenu();
    menu->addSeparator();
    QAction* attributes = menu->addAction(tr("Attributes..."), this, [this, line] { InsertAttribute(line); });
    attributes->setEnabled(!model_.Attributes(line).empty());
    return menu;
}

// The model gives pairs of a shown name and the text to insert. The chosen pair's second part is
// inserted at the cursor, and focus goes back to the line. A cancel or an out-of-range pick does
// nothing.
void TWidthExpressionsDB::InsertAttribute(int line) {
    const auto attributes = model_.Attributes(line);
    QStringList names;
    for (const auto& a : attributes)
        names << FromModel(a.first);
    if (names.isEmpty()) return;
    const auto picked = choose(tr("Select Attribute"), names, 0);
    if (!picked || *picked < 0 || *picked >= int(attributes.size())) return;
    Line(line)->insert(FromModel(attributes[static_cast<std::size_t>(*picked)].second));
    Line(line)->setFocus();
}

// Starts at 1 and skips null slots, so only lines the constructor created are written back.
void TWidthExpressionsDB::accept() {
    for (std::size_t i = 1; i < lines_.size(); ++i)
        if (lines_[i]) model_.Text[i] = ToModel(lines_[i]->text());
    model_.Ok();
    QDialog::accept();
}

// --- Intervals -----------------------------------------------------------------------------------

TIntervalsDB::TIntervalsDB(QWidget* parent, TIntervalsModel& model, MessageHost& messages)
    : QDialog(parent), model_(model), messages_(messages) {
    setWindowTitle(FromModel(model.Caption()));
    tabs_ = new QTabWidget(this);
    constexpr int kPerTab = 10;
    // Each tab takes ten rows, e.g. intervals 1-10 and 11-20, and always gets all ten rows, so
    // kIntervals is expected to be a multiple of ten.
    for (int first = 1; first <= kIntervals; first += kPerTab) {
        auto* page = new QWidget(tabs_);
        auto* grid = new QGridLayout(page);
        const QString headers[] = {QString(), tr("Bottom"), tr("Top"), FromModel(model.ValueColumn()),
                                   tr("Legend")};
        for (int c = 0; c < 5; ++c)
            grid->addWidget(new QLabel(headers[c], page), 0, c);
        for (int row = first; row < first + kPerTab; ++row) {
            const auto i = static_cast<std::size_t>(row);
            // Grid row 0 holds the headers, so interval 11 on the second tab sits in grid row 1.
            const int r = row - first + 1;
            bottom_[i] = new QLineEdit(FromModel(model.Bottom[i]), page);
            top_[i] = new QLineEdit(FromModel(model.Top[i]), page);
            value_[i] = new QSpinBox(page);
            // -1 leaves an interval's desire lines undrawn; a value from a file beyond
            // the usual range is kept as it is.
            value_[i]->setRange(std::min(-1, model.Value[i]), std::max(99999, model.Value[i]));
            value_[i]->setValue(model.Value[i]);
            legend_[i] = new QCheckBox(page);
            legend_[i]->setChecked(model.Legend[i]);
            grid->addWidget(new QLabel(QString::number(row), page), r, 0);
            grid->addWidget(bottom_[i], r, 1);
            grid->addWidget(top_[i], r, 2);
            grid->addWidget(value_[i], r, 3);
            grid->addWidget(legend_[i], r, 4, Qt::AlignCenter);
        }
        tabs_->addTab(page, QStringLiteral("%1-%2").arg(first).arg(first + kPerTab - 1));
    }
    nominal_ = new QPushButton(tr("&Nominal"), this);
    // The model recomputes its values, and only the value spin boxes are refreshed; bottoms, tops
    // and legend boxes keep what the user typed.
    connect(nominal_, &QPushButton::clicked, this, [this] {
        model_.Nominal();
        for (std::size_t i = 1; i <= kIntervals; ++i)
            value_[i]->setValue(model_.Value[i]);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(nominal_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);
    layout->addWidget(OkCancel(this));
}

// Reads the marking back by comparing style sheets, so a field counts as invalid only while it
// carries exactly kInvalidStyle.
bool TIntervalsDB::ShowsInvalid(const QLineEdit* field) {
    return field->styleSheet() == kInvalidStyle;
}

// All rows are copied first so Ok() validates the edited values. Invalid bottoms and tops are then
// marked and valid ones unmarked, whatever the overall result.
void TIntervalsDB::accept() {
    for (std::size_t i = 1; i <= kIntervals; ++i) {
        model_.Bottom[i] = ToModel(bottom_[i]->text());
        model_.Top[i] = ToModel(top_[i]->text());
        model_.Value[i] = value_[i]->value();
        model_.Legend[i] = legend_[i]->isChecked();
    }
    const TExpected<void> ok = model_.Ok();
    for (int row = 1; row <= kIntervals; ++row) {
        const auto i = static_cast<std::size_t>(row);
        bottom_[i]->setStyleSheet(model_.BottomInvalid(row) ? kInvalidStyle : QString());
        top_[i]->setStyleSheet(model_.TopInvalid(row) ? kInvalidStyle : QString());
    }
    // On failure the warning is shown and the dialog stays open with the marks, so the user can
    // correct the fields.
    if (!ok) {
        messages_.ShowMessage({ok.error().text, model_.Caption(), BoxIcon::Warning});
        return;
    }
    QDialog::accept();
}

// --- Running them --------------------------------------------------------------------------------

bool RunWidthStatus(QWidget* parent, TSketchPadWindow& window, const TBitmapLibrary* bitmaps) {
    TWidthStatusModel model(window);
    QStringList fonts;
    // The chooser's indexes are positions in this list, which follows the order of the window's
    // label font names.
    for (const std::string& name : window.Settings.Labels.FontNames)
        fonts << FromModel(name);
    TWidthStatusDB d(parent, model, fonts, bitmaps);
    return d.exec() == QDialog::Accepted;
}

bool RunWidthExpressions(QWidget* parent, TSketchPadWindow& window, TCriterionKind kind) {
    TWidthExpressionsModel model(window, kind);
    TWidthExpressionsDB d(parent, model);
    return d.exec() == QDialog::Accepted;
}

bool RunIntervals(QWidget* parent, MessageHost& messages, TSketchPadWindow& window, bool nodes) {
    TIntervalsModel model(window, nodes);
    TIntervalsDB d(parent, model, messages);
    return d.exec() == QDialog::Accepted;
}

bool RunPutWidths(QWidget* parent, MessageHost& messages, TSketchPadWindow& window) {
    // Proposes the last widths file name from the settings; returns false on cancel, and on a
    // failed put after showing its error.
    const QString path = AskWidthsFile(parent, QObject::tr("Put Widths"), true, window.Settings.LastWDTName);
    if (path.isEmpty()) return false;
    if (const TExpected<void> put = PutWidths(window, ToModel(path)); !put) {
        messages.ShowMessage({put.error().text, LoadMessage(msgGetWidthsCaption), BoxIcon::Warning});
        return false;
    }
    return true;
}

bool RunGetWidths(QWidget* parent, MessageHost& messages, TSketchPadWindow& window) {
    // No name is proposed when opening; a cancel or a failed get returns false, and a failure
    // first shows its error.
    const QString path = AskWidthsFile(parent, QObject::tr("Get Widths"), false, {});
    if (path.isEmpty()) return false;
    if (const TExpected<void> got = GetWidths(window, ToModel(path)); !got) {
        messages.ShowMessage({got.error().text, LoadMessage(msgGetWidthsCaption), BoxIcon::Warning});
        return false;
    }
    return true;
}

} // namespace zr::gui
