/*
 * Drives the schema dialogs through the menu of a test shell and directly on hand-built models
 * over the sample network. Modal dialogs are handled with WhenModal callbacks registered before
 * the action that opens them; a callback registered inside another runs for the dialog that the
 * outer one opens. The direct tests build a model from a window, show the dialog, type into its
 * fields and call accept(), checking that unreadable input turns the field red, reports once
 * through the scripted host, keeps the dialog open and leaves the model's values untouched until a
 * clean accept.
 */
#include "schema/SchemaDialogs.h"
#include "GuiTestMain.h"
#include "ModalHelpers.h"
#include "SketchPadWidget.h"
#include "TestShell.h"
#include "app/AppContext.h"
#include "core/SampleNetwork.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <functional>

using namespace zr;
using namespace zr::gui;
using zr::gui::testing::Shot;
using zr::gui::testing::WhenModal;

namespace {

// Returns the first action whose text matches exactly, including the & mnemonic marker, or nullptr
// when none matches.
QAction* MenuItem(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

// Tab captions are collected in tab order, so a comparison also checks their order.
QStringList TabCaptions(const QTabWidget* tabs) {
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i)
        out << tabs->tabText(i);
    return out;
}

TReadOptions Options() {
    return zr::testing::SampleReadOptions();
}

const std::string& kSample = zr::testing::kSampleNetwork;

// Scans the hash in its iteration order and keeps the first node with NType 1; it returns nullptr
// if the document has none.
TNode* FirstZone(TSketchPadWindow& w) {
    TNode* zone = nullptr;
    // The `!zone` check stops later matches from replacing the first, since ForEachNode keeps
    // visiting every node.
    w.Document().Hash.ForEachNode([&](const THashEntry&, TNode& n) {
        if (!zone && n.NType == 1) zone = &n;
    });
    return zone;
}

} // namespace

class SchemaDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // Every dialog of the Schema menu opens from the menu on the sample.
    void theSchemaMenuOpensEachDialog() {
        zr::gui::testing::TestShell shell;
        MainWindow& window = shell.window;
        SketchPadWidget* pad = shell.OpenCopy(kSample);
        QVERIFY(pad);

        QMenu* schema = nullptr;
        for (QAction* a : window.menuBar()->actions())
            if (a->menu() && a->text() == "&Schema") schema = a->menu();
        QVERIFY(schema);
        QAction* definitions = MenuItem(schema, "&Definitions");
        QVERIFY(definitions && definitions->menu());
        QAction* systemValues = MenuItem(schema, "&System Attributes");
        // The system attributes item must be enabled once a network is open; it is triggered last
        // below.
        QVERIFY(systemValues && systemValues->isEnabled());

        // Nodes: the entity definition, and from it the attribute definition of Zone.
        QStringList seen;
        // Registered before the menu item is triggered, because trigger() blocks until the dialog
        // closes.
        WhenModal([&](QDialog* d) {
            seen << d->windowTitle();
            auto* entities = qobject_cast<TEntityDefinitionDB*>(d);
            QVERIFY(entities);
            // Row 1 of the entity dialog holds the Zone entity with 12 attributes in the sample.
            QCOMPARE(entities->NameEdit(1)->text(), QStringLiteral("Zone"));
            QCOMPARE(entities->CountBox(1)->value(), 12);
            QVERIFY(entities->AttributesButton()->isEnabled()); // row 1 is selected
            Shot(d, "schema-node-entity-definition");
            // This inner handler runs for the attribute dialog opened by the click below, and its
            // title goes into `seen` after the outer title.
            WhenModal([&](QDialog* inner) {
                seen << inner->windowTitle();
                auto* attributes = qobject_cast<TAttributeDefinitionDB*>(inner);
                QVERIFY(attributes);
                QCOMPARE(TabCaptions(attributes->Tabs()), (QStringList{"A1-Aa", "Ab-Ac"}));
                QCOMPARE(attributes->FormatBox(3)->currentText(), QStringLiteral("Category"));
                QCOMPARE(attributes->VariablesBox(3)->value(), 8);
                Shot(inner, "schema-attribute-definition");
            });
            // Clicking opens the attribute definition for the selected row, Zone, which is why the
            // second title is "Zone".
            entities->AttributesButton()->click();
        });
        MenuItem(definitions->menu(), "&Nodes...")->trigger();
        QCOMPARE(seen, (QStringList{"Node Entity Definition", "Zone"}));
        QVERIFY(pad->Window().File.AllowClose); // cancelled: nothing changed

        seen.clear();
        WhenModal([&](QDialog* d) {
            seen << d->windowTitle();
            Shot(d, "schema-link-entity-definition");
        });
        MenuItem(definitions->menu(), "&Links...")->trigger();
        // The system definition is also a TAttributeDefinitionDB; its tab count is recorded
        // instead of its title.
        WhenModal([&](QDialog* d) {
            auto* attributes = qobject_cast<TAttributeDefinitionDB*>(d);
            QVERIFY(attributes);
            seen << QString::number(attributes->Tabs()->count());
            QCOMPARE(attributes->NameEdit(1)->text(), QStringLiteral("Scenario year"));
            Shot(d, "schema-system-definition");
        });
        MenuItem(definitions->menu(), "&System...")->trigger();
        WhenModal([&](QDialog* d) {
            seen << d->windowTitle();
            auto* values = qobject_cast<TAttributesDB*>(d);
            QVERIFY(values);
            QCOMPARE(values->ValueEdit(1)->text(), QStringLiteral("2035"));
            Shot(d, "schema-system-attributes");
        });
        systemValues->trigger();
        // One entry per dialog in opening order: the link title, the system definition's 4 tabs,
        // then the values dialog title.
        QCOMPARE(seen, (QStringList{"Link Entity Definition", "4", "System Attributes"}));
    }

    // The value dialog: tabs by attribute codes, alias hints, strings in navy, and an
    // edit that cannot be read turns red and keeps the dialog open.
    void theValueDialogMarksBadEditsAndStaysOpen() {
        ScriptedMessageHost host;
        TSketchPadWindow w;
        QCOMPARE(w.OpenFile(kSample, Options()).status, fsOk);
        TNode* zone = FirstZone(w);
        QVERIFY(zone);
        // The value array starts zeroed, and the zone's own values are copied over the front of
        // it.
        TValueArray values{};
        for (std::int32_t i = 0; i < zone->NValue.Count(); ++i)
            values[static_cast<std::size_t>(i)] = zone->NValue[i];
        std::vector<std::string> strings{"North", "note"};
        // The model reads the zone through the node definition of type 1; `values` and `strings`
        // are the buffers the dialog writes back into.
        TAttributeValuesModel model(w, {&w.Document().NodeDef, 1, zone, nullptr, "Z", zone->Layer}, values,
                                    strings, "Zone");
        std::string last;
        TAttributesDB d(nullptr, model, host, last);
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("Zone"));
        QCOMPARE(TabCaptions(d.Tabs()), (QStringList{"A1-Aa", "Ab-Ac"}));
        // Row buttons carry the attribute alias as a tooltip, and row 1 starts checked.
        QCOMPARE(d.RowButton(1)->toolTip(), QStringLiteral("Alias = POP"));
        QVERIFY(d.RowButton(1)->isChecked());
        // String attributes show their text from `strings` and are drawn in navy, RGB (0, 0, 128).
        QCOMPARE(d.ValueEdit(7)->text(), QStringLiteral("North"));
        QCOMPARE(d.ValueEdit(7)->palette().color(QPalette::Text), QColor(0, 0, 128));
        QCOMPARE(d.ValueEdit(3)->toolTipDuration(), 10000);
        // The tooltip is rebuilt as the text changes, listing each typed code with its meaning or
        // "Invalid".
        d.ValueEdit(3)->setText("RZ");
        QVERIFY(d.ValueEdit(3)->toolTip().startsWith("R=first\nZ=Invalid"));
        Shot(&d, "schema-attribute-values");

        // Restores field 3 to a valid category text for 8 variables, so the real-number field
        // below is the only error on accept.
        d.ValueEdit(3)->setText(QString::fromStdString(CategoryText(values[2], 8)));
        // The unbalanced parenthesis makes the real attribute unreadable.
        d.ValueEdit(1)->setText("2*(3");
        d.accept();
        QCOMPARE(host.shown.size(), std::size_t{1});
        QCOMPARE(host.shown[0].text, std::string("Error in a real attribute."));
        QCOMPARE(host.shown[0].caption, std::string(" Attributes"));
        QVERIFY(d.ValueEdit(1)->styleSheet().contains("red"));
        QVERIFY(d.isVisible());
        // The string buffer is unchanged after the failed accept, so edits are written back only
        // when every field reads.
        QCOMPARE(strings[0], std::string("North"));

        d.ValueEdit(1)->setText("2*3");
        d.ValueEdit(7)->setText("South");
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // A successful accept clears the red mark from the field that was fixed.
        QVERIFY(!d.ValueEdit(1)->styleSheet().contains("red"));
        // Field 1 writes into values[0]: the rows are numbered from 1 and the array from 0, and
        // "2*3" gives 6.
        QCOMPARE(values[0].Real(), 6.0);
        QCOMPARE(strings[0], std::string("South"));
    }

    // Format limits in the attribute definition, and the worksheet dialogs.
    void definitionAndWorksheetDialogs() {
        ScriptedMessageHost host;
        TSketchPadWindow w;
        TEntityDefinitionModel entities(w, true);
        // Row 1 is replaced with a Zone entity of 45 attributes, which gives the attribute dialog
        // 5 tabs, the last captioned "B6-Ba".
        entities.Rows[1] = {"Zone", 45, ""};
        TAttributeDefinitionModel attributes = entities.Attributes(1);
        TAttributeDefinitionDB def(nullptr, attributes, host);
        def.show();
        QCOMPARE(def.Tabs()->count(), 5);
        QCOMPARE(def.Tabs()->tabText(4), QStringLiteral("B6-Ba"));
        def.VariablesBox(2)->setValue(10);
        // Choosing Category caps the variable count, lowering the 10 set just above to 8.
        def.FormatBox(2)->setCurrentIndex(1); // Category
        QCOMPARE(def.VariablesBox(2)->value(), 8);
        // Date takes no variables, so the count drops to 0 and the spin box is disabled.
        def.FormatBox(2)->setCurrentIndex(4); // Date
        QCOMPARE(def.VariablesBox(2)->value(), 0);
        QVERIFY(!def.VariablesBox(2)->isEnabled());
        Shot(&def, "schema-attribute-definition-45");

        // Attribute 1 gets 2 variables before its real worksheet model is built from it.
        attributes.SetVariables(1, 2);
        TRealWorksheetDefModel real = attributes.RealWorksheet(1);
        TRealWorksheetDefDB sheet(nullptr, real, host);
        sheet.show();
        QVERIFY(sheet.NameEdit(0)->isReadOnly());
        QCOMPARE(sheet.Types()->itemText(0), QStringLiteral("Expression "));
        // A parameter that is not a number makes accept report the error and mark only that field
        // red.
        sheet.ParamEdit(2)->setText("two");
        sheet.accept();
        QCOMPARE(host.shown.back().text, std::string("Error in parameter value."));
        QCOMPARE(host.shown.back().caption, std::string("Real Worksheet"));
        QVERIFY(sheet.ParamEdit(2)->styleSheet().contains("red"));
        QVERIFY(!sheet.ParamEdit(1)->styleSheet().contains("red"));
        QVERIFY(sheet.isVisible());
        Shot(&sheet, "schema-real-worksheet-definition");

        // The date work model starts on day 28 of month 2 and is edited through one field per date
        // part.
        TDateWorkModel date(MyDateTime{101, 2, 28, 0, 0, 0, 0}, 'X', "Opened");
        TDateWorkSheetDB work(nullptr, date, host);
        work.show();
        // The hour field is disabled for this model.
        QVERIFY(!work.Field(dfHour)->isEnabled());
        // Day 29 is rejected with the starting year and accepted once the year field reads 2000, a
        // leap year.
        work.Field(dfDay)->setText("29");
        work.accept();
        QCOMPARE(host.shown.back().caption, std::string("Date/Time Worksheet"));
        QVERIFY(work.Field(dfDay)->styleSheet().contains("red"));
        QVERIFY(work.isVisible());
        Shot(&work, "schema-date-work-sheet");
        work.Field(dfYear)->setText("2000");
        work.accept();
        QCOMPARE(work.result(), int(QDialog::Accepted));
        QCOMPARE(int(work.Date().Day), 29);
    }

    void valueWorksheetsOnTheSample() {
        ScriptedMessageHost host;
        TSketchPadWindow w;
        QCOMPARE(w.OpenFile(kSample, Options()).status, fsOk);
        TNode* zone = FirstZone(w);
        TValueArray values{};
        for (std::int32_t i = 0; i < zone->NValue.Count(); ++i)
            values[static_cast<std::size_t>(i)] = zone->NValue[i];
        std::vector<std::string> strings;
        TAttributeValuesModel model(w, {&w.Document().NodeDef, 1, zone, nullptr, "Z", 1}, values, strings,
                                    "Zone");
        // Building the model from the sample's own values leaves no unreadable edits.
        QVERIFY(model.ReadEdits().empty());

        // The category picker for attribute 3 shows one list per position, each item as "code =
        // meaning".
        TCatPickModel pick = model.CatPick(3);
        TCatWorkDB cat(nullptr, pick);
        cat.show();
        QCOMPARE(cat.List(1)->count(), 3);
        QCOMPARE(cat.List(1)->itemText(0), QStringLiteral("R = first"));
        cat.List(2)->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, so the signal is sent by hand to run the
        // dialog's handler.
        emit cat.List(2)->activated(1);
        // Picking the second entry of list 2 writes its code into position 2 of the value text,
        // and its meaning becomes the list's tooltip.
        QCOMPARE(cat.ValueField()->text().at(1), QChar('L'));
        QCOMPARE(cat.List(2)->toolTip(), QStringLiteral("second"));
        Shot(&cat, "schema-category-pick");

        // Variable 2 of attribute 8 starts at 0; "x" is not a number, so accept reports and stays
        // open.
        TRealWorkModel real = model.RealWork(8);
        TRealWorkDB work(nullptr, real, host);
        work.show();
        QCOMPARE(work.VariableEdit(2)->text(), QStringLiteral("0"));
        work.VariableEdit(2)->setText("x");
        work.accept();
        QCOMPARE(host.shown.back().text, std::string("Error in a variable."));
        QCOMPARE(host.shown.back().caption, std::string("Real Worksheet"));
        QVERIFY(work.isVisible());
        Shot(&work, "schema-real-worksheet");

        TAttrib& land = *w.Document().NodeDef.Type(1).Att(3);
        // The hints dialog edits the hint text of one worksheet entry, with tab captions taken
        // from the given key string.
        THintsModel hints(land.WorkSheet->WorkDef[3], "123456789abcd");
        THintsDB h(nullptr, hints);
        h.show();
        QCOMPARE(TabCaptions(h.Tabs()), (QStringList{"1 - a", "b - d"}));
        h.Edits()[2]->setText("third");
        h.accept();
        // Each hint is stored followed by "&&", so typing a third hint appends it after the two
        // already there.
        QCOMPARE(land.WorkSheet->WorkDef[3].hint, std::string("first&&second&&third&&"));
        Shot(&h, "schema-hints");
    }
};

ZR_GUI_TEST_MAIN(SchemaDialogsTest)
#include "SchemaDialogsTest.moc"
