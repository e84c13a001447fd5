/*
 * Drives the node and link entity dialogs of a new sketch pad entirely through mouse clicks,
 * including the dialogs their buttons open in turn. A square polygon with an owner node and a link
 * across it are built first, and each click is followed by a consistency check of the network.
 * Handlers for the modal dialogs are registered before the click that opens them. Each handler
 * records the dialog title, edits some fields and accepts. The checks confirm that changes reach
 * the network only through the outer dialog's OK, and that the element is marked as being edited
 * only while its dialog is open. A second test shows that opening and cancelling a dialog leaves
 * an unchanged network unchanged.
 */
#include "GuiTestMain.h"
#include "SketchPadWidget.h"
#include "TestShell.h"
#include "edit/EntityFormatDB.h"
#include "edit/NodeDesignationDB.h"
#include "model/CheckNetwork.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace zr;
using namespace zr::gui;
using zr::gui::testing::Shot;
using zr::gui::testing::WhenModal;

namespace {

// A real mouse press and release at network point (x, y) of the pad.
void Click(SketchPadWidget* pad, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    // Network coordinates are turned into a viewport pixel with the pad's current scroll, so
    // callers give the same points they expect to find in node centres.
    const CanvasPoint p = NetworkToPixel(pad->Window(), pad->Scroll(), x, y);
    QTest::mouseClick(pad->viewport(), button, {}, QPoint(p.x, p.y));
    // Every click is followed by a check that the network is consistent; a failing QVERIFY returns
    // only from this helper, and the calling test goes on.
    QVERIFY(CheckNetwork(pad->Window().Document()).empty());
}

// Scans every node for an exact centre match; the last match wins if several share a point, and
// nullptr means none is there.
TNode* NodeAt(TSketchPadWindow& w, int x, int y) {
    TNode* found = nullptr;
    w.Document().Hash.ForEachNode([&](const THashEntry&, TNode& n) {
        if (n.x_cent == x && n.y_cent == y) found = &n;
    });
    return found;
}

} // namespace

class EntityDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // A square polygon and a link across it, all made with the mouse; then the new
    // buttons of the Node and Link Entity dialogs, each opening its dialog.
    void theElementDialogsOpenFormatPropertiesAndElevations() {
        zr::gui::testing::TestShell shell({900, 600});
        MainWindow& window = shell.window;
        SketchPadWidget* pad = window.NewSketchPad();
        QVERIFY(pad);
        TSketchPadWindow& w = pad->Window();
        window.SetButtons(nodeplotmode, pad, true);
        // The first point is the future owner at the square's centre, the next four are the
        // corners in order, and the last two are the link's ends, both outside the square.
        const QPoint points[] = {{150, 150}, {100, 100}, {200, 100}, {200, 200},
                                 {100, 200}, {60, 120},  {260, 160}};
        for (const QPoint& p : points) {
            Click(pad, p.x(), p.y());
            Click(pad, p.x(), p.y(), Qt::RightButton);
        }
        window.SetButtons(polygoninsertmode, pad, true);
        // Clicks the owner first and then the four corners; the check below expects a polygon
        // count of 4 on the owner.
        for (int i = 0; i < 5; ++i)
            Click(pad, points[i].x(), points[i].y());
        window.SetButtons(linkplotmode, pad, true);
        // The link from (60,120) to (260,160) crosses the square: at x=100 it is at y=128 and at
        // x=200 at y=148, both between 100 and 200.
        Click(pad, 60, 120);
        Click(pad, 260, 160);
        TNode* owner = NodeAt(w, 150, 150);
        QVERIFY(owner);
        QCOMPARE(owner->PolygonCount(), 4);

        // Node Entity: Format with a bad offset first, then a good one; Properties
        // with Nestedness.
        QStringList seen;
        // Registered before the node open mode click below that opens Node Entity; each nested
        // handler is likewise registered before the button click that opens its dialog.
        WhenModal([&](QDialog* d) {
            auto* db = qobject_cast<TNodeDesignationDB*>(d);
            QVERIFY(db);
            seen << d->windowTitle();
            // The node is shown as being edited while its dialog is open.
            QCOMPARE(w.Edit.EditingNode, static_cast<const TNetworkPoint*>(owner));
            Shot(pad, "node-being-edited");
            Shot(d, "node-entity");
            QVERIFY(db->SizeLabel(0));
            QVERIFY(db->FormatButton());
            WhenModal([&](QDialog* f) {
                auto* fd = qobject_cast<TEntityFormatDB*>(f);
                QVERIFY(fd);
                seen << f->windowTitle();
                // "12x" is not a number, so the accept is refused: the dialog stays visible and
                // exactly one message is shown.
                fd->Field(0)->setText("12x");
                fd->accept();
                QVERIFY(f->isVisible());
                QCOMPARE(shell.host.shown.size(), std::size_t{1});
                Shot(f, "entity-format-bad-offset");
                fd->Field(0)->setText("12");
                // A good offset of 12 with place index 7 closes the dialog; after the Node Entity
                // OK, the owner's Format reads XOffset 12 and Place 7.
                fd->PlaceBox()->setCurrentIndex(7);
                fd->accept();
                QVERIFY(!f->isVisible());
            });
            db->FormatButton()->click();
            WhenModal([&](QDialog* p) {
                auto* pd = qobject_cast<TPropertiesDB*>(p);
                QVERIFY(pd);
                seen << p->windowTitle();
                QVERIFY(pd->NestednessButton()->isEnabled());
                pd->NestednessButton()->click();
                QVERIFY(!pd->NestednessButton()->isEnabled());
                QVERIFY(pd->TextView()->toPlainText().contains("Polygons Containing this Node:"));
                Shot(p, "node-properties");
            });
            db->PropertiesButton()->click();
            // Nothing is written before this dialog's OK.
            QCOMPARE(owner->Format().XOffset, 0);
            db->accept();
        });
        window.SetButtons(nodeopenmode, pad, true);
        Click(pad, 150, 150);
        // Closing the dialog clears the editing mark that was checked while it was open.
        QCOMPARE(w.Edit.EditingNode, nullptr);
        QCOMPARE(owner->Format().XOffset, 12);
        QCOMPARE(owner->Format().Place, 7);

        // Link Entity: widths, Elevations (its lock written by the link's OK),
        // Properties and Format.
        TNode* a = NodeAt(w, 60, 120);
        TNode* b = NodeAt(w, 260, 160);
        // The ends are given different elevations before the dialog opens, and the Elevations
        // dialog is then expected to enable Interpolate.
        a->elev = 10000;
        b->elev = 50000;
        // The link is reached through its end node a, which has no other link.
        TLinkValues* link = a->LinkList[0]->LinkData;
        WhenModal([&](QDialog* d) {
            auto* db = qobject_cast<TLinkDesignationDB*>(d);
            QVERIFY(db);
            seen << d->windowTitle();
            QCOMPARE(w.Edit.EditingLink, link);
            Shot(pad, "link-being-edited");
            Shot(d, "link-entity");
            QVERIFY(db->WidthLabel(1));
            WhenModal([&](QDialog* e) {
                auto* ed = qobject_cast<TLinkElevationsDB*>(e);
                QVERIFY(ed);
                seen << e->windowTitle();
                QVERIFY(ed->InterpolateButton()->isEnabled());
                ed->LockBox()->setChecked(true);
                Shot(e, "link-elevations");
                ed->accept();
            });
            db->ElevationsButton()->click();
            // The Elevations OK alone does not set IsFeature; it becomes true only after the Link
            // Entity's OK below.
            QVERIFY(!link->IsFeature);
            WhenModal([&](QDialog* p) {
                seen << p->windowTitle();
                auto* pd = qobject_cast<TPropertiesDB*>(p);
                QVERIFY(pd);
                pd->NestednessButton()->click();
                Shot(p, "link-properties");
            });
            db->PropertiesButton()->click();
            WhenModal([&](QDialog* f) {
                seen << f->windowTitle();
                auto* fd = qobject_cast<TEntityFormatDB*>(f);
                QVERIFY(fd);
                // The format dialog opened for a link has no polygon style box.
                QVERIFY(!fd->PolygonStyleBox());
                fd->SuppressBox()->setChecked(true);
                fd->accept();
            });
            db->FormatButton()->click();
            db->accept();
        });
        window.SetButtons(linkopenmode, pad, true);
        // In link open mode, the link is picked by clicking both of its end nodes.
        Click(pad, 60, 120);
        Click(pad, 260, 160);
        QCOMPARE(w.Edit.EditingLink, nullptr);
        QVERIFY(link->IsFeature);
        QVERIFY(link->Suppress);
        // The titles are recorded in the order the dialogs opened, so this fixes both the nesting
        // order and that both Format buttons open Entity Format.
        QCOMPARE(seen, (QStringList{"Node Entity", "Entity Format", "Node Properties", "Link Entity",
                                    "Link Elevations", "Link Properties", "Entity Format"}));

        // The templates' dialogs offer neither Format nor Properties.
        TNodeDesignationModel nodeTemplate(w, w.Templates.InitialNode);
        TNodeDesignationDB nt(&window, nodeTemplate, shell.host, shell.context.LastExpression);
        QVERIFY(!nt.FormatButton());
        QVERIFY(!nt.PropertiesButton());
        TLinkDesignationModel linkTemplate(w, w.Templates.InitialLink);
        TLinkDesignationDB lt(&window, linkTemplate, shell.host, shell.context.LastExpression);
        QVERIFY(!lt.FormatButton());
        QVERIFY(!lt.PropertiesButton());
        // Unlike Format and Properties, Elevations is still offered for the link template.
        QVERIFY(lt.ElevationsButton());
    }

    // Opening and closing a dialog without OK leaves an unchanged network unchanged.
    void markingTheElementDoesNotChangeTheNetwork() {
        zr::gui::testing::TestShell shell({700, 500});
        MainWindow& window = shell.window;
        SketchPadWidget* pad = window.NewSketchPad();
        TSketchPadWindow& w = pad->Window();
        window.SetButtons(nodeplotmode, pad, true);
        Click(pad, 100, 100);
        Click(pad, 100, 100, Qt::RightButton);
        // AllowClose is forced true so that the cancelled dialog can be seen not to clear it.
        w.File.AllowClose = true;
        WhenModal([&](QDialog* d) { d->reject(); });
        window.SetButtons(nodeopenmode, pad, true);
        Click(pad, 100, 100);
        QVERIFY(w.File.AllowClose);
        QCOMPARE(w.Edit.EditingNode, nullptr);
    }
};

ZR_GUI_TEST_MAIN(EntityDialogsTest)
#include "EntityDialogsTest.moc"
