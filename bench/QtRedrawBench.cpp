// The network drawing routine against plain QPainter::drawLines.
//
// Generated networks of 10k, 100k and 1M links, drawn at full extent into a
// 1024 x 1024 image by RedrawNetwork through QtCanvas:
//
// - RedrawNetwork: with the generated network's own settings, as the editor shows it
//   when the file is opened: a square symbol on every node, a mark on every shape
//   point, the zones' polygons with their hatched style, arrows on the ramps, three
//   colours and two widths of links;
// - RedrawNetworkLinks: links only: one pixel wide, one colour, no node symbols, no
//   shape-point marks, no zone polygons, no arrows.
//
// The baseline draws the same segments (every link from its A node through its shape
// points to its B node), already mapped to pixels, with one drawLines call.

#include "QtBenchMain.h"
#include "QtCanvas.h"
#include "app/NetworkGenerator.h"
#include "sketch/NetworkPicture.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int Pixels = 1024;

struct Generated {
    zr::TSketchPadWindow window;
    zr::TRenderLayout layout;
    std::vector<QLine> pixels; // the segments as the baseline draws them
    std::int64_t links = 0;
};

// The network of `links` links with its own settings, or with only its links drawn.
Generated& Network(std::int64_t links, bool linksOnly) {
    static std::map<std::pair<std::int64_t, bool>, std::unique_ptr<Generated>> made;
    std::unique_ptr<Generated>& n = made[{links, linksOnly}];
    if (n) return *n;
    n = std::make_unique<Generated>();
    zr::TSketchPadWindow& w = n->window;
    zr::GenerateNetwork(w, {links, 7});
    if (linksOnly) {
        w.Settings.wd.GlobalShape = zr::nodraw;
        w.Settings.wd.SuppressShapes = true;
        w.Settings.entitypolygonstyles.fill(-1);
        for (int t = 0; t < zr::kEntityTypes; ++t) {
            w.Document().LinkDef.Type(t).shape = 1;
            w.Document().LinkDef.Type(t).ecolor = 5;
            w.Document().LinkDef.Type(t).hasarrow = false;
        }
    }
    n->layout = zr::RenderLayout(w, 0, Pixels, Pixels);
    auto px = [&](const zr::TNetworkPoint& p) {
        const zr::CanvasPoint d = n->layout.mapping.ToDevice({p.x_cent + w.XScroll, p.y_cent + w.YScroll});
        return QPoint(d.x, d.y);
    };
    w.Document().Hash.ForEachNode([&](const zr::THashEntry&, const zr::TNode& a) {
        for (const zr::TLink* end : a.LinkList) {
            if (!end->IsAEnd || !end->LinkData->IsDrawnL) continue;
            ++n->links;
            QPoint from = px(a);
            for (const zr::TShapePoint* sp : end->LinkData->ShapePoints) {
                const QPoint to = px(*sp);
                n->pixels.emplace_back(from, to);
                from = to;
            }
            n->pixels.emplace_back(from, px(*end->OppEndNode));
        }
    });
    return *n;
}

void Redraw(benchmark::State& state, bool linksOnly) {
    Generated& g = Network(state.range(0), linksOnly);
    QImage image(Pixels, Pixels, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        zr::gui::QtCanvas canvas(painter);
        zr::DrawNetworkPicture(canvas, g.window, g.layout, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * g.links);
    state.counters["segments"] = static_cast<double>(g.pixels.size());
}

void RedrawNetwork(benchmark::State& state) {
    Redraw(state, false);
}

void RedrawNetworkLinks(benchmark::State& state) {
    Redraw(state, true);
}

void BaselineDrawLines(benchmark::State& state) {
    Generated& g = Network(state.range(0), true);
    QImage image(Pixels, Pixels, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QPen(QColor(0, 0, 0x7F), 0));
        painter.drawLines(g.pixels.data(), static_cast<int>(g.pixels.size()));
    }
    state.SetItemsProcessed(state.iterations() * g.links);
    state.counters["segments"] = static_cast<double>(g.pixels.size());
}

} // namespace

BENCHMARK(BaselineDrawLines)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(RedrawNetwork)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(RedrawNetworkLinks)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

ZR_QT_BENCH_MAIN()
