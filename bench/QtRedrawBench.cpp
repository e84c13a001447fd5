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
// RedrawWithoutDrawing runs the same routine onto a canvas that draws nothing.
//
// A view keeps a flat copy of what it draws, filled by its first paint after the
// network changed and emptied by the next change. The redraws above are that first
// paint ("cold": the copy is emptied before each, as a change of the network empties
// it); the *Warm ones are the paints that follow while the person pans, zooms or the
// window is exposed, the network unchanged. RedrawZoomed draws a corner of the network
// at twice the scale or more, after a paint of the whole (warm) or not (cold).
// `copy_bytes_per_link` is what the copy holds per link once the whole was drawn.
//
// The baseline draws the same segments (every link from its A node through its shape
// points to its B node), already mapped to pixels, with one drawLines call.
//
// Times are wall-clock times, the baseline's too: a first paint of most of a large
// network fills the copy on a second thread while it draws, and the person waits for
// the clock, not for one thread's processor time.

#include "QtBenchMain.h"
#include "QtCanvas.h"
#include "app/NetworkGenerator.h"
#include "files/NetworkFile.h"
#include "sketch/DrawCache.h"
#include "sketch/NetworkPicture.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Pixels = 1024;

struct Generated {
    zr::TSketchPadWindow window;
    zr::TRenderLayout layout;
    std::vector<QLine> pixels; // the segments as the baseline draws them
    std::int64_t links = 0;
};

// The network of `links` links with its own settings, or with only its links drawn;
// as the generator left it in memory, or `opened`: written to a file and read back, as
// a person who opens the file has it (its elements in memory in the file's order).
Generated& Network(std::int64_t links, bool linksOnly, bool opened = false) {
    static std::map<std::tuple<std::int64_t, bool, bool>, std::unique_ptr<Generated>> made;
    std::unique_ptr<Generated>& n = made[{links, linksOnly, opened}];
    if (n) return *n;
    n = std::make_unique<Generated>();
    zr::TSketchPadWindow& w = n->window;
    if (opened) {
        zr::TSketchPadWindow generated;
        zr::GenerateNetwork(generated, {links, 7});
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() /
            ("zr-redraw-" + std::to_string(links) + "-" + std::to_string(::getpid()) + ".dta");
        std::ofstream(path, std::ios::binary)
            << zr::NetworkText(generated.Document(), generated, generated.Settings, nullptr, 9);
        zr::TReadOptions options;
        options.today = {2026, 1, 1};
        options.load = [](bool, int, const std::string&) { return true; };
        const bool read = w.OpenFile(path.string(), options).status == zr::fsOk;
        std::filesystem::remove(path);
        if (!read) std::abort();
    } else {
        zr::GenerateNetwork(w, {links, 7});
    }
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
            n->pixels.emplace_back(from, px(*end->OppEndNode()));
        }
    });
    return *n;
}

QImage Picture(Generated& g) {
    QImage image(Pixels, Pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    zr::gui::QtCanvas canvas(painter);
    zr::DrawNetworkPicture(canvas, g.window, g.layout, nullptr);
    return image;
}

// Empties the view's copy, as every change of the network does.
void Forget(Generated& g) {
    if (g.window.DrawCache) g.window.DrawCache->Clear();
}

void CopyCounters(benchmark::State& state, Generated& g) {
    if (g.window.DrawCache)
        state.counters["copy_bytes_per_link"] =
            static_cast<double>(g.window.DrawCache->Bytes()) / static_cast<double>(g.links);
}

void Redraw(benchmark::State& state, bool linksOnly, bool opened = false, bool warm = false) {
    Generated& g = Network(state.range(0), linksOnly, opened);
    QImage image(Pixels, Pixels, QImage::Format_RGB32);
    Forget(g);
    if (warm) Picture(g);
    for (auto _ : state) {
        if (!warm) Forget(g);
        image.fill(Qt::white);
        QPainter painter(&image);
        zr::gui::QtCanvas canvas(painter);
        zr::DrawNetworkPicture(canvas, g.window, g.layout, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * g.links);
    state.counters["segments"] = static_cast<double>(g.pixels.size());
    CopyCounters(state, g);
    // The network opened from its file must look as the generated one does: 1 when
    // the two pictures are the same pixel for pixel.
    if (opened) {
        const QImage generated = Picture(Network(state.range(0), linksOnly));
        state.counters["same_picture"] = image == generated ? 1 : 0;
    }
}

void RedrawNetwork(benchmark::State& state) {
    Redraw(state, false);
}

void RedrawNetworkLinks(benchmark::State& state) {
    Redraw(state, true);
}

// The same redraws of the network as opened from its file.
void RedrawOpenedNetwork(benchmark::State& state) {
    Redraw(state, false, true);
}

void RedrawOpenedNetworkLinks(benchmark::State& state) {
    Redraw(state, true, true);
}

void RedrawNetworkWarm(benchmark::State& state) {
    Redraw(state, false, false, true);
}

void RedrawNetworkLinksWarm(benchmark::State& state) {
    Redraw(state, true, false, true);
}

void RedrawOpenedNetworkWarm(benchmark::State& state) {
    Redraw(state, false, true, true);
}

void RedrawOpenedNetworkLinksWarm(benchmark::State& state) {
    Redraw(state, true, true, true);
}

// The top-left corner of the 1M-link network with its own settings at the first zoom
// state that shows it at least twice as large as the whole; argument 0: the copy is
// emptied before each paint, 1: it holds the whole network (a paint of the whole
// came first).
void RedrawZoomed(benchmark::State& state) {
    Generated& g = Network(1000000, false);
    const bool warm = state.range(0) != 0;
    int zoom = 1;
    const double whole = double(Pixels) / std::max(1, g.window.XMax - g.window.XMin + 20);
    while (zoom < 18 && zr::ZoomFactor(zoom) < 2 * whole)
        ++zoom;
    const zr::TRenderLayout layout = zr::RenderLayout(g.window, zoom, Pixels, Pixels);
    Forget(g);
    if (warm) Picture(g);
    QImage image(Pixels, Pixels, QImage::Format_RGB32);
    for (auto _ : state) {
        if (!warm) Forget(g);
        image.fill(Qt::white);
        QPainter painter(&image);
        zr::gui::QtCanvas canvas(painter);
        zr::DrawNetworkPicture(canvas, g.window, layout, nullptr);
    }
    state.counters["zoom_state"] = zoom;
    CopyCounters(state, g);
}

// A canvas that takes every call and draws nothing: what the drawing routine costs
// besides the drawing (the walk over cells, nodes, link ends, records and shape
// points, and the choice of each element's look).
class NoCanvas : public zr::Canvas {
public:
    void SetMapping(const zr::IsotropicMapping& m) override { mapping_ = m; }
    const zr::IsotropicMapping& Mapping() const override { return mapping_; }
    void SetClipRect(const zr::CanvasRect&) override {}
    void ClearClip() override {}
    zr::CanvasRect ClipBox() const override { return {-1 << 30, -1 << 30, 1 << 30, 1 << 30}; }
    void SetPen(const zr::Pen& p) override { pen_ = p; }
    void SetBrush(const zr::Brush& b) override { brush_ = b; }
    void SetBackground(zr::BackgroundMode, zr::Colour) override {}
    void SetFont(const zr::FontSpec& f) override { font_ = f; }
    void SetTextColour(zr::Colour) override {}
    void SetTextAlign(zr::HAlign, zr::VAlign) override {}
    const zr::Pen& CurrentPen() const override { return pen_; }
    const zr::Brush& CurrentBrush() const override { return brush_; }
    const zr::FontSpec& CurrentFont() const override { return font_; }
    void DrawLine(zr::CanvasPoint, zr::CanvasPoint) override { ++calls; }
    void DrawLines(std::span<const zr::CanvasSegment> s) override { calls += s.size(); }
    void DrawPolyline(std::span<const zr::CanvasPoint>) override { ++calls; }
    void DrawArc(const zr::CanvasRect&, zr::CanvasPoint, zr::CanvasPoint) override { ++calls; }
    void DrawPolygon(std::span<const zr::CanvasPoint>) override { ++calls; }
    void DrawRectangle(const zr::CanvasRect&) override { ++calls; }
    void DrawEllipse(const zr::CanvasRect&) override { ++calls; }
    void DrawPie(const zr::CanvasRect&, zr::CanvasPoint, zr::CanvasPoint) override { ++calls; }
    void FillRect(const zr::CanvasRect&, zr::Colour) override { ++calls; }
    void DrawText(zr::CanvasPoint, std::string_view) override { ++calls; }
    zr::CanvasSize TextExtent(std::string_view) override { return {}; }
    zr::TextMetrics Metrics() override { return {}; }
    void DrawBitmap(const zr::TBitmap&, const zr::CanvasRect&, zr::BitmapMode) override { ++calls; }
    void SetPixel(zr::CanvasPoint, zr::Colour, zr::PenMode) override { ++calls; }
    std::optional<zr::Colour> GetPixel(zr::CanvasPoint) override { return std::nullopt; }
    // As on an image, so that the routine does the same work as for the screen.
    bool PixelsOnly() const override { return true; }
    std::size_t calls = 0;

private:
    zr::IsotropicMapping mapping_;
    zr::Pen pen_;
    zr::Brush brush_;
    zr::FontSpec font_;
};

// The redraw of 1M links onto NoCanvas, with the network's own settings (first argument
// 0) and links only (1), of the generated network (second argument 0) and of the same
// network opened from its file (1).
void RedrawWithoutDrawing(benchmark::State& state) {
    Generated& g = Network(1000000, state.range(0) != 0, state.range(1) != 0);
    const bool warm = state.range(2) != 0;
    Forget(g);
    if (warm) Picture(g);
    for (auto _ : state) {
        if (!warm) Forget(g);
        NoCanvas canvas;
        zr::DrawNetworkPicture(canvas, g.window, g.layout, nullptr);
        benchmark::DoNotOptimize(canvas.calls);
    }
    state.SetItemsProcessed(state.iterations() * g.links);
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

// At the three sizes, in milliseconds of the wall clock.
void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BaselineDrawLines)->Apply(Sizes);
BENCHMARK(RedrawNetwork)->Apply(Sizes);
BENCHMARK(RedrawNetworkLinks)->Apply(Sizes);
BENCHMARK(RedrawOpenedNetwork)->Apply(Sizes);
BENCHMARK(RedrawOpenedNetworkLinks)->Apply(Sizes);
BENCHMARK(RedrawNetworkWarm)->Apply(Sizes);
BENCHMARK(RedrawNetworkLinksWarm)->Apply(Sizes);
BENCHMARK(RedrawOpenedNetworkWarm)->Apply(Sizes);
BENCHMARK(RedrawOpenedNetworkLinksWarm)->Apply(Sizes);
BENCHMARK(RedrawZoomed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Third argument: 0 cold, 1 warm.
BENCHMARK(RedrawWithoutDrawing)
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Args({0, 0, 1})
    ->Args({0, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

ZR_QT_BENCH_MAIN()
