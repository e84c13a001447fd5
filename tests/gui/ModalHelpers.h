#pragma once
// Helpers of the dialog tests: answering the next modal dialog, and screenshots on
// request.

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>

namespace zr::gui::testing {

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

// Saves a picture of `w` as NAME.png in $ZR_SCREENSHOT_DIR, when that is set.
inline void Shot(QWidget* w, const char* name) {
    if (const QByteArray out = qgetenv("ZR_SCREENSHOT_DIR"); !out.isEmpty())
        QVERIFY(w->grab().save(QString::fromLocal8Bit(out) + "/" + name + ".png"));
}

} // namespace zr::gui::testing
