#pragma once
// The main window: the multiple-document frame that holds the sketch pad windows, its
// tool bars and status bar, and the file commands (open, reopen, save, save as,
// append, automatic backup). The commands themselves live in the core
// (app/FileCommands); this runs their dialogs and shows their results.

#include "QtMessageHost.h"
#include "app/AppContext.h"
#include "app/RecentFiles.h"
#include "sketch/Preferences.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>

class QAction;
class QActionGroup;
class QLabel;
class QLineEdit;
class QMdiArea;
class QDockWidget;
class QMdiSubWindow;
class QMenu;
class QSettings;
class QTimer;
class QToolBar;
class QToolButton;

namespace zr::gui {

class OverviewWidget;

class SketchPadWidget;

// The file dialogs, replaceable so that tests can answer them.
struct FileDialogs {
    // Network files to open (empty: cancelled).
    std::function<QStringList()> open;
    // A file to append (empty: cancelled).
    std::function<QString()> append;
    // Save As: proposes `proposed`; returns the chosen file (empty: cancelled) and sets
    // `typeIndex` to the chosen file type (an index into SaveFileTypes()).
    std::function<QString(const QString& proposed, int& typeIndex)> save;
    // The system attribute disposition of Append: true keeps the window's own values.
    std::function<bool()> keepExistingSystemValues;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Status-bar panels.
    enum { PanelMode, PanelSnap, PanelZoom, PanelBackup, PanelMouse, PanelFree, PanelCount };
    // Tool bars, in the order of the window's Bar1IsVisible.. flags.
    enum { BarModes, BarOperations, BarLabels, BarWidths, BarSnap, BarLoop, BarCount };

    // `store`: the per-user settings store holding the recent files; null uses the
    // platform's own.
    MainWindow(AppContext& context, QSettings* store = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    QMdiArea* MdiArea() const { return mdi_; }
    FileDialogs& Dialogs() { return dialogs_; }

    // New Schema: a new, untitled sketch pad; null when 100 windows are open.
    SketchPadWidget* NewSketchPad();
    // New View of the active window's network; null when there is none or 100 windows
    // are open.
    SketchPadWidget* NewView();
    // The sketch pad windows, in the order of the window list.
    QList<SketchPadWidget*> SketchPads() const;
    SketchPadWidget* ActivePad() const;

    // Opens a network file in a new window; the window is freed again when the read
    // fails. Returns the new window or null.
    SketchPadWidget* OpenFile(const QString& path);
    // The file the program starts with: opened, its window maximised in the main
    // window and zoomed to show the whole network.
    SketchPadWidget* OpenAtStart(const QString& path);
    // Opens recent file k (1..4) and applies its preferences string; nothing happens
    // when the file no longer exists.
    SketchPadWidget* Reopen(int k);
    // Save, Save As (through the dialog) and Append (through its question and dialog)
    // on a sketch pad.
    bool Save(SketchPadWidget* pad);
    bool SaveAs(SketchPadWidget* pad);
    bool Append(SketchPadWidget* pad);
    // The automatic backup tick: backs up the active window when it is due.
    void AutoSaveTimerTimer();

    // Puts `pad` into edit mode `mode`; `press` presses the mode's tool button.
    // `reapply`: the window shows its own mode again (activation); its pending
    // operands stay.
    void SetButtons(int mode, SketchPadWidget* pad, bool press, bool reapply = false);
    // Sets the snap distance (1..1000) and shows it.
    void setsnap(int value);
    void WriteSketchState(int mode);
    void WriteCoordinates(int x, int y);
    QString PanelText(int panel) const;

    // The preferences string of a window as it is shown now, and applying one.
    TPreferences PreferencesOf(SketchPadWidget* pad) const;
    // Puts every tool bar in its (row, position), rows from the top, with one break
    // between rows.
    void PlaceToolBars(const std::array<std::pair<int, int>, BarCount>& places);
    void ApplyPreferences(SketchPadWidget* pad, const TPreferences& p);

    const TRecentFiles& Recent() const { return recent_; }
    QToolBar* ToolBar(int bar) const { return bars_[static_cast<std::size_t>(bar)]; }
    OverviewWidget* Overview() const { return overview_; }
    QAction* ModeAction(int mode) const { return modeActions_[static_cast<std::size_t>(mode)]; }
    // Rebuilds the menu bar for the active window (or the main window's own menu).
    void RebuildMenus();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SketchPadWidget* AddPad(TSketchPadWindow& window);
    void ClosePristineWindows(const TSketchPadWindow* made);
    QMdiSubWindow* SubWindowOf(const TSketchPadWindow& window) const;
    // The close query of one sub-window; records it in the recent files when it closes.
    bool QueryClose(SketchPadWidget* pad);
    void Activated(QMdiSubWindow* sub);
    void BuildActions();
    void BuildToolBars();
    void BuildStatusBar();
    void BuildFileMenu(QMenu* file, bool sketch);
    void RebuildReopenEntries();
    void LoadRecentFiles();
    void SaveRecentFiles();
    void ShowToolBars(SketchPadWidget* pad);
    void ToolBarToggled(int bar, bool visible);
    void StatusDoubleClick(int x);
    void SnapDialog();
    void CoordinatesDialog();
    void PreferencesDialog();
    void MarkShortestPathDialog();
    // The Schema menu: the definitions of node and link types and of the network-wide
    // attributes, and the network-wide values.
    void SchemaDefinitionDialog(int which);
    void SystemAttributesDialog();
    // The style and background commands of the View menu and the Schema menu's
    // "Entity Styles" (StyleMenus.cpp).
    void BuildStyleMenus(QMenu* view, TSketchPadWindow& w);
    void BuildEntityStylesMenu(QMenu* schema);
    // The active window, unless a long operation holds its network.
    SketchPadWidget* IdlePad() const;
    // Windows drawing `pad`'s network as their underlay repaint with it, and every
    // window repaints once `sub` has closed (underlays are dropped or renumbered).
    void WatchUnderlays(SketchPadWidget* pad, QMdiSubWindow* sub);
    // Undelete and Reinitialize Undo follow the network's stacks.
    void UpdateEditCommands(SketchPadWidget* pad);
    // Edit > Undo History: every command of the active network; choosing one undoes or
    // redoes to just after it.
    void UndoHistoryDialog();
    void ReinitializeOptionsDialog();
    void SpliceRulesDialog();
    void HelpContents();
    void About();
    bool DefaultKeepExisting();
    template <typename F> void OnActive(F&& f);
    void SetPanel(int panel, const QString& text);
    void UpdatePanelColour();
    void MarkChanged(SketchPadWidget* pad);

    AppContext& context_;
    QSettings* store_;
    std::unique_ptr<QSettings> ownStore_;
    QMdiArea* mdi_ = nullptr;
    QDockWidget* overviewDock_ = nullptr;
    OverviewWidget* overview_ = nullptr;
    FileDialogs dialogs_;
    TRecentFiles recent_;
    std::array<QLabel*, PanelCount> panels_{};
    std::array<QToolBar*, BarCount> bars_{};
    std::array<QAction*, BarCount> barActions_{};
    std::array<QAction*, 28> modeActions_{};
    QActionGroup* modeGroup_ = nullptr;
    QAction* zoomIn_ = nullptr;
    QAction* zoomOut_ = nullptr;
    QAction* undelete_ = nullptr;
    // Edit > Undo and Redo: their text names the command they take back or replay.
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* finishNodePlot_ = nullptr;
    // Modes > ReInitialize > Undo (rebuilt with the menus).
    QAction* reinitUndo_ = nullptr;
    // Modes > Shape Actions > Undo Shape Remove (rebuilt with the menus).
    QAction* undoShape_ = nullptr;
    // Status panel 0 shows a warning (red) until the next click or mode change.
    bool statusWarning_ = false;
    std::array<QAction*, TRecentFiles::kMaxEntries> reopenActions_{};
    QMenu* reopenMenu_ = nullptr;
    QLineEdit* snapEdit_ = nullptr;
    QTimer* backupTimer_ = nullptr;
    QTimer* hintTimer_ = nullptr;
    // The sub-windows being closed together with their root: they do not ask.
    QList<QPointer<QMdiSubWindow>> closingWithRoot_;
};

} // namespace zr::gui
