#pragma once
// The expression language: every formula the user types (calculation lines, width
// and size criteria, search ranges, transform values, long/lat parameters, path costs,
// the real-number entry) is evaluated here.
//
// An expression is one line of at most 255 characters, evaluated against one context
// element (a node, a link or neither) and a value record prepared by the caller. The
// result is always one real number plus an error position (0 when there is none).
// Texts, category codes and dates take part in comparisons only.
//
// Language summary (lowest precedence first; every two-operand level is a
// left-associative loop):
//   relation := term { op term }     op: + - # = < > <= >= <>  (one level)
//   term     := power { op power }   op: * / % & | D M
//   power    := unary { ^ unary }
//   unary    := [ - ] factor
//   factor   := number | 'text' | {date} | ( relation ) | reference | function factor
// References are two characters: a group letter and an index character 0-9, A-Z
// (0..35): A, B, C attributes (slots i, 35 + i, 70 + i), P parameters, V variables,
// S network-wide attributes, N and L the element's own properties (see
// SystemNameTable). "A1_A9" sums a group over a range. Names the user types (aliases
// of attributes, the property names) are replaced by these codes before evaluation.
//
// The evaluator never touches a window or a network directly: whatever it needs from
// them comes through ExpressionEnvironment, which the caller implements.

#include "schema/EntityClasses.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

constexpr std::size_t kMaxExpressionLength = 255;
constexpr int kExpressionSlots = 101;   // index 0..100 of every value array
constexpr int kExpressionRefIndex = 35; // references P0-PZ, V0-VZ, A0-AZ read index 0..35

// Kinds of attribute slots, taken from the attribute's format letter.
enum AttributeKind : std::int32_t {
    kindReal = 0,
    kindInteger = -1, // rounded by the caller, then stored as kindReal
    // 1..8: a category; the kind is the code length
    kindDateTime = 16,
    kindDate = 17,
    kindTime = 18,
    kindString = 19,
};

// Kind of an attribute of format `aformat` whose worksheet has `wcount` variables.
std::int32_t AttributeKindOf(char aformat, std::int32_t wcount);

// The value record an evaluation reads. Attribute slots are raw 8-byte cells, since
// a date or category cell is not a valid real (an unset millisecond makes it a NaN).
struct ExpressionValues {
    std::array<double, kExpressionSlots> params{};
    std::array<TValueCell, kExpressionSlots> attribs{};
    std::array<double, kExpressionSlots> variables{};
    std::array<std::int32_t, kExpressionSlots> kinds{};

    void SetReal(int slot, double v) {
        attribs[static_cast<std::size_t>(slot)] = TValueCell::FromReal(v);
        kinds[static_cast<std::size_t>(slot)] = kindReal;
    }
    // Loads the values of an element of entity type `type`: attribute n (1..atcount)
    // from cells[n - 1] with the kind of its format; integers are rounded and become
    // reals; the slots after atcount become real 0. Slot 0 is left alone (the caller
    // puts the node's layer there).
    void LoadAttributes(const TEntityType& type, const TValueCell* cells, int cellCount);
};

// The string-attribute texts of the context element, index = attribute number.
using ExpressionStrings = std::array<std::string, kExpressionSlots>;

enum class ExpressionContext : int { Node = 0, Link = 1, None = 2 };

// What an evaluation needs from the window and the network. The defaults describe
// "no network and no element": the real-number entry and the command line use them
// as they are; a window implements the rest over its network document.
class ExpressionEnvironment {
public:
    virtual ~ExpressionEnvironment() = default;

    // The three schemas (null: none). Node and link schemas give the aliases of the
    // element's type; the network-wide schema gives aliases and the formats of S
    // references.
    virtual const TEntityClass* NodeSchema() const { return nullptr; }
    virtual const TEntityClass* LinkSchema() const { return nullptr; }
    virtual const TEntityClass* SystemSchema() const { return nullptr; }
    // Changes whenever any of the three schemas changes (keys the alias cache).
    virtual std::uint64_t SchemaRevision() const { return 0; }

    // Texts are returned as views; they must stay valid until the evaluation returns.

    // Network-wide attribute `index` (1..35): its cell, and its text when its format
    // is S.
    virtual TValueCell SystemValue(int /*index*/) const { return {}; }
    virtual std::string_view SystemText(int /*index*/) const { return {}; }

    // The window's minimum zoom state of layer 1..10 (0: never shown) and its
    // current zoom state.
    virtual int LayerThreshold(int /*layer*/) const { return 0; }
    virtual int ZoomState() const { return 13; }

    // The context element: which kind, its entity type, and its properties by the
    // codes of SystemNameTable. ElementNumber is asked only for codes of the table
    // of the current context; ElementText only for 'B' (label), '(' and ')' (first
    // and second note line).
    virtual ExpressionContext Context() const { return ExpressionContext::None; }
    virtual int EntityType() const { return 0; }
    virtual double ElementNumber(char /*code*/) const { return 0; }
    virtual std::string_view ElementText(char /*code*/) const { return {}; }

    // Today's date, for date literals without a year.
    virtual CivilTime Today() const;
    // A random integer in [0, n) for RAND (n >= 1). The default draws from one
    // process-wide generator seeded from the clock on first use.
    virtual std::uint32_t RandomBelow(std::uint32_t n) const;
};

// What an operand or a result is.
enum class ExpressionKind { Real, Text, Date };

struct ExpressionResult {
    double value = 0; // always finite; 0 for a text
    int errorPos = 0; // 0, or the 1-based position in the (translated) text
    ExpressionKind kind = ExpressionKind::Real;
    TValueCell date{}; // the packed date when kind is Date

    bool Ok() const { return errorPos == 0; }
};

// A recorded evaluation: the operations of an error-free run that read only real
// values, in the order the evaluator performed them. Replaying it for another element
// gives the evaluator's result without scanning the text again; whenever a value
// would lead anywhere else (a fault, a slot that is not a real) the replay gives up
// and the text is evaluated in full, so results and error positions stay the same.
struct ExpressionStep {
    std::uint8_t op = 0;
    char code = 0; // operator, group letter, property code or function number
    std::int16_t first = 0;
    std::int16_t last = 0;
    double constant = 0;
};
struct ExpressionProgram {
    enum class State { Unknown, Replay, Interpret };
    State state = State::Unknown;
    std::vector<ExpressionStep> steps;
};

class AliasCache;

// Evaluates `text` in the context `env` describes. The text is changed in place:
// upper-cased outside quotes and with names replaced by their codes, so that the
// error position points into it. A text longer than 255 characters is refused with
// the error position 256 and left as it is. `cache` (may be null) keeps translated
// texts, and recordings of them, between calls.
ExpressionResult EvaluateExpression(std::string& text, const ExpressionValues& values,
                                    const ExpressionEnvironment& env,
                                    const ExpressionStrings* strings = nullptr, AliasCache* cache = nullptr);

// Where texts holding several expressions (criteria, path costs) split: the first ":"
// among the first `scan` characters of `text` that stands outside single quotes and
// braces, or npos. With `lastSeparates`, a ":" that is the last character scanned
// separates even inside quotes or braces.
std::size_t FindExpressionSeparator(std::string_view text, std::size_t scan, bool lastSeparates);

// Upper-cases the letters outside single quotes (the first step of evaluation).
void NormaliseExpression(std::string& text);

// The error display: the text with " »»" inserted before the character at
// `errorPos` and one blank appended (single-byte text, as the model keeps it).
std::string ExpressionErrorText(std::string_view text, int errorPos);

// Caption of the warning box that shows an expression failure.
inline constexpr std::string_view kExpressionErrorCaption = "Expression Error";

// The real-number entry ("Real Number Expression"): the typed text (at most 255
// characters) becomes the last expression (its first 100 characters, offered again by
// "Recall") and is evaluated. On failure `errorText` is the error display to show and
// the caller keeps its old value.
struct RealEntryOutcome {
    bool ok = false;
    double value = 0;
    std::string errorText;
};
constexpr std::size_t kMaxRecalledExpression = 100;
RealEntryOutcome EvaluateRealEntry(std::string_view typed, std::string& lastExpression,
                                   const ExpressionValues& values, const ExpressionEnvironment& env,
                                   const ExpressionStrings* strings = nullptr);

} // namespace zr
