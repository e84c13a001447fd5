/*
 * The attribute value dialogs' logic, kept apart from their widgets. TAttributeValuesModel copies
 * the caller's values and strings into working buffers and turns each row into an edit text with
 * TextOf. ReadEdits parses the texts back into the buffer by format and marks the rows that fail,
 * and Ok copies the buffer back to the caller only when no row failed. The "&Worksheet" models are
 * built from the current buffer, and their results come back through SetReal, SetCategory or
 * SetDate. TRealWorkModel writes its variables into the schema's own attribute, and
 * TSystemAttributesModel writes the network-wide values back inside a named document edit.
 */
#include "schemaedit/AttributeValues.h"

#include "base/Messages.h"
#include "base/Numbers.h"
#include "base/Round.h"
#include "model/PolygonList.h"
#include "sketch/SketchPadWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zr {

namespace {

// The element properties a real worksheet's bound variables read.
class TSubjectElement : public WorksheetElement {
public:
    // Holds references only. In this file it lives as a local of the TRealWorkModel constructor,
    // so the subject and values outlive it.
    TSubjectElement(const TValueSubject& s, const TValueArray& values, double scale)
        : s_(s), values_(values), scale_(scale) {}

    std::optional<double> Property(char code) const override {
        const TEntityType& type = s_.schema->Type(s_.type);
        // With at most ten attributes, "A", "l" and "m" cannot name attributes.
        if (type.atcount <= 10) {
            // After this folding, 'l' and 'm' take the length and area cases below, and 'A' reads
            // as the attribute code 'a'.
            if (code == 'A') code = 'a';
            if (code == 'l') code = 'L';
            if (code == 'm') code = 'M';
        }
        // A node without a polygon list reads 0 for '$', '@' and 'M' rather than nullopt.
        const TMyPolygonList* polygon = s_.node ? s_.node->MyPolygonList.get() : nullptr;
        // A link without ends (the window's template) has no length or orientation.
        const TLink* link = s_.link && s_.link->LinkData && s_.link->LinkData->AEnd && s_.link->LinkData->BEnd
                                ? s_.link
                                : nullptr;
        switch (code) {
        case '0':
            if (s_.node) return static_cast<double>(s_.layer);
            return std::nullopt;
        case '$':
            if (s_.node) return polygon ? polygon->Perimeter(true, nullptr, scale_) : 0.0;
            return std::nullopt;
        case '@':
            if (s_.node) return polygon ? polygon->Perimeter(false, nullptr, scale_) : 0.0;
            // A node is tested first, so '@' gives a link's orientation only when the subject has
            // no node.
            if (link) return link->ABOrientation();
            return std::nullopt;
        case 'L':
            if (link) return link->LengthTo(nullptr, scale_);
            return std::nullopt;
        case 'M':
            if (s_.node) return polygon ? polygon->Area(scale_) : 0.0;
            return std::nullopt;
        default:
            break;
        }
        // Characters outside '1'-'9' and 'a'-'z' get index 0, which the range check below rejects.
        const bool attributeChar = (code >= '1' && code <= '9') || (code >= 'a' && code <= 'z');
        const int index = attributeChar ? PositionIndex(code) : 0;
        if (index < 1 || index > type.atcount) return std::nullopt;
        const char f = type.FormatOf(index);
        if (f != 'R' && f != 'I') return std::nullopt;
        // Values are 0-based, so attribute 1 is values_[0].
        const double v = values_[static_cast<std::size_t>(index - 1)].Real();
        // A NaN or infinite stored value reads as 0.
        return std::isfinite(v) ? v : 0.0;
    }

private:
    const TValueSubject& s_;
    const TValueArray& values_;
    double scale_;
};

// Fills missing parts of a typed date: 1 January 1900, 00:00:00.
constexpr MyDateTime kDateFill{0, 1, 1, 0, 0, 0, 0};

} // namespace

// ---- real worksheet values ---------------------------------------------------------------

TRealWorkModel::TRealWorkModel(TSketchPadWindow& window, const TValueSubject& subject, TAttrib& attrib,
                               const TValueArray& values, const ExpressionEnvironment& env)
    : window_(window), attrib_(attrib), env_(env) {
    // Creates an empty worksheet on the schema's attribute itself when it has none, because the
    // WorkDef indexing here, in Recompute and in Ok needs one.
    if (!attrib_.WorkSheet) attrib_.WorkSheet = std::make_unique<TWorkSheet>();
    // A negative wcount gives no variables; a larger one is capped at the worksheet's row
    // capacity.
    n_ = std::clamp(attrib_.wcount, 0, kMaxWorksheetRows);
    const TSubjectElement element(subject, values, window_.NetworkScale);
    // Names and Texts are indexed 1..n; slot 0 stays unused.
    Names.resize(static_cast<std::size_t>(n_) + 1);
    Texts.resize(static_cast<std::size_t>(n_) + 1);
    for (int k = 1; k <= n_; ++k) {
        const TWorkDef& d = attrib_.WorkSheet->WorkDef[static_cast<std::size_t>(k)];
        double v = d.varab;
        // When the variable's name binds to a property the element supplies, that property
        // replaces the stored starting value varab.
        if (const char code = BoundVariableCode(d.wname))
            if (auto p = element.Property(code)) v = *p;
        Names[static_cast<std::size_t>(k)] = d.wname;
        Texts[static_cast<std::size_t>(k)] = FormatGeneral(v, 15);
    }
    // Sets the first result. If a text fails to parse, result_ keeps its initial 0.
    Recompute();
}

std::string TRealWorkModel::ResultText() const {
    return FormatGeneral(result_, 15);
}

// Any text that fails to parse or is not finite fails the whole read. x[0] stays 0.
std::optional<std::array<double, kMaxWorksheetRows + 1>> TRealWorkModel::ReadVariables() const {
    std::array<double, kMaxWorksheetRows + 1> x{};
    for (int k = 1; k <= n_; ++k) {
        const auto v = ParseReal(TrimBlanks(Texts[static_cast<std::size_t>(k)]));
        if (!v || !std::isfinite(*v)) return std::nullopt;
        x[static_cast<std::size_t>(k)] = *v;
    }
    return x;
}

// Leaves result_ unchanged when a variable fails to read, when the expression fails, or when a
// function result is missing or not finite. Parameters are copied from 0..n, so p0 is included.
void TRealWorkModel::Recompute() {
    const auto x = ReadVariables();
    if (!x) return;
    TWorksheetInputs in;
    in.n = n_;
    in.x = *x;
    for (int k = 0; k <= n_; ++k)
        in.p[static_cast<std::size_t>(k)] = attrib_.WorkSheet->WorkDef[static_cast<std::size_t>(k)].param;
    if (attrib_.wftype == 0) {
        ExpressionValues values{};
        for (int k = 0; k <= n_; ++k) {
            values.params[static_cast<std::size_t>(k)] = in.p[static_cast<std::size_t>(k)];
            values.variables[static_cast<std::size_t>(k)] = in.x[static_cast<std::size_t>(k)];
        }
        // The expression is evaluated from a copy of funct.
        std::string text = attrib_.funct;
        const ExpressionResult r = EvaluateExpression(text, values, env_);
        if (r.Ok()) result_ = r.value;
        return;
    }
    if (auto r = WorksheetFunction(attrib_.wftype, in); r && std::isfinite(*r)) result_ = *r;
}

// Fails before touching anything when a variable does not parse. Otherwise it opens an undo edit
// named "Worksheet", stores each variable as its row's starting value, and discards the edit when
// no value differed.
TExpected<double> TRealWorkModel::Ok() {
    const auto x = ReadVariables();
    if (!x) return TError{0, "Error in a variable."};
    Recompute();
    TNetworkDocument& doc = window_.Document();
    TScopedEdit edit(doc);
    edit.Name("Worksheet");
    edit.KeepEverything();
    bool changed = false;
    for (int k = 1; k <= n_; ++k) {
        double& v = attrib_.WorkSheet->WorkDef[static_cast<std::size_t>(k)].varab;
        // Once changed is true the comparison is skipped, but the assignment below still runs for
        // every row.
        changed = changed || v != (*x)[static_cast<std::size_t>(k)];
        v = (*x)[static_cast<std::size_t>(k)];
    }
    if (!changed) edit.Discard();
    // The field shows the result in general format: that text is the value.
    return ParseReal(ResultText()).value_or(result_);
}

// ---- category pick ---------------------------------------------------------------------------

TCatPickModel::TCatPickModel(const TAttrib& attrib, std::string value) : attrib_(attrib) {
    // The value is padded with blanks or cut to one character per variable. For example, "ab" with
    // wcount 4 becomes "ab  ".
    n_ = std::clamp(attrib_.wcount, 0, kMaxCategoryVars);
    value.resize(static_cast<std::size_t>(n_), ' ');
    value_ = std::move(value);
}

// nullptr for k outside 1..n or for an attribute without a worksheet. The accessors below then
// give empty texts, no items or -1.
const TWorkDef* TCatPickModel::Row(int k) const {
    if (k < 1 || k > n_ || !attrib_.WorkSheet) return nullptr;
    return &attrib_.WorkSheet->WorkDef[static_cast<std::size_t>(k)];
}

std::string TCatPickModel::ListName(int k) const {
    const TWorkDef* r = Row(k);
    return r ? r->wname : std::string();
}

std::string TCatPickModel::ListTip(int k) const {
    const TWorkDef* r = Row(k);
    return r && !r->hint.empty() ? CodesTip(*r) : std::string();
}

// Codes and hints are paired by position, and codes past the end of the hint list get an empty
// hint. For example, subset "xyz" with hint "one&&two" gives "x = one", "y = two" and "z = ".
std::vector<std::string> TCatPickModel::Items(int k) const {
    std::vector<std::string> items;
    if (const TWorkDef* r = Row(k)) {
        const auto hints = SplitHints(r->hint);
        for (std::size_t i = 0; i < r->subset.size(); ++i)
            items.push_back(std::string(1, r->subset[i]) + " = " +
                            (i < hints.size() ? hints[i] : std::string()));
    }
    return items;
}

int TCatPickModel::Selected(int k) const {
    const TWorkDef* r = Row(k);
    if (!r) return -1;
    // k is at most n here, and value_ has exactly n characters.
    const std::size_t at = r->subset.find(value_[static_cast<std::size_t>(k - 1)]);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

std::string TCatPickModel::ItemTip(int k) const {
    const TWorkDef* r = Row(k);
    return r ? HintOf(*r, value_[static_cast<std::size_t>(k - 1)]) : std::string();
}

void TCatPickModel::Choose(int k, int item) {
    const TWorkDef* r = Row(k);
    // An item outside the list is ignored, so the value keeps its character.
    if (!r || item < 0 || item >= static_cast<int>(r->subset.size())) return;
    // A list without a selection keeps the value's own character.
    value_[static_cast<std::size_t>(k - 1)] = r->subset[static_cast<std::size_t>(item)];
}

// ---- date work sheet ---------------------------------------------------------------------------

TDateWorkModel::TDateWorkModel(MyDateTime date, char format, std::string caption)
    : date_(date), format_(format), caption_(std::move(caption)) {
    // Disabled fields are filled as well, showing the stored parts, including the missing-part
    // values 255 and 31900.
    const auto f = DateFields(date_);
    for (std::size_t i = 0; i < Texts.size(); ++i)
        Texts[i] = std::to_string(f[i]);
}

// Starts from the stored parts, so that disabled fields go into CheckDateFields unchanged. Only
// enabled fields are parsed. Numbers outside ±100000 are rejected before the int cast, and every
// bad field is marked, but a single error is returned.
TExpected<MyDateTime> TDateWorkModel::Ok() {
    std::array<int, 6> f = DateFields(date_);
    Invalid = {};
    bool failed = false;
    for (std::size_t i = 0; i < Texts.size(); ++i) {
        if (!Enabled(static_cast<int>(i))) continue;
        const auto v = ParseInteger(TrimBlanks(Texts[i]));
        if (!v || *v < -100000 || *v > 100000) {
            Invalid[i] = true;
            failed = true;
            continue;
        }
        f[i] = static_cast<int>(*v);
    }
    const auto bad = CheckDateFields(f, format_);
    for (std::size_t i = 0; i < bad.size(); ++i)
        if (bad[i] && !Invalid[i]) {
            Invalid[i] = true;
            failed = true;
        }
    if (failed) return TError{0, "Error in a variable."};
    // The month test stands for the whole date group and the hour test for the whole time group.
    // The year is stored as an offset from 1900: a typed 2024 is stored as 124.
    MyDateTime d = date_;
    // Parts that are not edited for the format stay as they were.
    if (Enabled(dfMonth)) {
        d.Month = static_cast<std::uint8_t>(f[dfMonth]);
        d.Day = static_cast<std::uint8_t>(f[dfDay]);
        d.Year = static_cast<std::int16_t>(f[dfYear] - 1900);
    }
    if (Enabled(dfHour)) {
        d.Hour = static_cast<std::uint8_t>(f[dfHour]);
        d.Min = static_cast<std::uint8_t>(f[dfMinute]);
        d.Sec = static_cast<std::uint8_t>(f[dfSecond]);
    }
    return d;
}

// ---- attribute values ------------------------------------------------------------------------------

TAttributeValuesModel::TAttributeValuesModel(TSketchPadWindow& window, TValueSubject subject,
                                             TValueArray& values, std::vector<std::string>& strings,
                                             std::string caption)
    : window_(window), subject_(std::move(subject)), callerValues_(values), callerStrings_(strings),
      caption_(std::move(caption)), env_(window.Document(), window) {
    // Binds the expression context to the node, to the link's data, or to nothing, so that
    // expressions typed in the edits read that element.
    if (subject_.node)
        env_.SetNode(subject_.node);
    else if (subject_.link)
        env_.SetLink(subject_.link->LinkData);
    else
        env_.SetNone();
    const TEntityType& type = subject_.schema->Type(subject_.type);
    // Capped at kMaxAttributes because buf_ holds no more cells than that.
    count_ = std::clamp(type.atcount, 0, kMaxAttributes);
    // Working copies; the caller's arrays change only in Ok.
    buf_ = callerValues_;
    strings_ = callerStrings_;
    // Missing strings are added empty.
    if (strings_.size() < type.numstrings) strings_.resize(type.numstrings);
    // Texts and Invalid are indexed by row 1..count, while buf_ is indexed by row-1.
    Texts.resize(At(count_) + 1);
    Invalid.assign(At(count_) + 1, false);
    for (int i = 1; i <= count_; ++i)
        Texts[At(i)] = TextOf(i);
}

TAttrib* TAttributeValuesModel::Attribute(int row) const {
    // nullptr outside 1..count. Format then falls back to 'R', and the other accessors return
    // empty texts.
    return row >= 1 && row <= count_ ? subject_.schema->Type(subject_.type).Att(row) : nullptr;
}

char TAttributeValuesModel::Format(int row) const {
    const TAttrib* a = Attribute(row);
    return a ? a->aformat : 'R';
}

std::string TAttributeValuesModel::RowName(int row) const {
    const TAttrib* a = Attribute(row);
    return a ? a->atname : std::string();
}

std::string TAttributeValuesModel::RowHint(int row) const {
    const TAttrib* a = Attribute(row);
    return "Alias = " + (a ? a->Alias : std::string());
}

// Builds a row's edit text from its buffer cell. Integer rows show finite values rounded, string
// rows read strings_ at stringloc (empty when it is out of range), and unknown formats show an
// empty text.
std::string TAttributeValuesModel::TextOf(int row) const {
    const TAttrib* a = Attribute(row);
    const TValueCell& cell = buf_[At(row - 1)];
    switch (Format(row)) {
    case 'R':
        return FormatGeneral(cell.Real(), 15);
    case 'I':
        return FormatGeneral(std::isfinite(cell.Real()) ? RoundReal(cell.Real()) : cell.Real(), 15);
    case 'C':
        return CategoryText(cell, a ? a->wcount : 0);
    case 'D':
    case 'X':
    case 'T':
        return DateTimeText(MyDateTime::Unpack(cell), Format(row));
    case 'S':
        return a && a->stringloc < strings_.size() ? strings_[a->stringloc] : std::string();
    default:
        return {};
    }
}

std::string TAttributeValuesModel::Tip(int row) const {
    const TAttrib* a = Attribute(row);
    return a && a->aformat == 'C' ? CategoryTip(*a, Texts[At(row)]) : std::string();
}

// Only C, I, R and S rows have a "&Value" entry. Date and time rows are edited through their
// worksheet, which WorksheetEnabled always offers them.
bool TAttributeValuesModel::ValueEnabled(int row) const {
    const char f = Format(row);
    return Attribute(row) && (f == 'C' || f == 'I' || f == 'R' || f == 'S');
}

bool TAttributeValuesModel::WorksheetEnabled(int row) const {
    const TAttrib* a = Attribute(row);
    if (!a) return false;
    const char f = a->aformat;
    return a->wcount > 0 || f == 'D' || f == 'X' || f == 'T';
}

// Clears each row's mark before reading it. A failing row keeps its old buffer cell, and a
// category row adds one message per bad variable. LoadEntryValues runs even when there are errors.
std::vector<TError> TAttributeValuesModel::ReadEdits() {
    std::vector<TError> errors;
    // The clock is read once and shared by every date row.
    const CivilTime today = SystemClock()();
    for (int i = 1; i <= count_; ++i) {
        Invalid[At(i)] = false;
        const TAttrib* a = Attribute(i);
        if (!a) continue;
        const std::string& text = Texts[At(i)];
        TValueCell& cell = buf_[At(i - 1)];
        switch (a->aformat) {
        case 'C': {
            std::string codes = text;
            // The cell holds 8 bytes. For example, wcount 2 and text "ab" give "ab      ", and
            // then 'a' and 'b' must each be in their own variable's subset.
            codes.resize(8, ' ');
            const int n = std::clamp(a->wcount, 0, kMaxCategoryVars);
            for (int k = 0; k < n; ++k) {
                // Without a worksheet there are no codes to hold a character to.
                if (!a->WorkSheet) break;
                const std::string& subset = a->WorkSheet->WorkDef[static_cast<std::size_t>(k + 1)].subset;
                if (subset.find(codes[static_cast<std::size_t>(k)]) == std::string::npos) {
                    errors.push_back({0, "Error in a categorical variable."});
                    Invalid[At(i)] = true;
                }
            }
            if (Invalid[At(i)]) break;
            // Positions past the attribute's variables are blanked before the 8 bytes are stored.
            for (std::size_t k = static_cast<std::size_t>(n); k < codes.size(); ++k)
                codes[k] = ' ';
            std::memcpy(cell.bytes.data(), codes.data(), 8);
            break;
        }
        case 'D':
        case 'X':
        case 'T': {
            // Parts missing from the typed text come from kDateFill, with today's time also passed
            // to the parser.
            const auto d = ParseDateTimeText(TrimBlanks(text), a->aformat, kDateFill, today);
            if (!d) {
                errors.push_back({msgErrorInDateTime, LoadMessage(msgErrorInDateTime)});
                Invalid[At(i)] = true;
                break;
            }
            cell = d->Pack();
            break;
        }
        case 'S':
            if (a->stringloc < strings_.size()) strings_[a->stringloc] = text;
            // A string row keeps its text in strings_, and its value cell holds 0.
            cell = TValueCell::FromReal(0);
            break;
        default: {
            // Parameters, attributes and variables read 0 here.
            const ExpressionValues zero{};
            std::string expr = text;
            const ExpressionResult r = EvaluateExpression(expr, zero, env_);
            if (!r.Ok() || TrimBlanks(text).empty()) {
                errors.push_back({0, "Error in a real attribute."});
                Invalid[At(i)] = true;
                break;
            }
            cell = TValueCell::FromReal(a->aformat == 'I' ? RoundReal(r.value) : r.value);
            break;
        }
        }
    }
    LoadEntryValues();
    return errors;
}

// Rebuilds what the "&Value" expression entry reads. Attributes come from buf_, and slot 0 holds
// the node's layer, or 0 for links and the network-wide values. String texts are keyed by row.
void TAttributeValuesModel::LoadEntryValues() {
    const TEntityType& type = subject_.schema->Type(subject_.type);
    entryValues_ = {};
    entryValues_.LoadAttributes(type, buf_.data(), count_);
    entryValues_.SetReal(0, subject_.node ? subject_.layer : 0);
    entryStrings_ = {};
    for (int i = 1; i <= count_; ++i)
        if (Format(i) == 'S') entryStrings_[At(i)] = Texts[At(i)];
}

std::vector<TError> TAttributeValuesModel::Ok() {
    std::vector<TError> errors = ReadEdits();
    if (!errors.empty()) return errors;
    // Only the first count cells are copied; the caller's cells past count keep their values.
    std::copy(buf_.begin(), buf_.begin() + count_, callerValues_.begin());
    callerStrings_ = strings_;
    return {};
}

// A non-finite value reads as 0. Integer rows are rounded.
double TAttributeValuesModel::CurrentReal(int row) const {
    const double v = buf_[At(row - 1)].Real();
    if (!std::isfinite(v)) return 0;
    return Format(row) == 'I' ? RoundReal(v) : v;
}

void TAttributeValuesModel::SetReal(int row, double v) {
    if (!Attribute(row)) return;
    if (Format(row) == 'I') v = RoundReal(v);
    buf_[At(row - 1)] = TValueCell::FromReal(v);
    Texts[At(row)] = TextOf(row);
}

std::string TAttributeValuesModel::CurrentCategory(int row) const {
    const TAttrib* a = Attribute(row);
    return a ? CategoryText(buf_[At(row - 1)], a->wcount) : std::string();
}

// Positions from the variable count on are blanked. A typed character that is not a code of its
// variable leaves the cell's byte as it was. For example, subset "xy", stored 'x' and typed 'q'
// leave 'x'.
void TAttributeValuesModel::SetCategory(int row, std::string_view typed) {
    const TAttrib* a = Attribute(row);
    if (!a) return;
    TValueCell& cell = buf_[At(row - 1)];
    const int n = std::clamp(a->wcount, 0, kMaxCategoryVars);
    for (int k = 0; k < 8; ++k) {
        auto& b = cell.bytes[static_cast<std::size_t>(k)];
        if (k >= n) {
            b = ' ';
            continue;
        }
        const char c = static_cast<std::size_t>(k) < typed.size() ? typed[static_cast<std::size_t>(k)] : ' ';
        const bool code = a->WorkSheet && a->WorkSheet->WorkDef[static_cast<std::size_t>(k + 1)].subset.find(
                                              c) != std::string::npos;
        if (code) b = static_cast<unsigned char>(c);
    }
    Texts[At(row)] = TextOf(row);
}

// Updates strings_ and the text together, so a later ReadEdits stores the same text again.
void TAttributeValuesModel::SetString(int row, std::string text) {
    const TAttrib* a = Attribute(row);
    if (!a) return;
    if (a->stringloc < strings_.size()) strings_[a->stringloc] = text;
    Texts[At(row)] = std::move(text);
}

// The row must name an attribute, because Attribute(row) is dereferenced. The worksheet reads the
// values last read into buf_, writes its variables into the schema attribute, and keeps references
// to this model's window and environment.
TRealWorkModel TAttributeValuesModel::RealWork(int row) {
    return TRealWorkModel(window_, subject_, *Attribute(row), buf_, env_);
}

TCatPickModel TAttributeValuesModel::CatPick(int row) const {
    return TCatPickModel(*Attribute(row), CurrentCategory(row));
}

// The worksheet starts from the buffer cell unpacked, not from the edit text.
TDateWorkModel TAttributeValuesModel::DateWork(int row) const {
    return TDateWorkModel(MyDateTime::Unpack(buf_[At(row - 1)]), Format(row), RowName(row));
}

void TAttributeValuesModel::SetDate(int row, const MyDateTime& date) {
    if (!Attribute(row)) return;
    // Stores the packed date and refreshes the row's text, so the next ReadEdits parses that text
    // again.
    buf_[At(row - 1)] = date.Pack();
    Texts[At(row)] = TextOf(row);
}

// ---- network-wide values ------------------------------------------------------------------------

TSystemAttributesModel::TSystemAttributesModel(TSketchPadWindow& window) : window_(window) {
    // Works on copies of the document's network-wide values and strings. The value model edits
    // these copies, and the document sees them only in Apply.
    TNetworkDocument& doc = window_.Document();
    std::copy(doc.Systemwide.begin(), doc.Systemwide.end(), work_.begin());
    strings_ = doc.systemstrings;
    TValueSubject subject;
    subject.schema = &doc.SystemDef;
    // The subject has no node and no link, so the value model's expression context is bound to
    // nothing.
    subject.type = 1;
    values_ = std::make_unique<TAttributeValuesModel>(window_, subject, work_, strings_, kCaption);
}

// The document is changed only when every edit was read.
std::vector<TError> TSystemAttributesModel::Ok() {
    std::vector<TError> errors = values_->Ok();
    if (errors.empty()) Apply();
    return errors;
}

// Stores the values inside an undo edit named "System Attributes". The edit also marks the schemas
// in the journal, when there is one, and damages all, and only the first kSystemAttributes cells
// are copied.
void TSystemAttributesModel::Apply() {
    TNetworkDocument& doc = window_.Document();
    TScopedEdit edit(doc);
    edit.Name("System Attributes");
    if (THistoryCommand* j = edit.Journal()) j->TouchSchemas();
    edit.DamageAll();
    std::copy(work_.begin(), work_.begin() + kSystemAttributes, doc.Systemwide.begin());
    doc.systemstrings = strings_;
}

} // namespace zr
