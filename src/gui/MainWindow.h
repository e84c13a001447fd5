#pragma once
// The main window: the multiple-document frame that holds the sketch pad windows.

#include "QtMessageHost.h"
#include "app/AppContext.h"

#include <QMainWindow>

class QMdiArea;
class QMdiSubWindow;

namespace zr::gui {

class SketchPadWidget;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(AppContext& context, QWidget* parent = nullptr);
    ~MainWindow() override;

    QMdiArea* MdiArea() const { return mdi_; }
    // Opens a new, untitled sketch pad window; null when the window list is full.
    SketchPadWidget* NewSketchPad();
    // The sketch pad windows, in the order of the window list.
    QList<SketchPadWidget*> SketchPads() const;

private:
    void BuildMenus();

    AppContext& context_;
    QMdiArea* mdi_ = nullptr;
};

} // namespace zr::gui
