/*
 * Converts between an element's stored label format and the Entity Format dialog's fields.
 * TEntityFormat copies the fields out of a node or link (Of) and back (StoreIn), narrowing each
 * one to its stored width. TEntityFormatModel starts from such a copy, clamps the choice fields
 * into their lists and shows the three typed numbers as text. Each of its choice lists puts
 * "Default" at index 0. Ok parses the typed text and fills Result from the fields only when every
 * number is good.
 */
#include "edit/EntityFormat.h"

#include "base/Numbers.h"
#include "sketch/LabelDialogs.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace zr {

namespace {

constexpr const char* kDefault = "Default";
// Label slots an element may name (slot 11 is the plot title's).
constexpr int kLastLabelSlot = 10;
// Polygon styles an element may name (41 marks the polygon being edited).
constexpr int kLastElementPolygonStyle = 40;

// Narrows a value to a stored byte by clamping, so 300 stores 255 and -4 stores 0.
std::uint8_t Byte(std::int32_t v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

// Does the same for a 16-bit field, so 40000 stores 32767.
std::int16_t Short(std::int32_t v) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
}

// Blanks around the text and one leading '+' are accepted, so " +12 " reads as 12. Text outside
// [low, high] reads as nothing, so "40000" fails as an offset.
std::optional<std::int32_t> ReadWhole(const std::string& text, std::int32_t low, std::int32_t high) {
    std::string_view t = TrimBlanks(text);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    const std::optional<std::int64_t> v = ParseInteger(t);
    if (!v || *v < low || *v > high) return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

} // namespace

TEntityFormat TEntityFormat::Of(const TNode& n) {
    const TElementFormat& f = n.Format();
    return {f.Font,    f.Place,          f.selectlabel,  f.XOffset,
            f.YOffset, f.BitmapOverride, f.PolygonStyle, n.Suppress};
}

TEntityFormat TEntityFormat::Of(const TLinkValues& l) {
    const TElementFormat& f = l.Format();
    return {f.Font, f.Place, f.selectlabel, f.XOffset, f.YOffset, f.BitmapOverride, 0, l.Suppress};
}

namespace {

// The element format this one stands for; a link has no polygon style.
TElementFormat Stored(const TEntityFormat& f, bool node) {
    TElementFormat e;
    e.Font = Byte(f.Font);
    e.Place = Byte(f.Place);
    e.selectlabel = f.selectlabel;
    e.XOffset = Short(f.XOffset);
    e.YOffset = Short(f.YOffset);
    e.BitmapOverride = Byte(f.BitmapOverride);
    // A link stores polygon style 0 whatever the copy holds.
    e.PolygonStyle = node ? Byte(f.PolygonStyle) : std::uint8_t{0};
    return e;
}

} // namespace

void TEntityFormat::StoreIn(TNode& n) const {
    n.SetFormat(Stored(*this, true));
    n.Suppress = Suppress;
}

void TEntityFormat::StoreIn(TLinkValues& l) const {
    l.SetFormat(Stored(*this, false));
    l.Suppress = Suppress;
}

TEntityFormatModel::TEntityFormatModel(const TSketchPadWindow& w, bool node, int type, const TEntityFormat& f)
    : w_(w), node_(node), type_(std::clamp(type, 0, kEntityTypes - 1)) {
    Font = std::clamp(f.Font, 0, kLastLabelSlot);
    Place = std::clamp(f.Place, 0, 7);
    Label = {f.selectlabel[0], f.selectlabel[1]};
    XOffset = std::to_string(f.XOffset);
    YOffset = std::to_string(f.YOffset);
    BitmapOverride = std::to_string(f.BitmapOverride);
    PolygonStyle = std::clamp(f.PolygonStyle, 0, kLastElementPolygonStyle);
    Suppress = f.Suppress;
    // Result starts as the given format, so it holds the element's own values until an Ok
    // succeeds.
    Result = f;
}

std::vector<std::string> TEntityFormatModel::FontChoices() const {
    std::vector<std::string> r{kDefault};
    const auto& names = w_.Settings.Labels.FontNames;
    for (int slot = 1; slot <= kLastLabelSlot; ++slot)
        r.push_back(names[static_cast<std::size_t>(slot)]);
    return r;
}

std::vector<std::string> TEntityFormatModel::PlaceChoices() const {
    std::vector<std::string> r{kDefault};
    for (int p = 1; p <= 7; ++p)
        r.emplace_back(kPlacementNames[static_cast<std::size_t>(p)]);
    return r;
}

std::vector<std::pair<std::int32_t, std::string>> TEntityFormatModel::LabelChoices() const {
    const TEntityClass& schema = node_ ? w_.Document().NodeDef : w_.Document().LinkDef;
    auto r = LabelCodeChoices(schema.Type(type_), node_);
    // An element's code 0 does not mean blank: it takes its type's code.
    r.front().second = kDefault;
    return r;
}

std::vector<std::string> TEntityFormatModel::PolygonStyleChoices() const {
    std::vector<std::string> r{kDefault};
    for (int s = 1; s <= kLastElementPolygonStyle; ++s)
        r.push_back(std::to_string(s));
    return r;
}

std::vector<TError> TEntityFormatModel::Ok() {
    constexpr std::int32_t lo = std::numeric_limits<std::int16_t>::min();
    constexpr std::int32_t hi = std::numeric_limits<std::int16_t>::max();
    const auto x = ReadWhole(XOffset, lo, hi), y = ReadWhole(YOffset, lo, hi);
    const auto bitmap = ReadWhole(BitmapOverride, 0, 255);
    // Invalid is rewritten on every OK, so a field corrected since the last try loses its mark.
    Invalid = {!x, !y, !bitmap};
    // One message for all the bad fields.
    std::string message;
    if (!x || !y) message = "A label offset is a whole number from -32768 to 32767.";
    // For example, a bad Y offset and a bitmap of 300 give a single TError whose text is both
    // sentences joined by a space.
    if (!bitmap)
        message +=
            std::string(message.empty() ? "" : " ") + "The bitmap override is a whole number from 0 to 255.";
    // When any field is bad, Result is left as it was.
    if (!message.empty()) return {TError{0, message}};
    Result.Font = std::clamp(Font, 0, kLastLabelSlot);
    Result.Place = std::clamp(Place, 0, 7);
    // Label codes are narrowed to bytes by clamping, as they are stored.
    Result.selectlabel = {Byte(Label[0]), Byte(Label[1])};
    Result.XOffset = *x;
    Result.YOffset = *y;
    Result.BitmapOverride = *bitmap;
    Result.PolygonStyle = node_ ? std::clamp(PolygonStyle, 0, kLastElementPolygonStyle) : 0;
    Result.Suppress = Suppress;
    return {};
}

} // namespace zr
