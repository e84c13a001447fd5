/*
 * Runs CheckNetwork on a small sample network and reads the joined report it returns. The first
 * test expects an empty report for sound states. These include the state left by deleting a node
 * the way editing does, with its links and bends. The second test breaks one rule per case and
 * looks for a fragment of the expected message. Every case builds its own Sample, so no break
 * carries over into the next case.
 */
#include "model/CheckNetwork.h"

#include "core/model/NetworkFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zr {
namespace {

// A small sound network: a -> b (bending at s), b -> c, c -> d in another cell, and
// a polygon owned by a through b, c and s.
struct Sample {
    // Fixture network holding the document, the hash table and the window whose templates new
    // elements copy.
    testing::Network net;
    // The four nodes. With the default 1600-unit cells, d at x 2000 is filed in a different cell
    // from a, b and c, so cd crosses cells.
    TNode *a, *b, *c, *d;
    // A ends of the three links, as InsertLink hands them back.
    TLink *ab, *bc, *cd;
    // The one bend, on ab. It lies off the straight line from a to b, so ab's rectangle must reach
    // down to y -20.
    TShapePoint* s;

    // Type 1 is defined for nodes and links before any element is made, and the templates are set
    // to it. Passing true as the fourth InsertNode argument sizes each node's value and string
    // arrays from that type: two values and one string, as the messages in the cases below expect.
    Sample() {
        testing::DefineType(net.doc.NodeDef, 1, "RS");
        testing::DefineType(net.doc.LinkDef, 1, "R");
        net.win.Templates.InitialNode.NType = 1;
        net.win.Templates.InitialLinkRecord.LType = 1;
        a = net.hash.InsertNode(0, 0, 0, true, nullptr, &net.win);
        b = net.hash.InsertNode(100, 0, 0, true, nullptr, &net.win);
        c = net.hash.InsertNode(100, 100, 0, true, nullptr, &net.win);
        d = net.hash.InsertNode(2000, 50, 0, true, nullptr, &net.win);
        ab = Link(a, b);
        s = net.hash.InsertShapePoint(50, -20, ab, 0);
        bc = Link(b, c);
        cd = Link(c, d);
        // a owns a polygon whose vertices are b, c and the bend s, so each of these lists a as an
        // owner.
        net.Polygon(a, {b, c, s});
    }
    // Only the A end is asked for; BEnd finds the other end when a case needs it.
    TLink* Link(TNode* from, TNode* to) {
        TLink* aEnd = nullptr;
        net.hash.InsertLink(from, to, &aEnd, nullptr, 0, true, &net.win);
        return aEnd;
    }
    TLink* BEnd(TLink* aEnd) {
        // The B end sits in the list of the node opposite the A end and shares its LinkData. The
        // function returns nullptr when no such entry exists.
        for (TLink* l : aEnd->OppEndNode()->LinkList)
            if (l->LinkData == aEnd->LinkData && !l->IsAEnd) return l;
        return nullptr;
    }
};

using testing::Joined;

TEST(CheckNetwork, SoundNetworksPass) {
    Sample sample;
    EXPECT_EQ(Joined(CheckNetwork(sample.net.doc)), "");

    // A node deleted the way editing deletes it: with its links and their bends.
    sample.a->IsDrawnN = false;
    sample.ab->LinkData->IsDrawnL = false;
    // The bend is marked deleted through the same IsDrawnN flag as a node.
    sample.s->IsDrawnN = false;
    EXPECT_EQ(Joined(CheckNetwork(sample.net.doc)), "");

    // A second link between the same nodes is fine while the first is deleted.
    sample.a->IsDrawnN = true;
    // The new link runs b to a, the reverse of ab. Since ab stays deleted, only one drawn link
    // joins the pair. The 'two drawn links on one pair' case adds the same link while ab is drawn
    // and is flagged.
    sample.Link(sample.b, sample.a);
    EXPECT_EQ(Joined(CheckNetwork(sample.net.doc)), "");
}

TEST(CheckNetwork, FlagsBrokenNetworks) {
    struct Case {
        const char* what;
        std::function<void(Sample&)> breakIt;
        const char* expected;
    };
    // Each expected text is a fragment matched anywhere in the joined report, so further messages
    // caused by the same break do not fail the case.
    const Case cases[] = {
        {"drawn link, deleted end", [](Sample& x) { x.b->IsDrawnN = false; },
         "is drawn but an end node is not"},
        {"owner missing from a vertex", [](Sample& x) { x.c->YourPolygonList->Clear(); },
         "does not list its owner"},
        {"owner listed without chain", [](Sample& x) { x.d->YourPolygons().Add(x.a); },
         "lists an owner whose polygon does not contain it"},
        {"owner listed twice", [](Sample& x) { x.b->YourPolygons().Add(x.a); }, "lists an owner twice"},
        {"point moved without refiling", [](Sample& x) { x.d->x_cent = 5000; }, "lies outside its cell"},
        {"wrong in-cell key", [](Sample& x) { x.c->MyKey = MyKeyRecord::Make(1, 1); }, "wrong in-cell key"},
        {"short value array", [](Sample& x) { x.b->NValue.Resize(0); }, "holds 0 values, its type 1 has 2"},
        {"missing strings", [](Sample& x) { x.b->AttString.Resize(0); }, "holds 0 strings, its type 1 has 1"},
        {"link values", [](Sample& x) { x.cd->LinkData->LValue.Resize(3); }, "holds 3 values"},
        {"shape point tied to the B end", [](Sample& x) { x.s->MyLink = x.BEnd(x.ab); },
         "not tied to its A-end object"},
        {"two drawn links on one pair", [](Sample& x) { x.Link(x.b, x.a); },
         "more than one drawn link joins"},
        {"link rectangle too small",
         [](Sample& x) {
             // This box covers a and b but not the bend s at y -20.
             x.ab->LinkData->LinkRect = TRect{0, 0, 100, 0};
         },
         "does not contain all its points"},
        {"polygon rectangle too small",
         [](Sample& x) {
             // This box for a's polygon also leaves out its vertex s at y -20.
             x.a->SetPolygonRect(TRect{0, 0, 100, 100});
         },
         "polygon rectangle of node"},
        {"cell link rectangle",
         [](Sample& x) { x.net.hash.CellOf(*x.c)->linkcomprectangle = TRect::Empty(); },
         "link rectangle of cell"},
        {"cell polygon rectangle",
         [](Sample& x) { x.net.hash.CellOf(*x.a)->compositerectangle = TRect::Empty(); },
         "polygon rectangle of cell"},
        {"B end missing", [](Sample& x) { x.c->LinkList.Remove(x.BEnd(x.bc)); }, "in the list of its B node"},
        {"A end missing", [](Sample& x) { x.b->LinkList.Remove(x.bc); }, "in the list of its A node"},
        {"end turned round after listing", [](Sample& x) { x.bc->IsAEnd = false; }, "on the wrong side"},
        {"shape point not filed", [](Sample& x) { x.net.hash.CellOf(*x.s)->NodeList.Remove(x.s); },
         "is not filed"},
        {"point filed twice", [](Sample& x) { x.net.hash.CellOf(*x.a)->NodeList.InsertSort(x.b); },
         "filed twice"},
        {"vertex twice in a chain", [](Sample& x) { x.a->MyPolygonList->Add(x.b); },
         "occurs twice in the polygon"},
        {"link to itself", [](Sample& x) { x.Link(x.d, x.d); }, "joins a node to itself"},
        {"type out of range", [](Sample& x) { x.d->NType = 12; }, "outside 0..10"},
    };
    for (const Case& c : cases) {
        Sample sample;
        c.breakIt(sample);
        const std::string found = Joined(CheckNetwork(sample.net.doc));
        // On failure, the case name and the whole report are printed.
        EXPECT_NE(found.find(c.expected), std::string::npos) << c.what << ":\n" << found;
    }
}

} // namespace
} // namespace zr
