#pragma once
// A sketch pad window's widget: a thin host for the core window object. The network,
// settings and viewport live in the core TSketchPadWindow; the widget keeps the picture
// of the network drawn for its current size, zoom and scroll position, and redraws it
// only when one of those (or the network) changed.

#include "QtCanvas.h"
#include "sketch/NodeLinkDraw.h"
#include "sketch/SketchPadWindow.h"

#include <QAbstractScrollArea>
#include <QImage>

namespace zr {
class AppContext;
}

namespace zr::gui {

class SketchPadWidget : public QAbstractScrollArea {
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
    // Redraws the whole network at the next paint.
    void RefreshNetwork();
    // Applies zoom state 1..18, keeping the scroll proportion.
    void SetZoomState(int state);
    // The picture of the network as last drawn.
    const QImage& Picture() const { return picture_; }
    void ResetZoomCheck(int state) { SetZoomState(state); }
    void ZoomToPoint(int, int, bool) {}
    void ToggleDarkCursor() { window_.DarkCursor = !window_.DarkCursor; }
    void ToggleShowMargins() { window_.ShowMargins = !window_.ShowMargins; }
    void WestButton() {}
    void EastButton() {}
    void NorthButton() {}
    void SouthButton() {}
    void SnapCursor(int) {}
    void SetZoomClick(bool) {}
    void GenerateHint() {}
    void MoveCursorTo(int, int) {}
    void ModeChanged(int, int) {}
    QPoint ScrollPositions() const { return {}; }
    void SetScrollPositions(int, int) {}
signals:
    void StatusText(int panel, const QString& text);
    void NetworkChanged();
public:

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void SetScrollRanges();
    void Render();

    AppContext& context_;
    TSketchPadWindow& window_;
    QtBitmapCache bitmapCache_;
    TStampCache stamps_;
    QImage picture_;
    bool stale_ = true;
};

} // namespace zr::gui
