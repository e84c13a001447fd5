#pragma once
// The editor's main window over a context of its own, with a settings store in a
// temporary folder and a message host that records every box.

#include "MainWindow.h"
#include "ModalHelpers.h"
#include "app/AppContext.h"

#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBar>
#include <filesystem>
#include <string>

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

    // Opens a copy of the network file `source` (the original stays untouched); null
    // when it does not open.
    SketchPadWidget* OpenCopy(const std::string& source, const QString& name = QStringLiteral("sample.dta")) {
        const QString path = dir.filePath(name);
        std::filesystem::copy_file(source, path.toStdString());
        return window.OpenFile(path);
    }

    // The menu command at `path` (menu captions down to the item's), or null.
    QAction* MenuItem(const QStringList& path) const {
        QList<QAction*> actions = window.menuBar()->actions();
        QAction* found = nullptr;
        for (const QString& caption : path) {
            found = nullptr;
            for (QAction* a : actions)
                if (a->text() == caption) found = a;
            if (!found) return nullptr;
            if (found->menu()) actions = found->menu()->actions();
        }
        return found;
    }

    // The button of tool bar `bar` with the text `text`, or null.
    QAction* ToolButton(int bar, const QString& text) const {
        for (QAction* a : window.ToolBar(bar)->actions())
            if (a->text() == text) return a;
        return nullptr;
    }
};

} // namespace zr::gui::testing
