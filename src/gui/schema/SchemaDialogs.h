#pragma once
// The schema and attribute value dialogs: each shows one core model (working copies
// and validation live there) and forwards what the person types. Rows are listed in
// tabs of ten where the model pages them; the selected row is the one whose field last
// had the focus, and double-clicking a row's field does what its dialog's main button
// does.

#include "base/Messages.h"
#include "schemaedit/AttributeValues.h"
#include "schemaedit/SchemaDefinition.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace zr::gui {

// Remembers which row each field belongs to: focus selects the row, a double-click
// runs the row action.
class TRowFields : public QObject {
    Q_OBJECT
public:
    TRowFields(QObject* parent, std::function<void(int row)> onDoubleClick);
    // Adds a field of `row` (and the line edit inside a spin or combo box).
    void Add(QWidget* field, int row);
    int Selected() const { return selected_; }
    void Select(int row) { selected_ = row; }
    std::function<void(int row)> onSelect;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(int)> onDoubleClick_;
    std::vector<std::pair<QObject*, int>> fields_;
    int selected_ = 1;
};

// Shows each error of a reading in a warning box with `caption`.
void ShowErrors(MessageHost& host, const std::vector<TError>& errors, const char* caption);
// Colours a field red (invalid) or back to normal.
void MarkInvalid(QWidget* field, bool invalid);

// "Categorical Variable Hints".
class THintsDB : public QDialog {
    Q_OBJECT
public:
    THintsDB(QWidget* parent, THintsModel& model);
    QTabWidget* Tabs() const { return tabs_; }
    std::vector<QLineEdit*> Edits() const { return edits_; }
    void accept() override;

private:
    THintsModel& model_;
    QTabWidget* tabs_ = nullptr;
    std::vector<QLineEdit*> edits_;
};

// "Real Worksheet" definition.
class TRealWorksheetDefDB : public QDialog {
    Q_OBJECT
public:
    TRealWorksheetDefDB(QWidget* parent, TRealWorksheetDefModel& model, MessageHost& host);
    QLineEdit* ParamEdit(int row) const { return params_[static_cast<std::size_t>(row)]; }
    QLineEdit* NameEdit(int row) const { return names_[static_cast<std::size_t>(row)]; }
    QComboBox* Types() const { return types_; }
    void accept() override;

private:
    TRealWorksheetDefModel& model_;
    MessageHost& host_;
    QLineEdit* funct_ = nullptr;
    QComboBox* types_ = nullptr;
    std::vector<QLineEdit*> names_, params_;
};

// The category worksheet definition.
class TCategoryWorksheetDefDB : public QDialog {
    Q_OBJECT
public:
    TCategoryWorksheetDefDB(QWidget* parent, TCategoryWorksheetDefModel& model, MessageHost& host);
    QLineEdit* CodesEdit(int row) const { return codes_[static_cast<std::size_t>(row)]; }
    QPushButton* HintsButton() const { return hints_; }
    // The hints dialog of the selected row (tests answer it; null: the real one runs).
    std::function<void(THintsModel&)> runHints;
    void accept() override;

private:
    void Collect();
    void Hints(int row);
    void Refresh();

    TCategoryWorksheetDefModel& model_;
    MessageHost& host_;
    TRowFields* rows_ = nullptr;
    QPushButton* hints_ = nullptr;
    std::vector<QLineEdit*> names_, codes_;
};

// The attribute definition of a type.
class TAttributeDefinitionDB : public QDialog {
    Q_OBJECT
public:
    TAttributeDefinitionDB(QWidget* parent, TAttributeDefinitionModel& model, MessageHost& host);
    QTabWidget* Tabs() const { return tabs_; }
    QComboBox* FormatBox(int row) const { return formats_[static_cast<std::size_t>(row)]; }
    QSpinBox* VariablesBox(int row) const { return variables_[static_cast<std::size_t>(row)]; }
    QLineEdit* NameEdit(int row) const { return names_[static_cast<std::size_t>(row)]; }
    QLineEdit* AliasEdit(int row) const { return aliases_[static_cast<std::size_t>(row)]; }
    QPushButton* WorksheetButton() const { return worksheet_; }
    TRowFields* Rows() const { return rows_; }
    // Runs a worksheet definition (tests answer it; null: the real dialogs run).
    std::function<void(TRealWorksheetDefModel&)> runReal;
    std::function<void(TCategoryWorksheetDefModel&)> runCategory;
    void accept() override;

private:
    void Collect(int row);
    void Worksheet(int row);
    void Refresh();

    TAttributeDefinitionModel& model_;
    MessageHost& host_;
    QTabWidget* tabs_ = nullptr;
    TRowFields* rows_ = nullptr;
    QPushButton* worksheet_ = nullptr;
    std::vector<QLineEdit*> names_, aliases_;
    std::vector<QComboBox*> formats_;
    std::vector<QSpinBox*> variables_;
};

// "Node Entity Definition" / "Link Entity Definition".
class TEntityDefinitionDB : public QDialog {
    Q_OBJECT
public:
    TEntityDefinitionDB(QWidget* parent, TEntityDefinitionModel& model, MessageHost& host);
    QLineEdit* NameEdit(int row) const { return names_[static_cast<std::size_t>(row)]; }
    QSpinBox* CountBox(int row) const { return counts_[static_cast<std::size_t>(row)]; }
    QLineEdit* AliasEdit(int row) const { return aliases_[static_cast<std::size_t>(row)]; }
    QPushButton* AttributesButton() const { return attributes_; }
    TRowFields* Rows() const { return rows_; }
    // Runs the attribute definition of a type (tests answer it; null: the real one).
    std::function<void(TAttributeDefinitionModel&)> runAttributes;
    void accept() override;

private:
    void Collect();
    void Attributes(int row);
    void Refresh();

    TEntityDefinitionModel& model_;
    MessageHost& host_;
    TRowFields* rows_ = nullptr;
    QPushButton* attributes_ = nullptr;
    std::vector<QLineEdit*> names_, aliases_;
    std::vector<QSpinBox*> counts_;
};

// The real worksheet of a value.
class TRealWorkDB : public QDialog {
    Q_OBJECT
public:
    TRealWorkDB(QWidget* parent, TRealWorkModel& model, MessageHost& host);
    QLineEdit* VariableEdit(int k) const { return edits_[static_cast<std::size_t>(k)]; }
    QLineEdit* ResultEdit() const { return result_; }
    double Value() const { return value_; }
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Recompute();

    TRealWorkModel& model_;
    MessageHost& host_;
    std::vector<QLineEdit*> edits_;
    QLineEdit* result_ = nullptr;
    double value_ = 0;
};

// The category pick of a value.
class TCatWorkDB : public QDialog {
    Q_OBJECT
public:
    TCatWorkDB(QWidget* parent, TCatPickModel& model);
    QComboBox* List(int k) const { return lists_[static_cast<std::size_t>(k)]; }
    QLineEdit* ValueField() const { return value_; }

private:
    void Refresh();

    TCatPickModel& model_;
    std::vector<QComboBox*> lists_;
    QLineEdit* value_ = nullptr;
};

// "Date Work Sheet".
class TDateWorkSheetDB : public QDialog {
    Q_OBJECT
public:
    TDateWorkSheetDB(QWidget* parent, TDateWorkModel& model, MessageHost& host);
    QLineEdit* Field(int i) const { return fields_[static_cast<std::size_t>(i)]; }
    MyDateTime Date() const { return date_; }
    void accept() override;

private:
    TDateWorkModel& model_;
    MessageHost& host_;
    std::array<QLineEdit*, 6> fields_{};
    MyDateTime date_;
};

// The attribute value dialog ("Attributes").
class TAttributesDB : public QDialog {
    Q_OBJECT
public:
    // `lastExpression` is the real-number entry's remembered expression.
    TAttributesDB(QWidget* parent, TAttributeValuesModel& model, MessageHost& host,
                  std::string& lastExpression);
    QTabWidget* Tabs() const { return tabs_; }
    QLineEdit* ValueEdit(int row) const { return edits_[static_cast<std::size_t>(row)]; }
    QRadioButton* RowButton(int row) const { return buttons_[static_cast<std::size_t>(row)]; }
    QPushButton* ValueButton() const { return value_; }
    QPushButton* WorksheetButton() const { return worksheet_; }
    TRowFields* Rows() const { return rows_; }
    void accept() override;
    // "&Value" and "&Worksheet" of the selected row.
    void Value();
    void Worksheet();

private:
    // Reads every edit into the model; false (with the messages shown) when one fails.
    bool Read();
    void Collect();
    void ShowRow(int row);
    void Refresh();

    TAttributeValuesModel& model_;
    MessageHost& host_;
    std::string& lastExpression_;
    QTabWidget* tabs_ = nullptr;
    TRowFields* rows_ = nullptr;
    QPushButton* value_ = nullptr;
    QPushButton* worksheet_ = nullptr;
    std::vector<QLineEdit*> edits_;
    std::vector<QRadioButton*> buttons_;
};

// The commands of the Schema menu on a window; true when the network changed.
bool RunEntityDefinition(QWidget* parent, MessageHost& host, TSketchPadWindow& window, bool nodes);
bool RunSystemDefinition(QWidget* parent, MessageHost& host, TSketchPadWindow& window);
bool RunSystemAttributes(QWidget* parent, MessageHost& host, TSketchPadWindow& window,
                         std::string& lastExpression);

} // namespace zr::gui
