// Drawing many thin lines through QtCanvas against plain QPainter::drawLines.
//
// A network of 1,000,000 links spread over 200,000 x 200,000 units, drawn at full
// extent into a 1024 x 1024 image: the canvas maps every end point and keeps the pen,
// the baseline hands pixel coordinates it has already computed to one drawLines call.

#include "QtCanvas.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

constexpr int Links = 1'000'000;
constexpr int Extent = 200'000;
constexpr int Pixels = 1024;

const std::vector<zr::CanvasSegment>& Segments() {
    static const std::vector<zr::CanvasSegment> segments = [] {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> where(0, Extent), step(-600, 600);
        std::vector<zr::CanvasSegment> s(Links);
        for (auto& seg : s) {
            seg.a = {where(random), where(random)};
            seg.b = {seg.a.x + step(random), seg.a.y + step(random)};
        }
        return s;
    }();
    return segments;
}

zr::IsotropicMapping FullExtent() {
    return zr::MakeMapping({Extent, Extent}, {Pixels, Pixels});
}

// Draws every segment through a canvas at full extent, once per iteration.
template <typename Draw> void ThroughCanvas(benchmark::State& state, Draw draw) {
    QImage image(Pixels, Pixels, QImage::Format_RGB32);
    const auto& segments = Segments();
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        zr::gui::QtCanvas canvas(painter);
        canvas.SetMapping(FullExtent());
        canvas.SetPen({0x7F0000, 1});
        draw(canvas, segments);
    }
    state.SetItemsProcessed(state.iterations() * Links);
}

void CanvasDrawLine(benchmark::State& state) {
    ThroughCanvas(state, [](zr::gui::QtCanvas& canvas, const std::vector<zr::CanvasSegment>& segments) {
        for (const auto& s : segments) {
            canvas.SetPen({0x7F0000, 1}); // as a drawing routine does per link
            canvas.DrawLine(s.a, s.b);
        }
    });
}

void CanvasDrawLines(benchmark::State& state) {
    ThroughCanvas(state, [](zr::gui::QtCanvas& canvas, const std::vector<zr::CanvasSegment>& segments) {
        canvas.DrawLines(segments);
    });
}

void PlainDrawLines(benchmark::State& state) {
    QImage image(Pixels, Pixels, QImage::Format_RGB32);
    const zr::IsotropicMapping mapping = FullExtent();
    std::vector<QLine> lines;
    for (const auto& s : Segments()) {
        const auto a = mapping.ToDevice(s.a), b = mapping.ToDevice(s.b);
        lines.emplace_back(a.x, a.y, b.x, b.y);
    }
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QPen(QColor(0, 0, 0x7F), 0));
        painter.drawLines(lines.data(), int(lines.size()));
    }
    state.SetItemsProcessed(state.iterations() * Links);
}

} // namespace

BENCHMARK(PlainDrawLines)->Unit(benchmark::kMillisecond);
BENCHMARK(CanvasDrawLine)->Unit(benchmark::kMillisecond);
BENCHMARK(CanvasDrawLines)->Unit(benchmark::kMillisecond);
