#pragma once
// The network document: everything one view group shares. It owns every point, link
// end, link record and shape point of the network in an object store with stable
// addresses, the three schemas, the network-wide values and strings, and the cell
// table that files the points. Lists and cells hold plain pointers into the store;
// nothing is released before the document is, so records of deleted elements (and
// other views) never hold a dangling pointer. An element that is "destroyed" is
// retired: detached from its lists and flagged as not drawn.
//
// The document is handed the window part of its root window (TModelWindow), whose
// counts, extents, templates and display state the model reads and writes.

#include "model/Elements.h"
#include "model/HashTable.h"
#include "model/ModelWindow.h"
#include "schema/EntityClasses.h"

#include <array>
#include <string>
#include <vector>

namespace zr {

class TNetworkDocument {
public:
    explicit TNetworkDocument(TModelWindow& root) : Hash(Store, root, NodeDef, LinkDef) {}
    TNetworkDocument(const TNetworkDocument&) = delete;
    TNetworkDocument& operator=(const TNetworkDocument&) = delete;

    // Declared first so that it is released last, after every list pointing into it.
    TElementStore Store;
    TEntityClass NodeDef;
    TEntityClass LinkDef;
    TEntityClass SystemDef;
    // The network-wide attribute values and their string list (by stringloc).
    std::array<TValueCell, kSystemAttributes> Systemwide{};
    std::vector<std::string> systemstrings;
    THashTable Hash;

    TModelWindow& Window() const { return Hash.Window(); }
};

} // namespace zr
