/*
 * Parses a desire table file into tables of node pointers and single-precision values for one
 * window. TDesireReader holds the text and a cursor `pos_` that only moves forward: Read loops
 * over tables, each taking origin names up to END OF ROWS, destination names up to END OF COLUMNS,
 * then one value line per origin. Names resolve through the document's hash table, and every
 * failure returns at once as a TError whose text gives the table number and, where known, the row
 * or column. LoadDesireTables reads the whole file, parses it and replaces the window's tables
 * only when parsing succeeds.
 */
#include "sketch/DesireTables.h"

#include "base/Messages.h"
#include "base/Numbers.h"
#include "model/HashTable.h"
#include "sketch/SketchPadWindow.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>

namespace zr {

namespace {

// Message ids looked up through LoadMessage; each also becomes the id of the returned TError.
enum : int {
    msgUnknownName = 448,
    msgUnexpectedEnd = 449,
    msgUnexpectedEndOfTables = 450,
    msgUnexpectedEndOfColumns = 451,
    msgUnexpectedEndOfRows = 452,
    msgZeroRowsOrColumns = 453,
    msgUnreadableNumbers = 454,
    msgRowIs = 455,
    msgTableIs = 456,
    msgColumnIs = 457,
};

// Name and keyword lines are cut to kNameLength characters; a value that takes more than
// kLongestValue characters of its line, blanks and dropped characters included, is refused.
constexpr std::size_t kNameLength = 30;
constexpr std::size_t kLongestValue = 254;

// With id 448, table 2 and position "Column is 0", the text is the message, " Table is 2", then ";
// Column is 0".
TError TableError(int id, int table, const std::string& position = {}) {
    std::string text = LoadMessage(id) + " " + LoadMessage(msgTableIs) + " " + IntToStr(table);
    if (!position.empty()) text += "; " + position;
    return TError{id, std::move(text)};
}

std::string Position(int id, std::int64_t n) {
    return LoadMessage(id) + " " + IntToStr(n);
}

bool IsKeyword(std::string_view line, std::string_view keyword) {
    return line.substr(0, keyword.size()) == keyword;
}

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e';
}

class TDesireReader {
public:
    TDesireReader(std::string_view text, const THashTable& hash) : text_(text), hash_(hash) {}

    TExpected<std::vector<TDesireTable>> Read() {
        std::vector<TDesireTable> tables;
        std::size_t cells = 0;
        // The table number starts at 1 for the messages; the loop leaves only by a return.
        for (int table = 1;; ++table) {
            TDesireTable t;
            // Origins, up to END OF ROWS; END OF TABLES before the first one ends the file.
            for (;;) {
                const std::optional<std::string_view> line = NameLine();
                if (!line) return TableError(msgUnexpectedEnd, table);
                if (IsKeyword(*line, "END OF TABLES")) {
                    // END OF TABLES ends the file only before the first origin of a new table, so
                    // a file holding just that keyword gives no tables rather than an error.
                    if (t.DesireOrigin.empty()) return tables;
                    return TableError(msgUnexpectedEndOfTables, table);
                }
                if (IsKeyword(*line, "END OF COLUMNS")) return TableError(msgUnexpectedEndOfColumns, table);
                if (IsKeyword(*line, "END OF ROWS")) break;
                const TNode* n = Find(*line);
                if (!n)
                    return TableError(msgUnknownName, table,
                                      Position(msgRowIs, static_cast<std::int64_t>(t.DesireOrigin.size())));
                t.DesireOrigin.push_back(n);
            }
            // Destinations, up to END OF COLUMNS.
            for (;;) {
                const std::optional<std::string_view> line = NameLine();
                if (!line) return TableError(msgUnexpectedEnd, table);
                if (IsKeyword(*line, "END OF COLUMNS")) break;
                if (IsKeyword(*line, "END OF TABLES")) return TableError(msgUnexpectedEndOfTables, table);
                if (IsKeyword(*line, "END OF ROWS")) return TableError(msgUnexpectedEndOfRows, table);
                const TNode* n = Find(*line);
                if (!n)
                    return TableError(
                        msgUnknownName, table,
                        Position(msgColumnIs, static_cast<std::int64_t>(t.DesireDestination.size())));
                t.DesireDestination.push_back(n);
            }
            const std::size_t rows = t.DesireOrigin.size(), columns = t.DesireDestination.size();
            if (rows == 0 || columns == 0) return TableError(msgZeroRowsOrColumns, table);
            // The division keeps rows * columns from overflowing, and the subtraction keeps the
            // running total `cells` from overflowing. With 2^13 rows and 2^14 columns, 2^14 > 2^26
            // / 2^13, so the table is refused.
            if (columns > kLargestDesireCells / rows || rows * columns > kLargestDesireCells - cells)
                return TableError(msgMemoryLimitsExceeded, table);
            cells += rows * columns;
            t.DesireRows = static_cast<std::int32_t>(rows);
            t.DesireColumns = static_cast<std::int32_t>(columns);
            t.DesireLines.reserve(rows * columns);
            for (std::size_t r = 0; r < rows; ++r) {
                // Value lines use Line, not NameLine, so they are not cut to 30 characters.
                const std::optional<std::string_view> line = Line();
                if (!line) return TableError(msgUnexpectedEnd, table);
                std::size_t at = 0;
                for (std::size_t c = 0; c < columns; ++c) {
                    // `at` carries over between columns, so each call starts after the separator
                    // that ended the value before. A line that runs out early gives 0 for the
                    // columns left, and values past the last column are ignored.
                    const std::optional<float> v = Value(*line, at);
                    if (!v)
                        return TableError(msgUnreadableNumbers, table,
                                          Position(msgRowIs, static_cast<std::int64_t>(r + 1)) + "; " +
                                              Position(msgColumnIs, static_cast<std::int64_t>(c + 1)));
                    t.DesireLines.push_back(*v);
                }
            }
            tables.push_back(std::move(t));
        }
    }

private:
    // The next line without its line end; nothing at the end of the text.
    std::optional<std::string_view> Line() {
        if (pos_ >= text_.size()) return std::nullopt;
        std::size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) end = text_.size();
        std::string_view line = text_.substr(pos_, end - pos_);
        // After the last line `pos_` passes the end and Line returns nothing; a last line without
        // a line end is still returned.
        pos_ = end + 1;
        // Removing the carriage return lets CRLF files match the keywords.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }
    std::optional<std::string_view> NameLine() {
        std::optional<std::string_view> line = Line();
        if (line) line = line->substr(0, kNameLength);
        return line;
    }
    // A blank name finds nothing; trailing blanks are no part of a name.
    const TNode* Find(std::string_view line) const {
        const std::string_view name = TrimRight(line);
        if (TrimBlanks(name).empty()) return nullptr;
        return hash_.FindNodeByLabel(name, false, nullptr);
    }
    // The value starting at `at` in `line`; 0 when there is none; nothing when it does
    // not read as a number (single precision).
    static std::optional<float> Value(std::string_view line, std::size_t& at) {
        std::string collected;
        std::size_t read = 0;
        while (at < line.size()) {
            const char c = line[at++];
            if (++read > kLongestValue) return std::nullopt;
            if (c == '\t' || c == ',') break;
            if (c == ' ') {
                if (!collected.empty()) break;
                continue;
            }
            // Other characters are dropped without ending the value, so "1x2" reads as 12.
            if (IsNumberChar(c)) collected += c;
        }
        if (collected.empty()) return 0.0f;
        if (collected.back() == '.') collected += '0';
        const std::optional<double> v = ParseReal(collected);
        if (!v) return std::nullopt;
        const float f = static_cast<float>(*v);
        // A double beyond float range, such as 1e39, becomes infinite here and is refused.
        if (!std::isfinite(f)) return std::nullopt;
        return f;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    const THashTable& hash_;
};

} // namespace

TExpected<std::vector<TDesireTable>> ReadDesireTables(std::string_view text, const THashTable& hash) {
    return TDesireReader(text, hash).Read();
}

TExpected<void> LoadDesireTables(TSketchPadWindow& window, const std::string& path) {
    std::string text;
    // A file that cannot be opened leaves `text` empty, so the read fails with an unexpected end
    // in table 1.
    if (std::ifstream in{path, std::ios::binary})
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    TExpected<std::vector<TDesireTable>> tables = ReadDesireTables(text, window.Document().Hash);
    if (!tables) return tables.error();
    window.DesireTables = std::move(*tables);
    return {};
}

std::string DesireLoadStatus(const TSketchPadWindow& window) {
    return window.DesireTables.empty() ? "No table." : "Table loaded.";
}

} // namespace zr
