#pragma once
// The "Node Entity" dialog without its widgets: a node's type, name, layer, notes and
// polygon orientation, its attribute values through the attribute value dialog, its
// label and symbol format through the Entity Format dialog and its long/lat, all on
// working copies that OK writes to the node in one edit; its two sizes as the working
// copies would give them, and its properties report. Also the attribute value dialog
// opened on a node directly (a right click in Node Open). The "Link Entity" dialog
// does the same for a link.

#include "base/Expected.h"
#include "edit/EntityFormat.h"
#include "edit/LinkElevations.h"
#include "edit/LongLatDialog.h"
#include "edit/PropertyReports.h"
#include "schemaedit/AttributeValues.h"
#include "sketch/SketchPadWindow.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace zr {

// The working values and strings of an element dialog, laid out for one type; they
// follow the type the dialog selects, strings staying with their attribute.
class TWorkingValues {
public:
    TWorkingValues(const TValueSlots& values, const TAttStrings& strings, int type);
    // The attribute value dialog on them for `type` of `schema`.
    std::unique_ptr<TAttributeValuesModel> Model(TSketchPadWindow& w, TEntityClass& schema,
                                                 TValueSubject subject, std::string caption);
    // The element, already of `type`, takes them.
    void Store(TValueSlots& values, TAttStrings& strings, const TEntityClass& schema, int type);
    // The values of expressions 1 and 2 of `criterion` for the element (node or link
    // record) as if it were of `type` (and, for a node, on `layer`) with these values;
    // empty where the criterion has no such expression.
    std::array<std::string, 2> CriterionValues(const TSketchPadWindow& w, const TEntityClass& schema,
                                               int type, const std::string& criterion, const TNode* node,
                                               const TLinkValues* link, int layer) const;

private:
    void Retarget(const TEntityClass& schema, int type);

    TValueArray values_{};
    std::vector<std::string> strings_;
    int type_ = 0;
};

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

    // "Size 1:", "Size 2:": the values of the size expressions 1 and 2 of the selected
    // type, on the selected layer and the working values (recomputed on each call).
    std::array<std::string, 2> Sizes() const;

    // "&Long/Lat": the point dialog on working copies, which OK of this dialog writes.
    TLongLatValues LongLat;
    std::unique_ptr<TLongLatModel> LongLatDialog();

    // The window's node template has neither "&Format" nor "&Properties".
    bool IsTemplate() const;
    // "&Format": the Entity Format dialog on the working copy, which OK of this dialog
    // writes; its OK result goes back into Format.
    TEntityFormat Format;
    std::unique_ptr<TEntityFormatModel> FormatDialog() const;
    // "&Properties": the Node Properties report of the node as it is.
    TPropertiesReport Properties() const;

    // OK: the node takes type, name, layer, notes, orientation, values, strings,
    // format and long/lat/elevation.
    void Ok();

private:
    TSketchPadWindow& w_;
    TNode& node_;
    bool hasPolygon_ = false;
    bool initiallyClockwise_ = true;
    int initialType_ = 0;
    TWorkingValues work_;
};

// The "Link Entity" dialog: a link's type, name and notes, its direction as clicked,
// its midpoint, and its values through the attribute value dialog.
class TLinkDesignationModel {
public:
    // `end` is the link end the node clicked first holds (or the window's link
    // template).
    TLinkDesignationModel(TSketchPadWindow& w, TLink& end);
    static constexpr const char* kCaption = "Link Entity";

    std::vector<std::string> TypeNames() const;
    int Type = 0;
    std::string Name;
    // "A ==> B" when the first node clicked is the A end, else "B ==> A".
    std::string Direction() const { return end_.IsAEnd ? "A ==> B" : "B ==> A"; }
    // "Midpoint": the mean of the two end nodes' positions.
    std::string X, Y;
    std::string Notes;
    bool AttributesEnabled() const;
    std::unique_ptr<TAttributeValuesModel> Attributes(std::string caption = {});
    // "Width 1:", "Width 2:": the values of the width expressions 1 and 2 of the
    // selected type on the working values.
    std::array<std::string, 2> Widths() const;

    // The window's link template has neither "&Format" nor "&Properties".
    bool IsTemplate() const;
    TEntityFormat Format;
    std::unique_ptr<TEntityFormatModel> FormatDialog() const;
    TPropertiesReport Properties() const;
    // "&Elevations": the Link Elevations dialog; its lock is the working copy Lock,
    // which this dialog's OK writes (its interpolation acts at once).
    bool Lock = false;
    std::unique_ptr<TLinkElevationsModel> ElevationsDialog();

    // OK: the link takes type, name, notes, values, strings, format and lock.
    void Ok();

private:
    TSketchPadWindow& w_;
    TLink& end_;
    TLinkValues& rec_;
    TWorkingValues work_;
};

// The attribute value dialog on an element's own values (captioned with its type's
// name): the model's OK, then Apply..., writes them back in one edit. Null when the
// element's type has no attributes.
struct TValuesEdit {
    explicit TValuesEdit(TWorkingValues w) : work(std::move(w)) {}
    TWorkingValues work;
    std::unique_ptr<TAttributeValuesModel> model;
};
std::unique_ptr<TValuesEdit> EditNodeValues(TSketchPadWindow& w, TNode& node);
void ApplyNodeValues(TSketchPadWindow& w, TNode& node, TValuesEdit& edit);
std::unique_ptr<TValuesEdit> EditLinkValues(TSketchPadWindow& w, TLink& end);
void ApplyLinkValues(TSketchPadWindow& w, TLink& end, TValuesEdit& edit);

} // namespace zr
