#include "GuiTestMain.h"
#include "MainWindow.h"
#include "SketchPadWidget.h"
#include "app/AppContext.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <memory>

using namespace zr;
using namespace zr::gui;

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void opensWithAnEmptySketchPad() {
        ScriptedMessageHost host;
        AppContext context(host);
        MainWindow window(context);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("Zorurad"));

        SketchPadWidget* pad = window.NewSketchPad();
        QVERIFY(pad);
        QCOMPARE(window.MdiArea()->subWindowList().size(), 1);
        QCOMPARE(pad->windowTitle(), QStringLiteral("noname.DTA"));
        QCOMPARE(context.Windows().Count(), 1);
        QCOMPARE(pad->Window().MyIndex, 1);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!pad->grab().isNull());
    }

    void closingASketchPadLeavesTheWindowListAndRenumbers() {
        ScriptedMessageHost host;
        AppContext context(host);
        MainWindow window(context);
        SketchPadWidget* first = window.NewSketchPad();
        SketchPadWidget* second = window.NewSketchPad();
        QCOMPARE(second->Window().MyIndex, 2);
        QMdiSubWindow* sub = window.MdiArea()->subWindowList(QMdiArea::CreationOrder).first();
        QCOMPARE(sub->widget(), first);
        sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(context.Windows().Count(), 1);
        QCOMPARE(second->Window().MyIndex, 1);
        QCOMPARE(window.SketchPads().size(), 1);
    }

    void theMenuOffersNewSchemaAndExit() {
        ScriptedMessageHost host;
        AppContext context(host);
        MainWindow window(context);
        QStringList titles;
        for (QAction* a : window.menuBar()->actions()) titles << a->text();
        QCOMPARE(titles, (QStringList{"&File", "&Help"}));
    }
};

ZR_GUI_TEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
