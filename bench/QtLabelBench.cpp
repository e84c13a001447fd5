// The label pass against plain QPainter::drawText.
//
// A generated network of 1M links is drawn into a 1024 x 1024 image by the editor's
// drawing routine through QtCanvas, zoomed onto its centre so that about 20,000
// labelled links are in view. Each link is labelled with its speed at the default
// placement "Top, Right": level, and in a second run turned with the link. The label
// pass costs the difference between the paint with labels and the same paint with
// "Suppress All". The baseline draws the same strings at the same device points and
// angles with one QPainter::drawText each, in the same font. The counter
// `labelled_visited` counts the links the label pass handles: only those the first
// pass drew, never an element outside the view.

#include "LabelFonts.h"
#include "QtBenchMain.h"
#include "QtCanvas.h"
#include "app/NetworkGenerator.h"
#include "canvas/RecordingCanvas.h"
#include "sketch/Labels.h"
#include "sketch/NetworkPicture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Pixels = 1024;
constexpr std::int64_t Links = 1000000;
// The share of the extent's area in view: about 20,000 of the 1M links.
constexpr double ViewShare = 0.02;

struct Placed {
    QPoint at;
    QString text;
    double degrees = 0;
};

struct Labelled {
    zr::TSketchPadWindow window;
    zr::TRenderLayout layout;
    std::vector<Placed> rotated[2]; // level, turned
    std::int64_t visited[2] = {0, 0};
};

// Counts the links handed to the label pass, then draws them.
struct CountingLabels : zr::TLabelPainter {
    zr::TLabelDrawer drawer;
    std::int64_t links = 0;
    void labellink(zr::Canvas& c, const zr::TSketchPadWindow& w, const zr::TLink& l, zr::CanvasPoint a,
                   zr::CanvasPoint b, std::int32_t width, bool first, bool mono, bool pen) override {
        ++links;
        drawer.labellink(c, w, l, a, b, width, first, mono, pen);
    }
    void labelnode(zr::Canvas& c, const zr::TSketchPadWindow& w, const zr::TNode& n, zr::CanvasPoint at,
                   std::int32_t symbol, bool mono, bool pen) override {
        drawer.labelnode(c, w, n, at, symbol, mono, pen);
    }
};

void Paint(zr::Canvas& canvas, Labelled& n, zr::TLabelPainter* labels) {
    canvas.SetMapping(n.layout.mapping);
    zr::TPaintSession session;
    session.Labels = labels;
    zr::PaintNetwork(canvas, n.window, n.layout.rect, false, false, 0, 0, 0, session);
}

Labelled& Network() {
    static std::unique_ptr<Labelled> made;
    if (made) return *made;
    made = std::make_unique<Labelled>();
    zr::TSketchPadWindow& w = made->window;
    zr::GenerateNetwork(w, {Links, 7});
    w.Settings.wd.GlobalShape = zr::nodraw;
    w.Settings.wd.SuppressShapes = true;
    w.Settings.entitypolygonstyles.fill(-1);
    for (int t = 1; t <= 3; ++t)
        w.Settings.Labels.labellinks[static_cast<std::size_t>(t)] = {2, 0}; // speed
    w.Settings.Labels.RealPrecision = 4;
    // The centre of the extent, ViewShare of its area, fitted into the picture.
    const double extW = double(w.XMax) - w.XMin + 20, extH = double(w.YMax) - w.YMin + 20;
    const double side = std::sqrt(ViewShare) * std::max(extW, extH);
    const std::int32_t s = static_cast<std::int32_t>(side);
    const std::int32_t left = static_cast<std::int32_t>(extW / 2 - side / 2);
    const std::int32_t top = static_cast<std::int32_t>(extH / 2 - side / 2);
    made->layout.width = made->layout.height = Pixels;
    made->layout.mapping = zr::MakeMapping({s, s}, {Pixels, Pixels}, {left, top});
    made->layout.rect = {left, top, left + s, top + s};
    // What the label pass draws, in device pixels, for the baseline.
    for (int turned = 0; turned < 2; ++turned) {
        w.Settings.Labels.rotatelinklabels = turned == 1;
        zr::RecordingCanvas record({Pixels, Pixels});
        CountingLabels counting;
        Paint(record, *made, &counting);
        made->visited[turned] = counting.links;
        for (const std::string& line : record.Entries("text ")) {
            int x = 0, y = 0;
            if (std::sscanf(line.c_str(), "text %d,%d", &x, &y) != 2) continue;
            const std::size_t q = line.find('"'), e = line.find('"', q + 1);
            const zr::CanvasPoint d = made->layout.mapping.ToDevice({x, y});
            const std::size_t esc = line.find(" esc ");
            const int tenths = esc == std::string::npos ? 0 : std::atoi(line.c_str() + esc + 5);
            made->rotated[turned].push_back({QPoint(d.x, d.y),
                                             QString::fromLatin1(line.substr(q + 1, e - q - 1).c_str()),
                                             tenths / 10.0});
        }
    }
    return *made;
}

void Report(benchmark::State& state, const Labelled& n, int turned) {
    state.counters["labels"] = static_cast<double>(n.rotated[turned].size());
    state.counters["labelled_visited"] = static_cast<double>(n.visited[turned]);
}

// range(0): 0 labels suppressed, 1 level labels, 2 labels turned with their links.
void RedrawWithLabels(benchmark::State& state) {
    Labelled& n = Network();
    const int mode = static_cast<int>(state.range(0));
    n.window.Settings.Labels.SuppressAllLabels = mode == 0;
    n.window.Settings.Labels.rotatelinklabels = mode == 2;
    QImage image(Pixels, Pixels, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        zr::gui::QtCanvas canvas(painter);
        Paint(canvas, n, nullptr);
    }
    n.window.Settings.Labels.SuppressAllLabels = false;
    Report(state, n, mode == 2 ? 1 : 0);
}

// range(0): 0 level, 1 each string turned by the angle of its label.
void BaselineDrawText(benchmark::State& state) {
    Labelled& n = Network();
    const int turned = static_cast<int>(state.range(0));
    QImage image(Pixels, Pixels, QImage::Format_RGB32);
    const double scale = std::abs(n.layout.mapping.ScaleX());
    QFont font(zr::gui::DrawnFace("Arial"));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(17 * scale))));
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (const Placed& p : n.rotated[turned]) {
            if (turned) {
                painter.save();
                painter.translate(p.at);
                painter.rotate(-p.degrees);
                painter.drawText(QPoint(0, 0), p.text);
                painter.restore();
            } else {
                painter.drawText(p.at, p.text);
            }
        }
    }
    Report(state, n, turned);
}

} // namespace

BENCHMARK(BaselineDrawText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RedrawWithLabels)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

ZR_QT_BENCH_MAIN()
