#pragma once
// The Overview dock: the active window's whole network drawn small through the same
// drawing routine, with the rectangle the window shows. A click or a drag moves the
// window's view to the point under the pointer.

#include "QtCanvas.h"
#include "sketch/NodeLinkDraw.h"
#include "sketch/Overview.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace zr {
class AppContext;
}

namespace zr::gui {

class SketchPadWidget;

class OverviewWidget : public QWidget {
    Q_OBJECT
public:
    explicit OverviewWidget(AppContext& context, QWidget* parent = nullptr);

    // The window shown (null: none).
    void SetPad(SketchPadWidget* pad);
    SketchPadWidget* Pad() const { return pad_; }
    // The network changed: drawn anew at the next paint.
    void NetworkChanged();
    const QImage& Picture() const { return picture_; }
    const TOverviewMapping& Mapping() const { return mapping_; }
    QSize sizeHint() const override { return {220, 180}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Render();
    void MoveViewTo(QPoint p);

    AppContext& context_;
    QPointer<SketchPadWidget> pad_;
    QImage picture_;
    bool stale_ = true;
    TOverviewMapping mapping_;
    QtBitmapCache bitmapCache_{std::size_t(32) << 20};
    TStampCache stamps_;
};

} // namespace zr::gui
