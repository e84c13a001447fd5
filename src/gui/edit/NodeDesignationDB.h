#pragma once
// The "Node Entity" dialog: shows a TNodeDesignationModel and forwards what the
// person chooses; "&Attributes" opens the attribute value dialog on the model's
// working values.

#include "base/Messages.h"
#include "edit/NodeDesignation.h"

#include <QDialog>
#include <array>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zr::gui {

class TNodeDesignationDB : public QDialog {
    Q_OBJECT
public:
    TNodeDesignationDB(QWidget* parent, TNodeDesignationModel& model, MessageHost& host,
                       std::string& lastExpression);
    QComboBox* TypeBox() const { return type_; }
    QLineEdit* NameEdit() const { return name_; }
    QComboBox* LayerBox() const { return layer_; }
    QComboBox* OrientationBox() const { return orientation_; }
    QPlainTextEdit* NotesEdit() const { return notes_; }
    QPushButton* AttributesButton() const { return attributes_; }
    // Null for the window's node template.
    QPushButton* FormatButton() const { return format_; }
    QPushButton* PropertiesButton() const { return properties_; }
    QLabel* SizeLabel(int i) const { return sizes_[static_cast<std::size_t>(i != 0)]; }
    void accept() override;

private:
    void Collect();
    void ShowSizes();

    TNodeDesignationModel& model_;
    MessageHost& host_;
    std::string& lastExpression_;
    QComboBox* type_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* layer_ = nullptr;
    std::array<QLabel*, 2> sizes_{};
    QComboBox* orientation_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QPushButton* attributes_ = nullptr;
    QPushButton* format_ = nullptr;
    QPushButton* properties_ = nullptr;
};

// The "Link Entity" dialog over a TLinkDesignationModel.
class TLinkDesignationDB : public QDialog {
    Q_OBJECT
public:
    TLinkDesignationDB(QWidget* parent, TLinkDesignationModel& model, MessageHost& host,
                       std::string& lastExpression);
    QComboBox* TypeBox() const { return type_; }
    QLineEdit* NameEdit() const { return name_; }
    QPushButton* AttributesButton() const { return attributes_; }
    // Null for the window's link template.
    QPushButton* FormatButton() const { return format_; }
    QPushButton* PropertiesButton() const { return properties_; }
    QPushButton* ElevationsButton() const { return elevations_; }
    QLabel* WidthLabel(int i) const { return widths_[static_cast<std::size_t>(i != 0)]; }
    void accept() override;

private:
    void Collect();
    void ShowWidths();

    TLinkDesignationModel& model_;
    MessageHost& host_;
    std::string& lastExpression_;
    QComboBox* type_ = nullptr;
    QLineEdit* name_ = nullptr;
    std::array<QLabel*, 2> widths_{};
    QPlainTextEdit* notes_ = nullptr;
    QPushButton* attributes_ = nullptr;
    QPushButton* format_ = nullptr;
    QPushButton* properties_ = nullptr;
    QPushButton* elevations_ = nullptr;
};

// What a link click opens: "Link Entity", or (attributesOnly) the link's values.
void OpenLinkDialog(QWidget* parent, MessageHost& host, std::string& lastExpression, TSketchPadWindow& w,
                    TLink& end, bool attributesOnly);

// What a node click opens: the "Node Entity" dialog, or (attributesOnly) the
// attribute value dialog of the node's type. OK writes the node in one edit.
void OpenNodeDialog(QWidget* parent, MessageHost& host, std::string& lastExpression, TSketchPadWindow& w,
                    TNode& node, bool attributesOnly);

} // namespace zr::gui
