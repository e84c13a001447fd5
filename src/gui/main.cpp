#include "Application.h"
#include "MainWindow.h"
#include "QtMessageHost.h"
#include "SketchPadWidget.h"
#include "Text.h"
#include "app/AppContext.h"
#include "base/Version.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QSplashScreen>
#include <QStandardPaths>
#include <clocale>
#include <filesystem>

namespace {

// The splash picture: the program's name on a plain tile.
QPixmap SplashPicture() {
    QPixmap pm(420, 200);
    pm.fill(QColor(0, 64, 112));
    QPainter p(&pm);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(44);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 30, 420, 90), Qt::AlignCenter, QString::fromLatin1(zr::kProgramName));
    f.setPixelSize(15);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 120, 420, 40), Qt::AlignCenter, QStringLiteral("Transportation network editor"));
    return pm;
}

} // namespace

int main(int argc, char** argv) {
    zr::gui::Application app(argc, argv);
    // Numbers are read and written with "." whatever the user's locale; Qt sets the
    // C library's locale from the environment when the application is created.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    QApplication::setApplicationName(QString::fromLatin1(zr::kProgramName));

    QSplashScreen splash(SplashPicture(), Qt::WindowStaysOnTopHint);
    splash.show();
    app.processEvents();

    zr::gui::QtMessageHost host;
    zr::AppContext context(host);
    context.Bitmaps().Load(QCoreApplication::applicationDirPath().toStdString());
    // The bundled networks: beside the program when installed, and in the source tree
    // the program was built from.
    context.BundledFolders = {zr::gui::ToModel(QCoreApplication::applicationDirPath() + "/samples")};
#ifdef ZR_SAMPLES_DIR
    context.BundledFolders.push_back(ZR_SAMPLES_DIR);
#endif
    context.DocumentsFolder =
        zr::gui::ToModel(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    zr::gui::MainWindow window(context);
    host.SetParent(&window);
    app.SetMessageHost(&host);
    // Maximised by the window manager; where there is none, the window takes the
    // screen's free area itself.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    splash.finish(&window);
    zr::gui::SketchPadWidget* pad = window.NewSketchPad();
    // A network file named on the command line opens in place of the first window; a
    // name that is not an existing file is ignored and the window stays untitled.
    // Without a name the demo town opens, maximised and fitted.
    const QStringList args = QApplication::arguments();
    std::error_code ec;
    if (pad && args.size() > 1) {
        std::string path = zr::gui::ToModel(args.at(1));
        if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
            path = path.substr(1, path.size() - 2);
        if (std::filesystem::is_regular_file(path, ec)) window.OpenAtStart(zr::gui::FromModel(path));
    } else if (pad) {
        for (const std::string& folder : context.BundledFolders) {
            const std::filesystem::path town = std::filesystem::path(folder) / "town.dta";
            if (std::filesystem::is_regular_file(town, ec)) {
                window.OpenAtStart(zr::gui::FromModel(town.string()));
                break;
            }
        }
    }
    const int code = app.exec();
    app.SetMessageHost(nullptr); // the host goes before the windows do
    return code;
}
