// Select Object picks a legend with the mouse and drags it by its marker: the outline
// follows over the picture, the network picture is drawn anew only after the release.
#include "GuiTestMain.h"
#include "SketchPadWidget.h"
#include "TestShell.h"
#include "edit/EditState.h"
#include "sketch/Legends.h"

#include <QMdiSubWindow>
#include <QTest>

using namespace zr;
using namespace zr::gui;

namespace {

QPoint Pixel(SketchPadWidget* pad, int x, int y) {
    const CanvasPoint p = NetworkToPixel(pad->Window(), pad->Scroll(), x, y);
    return {p.x, p.y};
}

// Whether the widget shows anything over the network picture.
bool ShowsOverlay(SketchPadWidget* pad) {
    pad->viewport()->repaint();
    return pad->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32) !=
           pad->Picture().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class DecorationDragTest : public QObject {
    Q_OBJECT
private slots:
    void dragsALegendByItsMarker() {
        zr::gui::testing::TestShell shell({800, 600});
        MainWindow& window = shell.window;
        SketchPadWidget* pad = window.NewSketchPad();
        QVERIFY(pad);
        TSketchPadWindow& w = pad->Window();
        w.Document().NodeDef.Type(1).ename = "Zone";
        w.Settings.nodeentitylegend[1] = true;
        w.Settings.wd.anodelegend = {{}, 0, 0, 60, 40, false, true};
        window.SetButtons(noaction, pad, true);
        QVERIFY(QTest::qWaitForWindowExposed(pad));
        pad->RefreshNetwork();
        pad->viewport()->repaint();
        const TDrawnBox drawn = w.Decorations[decorationNodeLegend];
        QVERIFY(drawn.IsThere);
        QVERIFY(!ShowsOverlay(pad));

        // A click inside the box selects it: its marker stands on the anchor.
        QTest::mouseClick(pad->viewport(), Qt::LeftButton, {}, Pixel(pad, drawn.bounds.right - 3, 50));
        QCOMPARE(EditStateOf(w).ActiveObject, int(decorationNodeLegend));
        QVERIFY(ShowsOverlay(pad));
        pad->GenerateHint();
        QCOMPARE(pad->HintText(), QString()); // the mouse is not on the marker

        // Dragging the marker: the picture of the network stays as it was drawn.
        const qint64 before = pad->Picture().cacheKey();
        const QImage picture = pad->Picture().copy();
        QTest::mousePress(pad->viewport(), Qt::LeftButton, {}, Pixel(pad, 60, 40));
        QTest::mouseMove(pad->viewport(), Pixel(pad, 160, 90));
        pad->viewport()->repaint();
        QCOMPARE(pad->Picture().cacheKey(), before);
        QCOMPARE(w.Settings.wd.anodelegend.x, 60);
        QVERIFY(w.File.AllowClose);
        const auto marker = DecorationMarker(w);
        QVERIFY(marker && marker->dragging);
        QCOMPARE(marker->x, 160);
        QCOMPARE(marker->y, 90);
        if (const QByteArray out = qgetenv("ZR_SCREENSHOT_DIR"); !out.isEmpty())
            QVERIFY(pad->viewport()->grab().save(QString::fromLocal8Bit(out) + "/legend-drag.png"));

        // The release moves the legend once and marks the window changed; the next
        // paint draws it at its new place.
        QTest::mouseRelease(pad->viewport(), Qt::LeftButton, {}, Pixel(pad, 200, 100));
        QCOMPARE(w.Settings.wd.anodelegend.x, 200);
        QCOMPARE(w.Settings.wd.anodelegend.y, 100);
        QVERIFY(!w.File.AllowClose);
        pad->viewport()->repaint();
        QVERIFY(pad->Picture() != picture);
        QCOMPARE(w.Decorations[decorationNodeLegend].bounds.left, drawn.bounds.left + 140);

        // A lost mouse grab ends a drag as a release where the mouse was last seen.
        QTest::mousePress(pad->viewport(), Qt::LeftButton, {}, Pixel(pad, 200, 100));
        QTest::mouseMove(pad->viewport(), Pixel(pad, 120, 70));
        QEvent ungrab(QEvent::UngrabMouse);
        QCoreApplication::sendEvent(pad->viewport(), &ungrab);
        QVERIFY(!Dragging(w));
        QCOMPARE(w.Settings.wd.anodelegend.x, 120);
        QCOMPARE(w.Settings.wd.anodelegend.y, 70);
    }
};

ZR_GUI_TEST_MAIN(DecorationDragTest)
#include "DecorationDragTest.moc"
