#pragma once
// A small network in memory for the model tests: a window part, its document, and
// shorthands to place nodes, links and shape points.

#include "model/NetworkDocument.h"
#include "model/PolygonList.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zr::testing {

// Gives `type` one attribute per format letter, in order.
inline void DefineType(TEntityClass& schema, int type, std::string_view formats) {
    schema.Type(type).ename = "Type " + std::to_string(type);
    int i = 0;
    for (char f : formats)
        schema.NewAttribute(type, ++i).aformat = f;
    schema.Type(type).atcount = i;
    schema.ResetStringPosList();
}

// Problems found, one per line ("" when none).
inline std::string Joined(const std::vector<std::string>& problems) {
    std::string all;
    for (const std::string& p : problems)
        all += p + "\n";
    return all;
}

struct Network {
    TModelWindow win;
    TNetworkDocument doc;
    THashTable& hash = doc.Hash;

    TNode* Node(std::int32_t x, std::int32_t y, std::uint8_t layer = 1) {
        TNode* n = hash.InsertNode(x, y, 0, false, nullptr, &win);
        if (n) n->Layer = layer;
        return n;
    }
    // A link from a to b bending through the given points.
    TLink* Link(TNode* a, TNode* b, std::initializer_list<TPolyPoint> bends = {}) {
        TLink* aEnd = nullptr;
        TLink* bEnd = nullptr;
        hash.InsertLink(a, b, &aEnd, &bEnd, 0, false, &win);
        for (const TPolyPoint& p : bends)
            hash.InsertShapePoint(p.x, p.y, aEnd, aEnd->LinkData->ShapePoints.Count());
        return aEnd;
    }
    // A polygon owned by `owner` through the given points.
    void Polygon(TNode* owner, std::initializer_list<TNetworkPoint*> points) {
        for (TNetworkPoint* p : points)
            AddPolygonPoint(*owner, *p);
        owner->UpdateRectangle(hash);
    }
};

} // namespace zr::testing
