#pragma once
// The "Entity Format" dialog without its widgets: how one node's or link's label is
// made and placed (font slot, placement, the two label codes, the offsets), the symbol
// or texture that replaces its type's, a node's polygon style, and whether its label is
// suppressed. It edits a copy that the element's designation dialog holds; that
// dialog's OK writes it to the element.

#include "base/Expected.h"
#include "sketch/SketchPadWindow.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zr {

// An element's own format fields, as stored (0 everywhere: the type's or the
// window's defaults).
struct TEntityFormat {
    std::int32_t Font = 0;
    std::int32_t Place = 0;
    entitylabelarray selectlabel{};
    std::int32_t XOffset = 0, YOffset = 0;
    std::int32_t BitmapOverride = 0;
    std::int32_t PolygonStyle = 0; // nodes only
    bool Suppress = false;

    static TEntityFormat Of(const TNode& node);
    static TEntityFormat Of(const TLinkValues& link);
    void StoreIn(TNode& node) const;
    void StoreIn(TLinkValues& link) const;
    bool operator==(const TEntityFormat&) const = default;
};

class TEntityFormatModel {
public:
    // `type` is the type the designation dialog has selected: its attributes are the
    // label codes offered.
    TEntityFormatModel(const TSketchPadWindow& w, bool node, int type, const TEntityFormat& format);
    static constexpr const char* kCaption = "Entity Format";
    static constexpr const char* kMessageCaption = "Entity Format";

    bool IsNode() const { return node_; }
    // "Font:": "Default" (the type's font) for 0, then the label slots 1..10 by name.
    std::vector<std::string> FontChoices() const;
    // "Place:": "Default" (the window's placement) for 0, then the seven placements.
    std::vector<std::string> PlaceChoices() const;
    // "1st Label:", "2nd Label:": "Default" (the type's code) for 0, the selected
    // type's attributes, then the special codes of nodes or links.
    std::vector<std::pair<std::int32_t, std::string>> LabelChoices() const;
    // "Polygon Style:" (nodes): "Default" (the type's style) for 0, then styles 1..40.
    std::vector<std::string> PolygonStyleChoices() const;

    // The fields. The three numbers are typed: "X Offset:", "Y Offset:" (network
    // units, -32768..32767) and "Bitmap Override:" (0..255, 0 none).
    std::int32_t Font = 0;
    std::int32_t Place = 0;
    std::array<std::int32_t, 2> Label{};
    std::string XOffset, YOffset, BitmapOverride;
    std::int32_t PolygonStyle = 0;
    bool Suppress = false;
    // Which of the three typed fields OK found bad (X offset, Y offset, bitmap).
    std::array<bool, 3> Invalid{};

    // OK: reads the typed fields; when all are good Result holds the format and the
    // list is empty, otherwise it holds the messages to show and the dialog stays.
    std::vector<TError> Ok();
    TEntityFormat Result;

private:
    const TSketchPadWindow& w_;
    bool node_;
    int type_;
};

} // namespace zr
