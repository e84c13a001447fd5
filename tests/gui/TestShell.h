#pragma once
// The editor's main window over a context of its own, with a settings store in a
// temporary folder and a message host that records every box.

#include "MainWindow.h"
#include "app/AppContext.h"

#include <QApplication>
#include <QDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace zr::gui::testing {

struct TestShell {
    QTemporaryDir dir;
    ScriptedMessageHost host;
    AppContext context{host};
    QSettings store{dir.filePath("settings.ini"), QSettings::IniFormat};
    MainWindow window{context, &store};

    explicit TestShell(QSize size = {900, 700}) {
        window.resize(size);
        window.show();
    }
};

// Runs `act` on the next modal dialog that opens; the dialog is rejected afterwards
// unless `act` closed it.
inline void WhenModal(std::function<void(QDialog*)> act) {
    QWidget* before = QApplication::activeModalWidget();
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, before, act] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == before) return;
        timer->stop();
        timer->deleteLater();
        auto* d = qobject_cast<QDialog*>(w);
        act(d);
        if (d && d->isVisible()) d->reject();
    });
    timer->start();
}

} // namespace zr::gui::testing
