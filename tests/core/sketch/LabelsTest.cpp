#include "sketch/Labels.h"

#include "canvas/RecordingCanvas.h"
#include "model/CheckNetwork.h"
#include "model/PolygonList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using namespace zr;

namespace {

// Node and link type 1 with a real (A1), an integer (A2), a two-character category
// (A3), a date (A4) and a string (A5); no scroll offsets; node symbols drawn as
// entity bitmaps (none loaded), so a node label clears only the node extent.
struct LabelFixture {
    TSketchPadWindow win;
    TNetworkDocument& doc = win.Document();
    RecordingCanvas canvas{{2000, 2000}};
    TPaintSession session;

    LabelFixture() {
        win.XScroll = win.YScroll = 0;
        for (TEntityClass* cls : {&doc.NodeDef, &doc.LinkDef}) {
            TEntityType& t = cls->Type(1);
            t.ename = "One";
            const char formats[] = {'R', 'I', 'C', 'X', 'S'};
            for (int k = 1; k <= 5; ++k)
                cls->NewAttribute(1, k).aformat = formats[k - 1];
            t.Att(3)->wcount = 2;
            t.atcount = 5;
            cls->ResetStringPosList();
        }
    }
    TNode* Node(std::int32_t x, std::int32_t y) {
        TNode* n = doc.Hash.InsertNode(x, y, 5, false);
        n->NType = 1;
        return n;
    }
    // A node that takes the label settings of the window's template node.
    TNode* TemplateNode(std::int32_t x, std::int32_t y) {
        TNode* n = doc.Hash.InsertNode(x, y, 5, false, nullptr, &win);
        n->NType = 1;
        return n;
    }
    TLinkValues* Link(TNode* a, TNode* b) {
        TLink* aEnd = nullptr;
        TLink* bEnd = nullptr;
        doc.Hash.InsertLink(a, b, &aEnd, &bEnd, 5, false);
        aEnd->LinkData->LType = 1;
        aEnd->ResetRectangle(doc.Hash);
        return aEnd->LinkData;
    }
    void Paint() {
        canvas.ClearLog();
        PaintNetwork(canvas, win, {-5000, -5000, 5000, 5000}, false, false, 0, 0, 1.0, session);
    }
    std::vector<std::string> Texts() const { return canvas.Entries("text "); }
    TLabelSettings& labels() { return win.Settings.Labels; }
};

std::string Text(CanvasPoint at, std::string_view s, std::string_view align, int esc = 0) {
    return "text " + std::to_string(at.x) + "," + std::to_string(at.y) + " \"" + std::string(s) +
           "\" font Arial -17 400 esc " + std::to_string(esc) + " colour 0x000000 align " +
           std::string(align) + " baseline";
}

} // namespace

TEST(Labels, NodeLineFollowsTheCode) {
    LabelFixture f;
    TNode* n = f.Node(100, 100);
    n->NValue[0] = TValueCell::FromReal(3.14159265);
    n->NValue[1] = TValueCell::FromReal(42);
    n->NValue[2].bytes = {'A', 'B', 'C', 0, 0, 0, 0, 0};
    const MyDateTime date{126, 3, 4};
    n->NValue[3] = date.Pack();
    n->AttString.Resize(1);
    n->AttString[0] = "Main St";
    n->alabel = "Depot";
    n->SetNotes("first note&&second note");
    n->long_ = -123456789;
    n->lat = 450000000;
    n->elev = 12345;
    f.win.Settings.wd.nodecriterion[1] = "A1*0+2:A2*2:A2*3";
    f.labels().RealPrecision = 3;
    struct Case {
        int code;
        std::string text;
    } cases[] = {
        {0, ""},
        {1, "3.14"},
        {2, "42"},
        {3, "AB"},
        {4, DateTimeText(date, 'X')},
        {5, "Main St"},
        {6, ""}, // no such attribute
        {kLabelName, "Depot"},
        {kLabelExpression1, "2"},
        // The second expression of a three-part criterion, not all that follows the first.
        {kLabelNodeExpression2, "84"},
        {kLabelSerial, std::to_string(n->snumb)},
        {kLabelPolygonVertices, ""},
        {kLabelNote1, "first note"},
        {kLabelNote2, "second note"},
        {kLabelLongitude, "-12.3456789"},
        {kLabelLatitude, "45"},
        {kLabelElevation, "1.2345"},
    };
    TLabelText text(f.win);
    for (const Case& c : cases)
        EXPECT_EQ(text.NodeLine(*n, c.code), c.text) << c.code;

    f.labels().RoundedNumbers = true;
    n->NValue[0] = TValueCell::FromReal(2.5);
    EXPECT_EQ(text.NodeLine(*n, 1), "2"); // halves go to the even neighbour
    // A criterion without a second part shows nothing for it; without a separator the
    // first part is the whole text.
    f.win.Settings.wd.nodecriterion[1] = "A2+1";
    EXPECT_EQ(text.NodeLine(*n, kLabelExpression1), "43");
    EXPECT_EQ(text.NodeLine(*n, kLabelNodeExpression2), "");
}

TEST(Labels, LinkLineFollowsTheCode) {
    LabelFixture f;
    TLinkValues* l = f.Link(f.Node(0, 0), f.Node(100, 0));
    l->LValue[1] = TValueCell::FromReal(7);
    l->alabel = "Main";
    l->SetNotes("a&&b");
    f.win.Settings.wd.linkcriterion[1] = "A2:A2+1:A2+2";
    TLabelText text(f.win);
    EXPECT_EQ(text.LinkLine(*l, 2), "7");
    EXPECT_EQ(text.LinkLine(*l, kLabelName), "Main");
    EXPECT_EQ(text.LinkLine(*l, kLabelExpression1), "7");
    EXPECT_EQ(text.LinkLine(*l, kLabelLinkExpression2), "8");
    EXPECT_EQ(text.LinkLine(*l, kLabelNote2), "b");
    EXPECT_EQ(text.LinkLine(*l, kLabelLongitude), ""); // not a link code
}

TEST(Labels, LinesAreCutToTheLabelLengthAndNeverPastFifty) {
    LabelFixture f;
    TNode* n = f.Node(100, 100);
    n->alabel = std::string(60, 'x');
    n->EditFormat()->selectlabel = {kLabelName, kLabelName};
    TLabelText text(f.win);
    for (auto [length, expected] : {std::pair{30, 30u}, {80, 50u}, {0, 0u}}) {
        f.labels().NodeLabelLength = length;
        const auto lines = text.NodeLines(*n);
        EXPECT_EQ(lines[0].size(), expected) << length;
        EXPECT_EQ(lines[1].size(), expected) << length;
    }
}

TEST(Labels, ElementSelectionOverridesTheTypeCodes) {
    LabelFixture f;
    TNode* n = f.Node(100, 100);
    f.labels().labelnodes[1] = {kLabelName, kLabelSerial};
    EXPECT_EQ(NodeLabelCodes(f.labels(), *n), (std::array<int, 2>{kLabelName, kLabelSerial}));
    n->EditFormat()->selectlabel = {0, kLabelNote1};
    EXPECT_EQ(NodeLabelCodes(f.labels(), *n), (std::array<int, 2>{kLabelName, kLabelNote1}));
}

TEST(Labels, PlacementTable) {
    // Font height 17: d = 3; no clearance, so r is the node extent 3; two lines are
    // Round(1.1 x 17) = 19 apart.
    struct Case {
        int place;
        bool two;
        CanvasPoint first, second;
        HAlign align;
    } cases[] = {
        {1, false, {103, 97}, {103, 97}, HAlign::Left},     {2, false, {100, 97}, {100, 97}, HAlign::Centre},
        {3, false, {97, 97}, {97, 97}, HAlign::Right},      {4, false, {103, 117}, {103, 117}, HAlign::Left},
        {5, false, {100, 117}, {100, 117}, HAlign::Centre}, {6, false, {97, 117}, {97, 117}, HAlign::Right},
        {7, false, {100, 106}, {100, 106}, HAlign::Centre}, {1, true, {103, 78}, {103, 97}, HAlign::Left},
        {4, true, {103, 117}, {103, 136}, HAlign::Left},    {7, true, {100, 96}, {100, 115}, HAlign::Centre},
        {0, false, {103, 97}, {103, 97}, HAlign::Left}, // unknown placements count as 1
    };
    for (const Case& c : cases) {
        const TLabelPlacement p = PlaceLabel(100, 100, 0, -17, 0, c.place, c.two, 3);
        EXPECT_EQ(p.first, c.first) << c.place << c.two;
        EXPECT_EQ(p.second, c.second) << c.place << c.two;
        EXPECT_EQ(p.align, c.align) << c.place;
    }
}

TEST(Labels, ClearanceWidensTheGapButNeverBelowTheNodeExtent) {
    // A circle of size 10 under "Top, Center" asks for 2z = 20: r = 11.
    EXPECT_EQ(PlaceLabel(100, 100, 0, -17, 20, 2, false, 3).first, (CanvasPoint{100, 89}));
    // Round(1.41 x 10) = 14 elsewhere: r = 8.
    EXPECT_EQ(PlaceLabel(100, 100, 0, -17, 14, 1, false, 3).first, (CanvasPoint{108, 92}));
    // A node extent larger than the clearance wins.
    EXPECT_EQ(PlaceLabel(100, 100, 0, -17, 2, 1, false, 6).first, (CanvasPoint{106, 94}));
}

TEST(Labels, RotatedLabelsMovePerpendicularToTheirText) {
    struct Case {
        int angle, place;
        bool two;
        CanvasPoint first, second;
    } cases[] = {
        // Vertical text: shifted in x only.
        {900, 1, false, {97, 100}, {97, 100}},
        {900, 4, true, {117, 100}, {136, 100}},
        {900, 7, false, {106, 100}, {106, 100}},
        // 45 degrees: e = 17 below the text is (12, 12) away.
        {450, 4, false, {112, 112}, {112, 112}},
        {-450, 4, false, {88, 112}, {88, 112}},
        // Two lines at 45 degrees: e = -(3 + 19) = -22, the second line at e + L = -3.
        {450, 1, true, {84, 84}, {98, 98}},
        {-900, 1, false, {103, 100}, {103, 100}},
    };
    for (const Case& c : cases) {
        const TLabelPlacement p = PlaceLabel(100, 100, c.angle, -17, 0, c.place, c.two, 3);
        EXPECT_EQ(p.first, c.first) << c.angle << " " << c.place;
        EXPECT_EQ(p.second, c.second) << c.angle << " " << c.place;
    }
}

TEST(Labels, LinkAnglesAndLineOrder) {
    EXPECT_EQ(LinkLabelAngle(10, 0, 10, 100), 900);
    EXPECT_EQ(LinkLabelAngle(0, 10, 100, 10), 0);
    EXPECT_EQ(LinkLabelAngle(0, 0, 10, -10), 450); // rising to the right on the screen
    EXPECT_EQ(LinkLabelAngle(0, 0, 10, 10), -450);
    EXPECT_EQ(LinkLabelAngle(10, 10, 0, 0), -450); // the same line drawn the other way
    EXPECT_EQ(LinkLabelAngle(0, 0, 1, -100000), 900);

    EXPECT_TRUE(SwapLinkLines(onright, 0, 0, 10, 5));
    EXPECT_FALSE(SwapLinkLines(onright, 10, 5, 0, 0));
    EXPECT_TRUE(SwapLinkLines(onright, 0, 10, 0, 0)); // vertical, drawn upwards
    EXPECT_FALSE(SwapLinkLines(onleft, 0, 0, 10, 5));
    EXPECT_TRUE(SwapLinkLines(onleft, 10, 5, 0, 0));
    EXPECT_TRUE(SwapLinkLines(onleft, 0, 0, 0, 10));
    EXPECT_FALSE(SwapLinkLines(ontop, 10, 5, 0, 0));
}

TEST(Labels, PaintDrawsNodeAndLinkLabels) {
    LabelFixture f;
    TNode* a = f.Node(100, 100);
    TNode* b = f.Node(300, 100);
    a->alabel = "A";
    b->alabel = "B";
    TLinkValues* l = f.Link(a, b);
    l->alabel = "AB";
    f.labels().labelnodes[1] = {kLabelName, 0};
    f.labels().labellinks[1] = {kLabelName, 0};
    f.labels().LinkLabelPosition = 5;
    f.Paint();
    // Link labels come first, then node labels; the link's clearance is its width 1.
    const std::vector<std::string> expected = {
        Text({200, 100 + 3 + 17 - 3}, "AB", "centre"),
        Text({103, 97}, "A", "left"),
        Text({303, 97}, "B", "left"),
    };
    EXPECT_EQ(f.Texts(), expected);

    // Per-element placement, font slot, offsets and suppression.
    f.labels().LogFontArray[2].Height = -20;
    f.labels().FontColorArray[2] = 0x0000FF;
    a->EditFormat()->Place = 3;
    a->EditFormat()->Font = 2;
    a->EditFormat()->XOffset = 10;
    a->EditFormat()->YOffset = -5;
    b->Suppress = true;
    f.Paint();
    ASSERT_EQ(f.Texts().size(), 2u);
    EXPECT_EQ(f.Texts()[1],
              "text 107,92 \"A\" font Arial -20 400 esc 0 colour 0x0000FF align right baseline");

    // Suppress All: nothing at all.
    f.labels().SuppressAllLabels = true;
    f.Paint();
    EXPECT_TRUE(f.Texts().empty());
}

TEST(Labels, OpaqueBackgroundAndTheNodeBeingEdited) {
    LabelFixture f;
    TNode* a = f.Node(100, 100);
    TNode* b = f.Node(300, 100);
    a->alabel = "A";
    b->alabel = "B";
    f.labels().labelnodes[1] = {kLabelName, 0};
    f.labels().LabelOpaque = true;
    f.win.Edit.EditingNode = b;
    f.Paint();
    ASSERT_EQ(f.Texts().size(), 1u);
    EXPECT_EQ(f.Texts()[0], Text({103, 97}, "A", "left") + " opaque 0xFFFFFF");
}

TEST(Labels, TheLinkBeingEditedIsNotLabelled) {
    LabelFixture f;
    f.labels().labellinks[1] = {kLabelName, 0};
    TLinkValues* edited = f.Link(f.Node(0, 100), f.Node(200, 100));
    TLinkValues* other = f.Link(f.Node(0, 300), f.Node(200, 300));
    edited->alabel = "edited";
    other->alabel = "other";
    f.win.Edit.EditingLink = edited;
    f.Paint();
    ASSERT_EQ(f.Texts().size(), 1u);
    EXPECT_NE(f.Texts()[0].find("other"), std::string::npos);
}

TEST(Labels, RotatedTwoLineLinkLabelsPutLineOneOnTheChosenSide) {
    LabelFixture f;
    f.labels().labellinks[1] = {kLabelName, kLabelNote1};
    f.labels().rotatelinklabels = true;
    f.labels().firstlabel = onright;
    // The same diagonal drawn left to right and right to left.
    TLinkValues* forth = f.Link(f.Node(0, 200), f.Node(200, 0));
    TLinkValues* back = f.Link(f.Node(1200, 0), f.Node(1000, 200));
    forth->alabel = back->alabel = "one";
    forth->SetNotes("two");
    back->SetNotes("two");
    f.Paint();
    const auto texts = f.Texts();
    ASSERT_EQ(texts.size(), 4u);
    // Left to right: line 2 on top, line 1 below it (on the right of the direction of
    // travel); right to left: line 1 on top.
    const std::vector<std::string> expected = {
        Text({84, 84}, "two", "left", 450), Text({98, 98}, "one", "left", 450),
        Text({1084, 84}, "one", "left", 450), Text({1098, 98}, "two", "left", 450)};
    std::vector<std::string> sorted = texts;
    std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return std::stoi(a.substr(5)) < std::stoi(b.substr(5));
    });
    EXPECT_EQ(sorted, expected);
    for (const std::string& t : texts)
        EXPECT_NE(t.find(" esc 450 "), std::string::npos) << t;
    // Vertical: text at 90 degrees, moved in x only.
    LabelFixture g;
    g.labels().labellinks[1] = {kLabelName, 0};
    g.labels().rotatelinklabels = true;
    g.Link(g.Node(100, 0), g.Node(100, 200))->alabel = "v";
    g.Paint();
    EXPECT_EQ(g.Texts(), std::vector<std::string>{Text({100 - 3, 100}, "v", "left", 900)});
}

TEST(Labels, FontsAreMadeOncePerSlotAndAngle) {
    LabelFixture f;
    TLabelDrawer drawer;
    f.session.Labels = &drawer;
    f.labels().labellinks[1] = {kLabelName, 0};
    f.labels().rotatelinklabels = true;
    for (int i = 0; i < 20; ++i) {
        // Ten links at 45 degrees and ten at -45.
        const std::int32_t x = 200 * i, dy = i % 2 ? 100 : -100;
        f.Link(f.Node(x, 1000), f.Node(x + 100, 1000 + dy))->alabel = "l";
    }
    f.Paint();
    EXPECT_EQ(f.Texts().size(), 20u);
    EXPECT_EQ(drawer.FontsMade(), 2u);
}

// A slot's character set picks the script its text is drawn in; the Latin variants
// and numbers that name nothing stay Latin.
TEST(Labels, TheCharacterSetOfASlotNamesItsScript) {
    const std::pair<std::uint8_t, TextScript> cases[] = {
        {0, TextScript::Latin},      {1, TextScript::Latin},      {2, TextScript::Symbol},
        {128, TextScript::Japanese}, {129, TextScript::Korean},   {134, TextScript::SimplifiedChinese},
        {136, TextScript::TraditionalChinese}, {161, TextScript::Greek}, {162, TextScript::Latin},
        {177, TextScript::Hebrew},   {178, TextScript::Arabic},   {186, TextScript::Latin},
        {204, TextScript::Cyrillic}, {222, TextScript::Thai},     {238, TextScript::Latin},
        {255, TextScript::Latin},    {77, TextScript::Latin},     {99, TextScript::Latin},
    };
    for (const auto& [charSet, script] : cases) EXPECT_EQ(ScriptOfCharSet(charSet), script) << int(charSet);

    TLabelSettings s;
    s.LogFontArray[3].CharSet = 204;
    EXPECT_EQ(SlotFont(s, 3, 0).script, TextScript::Cyrillic);
    EXPECT_EQ(SlotFont(s, 3, 450).script, TextScript::Cyrillic);
    EXPECT_EQ(SlotFont(s, 0, 0).script, TextScript::Latin);
}

TEST(Labels, ExtentsFollowCodesFontsAndPlacement) {
    LabelFixture f;
    f.labels().labelnodes[1] = {kLabelName, 0};
    ComputeLabelExtents(f.win);
    // 30 characters of 17 / 2 units, times 1.25; 17 x 1.1 high. Every side adds what
    // carries a label from its node: the clearance 4 (worst size 3 + 1), a quarter of
    // the font height and 1.
    EXPECT_EQ(f.win.nodelabelxright, 318 + 9);
    EXPECT_EQ(f.win.nodelabelxleft, 9);
    EXPECT_EQ(f.win.nodelabelytop, 18 + 9);
    EXPECT_EQ(f.win.nodelabelybot, 9);
    EXPECT_EQ(f.win.linklabelxright, 0);
    f.labels().NodeLabelPosition = 7;
    f.labels().labellinks[1] = {kLabelName, kLabelNote1};
    f.labels().rotatelinklabels = true;
    ComputeLabelExtents(f.win);
    EXPECT_EQ(f.win.nodelabelxright, 159 + 9);
    EXPECT_EQ(f.win.nodelabelxleft, 159 + 9);
    EXPECT_EQ(f.win.nodelabelytop, 9 + 9);
    // Turned link labels may reach their full width on every side; a link label
    // clears half of the widest line with its direction mark (11).
    EXPECT_EQ(f.win.linklabelxleft, 318 + 16);
    EXPECT_EQ(f.win.linklabelybot, 318 + 16);
}

// Single elements that pick their own label settings widen the margins of every
// element: their text (any code of any type, two lines), their font (the highest
// slot), their placement (every side) and their offset.
TEST(Labels, ExtentsFollowTheLabelSettingsOfSingleElements) {
    LabelFixture f;
    ComputeLabelExtents(f.win);
    EXPECT_EQ(f.win.nodelabelxright, 0);

    TNode& t = f.win.Templates.InitialNode;
    t.EditFormat()->selectlabel = {kLabelSerial, 0};
    TNode* a = f.TemplateNode(0, 0); // takes the template's label settings
    EXPECT_TRUE(f.doc.Counts.NodeLabels.text);
    ComputeLabelExtents(f.win);
    // Names and notes, 30 characters, on two lines, placed top right.
    EXPECT_EQ(f.win.nodelabelxright, 318 + 9);
    EXPECT_EQ(f.win.nodelabelytop, 37 + 9);
    EXPECT_EQ(f.win.nodelabelxleft, 9);

    t.EditFormat()->Font = 2;
    t.EditFormat()->Place = 6;
    t.EditFormat()->XOffset = -120;
    t.EditFormat()->YOffset = 40;
    f.labels().LogFontArray[2].Height = -40;
    f.TemplateNode(50, 50);
    ComputeLabelExtents(f.win);
    // Any side of the node, in the highest slot (40), 120 units further.
    const std::int32_t w = 30 * 20 * 5 / 4, h = 88, carry = 4 + 10 + 1 + 120;
    EXPECT_EQ(f.win.nodelabelxright, w + carry);
    EXPECT_EQ(f.win.nodelabelxleft, w + carry);
    EXPECT_EQ(f.win.nodelabelytop, h + carry);
    EXPECT_EQ(f.win.nodelabelybot, h + carry);
    auto reachProblems = [&] {
        const std::vector<std::string> all = CheckNetwork(f.doc);
        return std::count_if(all.begin(), all.end(),
                             [](const std::string& p) { return p.find("label reach") != std::string::npos; });
    };
    EXPECT_EQ(reachProblems(), 0);

    // A reach that misses an element is a fault of the network.
    a->EditFormat()->YOffset = 500;
    EXPECT_EQ(reachProblems(), 1);
    // Reading a network takes in what its elements carry.
    f.doc.Hash.WidenLabelReach();
    EXPECT_EQ(f.doc.Counts.NodeLabels.offset, 500);
    EXPECT_EQ(reachProblems(), 0);
}

// A repaint of a piece of the view where a node's label went, far from the node
// itself, draws the label; a piece that misses both draws nothing.
TEST(Labels, APieceWhereALabelWentDrawsIt) {
    LabelFixture f;
    f.labels().labelnodes[1] = {kLabelName, 0};
    TNode& t = f.win.Templates.InitialNode;
    t.alabel = "far";
    t.EditFormat()->XOffset = 400;
    t.EditFormat()->YOffset = 300;
    TNode* n = f.TemplateNode(100, 100);
    ASSERT_EQ(n->Format().XOffset, 400);
    const std::vector<TRect> label{{505, 380, 560, 405}};
    f.canvas.ClearLog();
    PaintPieces(f.canvas, f.win, label, 0, 0, 1.0, f.session);
    ASSERT_EQ(f.Texts().size(), 1u);
    EXPECT_NE(f.Texts()[0].find("\"far\""), std::string::npos);

    const std::vector<TRect> elsewhere{{700, 700, 800, 800}};
    f.canvas.ClearLog();
    PaintPieces(f.canvas, f.win, elsewhere, 0, 0, 1.0, f.session);
    EXPECT_TRUE(f.Texts().empty());
}

namespace {
struct Notices : TNetworkView {
    std::vector<TNetworkChange> notices;
    void NetworkChanged(const TNetworkChange& change) override { notices.push_back(change); }
};
} // namespace

TEST(Labels, ClearingMarksChangedOnlyAsACommand) {
    LabelFixture f;
    Notices host;
    f.win.Host = &host;
    f.labels().labelnodes[1] = {kLabelName, 0};
    f.labels().RealPrecision = 4;
    ClearLabels(f.win, false);
    EXPECT_EQ(f.labels(), TLabelSettings());
    EXPECT_TRUE(f.win.File.AllowClose);
    EXPECT_TRUE(host.notices.empty());
    EXPECT_EQ(f.labels().FontNames[0], "0. Arial");
    f.labels().labelnodes[1] = {kLabelName, 0};
    ClearLabels(f.win, true);
    EXPECT_EQ(f.labels(), TLabelSettings());
    EXPECT_FALSE(f.win.File.AllowClose);
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_TRUE(host.notices[0].everything);
    f.win.Host = nullptr;
}

TEST(Labels, ResetAllEntityLabelsClearsEveryOverride) {
    LabelFixture f;
    TNode* a = f.Node(0, 0);
    TNode* b = f.Node(100, 0);
    TLinkValues* l = f.Link(a, b);
    for (TNode* n : {a, b}) {
        n->IsDrawnN = true;
        n->EditFormat()->Font = 2;
        n->EditFormat()->Place = 3;
        n->EditFormat()->BitmapOverride = 4;
        n->EditFormat()->selectlabel = {1, 2};
        n->Suppress = true;
        n->EditFormat()->XOffset = 5;
        n->EditFormat()->YOffset = 6;
        n->alabel = "kept";
    }
    l->IsDrawnL = true;
    l->EditFormat()->Font = 2;
    l->EditFormat()->Place = 3;
    l->Suppress = true;
    l->EditFormat()->XOffset = -4;
    l->EditFormat()->selectlabel = {101, 0};
    EXPECT_EQ(ResetAllEntityLabels(f.win), 3);
    for (TNode* n : {a, b}) {
        const TElementFormat& fmt = n->Format();
        EXPECT_EQ(fmt.Font + fmt.Place + fmt.BitmapOverride + fmt.selectlabel[0] + fmt.selectlabel[1], 0);
        EXPECT_FALSE(n->Suppress);
        EXPECT_EQ(n->Format().XOffset, 0);
        EXPECT_EQ(n->Format().YOffset, 0);
        EXPECT_EQ(n->alabel, "kept");
    }
    EXPECT_EQ(l->Format().Font + l->Format().Place + l->Format().selectlabel[0], 0);
    EXPECT_FALSE(l->Suppress);
    EXPECT_EQ(l->Format().XOffset, 0);
    EXPECT_FALSE(f.win.File.AllowClose);
}

TEST(Labels, PolygonsKeepTheirVertexCountLabelWithoutNodeSymbols) {
    LabelFixture f;
    TNode* owner = f.Node(100, 100);
    TNode* b = f.Node(300, 100);
    TNode* c = f.Node(300, 300);
    for (TNetworkPoint* p :
         {static_cast<TNetworkPoint*>(owner), static_cast<TNetworkPoint*>(b), static_cast<TNetworkPoint*>(c)})
        AddPolygonPoint(*owner, *p);
    owner->UpdateRectangle(f.doc.Hash);
    f.doc.Hash.updatepolygons();
    f.win.Settings.wd.GlobalShape = nodraw;
    f.labels().labelnodes[1] = {kLabelPolygonVertices, 0};
    f.Paint();
    ASSERT_EQ(f.Texts().size(), 1u);
    EXPECT_EQ(f.Texts()[0], Text({103, 97}, std::to_string(owner->PolygonCount()), "left"));
    // Other label codes need the node symbols.
    f.labels().labelnodes[1] = {kLabelName, 0};
    f.Paint();
    EXPECT_TRUE(f.Texts().empty());
}

TEST(Labels, LinkLabelsClearTheDrawnWidth) {
    LabelFixture f;
    f.doc.LinkDef.Type(1).shape = 9; // nine units wide under "None"
    f.Link(f.Node(100, 100), f.Node(300, 100))->alabel = "w";
    f.labels().labellinks[1] = {kLabelName, 0};
    f.labels().LinkLabelPosition = 5;
    f.Paint();
    // r = Round(9 / 2) + 1 = 5: the baseline lies 5 + 17 - 3 below the link.
    EXPECT_EQ(f.Texts(), std::vector<std::string>{Text({200, 119}, "w", "centre")});
}
