/*
 * A Qt scroll-area view of one sketch pad window: it keeps a cached picture of the network,
 * redraws it whole or only in damaged pieces, and paints marks such as the plot cursor, margin
 * bars, anchors, selection and decoration markers and the frame over a copy of it. Scroll bars
 * hold the scroll offsets: Scroll() packs them, with the viewport size and the stored ranges, into
 * a TClientScroll that the zr:: functions adjust, and ApplyScroll writes the result back to the
 * bars. Key, mouse, wheel and pinch input goes to the editing functions, with editHost_ forwarding
 * dialogs, status text and mode changes back to this widget. RefreshNetwork only marks the picture
 * stale; the next paintEvent renders it. Most actions first return early when Refused() is true,
 * and signals tell the rest of the application about edits, zoom and view moves.
 */
#include "SketchPadWidget.h"

#include "edit/LongLatDB.h"
#include "edit/NodeDesignationDB.h"

#include "Text.h"
#include "app/AppContext.h"
#include "app/FileCommands.h"
#include "base/Round.h"
#include "edit/UndoRedo.h"
#include "sketch/Overview.h"
#include "sketch/Viewport.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>
#include <filesystem>

namespace zr::gui {

namespace {

// Background colour: it fills every new picture and every repainted piece, and it is handed to the
// paint session and to the overlay drawing.
constexpr Colour kWindowColour = 0xFFFFFF;
// The pinch gesture's finger distance at the start, in pixels; its scale factor
// stretches it.
constexpr double kPinchBaseDistance = 200.0;

// TRect is half-open (right and bottom excluded) while QRect takes inclusive corners, so one is
// taken off each; for example {0,0,10,5} becomes corners (0,0) and (9,4), a width of 10 and a
// height of 5.
QRect ToQRect(const TRect& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// Half-open test matching TRect: a point on the right or bottom edge counts as outside, so two
// bars that touch never both claim a point.
bool Inside(const TRect& r, QPoint p) {
    return p.x() >= r.left && p.x() < r.right && p.y() >= r.top && p.y() < r.bottom;
}

} // namespace

// The zoom actions cover states 1 to kZoomStates in an exclusive group, each triggering
// ResetZoomCheck for its own state; the window's Host is set last, after the scroll ranges and the
// checked action are in place.
SketchPadWidget::SketchPadWidget(AppContext& context, TSketchPadWindow& window, QWidget* parent)
    : QAbstractScrollArea(parent), context_(context), window_(window) {
    // Closing deletes the widget, which runs the destructor that unhooks it from the window.
    setAttribute(Qt::WA_DeleteOnClose);
    // paintEvent always covers the whole exposed rectangle, so Qt need not erase the viewport
    // before each paint.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves arrive without a pressed button too, feeding the pointer readout and the pointer
    // shape.
    viewport()->setMouseTracking(true);
    // The pinch then reaches viewportEvent as a QEvent::Gesture.
    viewport()->grabGesture(Qt::PinchGesture);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 150);
    zoomGroup_ = new QActionGroup(this);
    zoomGroup_->setExclusive(true);
    for (int state = 1; state <= kZoomStates; ++state) {
        auto* action = new QAction(QString::fromStdString(ZoomCaption(state)), zoomGroup_);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, state] { ResetZoomCheck(state); });
        zoomActions_.push_back(action);
    }
    UpdateCaption();
    SetScrollRanges();
    // The clamp keeps the index valid for any stored zoom state; a state of 0 checks the first
    // action and one above kZoomStates checks the last.
    zoomActions_[std::clamp(window_.ZoomState, 1, kZoomStates) - 1]->setChecked(true);
    window_.Host = this;
}

// Host is cleared before the window is handed to Close, so the window holds no pointer to a widget
// being destroyed.
SketchPadWidget::~SketchPadWidget() {
    window_.Host = nullptr;
    context_.Windows().Close(&window_);
}

// Called with a description of a network change; growth resizes the scroll ranges, damage
// schedules a repaint of the whole picture or of its damaged pieces.
void SketchPadWidget::NetworkChanged(const TNetworkChange& change) {
    // Only repaints are scheduled here: the operation that sent the notice may still
    // be running.
    if (!change.grown.IsEmpty()) SetScrollRanges();
    if (change.everything || !change.damage.empty()) {
        // Only what the change damaged is drawn again, over the picture as it is.
        const TRepaintAreas areas =
            stale_ ? TRepaintAreas{true, {}} : RepaintAreas(window_, Scroll(), change, &context_.Bitmaps());
        if (areas.whole) {
            RefreshNetwork();
        } else if (!areas.pieces.empty()) {
            QRegion pieces;
            for (const TRect& r : areas.pieces)
                pieces += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
            // Damage accumulates here until the next paintEvent hands it to RenderPieces; update
            // only schedules that paint.
            damage_ += pieces;
            viewport()->update(pieces);
        }
        emit NetworkRedrawn();
    }
    if (change.changed) emit MarkedChanged();
    // Undo, Redo and the edit commands follow whatever view made the change.
    emit Edited();
}

void SketchPadWidget::UpdateCaption() {
    setWindowTitle(FromModel(window_.Caption()));
}

// Backgrounds are read only when the network opened; the wait cursor is restored, and caption,
// scroll ranges and picture are refreshed, whether or not the open succeeded.
bool SketchPadWidget::OpenFile(const std::string& path) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = OpenNetwork(context_, window_, path);
    if (ok) LoadBackgrounds(context_, window_, path);
    QApplication::restoreOverrideCursor();
    UpdateCaption();
    SetScrollRanges();
    RefreshNetwork();
    return ok;
}

// stale_ makes PictureFits false, so the next paintEvent renders the whole picture rather than
// pieces.
void SketchPadWidget::RefreshNetwork() {
    stale_ = true;
    viewport()->update();
}

// --- Scroll state ----------------------------------------------------------------------------------

TClientScroll SketchPadWidget::Scroll() const {
    // The scroll offsets come from the bars, while the ranges come from hRange_ and vRange_, which
    // ApplyScroll stores; the bars only hold the maximum derived from them.
    TClientScroll s;
    s.h = horizontalScrollBar()->value();
    s.v = verticalScrollBar()->value();
    s.clientWidth = viewport()->width();
    s.clientHeight = viewport()->height();
    s.hRange = hRange_;
    s.vRange = vRange_;
    s.hIncrement = horizontalScrollBar()->singleStep();
    s.vIncrement = verticalScrollBar()->singleStep();
    const QScreen* sc = screen();
    // A widget not yet on a screen reports a width of 1024.
    s.screenWidth = sc ? sc->geometry().width() : 1024;
    return s;
}

// Writes a scroll state back: ranges go first so each setValue is clamped to the new range, and
// the page step is kept at least 1 for an empty viewport. A changed bar value makes Qt call
// scrollContentsBy.
void SketchPadWidget::ApplyScroll(const TClientScroll& s) {
    hRange_ = s.hRange;
    vRange_ = s.vRange;
    QScrollBar* hbar = horizontalScrollBar();
    QScrollBar* vbar = verticalScrollBar();
    hbar->setRange(0, s.HMax());
    hbar->setPageStep(std::max(1, s.clientWidth));
    hbar->setSingleStep(s.hIncrement);
    hbar->setValue(s.h);
    vbar->setRange(0, s.VMax());
    vbar->setPageStep(std::max(1, s.clientHeight));
    vbar->setSingleStep(s.vIncrement);
    vbar->setValue(s.v);
}

void SketchPadWidget::SetScrollRanges() {
    // The zoom factor is stored before the ranges are worked out, so SetScrollRange sees the
    // current zoom; the line and arrow step is the zoom entry's scroll increment.
    window_.Screen.ViewportFactor = ZoomFactor(window_.ZoomState);
    TClientScroll s = Scroll();
    SetScrollRange(window_, s);
    s.hIncrement = s.vIncrement = ZoomEntry(window_.ZoomState).scrollIncrement;
    ApplyScroll(s);
}

QPoint SketchPadWidget::ScrollPositions() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void SketchPadWidget::SetScrollPositions(int h, int v) {
    horizontalScrollBar()->setValue(h);
    verticalScrollBar()->setValue(v);
}

// A new viewport size changes both the scroll ranges and the size the picture must have, so the
// picture is rendered again.
void SketchPadWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    SetScrollRanges();
    RefreshNetwork();
}

// The pixel shift is ignored: rather than moving the old contents, the whole picture is rendered
// again at the new offsets, and the readout under the pointer is renewed.
void SketchPadWidget::scrollContentsBy(int, int) {
    RefreshNetwork();
    RefreshPointerReadout();
    emit ViewMoved();
}

void SketchPadWidget::CenterOn(int x, int y) {
    // The window-side CenterOn changes a copy of the scroll state, which is then applied and
    // drawn.
    if (Refused()) return;
    TClientScroll s = Scroll();
    zr::CenterOn(window_, s, x, y);
    ApplyScroll(s);
    RefreshNetwork();
    emit ViewMoved();
}

// Panel 4 of the status bar holds the readout; nothing is sent while the pointer is outside the
// viewport.
void SketchPadWidget::RefreshPointerReadout() {
    // What lies under a pointer that did not move changes with the zoom or scroll.
    const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
    if (!viewport()->rect().contains(p)) return;
    emit StatusText(4, QString::fromStdString(MouseReadout(window_, Scroll(), p.x(), p.y())));
}

// --- Zoom ------------------------------------------------------------------------------------------

void SketchPadWidget::ResetZoomCheck(int state) {
    if (Refused()) return;
    // The window-side function works on a copy of the scroll state, which ShowZoom then applies.
    TClientScroll s = Scroll();
    zr::ResetZoomCheck(window_, s, state);
    ShowZoom(s);
}

// Assumes a 1-based ZoomState in range: the matching action is checked, the zoom text goes to
// status panel 2, and the picture and readout are refreshed after the new scroll state is applied.
void SketchPadWidget::ShowZoom(const TClientScroll& s) {
    ApplyScroll(s);
    zoomActions_[window_.ZoomState - 1]->setChecked(true);
    emit StatusText(2, QString::fromStdString(ZoomStatusText(window_.ZoomState)));
    emit ZoomChanged(window_.ZoomState);
    RefreshNetwork();
    RefreshPointerReadout();
    emit ViewMoved();
}

// After the zoom is applied, ResetZoomCheck runs with the state just chosen and reads the scroll
// state again from the bars, so its pass starts from the applied offsets.
void SketchPadWidget::ZoomToPoint(int x, int y, bool zoomDown) {
    if (Refused()) return;
    TClientScroll s = Scroll();
    zr::ZoomToPoint(window_, s, context_.Host(), x, y, zoomDown);
    ApplyScroll(s);
    ResetZoomCheck(window_.ZoomState);
}

void SketchPadWidget::ZoomStep(bool zoomDown) {
    if (Refused()) return;
    // Zooms about the network point under the viewport centre; in an 800 by 600 viewport that is
    // pixel (400,300).
    const CanvasPoint n =
        PixelToNetwork(window_, Scroll(), viewport()->width() / 2, viewport()->height() / 2);
    ZoomToPoint(n.x, n.y, zoomDown);
}

void SketchPadWidget::ZoomToNetwork() {
    if (Refused()) return;
    // The fit is measured without the scroll bars: a network that fits needs none, so
    // their room counts.
    TClientScroll s = Scroll();
    // The size the viewport would have with no scroll bars shown.
    const QSize whole = maximumViewportSize();
    s.clientWidth = whole.width();
    s.clientHeight = whole.height();
    zr::ZoomToNetwork(window_, s);
    // Scroll ranges set for the whole area hide the bars when the network fits; when it
    // does not, the bars come back and the resize sets the ranges for what is left.
    ShowZoom(s);
}

// Without Ctrl the wheel scrolls as usual. With Ctrl the angle delta builds up in wheelRest_ and
// each 120 units is one zoom step about the pointer, the rest being kept for later events: deltas
// of 60 and 60 make one step up on the second event, and -250 makes two steps down with -10 left
// over.
void SketchPadWidget::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
    wheelRest_ += event->angleDelta().y();
    const QPoint p = event->position().toPoint();
    while (std::abs(wheelRest_) >= 120) {
        // A negative delta zooms down.
        const bool down = wheelRest_ < 0;
        wheelRest_ += down ? 120 : -120;
        // Refused is checked again before every step, since each step shows the new zoom and emits
        // signals.
        if (Refused()) return;
        TClientScroll s = Scroll();
        zr::ZoomAboutPixel(window_, s, context_.Host(), p.x(), p.y(), down);
        ShowZoom(s);
    }
}

// Toggles the pending zoom-by-click for one direction and clears the other, so at most one is
// pending; the frame is hidden and the cross pointer shows while a zoom click waits. Asking for
// the same direction twice cancels it.
void SketchPadWidget::SetZoomClick(bool zoomIn) {
    if (Refused()) return;
    FrameVisible(window_, false);
    bool& pending = zoomIn ? window_.Screen.NextClickIsInZoom : window_.Screen.NextClickIsOutZoom;
    pending = !pending;
    (zoomIn ? window_.Screen.NextClickIsOutZoom : window_.Screen.NextClickIsInZoom) = false;
    if (pending)
        viewport()->setCursor(Qt::CrossCursor);
    else
        viewport()->unsetCursor();
    viewport()->update();
}

void SketchPadWidget::PinchEvent(QGestureEvent* event) {
    // The pinch's total scale becomes a finger distance for the tracker: a scale of 1.5 gives 300
    // pixels, a scale of 1 gives kPinchBaseDistance.
    auto* pinch = static_cast<QPinchGesture*>(event->gesture(Qt::PinchGesture));
    if (!pinch) return;
    event->accept(pinch);
    const std::int32_t distance = Round(kPinchBaseDistance * pinch->totalScaleFactor());
    const QPoint p = viewport()->mapFromGlobal(pinch->centerPoint().toPoint());
    // The start only sets the tracker's base; later updates turn the change in distance into zoom
    // steps.
    if (pinch->state() == Qt::GestureStarted) {
        pinch_.Begin(distance, {p.x(), p.y()});
        return;
    }
    PinchSteps(pinch_.Update(window_, Scroll(), distance, {p.x(), p.y()}));
}

// Each step is a full ZoomToPoint about the same network point, so a count of 3 zooms three states
// in a row.
void SketchPadWidget::PinchSteps(const TPinchTracker::TSteps& steps) {
    for (int i = 0; i < steps.count; ++i)
        ZoomToPoint(steps.x, steps.y, steps.zoomDown);
}

// --- Display toggles and space -----------------------------------------------------------------------

void SketchPadWidget::ToggleDarkCursor() {
    if (Refused()) return;
    zr::ToggleDarkCursor(window_);
    viewport()->update();
}

void SketchPadWidget::ToggleShowMargins() {
    if (Refused()) return;
    zr::ToggleShowMargins(window_);
    // Any margin-bar drag in progress ends, and the bars are placed again for the new setting.
    barDrag_ = 0;
    bars_ = PositionMarginBars(window_, Scroll());
    viewport()->update();
}

// button is a window-side function that adds space and changes the scroll state; originMoves
// chooses a full render of the picture over a repaint of the marks alone.
void SketchPadWidget::AddSpace(void (*button)(TSketchPadWindow&, TClientScroll&), bool originMoves) {
    if (Refused()) return;
    TClientScroll s = Scroll();
    button(window_, s);
    ApplyScroll(s);
    // Space at the west or north moves the origin of the canvas: the picture is drawn
    // anew. Elsewhere only the scroll ranges grow.
    if (originMoves)
        RefreshNetwork();
    else
        viewport()->update();
}

void SketchPadWidget::WestButton() {
    AddSpace(zr::WestButton, false);
}
void SketchPadWidget::EastButton() {
    AddSpace(zr::EastButton, true);
}
void SketchPadWidget::NorthButton() {
    AddSpace(zr::NorthButton, false);
}
void SketchPadWidget::SouthButton() {
    AddSpace(zr::SouthButton, true);
}

// --- Drawing cursor, hint and mode -------------------------------------------------------------------

void SketchPadWidget::SnapCursor(int direction) {
    // A snap either drags the selection or yields one of three kinds of result: a moved drawing
    // cursor, a pointer move or a moved frame.
    if (Refused()) return;
    const TSnapResult r = zr::SnapCursor(window_, Scroll(), direction, context_.SnapDistance);
    if (r.dragSelection) {
        // The selected node or shape point moves by the snap distance on the screen.
        const double f = window_.Screen.ViewportFactor > 0 ? window_.Screen.ViewportFactor : 1.0;
        if (NudgeSelection(window_, editHost_, Round(r.dx / f), Round(r.dy / f))) emit Edited();
        viewport()->update();
        return;
    }
    switch (r.kind) {
    case TSnapResult::CursorMoved:
        emit StatusText(0, QString::fromStdString(r.coordinates));
        break;
    case TSnapResult::MovePointer:
        // The system pointer moves by the snap offset in pixels.
        QCursor::setPos(QCursor::pos() + QPoint(r.dx, r.dy));
        break;
    case TSnapResult::FrameMoved:
        emit MarkedChanged();
        RefreshNetwork();
        break;
    }
    viewport()->update();
}

void SketchPadWidget::MoveCursorTo(int x, int y) {
    if (Refused()) return;
    // A refused move changes nothing; a move that grew the drawing area also resizes the scroll
    // ranges and renders the picture again.
    const TCursorMove move = MoveDrawingCursor(window_, x, y);
    if (move == TCursorMove::Refused) return;
    if (move == TCursorMove::AreaGrew) {
        SetScrollRanges();
        RefreshNetwork();
    }
    emit StatusText(0, QString::fromStdString(CursorText(window_)));
    viewport()->update();
}

// Any frame drag is dropped when the mode changes; the old mode is not used.
void SketchPadWidget::ModeChanged(int, int newMode) {
    frameDrag_ = TFrameDrag{};
    if (IsPlotCursorMode(newMode)) emit StatusText(0, QString::fromStdString(CursorText(window_)));
    viewport()->update();
}

void SketchPadWidget::GenerateHint() {
    const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
    // 1 stands for the top bar, 2 for the bottom bar, 0 for neither; bars count only while margins
    // are shown.
    const int bar = window_.Screen.ShowMargins ? (Inside(bars_.TopBar, p)      ? 1
                                                  : Inside(bars_.BottomBar, p) ? 2
                                                                               : 0)
                                               : 0;
    if (bar) {
        // A bar's hint is the text stored when a drag of that bar was last released.
        hint_ = barHints_[bar - 1];
    } else {
        std::optional<std::string> hint;
        if (viewport()->rect().contains(p)) {
            const CanvasPoint n = PixelToNetwork(window_, Scroll(), p.x(), p.y());
            // A decoration under the pointer gives its hint first; otherwise the window's general
            // hint is used, and outside the viewport there is none.
            hint = DecorationHint(window_, n.x, n.y);
            if (!hint) hint = zr::GenerateHint(window_);
        }
        hint_ = hint ? FromModel(*hint) : QString();
    }
    // Only the window's own hint is taken down: the tool tips of buttons and menus
    // stay as long as the platform keeps them.
    if (hint_.isEmpty()) {
        // hideText runs only when this widget had shown a hint.
        if (hintShown_) QToolTip::hideText();
        hintShown_ = false;
    } else {
        QToolTip::showText(QCursor::pos(), hint_, viewport());
        hintShown_ = true;
    }
}

void SketchPadWidget::PlaceBackground(bool metafile, int slot) {
    if (Refused()) return;
    BeginPlacement(window_, Scroll(), metafile, slot);
    viewport()->update();
}

void SketchPadWidget::MarkChanged() {
    // The window is marked as not closable, and listeners learn of the unsaved change.
    window_.SetAllowClose(false);
    emit MarkedChanged();
}

// --- Keys and mouse ------------------------------------------------------------------------------------

void SketchPadWidget::keyPressEvent(QKeyEvent* event) {
    // Keys are accepted even when refused, so they do not pass on to the parent.
    if (Refused()) {
        event->accept();
        return;
    }
    QScrollBar* hbar = horizontalScrollBar();
    QScrollBar* vbar = verticalScrollBar();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Shift moves the page keys to the horizontal bar, one viewport width at a time; otherwise a
    // page is the viewport height, so with a height of 600 PageDown takes the vertical bar from
    // 100 to 700, clamped by the bar to its maximum.
    QScrollBar* paged = shift ? hbar : vbar;
    const int page = shift ? viewport()->width() : viewport()->height();
    switch (event->key()) {
    case Qt::Key_Home:
        SetScrollPositions(0, 0);
        break;
    case Qt::Key_End:
        SetScrollPositions(hbar->maximum(), vbar->maximum());
        break;
    case Qt::Key_PageDown:
        paged->setValue(paged->value() + page);
        break;
    case Qt::Key_PageUp:
        paged->setValue(paged->value() - page);
        break;
    case Qt::Key_Right:
        // Ctrl with an arrow adds space on that side; a plain arrow snaps the drawing cursor in
        // that direction.
        ctrl ? EastButton() : SnapCursor(snapRight);
        break;
    case Qt::Key_Left:
        ctrl ? WestButton() : SnapCursor(snapLeft);
        break;
    case Qt::Key_Up:
        ctrl ? NorthButton() : SnapCursor(snapUp);
        break;
    case Qt::Key_Down:
        ctrl ? SouthButton() : SnapCursor(snapDown);
        break;
    case Qt::Key_Delete:
        // Deletion works only when no edit action is under way; the selection is tried first and a
        // background only when no selection was deleted.
        if (window_.Edit.currentmode != noaction) break;
        // A deletion repaints what its change damaged; the marker goes with it.
        if (DeleteSelection(window_, editHost_)) {
            emit Edited();
            viewport()->update();
        } else if (DeleteBackground(window_)) {
            emit MarkedChanged();
            RefreshNetwork();
        }
        break;
    case Qt::Key_Insert:
        Undelete();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // A click where the pointer is, when it is over the drawing.
        const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
        if (!viewport()->rect().contains(p)) break;
        const CanvasPoint n = PixelToNetwork(window_, Scroll(), p.x(), p.y());
        // Shift with Enter gives the right-button click.
        EditClick(shift, n.x, n.y);
        break;
    }
    default:
        // Digits 1 to 9 ask for that snap setting and A asks for 10; any other key goes to the
        // base class, which scrolls for its own keys, and returns without the accept below.
        if (const QString t = event->text(); t.size() == 1 && !ctrl) {
            const QChar c = t.at(0);
            if (c >= QLatin1Char('1') && c <= QLatin1Char('9')) {
                emit SnapRequested(c.digitValue());
                break;
            }
            if (c == QLatin1Char('a') || c == QLatin1Char('A')) {
                emit SnapRequested(10);
                break;
            }
        }
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

// The press is handled by the first of these that takes it: a pending zoom, a margin bar, the
// frame, the start of an edit drag, and last an edit click. Only the first and the last accept the
// right button.
void SketchPadWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const bool right = event->button() == Qt::RightButton;
    if ((event->button() != Qt::LeftButton && !right) || Refused()) return;
    // A pending zoom takes the next click of either button.
    if (window_.Screen.NextClickIsInZoom || window_.Screen.NextClickIsOutZoom) {
        // A pending out-zoom zooms down, a pending in-zoom zooms up; both flags are cleared before
        // zooming.
        const bool down = window_.Screen.NextClickIsOutZoom;
        window_.Screen.NextClickIsInZoom = window_.Screen.NextClickIsOutZoom = false;
        viewport()->unsetCursor();
        const CanvasPoint n = PixelToNetwork(window_, Scroll(), p.x(), p.y());
        ZoomToPoint(n.x, n.y, down);
        return;
    }
    if (!right && window_.Screen.ShowMargins) {
        for (int bar : {1, 2}) {
            const TRect& r = bar == 1 ? bars_.TopBar : bars_.BottomBar;
            if (!Inside(r, p)) continue;
            barDrag_ = bar;
            // The offset from the bar's corner to the pointer keeps the bar under the same spot of
            // the pointer while it is dragged.
            barOffset_ = p - QPoint(r.left, r.top);
            return;
        }
    }
    if (!right && frameDrag_.Press(window_, p.x(), p.y())) {
        viewport()->update();
        return;
    }
    const CanvasPoint n = PixelToNetwork(window_, Scroll(), p.x(), p.y());
    // Kept so that a drag whose mouse grab is lost can end at the last known point.
    lastNetwork_ = n;
    if (!right && BeginDrag(window_, n.x, n.y, &editHost_)) {
        viewport()->update();
        return;
    }
    EditClick(right, n.x, n.y);
}

void SketchPadWidget::EditClick(bool right, int x, int y) {
    if (Refused()) return;
    // Any earlier warning is cleared before the click is handed on.
    emit StatusWarning(QString());
    FormMouseDown(window_, editHost_, right, x, y);
    emit Edited();
    // Anchors and the selection are marked over the picture; a change of the network
    // has scheduled its own redraw.
    viewport()->update();
}

bool SketchPadWidget::UndoRedo(bool undo) {
    if (Refused()) return false;
    // Only an undo or redo that ran reports a mode switch and an edit; the marks are repainted
    // either way.
    const bool ran = undo ? UndoEdit(window_) : RedoEdit(window_);
    if (ran) {
        emit ModeSwitched();
        emit Edited();
    }
    viewport()->update();
    return ran;
}

void SketchPadWidget::Undelete() {
    if (Refused()) return;
    if (InsertKey(window_, editHost_)) emit Edited();
    // What came back was damaged by its change; marks over the picture may have gone.
    viewport()->update();
}

void SketchPadWidget::EditHost::PlaceBackground(TSketchPadWindow& w, bool metafile, int slot) {
    // Only requests for this widget's own window are acted on.
    if (&w == &pad_.window_) pad_.PlaceBackground(metafile, slot);
}

void SketchPadWidget::EditHost::OpenNode(TSketchPadWindow& w, TNode& node, bool attributesOnly) {
    // The dialog is parented to this widget and shares the application's last expression with the
    // other dialogs.
    OpenNodeDialog(&pad_, pad_.context_.Host(), pad_.context_.LastExpression, w, node, attributesOnly);
}

void SketchPadWidget::EditHost::OpenLink(TSketchPadWindow& w, TNode& first, TLink& end, bool attributesOnly) {
    (void)first;
    // The first node is not used; only the link end is handed to the dialog.
    OpenLinkDialog(&pad_, pad_.context_.Host(), pad_.context_.LastExpression, w, end, attributesOnly);
}

// With linkDialog the link dialog opens at once; otherwise the long/lat dialog runs modally and
// can open the link dialog through openLink. A shape point with no link makes openLink do nothing.
void SketchPadWidget::EditHost::OpenShapePoint(TSketchPadWindow& w, TShapePoint& point, bool linkDialog) {
    TLink* link = point.MyLink;
    auto openLink = [this, &w, link] {
        if (link) OpenLinkDialog(&pad_, pad_.context_.Host(), pad_.context_.LastExpression, w, *link, false);
    };
    if (linkDialog) {
        openLink();
        return;
    }
    TLongLatModel model(w, point);
    TLongLatDB d(&pad_, model, pad_.context_.Host());
    d.openLink = openLink;
    d.exec();
}

void SketchPadWidget::EditHost::StatusText(int panel, const std::string& text) {
    emit pad_.StatusText(panel, FromModel(text));
}

void SketchPadWidget::EditHost::Warning(const std::string& text) {
    emit pad_.StatusWarning(FromModel(text));
}

void SketchPadWidget::EditHost::ModeChanged(TSketchPadWindow&) {
    emit pad_.ModeSwitched();
}

// Every move sends the readout; then a margin-bar drag, a frame move, an edit drag or, failing all
// of them, the pointer shape is handled, in that order.
void SketchPadWidget::mouseMoveEvent(QMouseEvent* event) {
    if (Refused()) return;
    const QPoint p = event->position().toPoint();
    const TClientScroll s = Scroll();
    emit StatusText(4, QString::fromStdString(MouseReadout(window_, s, p.x(), p.y())));
    if (barDrag_) {
        // The bar's new corner keeps the offset from the press: pressed at (105,52) on a bar at
        // (100,50) the offset is (5,2), so the pointer at (205,82) puts the corner at (200,80).
        const QPoint corner = p - barOffset_;
        const TRect r{corner.x(), corner.y(), corner.x() + kMarginBarSize, corner.y() + kMarginBarSize};
        ResetMargins(window_, s, barDrag_ == 1, r);
        bars_ = PositionMarginBars(window_, s);
        viewport()->update();
    } else if (frameDrag_.BeginMove()) {
        frameDrag_.Move(window_, s, p.x(), p.y());
        viewport()->update();
    } else if (Dragging(window_)) {
        lastNetwork_ = PixelToNetwork(window_, s, p.x(), p.y());
        DragTo(window_, editHost_, lastNetwork_.x, lastNetwork_.y);
        // A decoration's outline follows the marker over the picture.
        if (DecorationMarker(window_)) viewport()->update();
    } else {
        UpdatePointerShape(p);
    }
}

// Release of the left button ends what the press began: a bar drag stores its hint, shows it as a
// tool tip and marks the window changed; a frame move is released and the picture drawn again; an
// edit drag ends at the release point.
void SketchPadWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || Refused()) return;
    const QPoint p = event->position().toPoint();
    const TClientScroll s = Scroll();
    if (barDrag_) {
        const QPoint corner = p - barOffset_;
        const TRect r{corner.x(), corner.y(), corner.x() + kMarginBarSize, corner.y() + kMarginBarSize};
        const std::string hint = ResetMargins(window_, s, barDrag_ == 1, r);
        barHints_[barDrag_ - 1] = QString::fromStdString(hint);
        barDrag_ = 0;
        bars_ = PositionMarginBars(window_, s);
        MarkChanged();
        QToolTip::showText(viewport()->mapToGlobal(p), QString::fromStdString(hint), viewport());
        viewport()->update();
    } else if (frameDrag_.BeginMove()) {
        frameDrag_.Release(window_, s, p.x(), p.y());
        emit MarkedChanged();
        RefreshNetwork();
    } else if (Dragging(window_)) {
        lastNetwork_ = PixelToNetwork(window_, s, p.x(), p.y());
        EndDrag(window_, editHost_, lastNetwork_.x, lastNetwork_.y);
        emit Edited();
        viewport()->update();
    }
}

void SketchPadWidget::UpdatePointerShape(QPoint p) {
    // While a zoom click is pending the cross pointer set for it stays.
    if (window_.Screen.NextClickIsInZoom || window_.Screen.NextClickIsOutZoom) return;
    // Indexed by the frame shape number, so FrameShapeAt must give 0 to kFrameShapes - 1 or
    // ShapeNone.
    static constexpr std::array<Qt::CursorShape, kFrameShapes> kShapes{
        Qt::ArrowCursor,     Qt::OpenHandCursor, Qt::SizeVerCursor,   Qt::SizeVerCursor,
        Qt::SizeHorCursor,   Qt::SizeHorCursor,  Qt::SizeFDiagCursor, Qt::SizeBDiagCursor,
        Qt::SizeBDiagCursor, Qt::SizeFDiagCursor};
    const bool onBar = window_.Screen.ShowMargins && (Inside(bars_.TopBar, p) || Inside(bars_.BottomBar, p));
    const int shape = FrameShapeAt(window_, p.x(), p.y());
    // A margin bar takes precedence over the frame shape under it.
    if (onBar)
        viewport()->setCursor(Qt::SizeAllCursor);
    else if (shape != ShapeNone)
        viewport()->setCursor(kShapes[static_cast<std::size_t>(shape)]);
    else
        viewport()->unsetCursor();
}

// Wheel and gesture events are swallowed while refused; gestures are then handled here and never
// reach the base class.
bool SketchPadWidget::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Gesture:
    case QEvent::NativeGesture:
    case QEvent::Wheel:
        if (Refused()) return true;
        break;
    default:
        break;
    }
    // A drag whose mouse grab is lost ends where the mouse was last seen.
    if (event->type() == QEvent::UngrabMouse && Dragging(window_)) {
        EndDrag(window_, editHost_, lastNetwork_.x, lastNetwork_.y);
        emit Edited();
        viewport()->update();
    }
    if (event->type() == QEvent::Gesture) {
        PinchEvent(static_cast<QGestureEvent*>(event));
        return true;
    }
    if (event->type() == QEvent::NativeGesture) {
        // A touchpad's pinch reports its scale change step by step.
        auto* native = static_cast<QNativeGestureEvent*>(event);
        const QPoint p = native->position().toPoint();
        if (native->gestureType() == Qt::BeginNativeGesture) {
            // Each zoom event multiplies the running scale by 1 plus its value: two steps of 0.1
            // give 1.21 and a distance of 242.
            nativeScale_ = 1.0;
            pinch_.Begin(Round(kPinchBaseDistance), {p.x(), p.y()});
        } else if (native->gestureType() == Qt::ZoomNativeGesture) {
            nativeScale_ *= 1.0 + native->value();
            PinchSteps(
                pinch_.Update(window_, Scroll(), Round(kPinchBaseDistance * nativeScale_), {p.x(), p.y()}));
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// --- Painting ----------------------------------------------------------------------------------------

SketchPadWidget::TPictureMapping SketchPadWidget::Mapping() const {
    // Everything the cached picture depends on besides its size; a change in any of them makes
    // PictureFits false.
    return {window_.XScroll, window_.YScroll, horizontalScrollBar()->value(), verticalScrollBar()->value(),
            window_.ZoomState};
}

bool SketchPadWidget::PictureFits() const {
    // The picture can be reused only when it is not stale, has the viewport's size and was drawn
    // with the current mapping.
    return !stale_ && picture_.size() == viewport()->size() && painted_ == Mapping();
}

// Turns the damaged region into half-open rectangles and clears it; if they cover more than half
// the view the whole picture is rendered. Otherwise each piece is filled with the background and
// drawn again in canvas coordinates under a clip, leaving the rest of the picture as it was.
void SketchPadWidget::RenderPieces() {
    TClientScroll s = Scroll();
    s.clientWidth = picture_.width();
    s.clientHeight = picture_.height();
    std::vector<TRect> pieces;
    for (const QRect& r : damage_)
        pieces.push_back({r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    damage_ = QRegion();
    if (CoverMoreThanHalf(pieces, s)) {
        Render();
        return;
    }
    std::vector<TRect> canvasPieces;
    for (const TRect& r : pieces)
        canvasPieces.push_back(PixelsToCanvas(window_, s, r));
    QRegion clip;
    for (const TRect& r : pieces)
        clip += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    BeginPaint(window_, s);
    QPainter painter(&picture_);
    // The clip keeps the full-size fill below inside the damaged pieces.
    painter.setClipRegion(clip);
    painter.fillRect(picture_.rect(), ToQColor(kWindowColour));
    QtCanvas canvas(painter, &bitmapCache_);
    TPaintSession session = ScreenPaintSession(context_, stamps_, kWindowColour);
    PaintPieces(canvas, window_, canvasPieces, window_.Screen.horzbarpos, window_.Screen.vertbarpos,
                window_.Screen.ViewportFactor, session);
    ++piecePaints_;
}

// Damage is cleared and the mapping recorded before drawing, so after this the picture counts as
// fitting; stale_ is cleared only at the end.
void SketchPadWidget::Render() {
    damage_ = QRegion();
    painted_ = Mapping();
    ++wholePaints_;
    const QSize size = viewport()->size();
    // A new image each time, so a resized viewport gets a picture of the right size.
    picture_ = QImage(size, QImage::Format_RGB32);
    picture_.fill(ToQColor(kWindowColour));
    TClientScroll s = Scroll();
    s.clientWidth = size.width();
    s.clientHeight = size.height();
    const TRect rect = BeginPaint(window_, s);
    QPainter painter(&picture_);
    QtCanvas canvas(painter, &bitmapCache_);
    TPaintSession session = ScreenPaintSession(context_, stamps_, kWindowColour);
    PaintNetwork(canvas, window_, rect, false, false, window_.Screen.horzbarpos, window_.Screen.vertbarpos,
                 window_.Screen.ViewportFactor, session);
    stale_ = false;
}

// The session holds pointers into the context and into stamps, so it must not outlive them.
TPaintSession ScreenPaintSession(AppContext& context, TStampCache& stamps, Colour windowColour) {
    TPaintSession session;
    session.Bitmaps = &context.Bitmaps();
    session.Windows = &context.Windows();
    session.WindowColour = windowColour;
    session.Stamps = &stamps;
    return session;
}

// Draws the marks on the image given to it, which paintEvent passes as a copy, so the cached
// picture never carries them. The first block draws through a canvas scaled by the zoom factor;
// the rest draws directly in viewport pixels.
void SketchPadWidget::DrawOverlays(QImage& image) {
    const TClientScroll s = Scroll();
    QPainter painter(&image);
    {
        QtCanvas canvas(painter);
        canvas.SetMapping(FactorMapping(window_.Screen.ViewportFactor));
        if (IsPlotCursorMode(window_.Edit.currentmode)) DrawPlotCursor(canvas, window_, s, kWindowColour);
        if (window_.Screen.ShowMargins) DrawMargins(canvas, window_, s, kWindowColour);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (window_.Screen.ShowMargins) {
        // The bar rectangles are worked out again on each paint, and the press and hint code reads
        // them.
        bars_ = PositionMarginBars(window_, s);
        painter.setPen(Qt::black);
        painter.setBrush(QColor(255, 0, 0));
        for (const TRect* r : {&bars_.TopBar, &bars_.BottomBar})
            painter.drawRect(ToQRect(*r).adjusted(0, 0, -1, -1));
    }
    // The anchors of a pending operation.
    const std::vector<TRect> anchors = AnchorMarks(window_, s);
    if (!anchors.empty()) {
        const QColor c = ToQColor(MakeDrawingPalette(kWindowColour)[22]);
        painter.setPen(QPen(c, 2));
        painter.setBrush(Qt::NoBrush);
        for (const TRect& r : anchors)
            painter.drawRect(ToQRect(r));
    }
    if (const TNetworkPoint* sel = window_.Edit.Selected; sel && sel->IsDrawnN) {
        // The marker of the selected node or shape point.
        const CanvasPoint c = NetworkToPixel(window_, s, sel->x_cent, sel->y_cent);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        // A black square inside a white one, so the marker shows on light and dark drawing alike.
        painter.drawRect(c.x - 5, c.y - 5, 10, 10);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(c.x - 6, c.y - 6, 12, 12);
    }
    if (const std::optional<TDecorationMarker> m = DecorationMarker(window_)) {
        // While the marker is dragged, the decoration's box goes along as an outline.
        if (m->dragging && !m->outline.IsEmpty()) {
            const CanvasPoint a = NetworkToPixel(window_, s, m->outline.left, m->outline.top);
            const CanvasPoint b = NetworkToPixel(window_, s, m->outline.right, m->outline.bottom);
            painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
            painter.setBrush(Qt::NoBrush);
            // The two corners come from the outline's corners mapped to pixels, drawn dashed.
            painter.drawRect(QRect(QPoint(a.x, a.y), QPoint(b.x, b.y)));
        }
        // The marker of the selected decoration, on its anchor.
        const CanvasPoint c = NetworkToPixel(window_, s, m->x, m->y);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::white);
        painter.drawRect(c.x - kMarkerReach, c.y - kMarkerReach, 2 * kMarkerReach, 2 * kMarkerReach);
    }
    if (window_.Frame.FrameIsVisible) {
        const auto shapes = FrameShapes(window_.Frame.FrameRect);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(ToQRect(shapes[ShapeFrame]).adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        // Every shape after ShapeFrame is a handle, drawn as a filled box.
        for (int i = ShapeTop; i < kFrameShapes; ++i)
            painter.drawRect(ToQRect(shapes[static_cast<std::size_t>(i)]).adjusted(0, 0, -1, -1));
    }
}

// The picture is brought up to date only when painting is allowed, then either shown as it is or
// copied with its marks drawn on.
void SketchPadWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    // While a plot runs, while a long operation changes the network, or while the
    // window is made or taken down, the screen keeps the last picture.
    if (window_.IsPlotting || !window_.PaintOK || window_.GroupBusy()) {
        // A window that has no picture yet (one being read) shows a clean page.
        if (picture_.size() != viewport()->size()) painter.fillRect(event->rect(), ToQColor(kWindowColour));
        painter.drawImage(event->rect(), picture_, event->rect());
        return;
    }
    // A picture that does not fit is rendered whole; otherwise only accumulated damage is drawn
    // again.
    if (!PictureFits())
        Render();
    else if (!damage_.isEmpty())
        RenderPieces();
    // The frame follows the view on each paint unless it is being moved, when the drag places it.
    if (window_.Frame.FrameIsVisible && !frameDrag_.BeginMove()) PositionFrame(window_, Scroll());
    const bool overlays = IsPlotCursorMode(window_.Edit.currentmode) || window_.Screen.ShowMargins ||
                          window_.Frame.FrameIsVisible || window_.Edit.Selected || window_.Edit.LastNode ||
                          window_.Edit.LastSp || DecorationMarker(window_).has_value();
    // With no marks to draw, the cached picture is shown directly without a copy.
    if (!overlays) {
        painter.drawImage(event->rect(), picture_, event->rect());
        return;
    }
    QImage shown = picture_.copy();
    DrawOverlays(shown);
    painter.drawImage(event->rect(), shown, event->rect());
}

} // namespace zr::gui
