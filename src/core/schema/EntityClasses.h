#pragma once
// The schema of a network: entity classes (node types, link types and the
// network-wide attributes), their attributes and worksheets, and the encodings of
// attribute values.
//
// Every attribute value is an 8-byte cell: a 64-bit real for real and integer
// attributes, eight category characters for categories, a packed MyDateTime for
// dates and times. Cells are raw bytes; a date or category is never passed through
// floating-point arithmetic.

#include <array>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zr {

constexpr int kEntityTypes = 11;      // types 0..10; 0 is the undefined type
constexpr int kMaxAttributes = 100;   // attributes 1..100 per type
constexpr int kMaxWorksheetRows = 10; // worksheet variables 1..10 (row 0 reserved)
constexpr int kMaxCategoryVars = 8;
constexpr int kSystemAttributes = 35;
constexpr std::size_t kNameLength = 30;
constexpr std::size_t kAliasLength = 10;
constexpr std::size_t kFunctLength = 50;

// One attribute value: 8 raw bytes.
struct TValueCell {
    std::array<unsigned char, 8> bytes{};

    static TValueCell FromReal(double v) {
        TValueCell c;
        std::memcpy(c.bytes.data(), &v, 8);
        return c;
    }
    double Real() const {
        double v;
        std::memcpy(&v, bytes.data(), 8);
        return v;
    }
    bool operator==(const TValueCell&) const = default;
};
static_assert(sizeof(TValueCell) == 8);

// Attribute formats.
enum class AttrFormat : char {
    Real = 'R',
    Integer = 'I',
    Category = 'C',
    DateTime = 'D',
    Date = 'X',
    Time = 'T',
    String = 'S',
};

// Whether `letter` is one of the seven format letters.
bool IsFormatLetter(char letter);
// The name shown to the user: "Real", "Integer", "Category", "Date,Time", "Date", "Time", "String".
std::string_view FormatName(char letter);
// The order in which the attribute definition list offers the formats.
constexpr std::array<char, 7> kFormatOfferOrder = {'R', 'C', 'I', 'D', 'X', 'T', 'S'};

// A date and time packed into a value cell. Year counts from 1900; 30000 and 255
// mark a missing part.
struct MyDateTime {
    static constexpr std::int16_t kMissingYear = 30000;
    static constexpr std::uint8_t kMissing = 255;

    std::int16_t Year = kMissingYear;
    std::uint8_t Month = kMissing;
    std::uint8_t Day = kMissing;
    std::uint8_t Hour = kMissing;
    std::uint8_t Min = kMissing;
    std::uint8_t Sec = kMissing;
    std::uint8_t MSec = 0;

    // Byte layout of the cell: year (16-bit little-endian), then month, day, hour,
    // minute, second, millisecond.
    TValueCell Pack() const;
    static MyDateTime Unpack(const TValueCell& cell);
    bool operator==(const MyDateTime&) const = default;
};

// Today's date and time, injected where dates are parsed so tests can fix the clock.
struct CivilTime {
    int year = 1900; // full year
    int month = 1;
    int day = 1;
};
using Clock = std::function<CivilTime()>;
Clock SystemClock();

// Date/time text as written in files and shown in editing: month/day/year with the
// full year, then ",h:m:s" when any time part is nonzero (format D); T writes the
// time only, X the date only; a missing part is "?". Other formats give "".
std::string DateTimeText(const MyDateTime& dt, char format);

// Parses date/time text for format D, X or T. Parts that stay missing ("?") are taken
// from `previous`. X leaves the time missing and T the date, so a value read back
// equals the one typed. nullopt for an empty text.
std::optional<MyDateTime> ParseDateTimeText(std::string_view text, char format, const MyDateTime& previous,
                                            const CivilTime& today);

// Two-character attribute codes: A1-A9, Aa-Az (1-35), B1-Bz (36-70), C1-Cu (71-100).
// Network-wide attributes use the block letter S (1-35).
std::string AttributeCode(int attribute, char blockLetter = 0);
// The position character of index 1..35 within its block: 1-9 then a-z.
char PositionChar(int index);
// Index 1..35 of a position character (either case for letters), or 0.
int PositionIndex(char c);
// Attribute number 1..100 of a code (block letter A/B/C in either case), or 0.
int AttributeFromCode(std::string_view code);

struct TWorkDef {
    double param = 0;
    double varab = 0;
    std::string wname;
    std::string subset;
    std::string hint;
    std::uint8_t top = 0;
    std::uint8_t IsAEnd = 0;
};

struct TWorkSheet {
    std::array<TWorkDef, kMaxWorksheetRows + 1> WorkDef{};
    void Init() { WorkDef = {}; }
};

struct TAttrib {
    std::int32_t wcount = 0;
    std::int32_t wftype = 0;
    std::unique_ptr<TWorkSheet> WorkSheet;
    // Search range: reals for real, integer and date/time attributes, the 8 code
    // characters for categories; kept as raw cells so a category range never passes
    // through floating-point arithmetic.
    TValueCell trange{};
    TValueCell brange{};
    std::string trangestr;
    std::string brangestr;
    std::string atname;
    std::string funct;
    char aformat = 'R';
    bool rangeset = false;
    std::uint8_t stringloc = 0;
    std::string Alias;
    std::string AliasUp;

    TAttrib() = default;
    TAttrib(const TAttrib& other);
    TAttrib& operator=(const TAttrib& other);
    TAttrib(TAttrib&&) noexcept = default;
    TAttrib& operator=(TAttrib&&) noexcept = default;

    // Sets the alias with blanks removed, cut to 10 characters, and its capitals.
    void SetAlias(std::string_view alias);
};

struct TEntityType {
    std::int32_t shape = 1;
    std::int32_t ecolor = 1;
    std::int32_t atcount = 0;
    std::array<std::unique_ptr<TAttrib>, kMaxAttributes + 1> Attrib{}; // [1..100]; [0] unused
    std::string ename;
    bool andor = false;
    bool checkrange = false;
    bool hasarrow = false;
    std::array<std::uint8_t, 11> pielist{}; // [1..10]; [0] unused
    std::uint8_t numstrings = 0;
    std::string Alias;

    TEntityType() = default;
    TEntityType(const TEntityType& other);
    TEntityType& operator=(const TEntityType& other);
    TEntityType(TEntityType&&) noexcept = default;
    TEntityType& operator=(TEntityType&&) noexcept = default;

    // The attribute at 1..100, or null.
    TAttrib* Att(int index) const {
        return index >= 1 && index <= kMaxAttributes ? Attrib[static_cast<std::size_t>(index)].get() : nullptr;
    }
    // Format letter of attribute `index`, or 0 when it is not defined.
    char FormatOf(int index) const {
        const TAttrib* a = Att(index);
        return a ? a->aformat : 0;
    }
};

class TEntityClass {
public:
    std::array<TEntityType, kEntityTypes> Classs{};

    TEntityClass() = default;
    TEntityClass(const TEntityClass&) = default; // deep: the members copy their attributes
    TEntityClass& operator=(const TEntityClass&) = default;

    // A deep, independent copy (kept to cancel an edit of the schema).
    std::unique_ptr<TEntityClass> Duplicate() const { return std::make_unique<TEntityClass>(*this); }

    // Number of consecutive named types starting at type 1 (0..10).
    int DefinedTypes() const;

    // For types 1..10, numbers the string attributes in attribute order into their
    // stringloc and sets numstrings. Type 0 is numbered too, since elements of the
    // undefined type also carry values.
    void ResetStringPosList();

    // Creates (or replaces) attribute `index` of `type` with default fields.
    TAttrib& NewAttribute(int type, int index);

    TEntityType& Type(int type) { return Classs[static_cast<std::size_t>(type)]; }
    const TEntityType& Type(int type) const { return Classs[static_cast<std::size_t>(type)]; }
};

// Category values. Byte k of the cell is the code of categorical variable k+1.
// The text shown for a value: its first `wcount` characters (at most 8).
std::string CategoryText(const TValueCell& cell, int wcount);
// Packs typed codes: a code that is not in its variable's subset becomes "?",
// positions after wcount become blanks. Without a worksheet every position up to
// wcount is kept as typed.
TValueCell PackCategory(std::string_view text, const TAttrib& attrib);

// What a real worksheet's bound variables read from the element being edited.
// A variable named "<c>" takes the element's property for code character c:
// 1-9, a-z attribute 1-35; 0 the node's layer; $ the open outline length of the
// node's polygon; @ the node's polygon perimeter or the link's orientation; L the
// link's length; M the node's polygon area.
class WorksheetElement {
public:
    virtual ~WorksheetElement() = default;
    // The property's value, or nullopt when the element has no such property.
    virtual std::optional<double> Property(char code) const = 0;
};

// The code character of a bound variable name "<c>", or 0 for an ordinary name.
char BoundVariableCode(std::string_view wname);

// Fills varab of every bound variable of the attribute's worksheet from `element`.
// Variables whose property the element lacks keep their stored value.
void BindWorksheetVariables(TAttrib& attrib, const WorksheetElement& element);

} // namespace zr
