#include "MainWindow.h"
#include "QtMessageHost.h"
#include "SketchPadWidget.h"
#include "Text.h"
#include "app/AppContext.h"

#include <QApplication>
#include <clocale>
#include <filesystem>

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
    zr::gui::SketchPadWidget* pad = window.NewSketchPad();
    // A network file named on the command line opens in the first window; a name that
    // is not an existing file is ignored and the window stays untitled.
    const QStringList args = QApplication::arguments();
    if (pad && args.size() > 1) {
        std::string path = zr::gui::ToModel(args.at(1));
        if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
            path = path.substr(1, path.size() - 2);
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) pad->OpenFile(path);
    }
    return app.exec();
}
