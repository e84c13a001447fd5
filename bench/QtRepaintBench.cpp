// A node move on a generated network of about 1,000,000 links, as the editor's window
// shows it: the edit, its change notice, and the repaint of only what it damaged
// (RepaintAreas, then PaintPieces through QtCanvas clipped to the pieces), against a
// whole redraw of the same 1024 x 768 view at 1:12 centred on the node (about twelve by
// nine blocks of the generated street grid). The network
// keeps its own drawing settings (argument 0), or shows node serials and link names
// besides (argument 1).
//
// Counters: "of_a_frame" is the time over 16 ms; "damaged_share" the part of the view
// the pieces cover.

#include "QtBenchMain.h"
#include "QtCanvas.h"
#include "app/NetworkGenerator.h"
#include "edit/NodeOperations.h"
#include "sketch/Labels.h"
#include "sketch/NodeLinkDraw.h"
#include "sketch/SketchViewport.h"
#include "sketch/Viewport.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace zr;

constexpr int kWidth = 1024, kHeight = 768;
constexpr double kFrameSeconds = 0.016;

// Keeps the change notices of the network, as the window's widget gets them.
struct Notices : TNetworkView {
    std::vector<TNetworkChange> changes;
    void NetworkChanged(const TNetworkChange& change) override { changes.push_back(change); }
};

struct View {
    TSketchPadWindow window;
    Notices notices;
    TClientScroll scroll;
    TNode* node = nullptr;
};

View& Network(bool labels) {
    static std::unique_ptr<View> made[2];
    std::unique_ptr<View>& v = made[labels ? 1 : 0];
    if (v) return *v;
    v = std::make_unique<View>();
    TSketchPadWindow& w = v->window;
    GenerateNetwork(w, {1000000, 7});
    if (labels) {
        for (int t = 0; t < kEntityTypes; ++t) {
            w.Settings.Labels.labelnodes[static_cast<std::size_t>(t)] = {kLabelSerial, 0};
            w.Settings.Labels.labellinks[static_cast<std::size_t>(t)] = {kLabelName, 0};
        }
    }
    w.Host = &v->notices;
    // A node with four links near the middle of the network.
    const std::int32_t cx = (w.XMin + w.XMax) / 2, cy = (w.YMin + w.YMax) / 2;
    std::int64_t best = -1;
    w.Document().Hash.ForEachNode([&](const THashEntry&, TNode& n) {
        if (!n.IsDrawnN || n.LinkList.Count() < 4) return;
        const std::int64_t d = std::abs(std::int64_t{n.x_cent} - cx) + std::abs(std::int64_t{n.y_cent} - cy);
        if (best < 0 || d < best) best = d, v->node = &n;
    });
    w.ZoomState = 6; // 1:12
    w.Screen.ViewportFactor = ZoomFactor(w.ZoomState);
    TClientScroll& s = v->scroll;
    s.clientWidth = kWidth;
    s.clientHeight = kHeight;
    SetScrollRange(w, s);
    if (v->node) {
        const double f = w.Screen.ViewportFactor;
        s.h = static_cast<std::int32_t>(f * (v->node->x_cent + w.XScroll)) - kWidth / 2;
        s.v = static_cast<std::int32_t>(f * (v->node->y_cent + w.YScroll)) - kHeight / 2;
        s.ClampPositions();
    }
    return *v;
}

void PerFrame(benchmark::State& state) {
    state.counters["of_a_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrameSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void WholeRedraw(benchmark::State& state) {
    View& v = Network(state.range(0) != 0);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    TStampCache stamps;
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        gui::QtCanvas canvas(painter);
        TPaintSession session;
        session.Stamps = &stamps;
        const TRect rect = BeginPaint(v.window, v.scroll);
        PaintNetwork(canvas, v.window, rect, false, false, v.window.Screen.horzbarpos,
                     v.window.Screen.vertbarpos, v.window.Screen.ViewportFactor, session);
    }
    PerFrame(state);
}

void MoveANodeAndRepaintItsDamage(benchmark::State& state) {
    View& v = Network(state.range(0) != 0);
    if (!v.node) {
        state.SkipWithError("no node with four links");
        return;
    }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    TStampCache stamps;
    TSketchPadWindow& w = v.window;
    const std::int32_t x = v.node->x_cent, y = v.node->y_cent;
    bool away = false;
    double share = 0;
    for (auto _ : state) {
        away = !away;
        v.notices.changes.clear();
        MoveNode(w, *v.node, away ? x + 3 : x, away ? y + 3 : y);
        for (const TNetworkChange& change : v.notices.changes) {
            const TRepaintAreas areas = RepaintAreas(w, v.scroll, change, nullptr);
            if (areas.whole) {
                state.SkipWithError("the move asked for a whole redraw");
                return;
            }
            QRegion clip;
            std::vector<TRect> pieces;
            for (const TRect& r : areas.pieces) {
                clip += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
                pieces.push_back(PixelsToCanvas(w, v.scroll, r));
            }
            double area = 0;
            for (const QRect& r : clip)
                area += double(r.width()) * r.height();
            share = area / (double(kWidth) * kHeight);
            QPainter painter(&image);
            painter.setClipRegion(clip);
            painter.fillRect(image.rect(), Qt::white);
            gui::QtCanvas canvas(painter);
            TPaintSession session;
            session.Stamps = &stamps;
            BeginPaint(w, v.scroll);
            PaintPieces(canvas, w, pieces, w.Screen.horzbarpos, w.Screen.vertbarpos, w.Screen.ViewportFactor,
                        session);
        }
    }
    PerFrame(state);
    state.counters["damaged_share"] = share;
}

BENCHMARK(WholeRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MoveANodeAndRepaintItsDamage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

ZR_QT_BENCH_MAIN()
