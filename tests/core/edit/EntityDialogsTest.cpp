// The parts of the Node and Link Entity dialogs beyond type, name and values: sizes and
// widths, the Entity Format dialog, the properties reports, the Link Elevations dialog
// and the mark of the element being edited.

#include "edit/EditState.h"
#include "edit/LinkOperations.h"
#include "edit/NodeDesignation.h"
#include "edit/NodeOperations.h"
#include "model/CheckNetwork.h"
#include "model/PolygonList.h"
#include "sketch/Labels.h"

#include "core/model/NetworkFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zr {
namespace {

struct Notices : TNetworkView {
    std::vector<TNetworkChange> seen;
    void NetworkChanged(const TNetworkChange& change) override { seen.push_back(change); }
};

// Polygons around a crossing link:
//   O owns the square (0,0)-(100,100) and lies inside it; Q owns the square east of it
//   (sharing two corners); R owns a triangle sharing one corner with O and lies on its
//   own outline; S owns a box straddling O's east edge; I owns a small triangle
//   inside O. The link "cross" runs at y = 30 from x = -50 to x = 250 with a shape
//   point inside Q; "spoke" joins O to "far".
struct Entities : ::testing::Test {
    TSketchPadWindow w;
    Notices notices;
    THashTable& hash = w.Document().Hash;
    TNode *O, *Q, *R, *S, *I, *far, *x1, *x2;
    TLink *cross, *spoke;

    TNode* Node(std::int32_t x, std::int32_t y, const char* name) {
        TNode* n = hash.InsertNode(x, y, 0, false, nullptr, &w);
        n->alabel = name;
        return n;
    }
    TLink* Link(TNode* a, TNode* b, const char* name) {
        TLink* aEnd = nullptr;
        TLink* bEnd = nullptr;
        hash.InsertLink(a, b, &aEnd, &bEnd, 0, false, &w);
        SetType(*aEnd->LinkData, aEnd->LinkData->LType, w.Document().LinkDef);
        aEnd->LinkData->alabel = name;
        return aEnd;
    }
    void Polygon(TNode* owner, std::initializer_list<TNode*> chain) {
        for (TNode* p : chain)
            AddPolygonPoint(*owner, *p);
        owner->UpdateRectangle(hash);
    }

    Entities() {
        w.XMin = w.YMin = -1000;
        w.XMax = w.YMax = 1000;
        TNode* c1 = Node(0, 0, "c1");
        TNode* c2 = Node(100, 0, "c2");
        TNode* c3 = Node(100, 100, "c3");
        TNode* c4 = Node(0, 100, "c4");
        O = Node(50, 50, "O");
        Polygon(O, {c1, c2, c3, c4});
        Q = Node(150, 50, "Q");
        Polygon(Q, {c2, Node(200, 0, "q1"), Node(200, 100, "q2"), c3});
        R = Node(50, 150, "R");
        Polygon(R, {c4, Node(0, 200, "r1"), Node(100, 200, "r2")});
        S = Node(300, 50, "S");
        Polygon(S, {Node(80, 40, "s1"), Node(120, 40, "s2"), Node(120, 60, "s3"), Node(80, 60, "s4")});
        I = Node(500, 500, "I");
        Polygon(I, {Node(20, 20, "i1"), Node(40, 20, "i2"), Node(20, 40, "i3")});
        x1 = Node(-50, 30, "x1");
        x2 = Node(250, 30, "x2");
        cross = Link(x1, x2, "cross");
        hash.InsertShapePoint(150, 30, cross, 0);
        far = Node(400, 400, "far");
        spoke = Link(O, far, "spoke");
        w.Host = &notices;
    }
    std::string Problems() const { return testing::Joined(CheckNetwork(w.Document())); }

    // The names listed under `heading`, sorted (the walk's order is the cells').
    static std::vector<std::string> Section(const TPropertiesReport& r, const std::string& heading) {
        const auto& lines = r.Lines();
        auto at = std::find(lines.begin(), lines.end(), heading);
        std::vector<std::string> names;
        if (at == lines.end()) return {"<no " + heading + ">"};
        for (++at; at != lines.end() && at->starts_with("   "); ++at)
            names.push_back(at->substr(3));
        std::sort(names.begin(), names.end());
        return names;
    }
    using Names = std::vector<std::string>;
};

TEST_F(Entities, TheNodeReportTellsGeometryNeighboursConnectionsAndNesting) {
    TPropertiesReport r = TPropertiesReport::ForNode(w, *O);
    EXPECT_EQ(r.Caption(), "Node Properties");
    const std::vector<std::string> head(r.Lines().begin(), r.Lines().begin() + 8);
    EXPECT_EQ(head, (std::vector<std::string>{
                        "Current Internal Serial Number = " + std::to_string(O->snumb),
                        "Number of Polygon Vertices = 4",
                        "Polygon Area in Sq Pixels = 10000",
                        "Polygon Perimeter in Pixels = 400",
                        "Polygon Open Chain Length in Pixels = 300",
                        "Polygon Center of Gravity, X = 50",
                        "Polygon Center of Gravity, Y = 50",
                        "Number of Attached Links = 1",
                    }));
    // Q shares two corners, R one; S and I share none.
    EXPECT_EQ(Section(r, "Adjacent Polygons, 2+ Vertices:"), Names{"Q"});
    EXPECT_EQ(Section(r, "Adjacent Polygons, 1 Vertex:"), Names{"R"});
    EXPECT_EQ(Section(r, "Names of Connected Links:"), Names{"spoke"});
    EXPECT_EQ(Section(r, "Names of Nodes Connected through One Link:"), Names{"far"});
    EXPECT_EQ(r.Lines().back(), "Node is inside of own polygon.");

    ASSERT_TRUE(r.NestednessEnabled());
    const std::size_t before = r.Lines().size();
    r.Nestedness();
    EXPECT_FALSE(r.NestednessEnabled());
    EXPECT_EQ(Section(r, "Nodes Within or Touching this Polygon:"),
              (Names{"O", "c1", "c2", "c3", "c4", "i1", "i2", "i3", "s1", "s4"}));
    EXPECT_EQ(Section(r, "Links Within or Touching this Polygon:"), (Names{"cross", "spoke"}));
    EXPECT_EQ(Section(r, "Polygons With all Vertices Within or Touching this Polygon:"), Names{"I"});
    // Q and R only share an edge of the box with O: no common area.
    EXPECT_EQ(Section(r, "Polygons With Boundaries Intersecting this Polygon:"), (Names{"O", "S"}));
    EXPECT_EQ(Section(r, "Polygons Containing this Node:"), Names{"O"});
    // Only once.
    const std::size_t after = r.Lines().size();
    r.Nestedness();
    EXPECT_EQ(r.Lines().size(), after);
    EXPECT_GT(after, before);
    EXPECT_EQ(Problems(), "");
}

TEST_F(Entities, NodeReportEdgeCases) {
    // A node on its own outline is "on edge" and lies within its own polygon.
    TPropertiesReport r = TPropertiesReport::ForNode(w, *R);
    EXPECT_EQ(r.Lines().back(), "Node is on edge of own polygon.");
    EXPECT_EQ(Section(r, "Adjacent Polygons, 1 Vertex:"), Names{"O"});
    r.Nestedness();
    EXPECT_EQ(Section(r, "Nodes Within or Touching this Polygon:"), (Names{"R", "c4", "r1", "r2"}));

    // A node without a polygon: serial, 0 vertices, links and their far nodes only;
    // no nestedness.
    TPropertiesReport f = TPropertiesReport::ForNode(w, *far);
    EXPECT_EQ(f.Lines(),
              (std::vector<std::string>{"Current Internal Serial Number = " + std::to_string(far->snumb),
                                        "Number of Polygon Vertices = 0", "Number of Attached Links = 1",
                                        "Names of Connected Links:", "   spoke",
                                        "Names of Nodes Connected through One Link:", "   O"}));
    EXPECT_FALSE(f.NestednessEnabled());

    // Deleted links still count among the connected links, not the attached ones.
    LinkDeleteAction(w, *O, *spoke);
    TPropertiesReport d = TPropertiesReport::ForNode(w, *far);
    EXPECT_EQ(d.Lines()[2], "Number of Attached Links = 0");
    EXPECT_EQ(Section(d, "Names of Connected Links:"), Names{"spoke"});
}

TEST_F(Entities, TheLinkReportAndThePolygonsTouchingIt) {
    TPropertiesReport r = TPropertiesReport::ForLink(w, *cross);
    EXPECT_EQ(r.Caption(), "Link Properties");
    EXPECT_EQ(r.Lines(), (std::vector<std::string>{"Number of Shape Points = 1", "LinkLength in Pixels = 300",
                                                   "Names of Ending Nodes:", "   x1", "   x2",
                                                   "AB Azimuth in degrees = 90"}));
    ASSERT_TRUE(r.NestednessEnabled());
    r.Nestedness();
    EXPECT_FALSE(r.NestednessEnabled());
    // O's and I's edges are crossed; Q holds the shape point; S lies north of the link.
    EXPECT_EQ(Section(r, "Polygons Touching this Link:"), (Names{"I", "O", "Q"}));

    // A link whose end node lies on the outlines of O and Q (their shared corner).
    TNode* c2 = nullptr;
    hash.ForEachNode([&](const THashEntry&, TNode& n) {
        if (n.alabel == "c2") c2 = &n;
    });
    ASSERT_NE(c2, nullptr);
    TLink* edge = Link(c2, Node(150, -50, "e"), "edge");
    TPropertiesReport e = TPropertiesReport::ForLink(w, *edge);
    e.Nestedness();
    EXPECT_EQ(Section(e, "Polygons Touching this Link:"), (Names{"O", "Q"}));
}

TEST_F(Entities, SizesAndWidthsFollowTheSelectedTypeLayerAndWorkingValues) {
    TEntityClass& nodes = w.Document().NodeDef;
    testing::DefineType(nodes, 1, "RS");
    testing::DefineType(nodes, 2, "R");
    SetType(*far, 1, nodes);
    far->NValue[0] = TValueCell::FromReal(3);
    w.Settings.wd.nodecriterion[1] = "A1*2:A0";
    w.Settings.wd.nodecriterion[2] = "A1+100";
    TNodeDesignationModel m(w, *far);
    EXPECT_EQ(m.Sizes(), (std::array<std::string, 2>{"6", "1"}));
    m.Layer = 4; // the fifth layer
    EXPECT_EQ(m.Sizes()[1], "5");
    auto values = m.Attributes();
    values->Texts[1] = "10";
    ASSERT_TRUE(values->Ok().empty());
    EXPECT_EQ(m.Sizes()[0], "20");
    // Type 2 has one expression.
    m.Type = 2;
    EXPECT_EQ(m.Sizes(), (std::array<std::string, 2>{"110", ""}));
    // Nothing of it reached the node.
    EXPECT_EQ(far->NValue[0].Real(), 3);
    EXPECT_EQ(far->Layer, 1);

    TEntityClass& links = w.Document().LinkDef;
    testing::DefineType(links, 1, "I");
    SetType(*spoke->LinkData, 1, links);
    spoke->LinkData->LValue[0] = TValueCell::FromReal(7);
    w.Settings.wd.linkcriterion[1] = "A1:A1*A1";
    TLinkDesignationModel lm(w, *spoke);
    EXPECT_EQ(lm.Widths(), (std::array<std::string, 2>{"7", "49"}));
    lm.Type = 0;
    EXPECT_EQ(lm.Widths(), (std::array<std::string, 2>{"", ""}));
}

TEST_F(Entities, EntityFormatWorksOnACopyThatOnlyTheElementsOkWrites) {
    O->EditFormat()->Font = 3;
    O->EditFormat()->XOffset = -5;
    TNodeDesignationModel m(w, *O);
    EXPECT_FALSE(m.IsTemplate());
    auto f = m.FormatDialog();
    EXPECT_EQ(f->FontChoices().size(), 11u);
    EXPECT_EQ(f->FontChoices()[0], "Default");
    EXPECT_EQ(f->PlaceChoices()[7], "Dead Center");
    EXPECT_EQ(f->LabelChoices().front().second, "Default");
    EXPECT_EQ(f->PolygonStyleChoices().size(), 41u);
    EXPECT_EQ(f->Font, 3);
    EXPECT_EQ(f->XOffset, "-5");

    // Bad numbers: those fields turn red, one message, nothing stored.
    struct Case {
        const char *x, *y, *bitmap;
        std::array<bool, 3> invalid;
    } cases[] = {
        {"12", "x", "0", {false, true, false}},   {"40000", "0", "0", {true, false, false}},
        {"1.5", "0", "256", {true, false, true}}, {"0", "0", "-1", {false, false, true}},
        {"", "0", "0", {true, false, false}},
    };
    for (const Case& c : cases) {
        f->XOffset = c.x;
        f->YOffset = c.y;
        f->BitmapOverride = c.bitmap;
        const auto errors = f->Ok();
        ASSERT_EQ(errors.size(), 1u) << c.x << " " << c.y << " " << c.bitmap;
        EXPECT_EQ(f->Invalid, c.invalid) << c.x << " " << c.y << " " << c.bitmap;
    }

    f->XOffset = " +12 ";
    f->YOffset = "-32768";
    f->BitmapOverride = "7";
    f->Place = 7;
    f->Label = {kLabelName, 1};
    f->PolygonStyle = 40;
    f->Suppress = true;
    ASSERT_TRUE(f->Ok().empty());
    EXPECT_EQ(f->Invalid, (std::array<bool, 3>{}));
    m.Format = f->Result;
    // The format dialog's OK alone leaves the node as it was.
    EXPECT_EQ(O->Format().XOffset, -5);
    EXPECT_EQ(O->Format().Place, 0);
    notices.seen.clear();
    m.Ok();
    EXPECT_EQ(O->Format().Font, 3);
    EXPECT_EQ(O->Format().XOffset, 12);
    EXPECT_EQ(O->Format().YOffset, -32768);
    EXPECT_EQ(O->Format().BitmapOverride, 7);
    EXPECT_EQ(O->Format().Place, 7);
    EXPECT_EQ(O->Format().selectlabel, (entitylabelarray{kLabelName, 1}));
    EXPECT_EQ(O->Format().PolygonStyle, 40);
    EXPECT_TRUE(O->Suppress);
    ASSERT_FALSE(notices.seen.empty());
    EXPECT_TRUE(notices.seen.back().changed);

    // A link's format has no polygon style; Cancel (no OK) writes nothing.
    {
        TLinkDesignationModel lm(w, *spoke);
        auto lf = lm.FormatDialog();
        EXPECT_FALSE(lf->IsNode());
        lf->Suppress = true;
        ASSERT_TRUE(lf->Ok().empty());
        lm.Format = lf->Result;
    }
    EXPECT_FALSE(spoke->LinkData->Suppress);
    TLinkDesignationModel lm(w, *spoke);
    auto lf = lm.FormatDialog();
    lf->YOffset = "9";
    ASSERT_TRUE(lf->Ok().empty());
    lm.Format = lf->Result;
    lm.Ok();
    EXPECT_EQ(spoke->LinkData->Format().YOffset, 9);

    // The templates have neither Format nor Properties.
    EXPECT_TRUE(TNodeDesignationModel(w, w.Templates.InitialNode).IsTemplate());
    EXPECT_TRUE(TLinkDesignationModel(w, w.Templates.InitialLink).IsTemplate());
    EXPECT_FALSE(TLinkDesignationModel(w, *spoke).IsTemplate());
    EXPECT_EQ(Problems(), "");
}

TEST_F(Entities, LinkElevationsLockOnOkAndInterpolateAtOnce) {
    x1->elev = 100000;
    x2->elev = 400000;
    TLinkDesignationModel lm(w, *cross);
    auto e = lm.ElevationsDialog();
    EXPECT_EQ(e->AElevation(), "10");
    EXPECT_EQ(e->BElevation(), "40");
    EXPECT_FALSE(e->LockOut);
    ASSERT_TRUE(e->CanInterpolate());
    notices.seen.clear();
    EXPECT_TRUE(e->Interpolate());
    // The shape point lies 200 of 300 along: 10 + 30 * 2/3.
    EXPECT_EQ(cross->LinkData->ShapePoints[0]->elev, 300000);
    ASSERT_EQ(notices.seen.size(), 1u);
    EXPECT_TRUE(notices.seen[0].changed);
    // Again: nothing changes, nothing is sent.
    EXPECT_FALSE(e->Interpolate());
    EXPECT_EQ(notices.seen.size(), 1u);

    e->LockOut = true;
    lm.Lock = e->LockOut;
    EXPECT_FALSE(cross->LinkData->IsFeature);
    lm.Ok();
    EXPECT_TRUE(cross->LinkData->IsFeature);

    // The template has no nodes to interpolate between.
    TLinkDesignationModel t(w, w.Templates.InitialLink);
    EXPECT_FALSE(t.ElevationsDialog()->CanInterpolate());
    EXPECT_EQ(t.ElevationsDialog()->AElevation(), "");
}

TEST_F(Entities, TheElementBeingEditedIsMarkedWithoutChangingTheNetwork) {
    {
        const TEditingMark mark(w, O, nullptr);
        EXPECT_EQ(w.Edit.EditingNode, O);
        EXPECT_EQ(w.Edit.EditingLink, nullptr);
        {
            const TEditingMark inner(w, nullptr, cross->LinkData);
            EXPECT_EQ(w.Edit.EditingNode, nullptr);
            EXPECT_EQ(w.Edit.EditingLink, cross->LinkData);
        }
        EXPECT_EQ(w.Edit.EditingNode, O);
    }
    EXPECT_EQ(w.Edit.EditingNode, nullptr);
    EXPECT_EQ(w.Edit.EditingLink, nullptr);
    // Each mark and unmark repaints what it marks; none marks the network changed.
    ASSERT_EQ(notices.seen.size(), 4u);
    for (const TNetworkChange& c : notices.seen) {
        EXPECT_FALSE(c.changed);
        EXPECT_FALSE(c.damage.empty());
    }
    EXPECT_EQ(notices.seen[1].damage[0], cross->LinkData->Bounds());
}

} // namespace
} // namespace zr
