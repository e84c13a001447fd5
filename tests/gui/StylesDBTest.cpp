/*
 * Drives the style, polygon, palette, background and underlay dialogs of a sketch window through
 * its menus, in a TestShell holding a copy of the sample network. Each dialog is caught by a
 * WhenModal handler that is armed before its menu item is triggered, checked by title and pictured
 * with Shot. Some handlers then set widgets, swap the colour or file prompt for a lambda, and
 * accept. After each dialog closes, the test reads the window's Settings, Document or Frame to see
 * what was stored. The second test references pictures through the Backgrounds dialog and selects
 * one with a mouse click.
 */
#include "sketch/StylesDB.h"
#include "GuiTestMain.h"
#include "ModalHelpers.h"
#include "SketchPadWidget.h"
#include "TestShell.h"
#include "core/SampleNetwork.h"
#include "sketch/SketchViewport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace zr;
using namespace zr::gui;
using zr::gui::testing::Shot;
using zr::gui::testing::WhenModal;

namespace {

// Returns the first push button under `d` whose text matches `text` exactly, mnemonic ampersand
// included, or null when none does.
QPushButton* ButtonNamed(QWidget* d, const QString& text) {
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

} // namespace

// Qt test class; each private slot runs as a test case through ZR_GUI_TEST_MAIN and builds its own
// TestShell, so the cases share no window or settings.
class StylesDBTest : public QObject {
    Q_OBJECT
private slots:
    // Every style and background dialog opens from its menu on the sample; each is
    // pictured, and a few are driven to OK.
    void eachDialogOpensFromItsMenu() {
        zr::gui::testing::TestShell shell({1000, 760});
        SketchPadWidget* pad = shell.OpenCopy(zr::testing::kSampleNetwork);
        QVERIFY(pad);
        TSketchPadWindow& w = pad->Window();
        w.SetAllowClose(true);
        // Shared driver: looks up the menu item, arms a handler that checks the title, pictures
        // the dialog and runs `act`, then triggers the item. `seen` is tested only after trigger()
        // returns, so the handler must already have run by then.
        auto open = [&](const QStringList& path, const QString& title, const char* shot,
                        std::function<void(QDialog*)> act = {}) {
            QAction* item = shell.MenuItem(path);
            // The joined menu path is the failure message, e.g. "&View > S&hapes...".
            QVERIFY2(item, qPrintable(path.join(" > ")));
            bool seen = false;
            WhenModal([&](QDialog* d) {
                QVERIFY(d);
                QCOMPARE(d->windowTitle(), title);
                seen = true;
                Shot(d, shot);
                if (act) act(d);
            });
            item->trigger();
            QVERIFY2(seen, qPrintable(title));
        };
        const QString view = QStringLiteral("&View");

        // The handler ticks every radio button captioned "Dot" or "Jumbo" before accepting, so
        // both choices reach the settings in one accept.
        open({view, "S&hapes..."}, "Shapes", "shapes", [](QDialog* d) {
            for (QRadioButton* r : d->findChildren<QRadioButton*>())
                if (r->text() == "Dot" || r->text() == "Jumbo") r->setChecked(true);
            d->accept();
        });
        // The accepted choices show in the window: global shape dot and a node extent of 10.
        QCOMPARE(w.Settings.wd.GlobalShape, dot);
        QCOMPARE(w.NodeExtent, 10);
        // Accepting a settings dialog clears the AllowClose flag set at the start of the test.
        QVERIFY(!w.File.AllowClose);

        open({"&Schema", "&Entity Styles", "&Node Styles..."}, "Node Styles", "node-styles", [](QDialog* d) {
            // The cast confirms the dialog is the entity styles class, whose Table() gives access
            // to the per-row buttons.
            auto* db = qobject_cast<TEntityStylesDB*>(d);
            QVERIFY(db);
            // The shape button opens "Node Shapes"; symbol 4 is picked there.
            WhenModal([](QDialog* chooser) {
                QCOMPARE(chooser->windowTitle(), QStringLiteral("Node Shapes"));
                Shot(chooser, "node-shapes");
                chooser->findChild<QListWidget*>()->setCurrentRow(3);
                chooser->accept();
            });
            // Row 0, column 2 of the table holds the shape button; the cast assumes that cell's
            // widget is a QPushButton.
            qobject_cast<QPushButton*>(db->Table()->cellWidget(0, 2))->click();
            WhenModal([](QDialog* viewer) {
                QCOMPARE(viewer->windowTitle(), QStringLiteral("View Node Bitmaps"));
                Shot(viewer, "view-node-bitmaps");
            });
            // Column 3 of row 0 opens the bitmap viewer, which is only pictured and left to close.
            qobject_cast<QPushButton*>(db->Table()->cellWidget(0, 3))->click();
            WhenModal([](QDialog* pie) {
                QCOMPARE(pie->windowTitle(), QStringLiteral("Pie"));
                Shot(pie, "pie");
            });
            // Column 5 of row 0 opens the "Pie" dialog.
            qobject_cast<QPushButton*>(db->Table()->cellWidget(0, 5))->click();
            d->accept();
        });
        // The shape picked in the nested chooser is stored on node type 1 of the document once the
        // outer dialog is accepted.
        QCOMPARE(w.Document().NodeDef.Type(1).shape, 4);

        // With no action, this dialog is only opened, checked by title and pictured.
        open({"&Schema", "&Entity Styles", "&Link Styles..."}, "Link Styles", "link-styles");
        open({view, "&Polygons", "&Styles..."}, "Polygon Styles", "polygon-styles", [](QDialog* d) {
            auto* db = qobject_cast<TPolygonStylesDB*>(d);
            QVERIFY(db);
            // Replaces the colour prompt, so the Fill Color button receives 0x00A0FF without any
            // colour picker being shown.
            db->askColour = [](ColorValue) { return std::optional<ColorValue>(0x00A0FF); };
            db->StyleList()->setCurrentRow(2);
            db->FillPattern()->setCurrentIndex(3); // cross
            db->BorderLine()->setCurrentIndex(3);  // solid, width 3
            // The button is found by its caption, so it is clicked after style row 2 and its
            // pattern and line are selected.
            ButtonNamed(d, "&Fill Color")->click();
            d->accept();
        });
        // The settings are checked on row 2, the row selected in the dialog; the fill pattern
        // index 3 is stored as brush style 6.
        QCOMPARE(int(w.Settings.polygonstyles[2].brushstyle), 6);
        QCOMPARE(w.Settings.polygonstyles[2].penwidth, 3);
        QCOMPARE(w.Settings.polygonstyles[2].brushcolor, ColorValue(0x00A0FF));
        open({view, "&Polygons", "&Nodes..."}, "Node Polygons", "node-polygons");
        open({view, "Color Palettes..."}, "Color Palettes", "color-palettes", [](QDialog* d) {
            auto* db = qobject_cast<TColorPalettesDB*>(d);
            QVERIFY(db);
            db->Schemes()->setCurrentIndex(19);
            // QComboBox::setCurrentIndex does not emit activated, which Qt sends only on user
            // choice, so the signal is emitted by hand to run the dialog's handler.
            emit db->Schemes()->activated(19); // "Traffic Lights"
        });
        open({view, "&Backgrounds", "&JPEG..."}, "Background Graphics -- JPEG", "backgrounds-jpeg",
             [&](QDialog* d) {
                 auto* db = qobject_cast<TBackgroundsDB*>(d);
                 QVERIFY(db);
                 // Switches to tab 1 before the name and number fields are filled in.
                 db->Tabs()->setCurrentIndex(1);
                 db->NameField(2)->setText("missing.jpg");
                 db->NumberField(3, TBackgroundsModel::XScaleField)->setText("x");
                 // Counts the message boxes recorded so far, so that exactly one new box can be
                 // expected from the refused accept.
                 const std::size_t boxes = shell.host.shown.size();
                 d->accept(); // refused: the dialog stays, the fields turn red
                 QVERIFY(d->isVisible());
                 QCOMPARE(shell.host.shown.size(), boxes + 1);
                 QCOMPARE(shell.host.shown.back().text, std::string("Error in file or setting."));
                 QVERIFY(db->NameField(2)->styleSheet().contains("red"));
                 QVERIFY(db->NumberField(3, TBackgroundsModel::XScaleField)->styleSheet().contains("red"));
                 Shot(d, "backgrounds-jpeg-refused");
             });
        // The refused entry was never stored, so background 2 still has no name.
        QVERIFY(w.Settings.Backgrounds[2].Name.empty());
        open({view, "&Backgrounds", "&Metafile..."}, "Background Graphics -- Metafiles",
             "backgrounds-metafile");
        open({view, "&Backgrounds", "&Network Underlay..."}, "Underlay Network", "underlay", [](QDialog* d) {
            auto* db = qobject_cast<TUnderlayDB*>(d);
            QVERIFY(db);
            // The underlay list is built from the open windows; with one window open, it holds two
            // entries.
            QCOMPARE(db->Choice()->count(), 2); // "None" and the window itself
            QCOMPARE(db->Choice()->itemText(0), QStringLiteral("None"));
        });

        // The toggles tick as their settings say.
        QAction* opaque = shell.MenuItem({view, "&Polygons", "&Opaque"});
        // The starting value is read rather than assumed, so the toggle checks hold whichever way
        // the sample's settings start.
        const bool wasOpaque = w.Settings.PolygonsAreOpaque;
        QVERIFY(opaque && opaque->isCheckable());
        QCOMPARE(opaque->isChecked(), wasOpaque);
        opaque->trigger();
        QCOMPARE(w.Settings.PolygonsAreOpaque, !wasOpaque);
        const bool jpegFirst = w.Settings.JpegFirst;
        // "JPEG on Top" is ticked when JpegFirst is false, the inverse of the setting. For
        // example, if JpegFirst starts false, the item starts ticked, the trigger sets JpegFirst
        // true, and after the rebuild the item is unticked.
        QCOMPARE(shell.MenuItem({view, "&Backgrounds", "JPEG on &Top"})->isChecked(), !jpegFirst);
        shell.MenuItem({view, "&Backgrounds", "JPEG on &Top"})->trigger();
        QCOMPARE(w.Settings.JpegFirst, !jpegFirst);
        shell.MenuItem({view, "&Backgrounds", "&Suppress All"})->trigger();
        QVERIFY(w.Settings.SuppressAll);
        // Rebuilding the menus proves the tick states are read back from Settings, not just left
        // over from the triggered actions.
        shell.window.RebuildMenus();
        QVERIFY(shell.MenuItem({view, "&Backgrounds", "&Suppress All"})->isChecked());
        QCOMPARE(shell.MenuItem({view, "&Backgrounds", "JPEG on &Top"})->isChecked(), jpegFirst);
        QVERIFY(shell.MenuItem({view, "&Polygons", "&After Nodes"}));
        Shot(&shell.window, "styled-sample");
    }

    // A JPEG and a metafile referenced in their dialogs are drawn (the metafile as a
    // dotted frame); Select Object on the JPEG shows its placement frame.
    void picturesFromTheDialogsArePlacedBySelectObject() {
        zr::gui::testing::TestShell shell({1000, 760});
        SketchPadWidget* pad = shell.OpenCopy(zr::testing::kSampleNetwork);
        QVERIFY(pad);
        TSketchPadWindow& w = pad->Window();
        // The network point under pixel (40, 40) of the current scroll position; both pictures are
        // placed relative to it.
        const CanvasPoint at = PixelToNetwork(w, pad->Scroll(), 40, 40);
        // Arms a handler that answers the file prompt with `file` via askFile, clicks Reference,
        // then sets slot 1's left and top before accepting; the menu item is triggered only
        // afterwards.
        auto reference = [&](const QString& menu, const QString& file, int left, int top) {
            WhenModal([&](QDialog* d) {
                auto* db = qobject_cast<TBackgroundsDB*>(d);
                QVERIFY(db);
                // `file` is captured by value, because this lambda is stored on the dialog and may
                // run after `reference` has returned.
                db->askFile = [file] { return file; };
                ButtonNamed(d, "R&eference")->click();
                db->NumberField(1, TBackgroundsModel::LeftField)->setText(QString::number(left));
                db->NumberField(1, TBackgroundsModel::TopField)->setText(QString::number(top));
                d->accept();
            });
            shell.MenuItem({"&View", "&Backgrounds", menu})->trigger();
        };
        // The JPEG's top-left corner is placed at the network point under pixel (40, 40).
        reference("&JPEG...", ZR_TEST_DATA_DIR "/canvas/quarters.jpg", at.x, at.y);
        // The metafile is offset 120 and 40 network units from the JPEG, so the click near the
        // JPEG's corner lands on the JPEG alone.
        reference("&Metafile...", ZR_TEST_DATA_DIR "/background.emf", at.x + 120, at.y + 40);
        QVERIFY(w.JpegPictures[1]);
        // Slot 1 records a metafile size of 200 by 100 for the referenced file.
        QCOMPARE(w.Frame.MetafileSizes[1], (std::array<std::int32_t, 2>{200, 100}));
        // The window is in no edit mode, so the click below is a selection, not an edit.
        QCOMPARE(w.Edit.currentmode, std::uint8_t(noaction));
        // The network point 4 units past the JPEG's corner on each axis is mapped back to pixels,
        // so the click lands on the picture whatever the scroll and scale.
        const CanvasPoint click = NetworkToPixel(w, pad->Scroll(), at.x + 4, at.y + 4);
        QTest::mouseClick(pad->viewport(), Qt::LeftButton, {}, QPoint(click.x, click.y));
        QVERIFY(w.Frame.FrameIsVisible);
        // The click selected background slot 1, the slot both pictures were referenced into.
        QCOMPARE(w.Frame.CurrentBackground, 1);
        Shot(&shell.window, "placed-pictures");
    }
};

ZR_GUI_TEST_MAIN(StylesDBTest)
#include "StylesDBTest.moc"
