// The application's event dispatch: an exception escaping a handler is reported in a
// box, and the program goes on handling events.
#include "Application.h"
#include "GuiTestMain.h"

#include <QTimer>
#include <QWidget>
#include <functional>
#include <new>
#include <stdexcept>

using namespace zr;
using namespace zr::gui;

namespace {

// A widget whose key and user events run `fail`.
class Failing : public QWidget {
public:
    // Called from both handlers below; each case sets it before any key or user event reaches the
    // widget, since calling an empty std::function throws std::bad_function_call.
    std::function<void()> fail;

protected:
    void keyPressEvent(QKeyEvent*) override { fail(); }
    // Only QEvent::User runs fail here; a key press goes through QWidget::event to keyPressEvent,
    // so each route calls fail exactly once.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) fail();
        return QWidget::event(e);
    }
};

// The static_cast holds because ZR_GUI_TEST_MAIN creates a zr::gui::Application before the test
// runs.
Application& App() {
    return *static_cast<Application*>(QCoreApplication::instance());
}

} // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void ExceptionsAtDispatchAreReportedAndTheProgramGoesOn() {
        ScriptedMessageHost host;
        App().SetMessageHost(&host);
        const std::string memory = LoadMessage(msgMemoryLimitsExceeded);
        QCOMPARE(memory, std::string("Memory limits exceeded."));
        struct Case {
            const char* what;
            std::function<void()> fail;
            std::string text;
        } cases[] = {
            {"memory", [] { throw std::bad_alloc(); }, memory},
            {"standard", [] { throw std::runtime_error("no such layer"); },
             "The last action could not be completed:\nno such layer"},
            {"other", [] { throw 7; }, "The last action could not be completed:\nunknown error"},
        };
        Failing widget;
        widget.show();
        for (const Case& c : cases) {
            widget.fail = c.fail;
            // Sent directly, posted through the event loop, and from real input.
            host.shown.clear();
            QEvent sent(QEvent::User);
            QCoreApplication::sendEvent(&widget, &sent);
            QCoreApplication::postEvent(&widget, new QEvent(QEvent::User));
            QCoreApplication::processEvents();
            QTest::keyClick(&widget, Qt::Key_A);
            // The list is cleared for each case, so three boxes means one for the sent event, one
            // for the posted event handled by processEvents and one for the key click.
            QCOMPARE(host.shown.size(), std::size_t{3});
            for (const MessageBoxRequest& box : host.shown) {
                QCOMPARE(box.text, c.text);
                QCOMPARE(box.caption, std::string("Zorurad"));
                QCOMPARE(box.icon, BoxIcon::Error);
            }
        }
        // Events keep flowing afterwards.
        bool ran = false;
        QTimer::singleShot(0, [&] { ran = true; });
        QTRY_VERIFY(ran);
        // This handler no longer throws, so the posted event below must add no box, and the count
        // stays at the three left by the last case.
        widget.fail = [] {};
        QCoreApplication::postEvent(&widget, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        QCOMPARE(host.shown.size(), std::size_t{3});
        // The host is detached before the local host goes out of scope, because the application
        // outlives this test.
        App().SetMessageHost(nullptr);
    }
};

ZR_GUI_TEST_MAIN(ApplicationTest)
#include "ApplicationTest.moc"
