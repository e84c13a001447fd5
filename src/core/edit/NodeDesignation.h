#pragma once
// The "Node Entity" dialog without its widgets: a node's type, name, layer, notes and
// polygon orientation, and its attribute values through the attribute value dialog,
// all on working copies that OK writes to the node in one edit. Also the attribute
// value dialog opened on a node directly (a right click in Node Open).

#include "base/Expected.h"
#include "schemaedit/AttributeValues.h"
#include "sketch/SketchPadWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace zr {

class TNodeDesignationModel {
public:
    TNodeDesignationModel(TSketchPadWindow& w, TNode& node);
    static constexpr const char* kCaption = "Node Entity";

    // "Node Type:": the node schema's types 0..n by name ("&" removed); the selected
    // one is the node's type (0 when it is beyond the list).
    std::vector<std::string> TypeNames() const;
    int Type = 0;
    std::string Name;
    // "Layer:": the window's ten layer names; the selected index is Layer - 1.
    std::vector<std::string> LayerNames() const;
    int Layer = 0;
    // "Location:" (read only).
    std::string X, Y;
    // The orientation list shows only for a node that owns a polygon.
    bool HasPolygon() const { return hasPolygon_; }
    bool Clockwise = true;
    // The notes, one line per "&&"-separated part.
    std::string Notes;

    // "&Attributes": enabled when the selected type has attributes (and, until the
    // type is changed, when the node has a type).
    bool AttributesEnabled() const;
    // The attribute value dialog on the working values of the selected type.
    std::unique_ptr<TAttributeValuesModel> Attributes(std::string caption = {});

    // OK: the node takes type, name, layer, notes, orientation, values and strings.
    void Ok();

private:
    TSketchPadWindow& w_;
    TNode& node_;
    bool hasPolygon_ = false;
    bool initiallyClockwise_ = true;
    int initialType_ = 0;
    // The working values and strings, laid out for `workType_`.
    TValueArray values_{};
    std::vector<std::string> strings_;
    int workType_ = 0;
};

// The attribute value dialog on a node's own values (captioned with its type's name);
// OK of the returned model's Ok, then ApplyNodeValues, writes them back. Null when the
// node's type has no attributes.
struct TNodeValuesEdit {
    TValueArray values{};
    std::vector<std::string> strings;
    std::unique_ptr<TAttributeValuesModel> model;
};
std::unique_ptr<TNodeValuesEdit> EditNodeValues(TSketchPadWindow& w, TNode& node);
void ApplyNodeValues(TSketchPadWindow& w, TNode& node, const TNodeValuesEdit& edit);

} // namespace zr
