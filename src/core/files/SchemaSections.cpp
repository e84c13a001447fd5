// Schema sections (node schema, then link schema), for types 0..10:
//
//   type line   name padded to 30; [v >= 9] alias padded to 10; " " shape-code " "
//               ecolor " " atcount. The shape code is shape + 1000 for a link type
//               with an arrow (v >= 7). Below v 7 the shape is at most 10; below v 6
//               colour and count are at most 10 and nine blanks end the line.
//   [v >= 8]    pie line: the ten pielist numbers, each after a blank
//   attributes  v 1: name padded to 30, wcount, an 8-character field, wftype, funct
//               v 3-9: name padded to 30, [v >= 9] alias padded to 10, wcount, the
//               format letter, wftype, funct. Formats a version cannot hold are
//               written as R.
//   worksheet   when wcount > 0, rows 0..wcount: wname padded to 30, param, varab,
//               subset; [v >= 6] then a line with the hint
//
// Network-wide attributes (attributes 1..35, 1..10 below v 6), version 9 layout:
//   name padded to 30, alias padded to 10, then by format (F8 is eight blanks)
//     R  "  " value " " F8 " " wcount " " wftype " " expression
//     I  " I " value " " F8 " " wcount " " wftype " " expression
//     C  " C " 8 category characters " " F8, 15 blanks, wcount " " wftype " " expression
//     D/T/X " " letter " " date/time text padded to 20 " " F8, 3 blanks, wcount ...
//     S  " S " string padded to 30, 2 blanks, wcount " " wftype " " expression
//   followed by the worksheet rows as in the schema. Version 1 writes name, value,
//   an 8-character field, wcount, wftype and expression; versions 5-7 one blank
//   before wcount instead of three or fifteen.
//
// Value lines, one per attribute:
//   R, I   0 as "0.0"; a whole number strictly between 0.9 and 10000 in magnitude as
//          the integer and ".0"; others as a real
//   C      the code characters, non-printable ones as blanks, cut to wcount (at most
//          6 below v 6); "0.0" for v <= 2
//   D/T/X  the date/time text; "0.0" below v 5
//   S      the string cut to 30 characters (v >= 8); "0.0" before

#include "files/SchemaSections.h"

#include "base/Numbers.h"
#include "files/VersionCaps.h"

#include <algorithm>
#include <cmath>

namespace zr {

namespace {

// A reader that has failed or has run past the end of its text counts as a read error, so a
// truncated section fails the read instead of leaving default values in place.
int Status(const TTextReader& r) {
    return r.Failed() || r.EndSeen() ? fsReadError : fsOk;
}

// The worksheet count of a category attribute is cut to the number of category characters the
// version holds. For example, wcount 8 with categoryChars 6 writes 6. The worksheet rows and the
// value width both follow this reduced count; other formats keep wcount.
std::int32_t WrittenWcount(const TAttrib& a, const TVersionCaps& c) {
    if (a.aformat == 'C' && c.categoryChars < 8) return std::min(a.wcount, c.categoryChars);
    return a.wcount;
}

// Writes rows 0 through the written count, so wcount 3 gives four rows. Nothing is written when
// wcount is zero or negative, which matches ReadWorksheet's early return.
void WriteWorksheet(TTextWriter& w, const TAttrib& a, const TVersionCaps& c) {
    if (a.wcount <= 0) return;
    const int rows = std::min(WrittenWcount(a, c), kMaxWorksheetRows);
    for (int i = 0; i <= rows; ++i) {
        // An attribute with a count but no worksheet object still gets blank rows, so the number
        // of rows in the file matches the count on its attribute line.
        const TWorkDef def = a.WorkSheet ? a.WorkSheet->WorkDef[static_cast<std::size_t>(i)] : TWorkDef{};
        w.Padded(def.wname, kNameLength).Blank().Real(def.param).Blank().Real(def.varab).Blank();
        // The subset text is written only when the version holds subsets; the line still ends
        // after the varab value.
        if (c.subsets) w.Text(def.subset);
        w.EndLine();
        if (c.hints) w.Line(def.hint);
    }
}

// Reads rows 0..wcount into a new worksheet that replaces any earlier one. The count is checked
// against kMaxWorksheetRows before the rows are indexed, because rows are stored by index i.
int ReadWorksheet(TTextReader& r, TAttrib& a, const TVersionCaps& c) {
    if (a.wcount <= 0) return fsOk;
    if (a.wcount > kMaxWorksheetRows) return fsReadError;
    a.WorkSheet = std::make_unique<TWorkSheet>();
    for (int i = 0; i <= a.wcount; ++i) {
        TWorkDef& def = a.WorkSheet->WorkDef[static_cast<std::size_t>(i)];
        def.wname = std::string(TrimRight(r.ReadChars(kNameLength)));
        def.param = r.ReadReal();
        def.varab = r.ReadReal();
        // The separator and a 30-character subset field are read for every version. For a version
        // without subsets the field is then cleared, so text after varab is not kept.
        r.ReadChar();
        def.subset = r.ReadChars(30);
        if (!c.subsets) def.subset.clear();
        r.SkipLine();
        if (c.hints) def.hint = r.ReadLine();
        // Stops at the first failed row, so a truncated worksheet does not go on filling later
        // rows with defaults.
        if (r.Failed()) return fsReadError;
    }
    return Status(r);
}

} // namespace

void WriteClass(TTextWriter& w, const TEntityClass& cls, int v) {
    const TVersionCaps& c = VersionCaps(v);
    for (int t = 0; t < kEntityTypes; ++t) {
        const TEntityType& et = cls.Type(t);
        // The shape is capped before the arrow offset is added, so ReadClass's test for 1000 or
        // more recovers the arrow. For example, shape 3 with an arrow is written as 1003.
        std::int32_t shape = std::min(et.shape, c.maxShape);
        if (c.arrows && et.hasarrow) shape += 1000;
        const std::int32_t color = std::min(et.ecolor, c.maxCount);
        // atcount is clamped to 0..kMaxAttributes and then to the version's maxCount. The same
        // value bounds the attribute loop below, so the number of attribute lines always equals
        // the count written on the type line.
        const std::int32_t count = std::min(std::clamp(et.atcount, 0, kMaxAttributes), c.maxCount);
        w.Padded(et.ename, kNameLength);
        if (c.aliases) w.Padded(et.Alias, kAliasLength);
        w.Blank().Int(shape).Blank().Int(color).Blank().Int(count);
        if (c.typeLinePadding) w.Blanks(9);
        w.EndLine();
        if (c.pieLists) {
            for (std::size_t k = 1; k <= 10; ++k)
                w.Blank().Int(et.pielist[k]);
            w.EndLine();
        }
        for (int i = 1; i <= count; ++i) {
            const TAttrib fallback;
            // An empty attribute slot is written from a default TAttrib, which keeps the line
            // count consistent with count.
            const TAttrib& a = et.Att(i) ? *et.Att(i) : fallback;
            w.Padded(a.atname, kNameLength);
            // Layout for versions without format letters: wcount, an 8-character blank field and
            // wftype, with no alias and no format letter.
            if (!c.formatLetters) {
                w.Blank()
                    .Int(WrittenWcount(a, c))
                    .Blank()
                    .Blanks(8)
                    .Blank()
                    .Int(a.wftype)
                    .Blank()
                    .Text(a.funct)
                    .EndLine();
            } else {
                if (c.aliases) w.Padded(a.Alias, kAliasLength);
                w.Blank()
                    .Int(WrittenWcount(a, c))
                    .Blank()
                    .Char(c.WrittenFormat(a.aformat))
                    .Blank()
                    .Int(a.wftype);
                w.Blank().Text(a.funct).EndLine();
            }
            WriteWorksheet(w, a, c);
        }
    }
}

// Reads the type lines, pie lines, attributes and worksheets that WriteClass writes for version v,
// replacing each type's shape, colour, count, pie list and attributes. Any malformed count or
// failed field ends the read with fsReadError.
int ReadClass(TTextReader& r, TEntityClass& cls, int v) {
    const TVersionCaps& c = VersionCaps(v);
    for (int t = 0; t < kEntityTypes; ++t) {
        TEntityType& et = cls.Type(t);
        const std::string name(TrimRight(r.ReadChars(kNameLength)));
        std::string alias;
        if (c.aliases) alias = std::string(TrimRight(r.ReadChars(kAliasLength)));
        std::int32_t shape = r.ReadInteger();
        const std::int32_t color = r.ReadInteger();
        const std::int32_t count = r.ReadInteger();
        r.SkipLine();
        // The count is validated before any attribute is created, so a bad count cannot address
        // slots beyond kMaxAttributes.
        if (r.Failed() || count < 0 || count > kMaxAttributes) return fsReadError;
        // The arrow flag comes from the 1000 offset: 1003 gives an arrow and shape 3, while 7
        // gives no arrow and shape 7.
        et.hasarrow = shape >= 1000;
        if (et.hasarrow) shape -= 1000;
        et.shape = shape;
        et.ecolor = color;
        et.atcount = count;
        // Type 0 keeps its existing name and alias. Its name and alias fields are read only to
        // move past them.
        if (t >= 1) {
            et.ename = name;
            et.Alias.clear();
            // Every blank is dropped from the alias, including blanks inside it.
            for (char c : alias)
                if (c != ' ') et.Alias.push_back(c);
        }
        // The pie list is zeroed first, so a version without pie lines leaves none. Each read
        // value is clamped to 0..kMaxAttributes.
        et.pielist = {};
        if (c.pieLists) {
            for (std::size_t k = 1; k <= 10; ++k)
                et.pielist[k] = static_cast<std::uint8_t>(std::clamp(r.ReadInteger(), 0, kMaxAttributes));
            r.SkipLine();
        }
        // All attribute slots are emptied before reading, so slots beyond the new count do not
        // keep attributes from the previous schema.
        for (auto& a : et.Attrib)
            a.reset();
        for (int i = 1; i <= count; ++i) {
            TAttrib& a = cls.NewAttribute(t, i);
            a.atname = std::string(TrimRight(r.ReadChars(kNameLength)));
            // Without format letters, every attribute is read as a real (R).
            if (!c.formatLetters) {
                a.wcount = r.ReadInteger();
                r.ReadChar();
                r.ReadChars(8);
                a.wftype = r.ReadInteger();
                a.aformat = 'R';
            } else {
                if (c.aliases) a.SetAlias(r.ReadChars(kAliasLength));
                a.wcount = r.ReadInteger();
                r.ReadChar();
                const char f = r.ReadChar();
                // An unknown format letter falls back to R.
                a.aformat = IsFormatLetter(f) ? f : 'R';
                a.wftype = r.ReadInteger();
            }
            // Skips the blank before the expression, then takes the rest of the line, up to
            // kFunctLength characters, as funct.
            r.ReadChar();
            a.funct = r.ReadLine(kFunctLength);
            // A negative wcount is rejected here; ReadWorksheet rejects a count above
            // kMaxWorksheetRows.
            if (a.wcount < 0 || r.Failed()) return fsReadError;
            if (int st = ReadWorksheet(r, a, c); st != fsOk) return st;
        }
        if (Status(r) != fsOk) return fsReadError;
    }
    // Runs once, after every type's attributes and formats are in place.
    cls.ResetStringPosList();
    return fsOk;
}

// ---------------------------------------------------------------------------------
// Values

std::string CategoryChars(const TValueCell& cell, std::size_t count) {
    std::string s;
    // At most 8 bytes are taken, whatever count is, and bytes outside 32-126 become blanks; so a
    // count of 10 still yields 8 characters.
    for (std::size_t i = 0; i < count && i < 8; ++i) {
        const unsigned char c = cell.bytes[i];
        s.push_back(c >= 32 && c <= 126 ? static_cast<char>(c) : ' ');
    }
    return s;
}

namespace {

void WriteNumber(TTextWriter& w, double x) {
    // Zero is written as "0.0". A finite whole number with magnitude strictly between 0.9 and
    // 10000 is written as an integer plus ".0": 42 gives "42.0" and -3 gives "-3.0", while 10000
    // and 0.5 go through Real. The isfinite test keeps infinity and NaN away from the int64 cast.
    if (x == 0) {
        w.Text("0.0");
    } else if (std::isfinite(x) && std::fabs(x) > 0.9 && std::fabs(x) < 10000 && x == std::trunc(x)) {
        w.Int(static_cast<std::int64_t>(x)).Text(".0");
    } else {
        w.Real(x);
    }
}

// Year 0, January 1, midnight. It supplies the parts a date text leaves out and is the stored
// value when parsing fails.
const MyDateTime kFileDateDefault = [] {
    MyDateTime d;
    d.Year = 0;
    d.Month = 1;
    d.Day = 1;
    d.Hour = 0;
    d.Min = 0;
    d.Sec = 0;
    return d;
}();

TValueCell ParseFileDate(std::string_view text, char format, const CivilTime& today) {
    std::string_view t = TrimBlanks(text);
    // A blank field is handed to the parser as "?" rather than as empty text. When parsing fails,
    // the default date is stored.
    auto d = ParseDateTimeText(t.empty() ? std::string_view("?") : t, format, kFileDateDefault, today);
    return d ? d->Pack() : kFileDateDefault.Pack();
}

} // namespace

// Writes one line per value. A format the version cannot hold is written as "0.0"; real, integer
// and unknown formats go through WriteNumber.
void WriteValueLine(TTextWriter& w, const TValueCell& cell, std::string_view text, const TAttrib& a, int v) {
    const TVersionCaps& c = VersionCaps(v);
    switch (a.aformat) {
    case 'C':
        if (!c.Holds('C'))
            w.Text("0.0");
        else
            w.Text(CategoryChars(cell, static_cast<std::size_t>(std::clamp(WrittenWcount(a, c), 0, 8))));
        break;
    case 'D':
    case 'T':
    case 'X':
        if (!c.Holds(a.aformat))
            w.Text("0.0");
        else
            w.Text(DateTimeText(MyDateTime::Unpack(cell), a.aformat));
        break;
    case 'S':
        if (!c.Holds('S'))
            w.Text("0.0");
        else
            w.Text(text.substr(0, std::min<std::size_t>(text.size(), 30)));
        break;
    default:
        WriteNumber(w, cell.Real());
        break;
    }
    w.EndLine();
}

void ReadValueLine(TTextReader& r, char format, int v, const CivilTime& today, TValueCell& cell,
                   std::string& text) {
    // The cell is reset for every format, but `text` is assigned only for S, so other formats
    // leave the caller's string unchanged.
    cell = TValueCell{};
    switch (format) {
    case 0:
        r.SkipLine();
        return;
    case 'C': {
        // Reads the version's number of category characters and pads them with blanks to 8. Below
        // v 6 that means six characters plus two blanks.
        std::string chars = r.ReadChars(static_cast<std::size_t>(VersionCaps(v).categoryChars));
        chars.resize(8, ' ');
        for (std::size_t i = 0; i < 8; ++i)
            cell.bytes[i] = static_cast<unsigned char>(chars[i]);
        r.SkipLine();
        return;
    }
    case 'D':
    case 'T':
    case 'X':
        cell = ParseFileDate(r.ReadCharsView(30), format, today);
        r.SkipLine();
        return;
    case 'S':
        text = r.ReadChars(30);
        r.SkipLine();
        return;
    default: {
        const std::string_view field = r.ReadCharsView(30);
        // Takes a 30-character field; a field that does not parse as a real stores 0.0.
        cell = TValueCell::FromReal(ParseReal(TrimBlanks(field)).value_or(0.0));
        r.SkipLine();
        return;
    }
    }
}

// ---------------------------------------------------------------------------------
// Network-wide attributes

void WriteSystemAttributes(TTextWriter& w, const TEntityClass& SystemDef, const TSystemValues& values,
                           int v) {
    const TVersionCaps& c = VersionCaps(v);
    const TEntityType& et = SystemDef.Type(1);
    // Writes every network-wide attribute position the version holds (35, or 10 below v 6), not
    // just up to atcount. Empty slots are written from a default TAttrib.
    const int count = c.systemAttributes;
    const std::string F8(8, ' ');
    for (int i = 1; i <= count; ++i) {
        const TAttrib fallback;
        const TAttrib& a = et.Att(i) ? *et.Att(i) : fallback;
        const TValueCell& cell = values.Systemwide[static_cast<std::size_t>(i)];
        std::string text;
        // The string value is found through the attribute's stringloc; a position outside
        // systemstrings leaves the text empty.
        if (a.aformat == 'S' && a.stringloc < values.systemstrings.size())
            text = values.systemstrings[a.stringloc];
        const char f = c.WrittenFormat(a.aformat);
        // A date, category or string attribute that the version writes as R gets the value 0.0,
        // because its cell does not hold a real number.
        const bool convertedToReal = f == 'R' && a.aformat != 'R' && a.aformat != 'I';
        const double number = convertedToReal ? 0.0 : cell.Real();
        const std::int32_t wcount = WrittenWcount(a, c);
        const std::size_t chars = static_cast<std::size_t>(c.categoryChars);
        w.Padded(a.atname, kNameLength);
        if (!c.formatLetters) {
            w.Blank().Real(number).Blank().Text(F8).Blank().Int(wcount).Blank().Int(a.wftype).Blank();
            w.Text(a.funct).EndLine();
            WriteWorksheet(w, a, c);
            continue;
        }
        if (c.aliases) w.Padded(a.Alias, kAliasLength);
        switch (f) {
        case 'C':
            w.Text(" C ").Padded(CategoryChars(cell, chars), chars).Blank().Text(F8);
            // Versions with wide system fields pad with 15 blanks after a category value and 3
            // after a date; otherwise a single blank is used.
            w.Blanks(c.wideSystemFields ? 15 : 1);
            break;
        case 'D':
        case 'T':
        case 'X':
            w.Blank().Char(f).Blank().Padded(DateTimeText(MyDateTime::Unpack(cell), f), 20).Blank().Text(F8);
            w.Blanks(c.wideSystemFields ? 3 : 1);
            break;
        case 'S':
            w.Text(" S ").Padded(text, 30).Blanks(2);
            break;
        case 'I':
            w.Text(" I ").Real(number).Blank().Text(F8).Blank();
            break;
        default:
            w.Blanks(2).Real(number).Blank().Text(F8).Blank();
            break;
        }
        // Every format ends the line the same way: wcount, wftype, and the expression.
        w.Int(wcount).Blank().Int(a.wftype).Blank().Text(a.funct).EndLine();
        WriteWorksheet(w, a, c);
    }
}

int ReadSystemAttributes(TTextReader& r, TEntityClass& SystemDef, TSystemValues& values, int v,
                         const CivilTime& today) {
    const TVersionCaps& c = VersionCaps(v);
    TEntityType& et = SystemDef.Type(1);
    const int count = c.systemAttributes;
    // String values are collected by attribute number 1..35 and compacted into systemstrings only
    // after every attribute is read.
    std::vector<std::string> strings(kSystemAttributes + 1);
    for (int i = 1; i <= count; ++i) {
        TAttrib& a = SystemDef.NewAttribute(1, i);
        TValueCell& cell = values.Systemwide[static_cast<std::size_t>(i)];
        cell = TValueCell{};
        a.atname = std::string(TrimRight(r.ReadChars(kNameLength)));
        if (!c.formatLetters) {
            cell = TValueCell::FromReal(r.ReadReal());
            r.ReadChar();
            r.ReadChars(8);
            a.aformat = 'R';
        } else {
            if (c.aliases) a.SetAlias(r.ReadChars(kAliasLength));
            r.ReadChar();
            const char f = r.ReadChar();
            // A blank or unknown format letter makes the attribute a real.
            a.aformat = f == ' ' || !IsFormatLetter(f) ? 'R' : f;
            switch (a.aformat) {
            case 'C': {
                r.ReadChar();
                std::string chars = r.ReadChars(static_cast<std::size_t>(c.categoryChars));
                chars.resize(8, ' ');
                for (std::size_t k = 0; k < 8; ++k)
                    cell.bytes[k] = static_cast<unsigned char>(chars[k]);
                break;
            }
            case 'D':
            case 'T':
            case 'X':
                cell = ParseFileDate(r.ReadChars(20), a.aformat, today);
                break;
            case 'S':
                r.ReadChar();
                strings[static_cast<std::size_t>(i)] = std::string(TrimRight(r.ReadChars(30)));
                break;
            default:
                cell = TValueCell::FromReal(r.ReadReal());
                break;
            }
        }
        a.wcount = r.ReadInteger();
        a.wftype = r.ReadInteger();
        r.ReadChar();
        a.funct = r.ReadLine(kFunctLength);
        // An unnamed attribute is treated as real whatever letter it carried.
        if (a.atname.empty()) a.aformat = 'R';
        if (a.wcount < 0 || r.Failed() || r.EndSeen()) return fsReadError;
        if (int st = ReadWorksheet(r, a, c); st != fsOk) return st;
        // A string attribute keeps its value only in `strings`, so its cell is left zeroed.
        if (a.aformat == 'S') cell = TValueCell{};
    }
    // atcount becomes the highest slot with a named attribute, so unnamed trailing entries do not
    // count. The scan covers all 35 slots, not only those read for this version.
    int last = 0;
    for (int i = 1; i <= kSystemAttributes; ++i)
        if (et.Att(i) && !et.Att(i)->atname.empty()) last = i;
    et.atcount = last;
    SystemDef.ResetStringPosList();
    values.systemstrings.clear();
    // String values are stored in attribute order. For example, if attributes 2 and 5 are strings,
    // systemstrings becomes {strings[2], strings[5]}.
    for (int i = 1; i <= last; ++i)
        if (et.Att(i)->aformat == 'S') values.systemstrings.push_back(strings[static_cast<std::size_t>(i)]);
    return fsOk;
}

} // namespace zr
