// Several windows on one network: each view draws, hit-tests and counts with its own
// zoom, scroll and layers, exactly as a window of its own with the same settings
// would; drawing one view changes nothing another view or the network holds; and a
// change made through any window reaches every view of its network and no other.

#include "app/AppContext.h"
#include "app/NetworkGenerator.h"
#include "canvas/RecordingCanvas.h"
#include "model/CheckNetwork.h"
#include "sketch/NodeLinkDraw.h"
#include "sketch/SketchViewport.h"
#include "sketch/Viewport.h"

#include "core/SampleNetwork.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zr {
namespace {

const std::string& kSample = testing::kSampleNetwork;
TReadOptions Options() {
    return testing::SampleReadOptions();
}

// What a window shows of its settings that the tests vary.
struct ViewCase {
    const char* name;
    int zoom;
    int westSpaces;    // "West Space": the drawing area grows to the west
    int northSpaces;   // "North Space": it grows to the north
    int layer2MinZoom; // smallest zoom state showing layer 2 (0: never)
};

const ViewCase kCases[] = {
    {"as opened", 13, 0, 0, 1},
    {"west space", 13, 3, 0, 1},
    {"zoomed out with north and west space", 9, 2, 2, 1},
    {"layer 2 hidden at this zoom", 11, 1, 0, 12},
    {"layer 2 never shown", 15, 0, 1, 0},
};

void Apply(TSketchPadWindow& w, const ViewCase& c) {
    w.ZoomState = c.zoom;
    TClientScroll s;
    s.clientWidth = 800;
    s.clientHeight = 600;
    for (int i = 0; i < c.westSpaces; ++i)
        EastButton(w, s);
    for (int i = 0; i < c.northSpaces; ++i)
        SouthButton(w, s);
    w.selectedlayers[2] = c.layer2MinZoom;
}

std::vector<std::string> Paint(TSketchPadWindow& w) {
    RecordingCanvas canvas{{800, 600}};
    TPaintSession session;
    const double f = ZoomFactor(w.ZoomState);
    const TRect rect{0, 0, static_cast<std::int32_t>(800 / f), static_cast<std::int32_t>(600 / f)};
    PaintNetwork(canvas, w, rect, false, false, 0, 0, f, session);
    return canvas.Log();
}

std::array<std::int32_t, 11> NodeCounts(const TSketchPadWindow& w) {
    std::array<std::int32_t, 11> c{};
    w.Document().Hash.NumberOfNodes(w, c);
    return c;
}

// A root on the sample, with every other node moved to layer 2, and the network's text
// from which stand-alone windows are made.
struct Fixture {
    ScriptedMessageHost host;
    AppContext context{host};
    TSketchPadWindow* root = context.NewWindow();
    std::string text;

    Fixture() {
        EXPECT_EQ(root->OpenFile(kSample, Options()).status, fsOk);
        int i = 0;
        root->Document().Hash.ForEachNode([&](const THashEntry&, TNode& n) {
            if (++i % 2 == 0) n.Layer = 2;
        });
        text = NetworkText(root->Document(), *root, root->Settings, root->PolygonSearchNode, kCurrentVersion);
    }
    // A window of its own on the same network.
    std::unique_ptr<TSketchPadWindow> StandAlone() {
        auto w = std::make_unique<TSketchPadWindow>();
        EXPECT_EQ(ReadNetworkText(text, w->Document(), *w, w->Settings, Options()).status, fsOk);
        w->XScroll = 10 - w->XMin;
        w->YScroll = 10 - w->YMin;
        return w;
    }
};

TEST(ViewsTest, EachViewDrawsHitsAndCountsAsAWindowOfItsOwn) {
    Fixture f;
    const std::vector<std::string> rootPicture = Paint(*f.root);
    for (const ViewCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TSketchPadWindow* view = f.context.NewView(*f.root);
        ASSERT_NE(view, nullptr);
        Apply(*view, c);
        std::unique_ptr<TSketchPadWindow> alone = f.StandAlone();
        Apply(*alone, c);
        ASSERT_EQ(view->XScroll, alone->XScroll);

        const std::vector<std::string> picture = Paint(*view);
        EXPECT_EQ(picture, Paint(*alone));
        EXPECT_FALSE(picture.empty());
        if (c.westSpaces > 0) {
            EXPECT_NE(picture, rootPicture);
        }
        EXPECT_EQ(NodeCounts(*view), NodeCounts(*alone));

        // Every node is hit (and gets its tool tip) in the view exactly when it is in
        // the stand-alone window: both show the same layers.
        int hits = 0;
        f.root->Document().Hash.ForEachNode([&](const THashEntry&, const TNode& n) {
            TNode* a = nullptr;
            TNode* b = nullptr;
            TShapePoint* s = nullptr;
            const bool inView = view->Document().Hash.SearchMe(*view, a, s, n.x_cent, n.y_cent, true, false);
            const bool inAlone =
                alone->Document().Hash.SearchMe(*alone, b, s, n.x_cent, n.y_cent, true, false);
            EXPECT_EQ(inView, inAlone) << n.x_cent << "," << n.y_cent;
            EXPECT_EQ(inView, view->LayerShown(n.Layer) || (a && a != &n));
            if (inView && inAlone) {
                EXPECT_EQ(a->snumb, b->snumb);
            }
            view->Screen.LastMouseX = alone->Screen.LastMouseX = n.x_cent;
            view->Screen.LastMouseY = alone->Screen.LastMouseY = n.y_cent;
            EXPECT_EQ(GenerateHint(*view), GenerateHint(*alone));
            hits += inView;
        });
        if (c.layer2MinZoom == 1) {
            EXPECT_GT(hits, 0);
        }
        f.context.Windows().Close(view);
    }
}

// Everything a paint could touch, as text: the network with view 2's settings and
// templates, the element flags drawing once set, and view 2's repaint state.
std::string StateOf(const TSketchPadWindow& view2) {
    TNetworkDocument& doc = view2.Document();
    std::string s = NetworkText(doc, view2, view2.Settings, view2.PolygonSearchNode, kCurrentVersion);
    doc.Hash.ForEachNode([&](const THashEntry&, const TNode& n) {
        s += n.HasALabel ? '1' : '0';
        for (const TLink* l : n.LinkList)
            if (l->IsAEnd && l->LinkData) s += l->LinkData->HasALabel ? 'L' : 'l';
    });
    s += " " + std::to_string(view2.NodeWorstSize) + " " + std::to_string(view2.LinkWorstSize) + " " +
         std::to_string(view2.Screen.horzbarpos) + " " + std::to_string(view2.UserAbort) + " " +
         std::to_string(view2.File.AllowClose);
    return s;
}

TEST(ViewsTest, PaintingOneViewChangesNothingElse) {
    Fixture f;
    // Labels on, so that the label pass runs.
    f.root->Settings.Labels.labelnodes[1][0] = 1;
    f.root->Settings.Labels.labellinks[1][0] = 1;
    TSketchPadWindow* view1 = f.context.NewView(*f.root);
    TSketchPadWindow* view2 = f.context.NewView(*f.root);
    Apply(*view2, kCases[2]);
    Paint(*view2);
    const std::string before = StateOf(*view2);
    for (int zoom : {13, 9, 18}) {
        view1->ZoomState = zoom;
        Paint(*view1);
        Paint(*f.root);
        EXPECT_EQ(StateOf(*view2), before);
    }
    EXPECT_TRUE(CheckNetwork(f.root->Document()).empty());
}

// Records the notices a window's host gets.
struct Recorder : TNetworkView {
    std::vector<TNetworkChange> notices;
    void NetworkChanged(const TNetworkChange& change) override { notices.push_back(change); }
};

TEST(ViewsTest, AScopedEditReachesEveryViewOfItsNetworkOnly) {
    Fixture f;
    TSketchPadWindow* view = f.context.NewView(*f.root);
    TSketchPadWindow* other = f.context.NewWindow();
    Recorder atRoot, atView, atOther;
    f.root->Host = &atRoot;
    view->Host = &atView;
    other->Host = &atOther;
    f.root->File.AllowClose = view->File.AllowClose = true;
    {
        TScopedEdit edit(view->Document());
        edit.Damage({10, 20, 30, 40});
        {
            // Inner scopes add to the outer one: one notice in all.
            TScopedEdit inner(view->Document());
            inner.Damage({100, 100, 120, 130});
        }
        EXPECT_TRUE(atRoot.notices.empty());
    }
    for (Recorder* r : {&atRoot, &atView}) {
        ASSERT_EQ(r->notices.size(), 1u);
        const TNetworkChange& n = r->notices.front();
        ASSERT_EQ(n.damage.size(), 2u);
        EXPECT_EQ(n.damage[0], (TRect{10, 20, 30, 40}));
        EXPECT_EQ(n.damage[1], (TRect{100, 100, 120, 130}));
        EXPECT_TRUE(n.changed);
        EXPECT_FALSE(n.everything);
    }
    EXPECT_TRUE(atOther.notices.empty());
    EXPECT_FALSE(f.root->File.AllowClose);
    EXPECT_FALSE(view->File.AllowClose);
    EXPECT_TRUE(other->File.AllowClose);

    // An edit that changed nothing after all sends nothing.
    { TScopedEdit(other->Document()).Discard(); }
    EXPECT_TRUE(atOther.notices.empty());

    // A view that closed hears nothing more; the others still do.
    f.context.Windows().Close(view);
    { TScopedEdit(f.root->Document()).DamageAll(); }
    EXPECT_EQ(atView.notices.size(), 1u);
    ASSERT_EQ(atRoot.notices.size(), 2u);
    EXPECT_TRUE(atRoot.notices.back().everything);
}

TEST(ViewsTest, AppendThroughAViewReachesTheWholeGroup) {
    Fixture f;
    const std::int32_t nodes = f.root->Counts().NumberOfNodes;
    const std::int32_t links = f.root->Counts().NumberOfLinks;
    TSketchPadWindow* view = f.context.NewView(*f.root);
    Recorder atRoot;
    f.root->Host = &atRoot;
    f.root->File.AllowClose = view->File.AllowClose = true;
    const std::int32_t rootXMax = f.root->XMax;

    // Two nodes and a link far to the east of the sample: every view's drawing area
    // must grow to take them in.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "zr-views-append.dta";
    {
        TSketchPadWindow w;
        THashTable& hash = w.Document().Hash;
        TNode* a = hash.InsertNode(200000, 100, 0, false);
        TNode* b = hash.InsertNode(200500, 100, 0, false);
        ASSERT_NE(hash.InsertLink(a, b, nullptr, nullptr, 0, false), nullptr);
        w.XMin = 200000;
        w.XMax = 200500;
        w.YMin = w.YMax = 100;
        ASSERT_EQ(w.SaveFile(file.string()).status, fsOk);
    }
    const TReadResult r = view->AppendFile(file.string(), Options());
    ASSERT_EQ(r.status, fsOk);
    EXPECT_EQ(view->Counts().NumberOfNodes, nodes + 2);
    EXPECT_EQ(f.root->Counts().NumberOfNodes, nodes + 2);
    EXPECT_EQ(f.root->Counts().NumberOfLinks, links + 1);
    std::array<std::int32_t, 11> viewCounts{}, rootCounts{};
    view->Document().Hash.NumberOfNodes(*view, viewCounts);
    f.root->Document().Hash.NumberOfNodes(*f.root, rootCounts);
    EXPECT_EQ(viewCounts, rootCounts);
    ASSERT_EQ(atRoot.notices.size(), 1u);
    EXPECT_TRUE(atRoot.notices.front().everything);
    EXPECT_TRUE(atRoot.notices.front().changed);
    EXPECT_FALSE(f.root->File.AllowClose);
    EXPECT_FALSE(view->File.AllowClose);
    EXPECT_LT(rootXMax, 200000);
    EXPECT_EQ(f.root->XMax, 200500);
    EXPECT_EQ(view->XMax, 200500);
    EXPECT_EQ(f.root->XScroll, 10 - f.root->XMin);
    EXPECT_TRUE(CheckNetwork(f.root->Document()).empty());
    std::filesystem::remove(file);
}

TEST(ViewsTest, TheNetworkIsBusyForEveryViewWhileItIsRead) {
    Fixture f;
    TSketchPadWindow* view = f.context.NewView(*f.root);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "zr-views-busy.dta";
    {
        TSketchPadWindow big;
        TGeneratorOptions g;
        g.links = 3000;
        ASSERT_TRUE(GenerateNetwork(big, g));
        ASSERT_EQ(big.SaveFile(file.string()).status, fsOk);
    }
    std::vector<bool> seen;
    TReadOptions o = Options();
    o.progress = [&](std::size_t, std::size_t) {
        seen.push_back(view->GroupBusy() && f.root->GroupBusy());
        return true;
    };
    ASSERT_EQ(view->AppendFile(file.string(), o).status, fsOk);
    std::filesystem::remove(file);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
    EXPECT_FALSE(view->GroupBusy());
    {
        TBusyGuard busy(f.root->Document(), TBusyKind::Saving);
        EXPECT_TRUE(view->GroupBusy());
    }
    EXPECT_FALSE(f.root->GroupBusy());
}

} // namespace
} // namespace zr
