#include "MainWindow.h"

#include "SketchPadWidget.h"
#include "base/Version.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>

namespace zr::gui {

MainWindow::MainWindow(AppContext& context, QWidget* parent) : QMainWindow(parent), context_(context) {
    setWindowTitle(QString::fromLatin1(kProgramName));
    mdi_ = new QMdiArea(this);
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    statusBar();
    BuildMenus();
    resize(1000, 700);
}

// The sketch pads are children and unregister from the context as they go; the
// context outlives the main window.
MainWindow::~MainWindow() = default;

void MainWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QMenu* fileNew = file->addMenu(tr("&New"));
    fileNew->addAction(tr("&Schema"), this, [this] { NewSketchPad(); });
    file->addSeparator();
    file->addAction(tr("E&xit"), this, &QWidget::close);
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("&About"), this, [] { QApplication::aboutQt(); });
}

SketchPadWidget* MainWindow::NewSketchPad() {
    TSketchPadWindow* window = context_.NewWindow();
    if (!window) return nullptr;
    auto* pad = new SketchPadWidget(context_, *window);
    QMdiSubWindow* sub = mdi_->addSubWindow(pad);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->resize(600, 400);
    sub->show();
    return pad;
}

QList<SketchPadWidget*> MainWindow::SketchPads() const {
    QList<SketchPadWidget*> pads;
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (auto* pad = qobject_cast<SketchPadWidget*>(sub->widget())) pads.push_back(pad);
    return pads;
}

} // namespace zr::gui
