/*
 * Qt Test cases drive the sketch pad with simulated mouse and key events and check the network
 * document after the edits. Each test builds its own TestShell and picks an editing mode for one
 * pad through SetButtons. It then clicks at network coordinates through Click, which checks with
 * CheckNetwork after every click that the network has no problems. Tests that open a second view
 * of the same network check node counts through the other view's window. Both views are then
 * redrawn at the same scroll position, and their pictures are compared.
 */
#include "GuiTestMain.h"
#include "SketchPadWidget.h"
#include "TestShell.h"
#include "model/CheckNetwork.h"

#include <QMdiSubWindow>
#include <QTest>
#include <utility>

using namespace zr;
using namespace zr::gui;

namespace {

// Counts nodes with IsDrawnN set by walking every hash entry of the window's document, so nodes
// that exist but are not drawn are left out.
int DrawnNodes(const TSketchPadWindow& w) {
    int n = 0;
    w.Document().Hash.ForEachNode([&](const THashEntry&, const TNode& node) { n += node.IsDrawnN ? 1 : 0; });
    return n;
}

// A real mouse press and release at network point (x, y) of the pad.
void Click(SketchPadWidget* pad, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    // Network coordinates are mapped to viewport pixels with the pad's current scroll, so the same
    // (x, y) hits the same network point however the pad is scrolled.
    const CanvasPoint p = NetworkToPixel(pad->Window(), pad->Scroll(), x, y);
    QTest::mouseClick(pad->viewport(), button, {}, QPoint(p.x, p.y));
    // A click that leaves the network with any reported problem fails here, so each step of a test
    // is checked and not just the end state.
    QVERIFY(CheckNetwork(pad->Window().Document()).empty());
}

// A new network in one window and a second view of it, side by side.
std::pair<SketchPadWidget*, SketchPadWidget*> TwoViews(MainWindow& window) {
    SketchPadWidget* pad = window.NewSketchPad();
    // The view is only requested when the pad exists; a null entry is skipped by the loop below,
    // and callers check both pointers.
    SketchPadWidget* view = pad ? window.NewView() : nullptr;
    for (SketchPadWidget* p : {pad, view}) {
        if (!p) continue;
        // Each widget sits in an MDI subwindow; it is restored to normal and given a fixed 420 by
        // 320 size so both views have the same viewport for picture comparison.
        auto* sub = qobject_cast<QMdiSubWindow*>(p->parentWidget());
        sub->showNormal();
        sub->resize(420, 320);
    }
    // Pending show and resize events are handled before any pixel position is computed from the
    // new geometry.
    QCoreApplication::processEvents();
    return {pad, view};
}

// Both views scrolled alike and drawn anew, for their pictures to be compared.
void DrawAlike(SketchPadWidget* pad, SketchPadWidget* view) {
    // The view takes the pad's scroll offsets, so the same network area maps to the same pixels in
    // both pictures.
    view->SetScrollPositions(pad->ScrollPositions().x(), pad->ScrollPositions().y());
    for (SketchPadWidget* p : {pad, view}) {
        p->RefreshNetwork();
        // Repaints at once rather than scheduling a later update, so Picture reflects the
        // refreshed network when it is read right after.
        p->viewport()->repaint();
    }
}

} // namespace

// Each private slot is run by Qt Test as a separate case and creates its own shell and windows, so
// no state carries over between cases.
class NodeEditingTest : public QObject {
    Q_OBJECT
private slots:
    // Three nodes plotted in one view, two merged in the other, one deleted and
    // undeleted: both views show the same network.
    void twoViewsFollowEveryNodeEdit() {
        zr::gui::testing::TestShell shell({1000, 600});
        MainWindow& window = shell.window;
        const auto [pad, view] = TwoViews(window);
        QVERIFY(pad && view);

        window.SetButtons(nodeplotmode, pad, true);
        // Each node is plotted with a left click and confirmed with a right click at the same
        // point, which gives three nodes at y = 60.
        for (int x : {40, 120, 200}) {
            Click(pad, x, 60);
            Click(pad, x, 60, Qt::RightButton);
        }
        // The count is read through the other view, so it shows the plots made in the pad reached
        // the shared document.
        QCOMPARE(DrawnNodes(view->Window()), 3);
        // After the plots, AllowClose is false when seen from the view's window.
        QVERIFY(!view->Window().File.AllowClose);

        window.SetButtons(nodemerge, view, true);
        // Merging picks the node at 120 and then the one at 200, so three drawn nodes become two.
        Click(view, 120, 60);
        Click(view, 200, 60);
        QCOMPARE(DrawnNodes(pad->Window()), 2);

        window.SetButtons(nodedeletemode, pad, true);
        // Deleting the node at 40 leaves one drawn node; Insert on the focused pad brings it back
        // to two.
        Click(pad, 40, 60);
        QCOMPARE(DrawnNodes(view->Window()), 1);
        pad->setFocus();
        QTest::keyClick(pad, Qt::Key_Insert);
        QCOMPARE(DrawnNodes(view->Window()), 2);

        // Both views draw the same picture of the network.
        DrawAlike(pad, view);
        // Sizes are compared first so a size mismatch is reported clearly before the full picture
        // comparison.
        QCOMPARE(view->Picture().size(), pad->Picture().size());
        QVERIFY(view->Picture() == pad->Picture());
        // A screenshot is saved only when ZR_SCREENSHOT_DIR is set and not empty.
        if (const QByteArray out = qgetenv("ZR_SCREENSHOT_DIR"); !out.isEmpty())
            QVERIFY(window.grab().save(QString::fromLocal8Bit(out) + "/node-editing-two-views.png"));
    }

    // Select Object drags a node with the mouse; the network is whole at every step.
    // A merge made in one view is undone and redone from the other with the keys;
    // both views follow, and the Edit menu names the command.
    void undoAndRedoAMergeInTwoViews() {
        zr::gui::testing::TestShell shell({1000, 600});
        MainWindow& window = shell.window;
        const auto [pad, view] = TwoViews(window);
        QVERIFY(pad && view);
        window.SetButtons(nodeplotmode, pad, true);
        for (int x : {60, 160}) {
            Click(pad, x, 60);
            Click(pad, x, 60, Qt::RightButton);
        }
        window.SetButtons(nodemerge, view, true);
        Click(view, 60, 60);
        Click(view, 160, 60);
        QCOMPARE(DrawnNodes(pad->Window()), 1);

        // Finds the window action bound to Ctrl+Z and returns its text, including the & mnemonic,
        // or an empty string if no action has that shortcut.
        auto undoText = [&] {
            for (QAction* a : window.actions())
                if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_Z)) return a->text();
            return QString();
        };
        QCOMPARE(undoText(), QStringLiteral("&Undo Node Merge"));
        // The window is activated and the pad focused so the key clicks below reach the pad's
        // shortcuts.
        window.activateWindow();
        pad->setFocus();
        QTest::keyClick(pad, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(DrawnNodes(view->Window()), 2);
        QVERIFY(CheckNetwork(view->Window().Document()).empty());
        // After the merge is undone, the undo action names the previous command, the plot.
        QCOMPARE(undoText(), QStringLiteral("&Undo Node Plot"));
        // Ctrl+Shift+Z redoes the merge (one node); then Ctrl+Z followed by Ctrl+Y undoes and
        // redoes it again, so both redo keys are exercised.
        QTest::keyClick(pad, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(DrawnNodes(view->Window()), 1);
        QTest::keyClick(pad, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(pad, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(DrawnNodes(pad->Window()), 1);
        QVERIFY(CheckNetwork(pad->Window().Document()).empty());

        // Both views draw the same picture of the network.
        DrawAlike(pad, view);
        QVERIFY(view->Picture() == pad->Picture());
        if (const QByteArray out = qgetenv("ZR_SCREENSHOT_DIR"); !out.isEmpty())
            QVERIFY(window.grab().save(QString::fromLocal8Bit(out) + "/undo-merge-two-views.png"));
    }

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
        // In noaction mode, the first click only selects the node under the cursor; the drag comes
        // after it.
        QTest::mouseClick(pad->viewport(), Qt::LeftButton, {}, QPoint(from.x, from.y)); // select
        QVERIFY(w.Edit.Selected);
        QTest::mousePress(pad->viewport(), Qt::LeftButton, {}, QPoint(from.x, from.y));
        // The move goes to the pixel midway between start and end, so the network is checked while
        // the drag is still in progress.
        QTest::mouseMove(pad->viewport(), QPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
        QVERIFY(CheckNetwork(w.Document()).empty());
        QTest::mouseRelease(pad->viewport(), Qt::LeftButton, {}, QPoint(to.x, to.y));
        // The node's centre lands on the release point in network units, (150, 90).
        QCOMPARE(w.Edit.Selected->x_cent, 150);
        QCOMPARE(w.Edit.Selected->y_cent, 90);
        QVERIFY(CheckNetwork(w.Document()).empty());
    }

    // A link reversed, split and spliced in one view shows the same in the other.
    void twoViewsFollowEveryLinkEdit() {
        zr::gui::testing::TestShell shell({1000, 600});
        MainWindow& window = shell.window;
        SketchPadWidget* pad = window.NewSketchPad();
        // Unlike TwoViews, no null check is made here; the loop dereferences both widgets
        // directly.
        SketchPadWidget* view = window.NewView();
        for (SketchPadWidget* p : {pad, view}) {
            auto* sub = qobject_cast<QMdiSubWindow*>(p->parentWidget());
            sub->showNormal();
            sub->resize(420, 320);
        }
        QCoreApplication::processEvents();
        window.SetButtons(nodeplotmode, pad, true);
        for (int x : {40, 240}) {
            Click(pad, x, 60);
            Click(pad, x, 60, Qt::RightButton);
        }
        window.SetButtons(linkplotmode, pad, true);
        Click(pad, 40, 60);
        Click(pad, 240, 60);
        TSketchPadWindow& w = view->Window();
        // Searches the view's document for a node at (x, 60) and returns it, or nullptr when
        // nothing is hit.
        auto linkFrom = [&](int x) {
            TNode* n = nullptr;
            TShapePoint* s = nullptr;
            const bool hit = w.Document().Hash.SearchMe(w, n, s, x, 60, true, false);
            return hit ? n : nullptr;
        };
        // Reverse in the view: 240 becomes the A end.
        window.SetButtons(linkreversemode, view, true);
        // Reversal picks the node at 240 first and then the one at 40; afterwards, the node at 240
        // has one link, which is marked as its A end.
        Click(view, 240, 60);
        zr::gui::testing::Shot(view, "anchor-picked");
        Click(view, 40, 60);
        TNode* a = linkFrom(240);
        QVERIFY(a && a->LinkList.Count() == 1 && a->LinkList.At(0)->IsAEnd);
        // Split in the pad with a node at (140, 100).
        window.SetButtons(linksplitmode, pad, true);
        // After both link ends are picked, the pad switches to nodelinkplot so the new node can be
        // plotted; the left and right click at (140, 100) plot it, and the mode returns to
        // linksplitmode.
        Click(pad, 240, 60);
        Click(pad, 40, 60);
        QCOMPARE(int(pad->Window().Edit.currentmode), int(nodelinkplot));
        Click(pad, 140, 100);
        Click(pad, 140, 100, Qt::RightButton);
        QCOMPARE(int(pad->Window().Edit.currentmode), int(linksplitmode));
        QCOMPARE(DrawnNodes(w), 3);
        // Splice the new node away in the view.
        window.SetButtons(linkfusemode, view, true);
        const CanvasPoint p = NetworkToPixel(w, view->Scroll(), 140, 100);
        // A raw click is used here, with the network check and node count done right after: fusing
        // removes the split node, so three drawn nodes become two.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(p.x, p.y));
        QVERIFY(CheckNetwork(w.Document()).empty());
        QCOMPARE(DrawnNodes(pad->Window()), 2);
        view->SetScrollPositions(pad->ScrollPositions().x(), pad->ScrollPositions().y());
        for (SketchPadWidget* pp : {pad, view}) {
            pp->RefreshNetwork();
            pp->viewport()->repaint();
        }
        QVERIFY(view->Picture() == pad->Picture());
    }

    // A zone of four vertices, one of them a shape point, built and handed to another
    // owner with the mouse.
    void aPolygonIsBuiltAndMoved() {
        zr::gui::testing::TestShell shell({900, 600});
        MainWindow& window = shell.window;
        SketchPadWidget* pad = window.NewSketchPad();
        window.SetButtons(nodeplotmode, pad, true);
        // Five nodes are plotted; (160, 120) later owns the zone, and (360, 120) is the node it is
        // handed to.
        for (const auto& [x, y] : {std::pair{60, 60}, {260, 60}, {260, 180}, {160, 120}, {360, 120}}) {
            Click(pad, x, y);
            Click(pad, x, y, Qt::RightButton);
        }
        window.SetButtons(linkplotmode, pad, true);
        // A link from (60, 60) to (260, 180) is made, and then a shape point is inserted on it at
        // (60, 180).
        Click(pad, 60, 60);
        Click(pad, 260, 180);
        window.SetButtons(linkshapeinsert, pad, true);
        Click(pad, 60, 60);
        Click(pad, 260, 180);
        Click(pad, 60, 180);
        Click(pad, 60, 180, Qt::RightButton);
        window.SetButtons(polygoninsertmode, pad, true);
        // The first click picks the owner; the next four give the vertices, three nodes and then
        // the shape point, so the fourth polygon entry is the shape point.
        for (const auto& [x, y] : {std::pair{160, 120}, {60, 60}, {260, 60}, {260, 180}, {60, 180}})
            Click(pad, x, y);
        TSketchPadWindow& w = pad->Window();
        auto nodeAt = [&](int x, int y) {
            TNode* n = nullptr;
            TShapePoint* s = nullptr;
            return w.Document().Hash.SearchMe(w, n, s, x, y, true, false) ? n : nullptr;
        };
        TNode* owner = nodeAt(160, 120);
        TNode* other = nodeAt(360, 120);
        QVERIFY(owner && other);
        QCOMPARE(owner->PolygonCount(), 4);
        QVERIFY(owner->MyPolygons().At(3)->IsShapePoint());
        zr::gui::testing::Shot(&window, "polygon-built");
        window.SetButtons(polygonmove, pad, true);
        // Moving picks the owner and then the target; all four vertices pass over, so the counts
        // become 0 and 4.
        Click(pad, 160, 120);
        Click(pad, 360, 120);
        QCOMPARE(owner->PolygonCount(), 0);
        QCOMPARE(other->PolygonCount(), 4);
    }

    // Node Open and Link Open show the designation dialogs of what was clicked.
    void openModesShowTheDesignationDialogs() {
        zr::gui::testing::TestShell shell({900, 600});
        MainWindow& window = shell.window;
        SketchPadWidget* pad = window.NewSketchPad();
        window.SetButtons(nodeplotmode, pad, true);
        for (int x : {60, 200}) {
            Click(pad, x, 80);
            Click(pad, x, 80, Qt::RightButton);
        }
        window.SetButtons(linkplotmode, pad, true);
        Click(pad, 60, 80);
        Click(pad, 200, 80);
        QStringList seen;
        // Each handler is set up before the click that opens its dialog, and it records the
        // dialog's title in seen in the order the dialogs appear.
        zr::gui::testing::WhenModal([&](QDialog* d) {
            seen << d->windowTitle();
            if (const QByteArray out = qgetenv("ZR_SCREENSHOT_DIR"); !out.isEmpty())
                QVERIFY(d->grab().save(QString::fromLocal8Bit(out) + "/node-entity.png"));
        });
        window.SetButtons(nodeopenmode, pad, true);
        Click(pad, 60, 80);
        zr::gui::testing::WhenModal([&](QDialog* d) {
            seen << d->windowTitle();
            if (const QByteArray out = qgetenv("ZR_SCREENSHOT_DIR"); !out.isEmpty())
                QVERIFY(d->grab().save(QString::fromLocal8Bit(out) + "/link-entity.png"));
        });
        window.SetButtons(linkopenmode, pad, true);
        // Link Open is given both end nodes of the link, at 200 and then at 60.
        Click(pad, 200, 80);
        Click(pad, 60, 80);
        // A shape point on the link, then Shape Point Open on it.
        window.SetButtons(linkshapeinsert, pad, true);
        Click(pad, 60, 80);
        Click(pad, 200, 80);
        Click(pad, 130, 120);
        Click(pad, 130, 120, Qt::RightButton);
        zr::gui::testing::WhenModal([&](QDialog* d) {
            seen << d->windowTitle();
            zr::gui::testing::Shot(d, "shape-point-longlat");
        });
        window.SetButtons(shapeopen, pad, true);
        Click(pad, 130, 120);
        // Exactly three dialogs must have appeared, in this order: node, link, shape point.
        QCOMPARE(seen,
                 (QStringList{"Node Entity", "Link Entity", "Shape Point Longitude/Latitude/Elevation"}));
    }
};

// Defines the test program's entry point for this class; the moc include that follows is needed
// because a Q_OBJECT class is declared in a .cpp file.
ZR_GUI_TEST_MAIN(NodeEditingTest)
#include "NodeEditingTest.moc"
