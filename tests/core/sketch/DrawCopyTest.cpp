// A view's copy filled on a thread of its own while the paint draws the cells already
// filled: a paint the person stops ends its fill cleanly, and what it left in the copy
// lets the next paint draw exactly what a walk of the network draws.
#include "app/NetworkGenerator.h"
#include "canvas/RecordingCanvas.h"
#include "sketch/NetworkPicture.h"
#include "sketch/NodeLinkDraw.h"
#include "sketch/Viewport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zr {
namespace {

// The log of a paint of the whole layout; stopped by the person at poll `stopAfter`
// when that is 0 or more.
std::vector<std::string> Paint(TSketchPadWindow& window, const TRenderLayout& layout,
                               std::int32_t stopAfter = -1) {
    RecordingCanvas canvas({layout.width, layout.height});
    canvas.SetMapping(layout.mapping);
    TPaintSession session;
    std::int32_t polls = 0;
    if (stopAfter >= 0) session.PollAbort = [&] { return ++polls > stopAfter; };
    const bool done = PaintNetwork(canvas, window, layout.rect, false, stopAfter >= 0, 0, 0, 0, session);
    if (stopAfter < 0) {
        EXPECT_TRUE(done);
    }
    return canvas.Log();
}

TEST(DrawCopyTest, AFillAsideStoppedMidwayLeavesACopyTheNextPaintFinishes) {
    TSketchPadWindow window;
    ASSERT_TRUE(GenerateNetwork(window, {20000, 5}));
    const TRenderLayout layout = RenderLayout(window, 0, 500, 500);
    window.KeepDrawCache = false;
    const std::vector<std::string> walked = Paint(window, layout);
    ASSERT_GT(walked.size(), 1000u);

    for (const std::int32_t stopAfter : {0, 3, 40, 400}) {
        SCOPED_TRACE(stopAfter);
        window.KeepDrawCache = true;
        window.DrawCache = std::make_unique<TDrawCache>();
        window.DrawCache->Aside = TDrawCache::TAside::Always;
        Paint(window, layout, stopAfter);
        // The cells the stopped fill finished stay; the next paint fills the rest.
        EXPECT_EQ(Paint(window, layout), walked);
        EXPECT_EQ(Paint(window, layout), walked);
    }
}

} // namespace
} // namespace zr
