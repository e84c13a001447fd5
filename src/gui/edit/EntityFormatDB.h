#pragma once
// The dialogs the element designation dialogs open besides the attribute values: the
// "Entity Format" dialog, the properties reports and the "Link Elevations" dialog, each
// over its core model.

#include "base/Messages.h"
#include "edit/EntityFormat.h"
#include "edit/LinkElevations.h"
#include "edit/PropertyReports.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zr::gui {

class TEntityFormatDB : public QDialog {
    Q_OBJECT
public:
    TEntityFormatDB(QWidget* parent, TEntityFormatModel& model, MessageHost& host);
    QComboBox* FontBox() const { return font_; }
    QComboBox* PlaceBox() const { return place_; }
    QComboBox* LabelBox(int line) const { return labels_[static_cast<std::size_t>(line != 0)]; }
    // X offset, Y offset, bitmap override.
    QLineEdit* Field(int i) const { return fields_[static_cast<std::size_t>(i)]; }
    QComboBox* PolygonStyleBox() const { return polygonStyle_; }
    QCheckBox* SuppressBox() const { return suppress_; }
    void accept() override;

private:
    TEntityFormatModel& model_;
    MessageHost& host_;
    QComboBox* font_ = nullptr;
    QComboBox* place_ = nullptr;
    std::array<QComboBox*, 2> labels_{};
    std::array<QLineEdit*, 3> fields_{};
    QComboBox* polygonStyle_ = nullptr;
    QCheckBox* suppress_ = nullptr;
};

// "Node Properties" or "Link Properties": the report as read-only text, with "Close"
// and "Nestedness".
class TPropertiesDB : public QDialog {
    Q_OBJECT
public:
    TPropertiesDB(QWidget* parent, TPropertiesReport& report);
    QPlainTextEdit* TextView() const { return text_; }
    QPushButton* NestednessButton() const { return nestedness_; }

private:
    TPropertiesReport& report_;
    QPlainTextEdit* text_ = nullptr;
    QPushButton* nestedness_ = nullptr;
};

class TLinkElevationsDB : public QDialog {
    Q_OBJECT
public:
    TLinkElevationsDB(QWidget* parent, TLinkElevationsModel& model);
    QCheckBox* LockBox() const { return lock_; }
    QPushButton* InterpolateButton() const { return interpolate_; }
    void accept() override;

private:
    TLinkElevationsModel& model_;
    QCheckBox* lock_ = nullptr;
    QPushButton* interpolate_ = nullptr;
};

} // namespace zr::gui
