#pragma once
// Small path-marking networks for the analysis tests.

#include "analysis/ShortestPaths.h"
#include "core/model/NetworkFixture.h"

#include <string>
#include <vector>

namespace zr::testing {

// A network with typed nodes and links carrying values, built the same way twice from
// one description so that two runs can be compared element by element.
struct PathNetwork {
    TModelWindow win;
    TNetworkDocument doc;
    std::vector<TNode*> nodes; // in the order made
    std::vector<TLink*> links; // A ends, in the order made
    std::array<std::string, 11> costs{};
    TPathMarking settings;

    PathNetwork() {
        DefineType(doc.NodeDef, 1, "R");
        DefineType(doc.NodeDef, 2, "IR");
        DefineType(doc.NodeDef, 3, "C");
        DefineType(doc.LinkDef, 1, "RRR");
        DefineType(doc.LinkDef, 2, "RI");
        settings.MarkedAttributesN = {0, 1, 1, 1};
        settings.MarkedAttributesL = {0, 3, 2};
    }
    TNode* Node(std::int32_t x, std::int32_t y, std::uint8_t type) {
        TNode* n = doc.Hash.InsertNode(x, y, 0, false, nullptr, &win);
        n->NType = type;
        n->NValue.Resize(type ? doc.NodeDef.Type(type).atcount : 0);
        n->alabel = "N" + std::to_string(nodes.size());
        nodes.push_back(n);
        return n;
    }
    TLink* Link(TNode* a, TNode* b, std::uint8_t type, std::vector<double> values) {
        TLink* aEnd = nullptr;
        TLink* bEnd = nullptr;
        doc.Hash.InsertLink(a, b, &aEnd, &bEnd, 0, false, &win);
        TLinkValues& d = *aEnd->LinkData;
        d.LType = type;
        d.LValue.Resize(type ? doc.LinkDef.Type(type).atcount : 0);
        for (std::size_t i = 0; i < values.size() && static_cast<std::int32_t>(i) < d.LValue.Count(); ++i)
            d.LValue[static_cast<std::int32_t>(i)] = TValueCell::FromReal(values[i]);
        links.push_back(aEnd);
        return aEnd;
    }
    void Start(int set, std::vector<std::string> names, std::int32_t mark) {
        settings.ShortestPathNameList[static_cast<std::size_t>(set)] = std::move(names);
        settings.LinkMark[static_cast<std::size_t>(set)] = mark;
    }
    TExpected<TPathOutcome> Run() { return MarkShortestPaths(doc, win, settings, costs); }
    double LinkValue(std::size_t link, int attribute) const {
        return links[link]->LinkData->LValue[attribute - 1].Real();
    }
    double NodeValue(std::size_t node, int attribute) const {
        return nodes[node]->NValue[attribute - 1].Real();
    }
};

// A chain N0 - N1 - N2 - N3 of type 1 links (cost A1 from A to B, A2 back) and a
// spur N1 - N4.
struct Chain : PathNetwork {
    Chain() {
        for (int i = 0; i < 4; ++i)
            Node(100 * i, 0, 1);
        Node(100, 100, 2);
        Link(nodes[0], nodes[1], 1, {1, 5});
        Link(nodes[1], nodes[2], 1, {1, 5});
        Link(nodes[2], nodes[3], 1, {1, 5});
        Link(nodes[1], nodes[4], 1, {2, 5});
        costs[1] = "A1:A2";
    }
};

} // namespace zr::testing
