/*
 * Models for the node and link designation dialogs and for editing an element's attribute values
 * alone. TWorkingValues holds a copy of an element's values and strings together with the type
 * whose layout they follow. When the dialog's selected type changes, the strings are remapped to
 * that type before an attribute dialog edits them or Store writes them back. Each designation
 * model reads label, type, notes, format and similar fields at construction. Its Ok writes them
 * all back in one scoped edit, after SetType has shaped the element for the chosen type.
 */
#include "edit/NodeDesignation.h"

#include "base/Numbers.h"
#include "calc/NetworkEnvironment.h"
#include "edit/LinkOperations.h"
#include "edit/NodeOperations.h"
#include "model/PolygonList.h"
#include "schemaedit/SchemaDefinition.h"
#include "sketch/Widths.h"

#include <algorithm>

namespace zr {

namespace {

std::vector<std::string> StringsOf(const TAttStrings& s) {
    // A plain copy of the element's strings, in the layout of the element's current type.
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < s.Count(); ++i)
        out.emplace_back(s[i]);
    return out;
}

TValueArray ValuesOf(const TValueSlots& v) {
    // Slots beyond kMaxAttributes are dropped; the remaining entries stay value-initialized.
    TValueArray out{};
    for (std::int32_t i = 0; i < v.Count() && i < kMaxAttributes; ++i)
        out[static_cast<std::size_t>(i)] = v[i];
    return out;
}

// Writes values and strings of the element's current type into it.
void StoreValues(TValueSlots& slots, TAttStrings& attStrings, const TEntityType& type,
                 const TValueArray& values, const std::vector<std::string>& strings) {
    // Precondition: the slots must already be sized for the type (SetType runs first in every
    // caller here), and there must be no more slots than entries in values.
    for (std::int32_t i = 0; i < slots.Count(); ++i)
        slots[i] = values[static_cast<std::size_t>(i)];
    // Each string attribute of the type, in order: the edited string or an empty one.
    attStrings.Resize(type.numstrings);
    // Fewer edited strings than the type needs leaves the rest empty, e.g. two edited strings for
    // a type with three give an empty third.
    for (std::int32_t i = 0; i < attStrings.Count(); ++i)
        attStrings[i] =
            static_cast<std::size_t>(i) < strings.size() ? strings[static_cast<std::size_t>(i)] : "";
}

std::vector<std::string> TypeNamesOf(const TEntityClass& schema) {
    std::vector<std::string> names;
    // Covers types 0 through DefinedTypes inclusive, with every '&' removed, e.g. "&Road" becomes
    // "Road".
    for (int t = 0; t <= schema.DefinedTypes(); ++t) {
        std::string n = schema.Type(t).ename;
        n.erase(std::remove(n.begin(), n.end(), '&'), n.end());
        names.push_back(n);
    }
    return names;
}

// The notes one line per "&&"-separated part, and back: every line followed by "&&"
// (a single empty line gives empty notes).
std::string NotesText(std::string_view notes) {
    // "a&&b&&" gives "a\nb": a trailing separator adds no empty line. Text with no separator, such
    // as "a", stays "a".
    std::string text;
    while (!notes.empty()) {
        const std::size_t at = notes.find("&&");
        if (!text.empty()) text += '\n';
        text += notes.substr(0, at);
        if (at == std::string_view::npos) break;
        notes.remove_prefix(at + 2);
    }
    return text;
}

std::string NotesOf(std::string_view text) {
    // "x\n\ny" gives "x&&&&y&&", which NotesText turns back into "x\n\ny". A final newline adds
    // nothing, so "a\n" gives "a&&".
    std::string notes;
    while (!text.empty()) {
        const std::size_t at = text.find('\n');
        notes += std::string(text.substr(0, at)) + "&&";
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + 1);
    }
    return notes;
}

// The network's view of an element, but of the type a dialog has selected.
class TSelectedTypeEnvironment : public TNetworkEnvironment {
public:
    TSelectedTypeEnvironment(const TSketchPadWindow& w, int type)
        : TNetworkEnvironment(w.Document(), w), type_(type) {}
    // Expressions see the type the dialog has selected, not the one the element has stored.
    int EntityType() const override { return type_; }

private:
    int type_;
};

} // namespace

// The type is clamped into 0..kEntityTypes-1; the strings stay in the layout of the type passed
// in.
TWorkingValues::TWorkingValues(const TValueSlots& values, const TAttStrings& strings, int type)
    : values_(ValuesOf(values)), strings_(StringsOf(strings)), type_(std::clamp(type, 0, kEntityTypes - 1)) {}

void TWorkingValues::Retarget(const TEntityClass& schema, int type) {
    const int t = std::clamp(type, 0, kEntityTypes - 1);
    // Same type: nothing to remap. Otherwise the strings move from the current type's layout to
    // the new one's.
    if (t == type_) return;
    RemapStrings(strings_, schema.Type(type_), schema.Type(t));
    type_ = t;
}

std::unique_ptr<TAttributeValuesModel> TWorkingValues::Model(TSketchPadWindow& w, TEntityClass& schema,
                                                             TValueSubject subject, std::string caption) {
    // Retargets first, so the attribute dialog edits the strings in the layout of the subject's
    // type. With no caption given, the type's name is used, '&' characters included.
    Retarget(schema, subject.type);
    subject.schema = &schema;
    subject.type = type_;
    if (caption.empty()) caption = schema.Type(type_).ename;
    return std::make_unique<TAttributeValuesModel>(w, subject, values_, strings_, std::move(caption));
}

std::array<std::string, 2> TWorkingValues::CriterionValues(const TSketchPadWindow& w,
                                                           const TEntityClass& schema, int type,
                                                           const std::string& criterion, const TNode* node,
                                                           const TLinkValues* link, int layer) const {
    std::array<std::string, 2> out;
    std::vector<std::string> parts = SplitCriterion(criterion);
    // An empty criterion gives two empty strings; a single part leaves the second string empty.
    if (parts.empty()) return out;
    const int t = std::clamp(type, 0, kEntityTypes - 1);
    const TEntityType& et = schema.Type(t);
    TSelectedTypeEnvironment env(w, t);
    if (node)
        env.SetNode(node);
    else
        env.SetLink(link);
    ExpressionValues values{};
    values.LoadAttributes(et, values_.data(), std::clamp(et.atcount, 0, kMaxAttributes));
    // For nodes, value slot 0 carries the layer (1-10).
    if (node) values.SetReal(0, layer);
    // The strings as the selected type lays them out.
    std::vector<std::string> laid = strings_;
    if (t != type_) RemapStrings(laid, schema.Type(type_), et);
    ExpressionStrings strings{};
    // Attribute numbers start at 1; each string attribute takes the string at its stringloc, and a
    // stringloc past the strings is skipped.
    for (int i = 1; i <= std::clamp(et.atcount, 0, kMaxAttributes); ++i) {
        const TAttrib* a = et.Att(i);
        if (a && a->aformat == 'S' && static_cast<std::size_t>(a->stringloc) < laid.size())
            strings[static_cast<std::size_t>(i)] = laid[static_cast<std::size_t>(a->stringloc)];
    }
    for (std::size_t k = 0; k < out.size() && k < parts.size(); ++k) {
        // A failed evaluation shows what it gave, as a label of the expression does.
        const ExpressionResult r = EvaluateExpression(parts[k], values, env, &strings);
        out[k] = FormatGeneral(r.value, 15);
    }
    return out;
}

void TWorkingValues::Store(TValueSlots& values, TAttStrings& strings, const TEntityClass& schema, int type) {
    // Retargets to the final type before writing, so strings land where that type expects them.
    Retarget(schema, type);
    StoreValues(values, strings, schema.Type(type_), values_, strings_);
}

TNodeDesignationModel::TNodeDesignationModel(TSketchPadWindow& w, TNode& node)
    : w_(w), node_(node), work_(node.NValue, node.AttString, node.NType) {
    const TEntityClass& schema = w_.Document().NodeDef;
    // A stored type beyond the defined ones is shown as type 0.
    Type = node_.NType <= schema.DefinedTypes() ? node_.NType : 0;
    initialType_ = Type;
    Name = node_.alabel.str();
    // Layers are stored as 1-10 and shown as indices 0-9.
    Layer = std::clamp<int>(node_.Layer, 1, 10) - 1;
    X = FormatGeneral(node_.xreal, 15);
    Y = FormatGeneral(node_.yreal, 15);
    hasPolygon_ = node_.PolygonCount() > 0;
    // The initial direction is kept, so Ok reverses the polygon only when the user changed it.
    initiallyClockwise_ = Clockwise = node_.PolygonIsClockwise();
    Notes = NotesText(node_.Notes());
    // Working copies, edited through LongLatDialog without touching the node until Ok.
    LongLat = {node_.long_, node_.lat, node_.elev, node_.IsFeature};
    Format = TEntityFormat::Of(node_);
}

std::array<std::string, 2> TNodeDesignationModel::Sizes() const {
    const int type = std::clamp(Type, 0, kEntityTypes - 1);
    // Evaluates the node criterion of the selected type, with the layer passed back as 1-10.
    return work_.CriterionValues(w_, w_.Document().NodeDef, type,
                                 w_.Settings.wd.nodecriterion[static_cast<std::size_t>(type)], &node_,
                                 nullptr, std::clamp(Layer, 0, 9) + 1);
}

bool TNodeDesignationModel::IsTemplate() const {
    return &node_ == &w_.Templates.InitialNode;
}

std::unique_ptr<TEntityFormatModel> TNodeDesignationModel::FormatDialog() const {
    return std::make_unique<TEntityFormatModel>(w_, true, Type, Format);
}

TPropertiesReport TNodeDesignationModel::Properties() const {
    return TPropertiesReport::ForNode(w_, node_);
}

std::unique_ptr<TLongLatModel> TNodeDesignationModel::LongLatDialog() {
    // Built with apply off, so its OK fills Result and leaves the node alone; Load shows the
    // working copies instead of the node's stored values.
    auto m = std::make_unique<TLongLatModel>(w_, node_, false);
    m->Load(LongLat);
    return m;
}

std::vector<std::string> TNodeDesignationModel::TypeNames() const {
    return TypeNamesOf(w_.Document().NodeDef);
}

std::vector<std::string> TNodeDesignationModel::LayerNames() const {
    std::vector<std::string> names;
    for (int l = 1; l <= 10; ++l) {
        // Layer names are indexed 1-10; an unnamed layer shows as, e.g., "Layer 3".
        const std::string& n = w_.Settings.layernames[static_cast<std::size_t>(l)];
        names.push_back(n.empty() ? "Layer " + std::to_string(l) : n);
    }
    return names;
}

bool TNodeDesignationModel::AttributesEnabled() const {
    const TEntityClass& schema = w_.Document().NodeDef;
    if (Type < 0 || Type >= kEntityTypes || schema.Type(Type).atcount <= 0) return false;
    // Stays disabled only when both the selected and the initial type are 0.
    return Type != 0 || initialType_ != 0 || Type != initialType_;
}

std::unique_ptr<TAttributeValuesModel> TNodeDesignationModel::Attributes(std::string caption) {
    // The subject gets the layer in stored form (1-10).
    return work_.Model(w_, w_.Document().NodeDef, {nullptr, Type, &node_, nullptr, Name, Layer + 1},
                       std::move(caption));
}

void TNodeDesignationModel::Ok() {
    TNetworkDocument& doc = w_.Document();
    TScopedEdit edit(doc);
    edit.Name("Node Designation");
    // A window's template is no part of the network.
    if (THashEntry* cell = doc.Hash.CellOf(node_); cell && cell->NodeList.IndexOf(&node_) >= 0) edit.Around(node_);
    // Damage is recorded for the old position and polygon before anything changes, and again after
    // a reversal or rectangle update.
    edit.Damage(TRect::Point(node_.x_cent, node_.y_cent));
    edit.Damage(node_.PolygonRect());
    const int type = std::clamp(Type, 0, kEntityTypes - 1);
    // SetType shapes the node for the type before Store writes values and strings into it.
    SetType(node_, type, doc.NodeDef);
    work_.Store(node_.NValue, node_.AttString, doc.NodeDef, type);
    node_.alabel = Name;
    node_.Layer = static_cast<std::uint8_t>(std::clamp(Layer, 0, 9) + 1);
    node_.SetNotes(NotesOf(Notes));
    node_.long_ = LongLat.long_;
    node_.lat = LongLat.lat;
    node_.elev = LongLat.elev;
    node_.IsFeature = LongLat.feature;
    Format.StoreIn(node_);
    // Label counts are taken only after the new label is set.
    doc.Counts.NodeLabels.Take(node_);
    if (THashEntry* cell = doc.Hash.CellOf(node_)) cell->updatelonglat(node_);
    if (hasPolygon_ && Clockwise != initiallyClockwise_) node_.ReversePolygon();
    // A reversed or changed polygon needs its rectangle updated in the hash before the final
    // damage.
    if (hasPolygon_) node_.UpdateRectangle(doc.Hash);
    edit.Damage(node_.PolygonRect());
}

std::unique_ptr<TValuesEdit> EditNodeValues(TSketchPadWindow& w, TNode& node) {
    TEntityClass& schema = w.Document().NodeDef;
    // No values edit for a type without attributes; the caller gets null.
    if (schema.Type(std::clamp<int>(node.NType, 0, kEntityTypes - 1)).atcount <= 0) return nullptr;
    // The TValuesEdit owns both the working copy and the model built on it; the subject's layer is
    // the stored 1-10 value.
    auto e = std::make_unique<TValuesEdit>(TWorkingValues(node.NValue, node.AttString, node.NType));
    e->model =
        e->work.Model(w, schema, {nullptr, node.NType, &node, nullptr, node.alabel.str(), node.Layer}, {});
    return e;
}

void ApplyNodeValues(TSketchPadWindow& w, TNode& node, TValuesEdit& e) {
    TNetworkDocument& doc = w.Document();
    TScopedEdit edit(doc);
    edit.Name("Node Values");
    if (THashEntry* cell = doc.Hash.CellOf(node); cell && cell->NodeList.IndexOf(&node) >= 0) edit.Around(node);
    edit.Damage(TRect::Point(node.x_cent, node.y_cent));
    // The type stays as it is; as in Ok, SetType runs with it ahead of Store.
    SetType(node, node.NType, doc.NodeDef);
    e.work.Store(node.NValue, node.AttString, doc.NodeDef, node.NType);
}

// ---- links ------------------------------------------------------------------------------------------

TLinkDesignationModel::TLinkDesignationModel(TSketchPadWindow& w, TLink& end)
    : w_(w), end_(end), rec_(*end.LinkData), work_(rec_.LValue, rec_.AttString, rec_.LType) {
    // A stored type beyond the defined ones shows as 0. X and Y are the midpoint of the end nodes,
    // e.g. ends at x 10 and 30 give "20", or "0" when the record lacks an end.
    const TEntityClass& schema = w_.Document().LinkDef;
    Type = rec_.LType <= schema.DefinedTypes() ? rec_.LType : 0;
    Name = rec_.alabel.str();
    X = rec_.AEnd && rec_.BEnd ? FormatGeneral((rec_.AEnd->xreal + rec_.BEnd->xreal) / 2, 15) : "0";
    Y = rec_.AEnd && rec_.BEnd ? FormatGeneral((rec_.AEnd->yreal + rec_.BEnd->yreal) / 2, 15) : "0";
    Notes = NotesText(rec_.Notes());
    Format = TEntityFormat::Of(rec_);
    Lock = rec_.IsFeature;
}

std::array<std::string, 2> TLinkDesignationModel::Widths() const {
    const int type = std::clamp(Type, 0, kEntityTypes - 1);
    // Links always evaluate their criterion at layer 1.
    return work_.CriterionValues(w_, w_.Document().LinkDef, type,
                                 w_.Settings.wd.linkcriterion[static_cast<std::size_t>(type)], nullptr, &rec_,
                                 1);
}

bool TLinkDesignationModel::IsTemplate() const {
    return &end_ == &w_.Templates.InitialLink;
}

std::unique_ptr<TEntityFormatModel> TLinkDesignationModel::FormatDialog() const {
    return std::make_unique<TEntityFormatModel>(w_, false, Type, Format);
}

TPropertiesReport TLinkDesignationModel::Properties() const {
    return TPropertiesReport::ForLink(w_, end_);
}

std::unique_ptr<TLinkElevationsModel> TLinkDesignationModel::ElevationsDialog() {
    return std::make_unique<TLinkElevationsModel>(w_, rec_, Lock);
}

std::vector<std::string> TLinkDesignationModel::TypeNames() const {
    return TypeNamesOf(w_.Document().LinkDef);
}

bool TLinkDesignationModel::AttributesEnabled() const {
    // Unlike nodes, type 0 enables the attributes whenever it has any.
    return Type >= 0 && Type < kEntityTypes && w_.Document().LinkDef.Type(Type).atcount > 0;
}

std::unique_ptr<TAttributeValuesModel> TLinkDesignationModel::Attributes(std::string caption) {
    return work_.Model(w_, w_.Document().LinkDef, {nullptr, Type, nullptr, &end_, Name, 1},
                       std::move(caption));
}

void TLinkDesignationModel::Ok() {
    TNetworkDocument& doc = w_.Document();
    TScopedEdit edit(doc);
    edit.Name("Link Designation");
    // The window's link template has no ends.
    if (rec_.AEnd && rec_.BEnd) {
        edit.Around(rec_);
        edit.Damage(rec_.Bounds());
    }
    const int type = std::clamp(Type, 0, kEntityTypes - 1);
    // SetType runs before Store, so the slots match the chosen type.
    SetType(rec_, type, doc.LinkDef);
    work_.Store(rec_.LValue, rec_.AttString, doc.LinkDef, type);
    rec_.alabel = Name;
    rec_.SetNotes(NotesOf(Notes));
    Format.StoreIn(rec_);
    // Label counts are taken after the new label is set.
    doc.Counts.LinkLabels.Take(rec_);
    rec_.IsFeature = Lock;
}

std::unique_ptr<TValuesEdit> EditLinkValues(TSketchPadWindow& w, TLink& end) {
    TEntityClass& schema = w.Document().LinkDef;
    TLinkValues& rec = *end.LinkData;
    // No values edit for a type without attributes; the caller gets null.
    if (schema.Type(std::clamp<int>(rec.LType, 0, kEntityTypes - 1)).atcount <= 0) return nullptr;
    auto e = std::make_unique<TValuesEdit>(TWorkingValues(rec.LValue, rec.AttString, rec.LType));
    e->model = e->work.Model(w, schema, {nullptr, rec.LType, nullptr, &end, rec.alabel.str(), 1}, {});
    return e;
}

void ApplyLinkValues(TSketchPadWindow& w, TLink& end, TValuesEdit& e) {
    TNetworkDocument& doc = w.Document();
    TLinkValues& rec = *end.LinkData;
    TScopedEdit edit(doc);
    edit.Name("Link Values");
    // Only a link with both ends is wrapped in the edit; the type is kept, and SetType runs with
    // it before Store.
    if (rec.AEnd && rec.BEnd) edit.Around(rec);
    edit.Damage(rec.Bounds());
    SetType(rec, rec.LType, doc.LinkDef);
    e.work.Store(rec.LValue, rec.AttString, doc.LinkDef, rec.LType);
}

} // namespace zr
