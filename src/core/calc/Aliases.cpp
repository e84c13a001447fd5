/*
 * Turns the names typed in an upper-cased expression into two-character codes and caches the
 * results. Words finds the word spans outside single quotes. ReplacePass swaps each word that
 * matches a table entry, working from the last word back to the first. TranslateAliases builds one
 * table per pass from the schemas and the property tables and runs up to three passes in a fixed
 * order. AliasCache::Lookup keys each translation by the text plus its context fields and
 * translates only on a miss.
 */
#include "calc/Aliases.h"

#include <algorithm>
#include <vector>

namespace zr {

namespace {

// In a node context the code follows N, so NODEX becomes NX followed by three blanks.
constexpr SystemName kNodeNames[] = {
    {"CName", 'E', "Is a node"},
    {"Serial", 'F', "Serial number"},
    {"Entity", 'K', "Entity type"},
    {"NLinks", 'L', "Number of links"},
    {"Area", 'M', "Polygon area"},
    {"Vertices", 'S', "Polygon vertices"},
    {"NodeX", 'X', "X coordinate"},
    {"NodeY", 'Y', "Y coordinate"},
    {"Perimeter", '@', "Polygon perimeter"},
    {"Chain", '$', "Open chain length"},
    {"CentroidX", '^', "Polygon centroid X"},
    {"CentroidY", '_', "Polygon centroid Y"},
    {"Layer", '[', "Layer"},
    {"Lat", '|', "Latitude"},
    {"Long", '-', "Longitude"},
    {"Elev", ';', "Elevation"},
    {"Orient", '~', "Is polygon clockwise"},
    {"Order", 'R', "Position in polygon chain"},
};

// In a link context the code follows L, so LENGTH becomes LL followed by four blanks.
constexpr SystemName kLinkNames[] = {
    {"CName", 'E', "Is a node"},
    {"SerialA", 'F', "Serial number of A node"},
    {"SerialB", 'G', "Serial number of B node"},
    {"BNodeX", 'I', "X of B node"},
    {"BNodeY", 'J', "Y of B node"},
    {"Entity", 'K', "Entity type"},
    {"Length", 'L', "Link length"},
    {"NNameA", 'P', "Type of A node"},
    {"NNameB", 'Q', "Type of B node"},
    {"Shapes", 'S', "Number of shape points"},
    {"ANodeX", 'X', "X of A node"},
    {"ANodeY", 'Y', "Y of A node"},
    {"Azimuth", '@', "AB orientation"},
};

// Only digits and upper-case letters form words, so the text must already be upper-cased outside
// quotes for names to match.
bool IsWordChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

// Only the name is upper-cased here; the word is compared as it stands.
bool EqualsUpper(std::string_view word, std::string_view name) {
    if (word.size() != name.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = name[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (word[i] != c) return false;
    }
    return true;
}

// The words of the text outside single quotes: maximal runs of 0-9 and A-Z.
struct Word {
    std::size_t start, length;
};

std::vector<Word> Words(std::string_view text) {
    std::vector<Word> words;
    bool inQuote = false;
    std::size_t i = 0;
    while (i < text.size()) {
        // The toggle runs before the word test, so both quote characters are skipped. An unclosed
        // quote hides the rest of the text.
        if (text[i] == '\'') inQuote = !inQuote;
        if (inQuote || !IsWordChar(text[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && IsWordChar(text[i]))
            ++i;
        words.push_back({start, i - start});
    }
    return words;
}

// One pass: every word equal to a name of the table (the last equal name wins) is
// replaced by that name's code, padded to keep the word's length.
struct NameCode {
    std::string_view name;
    char code[2];
};

void ReplacePass(std::string& text, const std::vector<NameCode>& table) {
    if (table.empty()) return;
    const std::vector<Word> words = Words(text);
    // A one-character word grows by two characters, so the words are replaced from last to first
    // to keep the start positions of earlier words valid.
    for (auto w = words.rbegin(); w != words.rend(); ++w) {
        const std::string_view word(text.data() + w->start, w->length);
        const NameCode* hit = nullptr;
        for (const NameCode& n : table)
            if (!n.name.empty() && EqualsUpper(word, n.name)) hit = &n;
        if (!hit) continue;
        std::string replacement(hit->code, 2);
        // A word of length 2 becomes just the code. A word of length 1 becomes the code plus one
        // blank, so the text grows by 2.
        replacement.append(w->length == 1 ? 1 : w->length - 2, ' ');
        text.replace(w->start, w->length, replacement);
    }
}

// Code of attribute n (1..100): group letter A, B or C and the position 1-9, A-Z.
NameCode AttributeNameCode(std::string_view alias, int n, char group) {
    // The index runs through 1 to 35 in each group: n = 10 gives 'A', n = 35 gives 'Z', and n = 36
    // wraps to '1'.
    const int r = n % 35 == 0 ? 35 : n % 35;
    const char index = r <= 9 ? static_cast<char>('0' + r) : static_cast<char>('A' + r - 10);
    return {alias, {group, index}};
}

} // namespace

std::span<const SystemName> SystemNameTable(ExpressionContext context) {
    switch (context) {
    case ExpressionContext::Node:
        return kNodeNames;
    case ExpressionContext::Link:
        return kLinkNames;
    default:
        return {};
    }
}

void TranslateAliases(std::string& text, int entityType, ExpressionContext context, bool entitySwitch,
                      const AliasSchemas& schemas) {
    const bool element = context == ExpressionContext::Node || context == ExpressionContext::Link;
    std::vector<NameCode> table;

    // Pass 1: the aliases of the element type's attributes.
    const TEntityClass* own = context == ExpressionContext::Node   ? schemas.node
                              : context == ExpressionContext::Link ? schemas.link
                                                                   : nullptr;
    // This pass runs only for node and link contexts with a schema and an entity type in
    // 0..kEntityTypes-1. Slots without an attribute get no entry.
    if (element && own && entityType >= 0 && entityType < kEntityTypes) {
        const TEntityType& type = own->Type(entityType);
        const int count = std::clamp(type.atcount, 0, kMaxAttributes);
        for (int n = 1; n <= count; ++n) {
            const TAttrib* a = type.Att(n);
            if (!a) continue;
            // Slots 1-35 use group A, 36-70 group B and 71-100 group C; for example n = 40 gives
            // B5.
            table.push_back(AttributeNameCode(a->AliasUp, n, n <= 35 ? 'A' : (n <= 70 ? 'B' : 'C')));
        }
        ReplacePass(text, table);
    }

    // Pass 2: the aliases of the network-wide attributes, up to the first unnamed one.
    table.clear();
    if (schemas.system) {
        const TEntityType& type = schemas.system->Type(1);
        for (int n = 1; n <= kSystemAttributes; ++n) {
            const TAttrib* a = type.Att(n);
            // Here the loop stops at the first missing or unnamed slot instead of skipping it, so
            // later names are not translated.
            if (!a || a->atname.empty()) break;
            table.push_back(AttributeNameCode(a->AliasUp, n, 'S'));
        }
        ReplacePass(text, table);
    }

    // Pass 3: the property names of the element, or ENTITY for program lines.
    table.clear();
    if (entitySwitch) {
        table.push_back({"ENTITY", {'P', '0'}});
    } else if (element) {
        const char letter = context == ExpressionContext::Node ? 'N' : 'L';
        for (const SystemName& n : SystemNameTable(context))
            table.push_back({n.name, {letter, n.code}});
        // The node table already holds Layer with code '['. Because the last matching entry wins,
        // the word LAYER becomes A0 instead.
        if (context == ExpressionContext::Node) table.push_back({"LAYER", {'A', '0'}}); // the caller's slot 0
    }
    ReplacePass(text, table);
}

AliasCache::Entry& AliasCache::Lookup(const std::string& text, int entityType, ExpressionContext context,
                                      bool entitySwitch, std::uint64_t revision,
                                      const AliasSchemas& schemas) {
    // The key is the text followed by a fixed 32-byte block holding the four fields. A different
    // text or any different field therefore gives a different key.
    key_.assign(text);
    const std::int64_t fields[] = {static_cast<std::int64_t>(context), entitySwitch ? 1 : 0, entityType,
                                   static_cast<std::int64_t>(revision)};
    key_.append(reinterpret_cast<const char*>(fields), sizeof fields);
    if (auto it = entries_.find(key_); it != entries_.end()) return it->second;
    // When the map is full it is emptied entirely, which invalidates every Entry reference
    // returned earlier. Callers must not hold one across another Lookup.
    if (entries_.size() >= kMaxEntries) entries_.clear();
    Entry entry{text, {}};
    TranslateAliases(entry.translated, entityType, context, entitySwitch, schemas);
    return entries_.emplace(key_, std::move(entry)).first->second;
}

} // namespace zr
