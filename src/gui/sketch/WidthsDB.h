#pragma once
// The dialogs of the Widths and Sizes tool bar: "Width Status", the Width Expressions
// of nodes, links and desire lines, and the node and link Intervals; and the file
// prompts of "Put Widths" and "Get Widths". Each dialog shows its core model
// (sketch/WidthDialogs.h) and forwards input; OK stores through the model.

#include "base/Messages.h"
#include "sketch/LabelsDB.h"
#include "sketch/ViewBitmaps.h"
#include "sketch/WidthDialogs.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace zr::gui {

class TWidthStatusDB : public QDialog {
    Q_OBJECT
public:
    // `fontNames`: the names of the window's label font slots, to pick a legend font;
    // `bitmaps`: what "View Bitmaps" shows (may be null).
    TWidthStatusDB(QWidget* parent, TWidthStatusModel& model, const QStringList& fontNames,
                   const TBitmapLibrary* bitmaps = nullptr);

    QTabWidget* Tabs() const { return tabs_; }
    // The radio of a status code (nonee, widthh, colorr, traverse or arrow).
    QRadioButton* NodeStatus(std::int32_t status) const;
    QRadioButton* LinkStatus(std::int32_t status) const;
    QCheckBox* NodesNotFound() const { return nodesNotFound_; }
    QCheckBox* LinksNotFound() const { return linksNotFound_; }
    QCheckBox* PrimaryOnRight() const { return primaryOnRight_; }
    // Legend fields: node legend (nodes true) or link legend.
    QSpinBox* LegendX(bool nodes) const { return legend(nodes).x; }
    QSpinBox* LegendY(bool nodes) const { return legend(nodes).y; }
    QLabel* LegendFont(bool nodes) const { return legend(nodes).font; }
    QCheckBox* LegendBox(bool nodes) const { return legend(nodes).box; }
    QPushButton* ViewBitmapsButton(bool nodes) const { return legend(nodes).view; }
    // Runs "View Bitmaps" for the node or link bitmaps; tests replace it.
    std::function<void(bool nodes)> viewBitmaps;
    QLabel* LoadStatus() const { return loadStatus_; }
    QPushButton* LoadTableButton() const { return loadTable_; }
    QPushButton* ClearTableButton() const { return clearTable_; }
    QCheckBox* ShowDesireLines() const { return showDesire_; }
    QComboBox* Placement() const { return placement_; }

    // The font slot list ("Label Font") and the desire table file prompt (empty when
    // cancelled); tests answer them.
    ChooseFromList choose;
    std::function<QString()> askTable;

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TLegendWidgets {
        QSpinBox* x = nullptr;
        QSpinBox* y = nullptr;
        QLabel* font = nullptr;
        QCheckBox* box = nullptr;
        QPushButton* view = nullptr;
    };
    const TLegendWidgets& legend(bool nodes) const { return nodes ? nodeLegend_ : linkLegend_; }
    QWidget* BuildLegend(bool nodes, TWidthStatusModel::TLegendFields& fields);
    void PickFont(bool nodes);

    TWidthStatusModel& model_;
    QStringList fontNames_;
    const TBitmapLibrary* bitmaps_;
    QTabWidget* tabs_;
    std::array<QRadioButton*, 5> nodeStatus_{};
    std::array<QRadioButton*, 5> linkStatus_{};
    QCheckBox* nodesNotFound_;
    QCheckBox* linksNotFound_;
    QCheckBox* primaryOnRight_;
    TLegendWidgets nodeLegend_, linkLegend_;
    QLabel* loadStatus_;
    QPushButton* loadTable_;
    QPushButton* clearTable_;
    QCheckBox* showDesire_;
    QComboBox* placement_;
};

// "View Node Bitmaps" / "View Link Bitmaps": the bitmap of the number in "Bitmap
// Number:", drawn large, with its file name and size.
class TViewBitmapsDB : public QDialog {
    Q_OBJECT
public:
    TViewBitmapsDB(QWidget* parent, TViewBitmapsModel& model);

    QSpinBox* Number() const { return number_; }
    QLabel* Picture() const { return picture_; }
    QLabel* DescriptionLabel() const { return description_; }
    QPushButton* NextButton() const { return next_; }
    QPushButton* PreviousButton() const { return previous_; }

private:
    void Show();

    TViewBitmapsModel& model_;
    QSpinBox* number_;
    QLabel* picture_;
    QLabel* description_;
    QPushButton* previous_;
    QPushButton* next_;
};

class TWidthExpressionsDB : public QDialog {
    Q_OBJECT
public:
    TWidthExpressionsDB(QWidget* parent, TWidthExpressionsModel& model);

    // The edit line of line 1..Lines().
    QLineEdit* Line(int line) const { return lines_[static_cast<std::size_t>(line)]; }
    // The line's context menu: the edit operations and "Attributes...".
    QMenu* LineMenu(int line);
    // Inserts an attribute of line's type at the cursor, picked with `choose`.
    void InsertAttribute(int line);
    // The attribute list ("Select Attribute"); tests answer it.
    ChooseFromList choose;

    void accept() override;

private:
    TWidthExpressionsModel& model_;
    std::array<QLineEdit*, 11> lines_{};
};

class TIntervalsDB : public QDialog {
    Q_OBJECT
public:
    TIntervalsDB(QWidget* parent, TIntervalsModel& model, MessageHost& messages);

    QTabWidget* Tabs() const { return tabs_; }
    // The fields of interval 1..40.
    QLineEdit* Bottom(int row) const { return bottom_[static_cast<std::size_t>(row)]; }
    QLineEdit* Top(int row) const { return top_[static_cast<std::size_t>(row)]; }
    QSpinBox* Value(int row) const { return value_[static_cast<std::size_t>(row)]; }
    QCheckBox* Legend(int row) const { return legend_[static_cast<std::size_t>(row)]; }
    QPushButton* NominalButton() const { return nominal_; }
    // Whether a bound field shows red.
    static bool ShowsInvalid(const QLineEdit* field);

    void accept() override;

private:
    TIntervalsModel& model_;
    MessageHost& messages_;
    QTabWidget* tabs_;
    QPushButton* nominal_;
    std::array<QLineEdit*, kIntervals + 1> bottom_{}, top_{};
    std::array<QSpinBox*, kIntervals + 1> value_{};
    std::array<QCheckBox*, kIntervals + 1> legend_{};
};

// The buttons of the tool bar on a window; the dialogs return true when OK stored.
bool RunWidthStatus(QWidget* parent, TSketchPadWindow& window, const TBitmapLibrary* bitmaps = nullptr);
bool RunWidthExpressions(QWidget* parent, TSketchPadWindow& window, TCriterionKind kind);
bool RunIntervals(QWidget* parent, MessageHost& messages, TSketchPadWindow& window, bool nodes);
// "Put Widths" and "Get Widths": ask for the file, then write or read it; a failure is
// shown through `messages`. True when the file was written or read.
bool RunPutWidths(QWidget* parent, MessageHost& messages, TSketchPadWindow& window);
bool RunGetWidths(QWidget* parent, MessageHost& messages, TSketchPadWindow& window);

} // namespace zr::gui
