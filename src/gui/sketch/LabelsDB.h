#pragma once
// The label dialogs of the Labels tool bar: "Entity Labels" (from "Node Labels" and
// "Link Labels"), with "Select Label" and "Label Font" as lists to pick from, and
// "Labels Format". Each shows its core model (sketch/LabelDialogs.h) and forwards
// input; OK stores through the model.

#include "sketch/LabelDialogs.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace zr::gui {

// Picks one entry of `items` (the current one selected); nullopt when cancelled.
using ChooseFromList =
    std::function<std::optional<int>(const QString& title, const QStringList& items, int current)>;
std::optional<int> ChooseWithDialog(QWidget* parent, const QString& title, const QStringList& items,
                                    int current);

class TEntityLabelsDB : public QDialog {
    Q_OBJECT
public:
    TEntityLabelsDB(QWidget* parent, TEntityLabelsModel& model);

    QTableWidget* Table() const { return table_; }
    QPushButton* FirstButton() const { return first_; }
    QPushButton* SecondButton() const { return second_; }
    QPushButton* FontButton() const { return font_; }
    // "Select Label" and "Label Font"; tests answer them.
    ChooseFromList choose;

    void accept() override;

private:
    void Edit(int row, int column);
    void Refresh();

    TEntityLabelsModel& model_;
    QTableWidget* table_;
    QPushButton* first_;
    QPushButton* second_;
    QPushButton* font_;
};

class TLabelsFormatDB : public QDialog {
    Q_OBJECT
public:
    TLabelsFormatDB(QWidget* parent, TLabelsFormatModel& model);

    QListWidget* Slots() const { return slots_; }
    QPushButton* SetFontButton() const { return setFont_; }
    QComboBox* NodePosition() const { return nodePosition_; }
    QComboBox* LinkPosition() const { return linkPosition_; }
    QSpinBox* NodeLength() const { return nodeLength_; }
    QSpinBox* LinkLength() const { return linkLength_; }
    QSpinBox* Precision() const { return precision_; }
    QRadioButton* FirstLabel(int position) const { return firstLabel_[static_cast<std::size_t>(position)]; }
    QCheckBox* Opaque() const { return opaque_; }
    QCheckBox* Rotate() const { return rotate_; }
    QCheckBox* Rounded() const { return rounded_; }
    QCheckBox* Suppress() const { return suppress_; }
    // The font dialog for a slot; tests answer it.
    std::function<std::optional<TLabelsFormatModel::TSlotFont>(const TLabelsFormatModel::TSlotFont&)> askFont;

    void accept() override;

protected:
    // Status tips (the face a slot is drawn with) go to the status bar of the window
    // the dialog belongs to.
    bool event(QEvent* e) override;

private:
    void EditSlot(int slot);
    void RefreshSlots();
    void ShowStatus(const QString& text);

    TLabelsFormatModel& model_;
    QListWidget* slots_;
    QPushButton* setFont_;
    QComboBox* nodePosition_;
    QComboBox* linkPosition_;
    QSpinBox* nodeLength_;
    QSpinBox* linkLength_;
    QSpinBox* precision_;
    std::array<QRadioButton*, 3> firstLabel_{};
    QCheckBox* opaque_;
    QCheckBox* rotate_;
    QCheckBox* rounded_;
    QCheckBox* suppress_;
};

// "Node Labels" / "Link Labels" and "Format" on a window; true when OK stored.
bool RunEntityLabels(QWidget* parent, TSketchPadWindow& window, bool nodes);
bool RunLabelsFormat(QWidget* parent, TSketchPadWindow& window);

} // namespace zr::gui
