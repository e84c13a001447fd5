#pragma once
// The expression environment of a network: what an evaluation reads from the window
// and the network document, for one context element (a node, a link, or neither).
// Callers that evaluate per element (criteria, calculation lines) keep one of these,
// move it from element to element with SetNode/SetLink, and fill the value record
// with LoadElement.

#include "calc/Expression.h"
#include "model/ModelWindow.h"
#include "model/NetworkDocument.h"

#include <cstdint>
#include <string>

namespace zr {

class TNetworkEnvironment : public ExpressionEnvironment {
public:
    TNetworkEnvironment(const TNetworkDocument& doc, const TModelWindow& window)
        : doc_(doc), window_(window) {}

    // The context element. A link is given by its record.
    void SetNode(const TNode* node) {
        node_ = node;
        link_ = nullptr;
    }
    void SetLink(const TLinkValues* link) {
        node_ = nullptr;
        link_ = link;
    }
    void SetNone() { node_ = nullptr, link_ = nullptr; }
    // Call after any change of the three schemas: translated texts are cached by it.
    void SchemaChanged() { ++revision_; }

    // The values and strings of the context element: its attributes by their kinds,
    // slot 0 the node's layer, strings by attribute number.
    void LoadElement(ExpressionValues& values, ExpressionStrings& strings) const;

    const TEntityClass* NodeSchema() const override { return &doc_.NodeDef; }
    const TEntityClass* LinkSchema() const override { return &doc_.LinkDef; }
    const TEntityClass* SystemSchema() const override { return &doc_.SystemDef; }
    std::uint64_t SchemaRevision() const override { return revision_; }
    TValueCell SystemValue(int index) const override;
    std::string_view SystemText(int index) const override;
    int LayerThreshold(int layer) const override;
    int ZoomState() const override { return window_.ZoomState; }
    ExpressionContext Context() const override;
    int EntityType() const override;
    double ElementNumber(char code) const override;
    std::string_view ElementText(char code) const override;

private:
    const TNetworkDocument& doc_;
    const TModelWindow& window_;
    const TNode* node_ = nullptr;
    const TLinkValues* link_ = nullptr;
    std::uint64_t revision_ = 0;
};

// Line n (1 or 2) of notes whose lines are separated by "&&".
std::string_view NoteLine(std::string_view notes, int n);

} // namespace zr
