/*
 * Tests the Mark Shortest Path dialog on the bundled sample inside a full main window. The test
 * colours nodes by their first attribute, runs the dialog from one named start node, and checks
 * the marked node values, the status line and the changed picture. It then checks that OK refuses
 * a maximum distance that is not a number and stores valid settings. Messages go through the
 * scripted host, so the test can read their text and caption.
 */
#include "analysis/MarkShortestDB.h"
#include "GuiTestMain.h"
#include "MainWindow.h"
#include "SketchPadWidget.h"
#include "app/AppContext.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>

using namespace zr;
using namespace zr::gui;

namespace {

// Returns the 1-based attribute `attribute` of the node labelled `label`, or -1 when no node has
// that label, so a missing node fails the comparisons below.
double NodeValue(const TSketchPadWindow& w, const char* label, int attribute) {
    const TNode* n = w.Document().Hash.FindNodeByLabel(label, false, nullptr);
    return n ? n->NValue[attribute - 1].Real() : -1;
}

} // namespace

class MarkShortestDBTest : public QObject {
    Q_OBJECT
private slots:
    // The sample's intersections are coloured by their first attribute, and only where it
    // holds 5: none shows until a run marks them with that value.
    void marksTheTreeOnTheSampleAndShowsIt() {
        // The temporary folder holds both the settings file and a copy of the sample, so the run's
        // edits never touch the source tree or the user's settings.
        QTemporaryDir dir;
        ScriptedMessageHost host;
        AppContext context{host};
        QSettings store(dir.filePath("settings.ini"), QSettings::IniFormat);
        MainWindow window(context, &store);
        window.resize(900, 700);
        window.show();
        const QString path = dir.filePath("sample.dta");
        std::filesystem::copy_file(std::filesystem::path(ZR_SOURCE_DIR) / "samples" / "sample.dta",
                                   path.toStdString());
        SketchPadWidget* pad = window.OpenFile(path);
        QVERIFY(pad);
        // Checks that the Tools menu offers the command, matching the menu texts with their
        // mnemonic ampersands.
        bool listed = false;
        for (QAction* menu : window.menuBar()->actions())
            if (menu->menu() && menu->text() == "Too&ls")
                for (QAction* a : menu->menu()->actions())
                    listed = listed || a->text() == "&Mark Shortest Path...";
        QVERIFY(listed);

        TSketchPadWindow& w = pad->Window();
        widthdata& wd = w.Settings.wd;
        wd.nodewidthstatus = colorr;
        wd.nodenotfoundaction = false;
        wd.nodecriterion[2] = "A1";
        wd.nodebottomf[1] = wd.nodetopf[1] = 5;
        wd.nodeactual[1] = 4;
        wd.linkcriterion[1] = wd.linkcriterion[2] = "1";
        pad->RefreshNetwork();
        QCoreApplication::processEvents();
        pad->viewport()->repaint();
        // Taken before any marking, to prove at the end that the run changed what the pad draws.
        const QImage before = pad->Picture();

        TMarkShortestModel model(w.Document(), w, w.Settings);
        TMarkShortestDB dialog(&window, model, host);
        dialog.show();
        dialog.StartEdit(1)->setText("Main & 1st");
        dialog.MarkSpin(1)->setValue(5);
        dialog.MarkValueButton()->setChecked(true);
        // Picks the "Control" attribute in the second row of the attribute choices.
        QComboBox* control = dialog.AttributeBox(true, 2);
        QVERIFY(control);
        QCOMPARE(control->count(), 2); // "None" and the integer "Control"
        control->setCurrentIndex(1);
        // The run ends with a status line and a button, not by closing the dialog, so the dialog
        // stays open for the checks that follow.
        QTest::mouseClick(dialog.GoButton(), Qt::LeftButton);
        QVERIFY(dialog.Status());
        QCOMPARE(dialog.Status()->Line(), QStringLiteral("Done."));
        QCOMPARE(dialog.Status()->Button()->text(), QStringLiteral("OK"));
        QCOMPARE(NodeValue(w, "Main & 1st", 1), 5.0);
        QCOMPARE(NodeValue(w, "Cell edge", 1), 5.0);
        QCOMPARE(NodeValue(w, "c1", 1), 0.0); // a corner no link reaches
        // A run that marked nodes leaves the document changed, so it may no longer close without
        // asking.
        QVERIFY(!w.File.AllowClose);
        QCoreApplication::processEvents();
        pad->viewport()->repaint();
        QVERIFY(pad->Picture() != before);
        // Screenshots are written only when ZR_SCREENSHOT_DIR is set.
        if (const QByteArray out = qgetenv("ZR_SCREENSHOT_DIR"); !out.isEmpty()) {
            QVERIFY(dialog.grab().save(QString::fromLocal8Bit(out) + "/mark-shortest-dialog.png"));
            QVERIFY(window.grab().save(QString::fromLocal8Bit(out) + "/mark-shortest.png"));
        }

        // A maximum distance that is no number keeps the dialog open and stores nothing.
        dialog.MaxEdit()->setText("far");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        // Exactly one message went through the scripted host, with the distance error text and the
        // path caption.
        QCOMPARE(host.shown.size(), std::size_t{1});
        QCOMPARE(host.shown[0].text, std::string(kMaxDistanceError));
        QCOMPARE(host.shown[0].caption, std::string(kPathCaption));
        QVERIFY(dialog.isVisible());
        dialog.MaxEdit()->setText("100");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Only an accepted OK stores the distance, the marked attribute choice and the start name.
        QCOMPARE(w.Settings.PathMarking.MarkMaxDistance, 100.0);
        QCOMPARE(w.Settings.PathMarking.MarkedAttributesN[2], 1);
        QCOMPARE(w.Settings.PathMarking.ShortestPathNameList[1].front(), std::string("Main & 1st"));
    }
};

ZR_GUI_TEST_MAIN(MarkShortestDBTest)
#include "MarkShortestDBTest.moc"
