#pragma once
// Desire tables: trip tables between named nodes, loaded from a text file and shown as
// desire lines from each origin to each destination (drawn by NodeLinkDraw). They
// belong to one window, are not saved with the network, and go when the window's
// network is replaced; a new view starts with none.
//
// The file holds one or more tables, then a line "END OF TABLES". A table is its
// origin node names, one a line, then "END OF ROWS"; its destination node names, one a
// line, then "END OF COLUMNS"; then one line per origin holding one value per
// destination. Name and keyword lines count to their 30th character; keywords are
// compared on their own length, case-sensitively. A name is found as the node name
// search finds it (its "*" wildcard included). In a value line the characters + - . 0-9
// E e of a value are collected and any others skipped; a tab or a comma ends a value,
// and so does a blank after something was collected; a missing value is 0, and a value
// ending in "." reads as if "0" followed.

#include "base/Expected.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

class TNode;
class THashTable;
class TSketchPadWindow;

struct TDesireTable {
    std::vector<const TNode*> DesireOrigin;      // one per row
    std::vector<const TNode*> DesireDestination; // one per column
    std::int32_t DesireRows = 0;
    std::int32_t DesireColumns = 0;
    std::vector<float> DesireLines; // row by row
    float Value(std::int32_t row, std::int32_t column) const {
        return DesireLines[static_cast<std::size_t>(row) * static_cast<std::size_t>(DesireColumns) +
                           static_cast<std::size_t>(column)];
    }
};

// More cells than this in all the tables of one file are refused: a short file of names
// and empty rows could otherwise ask for any amount of memory.
constexpr std::size_t kLargestDesireCells = std::size_t{1} << 26;

// Reads the tables of a desire table file over the nodes of `hash`. Errors carry the
// message that names them, "Table is" and the 1-based table number, and where it
// helps the row or column ("Unknown name in user trip table! Table is 2; Column is 0").
TExpected<std::vector<TDesireTable>> ReadDesireTables(std::string_view text, const THashTable& hash);

// "Load Table": the tables of the file `path` replace the window's. A file that cannot
// be read is taken as an empty one (an unexpected end). On an error the window keeps
// the tables it had.
TExpected<void> LoadDesireTables(TSketchPadWindow& window, const std::string& path);

// What the "Load Status:" field shows: "No table." or "Table loaded.".
std::string DesireLoadStatus(const TSketchPadWindow& window);

} // namespace zr
