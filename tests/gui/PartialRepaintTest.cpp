#include "GuiTestMain.h"
#include "SketchPadWidget.h"
#include "TestShell.h"
#include "model/CheckNetwork.h"
#include "sketch/Labels.h"

#include <QDir>
#include <QMdiSubWindow>
#include <QTest>
#include <array>
#include <utility>

using namespace zr;
using namespace zr::gui;

namespace {

// A real mouse press and release at network point (x, y) of the pad.
void Click(SketchPadWidget* pad, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    const CanvasPoint p = NetworkToPixel(pad->Window(), pad->Scroll(), x, y);
    QTest::mouseClick(pad->viewport(), button, {}, QPoint(p.x, p.y));
}

// Pixels where two pictures of one size differ.
int Differences(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

} // namespace

class PartialRepaintTest : public QObject {
    Q_OBJECT

    // Paints what the last edit left to repaint, which must be drawn in pieces (and
    // not whole), and compares the picture with a whole redraw, pixel for pixel.
    static void ExpectPiecesMatchAWholeRedraw(SketchPadWidget* pad, int wholeBefore, int piecesBefore,
                                              const char* what) {
        QVERIFY2(CheckNetwork(pad->Window().Document()).empty(), what);
        pad->viewport()->repaint();
        QVERIFY2(pad->PiecePaints() > piecesBefore, what);
        QVERIFY2(pad->WholePaints() == wholeBefore, what);
        const QImage partial = pad->Picture().copy();
        pad->RefreshNetwork();
        pad->viewport()->repaint();
        const int differ = Differences(partial, pad->Picture());
        if (differ != 0) {
            const QByteArray out = qgetenv("ZR_SCREENSHOT_DIR");
            const QString dir = out.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(out);
            partial.save(dir + "/partial-repaint-pieces.png");
            pad->Picture().save(dir + "/partial-repaint-whole.png");
        }
        QVERIFY2(differ == 0, qPrintable(QString("%1: %2 pixels differ").arg(what).arg(differ)));
    }

private slots:
    // Node and link edits made with the mouse and keys, with node and link labels on
    // (some carried far from their nodes), each repainted in pieces that leave the
    // picture exactly as a whole redraw draws it.
    void everyEditRepaintsOnlyItsDamage() {
        zr::gui::testing::TestShell shell({1100, 800});
        MainWindow& window = shell.window;
        SketchPadWidget* pad = window.NewSketchPad();
        QVERIFY(pad);
        auto* sub = qobject_cast<QMdiSubWindow*>(pad->parentWidget());
        sub->showNormal();
        sub->resize(760, 600);
        TSketchPadWindow& w = pad->Window();
        // Serial numbers on nodes, names on links, both with two lines where they can.
        TLabelSettings& labels = w.Settings.Labels;
        labels.labelnodes[0] = {kLabelSerial, kLabelName};
        labels.labellinks[0] = {kLabelName, 0};
        labels.LinkLabelPosition = 5;
        labels.NodeLabelLength = 8;
        labels.LinkLabelLength = 10;
        w.Templates.InitialNode.alabel = "Node";
        w.Templates.InitialLinkRecord.alabel = "Main St";
        // A drawing area that holds every edit below: no edit grows it.
        w.XMin = w.YMin = 0;
        w.XMax = 1400;
        w.YMax = 1000;
        w.XScroll = w.YScroll = 10;
        pad->SetZoomState(13);
        QCoreApplication::processEvents();
        pad->viewport()->repaint();
        auto step = [&](const char* what, auto&& edit) {
            const int whole = pad->WholePaints(), pieces = pad->PiecePaints();
            edit();
            ExpectPiecesMatchAWholeRedraw(pad, whole, pieces, what);
            return !QTest::currentTestFailed();
        };

        window.SetButtons(nodeplotmode, pad, true);
        const std::pair<int, int> nodes[] = {{120, 140}, {320, 150}, {220, 280}};
        for (auto [x, y] : nodes) {
            step("plot a node", [&] {
                Click(pad, x, y);
                Click(pad, x, y, Qt::RightButton);
            });
        }
        // This node's label is carried away to the upper right, below its anchor.
        w.Templates.InitialNode.EditFormat()->XOffset = 60;
        w.Templates.InitialNode.EditFormat()->YOffset = -40;
        w.Templates.InitialNode.EditFormat()->Place = 4;
        step("plot a node whose label lies far from it", [&] {
            Click(pad, 380, 320);
            Click(pad, 380, 320, Qt::RightButton);
        });

        window.SetButtons(linkplotmode, pad, true);
        const std::array<int, 4> links[] = {{120, 140, 320, 150}, {320, 150, 220, 280}, {220, 280, 380, 320}};
        for (const auto& l : links) {
            step("plot a link", [&] {
                Click(pad, l[0], l[1]);
                Click(pad, l[2], l[3]);
            });
            // A daisy chain goes on from the second node: start afresh.
            window.SetButtons(linkplotmode, pad, true);
        }

        // Select Object: drag the far-labelled node, then nudge it with an arrow key.
        window.SetButtons(noaction, pad, true);
        const CanvasPoint from = NetworkToPixel(w, pad->Scroll(), 380, 320);
        const CanvasPoint to = NetworkToPixel(w, pad->Scroll(), 420, 260);
        QTest::mouseClick(pad->viewport(), Qt::LeftButton, {}, QPoint(from.x, from.y));
        QVERIFY(w.Edit.Selected);
        step("drag a node with its links and its far label", [&] {
            QTest::mousePress(pad->viewport(), Qt::LeftButton, {}, QPoint(from.x, from.y));
            QTest::mouseMove(pad->viewport(), QPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
            QTest::mouseRelease(pad->viewport(), Qt::LeftButton, {}, QPoint(to.x, to.y));
        });
        QCOMPARE(w.Edit.Selected->x_cent, 420);
        pad->setFocus();
        step("nudge the node with an arrow key", [&] { QTest::keyClick(pad, Qt::Key_Up); });

        window.SetButtons(linkreversemode, pad, true);
        step("reverse a link", [&] {
            Click(pad, 320, 150);
            Click(pad, 120, 140);
        });
        window.SetButtons(linkdeletemode, pad, true);
        step("delete a link", [&] {
            Click(pad, 320, 150);
            Click(pad, 220, 280);
        });
        window.SetButtons(nodedeletemode, pad, true);
        step("delete a node with its links", [&] { Click(pad, 220, 280); });
        pad->setFocus();
        step("undelete it with Insert", [&] { QTest::keyClick(pad, Qt::Key_Insert); });

        if (const QByteArray out = qgetenv("ZR_SCREENSHOT_DIR"); !out.isEmpty())
            QVERIFY(pad->Picture().save(QString::fromLocal8Bit(out) + "/partial-repaint.png"));
    }

    // A change that reaches over most of the view, and a scroll, redraw the whole
    // picture.
    void largeChangesAndScrollsRedrawEverything() {
        zr::gui::testing::TestShell shell({800, 600});
        MainWindow& window = shell.window;
        SketchPadWidget* pad = window.NewSketchPad();
        auto* sub = qobject_cast<QMdiSubWindow*>(pad->parentWidget());
        sub->showNormal();
        sub->resize(700, 500);
        QCoreApplication::processEvents();
        TSketchPadWindow& w = pad->Window();
        w.XMin = w.YMin = 0;
        w.XMax = 3000;
        w.YMax = 3000;
        w.XScroll = w.YScroll = 10;
        pad->SetZoomState(13);
        pad->viewport()->repaint();
        window.SetButtons(nodeplotmode, pad, true);
        for (int x : {20, 600}) {
            Click(pad, x, 30);
            Click(pad, x, 30, Qt::RightButton);
        }
        pad->viewport()->repaint();
        int whole = pad->WholePaints();
        window.SetButtons(linkplotmode, pad, true);
        Click(pad, 20, 30);
        Click(pad, 600, 30);
        pad->viewport()->repaint();
        QCOMPARE(pad->WholePaints(), whole); // a thin strip: pieces
        window.SetButtons(noaction, pad, true);
        const CanvasPoint from = NetworkToPixel(w, pad->Scroll(), 600, 30);
        const CanvasPoint to = NetworkToPixel(w, pad->Scroll(), 590, 400);
        QTest::mouseClick(pad->viewport(), Qt::LeftButton, {}, QPoint(from.x, from.y));
        QTest::mousePress(pad->viewport(), Qt::LeftButton, {}, QPoint(from.x, from.y));
        QTest::mouseMove(pad->viewport(), QPoint(to.x, to.y));
        QTest::mouseRelease(pad->viewport(), Qt::LeftButton, {}, QPoint(to.x, to.y));
        QCOMPARE(w.Edit.Selected->y_cent, 400);
        pad->viewport()->repaint();
        QCOMPARE(pad->WholePaints(), whole + 1); // the link's box covers most of the view
        whole = pad->WholePaints();
        pad->SetScrollPositions(40, 40);
        pad->viewport()->repaint();
        QCOMPARE(pad->WholePaints(), whole + 1);
    }
};

ZR_GUI_TEST_MAIN(PartialRepaintTest)
#include "PartialRepaintTest.moc"
