/*
 * Checks the sketch pad widget on a shown 400 by 300 pad holding the sample network: drawing,
 * scrolling, zooming, keyboard cursor moves, overlays and mouse drags. The Pad fixture builds the
 * message host, context, window and widget in that order, and records the StatusText and
 * MarkedChanged signals so tests can read the latest status per panel and count change marks.
 * Tests compare the kept picture from Picture() with what the viewport actually shows, so marks
 * drawn only on screen can be told apart from the drawing itself.
 */
#include "SketchPadWidget.h"
#include "GuiTestMain.h"
#include "app/AppContext.h"
#include "edit/EditState.h"

#include <QAction>
#include <QCursor>
#include <QScrollBar>
#include <QSignalSpy>

using namespace zr;
using namespace zr::gui;

namespace {

// Counts pixels whose RGB part is not pure white; the alpha byte is masked off so it cannot affect
// the count.
int NonWhite(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
}

// A shown 400 by 300 pad with the sample network.
struct Pad {
    // Member order matters: each member is built from the ones declared before it, and the spies
    // need the pad to exist.
    ScriptedMessageHost host;
    AppContext context{host};
    TSketchPadWindow* window = context.NewWindow();
    SketchPadWidget pad{context, *window};
    QSignalSpy status{&pad, &SketchPadWidget::StatusText};
    QSignalSpy changed{&pad, &SketchPadWidget::MarkedChanged};
    bool exposed = false;

    Pad() {
        pad.setAttribute(Qt::WA_DeleteOnClose, false);
        pad.resize(400, 300);
        pad.show();
        // The file is opened only when the window was exposed, and `exposed` records both results
        // for the tests to check.
        exposed = QTest::qWaitForWindowExposed(&pad) && pad.OpenFile(ZR_SOURCE_DIR "/samples/sample.dta");
        // grab() forces a paint so the kept picture exists before any test reads it.
        pad.grab();
    }
    // Walks the recorded signals from newest to oldest and returns the text of the latest one for
    // the given panel, or an empty string if none was sent.
    QString LastStatus(int panel) const {
        for (auto it = status.crbegin(); it != status.crend(); ++it)
            if ((*it)[0].toInt() == panel) return (*it)[1].toString();
        return {};
    }
    // Reads back what the viewport shows, converted to RGB32 so it can be compared with the kept
    // picture.
    QImage Shown() { return pad.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

} // namespace

class SketchPadWidgetTest : public QObject {
    Q_OBJECT
private slots:
    // The widget draws the network it opened, follows the scroll bars and zoom, and
    // keeps its picture between paints that change nothing.
    void drawsTheNetworkAndFollowsScrollAndZoom() {
        ScriptedMessageHost host;
        AppContext context(host);
        TSketchPadWindow* window = context.NewWindow();
        SketchPadWidget pad(context, *window);
        pad.setAttribute(Qt::WA_DeleteOnClose, false);
        pad.resize(400, 300);
        pad.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pad));
        QVERIFY(pad.OpenFile(ZR_SOURCE_DIR "/samples/sample.dta"));
        pad.grab();
        // The kept picture matches the viewport size and holds more than 100 non-white pixels
        // after the sample is drawn.
        const QImage first = pad.Picture();
        QCOMPARE(first.size(), pad.viewport()->size());
        QVERIFY(NonWhite(first) > 100);
        // At 1:1 the sample (3221 units) is wider than the window.
        QVERIFY(pad.horizontalScrollBar()->maximum() > 0);

        pad.horizontalScrollBar()->setValue(400);
        pad.grab();
        // Scrolling makes the next paint produce a different kept picture.
        QVERIFY(pad.Picture() != first);

        pad.SetZoomState(1); // 1:72: the whole network fits
        pad.grab();
        QCOMPARE(pad.horizontalScrollBar()->maximum(), 0);
        QVERIFY(NonWhite(pad.Picture()) > 20);
        QCOMPARE(window->Screen.ViewportFactor, 4.0 / 288);
    }

    // Home, End and the page keys scroll; arrows move the drawing cursor in the
    // plot-cursor modes; Ctrl+arrows add drawing space.
    void keysScrollMoveTheCursorAndAddSpace() {
        Pad p;
        QVERIFY(p.exposed);
        TSketchPadWindow& w = *p.window;
        QScrollBar* h = p.pad.horizontalScrollBar();
        QScrollBar* v = p.pad.verticalScrollBar();
        const int width = p.pad.viewport()->width(), height = p.pad.viewport()->height();
        struct Case {
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            int h, v; // expected scroll positions, -1: the largest
        };
        // The cases run in order, each starting from the position left by the one before it; -1
        // stands for the scroll bar's maximum.
        const Case cases[] = {
            {Qt::Key_End, {}, -1, -1},         {Qt::Key_Home, {}, 0, 0},
            {Qt::Key_PageDown, {}, 0, height}, {Qt::Key_PageDown, Qt::ShiftModifier, width, height},
            {Qt::Key_PageUp, {}, width, 0},
        };
        for (const Case& c : cases) {
            QTest::keyClick(&p.pad, c.key, c.mods);
            QCOMPARE(h->value(), c.h < 0 ? h->maximum() : c.h);
            QCOMPARE(v->value(), c.v < 0 ? v->maximum() : c.v);
        }

        // Arrow keys move the drawing cursor only in plot-cursor modes, so the mode is set and the
        // widget is told of the change.
        SetMode(p.pad.Window(), nodeplotmode);

        p.pad.ModeChanged(noaction, nodeplotmode);
        const std::int32_t x = w.CurPosX, y = w.CurPosY;
        QTest::keyClick(&p.pad, Qt::Key_Right);
        QTest::keyClick(&p.pad, Qt::Key_Up);
        // Each arrow moves the cursor by the context's snap distance, and Up lowers Y.
        QCOMPARE(w.CurPosX, x + p.context.SnapDistance);
        QCOMPARE(w.CurPosY, y - p.context.SnapDistance);
        // Status panel 0 shows the cursor position as "x,y".
        QCOMPARE(p.LastStatus(0), QString("%1,%2").arg(w.CurPosX).arg(w.CurPosY));

        const std::int32_t xmin = w.XMin, xmax = w.XMax, ymax = w.YMax;
        const int range = h->maximum();
        // Each Ctrl+arrow widens the drawing by 80 units on that side, so the left and right
        // presses together add 160 to the horizontal scroll range.
        QTest::keyClick(&p.pad, Qt::Key_Left, Qt::ControlModifier);
        QTest::keyClick(&p.pad, Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(&p.pad, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(w.XMax, xmax + 80);
        QCOMPARE(w.XMin, xmin - 80);
        QCOMPARE(w.YMax, ymax + 80);
        QCOMPARE(h->maximum(), range + 160);
        // Adding space does not move the drawing cursor.
        QCOMPARE(w.CurPosX, x + p.context.SnapDistance);
    }

    // The zoom items follow every way of zooming, one ticked at a time, and a pending
    // zoom click zooms at the clicked point.
    void zoomItemsFollowTheZoom() {
        Pad p;
        QVERIFY(p.exposed);
        // Lists the 1-based positions of the checked zoom actions, so a single value means exactly
        // one item is ticked.
        auto ticked = [&] {
            QList<int> states;
            for (int i = 0; i < p.pad.ZoomActions().size(); ++i)
                if (p.pad.ZoomActions()[i]->isChecked()) states.push_back(i + 1);
            return states;
        };
        QSignalSpy zoomed(&p.pad, &SketchPadWidget::ZoomChanged);
        QCOMPARE(p.pad.ZoomActions().size(), 18);
        QCOMPARE(p.pad.ZoomActions()[3]->text(), QString("1.24"));
        QCOMPARE(ticked(), QList<int>{13});
        // Triggering action index 11 sets zoom state 12, and status panel 2 shows its ratio.
        p.pad.ZoomActions()[11]->trigger();
        QCOMPARE(p.window->ZoomState, 12);
        QCOMPARE(ticked(), QList<int>{12});
        QCOMPARE(p.LastStatus(2), QString("3:4"));

        p.pad.SetZoomClick(true);
        QVERIFY(p.window->Screen.NextClickIsInZoom);
        // With a zoom click pending, a click at the viewport centre zooms in one step to state 13
        // and clears the pending flag.
        QTest::mouseClick(p.pad.viewport(), Qt::LeftButton, {}, QPoint(200, 150));
        QVERIFY(!p.window->Screen.NextClickIsInZoom);
        QCOMPARE(p.window->ZoomState, 13);
        QCOMPARE(ticked(), QList<int>{13});
        // Each of these calls lowers the state by one here, taking it from 13 to 11, and the
        // ticked item and ZoomChanged follow.
        p.pad.ZoomToPoint(0, 0, true);
        p.pad.ZoomToPoint(0, 0, true);
        QCOMPARE(ticked(), QList<int>{11});
        QCOMPARE(p.LastStatus(2), QString("1:2"));
        QCOMPARE(zoomed.last()[0].toInt(), 11);
    }

    // The drawing cursor and the margin outline are drawn over the picture on the
    // screen, never into the kept picture.
    void transientMarksStayOutOfThePicture() {
        Pad p;
        QVERIFY(p.exposed);
        const QImage picture = p.pad.Picture();
        // With nothing extra on screen, the viewport shows exactly the kept picture.
        QCOMPARE(p.Shown(), picture);
        SetMode(p.pad.Window(), nodeplotmode);
        p.pad.ModeChanged(noaction, nodeplotmode);
        QImage shown = p.Shown();
        // The drawing cursor changes what is shown, while the kept picture stays as it was.
        QVERIFY(shown != picture);
        QCOMPARE(p.pad.Picture(), picture);
        SetMode(p.pad.Window(), noaction);
        p.pad.ModeChanged(nodeplotmode, noaction);
        // The margin outline is also drawn only on screen, and toggling it off again restores the
        // plain picture.
        p.pad.ToggleShowMargins();
        shown = p.Shown();
        QVERIFY(shown != picture);
        QCOMPARE(p.pad.Picture(), picture);
        p.pad.ToggleShowMargins();
        QCOMPARE(p.Shown(), picture);
    }

    // The margin handles and the placement frame follow the mouse; their release and
    // the removal of a background mark the network changed.
    void draggingHandlesMarksTheNetworkChanged() {
        Pad p;
        QVERIFY(p.exposed);
        TSketchPadWindow& w = *p.window;
        QVERIFY(w.File.AllowClose);
        p.pad.ToggleShowMargins();
        // Forces a paint so the margin bars have been placed before their rectangles are read.
        p.Shown();
        const TRect bar = p.pad.MarginBars().TopBar;
        const double imageLeft = w.Settings.ImageLeft;
        const QPoint at(bar.left + 4, bar.top + 4);
        QTest::mousePress(p.pad.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseMove(p.pad.viewport(), at + QPoint(-48, 0));
        QTest::mouseRelease(p.pad.viewport(), Qt::LeftButton, {}, at + QPoint(-48, 0));
        // Dragging the top bar 48 pixels left raises ImageLeft by 48 divided by the plotter scale,
        // and the bar follows by 48 pixels.
        QCOMPARE(w.Settings.ImageLeft, imageLeft + 48 / w.Settings.plotterscale);
        QCOMPARE(p.pad.MarginBars().TopBar.left, bar.left - 48);
        QVERIFY(!w.File.AllowClose);
        QCOMPARE(p.changed.count(), 1);
        const TRect moved = p.pad.MarginBars().TopBar;
        // The cursor is placed over the moved bar so the hint describes the margins at that point.
        QCursor::setPos(p.pad.viewport()->mapToGlobal(QPoint(moved.left + 4, moved.top + 4)));
        p.pad.GenerateHint();
        QCOMPARE(p.pad.HintText(),
                 QString("Image left = %1; Image down = 0.500").arg(w.Settings.ImageLeft, 0, 'f', 3));
        p.pad.ToggleShowMargins();

        // AllowClose is reset before each step, so each check sees only the change made by that
        // step.
        w.SetAllowClose(true);
        w.JpegPictures[1] = TBitmap(60, 40);
        w.Settings.Backgrounds[1].Left = w.XMin;
        w.Settings.Backgrounds[1].Top = w.YMin;
        // Places a 60 by 40 background at the drawing's top-left corner and shows its placement
        // frame.
        p.pad.PlaceBackground(false, 1);
        p.Shown();
        const TRect frame = w.Frame.FrameRect;
        const QPoint edge(frame.right - 1, (frame.top + frame.bottom) / 2);
        QTest::mousePress(p.pad.viewport(), Qt::LeftButton, {}, edge);
        QTest::mouseMove(p.pad.viewport(), edge + QPoint(60, 0));
        QTest::mouseRelease(p.pad.viewport(), Qt::LeftButton, {}, edge + QPoint(60, 0));
        // Dragging the frame's right edge 60 pixels, the bitmap's own width, gives an XScale of
        // 2.0 in this setup.
        QCOMPARE(w.Settings.Backgrounds[1].XScale, 2.0);
        QVERIFY(!w.File.AllowClose);
        QCOMPARE(p.changed.count(), 2);

        w.SetAllowClose(true);
        // Delete removes the placed background, hides its frame and marks the network changed for
        // the third time.
        QTest::keyClick(&p.pad, Qt::Key_Delete);
        QVERIFY(!w.JpegPictures[1]);
        QVERIFY(!w.Frame.FrameIsVisible);
        QVERIFY(!w.File.AllowClose);
        QCOMPARE(p.changed.count(), 3);
    }
};

ZR_GUI_TEST_MAIN(SketchPadWidgetTest)
#include "SketchPadWidgetTest.moc"
