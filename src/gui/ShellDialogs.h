#pragma once
// The small dialogs of the main window: snap distance, drawing-cursor coordinates,
// preferences, and the help page.

#include "app/PreferencesModel.h"
#include "base/Messages.h"
#include "edit/LinkOperations.h"
#include "edit/PointingDialogs.h"
#include "sketch/SketchPadWindow.h"

#include <QDialog>
#include <QPoint>
#include <optional>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;

namespace zr::gui {

// "OK" and "Cancel" for a dialog, wired to accept and reject.
QDialogButtonBox* OkCancel(QDialog* d);

// "Snap": the snap distance; false when cancelled.
bool AskSnapDistance(QWidget* parent, TSnapModel& model);
// "Coordinates": a drawing-cursor position in network units; false when cancelled.
bool AskCoordinates(QWidget* parent, TCoordinatesModel& model);

// "Reinitialize Options": "Exempt Names" and "Exempt Attributes"; empty when cancelled.
std::optional<std::pair<bool, bool>> AskReinitializeOptions(QWidget* parent, bool names, bool attributes);

// "Link Splice Rules"; false when cancelled.
bool AskSpliceRules(QWidget* parent, TSpliceRulesModel& model);

// "Preferences": the network scale, its distance units and whether long/lat follow a
// moved node.
class PreferencesDialog : public QDialog {
    Q_OBJECT
public:
    PreferencesDialog(QWidget* parent, MessageHost& host, TSketchPadWindow& window);
    QLineEdit* Scale() const { return scale_; }
    QComboBox* Units() const { return units_; }
    QCheckBox* UpdateLongLat() const { return updateLongLat_; }
    QLineEdit* History() const { return history_; }
    void accept() override;

private:
    MessageHost& host_;
    TPreferencesModel model_;
    QLineEdit* scale_;
    QComboBox* units_;
    QCheckBox* updateLongLat_;
    QLineEdit* history_;
};

// Runs the preferences dialog; true when settings were stored.
bool EditPreferences(QWidget* parent, MessageHost& host, TSketchPadWindow& window);

// The help page bundled with the program.
QString HelpPage();
void ShowHelp(QWidget* parent);

} // namespace zr::gui
