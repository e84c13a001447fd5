/*
 * Implements the schema's value encodings and the copying and numbering of its types and
 * attributes. Date/time text is split into up to six numeric fields, checked and completed from a
 * previous value and today's date, then packed into an 8-byte cell; DateTimeText turns an unpacked
 * value back into text. Attribute numbers map to two-character block/position codes and back.
 * Copies of attributes and types are deep: each attribute and worksheet is duplicated, so an
 * edited copy never touches the original. Category cells are packed against each variable's
 * subset, and worksheet rows named "<c>" are filled from the element being edited.
 */
#include "schema/EntityClasses.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

namespace zr {

bool IsFormatLetter(char letter) {
    switch (letter) {
    case 'R':
    case 'I':
    case 'C':
    case 'D':
    case 'X':
    case 'T':
    case 'S':
        return true;
    default:
        return false;
    }
}

std::string_view FormatName(char letter) {
    switch (letter) {
    case 'R':
        return "Real";
    case 'I':
        return "Integer";
    case 'C':
        return "Category";
    case 'D':
        return "Date,Time";
    case 'X':
        return "Date";
    case 'T':
        return "Time";
    case 'S':
        return "String";
    default:
        return "";
    }
}

// ---------------------------------------------------------------------------------
// MyDateTime

TValueCell MyDateTime::Pack() const {
    // The year goes through uint16 so a negative offset keeps its two's-complement bits: a Year of
    // -50 becomes 0xFFCE, stored as 0xCE then 0xFF.
    TValueCell c;
    const auto y = static_cast<std::uint16_t>(Year);
    c.bytes[0] = static_cast<unsigned char>(y & 0xFF);
    c.bytes[1] = static_cast<unsigned char>(y >> 8);
    c.bytes[2] = Month;
    c.bytes[3] = Day;
    c.bytes[4] = Hour;
    c.bytes[5] = Min;
    c.bytes[6] = Sec;
    c.bytes[7] = MSec;
    return c;
}

MyDateTime MyDateTime::Unpack(const TValueCell& c) {
    MyDateTime d;
    // Reassembles the little-endian year and reinterprets it as signed, so 0xCE, 0xFF reads back
    // as -50.
    d.Year = static_cast<std::int16_t>(static_cast<std::uint16_t>(c.bytes[0] | (c.bytes[1] << 8)));
    d.Month = c.bytes[2];
    d.Day = c.bytes[3];
    d.Hour = c.bytes[4];
    d.Min = c.bytes[5];
    d.Sec = c.bytes[6];
    d.MSec = c.bytes[7];
    return d;
}

Clock SystemClock() {
    // system_clock counts UTC time, so the date returned is the UTC calendar date, not the local
    // one.
    return [] {
        const auto now = std::chrono::system_clock::now();
        const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(now)};
        return CivilTime{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                         static_cast<int>(static_cast<unsigned>(ymd.day()))};
    };
}

namespace {

void AppendPart(std::string& out, int value, bool missing) {
    if (missing)
        out.push_back('?');
    else
        out += std::to_string(value);
}

void AppendDate(std::string& out, const MyDateTime& dt) {
    AppendPart(out, dt.Month, dt.Month == MyDateTime::kMissing);
    out.push_back('/');
    AppendPart(out, dt.Day, dt.Day == MyDateTime::kMissing);
    out.push_back('/');
    // Year holds the offset from 1900, so a stored 124 prints as 2024; a missing year prints "?".
    AppendPart(out, dt.Year + 1900, dt.Year == MyDateTime::kMissingYear);
}

void AppendTime(std::string& out, const MyDateTime& dt) {
    AppendPart(out, dt.Hour, dt.Hour == MyDateTime::kMissing);
    out.push_back(':');
    AppendPart(out, dt.Min, dt.Min == MyDateTime::kMissing);
    out.push_back(':');
    AppendPart(out, dt.Sec, dt.Sec == MyDateTime::kMissing);
}

// One numeric field of date/time text.
struct DateField {
    bool missing = false;
    std::uint64_t value = 0; // saturates instead of overflowing
};

// No date or time reads more than six fields (month, day, year, hour, minute, second);
// the fields of a text beyond them are dropped. Absent fields stay as constructed.
using DateFields = std::array<DateField, 6>;

// Digits build the current field, "?" marks it missing, blanks are ignored and any other character
// moves to the next field; "12/25/99,8:30:0" gives 12, 25, 99, 8, 30, 0.
DateFields SplitDateFields(std::string_view text) {
    DateFields fields{};
    std::size_t at = 0;
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') {
            if (at >= fields.size()) continue;
            auto& v = fields[at].value;
            // Once the cap is reached the value stays there, so a long run of digits cannot
            // overflow uint64 and fails the range checks instead.
            constexpr std::uint64_t cap = 1'000'000'000'000ULL; // far above any valid part
            v = v >= cap ? cap : v * 10 + static_cast<unsigned>(ch - '0');
        } else if (ch == '?') {
            if (at < fields.size()) fields[at].missing = true;
        } else if (ch != ' ') {
            // Each separator advances, so "3//4" leaves the middle field at 0, not missing.
            ++at;
        }
    }
    return fields;
}

int DaysInMonth(int month, std::optional<int> fullYear) {
    // Entry 0 is padding so the month indexes directly; any month outside 1..12 is given 31 days.
    static constexpr int days[] = {31, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 31;
    // February has 29 days in a year divisible by 4, and also when the year is missing, so day 29
    // is never rejected for lack of a year.
    if (month == 2) return !fullYear || *fullYear % 4 == 0 ? 29 : 28;
    return days[month];
}

} // namespace

std::string DateTimeText(const MyDateTime& dt, char format) {
    std::string out;
    switch (format) {
    case 'D':
        AppendDate(out, dt);
        // A missing part is 255, which counts as nonzero, so a D value with a missing time still
        // writes ",?:?:?".
        if (dt.Hour != 0 || dt.Min != 0 || dt.Sec != 0) {
            out.push_back(',');
            AppendTime(out, dt);
        }
        break;
    case 'X':
        AppendDate(out, dt);
        break;
    case 'T':
        AppendTime(out, dt);
        break;
    default:
        break;
    }
    return out;
}

std::optional<MyDateTime> ParseDateTimeText(std::string_view text, char format, const MyDateTime& previous,
                                            const CivilTime& today) {
    if (text.empty()) return std::nullopt;
    if (format != 'D' && format != 'X' && format != 'T') return std::nullopt;
    const DateFields fields = SplitDateFields(text);
    auto field = [&](std::size_t i) { return fields[i]; };

    MyDateTime r;
    // next is where the time fields begin: 0 for T, 3 after the month, day and year of D.
    std::size_t next = 0;
    if (format == 'D' || format == 'X') {
        const DateField m = field(0), d = field(1), y = field(2);
        next = 3;
        if (y.missing) {
            r.Year = previous.Year;
        } else {
            std::uint64_t year = y.value;
            // A year of 0, which is also what an absent year field reads, means this year; a
            // two-digit year takes today's century, so with today in 2024 "3/4" and "3/4/24" both
            // give 2024.
            if (year == 0)
                year = static_cast<std::uint64_t>(today.year);
            else if (year < 100)
                year += static_cast<std::uint64_t>(today.year / 100 * 100);
            const std::uint64_t stored = year - std::min<std::uint64_t>(year, 1900);
            // Years before 1900 give a negative offset (1850 gives -50); offsets above 4100, that
            // is years after 6000, are stored as 0.
            r.Year = year < 1900     ? static_cast<std::int16_t>(static_cast<int>(year) - 1900)
                     : stored > 4100 ? 0
                                     : static_cast<std::int16_t>(stored);
        }
        if (m.missing)
            r.Month = previous.Month;
        else
            r.Month = m.value >= 1 && m.value <= 12 ? static_cast<std::uint8_t>(m.value) : 0;
        if (d.missing) {
            r.Day = previous.Day;
        } else {
            std::optional<int> fullYear;
            if (r.Year != MyDateTime::kMissingYear) fullYear = r.Year + 1900;
            const int len = DaysInMonth(r.Month, fullYear);
            // The day is checked against the month just parsed: 2/30/2023 stores day 0, while
            // 2/29/2024 keeps 29. Day 0 passes the check and stays 0.
            r.Day = d.value <= static_cast<std::uint64_t>(len) ? static_cast<std::uint8_t>(d.value) : 0;
        }
    }
    if (format == 'D' || format == 'T') {
        const DateField h = field(next), mi = field(next + 1), s = field(next + 2);
        // A missing time part comes from previous; an hour above 23 or a minute or second above 59
        // is stored as 0. Fields left unset keep their constructor value of "missing".
        r.Hour = h.missing ? previous.Hour : h.value <= 23 ? static_cast<std::uint8_t>(h.value) : 0;
        r.Min = mi.missing ? previous.Min : mi.value <= 59 ? static_cast<std::uint8_t>(mi.value) : 0;
        r.Sec = s.missing ? previous.Sec : s.value <= 59 ? static_cast<std::uint8_t>(s.value) : 0;
    }
    r.MSec = 0;
    return r;
}

// ---------------------------------------------------------------------------------
// Attribute codes

char PositionChar(int index) {
    if (index >= 1 && index <= 9) return static_cast<char>('0' + index);
    if (index >= 10 && index <= 35) return static_cast<char>('a' + index - 10);
    return 0;
}

int PositionIndex(char c) {
    if (c >= '1' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 0;
}

std::string AttributeCode(int attribute, char blockLetter) {
    if (attribute < 1 || attribute > kMaxAttributes) return {};
    // Each block holds 35 attributes: 36 gives block 1, position 1, code "B1"; 100 gives block 2,
    // position 30, code "Cu".
    const int block = (attribute - 1) / 35;
    const int pos = attribute - block * 35;
    std::string code;
    // A given block letter replaces the computed one, as with S for network-wide attributes.
    code.push_back(blockLetter ? blockLetter : static_cast<char>('A' + block));
    code.push_back(PositionChar(pos));
    return code;
}

int AttributeFromCode(std::string_view code) {
    if (code.size() != 2) return 0;
    int block;
    switch (code[0]) {
    case 'A':
    case 'a':
        block = 0;
        break;
    case 'B':
    case 'b':
        block = 1;
        break;
    case 'C':
    case 'c':
        block = 2;
        break;
    default:
        return 0;
    }
    const int pos = PositionIndex(code[1]);
    if (pos == 0) return 0;
    // "c1" is 2*35+1 = 71; "Cz" would be 105, which is above 100 and gives 0.
    const int n = block * 35 + pos;
    return n <= kMaxAttributes ? n : 0;
}

// ---------------------------------------------------------------------------------
// Attributes, types and classes

TAttrib::TAttrib(const TAttrib& o)
    : wcount(o.wcount), wftype(o.wftype), WorkSheet(o.WorkSheet ? std::make_unique<TWorkSheet>() : nullptr),
      trange(o.trange), brange(o.brange), trangestr(o.trangestr), brangestr(o.brangestr), atname(o.atname),
      funct(o.funct), aformat(o.aformat), rangeset(o.rangeset), stringloc(o.stringloc), Alias(o.Alias),
      AliasUp(o.AliasUp) {
    // The worksheet's rows 0..wcount are what it holds; the rest stay cleared.
    if (WorkSheet) {
        // The new worksheet starts with default rows; rows 0 through wcount (at most 10) are
        // copied from the source and the rest stay default.
        const int rows = std::clamp(o.wcount, 0, kMaxWorksheetRows);
        for (int i = 0; i <= rows; ++i)
            WorkSheet->WorkDef[static_cast<std::size_t>(i)] =
                o.WorkSheet->WorkDef[static_cast<std::size_t>(i)];
    }
}

TAttrib& TAttrib::operator=(const TAttrib& o) {
    // Builds a full copy first and then move-assigns it, so the deep-copy rules live only in the
    // copy constructor.
    if (this != &o) *this = TAttrib(o);
    return *this;
}

void TAttrib::SetAlias(std::string_view alias) {
    Alias.clear();
    // Blanks are dropped before counting, so up to 10 non-blank characters are kept: "ab cd ef gh
    // ij kl" gives "abcdefghij".
    for (char c : alias)
        if (c != ' ' && Alias.size() < kAliasLength) Alias.push_back(c);
    AliasUp = Alias;
    for (char& c : AliasUp)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

TEntityType::TEntityType(const TEntityType& o)
    : shape(o.shape), ecolor(o.ecolor), atcount(o.atcount), ename(o.ename), andor(o.andor),
      checkrange(o.checkrange), hasarrow(o.hasarrow), pielist(o.pielist), numstrings(o.numstrings),
      Alias(o.Alias) {
    // Every defined attribute gets its own TAttrib and so its own worksheet; empty slots stay
    // null.
    for (std::size_t i = 0; i < Attrib.size(); ++i)
        if (o.Attrib[i]) Attrib[i] = std::make_unique<TAttrib>(*o.Attrib[i]);
}

TEntityType& TEntityType::operator=(const TEntityType& o) {
    if (this != &o) *this = TEntityType(o);
    return *this;
}

int TEntityClass::DefinedTypes() const {
    int n = 0;
    // Counting stops at the first unnamed type: with types 1 and 2 named, 3 unnamed and 4 named,
    // the result is 2.
    while (n < kEntityTypes - 1 && !Classs[static_cast<std::size_t>(n + 1)].ename.empty())
        ++n;
    return n;
}

void TEntityClass::ResetStringPosList() {
    for (auto& t : Classs) {
        int count = 0;
        // Only attributes 1..atcount are numbered; each string attribute gets the next 0-based
        // index, so string attributes 2 and 5 of a type get 0 and 1 and numstrings becomes 2.
        const int last = std::clamp(t.atcount, 0, kMaxAttributes);
        for (int i = 1; i <= last; ++i) {
            TAttrib* a = t.Att(i);
            if (a && a->aformat == 'S') a->stringloc = static_cast<std::uint8_t>(count++);
        }
        t.numstrings = static_cast<std::uint8_t>(count);
    }
}

TAttrib& TEntityClass::NewAttribute(int type, int index) {
    auto& slot = Type(type).Attrib[static_cast<std::size_t>(index)];
    // Assigning a new pointer destroys any previous attribute in the slot, so a reference still
    // held to the old one no longer refers to a live attribute.
    slot = std::make_unique<TAttrib>();
    return *slot;
}

// ---------------------------------------------------------------------------------
// Categories

std::string CategoryText(const TValueCell& cell, int wcount) {
    const int n = std::clamp(wcount, 0, kMaxCategoryVars);
    // The cell's bytes become the text as they are, up to wcount clamped to 0..8.
    return std::string(reinterpret_cast<const char*>(cell.bytes.data()), static_cast<std::size_t>(n));
}

TValueCell PackCategory(std::string_view text, const TAttrib& attrib) {
    TValueCell cell;
    // Positions past wcount keep this blank.
    cell.bytes.fill(' ');
    const int n = std::clamp(attrib.wcount, 0, kMaxCategoryVars);
    for (int k = 0; k < n; ++k) {
        const char c = static_cast<std::size_t>(k) < text.size() ? text[static_cast<std::size_t>(k)] : ' ';
        bool allowed = true;
        if (attrib.WorkSheet) {
            // Worksheet row k+1 describes variable k+1; a blank padding a short text is checked
            // like any typed code, so it becomes "?" unless the subset contains a blank.
            const std::string& subset = attrib.WorkSheet->WorkDef[static_cast<std::size_t>(k + 1)].subset;
            allowed = subset.find(c) != std::string::npos;
        }
        // With wcount 2, subsets "AB" and "XY" and the text "AZ", the cell holds "A?" and six
        // blanks.
        cell.bytes[static_cast<std::size_t>(k)] = static_cast<unsigned char>(allowed ? c : '?');
    }
    return cell;
}

// ---------------------------------------------------------------------------------
// Worksheets

char BoundVariableCode(std::string_view wname) {
    // "<3>" gives '3'; any other name, including "<34>", gives 0, which the caller treats as
    // unbound.
    if (wname.size() == 3 && wname[0] == '<' && wname[2] == '>') return wname[1];
    return 0;
}

void BindWorksheetVariables(TAttrib& attrib, const WorksheetElement& element) {
    if (!attrib.WorkSheet) return;
    const int rows = std::clamp(attrib.wcount, 0, kMaxWorksheetRows);
    for (int i = 1; i <= rows; ++i) {
        TWorkDef& row = attrib.WorkSheet->WorkDef[static_cast<std::size_t>(i)];
        // Only rows 1..wcount are bound; a row keeps its varab when the element has no value for
        // its code.
        if (const char code = BoundVariableCode(row.wname))
            if (auto v = element.Property(code)) row.varab = *v;
    }
}

} // namespace zr
