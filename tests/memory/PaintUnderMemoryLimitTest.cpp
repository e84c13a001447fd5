// A paint that fills the view's copy on a thread of its own when memory runs short
// part-way: whichever allocation fails, on either thread, the paint reports the
// failure or draws every link (from the network when the copy fell short), and the
// paint after it draws what a walk of the network draws.
#include "MemoryLimit.h"

#include "app/NetworkGenerator.h"
#include "sketch/NodeLinkDraw.h"
#include "sketch/Viewport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>

namespace zr {
namespace {

using testing::MemoryLimit;

// Counts what is drawn and allocates nothing, so that only the paint itself runs out.
class CountingCanvas : public Canvas {
public:
    struct Counts {
        std::int64_t segments = 0, shapes = 0, texts = 0;
        bool operator==(const Counts&) const = default;
    } drawn;

    void SetMapping(const IsotropicMapping& m) override { mapping_ = m; }
    const IsotropicMapping& Mapping() const override { return mapping_; }
    void SetClipRect(const CanvasRect&) override {}
    void ClearClip() override {}
    CanvasRect ClipBox() const override { return {-1 << 30, -1 << 30, 1 << 30, 1 << 30}; }
    void SetPen(const Pen& p) override { pen_ = p; }
    void SetBrush(const Brush& b) override { brush_ = b; }
    void SetBackground(BackgroundMode, Colour) override {}
    void SetFont(const FontSpec& f) override { font_ = f; }
    void SetTextColour(Colour) override {}
    void SetTextAlign(HAlign, VAlign) override {}
    const Pen& CurrentPen() const override { return pen_; }
    const Brush& CurrentBrush() const override { return brush_; }
    const FontSpec& CurrentFont() const override { return font_; }
    void DrawLine(CanvasPoint, CanvasPoint) override { ++drawn.segments; }
    void DrawLines(std::span<const CanvasSegment> s) override { drawn.segments += std::ssize(s); }
    void DrawPolyline(std::span<const CanvasPoint> p) override { drawn.segments += std::ssize(p) - 1; }
    void DrawArc(const CanvasRect&, CanvasPoint, CanvasPoint) override { ++drawn.shapes; }
    void DrawPolygon(std::span<const CanvasPoint>) override { ++drawn.shapes; }
    void DrawRectangle(const CanvasRect&) override { ++drawn.shapes; }
    void DrawEllipse(const CanvasRect&) override { ++drawn.shapes; }
    void DrawPie(const CanvasRect&, CanvasPoint, CanvasPoint) override { ++drawn.shapes; }
    void FillRect(const CanvasRect&, Colour) override { ++drawn.shapes; }
    void DrawText(CanvasPoint, std::string_view) override { ++drawn.texts; }
    CanvasSize TextExtent(std::string_view s) override {
        return {8 * static_cast<std::int32_t>(s.size()), 16};
    }
    TextMetrics Metrics() override { return {}; }
    void DrawBitmap(const TBitmap&, const CanvasRect&, BitmapMode) override { ++drawn.shapes; }
    void SetPixel(CanvasPoint, Colour, PenMode) override { ++drawn.shapes; }
    std::optional<Colour> GetPixel(CanvasPoint) override { return std::nullopt; }

private:
    IsotropicMapping mapping_;
    Pen pen_;
    Brush brush_;
    FontSpec font_;
};

CountingCanvas::Counts Paint(TSketchPadWindow& window, const TRenderLayout& layout) {
    CountingCanvas canvas;
    canvas.SetMapping(layout.mapping);
    TPaintSession session;
    EXPECT_TRUE(PaintNetwork(canvas, window, layout.rect, false, false, 0, 0, 0, session));
    return canvas.drawn;
}

TEST(PaintUnderMemoryLimit, AFillAsideThatRunsOutLeavesTheLinksToTheNetwork) {
    TSketchPadWindow window;
    ASSERT_TRUE(GenerateNetwork(window, {2000, 5}));
    const TRenderLayout layout = RenderLayout(window, 0, 400, 400);
    window.KeepDrawCache = false;
    const CountingCanvas::Counts walked = Paint(window, layout);
    ASSERT_GT(walked.segments, 2000);
    window.KeepDrawCache = true;

    auto fresh = [&] {
        window.DrawCache = std::make_unique<TDrawCache>();
        window.DrawCache->Aside = TDrawCache::TAside::Always;
    };
    std::size_t needed = 0;
    {
        fresh();
        CountingCanvas canvas;
        canvas.SetMapping(layout.mapping);
        TPaintSession session;
        MemoryLimit count;
        PaintNetwork(canvas, window, layout.rect, false, false, 0, 0, 0, session);
        needed = count.Allocations();
    }
    int fellShort = 0;
    for (std::size_t allowed = 0; allowed < needed; ++allowed) {
        fresh();
        CountingCanvas canvas;
        canvas.SetMapping(layout.mapping);
        TPaintSession session;
        bool threw = false, done = false;
        {
            MemoryLimit limit(allowed, true);
            try {
                done = PaintNetwork(canvas, window, layout.rect, false, false, 0, 0, 0, session);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
        }
        SCOPED_TRACE(allowed);
        if (!threw) {
            EXPECT_TRUE(done);
            // Every link drawn at least once (some twice when the copy fell short).
            EXPECT_GE(canvas.drawn.segments, walked.segments);
            if (window.DrawCache->Links.empty()) ++fellShort;
        }
        EXPECT_EQ(Paint(window, layout), walked);
    }
    // The fill itself ran out of memory in some of the paints.
    EXPECT_GT(fellShort, 0);
}

} // namespace
} // namespace zr
