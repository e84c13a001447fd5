#include "MainWindow.h"
#include "QtMessageHost.h"
#include "app/AppContext.h"

#include <QApplication>
#include <clocale>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Numbers are read and written with "." whatever the user's locale; Qt sets the
    // C library's locale from the environment when the application is created.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Zorurad"));

    zr::gui::QtMessageHost host;
    zr::AppContext context(host);
    context.Bitmaps().Load(QCoreApplication::applicationDirPath().toStdString());
    zr::gui::MainWindow window(context);
    host.SetParent(&window);
    window.show();
    window.NewSketchPad();
    return app.exec();
}
