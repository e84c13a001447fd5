#pragma once
// The "Mark Shortest Path" dialog: shows a TMarkShortestModel and forwards its input.
// "Go" runs the search with the "Shortest Path Status" window, whose button stops the
// run; OK validates and stores the settings through the model.

#include "analysis/MarkShortestModel.h"
#include "base/Messages.h"

#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace zr::gui {

class TPathStatusDB;

class TMarkShortestDB : public QDialog {
    Q_OBJECT
public:
    TMarkShortestDB(QWidget* parent, TMarkShortestModel& model, MessageHost& messages);

    // What the last run left to say (the status line), or empty.
    QString LastStatus() const { return lastStatus_; }
    // The "Shortest Path Status" window of the last run, or null.
    TPathStatusDB* Status() const { return status_; }

    QLineEdit* StartEdit(int set) const { return startEdits_[static_cast<std::size_t>(set)]; }
    QSpinBox* MarkSpin(int set) const { return markSpins_[static_cast<std::size_t>(set)]; }
    QLineEdit* EndEdit() const { return endEdit_; }
    QLineEdit* MaxEdit() const { return maxEdit_; }
    QRadioButton* MarkValueButton() const { return byMark_; }
    QPushButton* GoButton() const { return go_; }
    QPushButton* SearchButton() const { return search_; }
    QPushButton* OkButton() const { return ok_; }
    // The attribute list of link (nodes false) or node type t, and the blocking box of
    // node type t.
    QComboBox* AttributeBox(bool nodes, int t) const;
    QCheckBox* BlockingBox(int t) const { return blocking_[static_cast<std::size_t>(t)]; }
    // Asks for a set's additional names; tests answer it.
    std::function<std::optional<QString>(const QString& names)> askMoreNames;

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Collect();
    void Go();
    void ShowError(const TError& e);

    TMarkShortestModel& model_;
    MessageHost& messages_;
    QString lastStatus_;
    TPathStatusDB* status_ = nullptr;
    bool running_ = false;
    std::array<QLineEdit*, kStartingSets + 1> startEdits_{};
    std::array<QSpinBox*, kStartingSets + 1> markSpins_{};
    QLineEdit* endEdit_ = nullptr;
    QLineEdit* maxEdit_ = nullptr;
    QRadioButton* byDistance_ = nullptr;
    QRadioButton* byMark_ = nullptr;
    QPushButton* go_ = nullptr;
    QPushButton* search_ = nullptr;
    QPushButton* ok_ = nullptr;
    std::array<QComboBox*, 11> linkBoxes_{};
    std::array<QComboBox*, 11> nodeBoxes_{};
    std::array<QCheckBox*, 11> blocking_{};
};

} // namespace zr::gui

namespace zr::gui {

// The "Shortest Path Status" window: the stage of the run and a button that stops it,
// then reads "OK" and hides the window.
class TPathStatusDB : public QDialog {
    Q_OBJECT
public:
    explicit TPathStatusDB(QWidget* parent);
    // Starts showing a run: the first stage, and "Stop".
    void Started();
    // The progress callback of the run.
    PathProgress Callback();
    // The run is over; `text` (when not empty) replaces the last stage's text.
    void Finished(const QString& text);
    QString Line() const;
    QPushButton* Button() const { return button_; }

private:
    QLabel* line_ = nullptr;
    QPushButton* button_ = nullptr;
    bool running_ = false;
    bool stop_ = false;
};

} // namespace zr::gui
