/*
 * Exercises each button of the Labels tool bar on a copy of the sample network, and checks which
 * font face a label slot is drawn with. The test replaces the list and font prompts of the dialogs
 * with lambdas, so nothing waits for real input. Dialog handlers are registered before the tool
 * button that opens them is triggered. After each OK, the settings written to the window are
 * checked: label lines, slot fonts, positions and switches, and then the reset and clear actions.
 * A second test covers face substitution for missing families and for character sets that ask for
 * another script.
 */
#include "sketch/LabelsDB.h"
#include "GuiTestMain.h"
#include "LabelFonts.h"
#include "ModalHelpers.h"
#include "SketchPadWidget.h"
#include "TestShell.h"
#include "app/AppContext.h"
#include "core/SampleNetwork.h"
#include "sketch/Labels.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <functional>

using namespace zr;
using namespace zr::gui;
using zr::gui::testing::Shot;
using zr::gui::testing::WhenModal;

class LabelsDBTest : public QObject {
    Q_OBJECT
private slots:
    // Every button of the Labels tool bar works on the sample.
    void theLabelButtonsOpenTheirDialogs() {
        zr::gui::testing::TestShell shell;
        MainWindow& window = shell.window;
        SketchPadWidget* pad = shell.OpenCopy(zr::testing::kSampleNetwork);
        QVERIFY(pad);
        TSketchPadWindow& w = pad->Window();
        // The copy is opened unchanged; the Node Labels edit below is expected to clear this flag.
        QVERIFY(w.File.AllowClose);

        // Node Labels: the second line of Zone becomes its serial number.
        QStringList asked;
        WhenModal([&](QDialog* d) {
            auto* db = qobject_cast<TEntityLabelsDB*>(d);
            QVERIFY(db);
            QCOMPARE(db->windowTitle(), QStringLiteral("Entity Labels"));
            QCOMPARE(db->Table()->rowCount(), 2);
            QCOMPARE(db->Table()->item(0, 0)->text(), QStringLiteral("Zone"));
            // Replaces the list pick: "Select Label" gets the position of "Serial", and any other
            // title gets nullopt, which the font button takes as a cancel.
            db->choose = [&](const QString& title, const QStringList& items, int) -> std::optional<int> {
                asked << title;
                return title == "Select Label" ? std::optional<int>(items.indexOf("Serial")) : std::nullopt;
            };
            db->SecondButton()->click();
            QCOMPARE(db->Table()->item(0, 2)->text(), QStringLiteral("Serial"));
            db->FontButton()->click(); // cancelled: nothing changes
            Shot(d, "labels-entity-labels");
            db->accept();
        });
        shell.ToolButton(MainWindow::BarLabels, "Node Labels")->trigger();
        // Both prompts are recorded in order: the second-line button asked for a label, and the
        // font button asked for a font.
        QCOMPARE(asked, (QStringList{"Select Label", "Label Font"}));
        QCOMPARE(w.Settings.Labels.labelnodes[1][1], std::int32_t(kLabelSerial));
        QVERIFY(!w.File.AllowClose);

        // Link Labels opens the same dialog over the link types.
        bool linkTypes = false;
        WhenModal([&](QDialog* d) {
            auto* db = qobject_cast<TEntityLabelsDB*>(d);
            QVERIFY(db);
            // The two label dialogs are told apart only by the header of their first column.
            linkTypes = db->Table()->horizontalHeaderItem(0)->text() == "Link Type";
        });
        shell.ToolButton(MainWindow::BarLabels, "Link Labels")->trigger();
        QVERIFY(linkTypes);

        // Format: a slot's font, the node position and the switches.
        WhenModal([&](QDialog* d) {
            auto* db = qobject_cast<TLabelsFormatDB*>(d);
            QVERIFY(db);
            QCOMPARE(db->Slots()->count(), kFontSlots);
            // Stands in for the font dialog; it returns a copy of the slot's font at 20 points and
            // bold, so the Set Font click completes without waiting for input.
            db->askFont = [](const TLabelsFormatModel::TSlotFont& f) {
                TLabelsFormatModel::TSlotFont r = f;
                r.pointSize = 20;
                r.bold = true;
                return std::optional(r);
            };
            // Selecting slot 2 puts that slot's substitute note in the status bar; where Arial is
            // missing, that note must not be empty.
            db->Slots()->setCurrentRow(2);
            // The face the selected slot is drawn with shows in the window's status bar.
            QCOMPARE(window.statusBar()->currentMessage(),
                     FaceSubstituteNote(w.Settings.Labels.LogFontArray[2].FaceName,
                                        w.Settings.Labels.LogFontArray[2].CharSet));
            if (!QFontDatabase::hasFamily("Arial")) QVERIFY(!window.statusBar()->currentMessage().isEmpty());
            db->SetFontButton()->click();
            // The slot's list text reflects the new size and weight at once, before OK writes
            // anything.
            QVERIFY(db->Slots()->item(2)->text().endsWith(", 20, Bold"));
            // Index 6 is stored as NodeLabelPosition 7, as the check after OK shows.
            db->NodePosition()->setCurrentIndex(6);
            db->Rotate()->setChecked(false);
            db->Opaque()->setChecked(true);
            db->Precision()->setValue(6);
            Shot(d, "labels-format");
            db->accept();
        });
        shell.ToolButton(MainWindow::BarLabels, "Format")->trigger();
        QCOMPARE(w.Settings.Labels.NodeLabelPosition, 7);
        QVERIFY(!w.Settings.Labels.rotatelinklabels);
        QVERIFY(w.Settings.Labels.LabelOpaque);
        QCOMPARE(w.Settings.Labels.RealPrecision, 6);
        QCOMPARE(w.Settings.Labels.LogFontArray[2].Weight, 700);
        QCoreApplication::processEvents();
        Shot(&window, "labels-main-window");

        // Reset All Entity Labels and Clear Labels need no dialog.
        TNode* named = nullptr;
        // The first drawn node is picked, and its label and place are set directly, so the reset
        // has something to undo.
        w.Document().Hash.ForEachNode([&](const THashEntry&, TNode& n) {
            if (!named && n.IsDrawnN) named = &n;
        });
        QVERIFY(named);
        named->EditFormat()->selectlabel = {std::uint8_t(kLabelName), 0};
        named->EditFormat()->Place = 3;
        shell.ToolButton(MainWindow::BarLabels, "Reset All Entity Labels")->trigger();
        QCOMPARE(int(named->Format().selectlabel[0]), 0);
        QCOMPARE(int(named->Format().Place), 0);
        shell.ToolButton(MainWindow::BarLabels, "Clear Labels")->trigger();
        // Clear Labels puts every label setting back to a default TLabelSettings.
        QCOMPARE(w.Settings.Labels, TLabelSettings());
    }

    // A slot naming a face the machine lacks is drawn with a face it has, and its tool
    // tip says so.
    void missingFacesAreDrawnWithATwin() {
        // Whatever Arial resolves to is an installed family; where Arial is absent the twin must
        // be Liberation Sans, and the note must name it.
        const QString drawn = DrawnFace("Arial");
        QVERIFY(QFontDatabase::hasFamily(drawn));
        if (!QFontDatabase::hasFamily("Arial")) {
            QCOMPARE(drawn, QStringLiteral("Liberation Sans"));
            QVERIFY(FaceSubstituteNote("Arial").contains("Liberation Sans"));
        }
        // A face the machine has needs no note.
        QVERIFY(FaceSubstituteNote(drawn.toStdString()).isEmpty());

        // A slot whose character set asks for another script is drawn with a face that
        // writes it, where the machine has one, and its note says which.
        const std::pair<std::uint8_t, QFontDatabase::WritingSystem> scripts[] = {
            {161, QFontDatabase::Greek},  {204, QFontDatabase::Cyrillic}, {177, QFontDatabase::Hebrew},
            {178, QFontDatabase::Arabic}, {222, QFontDatabase::Thai},     {128, QFontDatabase::Japanese},
        };
        // Where no family on the machine writes the script, the note says so; otherwise the drawn
        // face must write it, and the note names the face, or is empty when Arial itself is used.
        for (const auto& [charSet, system] : scripts) {
            const QString face = DrawnFace("Arial", ScriptOfCharSet(charSet));
            const QString note = FaceSubstituteNote("Arial", charSet);
            if (QFontDatabase::families(system).isEmpty()) {
                QVERIFY2(note.startsWith("No face on this machine writes"), qPrintable(note));
            } else {
                QVERIFY2(QFontDatabase::writingSystems(face).contains(system), qPrintable(face));
                QVERIFY2(note.contains(face) || (note.isEmpty() && face == "Arial"), qPrintable(note));
            }
        }
    }
};

ZR_GUI_TEST_MAIN(LabelsDBTest)
#include "LabelsDBTest.moc"
