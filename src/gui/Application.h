#pragma once
// The editor's Qt application. Every event is dispatched under CatchAll: an exception
// that escapes an event handler is reported in a message box (running out of memory
// with the message the file commands use for it) and the program goes on, so that
// no window loses its unsaved work.

#include "QtMessageHost.h"
#include "base/Messages.h"

#include <QApplication>

namespace zr {
struct TError;
}

namespace zr::gui {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    // Where failures are shown; until one is set (or with null), a box of its own.
    void SetMessageHost(MessageHost* host) { host_ = host; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void Report(const TError& error);

    MessageHost* host_ = nullptr;
    QtMessageHost ownHost_;
};

} // namespace zr::gui
