#pragma once
// The schema definition dialogs without their widgets: the entity definition of node
// and link types, the attribute definition of a type (and of the network-wide class),
// the real and category worksheet definitions and the hints of a categorical
// variable. Each holds working copies; nothing reaches the network before the
// outermost dialog's OK, which applies the new schema to the network in one edit:
// value arrays and string lists of every element and of every view's templates
// follow it, strings staying with their attribute.

#include "base/Expected.h"
#include "schema/EntityClasses.h"
#include "schema/SchemaForms.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace zr {

class TSketchPadWindow;

// "Categorical Variable Hints": one hint per code of a variable, in tabs of ten.
class THintsModel {
public:
    THintsModel(TWorkDef& row, std::string codes);
    static constexpr const char* kCaption = "Categorical Variable Hints";

    const std::string& Codes() const { return codes_; }
    int Tabs() const;
    std::string TabCaption(int tab) const { return HintTabCaption(tab, codes_); }
    // The hint edits, one per code.
    std::vector<std::string> Hints;
    // OK: the variable's hint text becomes the hints joined (stored at once).
    void Ok();

private:
    TWorkDef& row_;
    std::string codes_;
};

// "Real Worksheet": the function, its type and the rows 0..count of an attribute's
// worksheet (the working attribute of the attribute definition).
class TRealWorksheetDefModel {
public:
    TRealWorksheetDefModel(TAttrib& attrib, int count, std::string caption);
    static constexpr const char* kMessageCaption = "Real Worksheet";

    const std::string& Caption() const { return caption_; }
    std::string Function; // "Expression:", at most 50 characters
    int FunctionType = 0; // 0..5, as kWorksheetFunctions lists them
    struct Row {
        std::string name;  // "Variable Name" (row 0 is shown, not edited)
        std::string param; // "Parameter"
        bool invalid = false;
    };
    std::vector<Row> Rows; // rows 0..count

    // OK: stores everything, or fails with "Error in parameter value." (the rows whose
    // parameter is not a number are marked, nothing is stored).
    TExpected<void> Ok();

private:
    TAttrib& attrib_;
    std::string caption_;
};

// The category worksheet definition: names and codes of variables 1..count.
class TCategoryWorksheetDefModel {
public:
    TCategoryWorksheetDefModel(TAttrib& attrib, int count, std::string caption);

    const std::string& Caption() const { return caption_; }
    struct Row {
        std::string name;  // "Name"
        std::string codes; // "Codes"
    };
    std::vector<Row> Rows; // [0] unused; 1..count

    // The tool tip of a codes field: its codes with the hints they have (empty when
    // the variable has none).
    std::string CodesTip(int row) const;
    bool HintsEnabled(int row) const;
    // "&Hints" for a row: its codes as typed now, its hints as stored.
    THintsModel Hints(int row);
    // OK: stores names and codes.
    void Ok();

private:
    TWorkDef& Def(int row) const;

    TAttrib& attrib_;
    std::string caption_;
};

// The attribute definition of one type: a working copy of its attributes 1..count.
class TAttributeDefinitionModel {
public:
    // Edits `type` of `cls` (a working class of the caller) with `count` rows.
    TAttributeDefinitionModel(TEntityClass& cls, int type, int count, bool isSystem);

    // The type's name ("System" for the network-wide class when it has none).
    std::string Caption() const;
    int Count() const { return count_; }
    TShrinkForm Form() const { return {count_, 0, true}; }
    std::string TabCaption(int tab) const { return AttributeTabCaption(tab, count_); }

    struct Row {
        std::string name;  // "Name"
        char format = 'R'; // "Format" letter
        int variables = 0; // "Variables"
        std::string alias; // "Alias"
        TAttrib work;      // the working attribute: its worksheet and function
    };
    // Rows 1..count ([0] unused).
    std::vector<Row> Rows;

    // Choosing a format: the variable count drops to its limit; "String" sets the
    // string-format flag.
    void SetFormat(int row, char format);
    // The variable count, kept within the format's limit.
    void SetVariables(int row, int variables);
    bool VariablesEnabled(int row) const { return MaxVariables(Rows[Index(row)].format) > 0; }
    bool WorksheetEnabled(int row) const;
    bool StringChosen() const { return stringChosen_; }

    // "&Worksheet" for a real or integer row: the definition of rows 0..count.
    TRealWorksheetDefModel RealWorksheet(int row);
    // "&Worksheet" for a category row: variables 1..count.
    TCategoryWorksheetDefModel CategoryWorksheet(int row);

    // OK: the rows go into the class.
    void Ok();

private:
    static std::size_t Index(int row) { return static_cast<std::size_t>(row); }
    TAttrib& WorkWithSheet(int row);

    TEntityClass& cls_;
    int type_;
    int count_;
    bool isSystem_;
    bool stringChosen_ = false;
};

// "Node Entity Definition" / "Link Entity Definition": names, attribute counts and
// aliases of types 1..10. The dialog edits a working copy of the class; OK applies it
// to the network, Cancel leaves the network as it was.
class TEntityDefinitionModel {
public:
    TEntityDefinitionModel(TSketchPadWindow& window, bool nodes);

    std::string Caption() const { return nodes_ ? "Node Entity Definition" : "Link Entity Definition"; }
    struct Row {
        std::string name;
        int count = 0;
        std::string alias;
    };
    std::array<Row, kEntityTypes> Rows{}; // types 1..10

    // Changing a count (0..100) marks that attributes changed.
    void SetCount(int row, int count);
    bool AttributesEnabled(int row) const {
        return row >= 1 && row < kEntityTypes && Rows[Index(row)].count > 0;
    }
    // "&Attributes" for a type, with the count now shown in its row.
    TAttributeDefinitionModel Attributes(int row);
    // The working class the attribute definitions write into.
    TEntityClass& Working() { return *working_; }

    // OK: the rows and the working class become the network's schema.
    void Ok();

private:
    static std::size_t Index(int row) { return static_cast<std::size_t>(row); }

    TSketchPadWindow& window_;
    bool nodes_;
    std::unique_ptr<TEntityClass> working_;
};

// "&System...": the attribute definition of the network-wide class (type 1, always
// 35 rows), applied to the network on OK.
class TSystemDefinitionModel {
public:
    explicit TSystemDefinitionModel(TSketchPadWindow& window);
    TAttributeDefinitionModel& Attributes() { return *attributes_; }
    // OK: the attribute rows go into the class, which the network takes (Apply).
    void Ok();
    // After the attribute definition's own OK: the count of the network-wide
    // attributes becomes the number of consecutive named ones, the network-wide
    // strings follow, and the network is marked changed.
    void Apply();

private:
    TSketchPadWindow& window_;
    std::unique_ptr<TEntityClass> working_;
    std::unique_ptr<TAttributeDefinitionModel> attributes_;
};

// A deep copy of a class that keeps every worksheet row (the plain copy keeps rows
// 0..wcount only).
std::unique_ptr<TEntityClass> CopyWholeClass(const TEntityClass& cls);

// Makes `schema` the network's node (nodes) or link class in one edit that marks the
// network changed and repaints every view: value arrays and string lists of every
// element and of every view's templates are fitted, each string staying with its
// attribute.
void ApplyEntityClass(TSketchPadWindow& window, bool nodes, const TEntityClass& schema);

// Re-lays `strings`, laid out by type `before`, for type `after`: a string stays with
// its attribute number, new string attributes get empty strings.
void RemapStrings(std::vector<std::string>& strings, const TEntityType& before, const TEntityType& after);

// Whether the network-wide attribute values can be edited ("&System Attributes").
bool HasSystemAttributes(const TSketchPadWindow& window);

// The three schemas as text: each named type with its attributes (code, name,
// format, alias, worksheet).
std::string SchemaReport(const TSketchPadWindow& window);

} // namespace zr
