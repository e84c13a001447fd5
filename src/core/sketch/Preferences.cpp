/*
 * Writes and reads the comma-separated preferences string in one fixed field order, so both
 * functions must list the fields identically. Reading pulls fields through a reader that yields 0
 * past the end, then checks or clamps each value before storing it.
 */
#include "sketch/Preferences.h"

#include "base/Numbers.h"
#include "sketch/EditModes.h"

#include <algorithm>

namespace zr {

std::string createprefstring(const TPreferences& p) {
    std::string s;
    auto add = [&](std::int64_t v) {
        s += std::to_string(v);
        s += ',';
    };
    add(p.ZoomState);
    add(p.DarkCursor ? 1 : 0);
    add(p.ShowMargins ? 1 : 0);
    add(p.horzPosition);
    add(p.vertPosition);
    add(p.snapDistance);
    // An unset mode is still written, as noaction, so the field count stays fixed.
    add(p.mode.value_or(noaction));
    for (const TToolBarPlace& b : p.bars) {
        if (b.visible) {
            add(b.row);
            add(b.position);
        } else {
            // A hidden bar takes one field, not two; useprefstring reads a position only after a
            // non-negative row.
            add(-1);
        }
    }
    add(p.autoBackup ? 1 : 0);
    return s;
}

namespace {

// Fields of a preferences string, read one by one; past the end every field is 0.
class TFieldReader {
public:
    explicit TFieldReader(std::string_view text) : text_(text) {}
    std::int64_t Next() {
        const std::size_t comma = text_.find(',', pos_);
        const std::size_t end = comma == std::string_view::npos ? text_.size() : comma;
        std::string_view field = pos_ < text_.size() ? text_.substr(pos_, end - pos_) : std::string_view{};
        // After a trailing comma pos_ stays at the size, so later calls read an empty field and
        // return 0.
        pos_ = end == text_.size() ? end : end + 1;
        const std::optional<std::int64_t> v = ParseInteger(TrimBlanks(field));
        return v.value_or(0);
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

std::int32_t Clamp(std::int64_t v, std::int32_t lo, std::int32_t hi) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, lo, hi));
}

} // namespace

TPreferences useprefstring(std::string_view text) {
    TPreferences p;
    TFieldReader f(text);
    const std::int64_t zoom = f.Next();
    p.ZoomState = zoom >= 1 && zoom <= 18 ? static_cast<std::int32_t>(zoom) : 10;
    p.DarkCursor = f.Next() != 0;
    p.ShowMargins = f.Next() != 0;
    p.horzPosition = Clamp(f.Next(), 0, kLargestScrollPosition);
    p.vertPosition = Clamp(f.Next(), 0, kLargestScrollPosition);
    p.snapDistance = Clamp(f.Next(), 1, 1000);
    const std::int64_t mode = f.Next();
    // The clamp keeps a huge value from overflowing the int cast for ValidMode; otherwise mode
    // stays unset.
    if (ValidMode(static_cast<int>(std::clamp<std::int64_t>(mode, -1, kModeCount))) && mode != noaction &&
        mode != noderestoremode)
        p.mode = static_cast<std::uint8_t>(mode);
    for (TToolBarPlace& b : p.bars) {
        const std::int64_t row = f.Next();
        b.visible = row >= 0;
        if (b.visible) {
            b.row = Clamp(row, 0, kLargestDockRow);
            b.position = Clamp(f.Next(), 0, kLargestDockPosition);
        }
    }
    // Only exactly 1 turns it on, so a short string turns backup off despite the true default.
    p.autoBackup = f.Next() == 1;
    return p;
}

} // namespace zr
