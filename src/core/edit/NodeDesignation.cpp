#include "edit/NodeDesignation.h"

#include "base/Numbers.h"
#include "edit/NodeOperations.h"
#include "model/PolygonList.h"
#include "schemaedit/SchemaDefinition.h"

#include <algorithm>

namespace zr {

namespace {

std::vector<std::string> StringsOf(const TAttStrings& s) {
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < s.Count(); ++i)
        out.push_back(s[i]);
    return out;
}

TValueArray ValuesOf(const TValueSlots& v) {
    TValueArray out{};
    for (std::int32_t i = 0; i < v.Count() && i < kMaxAttributes; ++i)
        out[static_cast<std::size_t>(i)] = v[i];
    return out;
}

// Writes values and strings of the node's current type into it.
void StoreValues(TNode& node, const TEntityType& type, const TValueArray& values,
                 const std::vector<std::string>& strings) {
    for (std::int32_t i = 0; i < node.NValue.Count(); ++i)
        node.NValue[i] = values[static_cast<std::size_t>(i)];
    // Each string attribute of the type, in order: the edited string or an empty one.
    node.AttString.Resize(type.numstrings);
    for (std::int32_t i = 0; i < node.AttString.Count(); ++i)
        node.AttString[i] =
            static_cast<std::size_t>(i) < strings.size() ? strings[static_cast<std::size_t>(i)] : "";
}

} // namespace

TNodeDesignationModel::TNodeDesignationModel(TSketchPadWindow& w, TNode& node) : w_(w), node_(node) {
    const TEntityClass& schema = w_.Document().NodeDef;
    Type = node_.NType <= schema.DefinedTypes() ? node_.NType : 0;
    initialType_ = Type;
    Name = node_.alabel.str();
    Layer = std::clamp<int>(node_.Layer, 1, 10) - 1;
    X = FormatGeneral(node_.xreal, 15);
    Y = FormatGeneral(node_.yreal, 15);
    hasPolygon_ = node_.PolygonCount() > 0;
    initiallyClockwise_ = Clockwise = node_.PolygonIsClockwise();
    std::string_view notes = node_.notes.view();
    while (!notes.empty()) {
        const std::size_t at = notes.find("&&");
        if (!Notes.empty()) Notes += '\n';
        Notes += notes.substr(0, at);
        if (at == std::string_view::npos) break;
        notes.remove_prefix(at + 2);
    }
    values_ = ValuesOf(node_.NValue);
    strings_ = StringsOf(node_.AttString);
    workType_ = std::clamp<int>(node_.NType, 0, kEntityTypes - 1);
}

std::vector<std::string> TNodeDesignationModel::TypeNames() const {
    const TEntityClass& schema = w_.Document().NodeDef;
    std::vector<std::string> names;
    for (int t = 0; t <= schema.DefinedTypes(); ++t) {
        std::string n = schema.Type(t).ename;
        n.erase(std::remove(n.begin(), n.end(), '&'), n.end());
        names.push_back(n);
    }
    return names;
}

std::vector<std::string> TNodeDesignationModel::LayerNames() const {
    std::vector<std::string> names;
    for (int l = 1; l <= 10; ++l) {
        const std::string& n = w_.Settings.layernames[static_cast<std::size_t>(l)];
        names.push_back(n.empty() ? "Layer " + std::to_string(l) : n);
    }
    return names;
}

bool TNodeDesignationModel::AttributesEnabled() const {
    const TEntityClass& schema = w_.Document().NodeDef;
    if (Type < 0 || Type >= kEntityTypes || schema.Type(Type).atcount <= 0) return false;
    return Type != 0 || initialType_ != 0 || Type != initialType_;
}

std::unique_ptr<TAttributeValuesModel> TNodeDesignationModel::Attributes(std::string caption) {
    TEntityClass& schema = w_.Document().NodeDef;
    const int type = std::clamp(Type, 0, kEntityTypes - 1);
    if (type != workType_) {
        RemapStrings(strings_, schema.Type(workType_), schema.Type(type));
        workType_ = type;
    }
    TValueSubject subject{&schema, type, &node_, nullptr, Name, Layer + 1};
    if (caption.empty()) caption = schema.Type(type).ename;
    return std::make_unique<TAttributeValuesModel>(w_, subject, values_, strings_, caption);
}

void TNodeDesignationModel::Ok() {
    TNetworkDocument& doc = w_.Document();
    TScopedEdit edit(doc);
    edit.Damage(TRect::Point(node_.x_cent, node_.y_cent));
    edit.Damage(node_.PolygonRectangle);
    const int type = std::clamp(Type, 0, kEntityTypes - 1);
    if (type != workType_) {
        RemapStrings(strings_, doc.NodeDef.Type(workType_), doc.NodeDef.Type(type));
        workType_ = type;
    }
    SetType(node_, type, doc.NodeDef);
    StoreValues(node_, doc.NodeDef.Type(type), values_, strings_);
    node_.alabel = Name;
    node_.Layer = static_cast<std::uint8_t>(std::clamp(Layer, 0, 9) + 1);
    std::string notes;
    std::string_view rest = Notes;
    while (!rest.empty()) {
        const std::size_t at = rest.find('\n');
        notes += std::string(rest.substr(0, at)) + "&&";
        if (at == std::string_view::npos) break;
        rest.remove_prefix(at + 1);
    }
    node_.notes = notes;
    if (hasPolygon_ && Clockwise != initiallyClockwise_) node_.ReversePolygon();
    if (hasPolygon_) node_.UpdateRectangle(doc.Hash);
    edit.Damage(node_.PolygonRectangle);
}

std::unique_ptr<TNodeValuesEdit> EditNodeValues(TSketchPadWindow& w, TNode& node) {
    TEntityClass& schema = w.Document().NodeDef;
    const int type = std::clamp<int>(node.NType, 0, kEntityTypes - 1);
    if (schema.Type(type).atcount <= 0) return nullptr;
    auto e = std::make_unique<TNodeValuesEdit>();
    e->values = ValuesOf(node.NValue);
    e->strings = StringsOf(node.AttString);
    TValueSubject subject{&schema, type, &node, nullptr, node.alabel.str(), node.Layer};
    e->model =
        std::make_unique<TAttributeValuesModel>(w, subject, e->values, e->strings, schema.Type(type).ename);
    return e;
}

void ApplyNodeValues(TSketchPadWindow& w, TNode& node, const TNodeValuesEdit& e) {
    TNetworkDocument& doc = w.Document();
    TScopedEdit edit(doc);
    edit.Damage(TRect::Point(node.x_cent, node.y_cent));
    SetType(node, node.NType, doc.NodeDef);
    StoreValues(node, doc.NodeDef.Type(std::clamp<int>(node.NType, 0, kEntityTypes - 1)), e.values,
                e.strings);
}

} // namespace zr
