#include "GuiTestMain.h"
#include "SketchPadWidget.h"
#include "TestShell.h"
#include "model/CheckNetwork.h"

#include <QMdiSubWindow>
#include <QTest>

using namespace zr;
using namespace zr::gui;

namespace {

int DrawnNodes(const TSketchPadWindow& w) {
    int n = 0;
    w.Document().Hash.ForEachNode([&](const THashEntry&, const TNode& node) { n += node.IsDrawnN ? 1 : 0; });
    return n;
}

// A real mouse press and release at network point (x, y) of the pad.
void Click(SketchPadWidget* pad, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    const CanvasPoint p = NetworkToPixel(pad->Window(), pad->Scroll(), x, y);
    QTest::mouseClick(pad->viewport(), button, {}, QPoint(p.x, p.y));
    QVERIFY(CheckNetwork(pad->Window().Document()).empty());
}

} // namespace

class NodeEditingTest : public QObject {
    Q_OBJECT
private slots:
    // Three nodes plotted in one view, two merged in the other, one deleted and
    // undeleted: both views show the same network.
    void twoViewsFollowEveryNodeEdit() {
        zr::gui::testing::TestShell shell({1000, 600});
        MainWindow& window = shell.window;
        SketchPadWidget* pad = window.NewSketchPad();
        QVERIFY(pad);
        SketchPadWidget* view = window.NewView();
        QVERIFY(view);
        for (SketchPadWidget* p : {pad, view}) {
            auto* sub = qobject_cast<QMdiSubWindow*>(p->parentWidget());
            sub->showNormal();
            sub->resize(420, 320);
        }
        QCoreApplication::processEvents();

        window.SetButtons(nodeplotmode, pad, true);
        for (int x : {40, 120, 200}) {
            Click(pad, x, 60);
            Click(pad, x, 60, Qt::RightButton);
        }
        QCOMPARE(DrawnNodes(view->Window()), 3);
        QVERIFY(!view->Window().File.AllowClose);

        window.SetButtons(nodemerge, view, true);
        Click(view, 120, 60);
        Click(view, 200, 60);
        QCOMPARE(DrawnNodes(pad->Window()), 2);

        window.SetButtons(nodedeletemode, pad, true);
        Click(pad, 40, 60);
        QCOMPARE(DrawnNodes(view->Window()), 1);
        pad->setFocus();
        QTest::keyClick(pad, Qt::Key_Insert);
        QCOMPARE(DrawnNodes(view->Window()), 2);

        // Both views draw the same picture of the network.
        view->SetScrollPositions(pad->ScrollPositions().x(), pad->ScrollPositions().y());
        for (SketchPadWidget* p : {pad, view}) {
            p->RefreshNetwork();
            p->viewport()->repaint();
        }
        QCOMPARE(view->Picture().size(), pad->Picture().size());
        QVERIFY(view->Picture() == pad->Picture());
        if (const QByteArray out = qgetenv("ZR_SCREENSHOT_DIR"); !out.isEmpty())
            QVERIFY(window.grab().save(QString::fromLocal8Bit(out) + "/node-editing-two-views.png"));
    }

    // Select Object drags a node with the mouse; the network is whole at every step.
    void selectObjectDragsANode() {
        zr::gui::testing::TestShell shell({800, 600});
        MainWindow& window = shell.window;
        SketchPadWidget* pad = window.NewSketchPad();
        window.SetButtons(nodeplotmode, pad, true);
        Click(pad, 50, 50);
        Click(pad, 50, 50, Qt::RightButton);
        window.SetButtons(noaction, pad, true);
        TSketchPadWindow& w = pad->Window();
        const CanvasPoint from = NetworkToPixel(w, pad->Scroll(), 50, 50);
        const CanvasPoint to = NetworkToPixel(w, pad->Scroll(), 150, 90);
        QTest::mouseClick(pad->viewport(), Qt::LeftButton, {}, QPoint(from.x, from.y)); // select
        QVERIFY(w.Edit.Selected);
        QTest::mousePress(pad->viewport(), Qt::LeftButton, {}, QPoint(from.x, from.y));
        QTest::mouseMove(pad->viewport(), QPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
        QVERIFY(CheckNetwork(w.Document()).empty());
        QTest::mouseRelease(pad->viewport(), Qt::LeftButton, {}, QPoint(to.x, to.y));
        QCOMPARE(w.Edit.Selected->x_cent, 150);
        QCOMPARE(w.Edit.Selected->y_cent, 90);
        QVERIFY(CheckNetwork(w.Document()).empty());
    }
};

ZR_GUI_TEST_MAIN(NodeEditingTest)
#include "NodeEditingTest.moc"
