/*
 * Evaluates user expressions over an element's attribute values and the environment.
 * EvaluateExpression first upper-cases the text outside quotes and replaces aliases with codes. A
 * recursive-descent Evaluator then parses and computes in one pass over relation, term, power,
 * unary and factor levels; its operands are reals, texts or dates. Arithmetic faults give 0 and a
 * 1-based error position instead of stopping. With an AliasCache, the first run of a text also
 * records postfix steps. When that run touched only reals and succeeded, later runs replay the
 * steps on a small stack and fall back to the full evaluator if the replay fails.
 */
#include "calc/Expression.h"

#include "base/Numbers.h"
#include "base/Round.h"
#include "calc/Aliases.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace zr {

// A category's kind is its word count clamped to 0..kMaxCategoryVars, so the kind also gives the
// code length that Reference passes to CategoryOperand. Unknown formats read as reals.
std::int32_t AttributeKindOf(char aformat, std::int32_t wcount) {
    switch (aformat) {
    case 'I':
        return kindInteger;
    case 'C':
        return std::clamp(wcount, 0, kMaxCategoryVars);
    case 'D':
        return kindDateTime;
    case 'X':
        return kindDate;
    case 'T':
        return kindTime;
    case 'S':
        return kindString;
    default:
        return kindReal;
    }
}

// Fills slots 1..count; slot 0 is left as it is. A slot past cellCount, or any slot when cells is
// null, gets an empty cell.
void ExpressionValues::LoadAttributes(const TEntityType& type, const TValueCell* cells, int cellCount) {
    const int count = std::clamp(type.atcount, 0, kMaxAttributes);
    for (int n = 1; n <= count; ++n) {
        const auto slot = static_cast<std::size_t>(n);
        const TAttrib* a = type.Att(n);
        attribs[slot] = n <= cellCount && cells ? cells[n - 1] : TValueCell{};
        kinds[slot] = a ? AttributeKindOf(a->aformat, a->wcount) : kindReal;
        if (kinds[slot] == kindInteger) {
            // Integers take part as whole reals.
            const double v = attribs[slot].Real();
            // std::nearbyint uses the current rounding mode, which is round to nearest with halves
            // to even by default.
            attribs[slot] = TValueCell::FromReal(std::isfinite(v) ? std::nearbyint(v) : v);
            kinds[slot] = kindReal;
        }
    }
    // Slots the type does not have read as 0, whatever the previous element left there.
    std::fill(attribs.begin() + count + 1, attribs.end(), TValueCell{}); // all bytes 0: the real 0
    std::fill(kinds.begin() + count + 1, kinds.end(), kindReal);
}

CivilTime ExpressionEnvironment::Today() const {
    return SystemClock()();
}

std::uint32_t ExpressionEnvironment::RandomBelow(std::uint32_t n) const {
    // Seeded once: reseeding on every call would give every element evaluated within
    // one clock tick the same number.
    static std::mt19937_64 generator(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    // An n of 0 or 1 returns 0 without drawing from the generator.
    if (n <= 1) return 0;
    return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(generator);
}

// Returns the 0-based index of the first ':' outside quotes and braces within the first `scan`
// characters. Braces do not nest: one '}' ends the braced part. With lastSeparates, a ':' in the
// last scanned position separates even inside quotes or braces. For A1>{1:2}:X the ':' at index 5
// is skipped and the result is 8.
std::size_t FindExpressionSeparator(std::string_view text, std::size_t scan, bool lastSeparates) {
    scan = std::min(text.size(), scan);
    bool quoted = false, braced = false;
    for (std::size_t i = 0; i < scan; ++i) {
        const char c = text[i];
        if (c == '\'')
            quoted = !quoted;
        else if (c == '{' && !quoted)
            braced = true;
        else if (c == '}' && !quoted)
            braced = false;
        else if (c == ':' && ((!quoted && !braced) || (lastSeparates && i + 1 == scan)))
            return i;
    }
    return std::string_view::npos;
}

// Quoted texts keep their case; everything else is upper-cased so that alias words and function
// names match.
void NormaliseExpression(std::string& text) {
    bool inQuote = false;
    for (char& c : text) {
        if (c == '\'')
            inQuote = !inQuote;
        else if (!inQuote && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
}

// errorPos is 1-based, and the marker goes before that character. Positions below 1 put it at the
// start and positions past the end put it at the end. For 1+*2 with errorPos 3 the result is 1+,
// the marker, *2 and a blank.
std::string ExpressionErrorText(std::string_view text, int errorPos) {
    const std::size_t at = errorPos < 1 ? 0 : std::min(static_cast<std::size_t>(errorPos - 1), text.size());
    std::string shown(text.substr(0, at));
    shown += " \xBB\xBB"; // " »»" in the single-byte code page
    shown += text.substr(at);
    shown += ' ';
    return shown;
}

namespace {

// Every read outside the text returns this character, so the parsing loops stop on it without
// bounds checks.
constexpr char kEnd = '\r'; // the current character past the end of the text
// Factors inside factors. Every level takes at least one character, so anything that
// fits in the longest text is admitted; the guard only keeps the recursion bounded.
constexpr int kMaxNesting = static_cast<int>(kMaxExpressionLength) + 1;
constexpr std::size_t kMaxNumberText = 50;
constexpr std::size_t kMaxDateText = 30;

// A result is never negative zero (INT(-0.3) is 0, not -0).
double PositiveZero(double v) {
    // -0.0 == 0 holds, so negative zero comes back as +0.0.
    return v == 0 ? 0.0 : v;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// 0..35 for an index character 0-9, A-Z; -1 otherwise.
int IndexOf(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return -1;
}

// One operand. Texts are views into the expression, the element's strings or the
// environment, all of which outlive the evaluation; a category code is unpacked into
// the operand's own cell, so an operand carries no allocation.
struct Operand {
    double v = 0;
    ExpressionKind kind = ExpressionKind::Real;
    bool derived = false;        // v was replaced by a comparison: no longer the operand's own value
    std::uint8_t codeLength = 0; // a category code: its length in `cell`
    TValueCell cell{};           // a date, or a category code
    std::string_view view;       // a text other than a category code

    // A category code is read from the operand's own cell bytes, limited to codeLength; other
    // texts use view.
    std::string_view TextValue() const {
        if (codeLength) return {reinterpret_cast<const char*>(cell.bytes.data()), codeLength};
        return view;
    }

    static Operand Real(double v) {
        Operand o;
        o.v = v;
        return o;
    }
    static Operand Text(std::string_view s) {
        Operand o;
        o.kind = ExpressionKind::Text;
        // Texts are cut to kMaxExpressionLength characters.
        o.view = s.substr(0, kMaxExpressionLength);
        return o;
    }
    static Operand Date(const TValueCell& c) {
        Operand o;
        o.kind = ExpressionKind::Date;
        o.cell = c;
        return o;
    }
};

// The text of a category cell: every byte outside 32-126 shows as a blank.
Operand CategoryOperand(const TValueCell& cell, int length) {
    Operand o = Operand::Text({});
    // The cell holds 8 bytes, so the code length is clamped to 0..8. All 8 bytes are cleaned, but
    // only codeLength of them are read.
    o.codeLength = static_cast<std::uint8_t>(std::clamp(length, 0, 8));
    for (std::size_t i = 0; i < 8; ++i) {
        const unsigned char b = cell.bytes[i];
        o.cell.bytes[i] = b >= 32 && b <= 126 ? b : ' ';
    }
    return o;
}

// -1, 0 or 1: the order of two dates over year, month, day, hour, minute and second.
// A part missing in either is skipped; milliseconds do not count.
int CompareDates(const TValueCell& a, const TValueCell& b) {
    const MyDateTime x = MyDateTime::Unpack(a);
    const MyDateTime y = MyDateTime::Unpack(b);
    // With both years present and equal, or either missing, the comparison moves on to month and
    // the smaller parts. For example, the same month with day 5 against a missing day falls
    // through to the time parts and can end in 0.
    if (x.Year != MyDateTime::kMissingYear && y.Year != MyDateTime::kMissingYear && x.Year != y.Year)
        return x.Year < y.Year ? -1 : 1;
    const std::uint8_t xs[] = {x.Month, x.Day, x.Hour, x.Min, x.Sec};
    const std::uint8_t ys[] = {y.Month, y.Day, y.Hour, y.Min, y.Sec};
    for (int i = 0; i < 5; ++i) {
        if (xs[i] == MyDateTime::kMissing || ys[i] == MyDateTime::kMissing || xs[i] == ys[i]) continue;
        return xs[i] < ys[i] ? -1 : 1;
    }
    return 0;
}

// Texts are equal when they have the same length and every pair of characters is equal
// or either of them is "?".
bool TextsMatch(std::string_view a, std::string_view b) {
    // For example, A?C equals ABC, but AB never equals ABC.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && a[i] != '?' && b[i] != '?') return false;
    return true;
}

// The contents of a date literal: month, day, year, hour, minute, second. Each field
// is a run of digits, blanks and "?", ended by any other character; "?" leaves the
// part missing; out-of-range parts become 0.
TValueCell ParseDateLiteral(std::string_view s, const CivilTime& today) {
    int value[6] = {};
    bool missing[6] = {};
    bool given[6] = {};
    std::size_t i = 0;
    for (int f = 0; f < 6; ++f) {
        // Blanks are dropped inside a field, so 1 2 reads as 12. Each value is capped at 100000,
        // so long digit runs cannot overflow the int.
        while (i < s.size() && (IsDigit(s[i]) || s[i] == ' ' || s[i] == '?')) {
            if (IsDigit(s[i])) {
                value[f] = std::min(value[f] * 10 + (s[i] - '0'), 100000);
                given[f] = true;
            } else if (s[i] == '?') {
                missing[f] = true;
                given[f] = true;
            }
            ++i;
        }
        // Exactly one character of any kind is skipped as the separator.
        if (i < s.size()) ++i; // the separator
    }
    MyDateTime dt;
    if (missing[2]) {
        dt.Year = MyDateTime::kMissingYear;
    } else {
        // If no year is typed, the current year is used. A year below 100 gets the current century
        // added.
        int year = given[2] ? value[2] : today.year;
        if (year < 100) year += today.year / 100 * 100;
        const int stored = year - 1900;
        // Years are stored as offsets from 1900. An offset above 4100 becomes 0.
        dt.Year = static_cast<std::int16_t>(stored > 4100 ? 0 : stored);
    }
    auto part = [&](int f, int top) -> std::uint8_t {
        if (missing[f]) return MyDateTime::kMissing;
        // Only the upper bound is checked: month 13 becomes 0, while a typed 0 stays 0.
        return static_cast<std::uint8_t>(value[f] > top ? 0 : value[f]);
    };
    dt.Month = part(0, 12);
    int monthLength = 31;
    switch (dt.Month) {
    case 4:
    case 6:
    case 9:
    case 11:
        monthLength = 30;
        break;
    case 2:
        // The stored offset from 1900 has the same remainder by 4 as the year itself, so every
        // fourth year gets 29 days in February.
        monthLength = dt.Year % 4 == 0 ? 29 : 28;
        break;
    default:
        break;
    }
    dt.Day = part(1, monthLength);
    dt.Hour = part(3, 23);
    dt.Min = part(4, 59);
    dt.Sec = part(5, 59);
    // Milliseconds are always missing in a literal.
    dt.MSec = MyDateTime::kMissing;
    return dt.Pack();
}

// The function table, tried in this order; the first name the text starts with wins.
enum class Fn {
    Fabs,
    Sqrt,
    Sqr,
    Sin,
    Fcos,
    Fatan,
    Ln,
    Log,
    Exp,
    Int,
    Fact,
    Frac,
    Bang,
    Rad,
    Round,
    Trunc,
    Not,
    Sign,
    Deg,
    Year,
    Month,
    Day,
    Hour,
    Min,
    Sec,
    Layer,
    Facos,
    Fasin,
    Tan,
    Loc,
    Left,
    Right,
    Rand,
};

struct FunctionName {
    std::string_view name;
    Fn fn;
};

// Longer names that share a prefix come first: SQRT is tried before SQR, so SQRT4 is not read as
// SQR followed by T4.
constexpr FunctionName kFunctions[] = {
    {"FABS", Fn::Fabs},   {"SQRT", Fn::Sqrt},   {"SQR", Fn::Sqr},     {"SIN", Fn::Sin}, {"FCOS", Fn::Fcos},
    {"FATAN", Fn::Fatan}, {"LN", Fn::Ln},       {"LOG", Fn::Log},     {"EXP", Fn::Exp}, {"INT", Fn::Int},
    {"FACT", Fn::Fact},   {"FRAC", Fn::Frac},   {"!", Fn::Bang},      {"RAD", Fn::Rad}, {"ROUND", Fn::Round},
    {"TRUNC", Fn::Trunc}, {"NOT", Fn::Not},     {"SIGN", Fn::Sign},   {"DEG", Fn::Deg}, {"YEAR", Fn::Year},
    {"MONTH", Fn::Month}, {"DAY", Fn::Day},     {"HOUR", Fn::Hour},   {"MIN", Fn::Min}, {"SEC", Fn::Sec},
    {"LAYER", Fn::Layer}, {"FACOS", Fn::Facos}, {"FASIN", Fn::Fasin}, {"TAN", Fn::Tan}, {"LOC", Fn::Loc},
    {"LEFT", Fn::Left},   {"RIGHT", Fn::Right}, {"RAND", Fn::Rand},
};

std::optional<double> Finite(double v) {
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

// The term operators on reals; nullopt for an arithmetic fault.
std::optional<double> TermOperation(char op, double x, double y) {
    switch (op) {
    case '*':
        return x == 0 || y == 0 ? 0.0 : Finite(x * y);
    case '/':
        if (x == 0) return 0.0;
        return y == 0 ? std::nullopt : Finite(x / y);
    case '%':
        return x != 0 ? x : y;
    case '&':
        return std::min(x, y);
    case '|':
        return std::max(x, y);
    default: {
        // D and M: the rounded operands (halves to even) divided with truncation, or
        // the remainder with the sign of the dividend.
        const bool remainder = op == 'M';
        // For example, 7.5 D 2 rounds 7.5 to 8 and gives 4; -7 D 2 gives -3, and -7 M 2 gives -1.
        const auto a = RoundChecked<std::int64_t>(x);
        const auto b = RoundChecked<std::int64_t>(y);
        if (!a || !b || *b == 0) return std::nullopt;
        if (*b == -1) return remainder ? 0 : 0.0 - static_cast<double>(*a); // no overflow at the lowest value
        return static_cast<double>(remainder ? *a % *b : *a / *b);
    }
    }
}

// The operators of the relation level.
enum RelOp : char { relAdd, relSub, relEq, relNe, relLt, relGt, relLe, relGe };

// Whether a comparison holds for two operands in `order` (-1, 0, 1).
bool Holds(RelOp op, int order) {
    switch (op) {
    case relEq:
        return order == 0;
    case relNe:
        return order != 0;
    case relLt:
        return order < 0;
    case relGt:
        return order > 0;
    case relLe:
        return order <= 0;
    default:
        return order >= 0;
    }
}

// The relation operators on reals: sums, or 0 and 1 for comparisons; nullopt for a fault.
std::optional<double> RealRelation(RelOp op, double x, double y) {
    if (op == relAdd) return Finite(x + y);
    if (op == relSub) return Finite(x - y);
    return Holds(op, x < y ? -1 : (x > y ? 1 : 0)) ? 1.0 : 0.0;
}

// n! of the argument truncated toward zero; 170! is the largest real.
std::optional<double> Factorial(double x) {
    // The argument is truncated first: FACT 3.9 is 6. Negative arguments and arguments above 170
    // fail.
    if (x < 0) return std::nullopt;
    const double n = std::trunc(x);
    if (n > 170) return std::nullopt;
    double r = 1;
    for (int k = 2; k <= static_cast<int>(n); ++k)
        r *= k;
    return r;
}

// Network-wide attribute `index` (1..35) when the system schema defines it.
const TAttrib* SystemAttribute(const ExpressionEnvironment& env, int index) {
    const TEntityClass* schema = env.SystemSchema();
    // The index must be within both the schema's attribute count and kSystemAttributes.
    if (!schema || index < 1 || index > std::min(schema->Type(1).atcount, kSystemAttributes)) return nullptr;
    return schema->Type(1).Att(index);
}

// The functions of one real that need nothing else; nullopt for a fault.
std::optional<double> RealFunction(Fn fn, double x) {
    // Functions not listed here return the argument unchanged.
    switch (fn) {
    case Fn::Fabs:
        return std::fabs(x);
    case Fn::Sqrt:
        return Finite(std::sqrt(x));
    case Fn::Sqr:
        return Finite(x * x);
    case Fn::Sin:
        return Finite(std::sin(x));
    case Fn::Fcos:
        return Finite(std::cos(x));
    case Fn::Fatan:
        return Finite(std::atan(x));
    case Fn::Ln:
        return x > 0 ? Finite(std::log(x)) : std::nullopt;
    case Fn::Log:
        return x > 0 ? Finite(std::log10(x)) : std::nullopt;
    case Fn::Exp:
        return Finite(std::exp(x));
    case Fn::Int:
    case Fn::Trunc:
        // Both truncate toward zero, so INT(-2.7) is -2.
        return std::trunc(x);
    case Fn::Fact:
        return Factorial(x);
    case Fn::Frac:
        return x - std::trunc(x);
    case Fn::Bang:
    case Fn::Not:
        // Only an exact 0 gives 1; every other value gives 0.
        return x == 0 ? 1 : 0;
    case Fn::Rad:
        return Finite(x * std::numbers::pi / 180);
    case Fn::Round: {
        // Halves away from zero: 2.5 gives 3, -2.5 and -2.7 give -3.
        double r = std::trunc(x);
        if (std::fabs(x - r) >= 0.5) r += x < 0 ? -1 : 1;
        return r;
    }
    case Fn::Sign:
        return x > 0 ? 1 : (x < 0 ? -1 : 0);
    case Fn::Deg:
        return Finite(x * 180 / std::numbers::pi);
    case Fn::Facos:
        return Finite(std::acos(x));
    case Fn::Fasin:
        return Finite(std::asin(x));
    case Fn::Tan:
        return Finite(std::tan(x));
    default:
        return x;
    }
}

// Steps of a recording.
enum StepOp : std::uint8_t {
    stepConst,
    stepRef,
    stepRange,
    stepElement,
    stepNeg,
    stepTerm,
    stepPow,
    stepRel,
    stepFn
};

// Reads one character of lookahead, ch_, at the 1-based position pos_. Once halted_ is set, every
// level returns at once. Mark errors keep the first position and syntax errors keep the last.
class Evaluator {
public:
    // With `recording`, the steps of the evaluation are appended to it.
    Evaluator(std::string_view text, const ExpressionValues& values, const ExpressionEnvironment& env,
              const ExpressionStrings* strings, std::vector<ExpressionStep>* recording = nullptr)
        : text_(text), len_(static_cast<int>(text.size())), values_(values), env_(env), strings_(strings),
          recording_(recording) {}

    // False once the evaluation went through a text, a date or a value from outside
    // that a replay could not reproduce.
    bool Recordable() const { return recordable_; }

    // plus is 1 when the caller removed a leading '+', so that reported positions refer to the
    // caller's text.
    ExpressionResult Run(int plus) {
        Next();
        Operand r = Relation();
        ExpressionResult result;
        // Precedence: a mark error wins, then a scan that stopped before the end, then a syntax
        // error. For 1) the number stops on ')', and since pos_ 2 ≤ len_ 2 the error is at 2.
        if (mark_)
            result.errorPos = std::max(1, mark_ + plus - 1);
        else if (pos_ <= len_)
            result.errorPos = pos_ + plus; // the scan stopped before the end
        else if (syntax_)
            result.errorPos = syntax_ + plus;
        // A comparison result counts as a real even when its operands were texts or dates.
        result.kind = r.derived ? ExpressionKind::Real : r.kind;
        result.value = result.kind == ExpressionKind::Real ? PositiveZero(r.v) : r.v;
        if (result.kind == ExpressionKind::Date) result.date = r.cell;
        return result;
    }

private:
    std::string_view text_;
    int len_;
    const ExpressionValues& values_;
    const ExpressionEnvironment& env_;
    const ExpressionStrings* strings_;
    std::vector<ExpressionStep>* recording_;
    bool recordable_ = true;

    int pos_ = 0;    // 1-based; len_ + 1 past the end
    char ch_ = kEnd; // the character at pos_
    bool inQuote_ = false;
    int mark_ = 0;   // first mark error
    int syntax_ = 0; // last syntax error
    bool halted_ = false;
    int depth_ = 0;

    // Positions outside 1..len_ read as kEnd.
    char At(int pos) const {
        return pos >= 1 && pos <= len_ ? text_[static_cast<std::size_t>(pos - 1)] : kEnd;
    }

    // Advances one character, skipping blanks outside quoted texts.
    void Next() {
        do {
            if (pos_ <= len_) ++pos_;
            ch_ = At(pos_);
        } while (ch_ == ' ' && !inQuote_);
    }

    // Reference indexes are at most 35, so first and last fit the 16-bit fields.
    void Emit(StepOp op, char code = 0, int first = 0, int last = 0, double constant = 0) {
        if (recording_)
            recording_->push_back(
                {op, code, static_cast<std::int16_t>(first), static_cast<std::int16_t>(last), constant});
    }
    void Unrecordable() { recordable_ = false; }

    void Syntax() { syntax_ = pos_; }
    void Syntax(int at) { syntax_ = at; }
    void Mark() {
        if (!mark_) mark_ = pos_;
    }
    // An arithmetic fault gives 0 and a syntax error at the current position.
    double Checked(double v) {
        if (std::isfinite(v)) return v;
        Syntax();
        return 0;
    }
    double Fault() {
        Syntax();
        return 0;
    }

    bool TextStartsWith(std::string_view prefix) const {
        if (pos_ < 1 || pos_ > len_) return false;
        // This reads the raw text at pos_ without skipping blanks, so S I N does not match SIN.
        return text_.substr(static_cast<std::size_t>(pos_ - 1)).starts_with(prefix);
    }

    Operand Relation() {
        Operand left = Term();
        while (!halted_) {
            RelOp op;
            switch (ch_) {
            case '+':
                op = relAdd;
                break;
            case '-':
                op = relSub;
                break;
            case '#':
                op = relNe;
                break;
            case '=':
                op = relEq;
                break;
            case '<':
                op = relLt;
                break;
            case '>':
                op = relGt;
                break;
            default:
                return left;
            }
            Next();
            // <= and >= are read as two-character operators, and <> means the same as #.
            if (op == relLt && ch_ == '=') {
                op = relLe;
                Next();
            } else if (op == relLt && ch_ == '>') {
                op = relNe;
                Next();
            } else if (op == relGt && ch_ == '=') {
                op = relGe;
                Next();
            }
            Operand right = Term();
            if (halted_) return left;
            // For example, 'A'=1 halts here. Because a text comparison keeps its Text kind,
            // 'A'='A'=1 also halts at the second '='.
            if (left.kind != right.kind) {
                // A text, a date and a number cannot be combined: stop here.
                Mark();
                halted_ = true;
                return left;
            }
            if (left.kind == ExpressionKind::Real) {
                const std::optional<double> r = RealRelation(op, left.v, right.v);
                left.v = r ? *r : Fault();
                if (op != relAdd && op != relSub) left.derived = true;
                Emit(stepRel, op);
                continue;
            }
            if (op == relAdd || op == relSub) {
                left.v = Fault(); // texts and dates do not add
                left.derived = true;
                continue;
            }
            bool truth = false;
            if (left.kind == ExpressionKind::Text) {
                const std::string_view a = left.TextValue(), b = right.TextValue();
                switch (op) {
                case relEq:
                    truth = TextsMatch(a, b);
                    break;
                case relNe:
                    truth = !TextsMatch(a, b);
                    break;
                case relGt:
                case relGe:
                    // For texts, > and >= test whether the left text contains the right one, and <
                    // and <= whether the right contains the left: 'ABC'>'B' gives 1.
                    truth = a.find(b) != std::string_view::npos;
                    break;
                default:
                    truth = b.find(a) != std::string_view::npos;
                    break;
                }
            } else {
                truth = Holds(op, CompareDates(left.cell, right.cell));
            }
            // The comparison gives 0 or 1; the left operand keeps its kind.
            left.v = truth ? 1 : 0;
            left.derived = true;
        }
        return left;
    }

    // D and M are letter operators, so 7D2 and 7 D 2 both divide. Operands of any kind enter by
    // their value, and the result is always a real.
    Operand Term() {
        Operand left = Power();
        while (!halted_) {
            const char op = ch_;
            if (op != '*' && op != '/' && op != '%' && op != '&' && op != '|' && op != 'D' && op != 'M')
                return left;
            Next();
            const Operand right = Power();
            if (halted_) return left;
            const std::optional<double> r = TermOperation(op, left.v, right.v);
            left = Operand::Real(r ? *r : Fault());
            Emit(stepTerm, op);
        }
        return left;
    }

    Operand Power() {
        Operand left = Unary();
        // Powers group from the left: 2^3^2 is (2^3)^2 = 64. A zero base gives 0 for any exponent.
        while (!halted_ && ch_ == '^') {
            Next();
            const Operand right = Unary();
            if (halted_) return left;
            const double x = left.v;
            double r = x;
            if (x > 0)
                r = Checked(std::pow(x, right.v));
            else if (x == 0)
                r = 0;
            else
                Mark(); // no real power of a negative number
            left = Operand::Real(r);
            Emit(stepPow);
        }
        return left;
    }

    Operand Unary() {
        // The minus applies to one Factor, so -8^2 is (-8)^2 and reports an error, and --1 sends
        // the second '-' to Function, where it is a fault.
        if (ch_ != '-') return Factor();
        Next();
        const Operand f = Factor();
        Emit(stepNeg);
        return Operand::Real(f.v == 0 ? 0 : -f.v);
    }

    Operand Factor() {
        if (halted_) return {};
        // A syntax error here halts every level.
        if (depth_ >= kMaxNesting) {
            Syntax();
            halted_ = true;
            return {};
        }
        ++depth_;
        Operand r = FactorBody();
        --depth_;
        return r;
    }

    Operand FactorBody() {
        if (IsDigit(ch_) || ch_ == '.') return Number();
        switch (ch_) {
        case '\'':
            return TextLiteral();
        case '{':
            return DateLiteral();
        case '(': {
            Next();
            Operand r = Relation();
            if (halted_) return r;
            if (ch_ == ')')
                Next();
            else
                Syntax();
            return r;
        }
        // S followed by QR, IN, EC or IG starts a function; any other S is a network-wide
        // reference.
        case 'S':
            if (TextStartsWith("SQR") || TextStartsWith("SIN") || TextStartsWith("SEC") ||
                TextStartsWith("SIG"))
                break;
            [[fallthrough]];
        case 'A':
        case 'B':
        case 'C':
        case 'P':
        case 'V':
            // Without an index character after the letter, the text is tried as a function name.
            if (std::optional<Operand> r = IndexedReference()) return std::move(*r);
            break;
        case 'N':
        case 'L': {
            const char c = PeekNext();
            // N or L followed by A, N or O starts a function (LAYER, LN, LOG, LOC, NOT); anything
            // else reads an element property.
            if (c != 'A' && c != 'N' && c != 'O') return ElementReference();
            break;
        }
        default:
            break;
        }
        return Function();
    }

    // The character the next Next() would land on.
    char PeekNext() const {
        int p = pos_ + 1;
        while (p <= len_ && At(p) == ' ')
            ++p;
        return At(p);
    }

    Operand Number() {
        const int start = pos_;
        // Reads digits, an optional fraction and an optional exponent E with one sign. Because
        // Next skips blanks, the slice can hold blanks, and the trailing ones are trimmed.
        while (IsDigit(ch_))
            Next();
        if (ch_ == '.') {
            Next();
            while (IsDigit(ch_))
                Next();
        }
        if (ch_ == 'E') {
            Next();
            if (ch_ == '+' || ch_ == '-' || IsDigit(ch_)) Next();
            while (IsDigit(ch_))
                Next();
        }
        const int end = std::min(pos_, len_ + 1); // one past the number's last character
        std::string_view digits = TrimRight(
            text_.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start)));
        if (digits.size() > kMaxNumberText) return Operand::Real(Fault());
        const std::optional<double> v = ParseReal(digits);
        const Operand number = Operand::Real(v ? Checked(*v) : Fault());
        Emit(stepConst, 0, 0, 0, number.v);
        return number;
    }

    Operand TextLiteral() {
        Unrecordable();
        // inQuote_ is set before Next so that blanks inside the quotes are kept. It is cleared
        // before the Next past the closing quote, so blanks after it are skipped.
        inQuote_ = true;
        Next();
        const int start = pos_;
        while (pos_ <= len_ && ch_ != '\'')
            Next();
        const std::string_view s =
            text_.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(pos_ - start));
        inQuote_ = false;
        if (pos_ > len_)
            Syntax(); // no closing quote
        else
            Next();
        return Operand::Text(s);
    }

    Operand DateLiteral() {
        Unrecordable();
        const int open = pos_;
        int close = 0;
        // The closing brace is looked for only within kMaxDateText + 1 characters after the
        // opening one.
        for (int q = open + 1; q <= std::min(len_, open + static_cast<int>(kMaxDateText) + 1); ++q) {
            if (At(q) == '}') {
                close = q;
                break;
            }
        }
        if (!close) {
            // pos_ is set to one before the resume point, and Next then lands on the first
            // character after the searched window.
            pos_ = std::min(open + static_cast<int>(kMaxDateText) + 1, len_ + 1) - 1;
            Next();
            return Operand::Real(Fault());
        }
        // open is the 1-based position of '{', so text_[open] is the first character inside the
        // braces.
        const std::string_view inside =
            text_.substr(static_cast<std::size_t>(open), static_cast<std::size_t>(close - open - 1));
        pos_ = close;
        Next();
        return Operand::Date(ParseDateLiteral(inside, env_.Today()));
    }

    // A, B, C, P, V or S followed by an index character, and an optional range.
    std::optional<Operand> IndexedReference() {
        const int at = pos_;
        const char group = ch_;
        const int first = IndexOf(PeekNext());
        if (first < 0) return std::nullopt;
        Next();
        Next();
        // A5 reads one reference. A1_A5 sums A1 through A5 and records them as a single range
        // step.
        if (ch_ != '_') return SingleReference(group, first, at);
        Next(); // past "_", onto the group letter (repeated by convention, not checked)
        Next(); // onto the second index
        const int last = IndexOf(ch_);
        if (last < 0) {
            Syntax();
            return Operand::Real(0);
        }
        Next();
        // A reversed range such as A5_A1 reads only A5.
        if (last < first) return SingleReference(group, first, at);
        double sum = 0;
        for (int i = first; i <= last; ++i)
            sum += Reference(group, i, at).v;
        Emit(stepRange, group, first, last);
        return Operand::Real(Checked(sum));
    }

    Operand SingleReference(char group, int index, int at) {
        Operand r = Reference(group, index, at);
        if (r.kind == ExpressionKind::Real)
            Emit(stepRef, group, index);
        else
            Unrecordable();
        return r;
    }

    double SlotReal(double v, int at) {
        if (std::isfinite(v)) return v;
        // A stored value that is not finite gives 0 and a syntax error at the start of the
        // reference.
        Syntax(at);
        return 0;
    }

    Operand Reference(char group, int index, int at) {
        const auto i = static_cast<std::size_t>(index);
        switch (group) {
        case 'P':
            return Operand::Real(SlotReal(values_.params[i], at));
        case 'V':
            return Operand::Real(SlotReal(values_.variables[i], at));
        case 'S':
            return SystemReference(index, at);
        default:
            break;
        }
        // A, B and C add 0, 35 and 70, so C9 is slot 79 and CZ would be slot 105. P and V index
        // their own arrays directly.
        const int slot = index + (group == 'B' ? 35 : group == 'C' ? 70 : 0);
        if (slot > kMaxAttributes) {
            Syntax(at); // there is no attribute beyond 100
            return Operand::Real(0);
        }
        const auto s = static_cast<std::size_t>(slot);
        const std::int32_t kind = values_.kinds[s];
        const TValueCell& cell = values_.attribs[s];
        // Kinds 1-15 are category codes of that length; dates and texts follow. Any other kind is
        // read as a real.
        if (kind >= 1 && kind <= 15) return CategoryOperand(cell, kind);
        if (kind >= kindDateTime && kind <= kindTime) return Operand::Date(cell);
        if (kind == kindString)
            return Operand::Text(strings_ ? std::string_view((*strings_)[s]) : std::string_view());
        return Operand::Real(SlotReal(cell.Real(), at));
    }

    Operand SystemReference(int index, int at) {
        if (index < 1) {
            Syntax(at); // S0 has no value
            return Operand::Real(0);
        }
        const TAttrib* a = SystemAttribute(env_, index);
        // A slot the schema does not define reads as 0 and is not an error.
        if (!a) return Operand::Real(0); // an unnamed network-wide slot reads as 0
        switch (a->aformat) {
        case 'S':
            return Operand::Text(env_.SystemText(index));
        case 'C':
            return CategoryOperand(env_.SystemValue(index), a->wcount);
        case 'D':
        case 'X':
        case 'T':
            return Operand::Date(env_.SystemValue(index));
        default:
            return Operand::Real(SlotReal(env_.SystemValue(index).Real(), at));
        }
    }

    // N or L and a property code of the context element; 0 when there is no element
    // or no such property.
    Operand ElementReference() {
        Next();
        // An N or L at the very end reads as 0.
        if (pos_ > len_) return Constant(0);
        const char code = ch_;
        Next();
        const ExpressionContext context = env_.Context();
        if (context == ExpressionContext::None) return Constant(0);
        // These codes give text properties from the environment. All other codes must appear in
        // the context's table.
        if (code == 'B' || code == '(' || code == ')') {
            Unrecordable();
            return Operand::Text(env_.ElementText(code));
        }
        for (const SystemName& n : SystemNameTable(context)) {
            if (n.code == code) {
                Emit(stepElement, code);
                return Operand::Real(Checked(env_.ElementNumber(code)));
            }
        }
        return Constant(0);
    }

    Operand Constant(double v) {
        // Constants are recorded so that a replay pushes the same value.
        Emit(stepConst, 0, 0, 0, v);
        return Operand::Real(v);
    }

    Operand Function() {
        const FunctionName* found = nullptr;
        for (const FunctionName& f : kFunctions) {
            if (TextStartsWith(f.name)) {
                found = &f;
                break;
            }
        }
        // An unknown name gives 0 and a syntax error, and nothing is consumed.
        if (!found) return Operand::Real(Fault());
        // pos_ moves to the name's last character, and Next steps past it.
        pos_ += static_cast<int>(found->name.size()) - 1;
        Next();
        // The argument is a single Factor, so SQRT4+5 is SQRT(4)+5 = 7.
        Operand arg = Factor();
        if (halted_) return arg;
        const double x = arg.v;
        switch (found->fn) {
        case Fn::Loc:
        case Fn::Left:
        case Fn::Right:
            // These return the argument with its kind and emit nothing; the argument's own steps
            // stand in the recording.
            return arg;
        case Fn::Year:
        case Fn::Month:
        case Fn::Day:
        case Fn::Hour:
        case Fn::Min:
        case Fn::Sec: {
            Unrecordable();
            const MyDateTime dt =
                MyDateTime::Unpack(arg.kind == ExpressionKind::Date ? arg.cell : TValueCell::FromReal(x));
            switch (found->fn) {
            case Fn::Year:
                return Operand::Real(1900.0 + dt.Year);
            case Fn::Month:
                return Operand::Real(dt.Month);
            case Fn::Day:
                return Operand::Real(dt.Day);
            case Fn::Hour:
                return Operand::Real(dt.Hour);
            case Fn::Min:
                return Operand::Real(dt.Min);
            default:
                return Operand::Real(dt.Sec);
            }
        }
        case Fn::Layer:
        case Fn::Rand:
            Unrecordable();
            return Operand::Real(Apply(found->fn, x));
        default: {
            const std::optional<double> r = RealFunction(found->fn, x);
            // The step code is the Fn value as a char, which Replay passes back to RealFunction.
            Emit(stepFn, static_cast<char>(found->fn));
            return Operand::Real(r ? *r : Fault());
        }
        }
    }

    // The functions that ask the environment.
    double Apply(Fn fn, double x) {
        if (fn == Fn::Layer) {
            const auto n = RoundChecked<int>(x);
            // Layers run from 1 to 10. LAYER n is 1 when the environment's threshold for n is
            // non-zero and the zoom state has reached it; with threshold 500 and zoom 800 it is 1.
            if (!n || *n < 1 || *n > 10) return 0;
            const int threshold = env_.LayerThreshold(*n);
            return threshold != 0 && env_.ZoomState() >= threshold ? 1 : 0;
        }
        const auto n = RoundChecked<std::int64_t>(x);
        // RAND n rounds n. A negative n, 0 or 1 gives 0; an n beyond the 32-bit range is a fault;
        // otherwise the result lies in 0..n-1.
        if (!n || *n > std::numeric_limits<std::uint32_t>::max()) return Fault();
        if (*n <= 1) return 0;
        const std::uint32_t bound = static_cast<std::uint32_t>(*n);
        // The min keeps the result below the bound whatever RandomBelow returns.
        return static_cast<double>(std::min(env_.RandomBelow(bound), bound - 1));
    }
};

// The real value of reference `index` of `group`, as the evaluator reads it; nullopt
// when it would give anything but a real without error.
std::optional<double> ReplayReference(char group, int index, const ExpressionValues& values,
                                      const ExpressionEnvironment& env) {
    // This reads values the way Reference does, but every case that would not give an error-free
    // real returns nullopt so that the caller falls back to the full evaluator.
    if (index < 0 || index > kExpressionRefIndex) return std::nullopt;
    const auto i = static_cast<std::size_t>(index);
    switch (group) {
    case 'P':
        return Finite(values.params[i]);
    case 'V':
        return Finite(values.variables[i]);
    case 'S': {
        if (index < 1) return std::nullopt;
        const TAttrib* a = SystemAttribute(env, index);
        if (!a) return 0.0;
        switch (a->aformat) {
        case 'S':
        case 'C':
        case 'D':
        case 'X':
        case 'T':
            return std::nullopt;
        default:
            return Finite(env.SystemValue(index).Real());
        }
    }
    default:
        break;
    }
    const int slot = index + (group == 'B' ? 35 : group == 'C' ? 70 : 0);
    if (slot > kMaxAttributes) return std::nullopt;
    const std::int32_t kind = values.kinds[static_cast<std::size_t>(slot)];
    // Any kind from 1 to kindString gives nullopt here; only real slots replay.
    if (kind >= 1 && kind <= kindString) return std::nullopt;
    return Finite(values.attribs[static_cast<std::size_t>(slot)].Real());
}

// Replays a recording; nullopt when the values lead anywhere but an error-free real.
std::optional<double> Replay(const std::vector<ExpressionStep>& steps, const ExpressionValues& values,
                             const ExpressionEnvironment& env) {
    // A fixed stack of 128 values; a recording that needs more fails the replay.
    constexpr int kStack = 128;
    double stack[kStack];
    int sp = 0;
    for (const ExpressionStep& step : steps) {
        std::optional<double> r;
        switch (static_cast<StepOp>(step.op)) {
        case stepConst:
            r = step.constant;
            break;
        case stepRef:
            r = ReplayReference(step.code, step.first, values, env);
            break;
        case stepRange: {
            double sum = 0;
            for (int i = step.first; i <= step.last; ++i) {
                const std::optional<double> v = ReplayReference(step.code, i, values, env);
                if (!v) return std::nullopt;
                sum += *v;
            }
            r = Finite(sum);
            break;
        }
        case stepElement:
            r = Finite(env.ElementNumber(step.code));
            break;
        case stepNeg:
            if (sp < 1) return std::nullopt;
            stack[sp - 1] = stack[sp - 1] == 0 ? 0 : -stack[sp - 1];
            continue;
        case stepFn:
            if (sp < 1) return std::nullopt;
            r = RealFunction(static_cast<Fn>(step.code), stack[sp - 1]);
            if (!r) return std::nullopt;
            stack[sp - 1] = *r;
            continue;
        case stepTerm:
        case stepPow:
        case stepRel: {
            if (sp < 2) return std::nullopt;
            const double y = stack[--sp];
            const double x = stack[sp - 1];
            if (step.op == stepTerm)
                r = TermOperation(step.code, x, y);
            else if (step.op == stepRel)
                r = RealRelation(static_cast<RelOp>(step.code), x, y);
            else if (x > 0)
                r = Finite(std::pow(x, y));
            else if (x == 0)
                r = 0.0;
            if (!r) return std::nullopt;
            stack[sp - 1] = *r;
            continue;
        }
        }
        if (!r || sp == kStack) return std::nullopt;
        stack[sp++] = *r;
    }
    // A well-formed recording leaves exactly one value.
    if (sp != 1) return std::nullopt;
    return PositiveZero(stack[0]);
}

} // namespace

// The caller's text is rewritten in place to its upper-cased and translated form, so positions in
// the result refer to that text.
ExpressionResult EvaluateExpression(std::string& text, const ExpressionValues& values,
                                    const ExpressionEnvironment& env, const ExpressionStrings* strings,
                                    AliasCache* cache) {
    if (text.size() > kMaxExpressionLength) {
        ExpressionResult tooLong;
        // A text that is too long is not evaluated; the error points just past the allowed length.
        tooLong.errorPos = static_cast<int>(kMaxExpressionLength) + 1;
        return tooLong;
    }
    NormaliseExpression(text);
    const AliasSchemas schemas{env.NodeSchema(), env.LinkSchema(), env.SystemSchema()};
    const ExpressionContext context = env.Context();
    const int type = env.EntityType();
    ExpressionProgram* program = nullptr;
    if (cache) {
        // The ENTITY switch is always off for expressions evaluated here.
        AliasCache::Entry& entry = cache->Lookup(text, type, context, false, env.SchemaRevision(), schemas);
        text = entry.translated;
        program = &entry.program;
    } else {
        TranslateAliases(text, type, context, false, schemas);
    }

    std::string_view work = text;
    int plus = 0;
    // The leading '+' is removed after translation, and plus shifts the reported positions back
    // onto the full text.
    if (!work.empty() && work.front() == '+') {
        work.remove_prefix(1);
        plus = 1;
    }
    // A blank text gives a default-constructed result.
    if (work.find_first_not_of(' ') == std::string_view::npos) return {};
    if (!program || program->state == ExpressionProgram::State::Interpret)
        return Evaluator(work, values, env, strings).Run(plus);

    if (program->state == ExpressionProgram::State::Replay) {
        if (const std::optional<double> v = Replay(program->steps, values, env)) {
            ExpressionResult replayed;
            replayed.value = *v;
            return replayed;
        }
        // A failed replay is evaluated in full but keeps the Replay state, so the next element
        // replays again.
        return Evaluator(work, values, env, strings).Run(plus);
    }

    // Not known yet: evaluate and record. A text that reads texts or dates is always
    // evaluated in full; a recording that ended in an error is tried again with the
    // next values.
    program->steps.clear();
    Evaluator recorder(work, values, env, strings, &program->steps);
    const ExpressionResult result = recorder.Run(plus);
    if (!recorder.Recordable())
        program->state = ExpressionProgram::State::Interpret;
    else if (result.Ok() && result.kind == ExpressionKind::Real)
        program->state = ExpressionProgram::State::Replay;
    if (program->state != ExpressionProgram::State::Replay) program->steps.clear();
    return result;
}

RealEntryOutcome EvaluateRealEntry(std::string_view typed, std::string& lastExpression,
                                   const ExpressionValues& values, const ExpressionEnvironment& env,
                                   const ExpressionStrings* strings) {
    // The text is cut to the allowed length, so the too-long case of EvaluateExpression never
    // fires from here.
    std::string text(typed.substr(0, kMaxExpressionLength));
    // The recalled copy is taken before normalising and translation, so it keeps what the user
    // typed.
    lastExpression = text.substr(0, kMaxRecalledExpression);
    // No cache is passed, so every entry is fully interpreted.
    const ExpressionResult r = EvaluateExpression(text, values, env, strings);
    RealEntryOutcome outcome;
    outcome.ok = r.Ok();
    if (outcome.ok)
        outcome.value = r.value;
    else
        outcome.errorText = ExpressionErrorText(text, r.errorPos);
    return outcome;
}

} // namespace zr
