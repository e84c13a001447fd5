/*
 * Drives every command of the Widths and Sizes tool bar on a copy of the sample network: the node
 * and link interval dialogs, the width expression dialogs, the Width Status dialog, and the Put,
 * Clear and Get Widths file commands. Each dialog is caught by a WhenModal handler armed before
 * its tool button is triggered, and that handler edits, pictures and then accepts or rejects the
 * dialog. After each dialog closes, the test reads TSketchPadWindow Settings.wd to see what was
 * stored, and reads the shell's message host to see which error boxes appeared, with their text
 * and caption.
 */
#include "sketch/WidthsDB.h"
#include "GuiTestMain.h"
#include "ModalHelpers.h"
#include "SketchPadWidget.h"
#include "TestShell.h"
#include "core/SampleNetwork.h"
#include "sketch/SketchPadWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <filesystem>
#include <fstream>

using namespace zr;
using namespace zr::gui;
using zr::gui::testing::Shot;
using zr::gui::testing::WhenModal;

namespace {

// Answers the next file prompt with `path`.
void AnswerFile(const QString& path, QString* title = nullptr) {
    // `path` and `title` are captured by value. The pointer target must still be alive when the
    // file dialog opens, which for the callers here is the next trigger().
    WhenModal([path, title](QDialog* d) {
        auto* f = qobject_cast<QFileDialog*>(d);
        QVERIFY(f);
        if (title) *title = f->windowTitle();
        // The file is selected before accept so that the dialog reports it as the chosen name.
        f->selectFile(path);
        d->accept(); // QFileDialog::accept reads the chosen name
    });
}

} // namespace

// Single Qt test class; its one slot shares a TestShell across all the tool bar commands, so the
// later steps depend on settings written by the earlier ones.
class WidthsDBTest : public QObject {
    Q_OBJECT
private slots:
    // Every button of the Widths and Sizes tool bar works on the sample.
    void theWidthButtonsOpenTheirDialogs() {
        zr::gui::testing::TestShell shell;
        MainWindow& window = shell.window;
        SketchPadWidget* pad = shell.OpenCopy(zr::testing::kSampleNetwork);
        QVERIFY(pad);
        TSketchPadWindow& w = pad->Window();
        // Once a network is open, each action on the widths bar is enabled; a failure names the
        // disabled action.
        for (QAction* a : window.ToolBar(MainWindow::BarWidths)->actions())
            QVERIFY2(a->isEnabled(), qPrintable(a->text()));

        // Node Intervals: a bound that is not a number turns red, the message names the
        // dialog, and the dialog stays open until the bound reads.
        WhenModal([&](QDialog* d) {
            auto* db = qobject_cast<TIntervalsDB*>(d);
            QVERIFY(db);
            QCOMPARE(db->windowTitle(), QStringLiteral("Node Size Intervals"));
            QCOMPARE(db->Tabs()->count(), 4);
            QCOMPARE(db->Tabs()->tabText(3), QStringLiteral("31-40"));
            db->Bottom(1)->setText("0");
            db->Top(1)->setText("1e3");
            db->Top(12)->setText("12,5");
            db->Legend(1)->setChecked(true);
            // The Nominal button fills each drawing value with its own index; for example, value
            // 40 becomes 40 and, once stored, nodeactual[7] becomes 7.
            db->NominalButton()->click();
            QCOMPARE(db->Value(40)->value(), 40);
            // The first accept is refused because top 12 does not read, so the dialog stays
            // visible, only that field is marked, and one error box names the dialog in its
            // caption.
            db->accept();
            QVERIFY(db->isVisible());
            QVERIFY(TIntervalsDB::ShowsInvalid(db->Top(12)));
            QVERIFY(!TIntervalsDB::ShowsInvalid(db->Top(1)));
            QVERIFY(!shell.host.shown.empty());
            QCOMPARE(shell.host.shown.back().text, std::string("Error in width/size range."));
            QCOMPARE(shell.host.shown.back().caption, std::string("Node Size Intervals"));
            db->Tabs()->setCurrentIndex(1);
            Shot(d, "widths-node-intervals-bad");
            // After the comma is replaced with a point, the second accept goes through and the
            // dialog closes.
            db->Top(12)->setText("12.5");
            db->accept();
            QVERIFY(!db->isVisible());
        });
        shell.ToolButton(MainWindow::BarWidths, "Node Intervals")->trigger();
        QCOMPARE(w.Settings.wd.nodetopf[1], 1000.0);
        QCOMPARE(w.Settings.wd.nodetopf[12], 12.5);
        QCOMPARE(w.Settings.wd.nodeactual[7], 7);
        QVERIFY(w.Settings.wd.nodelegend[1]);
        QVERIFY(!w.File.AllowClose);

        // Link Intervals: a drawing value beyond the spin's usual range shows as it is;
        // cancelling stores nothing, even a bad bound.
        const double linkTop = w.Settings.wd.linktop[1];
        // The value is set before the dialog opens, so it shows the spin box is filled with 250000
        // as stored rather than a clamped value.
        w.Settings.wd.linkactual[2] = 250000;
        WhenModal([&](QDialog* d) {
            auto* db = qobject_cast<TIntervalsDB*>(d);
            QVERIFY(db);
            QCOMPARE(db->windowTitle(), QStringLiteral("Link Width Intervals"));
            QCOMPARE(db->Value(2)->value(), 250000);
            db->Top(1)->setText("x");
            Shot(d, "widths-link-intervals");
            // Rejecting discards the unreadable top bound "x", so linktop[1] keeps the value saved
            // before the dialog opened.
            db->reject();
        });
        shell.ToolButton(MainWindow::BarWidths, "Link Intervals")->trigger();
        QCOMPARE(w.Settings.wd.linktop[1], linkTop);

        // Node Expressions: one line per node type, labelled with its name.
        WhenModal([&](QDialog* d) {
            auto* db = qobject_cast<TWidthExpressionsDB*>(d);
            QVERIFY(db);
            QCOMPARE(db->windowTitle(), QStringLiteral("Node Size Expressions"));
            QVERIFY(db->Line(1));
            QCOMPARE(db->Line(1)->toolTip(), QStringLiteral("Zone"));
            // The context menu inserts an attribute's alias at the cursor.
            const auto attributes = TWidthExpressionsModel(w, TCriterionKind::Node).Attributes(1);
            QVERIFY(!attributes.empty());
            QMenu* menu = db->LineMenu(1);
            QVERIFY(!menu->actions().isEmpty());
            // The insert command is expected to be the last entry of the line's context menu.
            QAction* insert = menu->actions().constLast();
            QCOMPARE(insert->text(), QStringLiteral("Attributes..."));
            QVERIFY(insert->isEnabled());
            // The test deletes the menu that LineMenu returned once it has been checked.
            delete menu;
            // Stub chooser: it answers 0, the first attribute, only for the "Select Attribute"
            // prompt and declines every other prompt.
            db->choose = [](const QString& title, const QStringList&, int) -> std::optional<int> {
                return title == "Select Attribute" ? std::optional(0) : std::nullopt;
            };
            db->Line(1)->setText("2*");
            // QLineEdit::setText leaves the cursor at the end, so the alias of the first attribute
            // is appended after "2*".
            db->InsertAttribute(1);
            QCOMPARE(db->Line(1)->text(), "2*" + QString::fromStdString(attributes.front().second));
            db->Line(1)->setText("2*3");
            Shot(d, "widths-node-expressions");
            db->accept();
        });
        shell.ToolButton(MainWindow::BarWidths, "Node Expressions")->trigger();
        QCOMPARE(w.Settings.wd.nodecriterion[1], std::string("2*3"));

        QString title;
        // For Link Expressions only the title is recorded; the handler neither accepts nor
        // rejects.
        WhenModal([&](QDialog* d) { title = d->windowTitle(); });
        shell.ToolButton(MainWindow::BarWidths, "Link Expressions")->trigger();
        QCOMPARE(title, QStringLiteral("Link Width Expressions"));
        WhenModal([&](QDialog* d) {
            auto* db = qobject_cast<TWidthExpressionsDB*>(d);
            QVERIFY(db);
            QCOMPARE(db->windowTitle(), QStringLiteral("Desire Line Expressions"));
            // The desire line dialog has one expression line, so Line(2) is null.
            QVERIFY(db->Line(1) && !db->Line(2));
            db->Line(1)->setText("volume");
            Shot(d, "widths-desire-expressions");
            db->accept();
        });
        shell.ToolButton(MainWindow::BarWidths, "Desire Line Expressions")->trigger();
        QCOMPARE(w.Settings.wd.desirecriterion, std::string("volume"));

        // Width Status: the three tabs, a legend font picked from the slots, and a
        // desire table that does not read shown in the status line.
        const QString badTable = shell.dir.filePath("table.txt");
        // A trip table whose only line is an unknown name, used to make Load Table fail with a
        // message.
        std::ofstream(badTable.toStdString()) << "NOWHERE\n";
        // Bitmaps are loaded so that the View Bitmaps viewer has pictures to show.
        shell.context.Bitmaps().Load(ZR_SOURCE_DIR "/data/bitmaps");
        WhenModal([&](QDialog* d) {
            auto* db = qobject_cast<TWidthStatusDB*>(d);
            QVERIFY(db);
            QCOMPARE(db->Tabs()->count(), 3);
            db->NodeStatus(colorr)->setChecked(true);
            db->LinkStatus(arrow)->setChecked(true);
            db->PrimaryOnRight()->setChecked(true);
            Shot(d, "widths-status-options");
            db->Tabs()->setCurrentIndex(1);
            // true selects the node legend and false selects the link legend: LegendX(true) sets
            // anodelegend.x to 120, and LegendBox(false) sets alinklegend.dobox.
            db->LegendX(true)->setValue(120);
            db->LegendBox(false)->setChecked(true);
            // Stub chooser: it picks slot 3 when more than three items are offered; the double
            // click below opens it, and the font shows as "F3" and is stored as afont 3.
            db->choose = [](const QString&, const QStringList& items, int) -> std::optional<int> {
                return items.size() > 3 ? std::optional(3) : std::nullopt;
            };
            QTest::mouseDClick(db->LegendFont(true), Qt::LeftButton);
            QCOMPARE(db->LegendFont(true)->text(), QStringLiteral("F3"));
            Shot(d, "widths-status-legends");
            // "View Bitmaps" browses the bitmaps of its legend's kind.
            WhenModal([](QDialog* v) {
                auto* view = qobject_cast<TViewBitmapsDB*>(v);
                QVERIFY(view);
                QCOMPARE(view->windowTitle(), QStringLiteral("View Link Bitmaps"));
                // The viewer starts at bitmap 1; after Next, a loaded picture and its description
                // are checked.
                QCOMPARE(view->Number()->value(), 1);
                view->NextButton()->click();
                QVERIFY(view->DescriptionLabel()->text().startsWith("DOVOriz"));
                QVERIFY(!view->Picture()->pixmap().isNull());
                Shot(v, "widths-view-bitmaps");
                v->reject();
            });
            // false asks for the link legend's viewer, hence the title "View Link Bitmaps".
            db->ViewBitmapsButton(false)->click();
            db->Tabs()->setCurrentIndex(2);
            QCOMPARE(db->LoadStatus()->text(), QStringLiteral("No table."));
            // Replaces the table prompt with the path of the unreadable table written above.
            db->askTable = [&] { return badTable; };
            db->LoadTableButton()->click();
            QVERIFY(db->LoadStatus()->text().startsWith("Unknown name in user trip table!"));
            Shot(d, "widths-status-desire");
            // Clear Table returns the status line to "No table.", the same text as before the
            // load.
            db->ClearTableButton()->click();
            QCOMPARE(db->LoadStatus()->text(), QStringLiteral("No table."));
            db->ShowDesireLines()->setChecked(true);
            db->Placement()->setCurrentIndex(2);
            db->accept();
        });
        shell.ToolButton(MainWindow::BarWidths, "Width Status")->trigger();
        QCOMPARE(w.Settings.wd.nodewidthstatus, std::int32_t(colorr));
        QCOMPARE(w.Settings.wd.linkwidthstatus, std::int32_t(arrow));
        QVERIFY(w.Settings.PrimaryOnRight);
        QCOMPARE(w.Settings.wd.anodelegend.x, 120);
        QCOMPARE(w.Settings.wd.anodelegend.afont, 3);
        QVERIFY(w.Settings.wd.alinklegend.dobox);
        QVERIFY(w.Settings.ShowDesireLines);
        QCOMPARE(w.Settings.DesirePlacement, 2);

        // Put Widths, Clear Widths, then Get Widths brings the criteria back; a file that
        // is not a widths file is refused through the message host and changes nothing.
        const QString wdt = shell.dir.filePath("sample.wdt");
        // Arms the file answer and captures the prompt's title, so that Put Widths can be checked
        // for its caption as well as its output.
        AnswerFile(wdt, &title);
        shell.ToolButton(MainWindow::BarWidths, "Put Widths")->trigger();
        QCOMPARE(title, QStringLiteral("Put Widths"));
        QVERIFY(QFile::exists(wdt));
        // Only the file name is recorded in LastWDTName, not the folder path.
        QCOMPARE(w.Settings.LastWDTName, std::string("sample.wdt"));
        shell.ToolButton(MainWindow::BarWidths, "Clear Widths")->trigger();
        QVERIFY(w.Settings.wd.nodecriterion[1].empty());

        const QString junk = shell.dir.filePath("junk.wdt");
        std::ofstream(junk.toStdString()) << "NOT WIDTHS\n";
        // Counts the message boxes before the junk file, so exactly one new box is expected from
        // the refused Get.
        const std::size_t shown = shell.host.shown.size();
        AnswerFile(junk, &title);
        shell.ToolButton(MainWindow::BarWidths, "Get Widths")->trigger();
        QCOMPARE(title, QStringLiteral("Get Widths"));
        QCOMPARE(shell.host.shown.size(), shown + 1);
        QCOMPARE(shell.host.shown.back().text, std::string("Valid widths file not found."));
        QCOMPARE(shell.host.shown.back().caption, std::string("Get Widths"));
        // The refused file changed nothing: the criteria cleared above stay empty.
        QVERIFY(w.Settings.wd.nodecriterion[1].empty());

        // The file saved by Put Widths brings back the "2*3" criterion and the 12.5 bound set
        // earlier, and shows no new box.
        AnswerFile(wdt);
        shell.ToolButton(MainWindow::BarWidths, "Get Widths")->trigger();
        QCOMPARE(shell.host.shown.size(), shown + 1);
        QCOMPARE(w.Settings.wd.nodecriterion[1], std::string("2*3"));
        QCOMPARE(w.Settings.wd.nodetopf[12], 12.5);
        // Pending events are processed so the window is redrawn with the restored widths before it
        // is pictured.
        QCoreApplication::processEvents();
        Shot(&window, "widths-main-window");
    }
};

ZR_GUI_TEST_MAIN(WidthsDBTest)
#include "WidthsDBTest.moc"
