// The network drawing routine against plain QPainter::drawLines.
//
// A generated network of 1,000,000 links, each bending through one shape point, over
// 200,000 x 200,000 units, drawn at full extent into a 1024 x 1024 image by
// RedrawNetwork (links only: no node symbols, no shape-point marks). The baseline
// draws the same 2,000,000 segments, already mapped to pixels, with one drawLines
// call.

#include "QtCanvas.h"
#include "sketch/NetworkPicture.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int Links = 1'000'000;
constexpr int Extent = 200'000;
constexpr int Pixels = 1024;

struct Generated {
    zr::TSketchPadWindow window;
    std::vector<QLine> pixels; // the segments as the baseline draws them
};

Generated& Network() {
    static const std::unique_ptr<Generated> g = [] {
        auto n = std::make_unique<Generated>();
        zr::TSketchPadWindow& w = n->window;
        zr::THashTable& hash = w.Document().Hash;
        w.XMin = w.YMin = 0;
        w.XMax = w.YMax = Extent;
        w.XScroll = w.YScroll = 10;
        w.Settings.wd.GlobalShape = zr::nodraw;
        w.Settings.wd.SuppressShapes = true;
        w.Document().LinkDef.Type(0).shape = 1;
        w.Document().LinkDef.Type(0).ecolor = 5;
        std::mt19937 random(7);
        std::uniform_int_distribution<int> where(0, Extent), step(-600, 600);
        const zr::IsotropicMapping m = zr::MakeMapping({Extent + 20, Extent + 20}, {Pixels, Pixels});
        auto px = [&](int x, int y) {
            const zr::CanvasPoint p = m.ToDevice({x + 10, y + 10});
            return QPoint(p.x, p.y);
        };
        n->pixels.reserve(2 * Links);
        for (int i = 0; i < Links; ++i) {
            const int ax = where(random), ay = where(random);
            const int sx = std::clamp(ax + step(random), 0, Extent),
                      sy = std::clamp(ay + step(random), 0, Extent);
            const int bx = std::clamp(sx + step(random), 0, Extent),
                      by = std::clamp(sy + step(random), 0, Extent);
            zr::TNode* a = hash.InsertNode(ax, ay, 0, false);
            zr::TNode* b = hash.InsertNode(bx, by, 0, false);
            zr::TLink *aEnd = nullptr, *bEnd = nullptr;
            if (!a || !b || !hash.InsertLink(a, b, &aEnd, &bEnd, 0, false)) continue;
            hash.InsertShapePoint(sx, sy, aEnd, 0);
            aEnd->ResetRectangle(hash);
            n->pixels.emplace_back(px(ax, ay), px(sx, sy));
            n->pixels.emplace_back(px(sx, sy), px(bx, by));
        }
        return n;
    }();
    return *g;
}

void RedrawNetworkLinks(benchmark::State& state) {
    Generated& g = Network();
    const zr::TRenderLayout layout = zr::RenderLayout(g.window, 0, Pixels, Pixels);
    QImage image(Pixels, Pixels, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        zr::gui::QtCanvas canvas(painter);
        zr::DrawNetworkPicture(canvas, g.window, layout, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * Links);
}

void BaselineDrawLines(benchmark::State& state) {
    Generated& g = Network();
    QImage image(Pixels, Pixels, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QPen(QColor(0, 0, 0x7F), 0));
        painter.drawLines(g.pixels.data(), static_cast<int>(g.pixels.size()));
    }
    state.SetItemsProcessed(state.iterations() * Links);
}

} // namespace

BENCHMARK(BaselineDrawLines)->Unit(benchmark::kMillisecond);
BENCHMARK(RedrawNetworkLinks)->Unit(benchmark::kMillisecond);
