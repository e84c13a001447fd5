#include "SketchPadWidget.h"
#include "GuiTestMain.h"
#include "app/AppContext.h"

#include <QScrollBar>

using namespace zr;
using namespace zr::gui;

namespace {

int NonWhite(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
}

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
        const QImage first = pad.Picture();
        QCOMPARE(first.size(), pad.viewport()->size());
        QVERIFY(NonWhite(first) > 100);
        // At 1:1 the sample (3221 units) is wider than the window.
        QVERIFY(pad.horizontalScrollBar()->maximum() > 0);

        pad.horizontalScrollBar()->setValue(400);
        pad.grab();
        QVERIFY(pad.Picture() != first);

        pad.SetZoomState(1); // 1:72: the whole network fits
        pad.grab();
        QCOMPARE(pad.horizontalScrollBar()->maximum(), 0);
        QVERIFY(NonWhite(pad.Picture()) > 20);
        QCOMPARE(window->ViewportFactor, 4.0 / 288);
    }
};

ZR_GUI_TEST_MAIN(SketchPadWidgetTest)
#include "SketchPadWidgetTest.moc"
