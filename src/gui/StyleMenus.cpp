// The style and background commands of the View menu, the Schema menu's "Entity
// Styles", and the repaints a network underlay needs.
#include "MainWindow.h"

#include "SketchPadWidget.h"
#include "app/AppContext.h"
#include "sketch/StylesDB.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>

namespace zr::gui {

// Gives the active pad only when its window group is not busy; otherwise null, so every command
// built below does nothing while a long operation runs.
SketchPadWidget* MainWindow::IdlePad() const {
    SketchPadWidget* pad = ActivePad();
    return pad && !pad->Window().GroupBusy() ? pad : nullptr;
}

// The window `w` only supplies the starting ticks; the commands themselves act on whichever pad is
// active when they are triggered.
void MainWindow::BuildStyleMenus(QMenu* view, TSketchPadWindow& w) {
    // A command on the active window; the window repaints through its change notice.
    auto command = [this](QMenu* menu, const QString& caption, auto run) {
        // The pad is looked up when the action fires, not when the menu is built, so one menu
        // serves every pad that becomes active.
        return menu->addAction(caption, this, [this, run] {
            if (SketchPadWidget* pad = IdlePad()) run(pad);
        });
    };
    // The tick is set once, from `w`, at build time; after that the checkable action flips its own
    // tick on each trigger, and `run` does not set it.
    auto toggle = [&](QMenu* menu, const QString& caption, bool ticked, auto run) {
        QAction* a = command(menu, caption, run);
        a->setCheckable(true);
        a->setChecked(ticked);
    };
    // The library's address is read once here, and the polygon commands capture it by value.
    const TBitmapLibrary* bitmaps = &context_.Bitmaps();

    QMenu* polygons = view->addMenu(tr("&Polygons"));
    command(polygons, tr("&Styles..."),
            [this, bitmaps](SketchPadWidget* p) { RunPolygonStyles(this, p->Window(), bitmaps); });
    command(polygons, tr("&Nodes..."),
            [this, bitmaps](SketchPadWidget* p) { RunNodePolygons(this, p->Window(), bitmaps); });
    toggle(polygons, tr("&After Nodes"), AfterNodesTicked(w),
           [](SketchPadWidget* p) { ToggleAfterNodes(p->Window()); });
    toggle(polygons, tr("&Opaque"), w.Settings.PolygonsAreOpaque,
           [](SketchPadWidget* p) { ToggleOpaque(p->Window()); });
    command(view, tr("S&hapes..."), [this](SketchPadWidget* p) { RunShapes(this, p->Window()); });

    QMenu* backgrounds = view->addMenu(tr("&Backgrounds"));
    // Two items in order, JPEG then Metafile; the flag picks the dialog's kind.
    for (bool metafiles : {false, true})
        command(backgrounds, metafiles ? tr("&Metafile...") : tr("&JPEG..."),
                [this, metafiles](SketchPadWidget* p) {
                    RunBackgrounds(this, p->Window(), metafiles, context_.Host());
                    p->RefreshNetwork(); // the placement frame went
                });
    command(backgrounds, tr("&Network Underlay..."),
            [this](SketchPadWidget* p) { RunUnderlay(this, p->Window(), context_.Windows()); });
    // The tick is the inverse of the setting: it is ticked when JpegFirst is false.
    toggle(backgrounds, tr("JPEG on &Top"), !w.Settings.JpegFirst,
           [](SketchPadWidget* p) { ToggleJpegOnTop(p->Window()); });
    toggle(backgrounds, tr("&Suppress All"), w.Settings.SuppressAll,
           [](SketchPadWidget* p) { ToggleSuppressAll(p->Window()); });
    command(view, tr("Color Palettes..."),
            [this](SketchPadWidget* p) { RunColorPalettes(this, p->Window()); });
    view->addSeparator();
}

void MainWindow::BuildEntityStylesMenu(QMenu* schema) {
    QMenu* styles = schema->addMenu(tr("&Entity Styles"));
    // Node Styles comes first, then Link Styles; the flag tells RunEntityStyles which of the two
    // to edit.
    for (bool nodes : {true, false})
        styles->addAction(nodes ? tr("&Node Styles...") : tr("&Link Styles..."), this, [this, nodes] {
            if (SketchPadWidget* pad = IdlePad())
                RunEntityStyles(this, pad->Window(), nodes, &context_.Bitmaps());
        });
}

void MainWindow::WatchUnderlays(SketchPadWidget* pad, QMdiSubWindow* sub) {
    // When a pad redraws its network, every other pad whose current underlay equals this pad's
    // window index redraws too, so that underlay follows its source; the pad itself is skipped.
    connect(pad, &SketchPadWidget::NetworkRedrawn, this, [this, pad] {
        for (SketchPadWidget* other : SketchPads())
            if (other != pad && other->Window().Settings.CurrentUnderlay == pad->Window().MyIndex)
                other->RefreshNetwork();
    });
    // When the subwindow is destroyed, every pad redraws; the zero-delay single-shot timer defers
    // this to the event loop, so it runs after the destruction has finished rather than inside it.
    connect(sub, &QObject::destroyed, this, [this] {
        QTimer::singleShot(0, this, [this] {
            for (SketchPadWidget* other : SketchPads())
                other->RefreshNetwork();
        });
    });
}

} // namespace zr::gui
