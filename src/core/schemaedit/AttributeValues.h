#pragma once
// The attribute value dialogs without their widgets: the values of one element (or of
// the network-wide attributes) as edit texts, the reading of those texts, the
// "&Value" entries, and the worksheets that compute or build a value (real
// worksheet, category pick, date work sheet). The dialog works on working copies; the
// caller's values and strings change only on its OK.

#include "base/Expected.h"
#include "calc/Expression.h"
#include "calc/NetworkEnvironment.h"
#include "schema/EntityClasses.h"
#include "schema/SchemaForms.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace zr {

class TSketchPadWindow;
class TNode;
class TLink;

// Whose values a value dialog edits: a node, a link (either end), or nothing (the
// network-wide attributes, type 1 of the network-wide class).
struct TValueSubject {
    TEntityClass* schema = nullptr;
    int type = 0;
    const TNode* node = nullptr;
    const TLink* link = nullptr;
    // The element's label, which expressions read, and the node's layer.
    std::string label;
    int layer = 1;
};

using TValueArray = std::array<TValueCell, kMaxAttributes>;

// A real worksheet's value dialog: the variables of the attribute's worksheet and the
// result of its function.
class TRealWorkModel {
public:
    // `attrib` is the attribute in the schema itself (OK writes the variables there);
    // `values` the values just read, `element` the subject's element, `env` its
    // expression context.
    TRealWorkModel(TSketchPadWindow& window, const TValueSubject& subject, TAttrib& attrib,
                   const TValueArray& values, const ExpressionEnvironment& env);
    static constexpr const char* kMessageCaption = "Real Worksheet";

    const std::string& Caption() const { return attrib_.atname; }
    int Count() const { return n_; }
    std::vector<std::string> Names; // [1..n]
    std::vector<std::string> Texts; // [1..n]: the variables' values
    double Result() const { return result_; }
    std::string ResultText() const;
    // Recomputes the result from the texts; a text that is not a number leaves it.
    void Recompute();
    // OK: every variable is stored as the worksheet's starting value, and the result
    // is returned; fails with "Error in a variable." when a text is not a number.
    TExpected<double> Ok();

private:
    std::optional<std::array<double, kMaxWorksheetRows + 1>> ReadVariables() const;

    TSketchPadWindow& window_;
    TAttrib& attrib_;
    const ExpressionEnvironment& env_;
    int n_ = 0;
    double result_ = 0;
};

// The category pick dialog: one list of codes per categorical variable.
class TCatPickModel {
public:
    TCatPickModel(const TAttrib& attrib, std::string value);

    const std::string& Caption() const { return attrib_.atname; }
    int Lists() const { return n_; }
    std::string ListName(int k) const;
    // The variable's codes with their hints (empty when it has no hints).
    std::string ListTip(int k) const;
    // "c = hint" for every code of the variable.
    std::vector<std::string> Items(int k) const;
    // The item of the value's code, or -1 when the code is not one of the variable's.
    int Selected(int k) const;
    // The hint of the chosen code.
    std::string ItemTip(int k) const;
    // Choosing an item rebuilds the value.
    void Choose(int k, int item);
    const std::string& Value() const { return value_; }
    std::string Tip() const { return CategoryTip(attrib_, value_); }

private:
    const TWorkDef* Row(int k) const;

    const TAttrib& attrib_;
    int n_ = 0;
    std::string value_;
};

// "Date Work Sheet": the six parts of a date and time.
class TDateWorkModel {
public:
    TDateWorkModel(MyDateTime date, char format, std::string caption);
    static constexpr const char* kTitle = "Date Work Sheet";
    static constexpr const char* kMessageCaption = "Date/Time Worksheet";

    const std::string& Caption() const { return caption_; }
    std::array<std::string, 6> Texts; // month, day, year, hour, minute, second
    std::array<bool, 6> Invalid{};
    bool Enabled(int field) const { return DateFieldEnabled(format_, field); }
    // OK: the date with the fields' parts, or "Error in a variable." with the bad
    // fields marked.
    TExpected<MyDateTime> Ok();

private:
    MyDateTime date_;
    char format_;
    std::string caption_;
};

// The attribute value dialog ("Attributes").
class TAttributeValuesModel {
public:
    // Edits the first atcount values of `values` and the strings of `strings` (by
    // stringloc); both change only on OK.
    TAttributeValuesModel(TSketchPadWindow& window, TValueSubject subject, TValueArray& values,
                          std::vector<std::string>& strings, std::string caption);
    static constexpr const char* kMessageCaption = " Attributes";
    // How long a tool tip stays while the dialog is open, and afterwards (ms).
    static constexpr int kToolTipMs = 10000;
    static constexpr int kNormalToolTipMs = 2500;

    const std::string& Caption() const { return caption_; }
    int Count() const { return count_; }
    TShrinkForm Form() const { return {count_, 0, true}; }
    std::string TabCaption(int tab) const { return AttributeTabCaption(tab, count_); }
    std::string RowName(int row) const;
    // "Alias = " and the alias.
    std::string RowHint(int row) const;
    char Format(int row) const;
    // The edit texts, rows 1..count ([0] unused), and which failed the last reading.
    std::vector<std::string> Texts;
    std::vector<bool> Invalid;
    // The tool tip of a category row's edit (empty for other formats).
    std::string Tip(int row) const;
    bool ValueEnabled(int row) const;
    bool WorksheetEnabled(int row) const;

    // Reads every edit; returns the messages to show, one per failure (empty: all
    // read). Failing rows are marked invalid.
    std::vector<TError> ReadEdits();
    // OK: reads every edit; when all are valid the caller's values and strings take
    // the new ones.
    std::vector<TError> Ok();

    // "&Value" of a real or integer row: what the "Real Number Expression" entry
    // shows and evaluates with (the values just read, the string texts).
    double CurrentReal(int row) const;
    const ExpressionValues& EntryValues() const { return entryValues_; }
    const ExpressionStrings& EntryStrings() const { return entryStrings_; }
    const ExpressionEnvironment& Environment() const { return env_; }
    void SetReal(int row, double v);
    // "&Value" of a category row ("Categorical Variables"): characters that are not
    // codes of their variable fall back to the value's own.
    std::string CurrentCategory(int row) const;
    void SetCategory(int row, std::string_view typed);
    // "&Value" of a string row ("String Edit").
    void SetString(int row, std::string text);

    // "&Worksheet".
    TRealWorkModel RealWork(int row);
    TCatPickModel CatPick(int row) const;
    TDateWorkModel DateWork(int row) const;
    void SetDate(int row, const MyDateTime& date);

private:
    std::size_t At(int row) const { return static_cast<std::size_t>(row); }
    TAttrib* Attribute(int row) const;
    std::string TextOf(int row) const;
    void LoadEntryValues();

    TSketchPadWindow& window_;
    TValueSubject subject_;
    TValueArray& callerValues_;
    std::vector<std::string>& callerStrings_;
    std::string caption_;
    int count_ = 0;
    TValueArray buf_{};
    std::vector<std::string> strings_;
    TNetworkEnvironment env_;
    ExpressionValues entryValues_{};
    ExpressionStrings entryStrings_{};
};

// "&System Attributes": the network-wide values in a value dialog. OK stores them in
// the network and marks it changed.
class TSystemAttributesModel {
public:
    explicit TSystemAttributesModel(TSketchPadWindow& window);
    static constexpr const char* kCaption = "System Attributes";
    TAttributeValuesModel& Values() { return *values_; }
    // OK: reads the values (Values().Ok()), then stores them (Apply).
    std::vector<TError> Ok();
    // After the value dialog's own OK: the network takes the values.
    void Apply();

private:
    TSketchPadWindow& window_;
    TValueArray work_{};
    std::vector<std::string> strings_;
    std::unique_ptr<TAttributeValuesModel> values_;
};

} // namespace zr
