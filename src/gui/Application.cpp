/*
 * Runs each Qt event dispatch under CatchAll. A failure is turned into a message box instead of
 * ending the program, and it goes to stderr if even the box fails.
 */
#include "Application.h"

#include "base/Expected.h"
#include "base/Version.h"

#include <cstdio>

namespace zr::gui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    // A caught failure is reported and the event counts as unhandled (false).
    const TExpected<bool> handled = CatchAll([&] { return QApplication::notify(receiver, event); });
    if (handled) return *handled;
    Report(handled.error());
    return false;
}

void Application::Report(const TError& error) {
    // Falls back to the application's own host when none is set.
    MessageHost& host = host_ ? *host_ : ownHost_;
    const TExpected<void> shown = CatchAll([&] {
        // Running out of memory gets its stored message; any other failure gets a fixed prefix
        // before its text.
        const std::string text = error.messageId == msgMemoryLimitsExceeded
                                     ? LoadMessage(msgMemoryLimitsExceeded)
                                     : "The last action could not be completed:\n" + error.text;
        host.ShowMessage({text, kProgramName, BoxIcon::Error, BoxButtons::Ok});
    });
    // Not even a box could be shown (memory is short): the terminal is the last resort.
    if (!shown) std::fprintf(stderr, "%s: %s\n", kProgramName, error.text.c_str());
}

} // namespace zr::gui
