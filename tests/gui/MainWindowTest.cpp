#include "MainWindow.h"
#include "GuiTestMain.h"
#include "OverviewWidget.h"
#include "ShellDialogs.h"
#include "SketchPadWidget.h"
#include "app/AppContext.h"
#include "app/FileCommands.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWheelEvent>
#include <QWidgetAction>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

using namespace zr;
using namespace zr::gui;

namespace {

std::string Slurp(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

QStringList MenuTitles(QMainWindow& w) {
    QStringList titles;
    for (QAction* a : w.menuBar()->actions())
        titles << a->text();
    return titles;
}

// A main window over a scripted message host, a settings store and a folder of its own.
struct Shell {
    QTemporaryDir dir;
    ScriptedMessageHost host;
    AppContext context{host};
    std::unique_ptr<QSettings> store;
    std::unique_ptr<MainWindow> window;
    std::int64_t now = 1'000'000;

    Shell() {
        store = std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat);
        context.Now = [this] { return now; };
        window = std::make_unique<MainWindow>(context, store.get());
        window->show();
    }
    // A copy of the sample network in the folder.
    QString Sample(const QString& name) {
        const QString path = dir.filePath(name);
        std::filesystem::copy_file(std::filesystem::path(ZR_SOURCE_DIR) / "samples" / "sample.dta",
                                   path.toStdString(), std::filesystem::copy_options::overwrite_existing);
        return path;
    }
    void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    QMdiSubWindow* Sub(SketchPadWidget* pad) { return qobject_cast<QMdiSubWindow*>(pad->parentWidget()); }
};

// The icon drawn at size x size, on a transparent ground.
QImage Picture(const QAction* a, int size) {
    return a->icon().pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// How many pixels of the picture are painted at all.
int PaintedPixels(const QImage& image) {
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 64) ++painted;
    return painted;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void startsWithTheMainMenuAndGrowsTheSketchMenus() {
        Shell s;
        QCOMPARE(s.window->windowTitle(), QStringLiteral("Zorurad"));
        QCOMPARE(MenuTitles(*s.window), (QStringList{"&File", "&Help"}));
        for (int b = 0; b < MainWindow::BarCount; ++b)
            QVERIFY(!s.window->ToolBar(b)->isVisible());

        SketchPadWidget* pad = s.window->NewSketchPad();
        QVERIFY(pad);
        QCOMPARE(pad->windowTitle(), QStringLiteral("noname.DTA"));
        QCOMPARE(MenuTitles(*s.window),
                 (QStringList{"&File", "&Edit", "&View", "&Modes", "&Schema", "Too&ls", "Window", "&Help"}));
        // Five tool bars show for a sketch pad; the loop bar stays hidden.
        for (int b = 0; b < MainWindow::BarCount; ++b)
            QCOMPARE(s.window->ToolBar(b)->isVisible(), b != MainWindow::BarLoop);
        // Six status panels of the given widths.
        const QList<QLabel*> panels = s.window->statusBar()->findChildren<QLabel*>();
        QCOMPARE(panels.size(), 6);
        QCOMPARE(panels[0]->width(), 180);
        QCOMPARE(panels[4]->width(), 140);
        QCOMPARE(s.window->PanelText(MainWindow::PanelMode), QStringLiteral("Select Object"));
        QCOMPARE(s.window->PanelText(MainWindow::PanelSnap), QStringLiteral("10"));

        // Mode buttons switch the mode, the menu item and panel 0 follow.
        s.window->ModeAction(linkplotmode)->trigger();
        QCOMPARE(int(pad->Window().Edit.currentmode), int(linkplotmode));
        QVERIFY(s.window->ModeAction(linkplotmode)->isChecked());
        QVERIFY(!s.window->ModeAction(noaction)->isChecked());
        QCOMPARE(s.window->PanelText(MainWindow::PanelMode), QStringLiteral("Link Plot"));
        QVERIFY(s.window->statusBar()->toolTip().startsWith("Left-click each ending node"));
        s.window->SetButtons(nodeplotmode, pad, true);
        QCOMPARE(s.window->PanelText(MainWindow::PanelMode), QStringLiteral("10,10"));

        // The last window closing hides the bars and clears the panels.
        s.Sub(pad)->close();
        s.Settle();
        QCOMPARE(s.context.Windows().Count(), 0);
        QCOMPARE(MenuTitles(*s.window), (QStringList{"&File", "&Help"}));
        QVERIFY(!s.window->ToolBar(MainWindow::BarModes)->isVisible());
        QCOMPARE(s.window->PanelText(MainWindow::PanelMode), QString());
    }

    void newWindowsCloseOnlyPristineOnesAndViewsFollowTheirRoot() {
        Shell s;
        SketchPadWidget* first = s.window->NewSketchPad();
        QPointer<SketchPadWidget> firstGuard(first);
        SketchPadWidget* second = s.window->NewSketchPad();
        s.Settle();
        QVERIFY(firstGuard.isNull());
        QCOMPARE(s.context.Windows().Count(), 1);

        // A view of a pristine window keeps its base.
        SketchPadWidget* view = s.window->NewView();
        QVERIFY(view);
        s.Settle();
        QCOMPARE(s.context.Windows().Count(), 2);
        QCOMPARE(view->windowTitle(), QStringLiteral("View 1 of noname.DTA"));
        QCOMPARE(&view->Window().Document(), &second->Window().Document());

        // Closing the root closes its view too.
        QPointer<SketchPadWidget> viewGuard(view);
        s.Sub(second)->close();
        s.Settle();
        QVERIFY(viewGuard.isNull());
        QCOMPARE(s.context.Windows().Count(), 0);
    }

    void openSaveAsAndReopenWithPreferences() {
        Shell s;
        s.window->NewSketchPad();
        const QString net = s.Sample("net.dta");
        SketchPadWidget* pad = s.window->OpenFile(net);
        QVERIFY(pad);
        s.Settle();
        QCOMPARE(s.context.Windows().Count(), 1); // the untitled window went
        QCOMPARE(pad->windowTitle(), QStringLiteral("net.dta"));
        QVERIFY(pad->Window().Counts().NumberOfNodes > 0);

        // A file that is no network: a message and no new window.
        const QString junk = s.dir.filePath("junk.dta");
        std::ofstream(junk.toStdString()) << "not a network\r\n";
        QVERIFY(!s.window->OpenFile(junk));
        s.Settle();
        QCOMPARE(s.context.Windows().Count(), 1);
        QCOMPARE(s.host.shown.back().text, std::string("Network will be closed."));
        QCOMPARE(s.host.shown.back().caption, std::string("Network Read Error 1"));

        // Save As with the "Version 5" file type writes version code 4. The sample holds
        // more than version 5 can, so Save asks for a new name (here in the current
        // version) rather than silently making old.dt3 a current-version file.
        const QString old = s.dir.filePath("old.dt3");
        QString proposed;
        s.window->Dialogs().save = [&](const QString& p, int& type) {
            proposed = p;
            type = 3;
            return old;
        };
        QVERIFY(s.window->SaveAs(pad));
        QCOMPARE(proposed, net);
        QCOMPARE(pad->windowTitle(), QStringLiteral("old.dt3"));
        const std::string earlier = Slurp(old);
        const QString current = s.dir.filePath("current.dta");
        s.window->Dialogs().save = [&](const QString&, int& type) {
            type = 0;
            return current;
        };
        QVERIFY(s.window->Save(pad));
        QCOMPARE(Slurp(old), earlier);
        QCOMPARE(Slurp(current), Slurp(net));

        // Close with a zoom, snap, mode and a hidden tool bar; reopen restores them.
        pad->ResetZoomCheck(15);
        s.window->setsnap(25);
        s.window->SetButtons(linkplotmode, pad, true);
        s.window->ToolBar(MainWindow::BarLabels)->toggleViewAction()->trigger();
        QVERIFY(!pad->Window().BarIsVisible[MainWindow::BarLabels]);
        s.Sub(pad)->close();
        s.Settle();
        QCOMPARE(s.window->Recent().Count(), 1);
        QCOMPARE(s.window->Recent().Entry(1)->name, current.toStdString());
        s.window->setsnap(10);

        SketchPadWidget* again = s.window->Reopen(1);
        QVERIFY(again);
        QCOMPARE(again->Window().ZoomState, 15);
        QCOMPARE(s.context.SnapDistance, 25);
        QCOMPARE(int(again->Window().Edit.currentmode), int(linkplotmode));
        QVERIFY(!s.window->ToolBar(MainWindow::BarLabels)->isVisible());
        QVERIFY(s.window->ToolBar(MainWindow::BarModes)->isVisible());

        // A vanished file: nothing happens.
        s.Sub(again)->close();
        s.Settle();
        std::filesystem::remove(current.toStdString());
        const int before = s.context.Windows().Count();
        QVERIFY(!s.window->Reopen(1));
        QCOMPARE(s.context.Windows().Count(), before);

        // The list is written to the settings store at exit and read back by a new
        // main window.
        s.window->close();
        MainWindow next(s.context, s.store.get());
        QCOMPARE(next.Recent().Count(), 1);
        QCOMPARE(next.Recent().Entry(1)->name, current.toStdString());
    }

    void closeQueryKeepsAChangedWindowUnlessSaved() {
        Shell s;
        SketchPadWidget* pad = s.window->OpenFile(s.Sample("net.dta"));
        QVERIFY(pad);
        pad->Window().SetAllowClose(false);

        s.host.answers = {BoxResult::Cancel};
        QVERIFY(!s.Sub(pad)->close());
        QCOMPARE(s.host.shown.back().text, std::string("Do you want to save?"));
        QCOMPARE(s.host.shown.back().caption, std::string("Close: net.dta"));

        // Yes, but the file cannot be written: the window stays.
        pad->Window().File.CurrentName = s.dir.filePath("gone/net.dta").toStdString();
        s.host.answers = {BoxResult::Yes};
        QVERIFY(!s.Sub(pad)->close());
        QCOMPARE(s.host.shown.back().text, std::string("File creation error"));
        QCOMPARE(s.context.Windows().Count(), 1);

        // A busy network cannot be closed.
        {
            TBusyGuard busy(pad->Window().Document(), TBusyKind::Saving);
            QVERIFY(!s.Sub(pad)->close());
        }

        // Leaving the program asks once for the network, not again for its view.
        QVERIFY(s.window->NewView());
        const std::size_t asked = s.host.shown.size();
        s.host.answers = {BoxResult::No};
        QVERIFY(s.window->close());
        s.Settle();
        QCOMPARE(s.host.shown.size(), asked + 1);
        QCOMPARE(s.context.Windows().Count(), 0);
    }

    void appendAddsTheFileAndMarksTheGroupChanged() {
        Shell s;
        SketchPadWidget* pad = s.window->OpenFile(s.Sample("net.dta"));
        QVERIFY(pad);
        const std::int32_t nodes = pad->Window().Counts().NumberOfNodes;
        SketchPadWidget* view = s.window->NewView();
        QVERIFY(view);
        int asked = 0;
        s.window->Dialogs().keepExistingSystemValues = [&] {
            ++asked;
            return true;
        };
        const QString more = s.Sample("more.dta");
        s.window->Dialogs().append = [&] { return more; };
        QVERIFY(s.window->Append(view));
        QCOMPARE(asked, 1);
        QCOMPARE(pad->Window().Counts().NumberOfNodes, 2 * nodes);
        QVERIFY(!pad->Window().File.AllowClose);
        QVERIFY(!view->Window().File.AllowClose);
        QCOMPARE(view->Window().File.CurrentName, pad->Window().File.CurrentName);
    }

    void automaticBackupWritesBesideTheFile() {
        Shell s;
        const QString net = s.Sample("net.dta");
        SketchPadWidget* pad = s.window->OpenFile(net);
        QVERIFY(pad);
        pad->Window().SetAllowClose(false);
        s.window->AutoSaveTimerTimer(); // not yet due
        QVERIFY(!QFileInfo::exists(s.dir.filePath("net.dt~")));
        s.now += kBackupInterval + 1;
        s.window->AutoSaveTimerTimer();
        QCOMPARE(Slurp(s.dir.filePath("net.dt~")), Slurp(net));
        QVERIFY(!pad->Window().File.AllowClose);
        QCOMPARE(s.window->PanelText(MainWindow::PanelBackup), QString());
    }

    void preferencesRefuseAScaleThatIsNoNumber() {
        ScriptedMessageHost host;
        TSketchPadWindow window;
        PreferencesDialog d(nullptr, host, window);
        d.Scale()->setText("12x");
        d.accept();
        QCOMPARE(host.shown.size(), std::size_t(1));
        QCOMPARE(host.shown[0].text, std::string("Error in scale"));
        QCOMPARE(host.shown[0].caption, std::string("Preferences"));
        QVERIFY(d.Scale()->styleSheet().contains("red"));
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(window.NetworkScale, 1.0);

        d.Scale()->setText("2.5");
        d.Units()->setCurrentIndex(3);
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(window.NetworkScale, 2.5);
        QCOMPARE(window.Settings.ScaleString, std::string("Kilometers"));
    }

    // The sample in two windows at different zooms, tiled side by side. With
    // ZR_SCREENSHOT_DIR set, the main window's picture is written there to be looked at.
    void twoViewsOfTheSampleAtDifferentZooms() {
        Shell s;
        s.window->resize(1200, 800);
        SketchPadWidget* pad = s.window->OpenFile(s.Sample("sample.dta"));
        QVERIFY(pad);
        pad->ResetZoomCheck(7);
        SketchPadWidget* view = s.window->NewView();
        QVERIFY(view);
        view->ResetZoomCheck(9);
        QCOMPARE(s.window->PanelText(MainWindow::PanelZoom), QStringLiteral("1:4"));
        for (QAction* a : s.window->menuBar()->actions())
            if (a->menu() && a->text() == "Window")
                for (QAction* item : a->menu()->actions())
                    if (item->text() == "Tile &Vertical") item->trigger();
        QCoreApplication::processEvents();
        QTest::mouseMove(view->viewport(), QPoint(40, 30));
        QVERIFY(s.window->PanelText(MainWindow::PanelMouse).contains(", "));
        QCOMPARE(pad->Window().ZoomState, 7);
        QCOMPARE(view->Window().ZoomState, 9);
        QCOMPARE(view->windowTitle(), QStringLiteral("View 1 of sample.dta"));
        QVERIFY(s.window->ToolBar(MainWindow::BarModes)->isVisible());
        if (const QByteArray out = qgetenv("ZR_SCREENSHOT_DIR"); !out.isEmpty())
            QVERIFY(s.window->grab().save(QString::fromLocal8Bit(out) + "/two-views.png"));
    }

    // A view scrolled and widened apart from its root draws exactly what a window of
    // its own on the same file draws with the same settings.
    void aViewDrawsAsAWindowOfItsOwn() {
        Shell s;
        s.window->resize(1400, 900);
        const QString file = s.Sample("sample.dta");
        SketchPadWidget* root = s.window->OpenFile(file);
        QVERIFY(root);
        root->ResetZoomCheck(7);
        SketchPadWidget* view = s.window->NewView();
        SketchPadWidget* alone = s.window->OpenFile(s.Sample("alone.dta"));
        QVERIFY(view && alone);
        QImage pictures[2];
        int i = 0;
        for (SketchPadWidget* p : {view, alone}) {
            s.Sub(p)->resize(520, 420);
            p->ResetZoomCheck(9);
            p->EastButton();
            p->EastButton();
            p->SouthButton();
            p->SetScrollPositions(60, 40);
            QCoreApplication::processEvents();
            pictures[i++] = p->viewport()->grab().toImage();
        }
        QCOMPARE(view->Window().XScroll, alone->Window().XScroll);
        QCOMPARE(pictures[0].size(), pictures[1].size());
        QVERIFY(!pictures[0].isNull());
        QVERIFY(pictures[0] == pictures[1]);
        // Something of the network is in the picture.
        bool drawn = false;
        for (int y = 0; y < pictures[0].height() && !drawn; ++y)
            for (int x = 0; x < pictures[0].width() && !drawn; ++x)
                drawn = pictures[0].pixel(x, y) != qRgb(255, 255, 255);
        QVERIFY(drawn);
        if (const QByteArray out = qgetenv("ZR_SCREENSHOT_DIR"); !out.isEmpty()) {
            s.Sub(alone)->close();
            for (QAction* a : s.window->menuBar()->actions())
                if (a->menu() && a->text() == "Window")
                    for (QAction* item : a->menu()->actions())
                        if (item->text() == "Tile &Vertical") item->trigger();
            QCoreApplication::processEvents();
            QVERIFY(s.window->grab().save(QString::fromLocal8Bit(out) + "/views-apart.png"));
        }
    }

    // While a long operation runs on a network, none of its windows takes input.
    void inputIsRefusedWhileTheNetworkIsBusy() {
        Shell s;
        SketchPadWidget* root = s.window->OpenFile(s.Sample("sample.dta"));
        QVERIFY(root);
        SketchPadWidget* view = s.window->NewView();
        QVERIFY(view);
        view->setFocus();
        const TSketchPadWindow& w = view->Window();
        const auto state = [&w] {
            return std::vector<std::int32_t>{w.XMin,    w.XMax,    w.YMin,      w.YMax,
                                             w.CurPosX, w.CurPosY, w.ZoomState, w.Edit.currentmode};
        };
        const std::vector<std::int32_t> before = state();
        {
            TBusyGuard busy(root->Window().Document(), TBusyKind::Reading);
            QTest::keyClick(view, Qt::Key_Right, Qt::ControlModifier);
            QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
            QTest::keyClick(view, Qt::Key_Right);
            s.window->ModeAction(nodeplotmode)->trigger();
            view->ResetZoomCheck(3);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(30, 30));
            QCOMPARE(state(), before);
            QVERIFY(!s.Sub(view)->close());
            QVERIFY(!s.Sub(root)->close());
        }
        // Once the operation is over, the same keys work.
        QTest::keyClick(view, Qt::Key_Right, Qt::ControlModifier);
        QVERIFY(state() != before);
    }

    // Ctrl with the wheel steps through the zoom states; Zoom to Network and the usual
    // keys reach the active window.
    void wheelKeysAndZoomToNetwork() {
        Shell s;
        s.window->resize(1000, 700);
        SketchPadWidget* pad = s.window->OpenFile(s.Sample("sample.dta"));
        QVERIFY(pad);
        pad->setFocus();
        const TSketchPadWindow& w = pad->Window();
        QCOMPARE(int(w.ZoomState), 13);
        const QPoint at(pad->viewport()->width() / 2 + 37, pad->viewport()->height() / 2 - 23);
        auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
            QWheelEvent e(at, pad->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          mods, Qt::NoScrollPhase, false);
            QApplication::sendEvent(pad->viewport(), &e);
        };
        // The network point under the pointer stays under it (to a unit of the coarser
        // zoom state).
        auto under = [&] { return PixelToNetwork(w, pad->Scroll(), at.x(), at.y()); };
        const CanvasPoint before = under();
        wheel(120, Qt::ControlModifier);
        QCOMPARE(int(w.ZoomState), 14);
        QVERIFY(std::abs(under().x - before.x) <= 1 && std::abs(under().y - before.y) <= 1);
        wheel(120, Qt::ControlModifier);
        QCOMPARE(int(w.ZoomState), 15);
        QVERIFY(std::abs(under().x - before.x) <= 1 && std::abs(under().y - before.y) <= 1);
        wheel(-360, Qt::ControlModifier);
        QCOMPARE(int(w.ZoomState), 12);
        wheel(60, Qt::ControlModifier); // half a notch: not yet a step
        QCOMPARE(int(w.ZoomState), 12);
        wheel(120, Qt::NoModifier); // the wheel alone scrolls
        QCOMPARE(int(w.ZoomState), 12);

        QAction* fit = nullptr;
        for (QAction* a : s.window->menuBar()->actions())
            if (a->menu() && a->text() == "&View")
                for (QAction* item : a->menu()->actions())
                    if (item->text() == "Zoom to &Network") fit = item;
        QVERIFY(fit);
        QCOMPARE(fit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
        fit->trigger();
        QCoreApplication::processEvents();
        // The fit counts the room of the scroll bars it removes: the network fits the
        // whole area, and no bar is left.
        TClientScroll scroll;
        scroll.clientWidth = pad->maximumViewportSize().width();
        scroll.clientHeight = pad->maximumViewportSize().height();
        scroll.screenWidth = pad->screen() ? pad->screen()->geometry().width() : 1024;
        QCOMPARE(int(w.ZoomState), FitZoomState(w, scroll));
        QVERIFY(w.ZoomState != 12);
        QCOMPARE(pad->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(pad->verticalScrollBar()->maximum(), 0);
        QCOMPARE(pad->viewport()->size(), pad->maximumViewportSize());
        QCOMPARE(s.window->PanelText(MainWindow::PanelZoom),
                 QString::fromStdString(ZoomStatusText(w.ZoomState)));
        const int fitted = w.ZoomState;
        s.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
        QTest::keyClick(s.window.get(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(int(w.ZoomState), fitted - 1);
        QTest::keyClick(s.window.get(), Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(int(w.ZoomState), fitted);
    }

    // Cascade leaves windows a useful size; the status bar empties with the last window.
    void cascadeSizeAndTheLastWindowsStatus() {
        Shell s;
        s.window->resize(1200, 800);
        SketchPadWidget* a = s.window->OpenFile(s.Sample("a.dta"));
        SketchPadWidget* b = s.window->OpenFile(s.Sample("b.dta"));
        QVERIFY(a && b);
        for (QAction* m : s.window->menuBar()->actions())
            if (m->menu() && m->text() == "Window")
                for (QAction* item : m->menu()->actions())
                    if (item->text() == "&Cascade") item->trigger();
        const QSize area = s.window->findChild<QMdiArea*>()->viewport()->size();
        for (SketchPadWidget* p : {a, b}) {
            QVERIFY(s.Sub(p)->width() >= area.width() * 2 / 3 - 1);
            QVERIFY(s.Sub(p)->height() >= area.height() * 2 / 3 - 1);
        }
        QTest::mouseMove(b->viewport(), QPoint(30, 30));
        QVERIFY(!s.window->PanelText(MainWindow::PanelMouse).isEmpty());
        s.Sub(a)->close();
        s.Sub(b)->close();
        s.Settle();
        QCoreApplication::processEvents();
        for (int panel = MainWindow::PanelMode; panel < MainWindow::PanelCount; ++panel)
            QVERIFY2(s.window->PanelText(panel).isEmpty(), qPrintable(QString::number(panel)));
    }

    // Reopening ten times leaves the tool bars where they were and the view at the far
    // corner it was closed at.
    void reopenKeepsToolBarsAndTheFarCorner() {
        Shell s;
        s.window->resize(1100, 750);
        SketchPadWidget* pad = s.window->OpenFile(s.Sample("net.dta"));
        QVERIFY(pad);
        pad->ResetZoomCheck(16);
        QCoreApplication::processEvents();
        auto farCorner = [](SketchPadWidget* p) {
            return QPoint(p->horizontalScrollBar()->maximum(), p->verticalScrollBar()->maximum());
        };
        pad->SetScrollPositions(farCorner(pad).x(), farCorner(pad).y());
        QVERIFY(farCorner(pad).x() > 0 && farCorner(pad).y() > 0);
        auto bars = [&] {
            QList<QRect> r;
            for (int b = 0; b < MainWindow::BarCount; ++b)
                if (QToolBar* bar = s.window->ToolBar(b); bar->isVisible()) r.push_back(bar->geometry());
            return r;
        };
        const QList<QRect> first = bars();
        for (int i = 0; i < 10; ++i) {
            s.Sub(pad)->close();
            s.Settle();
            pad = s.window->Reopen(1);
            QVERIFY(pad);
            QCoreApplication::processEvents();
            QCOMPARE(bars(), first);
        }
        QCOMPARE(int(pad->Window().ZoomState), 16);
        QCOMPARE(pad->ScrollPositions(), farCorner(pad));
    }

    // The Overview draws the active window's whole network; a click there moves the
    // window's view to the point clicked.
    void overviewShowsTheNetworkAndMovesTheView() {
        Shell s;
        s.window->resize(1200, 800);
        SketchPadWidget* pad = s.window->OpenFile(s.Sample("sample.dta"));
        QVERIFY(pad);
        pad->ResetZoomCheck(16);
        OverviewWidget* overview = s.window->Overview();
        QVERIFY(overview && overview->isVisible());
        QCOMPARE(overview->Pad(), pad);
        QCoreApplication::processEvents();
        QVERIFY(overview->width() > 50 && overview->height() > 50);
        overview->grab();
        const QImage& picture = overview->Picture();
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                drawn += picture.pixel(x, y) != qRgb(255, 255, 255);
        QVERIFY(drawn > 20);

        const TSketchPadWindow& w = pad->Window();
        for (const QPoint at : {QPoint(overview->width() / 2, overview->height() / 2), QPoint(5, 5)}) {
            QTest::mouseClick(overview, Qt::LeftButton, {}, at);
            const CanvasPoint target = overview->Mapping().ToNetwork(at.x(), at.y());
            TClientScroll expected = pad->Scroll();
            CenterOn(w, expected, target.x, target.y);
            QCOMPARE(pad->ScrollPositions(), QPoint(expected.h, expected.v));
        }
        // With no window open it shows nothing and takes no click.
        s.Sub(pad)->close();
        s.Settle();
        QCoreApplication::processEvents();
        QCOMPARE(overview->Pad(), nullptr);
        QTest::mouseClick(overview, Qt::LeftButton, {}, QPoint(10, 10));
        if (const QByteArray out = qgetenv("ZR_SCREENSHOT_DIR"); !out.isEmpty()) {
            SketchPadWidget* again = s.window->OpenFile(s.Sample("again.dta"));
            QVERIFY(again);
            again->ZoomToNetwork();
            QCoreApplication::processEvents();
            QVERIFY(s.window->grab().save(QString::fromLocal8Bit(out) + "/overview.png"));
        }
    }

    // The file the program starts with fills the main window and shows all of itself.
    void theStartFileIsMaximisedAndFitted() {
        Shell s;
        s.window->resize(1200, 800);
        SketchPadWidget* pad = s.window->OpenAtStart(ZR_SOURCE_DIR "/samples/town.dta");
        QVERIFY(pad);
        QVERIFY(s.Sub(pad)->isMaximized());
        QCOMPARE(int(pad->Window().ZoomState), FitZoomState(pad->Window(), pad->Scroll()));
        QVERIFY(pad->Window().ZoomState < 13); // the town is far larger than its window at 1:1
        QCOMPARE(pad->Window().Counts().NumberOfLinks, 134);
        if (const QByteArray out = qgetenv("ZR_SCREENSHOT_DIR"); !out.isEmpty())
            QVERIFY(s.window->grab().save(QString::fromLocal8Bit(out) + "/first-start.png"));
    }

    void noWindowBeyondOneHundred() {
        Shell s;
        const QString net = s.Sample("net.dta");
        for (int i = 0; i < 100; ++i)
            QVERIFY(s.window->OpenFile(net));
        QVERIFY(!s.window->OpenFile(net));
        QVERIFY(!s.window->NewSketchPad());
        QVERIFY(!s.window->NewView());
        QCOMPARE(s.context.Windows().Count(), 100);
    }

    // Every button on every tool bar has a picture of its own, legible at both sizes,
    // and buttons with different hints never look the same.
    void everyToolButtonHasItsOwnPicture() {
        Shell s;
        QList<const QAction*> buttons;
        for (int b = 0; b < MainWindow::BarCount; ++b)
            for (const QAction* a : s.window->ToolBar(b)->actions())
                if (!qobject_cast<const QWidgetAction*>(a) && !a->isSeparator()) buttons << a;
        // Six bars: 25 edit modes, 10 operations, 5 label, 9 width, 6 snap and 3 loop buttons.
        QCOMPARE(buttons.size(), 58);

        for (const QAction* a : buttons) {
            QVERIFY2(!a->icon().isNull(), qPrintable(a->toolTip()));
            for (const int size : {16, 24}) {
                const QImage image = Picture(a, size);
                QCOMPARE(image.size(), QSize(size, size));
                // A real drawing covers a fair share of the tile, but not all of it.
                const int painted = PaintedPixels(image);
                QVERIFY2(painted > size * size / 10 && painted < size * size * 9 / 10,
                         qPrintable(QStringLiteral("%1 at %2 px: %3 pixels painted")
                                        .arg(a->toolTip())
                                        .arg(size)
                                        .arg(painted)));
            }
        }
        for (qsizetype i = 0; i < buttons.size(); ++i)
            for (qsizetype j = i + 1; j < buttons.size(); ++j)
                if (buttons[i]->toolTip() != buttons[j]->toolTip())
                    QVERIFY2(Picture(buttons[i], 24) != Picture(buttons[j], 24),
                             qPrintable(buttons[i]->toolTip() + " / " + buttons[j]->toolTip()));
    }
};

ZR_GUI_TEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
