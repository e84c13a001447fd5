/*
 * Every answer the evaluator asks for is a public field that tests set directly and the overrides
 * return. A case can thus shape schemas, element properties, network-wide values, layer
 * thresholds, zoom, the current date and randomness without a real network. AddAttribute fills a
 * schema entry and raises the type's attribute count. Tests that change a schema also bump
 * revision so that cached translations are dropped.
 */
#pragma once
// A network and one element as far as the expression evaluator sees them, for the
// evaluator's tests and its fuzz target.

#include "calc/Expression.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>

namespace zr {

// A network and one element as far as the evaluator sees them.
class FakeEnvironment : public ExpressionEnvironment {
public:
    TEntityClass node, link, system;
    ExpressionContext context = ExpressionContext::None;
    int type = 1;
    std::uint64_t revision = 0;
    std::map<char, double> numbers;
    std::map<char, std::string> texts;
    std::array<TValueCell, 36> systemValues{};
    std::array<std::string, 36> systemTexts{};
    std::array<int, 11> layers{};
    int zoom = 13;
    bool ownRandom = true;

    const TEntityClass* NodeSchema() const override { return &node; }
    const TEntityClass* LinkSchema() const override { return &link; }
    const TEntityClass* SystemSchema() const override { return &system; }
    std::uint64_t SchemaRevision() const override { return revision; }
    // Indexed with at(), so a slot outside 0-35 throws std::out_of_range instead of reading past
    // the array.
    TValueCell SystemValue(int i) const override { return systemValues.at(static_cast<std::size_t>(i)); }
    std::string_view SystemText(int i) const override { return systemTexts.at(static_cast<std::size_t>(i)); }
    int LayerThreshold(int layer) const override { return layers.at(static_cast<std::size_t>(layer)); }
    int ZoomState() const override { return zoom; }
    ExpressionContext Context() const override { return context; }
    int EntityType() const override { return type; }
    double ElementNumber(char code) const override {
        auto it = numbers.find(code);
        return it == numbers.end() ? 0 : it->second;
    }
    std::string_view ElementText(char code) const override {
        auto it = texts.find(code);
        return it == texts.end() ? std::string_view() : std::string_view(it->second);
    }
    // Fixed, so a date typed without a year resolves to this year.
    CivilTime Today() const override { return {2026, 12, 12}; }
    std::uint32_t RandomBelow(std::uint32_t n) const override {
        // With ownRandom the answer is always n - 1, which makes RAND results predictable;
        // otherwise the base class generator is used.
        return ownRandom ? n - 1 : ExpressionEnvironment::RandomBelow(n);
    }

    void AddAttribute(TEntityClass& schema, int t, int n, std::string name, std::string alias,
                      char format = 'R', int wcount = 0) {
        TAttrib& a = schema.NewAttribute(t, n);
        a.atname = std::move(name);
        a.SetAlias(alias);
        a.aformat = format;
        a.wcount = wcount;
        // atcount only grows, so adding attribute 3 after attribute 1 leaves slot 2 counted but
        // unnamed.
        schema.Type(t).atcount = std::max(schema.Type(t).atcount, n);
    }
};

} // namespace zr
