#pragma once
// The schema sections of the network file (node types, link types), the
// network-wide attributes section, and the attribute value lines shared by the
// network-wide section and the element records.

#include "files/SettingsSections.h"
#include "files/TextFile.h"
#include "schema/EntityClasses.h"

#include <array>
#include <string>
#include <vector>

namespace zr {

void WriteClass(TTextWriter& w, const TEntityClass& cls, int v);
// fsOk, fsReadError (malformed or truncated, more than 10 worksheet rows, more than
// 100 attributes) or fsMemory.
int ReadClass(TTextReader& r, TEntityClass& cls, int v);

// The network-wide attributes: type 1 of SystemDef, the 35 value cells and the string
// values of the string-format attributes, in attribute order.
struct TSystemValues {
    std::array<TValueCell, kSystemAttributes + 1> Systemwide{}; // [1..35]
    std::vector<std::string> systemstrings;
};

void WriteSystemAttributes(TTextWriter& w, const TEntityClass& SystemDef, const TSystemValues& values, int v);
int ReadSystemAttributes(TTextReader& r, TEntityClass& SystemDef, TSystemValues& values, int v,
                         const CivilTime& today);

// One attribute value line. `text` is the element's string for string attributes.
void WriteValueLine(TTextWriter& w, const TValueCell& cell, std::string_view text, const TAttrib& attrib,
                    int v);
// Reads one value line for an attribute of format `format` (0: a line for a position
// the type does not define, skipped). The string value goes to `text`.
void ReadValueLine(TTextReader& r, char format, int v, const CivilTime& today, TValueCell& cell,
                   std::string& text);

// The 8 category characters as written: bytes outside 32-126 become blanks.
std::string CategoryChars(const TValueCell& cell, std::size_t count);

} // namespace zr
