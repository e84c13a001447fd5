#pragma once
// The style and background dialogs of the View and Schema menus: "Shapes", "Node
// Styles" and "Link Styles" (with the "Node Shapes"/"Link Shapes" choosers, "View Node
// Bitmaps"/"View Link Bitmaps" and "Pie"), "Polygon Styles", "Node Polygons", "Color
// Palettes", the two "Background Graphics" dialogs and "Underlay Network". Each shows
// its core model (sketch/StyleDialogs.h, sketch/BackgroundDialogs.h) and forwards
// input; the samples in the choosers are drawn by the core's TStyleSampler through a
// QtCanvas, as the network is.

#include "sketch/BackgroundDialogs.h"
#include "sketch/StyleDialogs.h"
#include "sketch/StyleSampler.h"

#include <QDialog>
#include <QIcon>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace zr {
class MessageHost;
}

namespace zr::gui {

// Asks for a colour (the colour dialog); nullopt when cancelled. Tests answer it.
using AskColour = std::function<std::optional<ColorValue>(ColorValue current)>;
std::optional<ColorValue> AskColourWithDialog(QWidget* parent, ColorValue current);

// A sample picture drawn by `draw` on a white ground.
QIcon SampleIcon(int width, int height, const std::function<void(Canvas&)>& draw);
// A box filled with a colour value.
QIcon SwatchIcon(ColorValue colour, int size = 16);

class TShapesDB : public QDialog {
    Q_OBJECT
public:
    TShapesDB(QWidget* parent, TShapesModel& model);
    void accept() override;

private:
    TShapesModel& model_;
    std::function<void()> collect_;
};

// "Node Shapes" / "Link Shapes": the ten built-in symbols or widths as samples, or
// "Custom" with the bitmap number.
class TShapeChooserDB : public QDialog {
    Q_OBJECT
public:
    TShapeChooserDB(QWidget* parent, TStyleSampler& sampler, bool nodes, std::int32_t colour,
                    std::int32_t code);
    std::int32_t Code() const;

private:
    QListWidget* list_;
    QSpinBox* custom_;
};

// "View Node Bitmaps" / "View Link Bitmaps": browses the bitmaps by number.
class TBitmapViewerDB : public QDialog {
    Q_OBJECT
public:
    TBitmapViewerDB(QWidget* parent, TStyleSampler& sampler, bool nodes, std::int32_t colour,
                    std::int32_t number);
    std::int32_t Number() const;

private:
    void Show();
    TStyleSampler& sampler_;
    bool nodes_;
    std::int32_t colour_;
    QSpinBox* number_;
    QPushButton* picture_;
};

class TEntityStylesDB : public QDialog {
    Q_OBJECT
public:
    TEntityStylesDB(QWidget* parent, TEntityStylesModel& model, TStyleSampler& sampler);
    QTableWidget* Table() const { return table_; }
    void accept() override;

private:
    void Refresh(int row);
    void Pie(int type);
    TEntityStylesModel& model_;
    TStyleSampler& sampler_;
    QTableWidget* table_;
};

class TPolygonStylesDB : public QDialog {
    Q_OBJECT
public:
    TPolygonStylesDB(QWidget* parent, TPolygonStylesModel& model, TStyleSampler& sampler,
                     const TBitmapLibrary* bitmaps);
    QListWidget* StyleList() const { return styles_; }
    QComboBox* FillPattern() const { return fill_; }
    QComboBox* BorderLine() const { return border_; }
    AskColour askColour;
    void accept() override;

private:
    void Select(int style);
    void RefreshSamples();
    TPolygonStylesModel& model_;
    TStyleSampler& sampler_;
    QListWidget* styles_;
    QComboBox* fill_;
    QComboBox* border_;
    QPushButton* fillColour_;
    QPushButton* borderColour_;
    bool loading_ = false;
};

class TNodePolygonsDB : public QDialog {
    Q_OBJECT
public:
    TNodePolygonsDB(QWidget* parent, TNodePolygonsModel& model, TStyleSampler& sampler,
                    const std::array<TPolygonStyle, kPolygonStyles>& styles);
    void accept() override;

private:
    TNodePolygonsModel& model_;
    std::vector<QComboBox*> rows_;
};

class TColorPalettesDB : public QDialog {
    Q_OBJECT
public:
    TColorPalettesDB(QWidget* parent, TColorPalettesModel& model);
    QComboBox* Schemes() const { return schemes_; }
    QPushButton* Box(int entry) const { return boxes_[static_cast<std::size_t>(entry)]; }
    AskColour askColour;
    void accept() override;

private:
    void Refresh();
    TColorPalettesModel& model_;
    std::array<QPushButton*, 17> boxes_{};
    QCheckBox* use_;
    QComboBox* schemes_;
};

class TBackgroundsDB : public QDialog {
    Q_OBJECT
public:
    TBackgroundsDB(QWidget* parent, TBackgroundsModel& model, MessageHost& host);
    QTabWidget* Tabs() const { return tabs_; }
    QLineEdit* NameField(int slot) const { return names_[static_cast<std::size_t>(slot)]; }
    QLineEdit* NumberField(int slot, int field) const {
        return fields_[static_cast<std::size_t>(slot)][static_cast<std::size_t>(field)];
    }
    // The open-picture dialog of "Reference"; tests answer it. Empty: cancelled.
    std::function<QString()> askFile;
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int Current() const;
    void Reference();
    void Collect();
    void Refresh();
    TBackgroundsModel& model_;
    MessageHost& host_;
    QTabWidget* tabs_;
    std::array<QLineEdit*, 11> names_{};
    std::array<std::array<QLineEdit*, 4>, 11> fields_{};
    QPushButton* paste_ = nullptr;
    QPushButton* promote_;
    QPushButton* demote_;
};

class TUnderlayDB : public QDialog {
    Q_OBJECT
public:
    TUnderlayDB(QWidget* parent, TUnderlayModel& model);
    QComboBox* Choice() const { return choice_; }
    void accept() override;

private:
    TUnderlayModel& model_;
    QComboBox* choice_;
};

// The commands: each runs its dialog on the window and answers whether OK stored.
bool RunShapes(QWidget* parent, TSketchPadWindow& window);
bool RunEntityStyles(QWidget* parent, TSketchPadWindow& window, bool nodes, const TBitmapLibrary* bitmaps);
bool RunPolygonStyles(QWidget* parent, TSketchPadWindow& window, const TBitmapLibrary* bitmaps);
bool RunNodePolygons(QWidget* parent, TSketchPadWindow& window, const TBitmapLibrary* bitmaps);
bool RunColorPalettes(QWidget* parent, TSketchPadWindow& window);
bool RunBackgrounds(QWidget* parent, TSketchPadWindow& window, bool metafiles, MessageHost& host);
bool RunUnderlay(QWidget* parent, TSketchPadWindow& window, const TWindowRegistry& windows);

} // namespace zr::gui
