#pragma once
// The editor's main window over a context of its own, with a settings store in a
// temporary folder and a message host that records every box.

#include "MainWindow.h"
#include "ModalHelpers.h"
#include "app/AppContext.h"

#include <QSettings>
#include <QTemporaryDir>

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

} // namespace zr::gui::testing
