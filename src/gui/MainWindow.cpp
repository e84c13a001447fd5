/*
 * Runs the program's main window: a multiple-document area whose sub-windows each hold a
 * SketchPadWidget over one TSketchPadWindow of the shared AppContext, plus the Overview dock, six
 * tool bars, a row of status panels and menus rebuilt whenever the active window changes. The
 * context, not the area, decides which window is active, and ActivePad maps that window back to
 * its sub-window. Nearly every command goes through OnActive, which drops the call when there is
 * no pad or the window's group is busy. Tool bars and status panels are shared by all windows, so
 * each window keeps its own bar visibility and mode, and activation copies them back. Closing runs
 * through an event filter on each sub-window that asks about saving, records the file in the
 * recent list and takes a root's views along; the recent list is read from and written back to the
 * settings store.
 */
#include "MainWindow.h"

#include "OverviewWidget.h"
#include "analysis/MarkShortestDB.h"
#include "edit/NodeDesignationDB.h"
#include "schema/SchemaDialogs.h"
#include "sketch/Labels.h"
#include "sketch/LabelsDB.h"
#include "sketch/WidthsDB.h"
#include "sketch/WidthsFile.h"

#include "ShellDialogs.h"
#include "SketchPadWidget.h"
#include "Text.h"
#include "app/FileCommands.h"
#include "base/Round.h"
#include "base/Version.h"
#include "edit/EditController.h"
#include "edit/EditState.h"
#include "edit/NodeOperations.h"
#include "edit/ShapeOperations.h"
#include "edit/UndoRedo.h"
#include "sketch/EditModes.h"
#include "sketch/NodeLinkDraw.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>

namespace zr::gui {

namespace {

// Pixel widths of the status panels, indexed by panel number; BuildStatusBar gives each label its
// width from here, so the order has to match the panel numbering.
constexpr int kPanelWidths[MainWindow::PanelCount] = {180, 40, 40, 70, 140, 50};
// Bar titles, indexed by bar number: BuildToolBars uses each as the bar's title and object name,
// and BuildActions uses it as the text of the bar's View menu item.
const char* const kBarNames[MainWindow::BarCount] = {"Sketch Modes",     "Sketch Operations", "Labels",
                                                     "Widths and Sizes", "Snap Controls",     "Loop"};
// Where the tool bars start: dock row and position.
constexpr int kBarRows[MainWindow::BarCount] = {0, 1, 2, 2, 1, 3};
// PlaceToolBars uses row and position only as a sort key: bars are added row by row in ascending
// position, so only the order of these numbers counts, not their size. With these values the Modes
// bar has row 0 to itself, Operations comes before Snap Controls in row 1, Labels before Widths
// and Sizes in row 2, and Loop is alone in row 3.
constexpr int kBarPositions[MainWindow::BarCount] = {0, 0, 0, 234, 266, 0};
// Settings group that holds the recent-files list; LoadRecentFiles reads every key in it and
// SaveRecentFiles clears and rewrites it.
constexpr const char* kSettingsGroup = "Software/ZUD7/ClosedFiles";

// A tool button's picture, drawn for the command it stands for: ":/icons/<name>.svg".
QIcon ToolIcon(const QString& name) {
    // Path built by substitution, e.g. the name "refresh" gives ":/icons/refresh.svg".
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(name));
}

// The picture named after a button's hint: "Node Plot/Open" -> "node-plot-open".
QIcon HintIcon(const QString& hint) {
    QString name;
    // Each run of characters that are neither letters nor digits becomes a single '-', because a
    // '-' is added only when the name does not already end with one: "Undelete Node/Link" lowers
    // to "undelete node/link" and gives "undelete-node-link". A hint that starts or ends with such
    // a character gives a name that starts or ends with '-'.
    for (const QChar c : hint.toLower()) {
        if (c.isLetterOrNumber())
            name += c;
        else if (!name.endsWith('-'))
            name += '-';
    }
    return ToolIcon(name);
}

// Escapes "&" so a file name in a menu shows as it is.
QString MenuText(QString s) {
    // Menus read '&' as the mark of a shortcut letter, so each one is doubled: "R&D.dta" becomes
    // "R&&D.dta" and shows as "R&D.dta".
    return s.replace('&', QStringLiteral("&&"));
}

// The box shown while a network file is read: it keeps the program responsive and its
// Stop button ends the read. Everything else waits while it is open.
class ReadProgressBox {
public:
    // The bar runs from 0 to 1000 so the callback can show progress in tenths of a percent of the
    // total.
    ReadProgressBox(QWidget* parent, const QString& text) : box_(text, QObject::tr("Stop"), 0, 1000, parent) {
        // Application-modal, so no other command can reach a network while the reader runs with
        // events being processed from inside the callback.
        box_.setWindowModality(Qt::ApplicationModal);
        // QProgressDialog shows the box only once the operation looks like taking longer than half
        // a second, so short files open without the box appearing.
        box_.setMinimumDuration(500);
    }
    // Closing on destruction makes the object's scope the box's lifetime; callers keep it in a
    // block that ends right after the reader returns.
    ~ReadProgressBox() { box_.close(); }
    // The returned callback captures this, so it may only be called while the box exists; callers
    // hand it only to the reader they call inside the box's scope.
    ReadProgress Callback() {
        return [this](std::size_t done, std::size_t total) {
            // Scales done into 0..1000: 250 of 1000 gives 250, 3 of 4 gives 750. A total of zero
            // leaves the bar where it is instead of dividing by zero.
            if (total > 0) box_.setValue(static_cast<int>(done * 1000 / total));
            // Lets the box repaint and its Stop button be clicked while the read holds the thread.
            QApplication::processEvents();
            // True tells the reader to go on; once Stop has been pressed it returns false from
            // then on.
            return !box_.wasCanceled();
        };
    }

private:
    QProgressDialog box_;
};

} // namespace

// Uses the caller's settings store when one is given, otherwise a store of its own that lives as
// long as the window.
MainWindow::MainWindow(AppContext& context, QSettings* store, QWidget* parent)
    : QMainWindow(parent), context_(context), store_(store) {
    setWindowTitle(QString::fromLatin1(kProgramName));
    if (!store_) {
        // Held in ownStore_, so store_ stays valid until the window is destroyed; every later
        // setting goes through store_ in either case.
        ownStore_ = std::make_unique<QSettings>(QStringLiteral("ZUD7"), QStringLiteral("Zorurad"));
        store_ = ownStore_.get();
    }
    // How many edits every network's undo history keeps (Preferences).
    THistory::DefaultLimit =
        std::clamp(store_->value(QStringLiteral("Editing/UndoHistory"), kDefaultHistoryLimit).toInt(), 0,
                   kMaxHistoryLimit);
    // The area is the central widget; AddPad adds a sub-window to it for each pad.
    mdi_ = new QMdiArea(this);
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    // The Overview: the active window's whole network, small, with its view.
    overviewDock_ = new QDockWidget(tr("Overview"), this);
    overviewDock_->setObjectName(QStringLiteral("Overview"));
    overview_ = new OverviewWidget(context_, overviewDock_);
    overviewDock_->setWidget(overview_);
    addDockWidget(Qt::RightDockWidgetArea, overviewDock_);
    // Activation of a sub-window, or its loss when focus leaves the area, drives the context's
    // active window, the overview, the menus and the tool bars through Activated.
    connect(mdi_, &QMdiArea::subWindowActivated, this, &MainWindow::Activated);
    // The mouse over the empty frame clears the mouse read-out.
    mdi_->viewport()->setMouseTracking(true);
    // The filter lets eventFilter see mouse moves over the empty part of the area.
    mdi_->viewport()->installEventFilter(this);

    // Order matters: actions exist before the tool bars that add them, the tool bars create the
    // snap edit before anything calls setsnap, and the recent list is loaded before RebuildMenus
    // fills the Reopen menu.
    BuildActions();
    BuildToolBars();
    BuildStatusBar();
    LoadRecentFiles();

    // The file dialogs are reached only through dialogs_, so the file commands call them in one
    // place; each returns an empty result when cancelled, which the callers treat as nothing to
    // do.
    dialogs_.open = [this] {
        return QFileDialog::getOpenFileNames(this, tr("Open"), QString(),
                                             QStringLiteral("ZOZ Network (*.dta);;All Files (*)"));
    };
    dialogs_.append = [this] {
        return QFileDialog::getOpenFileName(this, tr("Append"), QString(),
                                            QStringLiteral("ZOZ Network (*.dta);;All Files (*)"));
    };
    // The filters come from SaveFileTypes in the same order, so the index of the chosen filter
    // selects the file type SaveAs writes; a filter not found in the list (index -1) falls back to
    // type 0.
    dialogs_.save = [this](const QString& proposed, int& typeIndex) {
        QStringList filters;
        for (const TSaveFileType& t : SaveFileTypes())
            filters << QString::fromLatin1(t.filter);
        QFileDialog dialog(this, tr("Save As"), proposed, filters.join(QStringLiteral(";;")));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // A name typed without an extension gets ".dta".
        dialog.setDefaultSuffix(QStringLiteral("dta"));
        // Cancel, or an accepted dialog with no file, returns an empty name and leaves typeIndex
        // as it was.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
        typeIndex = std::max<int>(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
        return dialog.selectedFiles().first();
    };
    // Append asks this before it asks for the file.
    dialogs_.keepExistingSystemValues = [this] { return DefaultKeepExisting(); };

    backupTimer_ = new QTimer(this);
    // kBackupInterval is in seconds and the timer wants milliseconds. The timer runs for the whole
    // program; AutoSaveTimerTimer decides whether the active window is due.
    backupTimer_->setInterval(static_cast<int>(kBackupInterval * 1000));
    connect(backupTimer_, &QTimer::timeout, this, &MainWindow::AutoSaveTimerTimer);
    backupTimer_->start();
    hintTimer_ = new QTimer(this);
    hintTimer_->setInterval(500);
    // Every half second the active pad generates its hint, but only while the pad's top-level
    // window is the active one, so nothing is generated while a dialog or another program has
    // focus.
    connect(hintTimer_, &QTimer::timeout, this, [this] {
        if (SketchPadWidget* pad = ActivePad(); pad && pad->isActiveWindow()) pad->GenerateHint();
    });
    hintTimer_->start();

    // Before any window is open the status bar's tool tip is the hint of the no-action mode.
    statusBar()->setToolTip(FromModel(ModeHint(noaction)));
    // No pad exists yet, so only the File and Help menus are built.
    RebuildMenus();
    resize(1100, 760);
}

MainWindow::~MainWindow() {
    // Views go before the windows whose network they show.
    const QList<QMdiSubWindow*> subs = mdi_->subWindowList(QMdiArea::CreationOrder);
    // Deleting the sub-windows directly sends no close event, so nothing is asked; reverse
    // creation order deletes later windows, including every view made after its root, before
    // earlier ones.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        delete *it;
}

// ---- windows ----------------------------------------------------------------------

SketchPadWidget* MainWindow::AddPad(TSketchPadWindow& window) {
    // Qt::WA_DeleteOnClose makes closing the sub-window free the pad too, and the event filter
    // installed on the sub-window routes every close through eventFilter and QueryClose.
    auto* pad = new SketchPadWidget(context_, window);
    QMdiSubWindow* sub = mdi_->addSubWindow(pad);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->installEventFilter(this);
    sub->resize(620, 420);
    WatchUnderlays(pad, sub);
    // The status bar and mode buttons are shared by all windows, so each signal from a pad is
    // ignored unless that pad is the active one; a background pad cannot overwrite what the active
    // window shows.
    connect(pad, &SketchPadWidget::StatusText, this, [this, pad](int panel, const QString& text) {
        if (pad == ActivePad()) SetPanel(panel, text);
    });
    // An edit operation changed the mode (Node Move, Node Restore): menus follow.
    connect(pad, &SketchPadWidget::ModeSwitched, this, [this, pad] {
        // Reapplies the new mode with reapply set, so state the pad holds for that mode is kept.
        if (pad == ActivePad()) SetButtons(pad->Window().Edit.currentmode, pad, true, true);
    });
    connect(pad, &SketchPadWidget::SnapRequested, this, [this](int n) { setsnap(n); });
    // An empty text ends the warning; any other text replaces the mode panel's text and turns it
    // red until the next mode change clears statusWarning_.
    connect(pad, &SketchPadWidget::StatusWarning, this, [this, pad](const QString& text) {
        if (pad != ActivePad()) return;
        statusWarning_ = !text.isEmpty();
        if (statusWarning_) SetPanel(PanelMode, text);
        UpdatePanelColour();
    });
    connect(pad, &SketchPadWidget::Edited, this, [this, pad] {
        if (pad == ActivePad()) UpdateEditCommands(pad);
    });
    // A zoom click has been used up: the zoom buttons come up again.
    connect(pad, &SketchPadWidget::ZoomChanged, this, [this, pad] {
        if (pad != ActivePad()) return;
        zoomIn_->setChecked(pad->Window().Screen.NextClickIsInZoom);
        zoomOut_->setChecked(pad->Window().Screen.NextClickIsOutZoom);
    });
    // Activating the new sub-window runs Activated for it, so by the time AddPad returns the
    // context's active window is the new one.
    sub->show();
    mdi_->setActiveSubWindow(sub);
    return pad;
}

// Deletes, without a close question, the sub-windows of the windows context_.PristineWindows(made)
// returns.
void MainWindow::ClosePristineWindows(const TSketchPadWindow* made) {
    for (TSketchPadWindow* w : context_.PristineWindows(made))
        if (QMdiSubWindow* sub = SubWindowOf(*w)) delete sub;
    // The new window cascades from the top-left corner over the ones that stay.
    if (QMdiSubWindow* sub = SubWindowOf(*made); sub && !sub->isMaximized()) {
        // Step k counts the other remaining windows modulo 10: with two others k is 2 and the new
        // window sits at (48, 48); the eleventh window starts again at the corner.
        const int k = static_cast<int>(mdi_->subWindowList().size() - 1) % 10;
        sub->move(k * 24, k * 24);
    }
}

// Linear search by identity: a sub-window matches when its pad shows exactly this window object.
// Returns nullptr when none does, e.g. for a window whose sub-window has already been deleted.
QMdiSubWindow* MainWindow::SubWindowOf(const TSketchPadWindow& window) const {
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (auto* pad = qobject_cast<SketchPadWidget*>(sub->widget()); pad && &pad->Window() == &window)
            return sub;
    return nullptr;
}

// Returns nullptr when the context creates no window; otherwise the new pad is active, the
// pristine windows are gone and the no-action mode is set.
SketchPadWidget* MainWindow::NewSketchPad() {
    TSketchPadWindow* window = context_.NewWindow();
    if (!window) return nullptr;
    SketchPadWidget* pad = AddPad(*window);
    ClosePristineWindows(window);
    SetButtons(noaction, pad, true);
    return pad;
}

// A view is a further window made by the context from the active window; it is refused while the
// group is busy or when the context creates none. The pad's zoom check is set from the new
// window's ZoomState.
SketchPadWidget* MainWindow::NewView() {
    SketchPadWidget* base = ActivePad();
    if (!base || base->Window().GroupBusy()) return nullptr;
    TSketchPadWindow* window = context_.NewView(base->Window());
    if (!window) return nullptr;
    SketchPadWidget* pad = AddPad(*window);
    pad->UpdateCaption();
    ClosePristineWindows(window);
    pad->ResetZoomCheck(window->ZoomState);
    SetButtons(noaction, pad, true);
    return pad;
}

// Pads follow the context's window list, indexed from 1 to Count(); windows without a sub-window
// are skipped, so the result can be shorter than Count().
QList<SketchPadWidget*> MainWindow::SketchPads() const {
    QList<SketchPadWidget*> pads;
    for (int i = 1; i <= context_.Windows().Count(); ++i)
        if (QMdiSubWindow* sub = SubWindowOf(*context_.Windows().At(i)))
            pads.push_back(qobject_cast<SketchPadWidget*>(sub->widget()));
    return pads;
}

// The active pad follows the context's active window, not the area's active sub-window, so it
// stays the same while focus is in a dialog or another top-level window.
SketchPadWidget* MainWindow::ActivePad() const {
    TSketchPadWindow* active = context_.Windows().Active();
    if (!active) return nullptr;
    QMdiSubWindow* sub = SubWindowOf(*active);
    return sub ? qobject_cast<SketchPadWidget*>(sub->widget()) : nullptr;
}

// A null or non-pad sub-window arrives when focus leaves the area or when the last window has
// closed; only the second case clears state.
void MainWindow::Activated(QMdiSubWindow* sub) {
    auto* pad = sub ? qobject_cast<SketchPadWidget*>(sub->widget()) : nullptr;
    if (!pad) {
        // Focus went to another top-level window: the active sketch pad stays.
        if (!mdi_->subWindowList().isEmpty()) return;
        context_.Windows().Activate(nullptr);
        overview_->SetPad(nullptr);
        // With no window left every tool bar is hidden, every panel from PanelMode on is emptied,
        // and the menus fall back to File and Help.
        for (int b = 0; b < BarCount; ++b)
            bars_[static_cast<std::size_t>(b)]->hide();
        for (int p = PanelMode; p < PanelCount; ++p)
            SetPanel(p, QString());
        RebuildMenus();
        return;
    }
    // Zoom clicks belong to a window: switching to another one unchecks both buttons, and that
    // window's own zoom state is applied below.
    if (context_.Windows().Active() != &pad->Window()) {
        zoomIn_->setChecked(false);
        zoomOut_->setChecked(false);
    }
    context_.Windows().Activate(&pad->Window());
    overview_->SetPad(pad);
    RebuildMenus();
    // The window keeps its mode and whatever a pending two-click operation holds.
    SetButtons(pad->Window().Edit.currentmode, pad, true, true);
    // Undo, Redo, Undelete and the two menu-held undo items follow this window's stacks and
    // history.
    UpdateEditCommands(pad);
    pad->ResetZoomCheck(pad->Window().ZoomState);
    // The bars are shared, so this window's remembered visibility is reapplied; the snap distance
    // is global and only its display is refreshed.
    ShowToolBars(pad);
    setsnap(context_.SnapDistance);
}

// ---- actions, menus and tool bars ---------------------------------------------------

void MainWindow::BuildActions() {
    // One checkable action per mode that has a button; exclusivity keeps a single mode ticked in
    // the tool bar and the menus alike, since both show the same action objects.
    modeGroup_ = new QActionGroup(this);
    modeGroup_->setExclusive(true);
    for (int m = 0; m < kModeCount; ++m) {
        // Modes without a button leave a null slot in modeActions_; the loops over that array
        // check for null.
        if (!ModeHasButton(m)) continue;
        const ::zr::TModeInfo& info = ModeInfo(m);
        auto* a = new QAction(QString::fromLatin1(info.menuCaption), this);
        a->setCheckable(true);
        a->setToolTip(QString::fromLatin1(info.buttonHint));
        a->setIcon(HintIcon(QString::fromLatin1(info.buttonHint)));
        modeGroup_->addAction(a);
        connect(a, &QAction::triggered, this, [this, m] {
            if (SketchPadWidget* pad = ActivePad()) {
                SetButtons(m, pad, true);
                pad->viewport()->setCursor(Qt::CrossCursor);
            }
        });
        modeActions_[static_cast<std::size_t>(m)] = a;
    }
    // The zoom buttons: the next click in the pad zooms in or out there.
    auto zoomButton = [this](const QString& text, bool in) {
        // Checkable only to show the pending click: after SetZoomClick each button's tick is read
        // back from the window's screen flags, and with no active pad both end up unticked.
        auto* a = new QAction(HintIcon(text), text, this);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, in] {
            OnActive([in](SketchPadWidget* p) { p->SetZoomClick(in); });
            const SketchPadWidget* p = ActivePad();
            zoomIn_->setChecked(p && p->Window().Screen.NextClickIsInZoom);
            zoomOut_->setChecked(p && p->Window().Screen.NextClickIsOutZoom);
        });
        return a;
    };
    zoomIn_ = zoomButton(tr("Zoom In"), true);
    zoomOut_ = zoomButton(tr("Zoom Out"), false);
    // Undelete and Finish Node Plot act on the editing commands; they stay disabled
    // until a deletion or a node plot gives them something to do.
    undelete_ = new QAction(HintIcon(QStringLiteral("Undelete Node/Link")), tr("Undelete Node/Link"), this);
    undelete_->setEnabled(false);
    connect(undelete_, &QAction::triggered, this,
            [this] { OnActive([](SketchPadWidget* p) { p->Undelete(); }); });
    // Undo and Redo act on the active window's network, whichever view made the edit.
    undo_ = new QAction(tr("&Undo"), this);
    undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undo_->setEnabled(false);
    connect(undo_, &QAction::triggered, this, [this] {
        OnActive([this](SketchPadWidget* p) {
            // true asks for an undo, false for a redo; the commands are refreshed at once so the
            // texts and enabled states of Undo and Redo follow the history.
            p->UndoRedo(true);
            UpdateEditCommands(p);
        });
    });
    redo_ = new QAction(tr("&Redo"), this);
    redo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    redo_->setEnabled(false);
    connect(redo_, &QAction::triggered, this, [this] {
        OnActive([this](SketchPadWidget* p) {
            p->UndoRedo(false);
            UpdateEditCommands(p);
        });
    });
    // The keys work wherever the focus is in the main window.
    addAction(undo_);
    addAction(redo_);
    finishNodePlot_ = new QAction(HintIcon(QStringLiteral("Finish Node Plot")), tr("Finish Node Plot"), this);
    connect(finishNodePlot_, &QAction::triggered, this,
            [this] { OnActive([](SketchPadWidget* p) { p->FinishNodePlot(); }); });

    // View-menu ticks for the bars; these actions are owned by the window, so each rebuilt View
    // menu adds them again.
    for (int b = 0; b < BarCount; ++b) {
        auto* a = new QAction(QString::fromLatin1(kBarNames[b]), this);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, b](bool on) { ToolBarToggled(b, on); });
        barActions_[static_cast<std::size_t>(b)] = a;
    }
    // Created once for every possible entry, numbered from 1; RebuildReopenEntries shows, hides
    // and names them, and each rebuilt Reopen menu adds them again.
    for (int k = 1; k <= TRecentFiles::kMaxEntries; ++k) {
        auto* a = new QAction(this);
        connect(a, &QAction::triggered, this, [this, k] { Reopen(k); });
        reopenActions_[static_cast<std::size_t>(k - 1)] = a;
    }
}

// Every command that acts on a window goes through here. It does nothing without an active pad or
// while that pad's group is busy, so the function it calls can assume both.
template <typename F> void MainWindow::OnActive(F&& f) {
    SketchPadWidget* pad = ActivePad();
    if (!pad || pad->Window().GroupBusy()) return;
    f(pad);
}

void MainWindow::BuildToolBars() {
    for (int b = 0; b < BarCount; ++b) {
        auto* bar = new QToolBar(QString::fromLatin1(kBarNames[b]), this);
        bar->setObjectName(QString::fromLatin1(kBarNames[b]));
        bar->setIconSize(QSize(24, 24));
        bars_[static_cast<std::size_t>(b)] = bar;
    }
    QToolBar* modes = bars_[BarModes];
    // Only modes with a button are added, in mode-number order.
    for (QAction* a : modeActions_)
        if (a) modes->addAction(a);

    QToolBar* ops = bars_[BarOperations];
    // A hint paired with a pointer to the SketchPadWidget member that runs it.
    struct Space {
        const char* hint;
        void (SketchPadWidget::*button)();
    };
    // The hints name where space is added; each calls the pad's button of the
    // opposite name.
    const Space spaces[] = {{"East Space", &SketchPadWidget::WestButton},
                            {"South Space", &SketchPadWidget::NorthButton},
                            {"North Space", &SketchPadWidget::SouthButton},
                            {"West Space", &SketchPadWidget::EastButton}};
    for (const Space& s : spaces) {
        QAction* a = ops->addAction(HintIcon(QString::fromLatin1(s.hint)), QString::fromLatin1(s.hint));
        // Copied out so the lambda captures the member pointer by value, independent of the loop
        // variable.
        const auto button = s.button;
        connect(a, &QAction::triggered, this, [this, button] {
            OnActive([this, button](SketchPadWidget* p) {
                (p->*button)();
                // After the space command the window's allow-close flag is cleared through
                // MarkChanged.
                MarkChanged(p);
            });
        });
    }
    ops->addAction(undelete_);
    QAction* refresh = ops->addAction(HintIcon(QStringLiteral("Refresh")), tr("Refresh"));
    connect(refresh, &QAction::triggered, this,
            [this] { OnActive([](SketchPadWidget* p) { p->RefreshNetwork(); }); });
    // Bar order: the four space buttons, Undelete, Refresh, Zoom Out, Save Network, Zoom In,
    // Finish Node Plot.
    ops->addAction(zoomOut_);
    QAction* save = ops->addAction(HintIcon(QStringLiteral("Save Network")), tr("Save Network"));
    connect(save, &QAction::triggered, this, [this] { OnActive([this](SketchPadWidget* p) { Save(p); }); });
    ops->addAction(zoomIn_);
    ops->addAction(finishNodePlot_);

    // The label commands act on the active window; what changes its settings or its
    // network marks the view group changed through the edit notice.
    QToolBar* labels = bars_[BarLabels];
    // The command, a lambda of any type, is copied into the connection; OnActive runs it with the
    // busy check already made.
    auto labelButton = [this, labels](const char* hint, auto&& command) {
        QAction* a = labels->addAction(HintIcon(QString::fromLatin1(hint)), QString::fromLatin1(hint));
        connect(a, &QAction::triggered, this, [this, command] { OnActive(command); });
    };
    labelButton("Reset All Entity Labels", [](SketchPadWidget* p) { ResetAllEntityLabels(p->Window()); });
    labelButton("Node Labels", [this](SketchPadWidget* p) { RunEntityLabels(this, p->Window(), true); });
    labelButton("Link Labels", [this](SketchPadWidget* p) { RunEntityLabels(this, p->Window(), false); });
    labelButton("Format", [this](SketchPadWidget* p) { RunLabelsFormat(this, p->Window()); });
    labelButton("Clear Labels", [](SketchPadWidget* p) { ClearLabels(p->Window(), true); });
    // The widths commands act on the active window like the label commands; what they
    // store marks the view group changed through the edit notice.
    QToolBar* widths = bars_[BarWidths];
    auto widthButton = [this, widths](const char* hint, auto&& command) {
        QAction* a = widths->addAction(HintIcon(QString::fromLatin1(hint)), QString::fromLatin1(hint));
        connect(a, &QAction::triggered, this, [this, command] { OnActive(command); });
    };
    widthButton("Width Status", [this](SketchPadWidget* p) {
        // The dialog moves the legends: the marker of a selected one goes.
        HideDecorationMarker(p->Window());
        p->viewport()->update();
        RunWidthStatus(this, p->Window(), &context_.Bitmaps());
    });
    widthButton("Node Expressions",
                [this](SketchPadWidget* p) { RunWidthExpressions(this, p->Window(), TCriterionKind::Node); });
    widthButton("Link Expressions",
                [this](SketchPadWidget* p) { RunWidthExpressions(this, p->Window(), TCriterionKind::Link); });
    widthButton("Desire Line Expressions", [this](SketchPadWidget* p) {
        RunWidthExpressions(this, p->Window(), TCriterionKind::Desire);
    });
    widthButton("Node Intervals",
                [this](SketchPadWidget* p) { RunIntervals(this, context_.Host(), p->Window(), true); });
    widthButton("Link Intervals",
                [this](SketchPadWidget* p) { RunIntervals(this, context_.Host(), p->Window(), false); });
    widthButton("Put Widths",
                [this](SketchPadWidget* p) { RunPutWidths(this, context_.Host(), p->Window()); });
    widthButton("Get Widths",
                [this](SketchPadWidget* p) { RunGetWidths(this, context_.Host(), p->Window()); });
    widthButton("Clear Widths", [](SketchPadWidget* p) { ClearWidths(p->Window()); });
    // The loop commands open their own dialogs; their buttons are enabled as those
    // dialogs become available.
    QToolBar* loop = bars_[BarLoop];
    for (const char* hint : {"Loop though Networks Settings", "Loop Play", "Loop Stop"})
        loop->addAction(HintIcon(QString::fromLatin1(hint)), QString::fromLatin1(hint))->setEnabled(false);
    auto* clock = new QLabel(QStringLiteral("12:00"));
    QFont cf = clock->font();
    cf.setBold(true);
    clock->setFont(cf);
    clock->setAlignment(Qt::AlignCenter);
    clock->setStyleSheet(QStringLiteral("color: green"));
    loop->addWidget(clock);

    // Snap controls: north/south and east/west spin buttons, the snap distance and
    // its adjust buttons.
    QToolBar* snap = bars_[BarSnap];
    struct Step {
        const char* text;
        const char* hint;
        int direction; // SnapCursor direction, or 10 + step for the adjust buttons
    };
    // Arrow text is UTF-8 and the hint serves as tool tip and icon name; the direction codes
    // passed to SnapCursor are up 2, down 3, right 0 and left 1.
    const Step steps[] = {{"\u2191", "Move Up", 2},
                          {"\u2193", "Move Down", 3},
                          {"\u2192", "Move Right", 0},
                          {"\u2190", "Move Left", 1}};
    for (const Step& s : steps) {
        QAction* a = snap->addAction(HintIcon(QString::fromLatin1(s.hint)), QString::fromUtf8(s.text));
        a->setToolTip(QString::fromLatin1(s.hint));
        const int d = s.direction;
        connect(a, &QAction::triggered, this,
                [this, d] { OnActive([d](SketchPadWidget* p) { p->SnapCursor(d); }); });
    }
    snapEdit_ = new QLineEdit(QStringLiteral("10"));
    snapEdit_->setFixedWidth(48);
    snapEdit_->setToolTip(tr("Snap Distance"));
    // Text that is not a number puts back the current distance; a number goes through setsnap,
    // which clamps it to 1..1000 and rewrites the edit, so "5000" is shown as "1000".
    connect(snapEdit_, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const int v = snapEdit_->text().toInt(&ok);
        setsnap(ok ? v : context_.SnapDistance);
    });
    snap->addWidget(snapEdit_);
    QAction* up = snap->addAction(ToolIcon(QStringLiteral("snap-distance-increase")), QStringLiteral("+"));
    up->setToolTip(tr("Adjust Snap Distance"));
    // Adds 1 to what the edit shows, at most 1000; text that does not parse counts as 0 and gives
    // 1.
    connect(up, &QAction::triggered, this,
            [this] { setsnap(std::min(1000, snapEdit_->text().toInt() + 1)); });
    QAction* down =
        snap->addAction(ToolIcon(QStringLiteral("snap-distance-decrease")), QStringLiteral("\u2212"));
    down->setToolTip(tr("Adjust Snap Distance"));
    // Subtracts 1 but never goes below 1: "3" gives 2, "2" gives 1, and "1" gives 0, which becomes
    // 1.
    connect(down, &QAction::triggered, this, [this] {
        const int v = snapEdit_->text().toInt() - 1;
        setsnap(v < 2 ? 1 : v);
    });

    // Each bar starts at its default row and position; PreferencesOf and ApplyPreferences fall
    // back to the same table for bars they have no stored place for.
    std::array<std::pair<int, int>, BarCount> places{};
    for (int b = 0; b < BarCount; ++b)
        places[static_cast<std::size_t>(b)] = {kBarRows[b], kBarPositions[b]};
    PlaceToolBars(places);
    // Bars start hidden; Activated shows the active window's set. Hiding a bar through its own
    // close button reaches ToolBarToggled, which unticks the View menu item and records the change
    // in the active window.
    for (int b = 0; b < BarCount; ++b) {
        QToolBar* bar = bars_[static_cast<std::size_t>(b)];
        bar->hide();
        // Closing a bar unticks its View menu item in the active window.
        connect(bar->toggleViewAction(), &QAction::triggered, this,
                [this, b](bool on) { ToolBarToggled(b, on); });
    }
}

// Keeps the bar, its menu tick and the active window's BarIsVisible in step, so activating that
// window later shows the same set.
void MainWindow::ToolBarToggled(int bar, bool visible) {
    bars_[static_cast<std::size_t>(bar)]->setVisible(visible);
    barActions_[static_cast<std::size_t>(bar)]->setChecked(visible);
    if (SketchPadWidget* pad = ActivePad())
        pad->Window().BarIsVisible[static_cast<std::size_t>(bar)] = visible;
}

// pad must be non-null; the window's remembered visibility is copied into the shared bars and
// their menu ticks.
void MainWindow::ShowToolBars(SketchPadWidget* pad) {
    for (int b = 0; b < BarCount; ++b) {
        const bool on = pad->Window().BarIsVisible[static_cast<std::size_t>(b)];
        bars_[static_cast<std::size_t>(b)]->setVisible(on);
        barActions_[static_cast<std::size_t>(b)]->setChecked(on);
    }
}

// sketch is true only when a pad is active, and only then are Save, Append, Preferences, Auto
// Backup and Close added; that is why ActivePad() can be dereferenced for the Auto Backup tick.
void MainWindow::BuildFileMenu(QMenu* file, bool sketch) {
    QMenu* fileNew = file->addMenu(tr("&New"));
    fileNew->addAction(tr("&Schema"), this, [this] { NewSketchPad(); });
    if (sketch) fileNew->addAction(tr("&View"), this, [this] { NewView(); });
    // Opens the chosen files one by one, skipping empty names; after a failure the loop stops only
    // when the window list is full, since every further file would then be refused too.
    QAction* open = file->addAction(tr("&Open"), this, [this] {
        for (const QString& name : dialogs_.open())
            if (!name.isEmpty() && !OpenFile(name) && context_.Windows().Full()) break;
    });
    open->setShortcut(QKeySequence::Open);
    reopenMenu_ = file->addMenu(tr("&Reopen"));
    for (QAction* a : reopenActions_)
        reopenMenu_->addAction(a);
    if (sketch) {
        file->addAction(tr("&Save"), this, [this] { OnActive([this](SketchPadWidget* p) { Save(p); }); })
            ->setShortcut(QKeySequence::Save);
        file->addAction(tr("Save &As"), this, [this] { OnActive([this](SketchPadWidget* p) { SaveAs(p); }); })
            ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
        file->addAction(tr("Appen&d"), this, [this] { OnActive([this](SketchPadWidget* p) { Append(p); }); });
        file->addSeparator();
        file->addAction(tr("Preferences..."), this, &MainWindow::PreferencesDialog);
        QAction* backup = file->addAction(tr("Auto Backup"));
        backup->setCheckable(true);
        // The tick is read once when the menu is built; RebuildMenus on each activation keeps it
        // showing the active window's flag.
        backup->setChecked(ActivePad()->Window().File.AutoBackup);
        connect(backup, &QAction::triggered, this, [this](bool on) {
            if (SketchPadWidget* p = ActivePad()) p->Window().File.AutoBackup = on;
        });
        file->addSeparator();
        file->addAction(tr("&Close"), this,
                        [this] {
                            // Closing goes through the sub-window's close event, so the save
                            // question and the recent-file record apply.
                            if (QMdiSubWindow* sub = mdi_->activeSubWindow()) sub->close();
                        })
            ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    }
    file->addSeparator();
    // Exit closes the main window, whose closeEvent closes every sub-window in turn.
    file->addAction(tr("E&xit"), this, &QWidget::close)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // reopenMenu_ now points at the menu just built, so its entries and enabled state are set
    // here.
    RebuildReopenEntries();
}

void MainWindow::RebuildMenus() {
    // Both items live in menus about to be deleted, so their pointers are cleared first;
    // UpdateEditCommands skips them while null and the Modes menu sets them again.
    reinitUndo_ = nullptr;
    undoShape_ = nullptr;
    for (QAction* a : menuBar()->actions())
        if (QMenu* m = a->menu()) m->deleteLater();
    menuBar()->clear();
    SketchPadWidget* pad = ActivePad();
    BuildFileMenu(menuBar()->addMenu(tr("&File")), pad != nullptr);
    // Without an active pad only File and Help are built.
    if (pad) {
        TSketchPadWindow& w = pad->Window();
        QMenu* edit = menuBar()->addMenu(tr("&Edit"));
        edit->addAction(undo_);
        edit->addAction(redo_);
        edit->addSeparator();
        edit->addAction(tr("Undo &History..."), this, &MainWindow::UndoHistoryDialog);
        QMenu* view = menuBar()->addMenu(tr("&View"));
        BuildStyleMenus(view, w);
        QMenu* bars = view->addMenu(tr("&Tool Bars"));
        for (QAction* a : barActions_)
            bars->addAction(a);
        QMenu* zoom = view->addMenu(tr("&Zoom"));
        for (QAction* a : pad->ZoomActions())
            zoom->addAction(a);
        // Beyond the zoom table's items: whole-network and one-step zooms with the
        // usual keys.
        view->addAction(tr("Zoom to &Network"), this,
                        [this] { OnActive([](SketchPadWidget* p) { p->ZoomToNetwork(); }); })
            ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
        view->addAction(tr("Zoom In a Step"), this,
                        [this] { OnActive([](SketchPadWidget* p) { p->ZoomStep(false); }); })
            ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
        view->addAction(tr("Zoom Out a Step"), this,
                        [this] { OnActive([](SketchPadWidget* p) { p->ZoomStep(true); }); })
            ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
        QAction* dark = view->addAction(tr("&Dark Cursor"));
        dark->setCheckable(true);
        dark->setChecked(w.Screen.DarkCursor);
        connect(dark, &QAction::triggered, this,
                [this] { OnActive([](SketchPadWidget* p) { p->ToggleDarkCursor(); }); });
        QAction* margins = view->addAction(tr("Show Plot &Margins"));
        margins->setCheckable(true);
        margins->setChecked(w.Screen.ShowMargins);
        connect(margins, &QAction::triggered, this,
                [this] { OnActive([](SketchPadWidget* p) { p->ToggleShowMargins(); }); });
        view->addAction(overviewDock_->toggleViewAction());
        view->addAction(tr("&Refresh"), this,
                        [this] { OnActive([](SketchPadWidget* p) { p->RefreshNetwork(); }); });

        QMenu* modes = menuBar()->addMenu(tr("&Modes"));
        const std::pair<const char*, std::vector<int>> groups[] = {
            {"&Node Actions",
             {nodeplotmode, nodeplotopen, nodeopenmode, nodemovemode, nodedeletemode, nodemerge}},
            {"&Link Actions",
             {linkplotmode, linkplotopen, linkopenmode, linkdeletemode, linkreversemode, linksplitmode,
              linkfusemode, linkintersect}},
            {"&Polygon Actions", {polygoninsertmode, polygondeletemode, polygonmove}},
            {"&Shape Actions", {linkshapeinsert, linkshaperemove, shapeopen, nodetoshape, shapetonode}},
        };
        for (const auto& [title, list] : groups) {
            QMenu* sub = modes->addMenu(tr(title));
            for (int m : list)
                sub->addAction(modeActions_[static_cast<std::size_t>(m)]);
            // The shape group is recognised by its first mode, linkshapeinsert; Undo Shape Remove
            // is added to it, enabled from the window's state here and kept current by
            // UpdateEditCommands.
            if (list.front() == linkshapeinsert) {
                undoShape_ = sub->addAction(tr("&Undo Shape Remove"), this, [this] {
                    OnActive([this](SketchPadWidget* p) {
                        if (!p->Window().GroupBusy() && UndoShapeRemove(p->Window())) UpdateEditCommands(p);
                    });
                });
                undoShape_->setEnabled(CanUndoShapeRemove(w));
            }
        }
        modes->addAction(modeActions_[noaction]);
        QMenu* reinit = modes->addMenu(tr("&ReInitialize"));
        reinit->addAction(modeActions_[nodereinitialize]);
        reinit->addAction(modeActions_[linkreinitialize]);
        reinitUndo_ = reinit->addAction(tr("&Undo"), this, [this] {
            OnActive([this](SketchPadWidget* p) {
                if (!p->Window().GroupBusy() && ReinitializeUndo(p->Window())) UpdateEditCommands(p);
            });
        });
        // Enabled while the document's reinitialize stack holds an entry; the command itself
        // repeats the busy check before undoing.
        reinitUndo_->setEnabled(!w.Document().Stacks.ReinitializeStack.empty());
        reinit->addAction(tr("&Options..."), this, &MainWindow::ReinitializeOptionsDialog);
        modes->addAction(tr("Link Splice &Rules..."), this, &MainWindow::SpliceRulesDialog);

        QMenu* schema = menuBar()->addMenu(tr("&Schema"));
        QMenu* definitions = schema->addMenu(tr("&Definitions"));
        definitions->addAction(tr("&Nodes..."), this, [this] { SchemaDefinitionDialog(0); });
        definitions->addAction(tr("&Links..."), this, [this] { SchemaDefinitionDialog(1); });
        definitions->addAction(tr("&System..."), this, [this] { SchemaDefinitionDialog(2); });
        // Disabled when the window has no system attributes; SchemaDefinitionDialog rebuilds the
        // menus after a change, which evaluates this again.
        schema->addAction(tr("&System Attributes"), this, &MainWindow::SystemAttributesDialog)
            ->setEnabled(HasSystemAttributes(w));
        BuildEntityStylesMenu(schema);

        QMenu* tools = menuBar()->addMenu(tr("Too&ls"));
        QMenu* init = tools->addMenu(tr("Initialize &Attributes"));
        // The designation dialogs on the window's templates.
        init->addAction(tr("&Nodes..."), this, [this] {
            OnActive([this](SketchPadWidget* p) {
                TSketchPadWindow& w = p->Window();
                if (w.GroupBusy()) return;
                // The model works on the window and its initial node template; the dialog gets the
                // context's LastExpression, as the system attributes dialog does.
                TNodeDesignationModel model(w, w.Templates.InitialNode);
                TNodeDesignationDB d(this, model, context_.Host(), context_.LastExpression);
                d.exec();
            });
        });
        init->addAction(tr("&Links..."), this, [this] {
            OnActive([this](SketchPadWidget* p) {
                TSketchPadWindow& w = p->Window();
                // Links also need an initial link template with LinkData; without it the command
                // does nothing.
                if (w.GroupBusy() || !w.Templates.InitialLink.LinkData) return;
                TLinkDesignationModel model(w, w.Templates.InitialLink);
                TLinkDesignationDB d(this, model, context_.Host(), context_.LastExpression);
                d.exec();
            });
        });
        init->addAction(tr("&Clear"), this, [this] {
            OnActive([this](SketchPadWidget* p) {
                p->Window().InitializeClear();
                MarkChanged(p);
            });
        });
        QMenu* undefined = tools->addMenu(tr("Reinitialize All &Undefined"));
        // One item for nodes (true) and one for links (false); the edit commands are refreshed
        // only when at least one entity was reinitialized.
        for (const bool nodes : {true, false})
            undefined->addAction(nodes ? tr("Nodes") : tr("Links"), this, [this, nodes] {
                OnActive([this, nodes](SketchPadWidget* p) {
                    if (p->Window().GroupBusy()) return;
                    if (ReinitializeAllUndefined(p->Window(), nodes) > 0) UpdateEditCommands(p);
                });
            });
        tools->addAction(tr("&Mark Shortest Path..."), this, &MainWindow::MarkShortestPathDialog);

        QMenu* window = menuBar()->addMenu(tr("Window"));
        // Tiles the windows one above another (horizontal) or side by side.
        auto tile = [this](bool horizontal) {
            // Divides the viewport evenly: with 3 windows in an area 600 pixels high, horizontal
            // tiling puts them at y 0, 200 and 400, each 200 high. Each window is restored to
            // normal first so the geometry applies.
            const auto subs = mdi_->subWindowList();
            const int n = static_cast<int>(subs.size());
            const QRect r = mdi_->viewport()->rect();
            for (int i = 0; i < n; ++i) {
                subs[i]->showNormal();
                if (horizontal)
                    subs[i]->setGeometry(0, r.height() * i / n, r.width(), r.height() / n);
                else
                    subs[i]->setGeometry(r.width() * i / n, 0, r.width() / n, r.height());
            }
        };
        window->addAction(tr("Tile &Horizontal"), this, [tile] { tile(true); });
        window->addAction(tr("Tile &Vertical"), this, [tile] { tile(false); });
        // Only minimized windows move: left to right from x 0, each placed by its own width and
        // aligned with its height to the bottom edge.
        window->addAction(tr("&Arrange"), this, [this] {
            // Minimized windows line up along the bottom.
            int x = 0;
            const int bottom = mdi_->viewport()->height();
            for (QMdiSubWindow* sub : mdi_->subWindowList()) {
                if (!sub->isMinimized()) continue;
                sub->move(x, bottom - sub->height());
                x += sub->width();
            }
        });
        window->addAction(tr("&Cascade"), this, [this] {
            // The area's own cascade shrinks every window to its smallest size: give
            // each two thirds of the area instead, keeping the steps.
            mdi_->cascadeSubWindows();
            // A 900 by 600 viewport gives 600 by 400; the floor of 200 by 150 applies to small
            // areas. Maximized and minimized windows keep their size.
            const QSize size(std::max(mdi_->viewport()->width() * 2 / 3, 200),
                             std::max(mdi_->viewport()->height() * 2 / 3, 150));
            for (QMdiSubWindow* sub : mdi_->subWindowList())
                if (!sub->isMinimized() && !sub->isMaximized()) sub->resize(size);
        });
        window->addSeparator();
        // One checkable item per window in creation order, ticked for the active one; MenuText
        // keeps '&' in titles from becoming shortcut marks.
        for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder)) {
            QAction* a = window->addAction(MenuText(sub->windowTitle()), this,
                                           [this, sub] { mdi_->setActiveSubWindow(sub); });
            a->setCheckable(true);
            a->setChecked(sub == mdi_->activeSubWindow());
        }
    }
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("&Help Contents"), this, &MainWindow::HelpContents)
        ->setShortcut(QKeySequence::HelpContents);
    help->addAction(tr("&About"), this, &MainWindow::About);
}

// Entry k is shown only when it exists; its text starts with "&k", so the number is the item's
// shortcut, and an empty list disables the whole Reopen menu.
void MainWindow::RebuildReopenEntries() {
    for (int k = 1; k <= TRecentFiles::kMaxEntries; ++k) {
        QAction* a = reopenActions_[static_cast<std::size_t>(k - 1)];
        const TRecentFile* e = recent_.Entry(k);
        a->setVisible(e != nullptr);
        if (e) a->setText(QStringLiteral("&%1  ").arg(k) + MenuText(FromModel(e->name)));
    }
    if (reopenMenu_) reopenMenu_->setEnabled(recent_.Count() > 0);
}

// ---- status bar ---------------------------------------------------------------------

void MainWindow::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    // Height follows the screen's logical DPI: at 96 dpi, 96*20/120 rounds to 16, plus 4 gives 20;
    // at 144 dpi it is 28; the floor is 18. Without a screen 96 is assumed.
    const double dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    bar->setFixedHeight(std::max(18, Round(dpi * 20 / 120) + 4));
    QFont f = bar->font();
    // A font sized in pixels reports a point size of -1 and is left alone; otherwise the scale is
    // dpi/120*1.25, so 96 dpi keeps the size (1.0) and 144 dpi gives 1.5, never below 0.75.
    if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() * std::max(0.75, dpi / 120.0 * 1.25));
    for (int p = 0; p < PanelCount; ++p) {
        auto* label = new QLabel(this);
        label->setFixedWidth(kPanelWidths[p]);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setFont(f);
        // Each label and the bar itself are filtered so that a double-click anywhere on the status
        // bar reaches StatusDoubleClick.
        label->installEventFilter(this);
        bar->addWidget(label);
        panels_[static_cast<std::size_t>(p)] = label;
    }
    bar->installEventFilter(this);
}

void MainWindow::SetPanel(int panel, const QString& text) {
    // Panel numbers outside 0..PanelCount-1 are ignored; PanelText returns an empty string for
    // them.
    if (panel < 0 || panel >= PanelCount) return;
    panels_[static_cast<std::size_t>(panel)]->setText(text);
}

QString MainWindow::PanelText(int panel) const {
    return panel >= 0 && panel < PanelCount ? panels_[static_cast<std::size_t>(panel)]->text() : QString();
}

// The mode panel is red while a pad warning stands or the active mode is either reinitialize mode,
// and takes the default style otherwise.
void MainWindow::UpdatePanelColour() {
    SketchPadWidget* pad = ActivePad();
    const int mode = pad ? int(pad->Window().Edit.currentmode) : int(noaction);
    const bool red = statusWarning_ || mode == nodereinitialize || mode == linkreinitialize;
    panels_[PanelMode]->setStyleSheet(red ? QStringLiteral("color: red") : QString());
}

void MainWindow::WriteSketchState(int mode) {
    SetPanel(PanelMode, FromModel(ModeStatusName(mode)));
}

void MainWindow::WriteCoordinates(int x, int y) {
    // Coordinates as "x,y", e.g. 120 and -45 give "120,-45"; the text is cut to 30 characters.
    SetPanel(PanelMode, (QString::number(x) + QLatin1Char(',') + QString::number(y)).left(30));
}

// Clamped to 1..1000 (0 becomes 1, 5000 becomes 1000) and written to the context, the snap panel
// and the edit; setText does not emit editingFinished, so the edit's handler does not run again.
void MainWindow::setsnap(int value) {
    context_.SnapDistance = std::clamp(value, 1, 1000);
    SetPanel(PanelSnap, QString::number(context_.SnapDistance));
    snapEdit_->setText(QString::number(context_.SnapDistance));
}

// x is in status bar coordinates. The ranges overlap: a double-click at x 150 opens the snap
// dialog and then, in a plotting mode, the coordinates dialog as well; x 200 opens only the snap
// dialog and x 50 only the mode's dialog.
void MainWindow::StatusDoubleClick(int x) {
    SketchPadWidget* pad = ActivePad();
    if (!pad) return;
    if (x > 130 && x < 220) SnapDialog();
    if (x > 0 && x < 180) {
        // Plotting and restore modes open the cursor coordinates, link fuse the splice rules and
        // the reinitialize modes their options; any other mode opens nothing.
        const int mode = pad->Window().Edit.currentmode;
        if (mode == nodeplotmode || mode == nodeplotopen || mode == noderestoremode || mode == nodelinkplot)
            CoordinatesDialog();
        else if (mode == linkfusemode)
            SpliceRulesDialog();
        else if (mode == nodereinitialize || mode == linkreinitialize)
            ReinitializeOptionsDialog();
    }
}

void MainWindow::SnapDialog() {
    TSnapModel model(context_.SnapDistance);
    // Ok() gives the accepted distance, which setsnap still clamps.
    if (AskSnapDistance(this, model)) setsnap(model.Ok());
}

void MainWindow::CoordinatesDialog() {
    SketchPadWidget* pad = ActivePad();
    if (!pad) return;
    TCoordinatesModel model(pad->Window());
    if (AskCoordinates(this, model)) {
        // The panel then shows the cursor position the window holds after the move, not the
        // numbers as typed.
        pad->MoveCursorTo(model.X, model.Y);
        WriteCoordinates(pad->Window().CurPosX, pad->Window().CurPosY);
    }
}

void MainWindow::PreferencesDialog() {
    SketchPadWidget* pad = ActivePad();
    if (!pad || pad->Window().GroupBusy()) return;
    // EditPreferences can change THistory::DefaultLimit; storing it lets the constructor read the
    // same limit next time, and the edit commands are refreshed for the current history.
    if (EditPreferences(this, context_.Host(), pad->Window())) {
        MarkChanged(pad);
        store_->setValue(QStringLiteral("Editing/UndoHistory"), THistory::DefaultLimit);
        UpdateEditCommands(pad);
    }
}

void MainWindow::MarkShortestPathDialog() {
    SketchPadWidget* pad = ActivePad();
    if (!pad || pad->Window().GroupBusy()) return;
    TSketchPadWindow& w = pad->Window();
    TMarkShortestModel model(w.Document(), w, w.Settings);
    TMarkShortestDB dialog(this, model, context_.Host());
    // The dialog's last status goes to the status bar even when the dialog was cancelled.
    if (dialog.exec() == QDialog::Accepted) MarkChanged(pad);
    if (!dialog.LastStatus().isEmpty()) statusBar()->showMessage(dialog.LastStatus());
}

void MainWindow::SchemaDefinitionDialog(int which) {
    SketchPadWidget* pad = ActivePad();
    if (!pad || pad->Window().GroupBusy()) return;
    TSketchPadWindow& w = pad->Window();
    // which is 0 for nodes, 1 for links and 2 for the system definition.
    const bool changed = which == 2 ? RunSystemDefinition(this, context_.Host(), w)
                                    : RunEntityDefinition(this, context_.Host(), w, which == 0);
    // The menu items that need types or network-wide attributes follow the schema.
    if (changed) RebuildMenus();
}

void MainWindow::SystemAttributesDialog() {
    SketchPadWidget* pad = ActivePad();
    if (!pad || pad->Window().GroupBusy()) return;
    RunSystemAttributes(this, context_.Host(), pad->Window(), context_.LastExpression);
}

// Undelete follows the delete stack, the two menu-held undo items follow their stacks when their
// menus exist, and Undo and Redo follow the document's history.
void MainWindow::UpdateEditCommands(SketchPadWidget* pad) {
    const TEditStacks& stacks = pad->Window().Document().Stacks;
    undelete_->setEnabled(!stacks.DeleteStack.empty());
    if (reinitUndo_) reinitUndo_->setEnabled(!stacks.ReinitializeStack.empty());
    if (undoShape_) undoShape_->setEnabled(CanUndoShapeRemove(pad->Window()));
    // The caption's first four characters are replaced with the translated "&Undo" to carry the
    // shortcut letter; the rest of the caption is kept.
    undo_->setText(FromModel(UndoCaption(pad->Window())).replace(0, 4, tr("&Undo")));
    undo_->setEnabled(pad->Window().Document().History.CanUndo());
    redo_->setText(FromModel(RedoCaption(pad->Window())).replace(0, 4, tr("&Redo")));
    redo_->setEnabled(pad->Window().Document().History.CanRedo());
}

void MainWindow::UndoHistoryDialog() {
    SketchPadWidget* pad = ActivePad();
    if (!pad || pad->Window().GroupBusy()) return;
    QDialog d(this);
    d.setWindowTitle(tr("Undo History"));
    auto* layout = new QVBoxLayout(&d);
    auto* list = new QListWidget(&d);
    list->addItem(tr("(as opened)"));
    // Row 0 stands for the network as opened, so history entry i is list row i + 1; current ends
    // on the row of the last done entry, e.g. done, done, undone selects row 2.
    const std::vector<THistoryRow> rows = HistoryRows(pad->Window());
    int current = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto* item = new QListWidgetItem(FromModel(rows[i].name), list);
        if (rows[i].done) {
            current = static_cast<int>(i) + 1;
        } else {
            // Undone: what Redo would bring back.
            QFont f = item->font();
            f.setItalic(true);
            item->setFont(f);
            item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        }
    }
    list->setCurrentRow(current);
    layout->addWidget(new QLabel(tr("Choose the edit to go back (or forward) to:"), &d));
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    connect(list, &QListWidget::itemDoubleClicked, &d, &QDialog::accept);
    layout->addWidget(buttons);
    d.resize(360, 420);
    // Cancel, or no selected row, leaves the history as it is.
    if (d.exec() != QDialog::Accepted || list->currentRow() < 0) return;
    // ReplayTo gets the selected row; a positive result reapplies the window's current mode and
    // repaints the pad.
    if (ReplayTo(pad->Window(), static_cast<std::size_t>(list->currentRow())) > 0) {
        SetButtons(pad->Window().Edit.currentmode, pad, true, true);
        pad->viewport()->update();
    }
    UpdateEditCommands(pad);
}

void MainWindow::SpliceRulesDialog() {
    SketchPadWidget* pad = ActivePad();
    if (!pad) return;
    TSpliceRulesModel model(pad->Window());
    // The model writes into the window only when the dialog is accepted.
    if (AskSpliceRules(this, model)) model.Ok(pad->Window());
}

void MainWindow::ReinitializeOptionsDialog() {
    SketchPadWidget* pad = ActivePad();
    if (!pad) return;
    TEditMarks& e = pad->Window().Edit;
    // An empty result, on cancel, leaves both exemption settings unchanged.
    if (auto o = AskReinitializeOptions(this, e.ExemptNames, e.ExemptAttributes)) {
        e.ExemptNames = o->first;
        e.ExemptAttributes = o->second;
    }
}

// ---- modes --------------------------------------------------------------------------

void MainWindow::SetButtons(int mode, SketchPadWidget* pad, bool press, bool reapply) {
    if (!pad) return;
    TSketchPadWindow& w = pad->Window();
    const int old = w.Edit.currentmode;
    // reapply with an unchanged mode skips SetMode, so a pending two-click operation survives;
    // otherwise SetMode may refuse, and then neither buttons nor status change.
    if (!(reapply && old == mode) && !SetMode(w, mode)) return;
    statusWarning_ = false;
    const QString hint = FromModel(ModeHint(mode));
    statusBar()->setToolTip(hint);
    // The hint stays long enough to read: 100 ms a character.
    statusBar()->setToolTipDuration(100 * static_cast<int>(hint.size()));
    // Every mode action is unticked, and the new mode's is ticked only when press is true; the
    // zoom buttons are cleared on every mode change.
    for (QAction* a : modeActions_)
        if (a) a->setChecked(false);
    if (QAction* a = modeActions_[static_cast<std::size_t>(mode)]; a && press) a->setChecked(true);
    zoomIn_->setChecked(false);
    zoomOut_->setChecked(false);
    pad->ModeChanged(old, mode);
    // Plot cursor modes show the cursor coordinates in the mode panel, other modes the mode's
    // status name.
    if (IsPlotCursorMode(mode))
        WriteCoordinates(w.CurPosX, w.CurPosY);
    else
        WriteSketchState(mode);
    UpdatePanelColour();
}

// ---- file commands ------------------------------------------------------------------

SketchPadWidget* MainWindow::OpenFile(const QString& path) {
    // A full window list is refused with a message before any window is made.
    if (context_.Windows().Full()) {
        context_.Host().ShowMessage({"No more than 100 windows can be open.", LoadMessage(msgOpen),
                                     BoxIcon::Warning, BoxButtons::Ok});
        return nullptr;
    }
    // The window and its pad exist before the read so the title can show the file;
    // ClosePristineWindows removes untouched empty windows at once.
    TSketchPadWindow* window = context_.NewWindow();
    SketchPadWidget* pad = AddPad(*window);
    ClosePristineWindows(window);
    // While it is read the window already bears the file's name.
    pad->setWindowTitle(QFileInfo(path).fileName());
    const std::string name = ToModel(path);
    bool ok = false;
    {
        ReadProgressBox progress(this, tr("Reading %1").arg(QFileInfo(path).fileName()));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The reader gets the progress callback, so pressing Stop makes the callback return false
        // to it.
        ok = OpenNetwork(context_, *window, name, progress.Callback());
        QApplication::restoreOverrideCursor();
    }
    if (!ok) {
        // The reader failed: the window goes again, without a question.
        delete SubWindowOf(*window);
        return nullptr;
    }
    // Backgrounds load only after a successful read; the pad then starts with no mode, a fresh
    // picture and menus for the new window.
    LoadBackgrounds(context_, *window, name);
    pad->UpdateCaption();
    pad->ResetZoomCheck(window->ZoomState);
    SetButtons(noaction, pad, true);
    pad->RefreshNetwork();
    RebuildMenus();
    return pad;
}

SketchPadWidget* MainWindow::OpenAtStart(const QString& path) {
    // For a file named at start-up: the window is maximized and pending events are processed so
    // the viewport has its final size before the network is zoomed to fit it.
    SketchPadWidget* pad = OpenFile(path);
    if (!pad) return nullptr;
    if (QMdiSubWindow* sub = SubWindowOf(pad->Window())) sub->showMaximized();
    QCoreApplication::processEvents();
    pad->ZoomToNetwork();
    return pad;
}

// k counts from 1 like the Reopen items. The entry is copied, and a name that is no longer a
// regular file gives nullptr without a message; the error_code form keeps the check from throwing.
SketchPadWidget* MainWindow::Reopen(int k) {
    const TRecentFile* e = recent_.Entry(k);
    if (!e) return nullptr;
    const TRecentFile entry = *e;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(entry.name, ec)) return nullptr;
    SketchPadWidget* pad = OpenFile(FromModel(entry.name));
    // A successful open restores the preferences recorded with the entry when the file was closed.
    if (pad) ApplyPreferences(pad, useprefstring(entry.preferences));
    return pad;
}

bool MainWindow::Save(SketchPadWidget* pad) {
    if (!pad || pad->Window().GroupBusy()) return false;
    TSketchPadWindow& w = pad->Window();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // SaveCommand calls the lambda when it wants Save As; the wait cursor is lifted around the
    // dialog and put back for the rest of the save.
    const bool ok = SaveCommand(context_, w, [this, pad] {
        QApplication::restoreOverrideCursor();
        const bool saved = SaveAs(pad);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return saved;
    });
    QApplication::restoreOverrideCursor();
    return ok;
}

bool MainWindow::SaveAs(SketchPadWidget* pad) {
    if (!pad || pad->Window().GroupBusy()) return false;
    TSketchPadWindow& w = pad->Window();
    // The proposed name comes from the context and window; an empty dialog result ends the command
    // with false.
    const QString proposed = FromModel(SaveAsProposal(context_, w));
    int type = 0;
    const QString chosen = dialogs_.save(proposed, type);
    if (chosen.isEmpty()) return false;
    const auto& types = SaveFileTypes();
    // The chosen type is clamped into SaveFileTypes: with three types an index of 5 writes type 2
    // and -1 writes type 0.
    const int version = types[static_cast<std::size_t>(std::clamp(type, 0, int(types.size()) - 1))].version;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = SaveAsFile(context_, w, ToModel(chosen), version);
    QApplication::restoreOverrideCursor();
    // Only a root window's caption changes here; the menus are rebuilt so the Window menu shows
    // current titles.
    if (ok && !w.HasBase) pad->UpdateCaption();
    RebuildMenus();
    return ok;
}

bool MainWindow::DefaultKeepExisting() {
    QMessageBox box(QMessageBox::Question, tr("System Attribute Disposition"),
                    tr("System Attribute Disposition"), QMessageBox::NoButton, this);
    // Keep-existing has the reject role and is both the Escape and the default button, so Escape,
    // Enter or closing the box keep the existing values; only the other button returns false.
    QPushButton* keep = box.addButton(tr("Use Existing System Attribute Values"), QMessageBox::RejectRole);
    box.addButton(tr("Use Appended Network System Attribute Values"), QMessageBox::AcceptRole);
    box.setEscapeButton(keep);
    box.setDefaultButton(keep);
    box.exec();
    return box.clickedButton() == keep || box.clickedButton() == nullptr;
}

bool MainWindow::Append(SketchPadWidget* pad) {
    if (!pad || pad->Window().GroupBusy()) return false;
    // The disposition is asked first, then the file; an empty file name ends the command with
    // false.
    const bool keep = dialogs_.keepExistingSystemValues();
    const QString file = dialogs_.append();
    if (file.isEmpty()) return false;
    TSketchPadWindow& w = pad->Window();
    bool ok = false;
    {
        ReadProgressBox progress(this, tr("Appending %1").arg(QFileInfo(file).fileName()));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The lambda tells AppendNetwork to use the appended network's system values exactly when
        // keeping the existing ones was not chosen.
        ok = AppendNetwork(
            context_, w, ToModel(file), [keep] { return !keep; }, progress.Callback());
        QApplication::restoreOverrideCursor();
    }
    // Every view of the network has been told of the change and repaints itself.
    if (ok) pad->ResetZoomCheck(w.ZoomState);
    return ok;
}

void MainWindow::AutoSaveTimerTimer() {
    SketchPadWidget* pad = ActivePad();
    // Only the active window is backed up, and only when its group is not busy and the context
    // says a backup is due; the backup panel shows "Backup" while it is written.
    if (!pad || pad->Window().GroupBusy() || !AutoBackupDue(context_, pad->Window())) return;
    SetPanel(PanelBackup, tr("Backup"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    WriteBackup(context_, pad->Window());
    QApplication::restoreOverrideCursor();
    SetPanel(PanelBackup, QString());
}

// Clears the window's allow-close flag; the callers are commands here that change a network or its
// settings.
void MainWindow::MarkChanged(SketchPadWidget* pad) {
    pad->Window().SetAllowClose(false);
}

// ---- preferences strings and recent files -------------------------------------------

TPreferences MainWindow::PreferencesOf(SketchPadWidget* pad) const {
    // Collects what Reopen restores: zoom, cursor and margin flags, scroll positions, the snap
    // distance, the mode (left unset for no action), the tool bars and the auto-backup flag.
    TPreferences p;
    const TSketchPadWindow& w = pad->Window();
    p.ZoomState = w.ZoomState;
    p.DarkCursor = w.Screen.DarkCursor;
    p.ShowMargins = w.Screen.ShowMargins;
    const QPoint scroll = pad->ScrollPositions();
    p.horzPosition = scroll.x();
    p.vertPosition = scroll.y();
    p.snapDistance = context_.SnapDistance;
    if (w.Edit.currentmode != noaction) p.mode = w.Edit.currentmode;
    // Dock rows are counted from the top; positions are offsets within the row.
    std::vector<int> rowTops;
    // Row numbers come from the bars' y positions: the sorted, de-duplicated tops of the visible
    // bars give each row's index. Visible bars at y 0, 30, 30 and 60 give tops {0, 30, 60}, so a
    // bar at y 30 is row 1.
    for (int b = 0; b < BarCount; ++b)
        if (bars_[static_cast<std::size_t>(b)]->isVisible())
            rowTops.push_back(bars_[static_cast<std::size_t>(b)]->y());
    std::sort(rowTops.begin(), rowTops.end());
    rowTops.erase(std::unique(rowTops.begin(), rowTops.end()), rowTops.end());
    // Only the first kPreferenceBars bars are stored. A bar the window wants but that is hidden
    // now gets its default place; a bar the window does not want stores only visible = false.
    for (int b = 0; b < kPreferenceBars; ++b) {
        QToolBar* bar = bars_[static_cast<std::size_t>(b)];
        TToolBarPlace& place = p.bars[static_cast<std::size_t>(b)];
        place.visible = w.BarIsVisible[static_cast<std::size_t>(b)];
        if (!place.visible) continue;
        if (bar->isVisible()) {
            place.row = static_cast<std::int32_t>(std::lower_bound(rowTops.begin(), rowTops.end(), bar->y()) -
                                                  rowTops.begin());
            place.position = bar->x();
        } else {
            place.row = kBarRows[b];
            place.position = kBarPositions[b];
        }
    }
    p.autoBackup = w.File.AutoBackup;
    return p;
}

void MainWindow::PlaceToolBars(const std::array<std::pair<int, int>, BarCount>& places) {
    // Every bar and every row break goes first, so that placing again never leaves a
    // stray break or a bar in a row of its own.
    for (QToolBar* bar : bars_) {
        removeToolBarBreak(bar);
        removeToolBar(bar);
    }
    std::array<int, BarCount> order{};
    for (int b = 0; b < BarCount; ++b)
        order[static_cast<std::size_t>(b)] = b;
    // Sorts bar indices by their (row, position) pairs; the sort is stable, so bars with equal
    // places keep their index order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return places[static_cast<std::size_t>(a)] < places[static_cast<std::size_t>(b)];
    });
    // A break goes in before the first bar of each new row; row numbers only order the rows, so
    // rows 0 and 3 with nothing between become two adjacent rows, and positions only order the
    // bars within a row.
    int row = -1;
    for (int b : order) {
        QToolBar* bar = bars_[static_cast<std::size_t>(b)];
        const int r = places[static_cast<std::size_t>(b)].first;
        if (row >= 0 && r != row) addToolBarBreak(Qt::TopToolBarArea);
        row = r;
        addToolBar(Qt::TopToolBarArea, bar);
    }
}

// Applies stored preferences to a pad, the reverse of PreferencesOf; each toggle runs only when
// the stored flag differs, so the pad's own toggle code makes the change.
void MainWindow::ApplyPreferences(SketchPadWidget* pad, const TPreferences& p) {
    TSketchPadWindow& w = pad->Window();
    pad->ResetZoomCheck(p.ZoomState);
    if (w.Screen.DarkCursor != p.DarkCursor) pad->ToggleDarkCursor();
    if (w.Screen.ShowMargins != p.ShowMargins) pad->ToggleShowMargins();
    pad->SetScrollPositions(p.horzPosition, p.vertPosition);
    // The window's scroll bars settle once it is laid out (a bar that appears narrows
    // the other's range): set the positions again then, or the far corner comes back
    // a bar's width short.
    QTimer::singleShot(0, pad,
                       [pad, h = p.horzPosition, v = p.vertPosition] { pad->SetScrollPositions(h, v); });
    // The snap distance is global, so restoring it applies to every window.
    setsnap(p.snapDistance);
    // A stored mode goes through RestorableMode before it is set and pressed.
    if (p.mode) SetButtons(RestorableMode(*p.mode), pad, true);
    for (int b = 0; b < kPreferenceBars; ++b)
        w.BarIsVisible[static_cast<std::size_t>(b)] = p.bars[static_cast<std::size_t>(b)].visible;
    // Bars shown go to their stored rows, left to right by position; the others keep
    // their places of a new window.
    std::array<std::pair<int, int>, BarCount> places{};
    for (int b = 0; b < BarCount; ++b) {
        const bool stored = b < kPreferenceBars && p.bars[static_cast<std::size_t>(b)].visible;
        places[static_cast<std::size_t>(b)] = stored ? std::pair(p.bars[static_cast<std::size_t>(b)].row,
                                                                 p.bars[static_cast<std::size_t>(b)].position)
                                                     : std::pair(kBarRows[b], kBarPositions[b]);
    }
    PlaceToolBars(places);
    w.File.AutoBackup = p.autoBackup;
    // The shared bars are shown for this window only if it is active; otherwise Activated shows
    // them later from BarIsVisible.
    if (pad == ActivePad()) ShowToolBars(pad);
    // Menus are rebuilt so the cursor, margin and Auto Backup ticks show the restored values.
    RebuildMenus();
}

void MainWindow::LoadRecentFiles() {
    std::vector<std::pair<std::string, std::string>> values;
    store_->beginGroup(QString::fromLatin1(kSettingsGroup));
    for (const QString& key : store_->childKeys()) {
        const QVariant v = store_->value(key);
        // Every key in the group with a value convertible to a string is passed on, key and value
        // converted to the model's strings; recent_.Load takes the list from there.
        if (v.canConvert<QString>()) values.emplace_back(ToModel(key), ToModel(v.toString()));
    }
    store_->endGroup();
    recent_.Load(values);
}

void MainWindow::SaveRecentFiles() {
    store_->beginGroup(QString::fromLatin1(kSettingsGroup));
    // Removing the empty key inside a group deletes all of its keys, so entries no longer in the
    // list do not linger; sync writes the store out at once.
    store_->remove(QString());
    for (const auto& [key, value] : recent_.Values())
        store_->setValue(FromModel(key), FromModel(value));
    store_->endGroup();
    store_->sync();
}

// ---- closing ------------------------------------------------------------------------

bool MainWindow::QueryClose(SketchPadWidget* pad) {
    TSketchPadWindow& w = pad->Window();
    // Closing a window whose group is busy is refused with a beep.
    if (w.GroupBusy()) {
        context_.Host().Beep();
        return false;
    }
    // CloseQuery can ask to save and uses Save As when it needs a name; a refusal keeps the
    // window. Only once it agrees is the file recorded with the window's current preferences and
    // the Reopen entries refreshed.
    if (!CloseQuery(context_, w, false, [this, pad] { return SaveAs(pad); })) return false;
    recent_.Record(w.File.CurrentName, createprefstring(PreferencesOf(pad)), w.IsUntitled());
    RebuildReopenEntries();
    return true;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(watched)) {
            // A view closing with its root does not ask again.
            if (closingWithRoot_.contains(sub)) return false;
            auto* pad = qobject_cast<SketchPadWidget*>(sub->widget());
            if (pad && !QueryClose(pad)) {
                // Ignoring the event and returning true keeps the sub-window open.
                event->ignore();
                return true;
            }
            if (pad) {
                // The views of a root close with it, without asking again.
                TSketchPadWindow& w = pad->Window();
                // Only a root, a window without a base, takes its views along; each view's
                // sub-window is noted in closingWithRoot_ and deleted later, so neither this
                // filter nor closeEvent asks about it.
                if (!w.HasBase)
                    for (TSketchPadWindow* v : w.Group())
                        if (v != &w)
                            if (QMdiSubWindow* vs = SubWindowOf(*v)) {
                                closingWithRoot_.push_back(vs);
                                vs->deleteLater();
                            }
            }
            // Returning false lets the close go on, which with WA_DeleteOnClose deletes the
            // sub-window and its pad.
            return false;
        }
    }
    // A mouse move over the empty area clears only the mouse panel; the event still goes on to the
    // base class.
    if (event->type() == QEvent::MouseMove && watched == mdi_->viewport()) SetPanel(PanelMouse, QString());
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == statusBar() || std::find(panels_.begin(), panels_.end(), watched) != panels_.end()) {
            const auto* me = static_cast<QMouseEvent*>(event);
            // The position is mapped from the watched widget to status bar coordinates, e.g. a
            // double-click 10 pixels into a panel that starts at x 180 arrives as 190.
            const QPoint at = static_cast<QWidget*>(watched)->mapTo(statusBar(), me->position().toPoint());
            StatusDoubleClick(at.x());
            // The double-click is consumed and goes no further.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closes each pad's sub-window in creation order through its close event, so every window gets
    // its save question; views already going with their root and pads whose window the context no
    // longer holds are skipped.
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        auto* pad = qobject_cast<SketchPadWidget*>(sub->widget());
        if (!pad || closingWithRoot_.contains(sub) || !context_.Windows().Contains(&pad->Window())) continue;
        // One refusal cancels the exit; windows closed before it stay closed.
        if (!sub->close()) {
            event->ignore();
            return;
        }
    }
    // The recent list is written only once every window has closed.
    SaveRecentFiles();
    event->accept();
}

// ---- help ---------------------------------------------------------------------------

void MainWindow::HelpContents() {
    ShowHelp(this);
}

void MainWindow::About() {
    QMessageBox::about(this, tr("About %1").arg(QString::fromLatin1(kProgramName)),
                       QStringLiteral("<h3>%1</h3><p>Version %2</p><p>An editor for transportation-planning "
                                      "networks.</p>")
                           .arg(QString::fromLatin1(kProgramName), QString::fromLatin1(kProgramVersion)));
}

} // namespace zr::gui
