/*
 * Tests the real-number expression dialog: OK evaluates the typed expression against the given
 * parameter values and closes, a failed evaluation reports through the message host and leaves the
 * dialog open, and the recall button restores the caller's last expression. The caller's string
 * `last` is shared with the dialog, which both reads it for recall and writes the edit text into
 * it on OK.
 */
#include "calc/RealEditEB.h"
#include "GuiTestMain.h"

#include <QLineEdit>
#include <QPushButton>

using namespace zr;
using namespace zr::gui;

class RealEditEBTest : public QObject {
    Q_OBJECT
private slots:
    void okReplacesTheValueAndKeepsTheExpression() {
        ScriptedMessageHost host;
        const ExpressionEnvironment env;
        ExpressionValues values;
        // With p2 set to 4, the expression typed below evaluates to 4 * 1.5 = 6, which is the
        // value checked after OK.
        values.params[2] = 4;
        std::string last;
        // The title and the initial edit text are checked before show(), so the dialog fills both
        // in its constructor.
        TRealEditEB dialog(nullptr, "Speed", 2.5, last, host, values, env);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Real Number Expression"));
        QCOMPARE(dialog.Edit()->text(), QStringLiteral("2.5"));
        dialog.show();
        dialog.Edit()->setText("p2 * 1.5");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Value(), 6.0);
        QCOMPARE(last, std::string("p2 * 1.5"));
        // A successful OK reports nothing through the host.
        QVERIFY(host.shown.empty());
    }

    void anErrorShowsTheMarkedTextAndKeepsTheOldValue() {
        ScriptedMessageHost host;
        const ExpressionEnvironment env;
        std::string last;
        // No parameter values are given here, because the expression used below needs none.
        TRealEditEB dialog(nullptr, "Speed", 2.5, last, host, {}, env);
        dialog.show();
        dialog.Edit()->setText("1/0");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        // The dialog is still visible after OK, so the failed evaluation did not accept it.
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.Value(), 2.5);
        QCOMPARE(host.shown.size(), std::size_t(1));
        QCOMPARE(host.shown[0].caption, std::string("Expression Error"));
        // The message text starts with the typed expression and is compared exactly, including the
        // bytes that follow it.
        QCOMPARE(host.shown[0].text, std::string("1/0 \xBB\xBB "));
        QCOMPARE(host.shown[0].icon, BoxIcon::Warning);
        // The edit text is written back to `last` even though evaluation failed.
        QCOMPARE(last, std::string("1/0"));

        // Rejecting after the error still leaves the value the dialog was built with.
        dialog.reject();
        QCOMPARE(dialog.Value(), 2.5);
    }

    void recallBringsBackTheLastExpression() {
        ScriptedMessageHost host;
        const ExpressionEnvironment env;
        std::string last = "SQRT 16 + 1";
        TRealEditEB dialog(nullptr, "Width", 0, last, host, {}, env);
        // Recall works without the dialog being shown, copying `last` into the edit.
        QTest::mouseClick(dialog.RecallButton(), Qt::LeftButton);
        QCOMPARE(dialog.Edit()->text(), QStringLiteral("SQRT 16 + 1"));
        QCOMPARE(dialog.Edit()->maxLength(), 255);
    }
};

ZR_GUI_TEST_MAIN(RealEditEBTest)
#include "RealEditEBTest.moc"
