#pragma once
// Names in expressions. The user may type an attribute's alias, a network-wide
// attribute's alias or one of the element property names (NodeX, Length, ...); before
// evaluation every such word is replaced by its two-character code, padded with blanks
// so that the rest of the text keeps its positions.

#include "calc/Expression.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zr {

// One element property that expressions reach by name or by code: N<code> in a node
// context, L<code> in a link context.
struct SystemName {
    std::string_view name; // as shown; matched without regard to case
    char code;
    std::string_view description;
};

// The property names of a node (18) or a link (13) context; empty for neither.
std::span<const SystemName> SystemNameTable(ExpressionContext context);

// The schemas whose aliases are replaced.
struct AliasSchemas {
    const TEntityClass* node = nullptr;
    const TEntityClass* link = nullptr;
    const TEntityClass* system = nullptr;
};

// Replaces the names in an upper-cased text, from the last word to the first, in
// three passes: the aliases of the attributes of entity type `entityType` of the
// context's class (node and link contexts only), the aliases of the network-wide
// attributes (code S<i>), and the property names of the context (N<c> or L<c>; in a
// node context LAYER becomes A0). With `entitySwitch` on, the third pass turns the
// word ENTITY into P0 instead. Words inside single quotes are texts and stay as typed.
// A replaced word of length k becomes the code followed by k - 2 blanks (one blank
// when k is 1).
void TranslateAliases(std::string& text, int entityType, ExpressionContext context, bool entitySwitch,
                      const AliasSchemas& schemas);

// Translated texts by (typed text, context, entity type, ENTITY switch, schema
// revision), each with the recording of its evaluation. Callers that evaluate the
// same few texts for every element of a network keep one cache per network; the
// revision the environment reports makes entries of an older schema unreachable.
class AliasCache {
public:
    struct Entry {
        std::string translated;
        ExpressionProgram program;
    };
    // The entry of an already upper-cased text, translated on first use.
    Entry& Lookup(const std::string& text, int entityType, ExpressionContext context, bool entitySwitch,
                  std::uint64_t revision, const AliasSchemas& schemas);
    void Clear() { entries_.clear(); }
    std::size_t Size() const { return entries_.size(); }

private:
    static constexpr std::size_t kMaxEntries = 512;
    std::unordered_map<std::string, Entry> entries_;
    std::string key_; // reused, so that a hit allocates nothing
};

} // namespace zr
