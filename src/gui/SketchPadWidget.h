#pragma once
// A sketch pad window's widget: a thin host for the core window object. It owns no
// state of its own beyond what Qt needs; the network, settings and viewport live in
// the core TSketchPadWindow.

#include "sketch/SketchPadWindow.h"

#include <QWidget>

namespace zr {
class AppContext;
}

namespace zr::gui {

class SketchPadWidget : public QWidget {
    Q_OBJECT
public:
    // `window` belongs to the context's window registry; closing the widget closes it.
    SketchPadWidget(AppContext& context, TSketchPadWindow& window, QWidget* parent = nullptr);
    ~SketchPadWidget() override;

    TSketchPadWindow& Window() const { return window_; }
    // Shows the core window's caption as the widget's title.
    void UpdateCaption();
    // Reads a network file into this window and reports what went wrong, as the
    // editor reports it.
    bool OpenFile(const std::string& path);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppContext& context_;
    TSketchPadWindow& window_;
};

} // namespace zr::gui
