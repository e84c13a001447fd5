#include "canvas/RecordingCanvas.h"
#include "edit/EditController.h"
#include "edit/EditState.h"
#include "sketch/Legends.h"
#include "sketch/NodeLinkDraw.h"

#include <gtest/gtest.h>

#include <limits>

namespace zr {
namespace {

struct Host : TEditHost {
    std::string status;
    void StatusText(int panel, const std::string& text) override {
        if (panel == 0) status = text;
    }
};

// Records the change notices of the network.
struct Notices : TNetworkView {
    std::vector<TNetworkChange> got;
    void NetworkChanged(const TNetworkChange& change) override { got.push_back(change); }
};

// A window in Select Object showing a description box at (0, 0) that overlaps a node
// legend at (40, 10) (node type "Zone", box drawn), and a node at (60, 20) inside the
// legend, drawn once so that the boxes are known.
struct Decorations : ::testing::Test {
    TSketchPadWindow w;
    Host host;
    Notices notices;
    TNode* node = nullptr;

    Decorations() {
        w.XScroll = w.YScroll = 0;
        w.Document().NodeDef.Type(1).ename = "Zone";
        w.Settings.nodeentitylegend[1] = true;
        w.Settings.wd.anodelegend = {{}, 0, 0, 40, 10, false, true};
        descriptionrecord& d = w.Settings.adescription;
        d.project = "Project";
        d.writeproject = true;
        node = w.Document().Hash.InsertNode(60, 20, 0, false);
        Paint();
        w.Host = &notices;
    }
    void Paint() {
        RecordingCanvas canvas{{1000, 1000}};
        TPaintSession session;
        PaintNetwork(canvas, w, {-1000, -1000, 1000, 1000}, false, false, 0, 0, 1.0, session);
    }
    int Active() { return EditStateOf(w).ActiveObject; }
};

TEST_F(Decorations, SelectObjectPicksNodesThenTheDescriptionThenTheLegends) {
    // Description "Project" 56 x 19 at (0, 0); the legend 32 + 16 + 10 = 58 wide and
    // 19 high, boxed 4 outside: (36, 6) to (102, 33).
    ASSERT_EQ(w.Decorations[decorationDescription], (TDrawnBox{true, {0, 0, 56, 19}, 0}));
    ASSERT_EQ(w.Decorations[decorationNodeLegend], (TDrawnBox{true, {36, 6, 102, 33}, 2}));
    const struct {
        std::int32_t x, y;
        int decoration;
        bool node;
    } clicks[] = {
        {50, 10, decorationDescription, false}, // in both: the description first
        {0, 19, decorationDescription, false},  // its edges belong to it
        {80, 30, decorationNodeLegend, false},
        {102, 6, decorationNodeLegend, false},
        {61, 21, 0, true}, // the node inside the legend wins
        {103, 30, 0, false},
        {-1, 5, 0, false},
    };
    for (const auto& c : clicks) {
        FormMouseDown(w, host, false, c.x, c.y);
        EXPECT_EQ(Active(), c.decoration) << c.x << "," << c.y;
        EXPECT_EQ(w.Edit.Selected == node, c.node) << c.x << "," << c.y;
        const auto marker = DecorationMarker(w);
        ASSERT_EQ(marker.has_value(), c.decoration != 0) << c.x << "," << c.y;
        if (!marker) continue;
        const CanvasPoint anchor = DecorationAnchor(w.Settings, c.decoration);
        EXPECT_EQ(marker->x, anchor.x);
        EXPECT_EQ(marker->y, anchor.y);
        EXPECT_FALSE(marker->dragging);
        // The tool tip on the marker, nothing beside it.
        EXPECT_EQ(DecorationHint(w, anchor.x + 5, anchor.y - 5), DecorationName(c.decoration));
        EXPECT_EQ(DecorationHint(w, anchor.x + 6, anchor.y), std::nullopt);
    }
    EXPECT_TRUE(notices.got.empty()) << "picking changes nothing";
    // Other modes have no marker.
    FormMouseDown(w, host, false, 80, 30);
    ASSERT_TRUE(SetMode(w, nodeopenmode));
    EXPECT_FALSE(DecorationMarker(w));
}

TEST_F(Decorations, DraggingTheMarkerMovesTheAnchorOnceOnRelease) {
    FormMouseDown(w, host, false, 80, 30);
    ASSERT_EQ(Active(), decorationNodeLegend);
    // A press beside the marker does not start a drag; one on it does and says where.
    EXPECT_FALSE(BeginDrag(w, 50, 10, &host));
    ASSERT_TRUE(BeginDrag(w, 42, 12, &host));
    EXPECT_TRUE(Dragging(w));
    EXPECT_EQ(host.status, "40,10");

    // Moves carry only the marker and the outline: the settings, the network and the
    // changed mark stay.
    DragTo(w, host, 142, 212);
    DragTo(w, host, 302, 412);
    EXPECT_EQ(host.status, "300,410");
    EXPECT_EQ(w.Settings.wd.anodelegend.x, 40);
    EXPECT_TRUE(notices.got.empty());
    EXPECT_TRUE(w.File.AllowClose);
    const auto moving = DecorationMarker(w);
    ASSERT_TRUE(moving && moving->dragging);
    EXPECT_EQ(moving->x, 300);
    EXPECT_EQ(moving->y, 410);
    EXPECT_EQ(moving->outline.left, 296);
    EXPECT_EQ(moving->outline.bottom, 433);

    // The release puts the anchor there, as one edit that repaints both places (grown
    // by half the outline's width and one).
    EndDrag(w, host, 102, 52);
    EXPECT_FALSE(Dragging(w));
    EXPECT_EQ(w.Settings.wd.anodelegend.x, 100);
    EXPECT_EQ(w.Settings.wd.anodelegend.y, 50);
    EXPECT_EQ(host.status, "100,50");
    ASSERT_EQ(notices.got.size(), 1u);
    EXPECT_TRUE(notices.got[0].changed);
    const std::vector<TRect> damage = {{34, 4, 104, 35}, {94, 44, 164, 75}};
    EXPECT_EQ(notices.got[0].damage, damage);
    EXPECT_FALSE(w.File.AllowClose);
    // The marker stays on the decoration at its new place, and a click there picks it.
    EXPECT_EQ(DecorationMarker(w)->x, 100);
    FormMouseDown(w, host, false, 150, 60);
    EXPECT_EQ(Active(), decorationNodeLegend);

    // A drag that ends where it began changes nothing; neither does a lost grab that
    // ends it there (the widget ends it with EndDrag at the last position).
    ASSERT_TRUE(BeginDrag(w, 100, 50, &host));
    DragTo(w, host, 400, 400);
    EndDrag(w, host, 100, 50);
    EXPECT_EQ(notices.got.size(), 1u);
    // Far beyond the plane, the anchor stops at its edge.
    ASSERT_TRUE(BeginDrag(w, 100, 50, &host));
    EndDrag(w, host, std::numeric_limits<std::int32_t>::max(), -2000000);
    EXPECT_EQ(w.Settings.wd.anodelegend.x, 512000);
    EXPECT_EQ(w.Settings.wd.anodelegend.y, -512000);
    EXPECT_EQ(notices.got.size(), 2u);
}

} // namespace
} // namespace zr
