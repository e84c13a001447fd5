#pragma once
// A sketch pad window's widget: a thin host for the core window object. The network,
// settings and viewport live in the core TSketchPadWindow; the widget keeps the picture
// of the network drawn for its current size, zoom and scroll position, and redraws it
// only when one of those (or the network) changed. The transient marks (the drawing
// cursor, the plot-margin outline and its handles, the placement frame of a background
// picture) are drawn over a copy of that picture at each paint and never become part
// of it.

#include "QtCanvas.h"
#include "edit/EditController.h"
#include "sketch/NodeLinkDraw.h"
#include "sketch/SketchPadWindow.h"
#include "sketch/SketchViewport.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QList>
#include <QRegion>
#include <QString>

class QAction;
class QActionGroup;
class QGestureEvent;

namespace zr {
class AppContext;
}

namespace zr::gui {

// What a paint on the screen draws with: the program's bitmaps and windows (for
// underlays), the window colour and a widget's rotated-stamp cache.
TPaintSession ScreenPaintSession(AppContext& context, TStampCache& stamps, Colour windowColour);

// The widget is the core window's Host: every change of the network, made through any
// window of its group, reaches it as one notice, and it repaints what was damaged.
// While the network is busy with a long operation it refuses input and keeps showing
// its last picture.
class SketchPadWidget : public QAbstractScrollArea, public TNetworkView {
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
    // A change of the network, from any window of the group.
    void NetworkChanged(const TNetworkChange& change) override;
    // Applies zoom state 1..18, keeping the scroll proportion.
    void SetZoomState(int state) { ResetZoomCheck(state); }
    // The picture of the network as last drawn.
    const QImage& Picture() const { return picture_; }
    // Paints so far that drew the whole picture, and that drew pieces of it.
    int WholePaints() const { return wholePaints_; }
    int PiecePaints() const { return piecePaints_; }

    // A click of the edit mode at network point (x, y) (mouse, Enter, scripts of the
    // tests); "Finish Node Plot" is a right click at the drawing cursor.
    void EditClick(bool right, int x, int y);
    void FinishNodePlot() { EditClick(true, window_.CurPosX, window_.CurPosY); }
    // Insert: the newest deletion comes back.
    void Undelete();
    // Undo (or redo) the newest edit of the network.
    bool UndoRedo(bool undo);

    // The zoom menu command: ticks its item, applies the state and writes the status bar.
    void ResetZoomCheck(int state);
    // One zoom step out or in, centred on network point (x, y).
    void ZoomToPoint(int x, int y, bool zoomDown);
    // One zoom step out or in about the middle of what the window shows.
    void ZoomStep(bool zoomDown);
    // "Zoom to Network": the largest zoom state that shows the whole drawing area.
    void ZoomToNetwork();
    // The 18 zoom menu items in table order; exactly one is ticked.
    const QList<QAction*>& ZoomActions() const { return zoomActions_; }
    void ToggleDarkCursor();
    void ToggleShowMargins();
    // Space buttons (Ctrl+arrows): add drawing space without moving the network.
    void WestButton();
    void EastButton();
    void NorthButton();
    void SouthButton();
    // The arrow keys: 0 right, 1 left, 2 up, 3 down.
    void SnapCursor(int direction);
    // The Zoom In / Zoom Out tool buttons: the next click zooms (or no longer does).
    void SetZoomClick(bool zoomIn);
    // Shows the tool tip of the point under the mouse, or hides it.
    void GenerateHint();
    const QString& HintText() const { return hint_; }
    // Puts the drawing cursor at (x, y) network units.
    void MoveCursorTo(int x, int y);
    // The window's edit mode changed (through the core's SetMode): the drawing cursor
    // shows in the plot-cursor modes.
    void ModeChanged(int oldMode, int newMode);
    // Starts placing JPEG (or metafile) background `slot` with the frame.
    void PlaceBackground(bool metafile, int slot);
    // The plot-margin handles, client pixels.
    TMarginBars MarginBars() const { return bars_; }
    QPoint ScrollPositions() const;
    void SetScrollPositions(int h, int v);
    // The scroll state as the core sees it.
    TClientScroll Scroll() const;
    // Moves the view so that network point (x, y) is in its middle (as far as the
    // drawing area allows).
    void CenterOn(int x, int y);

signals:
    // An edit operation put the window in another mode (Node Move and Node Restore).
    void ModeSwitched();
    // A warning for status panel 0 (red); an empty text ends it (every click does).
    void StatusWarning(const QString& text);
    // A digit key asked for snap distance n.
    void SnapRequested(int n);
    // An edit ran: what can be undone may have changed.
    void Edited();
    // Panel 0 the drawing cursor "x,y", 2 the zoom "3:4", 4 the mouse "x, y".
    void StatusText(int panel, const QString& text);
    // The window (and its view group) was marked changed.
    void MarkedChanged();
    // The zoom state changed (menu, zoom click, pinch); a pending zoom click is over
    // once it has zoomed.
    void ZoomChanged(int state);
    // The window shows another part of the network (zoom, scroll, a new picture).
    void ViewMoved();
    // The network changed: whatever shows it small draws it anew.
    void NetworkRedrawn();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    // Ctrl with the wheel steps through the zoom states about the pointer; the wheel
    // alone scrolls.
    void wheelEvent(QWheelEvent* event) override;

private:
    // The network is busy with a long operation: input is refused.
    bool Refused() const { return window_.GroupBusy(); }
    void ApplyScroll(const TClientScroll& s);
    void SetScrollRanges();
    void AddSpace(void (*button)(TSketchPadWindow&, TClientScroll&), bool originMoves);
    void Render();
    // Redraws the pieces of the picture in damage_, in one pass clipped to them.
    void RenderPieces();
    // The mapping the picture was drawn with still holds: its pieces may be redrawn.
    bool PictureFits() const;
    void DrawOverlays(QImage& image);
    void PinchEvent(QGestureEvent* event);
    void PinchSteps(const TPinchTracker::TSteps& steps);
    void MarkChanged();
    void UpdatePointerShape(QPoint p);
    void RefreshPointerReadout();
    // A new zoom state and scroll position: bars, menu tick, status and picture.
    void ShowZoom(const TClientScroll& s);

    AppContext& context_;
    TSketchPadWindow& window_;
    QtBitmapCache bitmapCache_;
    TStampCache stamps_;
    QImage picture_;
    bool stale_ = true;
    // Pieces of the picture that changes of the network left to redraw (client pixels).
    QRegion damage_;
    // What the picture was drawn for: scroll offsets of the drawing area, scroll
    // positions and zoom state.
    struct TPictureMapping {
        std::int32_t XScroll = 0, YScroll = 0, h = 0, v = 0, zoom = 0;
        bool operator==(const TPictureMapping&) const = default;
    } painted_;
    TPictureMapping Mapping() const;
    int wholePaints_ = 0, piecePaints_ = 0;
    std::int32_t hRange_ = 0, vRange_ = 0;
    QActionGroup* zoomGroup_ = nullptr;
    QList<QAction*> zoomActions_;
    QString hint_;
    // Wheel turns with Ctrl not yet making a whole zoom step (1/8 degree units).
    int wheelRest_ = 0;
    // The tool tip on the screen is this window's hint.
    bool hintShown_ = false;
    TFrameDrag frameDrag_;
    // What editing asks of the window: dialogs and status texts.
    class EditHost : public TEditHost {
    public:
        explicit EditHost(SketchPadWidget& pad) : pad_(pad) {}
        void OpenNode(TSketchPadWindow& w, TNode& node, bool attributesOnly) override;
        void OpenLink(TSketchPadWindow& w, TNode& first, TLink& end, bool attributesOnly) override;
        void OpenShapePoint(TSketchPadWindow& w, TShapePoint& point, bool linkDialog) override;
        void StatusText(int panel, const std::string& text) override;
        void Warning(const std::string& text) override;
        void ModeChanged(TSketchPadWindow& w) override;
        void PlaceBackground(TSketchPadWindow& w, bool metafile, int slot) override;

    private:
        SketchPadWidget& pad_;
    };
    EditHost editHost_{*this};
    // Network position of the last mouse event (a lost grab ends a drag there).
    CanvasPoint lastNetwork_{0, 0};
    TPinchTracker pinch_;
    double nativeScale_ = 1.0;
    TMarginBars bars_;
    // The margin handle being dragged (0 none, 1 TopBar, 2 BottomBar) and the press
    // point's offset inside it.
    int barDrag_ = 0;
    QPoint barOffset_;
    // The handles' tool tips: what they do, then the values of their last drag.
    QString barHints_[2] = {"Adjust image shift", "Adjust bottom and right margins"};
};

} // namespace zr::gui
