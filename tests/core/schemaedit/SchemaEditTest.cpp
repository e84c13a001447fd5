/*
 * Drives the schema and value dialog models against the sample network, opened in a window with a
 * second view: entity and attribute definitions, worksheet definitions and hints, the network-wide
 * definition and values, the value dialogs with their category, date and real worksheets, the
 * preferences, and the command-line schema listing. The definition models change the document only
 * on the entity or system model's Ok, and the value models fill the caller's arrays only on Ok; a
 * model going out of scope without Ok stands for Cancel. Notices records each change the window
 * reports, so tests can see none before Ok and one after it, and stored results are checked again
 * through the network text writer and reader.
 */
#include "app/AppContext.h"
#include "app/PreferencesModel.h"
#include "base/Numbers.h"
#include "files/NetworkFile.h"
#include "model/PolygonList.h"
#include "schemaedit/AttributeValues.h"
#include "schemaedit/SchemaDefinition.h"

#include "core/cli/CliRun.h"

#include "core/SampleNetwork.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zr {
namespace {

const std::string& kSample = testing::kSampleNetwork;
TReadOptions Options() {
    return testing::SampleReadOptions();
}

// A view that keeps every change notice it is sent, in order.
struct Notices : TNetworkView {
    std::vector<TNetworkChange> seen;
    void NetworkChanged(const TNetworkChange& change) override { seen.push_back(change); }
};

// The sample (zones with strings District (A7) and Comment (Ab), freeways with Name
// (A3)) in a window with one further view.
struct SchemaEdit : ::testing::Test {
    ScriptedMessageHost host;
    AppContext context{host};
    TSketchPadWindow* root = context.NewWindow();
    TSketchPadWindow* view = nullptr;
    Notices notices;

    // The sample must open; the second view is made from the root, and the root's host becomes
    // notices so changes made through the root are recorded.
    SchemaEdit() {
        EXPECT_EQ(root->OpenFile(kSample, Options()).status, fsOk);
        view = context.NewView(*root);
        root->Host = &notices;
    }
    TNetworkDocument& Doc() { return root->Document(); }
    // Collects every node whose NType is the given type, in the hash's visiting order.
    std::vector<TNode*> Nodes(int type) {
        std::vector<TNode*> out;
        Doc().Hash.ForEachNode([&](const THashEntry&, TNode& n) {
            if (n.NType == type) out.push_back(&n);
        });
        return out;
    }
    // A link hangs off both its end nodes, so only the A end is taken to see each link once; the
    // first one met of the type is kept.
    TLink* FirstLink(int type) {
        TLink* found = nullptr;
        Doc().Hash.ForEachNode([&](const THashEntry&, TNode& n) {
            for (TLink* l : n.LinkList)
                if (!found && l->IsAEnd && l->LinkData && l->LinkData->LType == type) found = l;
        });
        return found;
    }
};

// Copies the node's values into a fixed array at the same 0-based positions; entries past the
// node's count stay zero.
TValueArray ValuesOf(const TNode& n) {
    TValueArray values{};
    for (std::int32_t i = 0; i < n.NValue.Count(); ++i)
        values[static_cast<std::size_t>(i)] = n.NValue[i];
    return values;
}

std::vector<std::string> Strings(const TAttStrings& s) {
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < s.Count(); ++i)
        out.emplace_back(s[i]);
    return out;
}

// Zones have the strings District (A7) and Comment (Ab). Making A7 real and A1 a string leaves
// strings at A1 and Ab in attribute order, so each node's strings, and the template's, become a
// new empty one for Population followed by the kept Comment.
TEST_F(SchemaEdit, AFormatChangeKeepsEveryStringWithItsAttribute) {
    std::vector<TNode*> zones = Nodes(1);
    ASSERT_FALSE(zones.empty());
    TNode& z = *zones.front();
    ASSERT_EQ(z.AttString.Count(), 2);
    z.AttString[0] = "North";    // District, A7
    z.AttString[1] = "surveyed"; // Comment, Ab
    TNode& tn = view->Templates.InitialNode;
    tn.NType = 1;
    // FitTemplate sizes the template's values and strings to its type, so AttString[1] exists
    // before it is set.
    Doc().Hash.FitTemplate(*view);
    tn.AttString[1] = "template comment";

    TEntityDefinitionModel entities(*root, true);
    TAttributeDefinitionModel attributes = entities.Attributes(1);
    EXPECT_EQ(attributes.Caption(), "Zone");
    attributes.SetFormat(7, 'R'); // District is no longer a string
    attributes.SetFormat(1, 'S'); // Population becomes one
    EXPECT_TRUE(attributes.StringChosen());
    // The attribute model's Ok hands its rows back to the entity model only.
    attributes.Ok();
    // Nothing reaches the network before the entity definition's OK.
    EXPECT_EQ(Doc().NodeDef.Type(1).FormatOf(7), 'S');
    EXPECT_TRUE(notices.seen.empty());
    entities.Ok();

    EXPECT_EQ(Doc().NodeDef.Type(1).FormatOf(1), 'S');
    EXPECT_EQ(Doc().NodeDef.Type(1).numstrings, 2);
    EXPECT_EQ(Strings(z.AttString), (std::vector<std::string>{"", "surveyed"}));
    EXPECT_EQ(Strings(tn.AttString), (std::vector<std::string>{"", "template comment"}));
    ASSERT_EQ(notices.seen.size(), 1u);
    // One notice for the whole edit, covering everything and marking the network changed; the
    // second view's file is also marked unsaved.
    EXPECT_TRUE(notices.seen[0].everything);
    EXPECT_TRUE(notices.seen[0].changed);
    EXPECT_FALSE(view->File.AllowClose);
}

TEST_F(SchemaEdit, CancellingTheEntityDefinitionRestoresAttributesAndWorksheets) {
    // The network text before editing, compared after the cancel to show that nothing changed.
    const std::string before =
        NetworkText(Doc(), *root, root->Settings, root->PolygonSearchNode, kCurrentVersion);
    {
        TEntityDefinitionModel entities(*root, true);
        entities.Rows[1].name = "Renamed";
        // Raising the zone type to 14 attributes touches the working copy only.
        entities.SetCount(1, 14);
        TAttributeDefinitionModel attributes = entities.Attributes(1);
        EXPECT_EQ(attributes.Count(), 14);
        attributes.Rows[8].name = "Changed";
        // Worksheet and hint edits are each accepted by their own Ok and still lost with the
        // entity model.
        TRealWorksheetDefModel sheet = attributes.RealWorksheet(8);
        sheet.Rows[1].param = "99";
        sheet.Function = "P0";
        ASSERT_TRUE(sheet.Ok());
        TCategoryWorksheetDefModel cats = attributes.CategoryWorksheet(3);
        THintsModel hints = cats.Hints(1);
        hints.Hints = {"changed"};
        hints.Ok();
        attributes.Ok();
        // The working copy holds the edits while the document does not.
        EXPECT_EQ(entities.Working().Type(1).Att(8)->atname, "Changed");
        // Cancel: the model goes without OK.
    }
    EXPECT_EQ(NetworkText(Doc(), *root, root->Settings, root->PolygonSearchNode, kCurrentVersion), before);
    EXPECT_TRUE(notices.seen.empty());
    EXPECT_TRUE(root->File.AllowClose);
}

// Parking cost (Aa, index 10) is set so that lowering the count to 3 drops it; both strings (A7,
// Ab) go with it.
TEST_F(SchemaEdit, LoweringACountShrinksTheValuesAndRaisingItBringsTheDefinitionsBack) {
    TNode& z = *Nodes(1).front();
    z.NValue[10] = TValueCell::FromReal(4.5); // Parking cost, Aa
    {
        TEntityDefinitionModel entities(*root, true);
        entities.SetCount(1, 3);
        entities.Ok();
    }
    EXPECT_EQ(z.NValue.Count(), 3);
    EXPECT_EQ(z.AttString.Count(), 0);
    // Raising the count again brings back the old names and worksheets of attributes past 3, but
    // their values return as 0 and the strings as empty.
    TEntityDefinitionModel entities(*root, true);
    EXPECT_EQ(entities.Rows[1].count, 3);
    entities.SetCount(1, 12);
    TAttributeDefinitionModel attributes = entities.Attributes(1);
    EXPECT_EQ(attributes.Rows[10].name, "Parking cost");
    EXPECT_EQ(attributes.Rows[8].work.funct, "A1/M"); // worksheets too
    entities.Ok();
    EXPECT_EQ(z.NValue.Count(), 12);
    EXPECT_EQ(z.NValue[10].Real(), 0);
    EXPECT_EQ(Strings(z.AttString), (std::vector<std::string>{"", ""}));
}

TEST_F(SchemaEdit, AttributeRowsFollowTheirFormatsAliasesAndWorksheets) {
    // false opens the link definitions. Row 3 gets a name, two attributes and an alias whose first
    // ten characters "r a m p   " lose their blanks to "ramp"; row 3 then has its attribute button
    // and row 4 does not.
    TEntityDefinitionModel entities(*root, false);
    EXPECT_EQ(entities.Caption(), "Link Entity Definition");
    entities.Rows[3] = {"Ramp", 2, "r a m p   extra"};
    EXPECT_TRUE(entities.AttributesEnabled(3));
    EXPECT_FALSE(entities.AttributesEnabled(4));
    TAttributeDefinitionModel attributes = entities.Attributes(3);
    EXPECT_EQ(attributes.Caption(), "Ramp");
    ASSERT_EQ(attributes.Count(), 2);

    // Variable counts follow the format's limit: 10 becomes 8 under 'C' and 0 under 'X', and while
    // the format allows none a new count stays 0 and the variables and worksheet are disabled.
    attributes.SetVariables(1, 10);
    attributes.SetFormat(1, 'C');
    EXPECT_EQ(attributes.Rows[1].variables, 8);
    attributes.SetFormat(1, 'X');
    EXPECT_EQ(attributes.Rows[1].variables, 0);
    EXPECT_FALSE(attributes.VariablesEnabled(1));
    EXPECT_FALSE(attributes.WorksheetEnabled(1));
    attributes.SetVariables(1, 4);
    EXPECT_EQ(attributes.Rows[1].variables, 0);

    // With one variable the real worksheet has two rows, and row 1 is written to WorkDef[1].
    attributes.SetFormat(2, 'R');
    attributes.SetVariables(2, 1);
    EXPECT_TRUE(attributes.WorksheetEnabled(2));
    attributes.Rows[2].name = "Ramp speed";
    attributes.Rows[2].alias = "ra mp speedxx"; // thirteen characters, two blanks among the first ten
    TRealWorksheetDefModel sheet = attributes.RealWorksheet(2);
    EXPECT_EQ(sheet.Caption(), "Ramp speed");
    ASSERT_EQ(sheet.Rows.size(), 2u);
    sheet.Rows[0].param = "1";
    sheet.Rows[1] = {"Lanes", "2x", false};
    // Ok checks every parameter and marks each row that fails; "2x" is no number, so only row 1 is
    // marked and nothing is taken.
    const TExpected<void> refused = sheet.Ok();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, "Error in parameter value.");
    EXPECT_FALSE(sheet.Rows[0].invalid);
    EXPECT_TRUE(sheet.Rows[1].invalid);
    sheet.Rows[1].param = "2";
    // The function type becomes the attribute's wftype.
    sheet.FunctionType = 1;
    ASSERT_TRUE(sheet.Ok());
    attributes.Ok();
    entities.Ok();

    const TEntityType& t = Doc().LinkDef.Type(3);
    EXPECT_EQ(t.ename, "Ramp");
    EXPECT_EQ(t.Alias, "ramp");
    const TAttrib& a = *t.Att(2);
    // "ra mp speedxx" keeps its first ten characters "ra mp spee" and drops the blanks, giving
    // "rampspee".
    EXPECT_EQ(a.Alias, "rampspee");
    EXPECT_EQ(a.AliasUp, "RAMPSPEE");
    EXPECT_EQ(a.wftype, 1);
    EXPECT_EQ(a.WorkSheet->WorkDef[1].wname, "Lanes");
    EXPECT_EQ(a.WorkSheet->WorkDef[1].param, 2);
    EXPECT_EQ(t.FormatOf(1), 'X');
}

// The network-wide definition has one group of 35 rows, so tab 4 is only Av-Az. Its count ends at
// the first unnamed row: rows 1 to 5 give atcount 5 and row 7 after the gap at 6 is dropped. The
// new string attribute 5 adds an empty string after the Scenario string.
TEST_F(SchemaEdit, TheNetworkWideDefinitionHas35RowsAndMarksTheNetworkChanged) {
    Doc().systemstrings = {"Base"}; // Scenario, S3
    TSystemDefinitionModel system(*root);
    TAttributeDefinitionModel& rows = system.Attributes();
    EXPECT_EQ(rows.Count(), 35);
    EXPECT_EQ(rows.TabCaption(4), "Av-Az");
    EXPECT_EQ(rows.Rows[3].name, "Scenario");
    rows.Rows[5].name = "Analyst";
    rows.SetFormat(5, 'S');
    rows.Rows[7].name = "Not counted"; // after the gap at 6
    system.Ok();
    EXPECT_EQ(Doc().SystemDef.Type(1).atcount, 5);
    EXPECT_EQ(Doc().systemstrings, (std::vector<std::string>{"Base", ""}));
    EXPECT_TRUE(HasSystemAttributes(*root));
    ASSERT_EQ(notices.seen.size(), 1u);
    EXPECT_TRUE(notices.seen[0].changed);
}

// Each text is an expression in which attribute references read zero, so "A1+1" gives 1 even
// though A1 is set to 6 in the same edit. Texts are 1-based and values 0-based, and District's
// string goes to the first string slot.
TEST_F(SchemaEdit, ValueEditsAreExpressionsWithAttributesReadingZero) {
    TNode& z = *Nodes(1).front();
    TValueArray values = ValuesOf(z);
    std::vector<std::string> strings = Strings(z.AttString);
    const std::vector<std::string> stringsBefore = strings;
    TValueSubject subject{&Doc().NodeDef, 1, &z, nullptr, "Z1", z.Layer};
    {
        TAttributeValuesModel m(*root, subject, values, strings, "Zone");
        EXPECT_EQ(m.Count(), 12);
        EXPECT_EQ(m.TabCaption(2), "Ab-Ac");
        EXPECT_EQ(m.RowHint(1), "Alias = POP");
        m.Texts[1] = "2*3";
        m.Texts[10] = "A1+1";
        m.Texts[2] = "7.6"; // an integer is rounded
        m.Texts[7] = "East";
        // ReadEdits checks the texts and EntryValues and EntryStrings show what was read, while
        // the arrays passed in stay as they were.
        EXPECT_TRUE(m.ReadEdits().empty());
        // "&Value" sees the values just read.
        EXPECT_EQ(m.EntryValues().attribs[1].Real(), 6);
        EXPECT_EQ(m.EntryStrings()[7], "East");
        // Cancel: nothing reaches the caller.
    }
    // The scope ended without Ok, so the caller's arrays are untouched.
    EXPECT_EQ(strings, stringsBefore);
    EXPECT_EQ(values[0], z.NValue[0]);

    TAttributeValuesModel m(*root, subject, values, strings, "Zone");
    m.Texts[1] = "2*3";
    m.Texts[10] = "A1+1";
    m.Texts[2] = "7.6";
    m.Texts[7] = "East";
    EXPECT_TRUE(m.Ok().empty());
    EXPECT_EQ(values[0].Real(), 6);
    EXPECT_EQ(values[9].Real(), 1);
    // 7.6 for the integer attribute A2 rounds to 8.
    EXPECT_EQ(values[1].Real(), 8);
    EXPECT_EQ(strings[0], "East");
}

// Each failing text gives a message and an Invalid mark: "2*(3" one, the eight-variable "RXHIJKL"
// one per wrong or missing code, seven, and the empty date one.
TEST_F(SchemaEdit, EachBadEditIsReportedAndMarked) {
    TNode& z = *Nodes(1).front();
    TValueArray values{};
    std::vector<std::string> strings;
    TValueSubject subject{&Doc().NodeDef, 1, &z, nullptr, "Z1", 1};
    TAttributeValuesModel m(*root, subject, values, strings, "Zone");
    m.Texts[1] = "2*(3";
    m.Texts[3] = "RXHIJKL"; // Land use: only the first is a code of its variable
    m.Texts[4] = "";
    m.Texts[2] = "5";
    const std::vector<TError> errors = m.Ok();
    std::vector<std::string> texts;
    for (const TError& e : errors)
        texts.push_back(e.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Error in a real attribute.", "Error in a categorical variable.",
                         "Error in a categorical variable.", "Error in a categorical variable.",
                         "Error in a categorical variable.", "Error in a categorical variable.",
                         "Error in a categorical variable.", "Error in a categorical variable.",
                         "Error in date/time attribute."}));
    EXPECT_TRUE(m.Invalid[1]);
    EXPECT_FALSE(m.Invalid[2]);
    EXPECT_TRUE(m.Invalid[3]);
    EXPECT_TRUE(m.Invalid[4]);
    EXPECT_EQ(values[1].Real(), 0); // nothing copied while any edit fails

    // One bad code among good ones gives one message.
    m.Texts[1] = "1";
    m.Texts[3] = "RX3YAX0P";
    m.Texts[4] = "2/29/2000,10:5:0";
    // Seven good codes and one X give a single message.
    const std::vector<TError> one = m.Ok();
    ASSERT_EQ(one.size(), 1u);
    m.Texts[3] = "RH3YAX0P";
    EXPECT_TRUE(m.Ok().empty());
    EXPECT_EQ(CategoryText(values[2], 8), "RH3YAX0P");
    const MyDateTime d = MyDateTime::Unpack(values[3]);
    // The year is stored as 2000 - 1900 = 100.
    EXPECT_EQ(d.Year, 100);
    EXPECT_EQ(d.Min, 5);
}

TEST_F(SchemaEdit, ValueButtonsAndWorksheetsBuildValues) {
    TNode& z = *Nodes(1).front();
    TValueArray values = ValuesOf(z);
    std::vector<std::string> strings;
    TValueSubject subject{&Doc().NodeDef, 1, &z, nullptr, "Z1", 1};
    TAttributeValuesModel m(*root, subject, values, strings, "Zone");
    // The value button is offered for the category A3 and not for the date A4; worksheets are
    // offered for A4 and for the real A8, not for A1.
    EXPECT_TRUE(m.ValueEnabled(3));
    EXPECT_FALSE(m.ValueEnabled(4));
    EXPECT_TRUE(m.WorksheetEnabled(4));
    EXPECT_TRUE(m.WorksheetEnabled(8));
    EXPECT_FALSE(m.WorksheetEnabled(1));

    // "Categorical Variables": characters that are not codes fall back.
    m.Texts[3] = "RH3YAX0P";
    ASSERT_TRUE(m.ReadEdits().empty());
    // Each position is replaced by its code where that is a code of its variable: C replaces R,
    // and Z is no code, so H stays.
    m.SetCategory(3, "CZ");
    EXPECT_EQ(m.Texts[3], "CH3YAX0P");

    // The category pick: "c = hint" items; choosing rebuilds the value.
    TCatPickModel pick = m.CatPick(3);
    EXPECT_EQ(pick.Lists(), 8);
    EXPECT_EQ(pick.Items(1), (std::vector<std::string>{"R = first", "C = second", "I = "}));
    EXPECT_EQ(pick.Selected(1), 1);
    pick.Choose(2, 1);
    EXPECT_EQ(pick.Value(), "CL3YAX0P");
    EXPECT_EQ(pick.ItemTip(2), "second");

    // The date work sheet of a date: its time stays missing.
    m.Texts[5] = "3/4/2020";
    ASSERT_TRUE(m.ReadEdits().empty());
    // The date worksheet shows each part as text, the missing hour as 255.
    TDateWorkModel date = m.DateWork(5);
    EXPECT_EQ(date.Texts[dfYear], "2020");
    EXPECT_EQ(date.Texts[dfHour], "255");
    date.Texts[dfMonth] = "2";
    date.Texts[dfDay] = "29";
    date.Texts[dfYear] = "2001";
    // Ok refuses 29 February 2001 and marks the day; with 2000 it is taken, and SetDate writes it
    // back as a date with no time.
    const TExpected<MyDateTime> refused = date.Ok();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, "Error in a variable.");
    EXPECT_TRUE(date.Invalid[dfDay]);
    date.Texts[dfYear] = "2000";
    const TExpected<MyDateTime> leap = date.Ok();
    ASSERT_TRUE(leap);
    m.SetDate(5, *leap);
    EXPECT_EQ(m.Texts[5], "2/29/2000");
}

TEST_F(SchemaEdit, TheRealWorksheetBindsElementPropertiesAndKeepsItsVariables) {
    // Density (A8): "A1/M" over P0 = 1.5, V1 "<M>" (the polygon's area), V2 Households.
    std::vector<TNode*> zones = Nodes(1);
    TNode* owner = nullptr;
    for (TNode* n : zones)
        if (n->OwnsPolygon()) owner = n;
    ASSERT_NE(owner, nullptr);
    TValueArray values = ValuesOf(*owner);
    std::vector<std::string> strings;
    TValueSubject subject{&Doc().NodeDef, 1, owner, nullptr, "Z", 1};
    TAttributeValuesModel m(*root, subject, values, strings, "Zone");
    TAttrib& density = *Doc().NodeDef.Type(1).Att(8);
    density.wftype = 1; // linear: 1.5 + 0.25 x1 - 2 x2
    ASSERT_TRUE(m.ReadEdits().empty());
    TRealWorkModel work = m.RealWork(8);
    ASSERT_EQ(work.Count(), 2);
    const double area = owner->MyPolygonList->Area(root->NetworkScale);
    // V1 shows the polygon's area at the window's scale with 15 significant digits.
    EXPECT_EQ(work.Texts[1], FormatGeneral(area, 15));
    work.Texts[2] = "1";
    work.Recompute();
    EXPECT_NEAR(work.Result(), 1.5 + 0.25 * area - 2, 1e-6);
    work.Texts[2] = "x";
    // A text that is no number leaves the result as it was, but Ok refuses it and reports nothing.
    work.Recompute(); // not a number: the result stays
    EXPECT_NEAR(work.Result(), 1.5 + 0.25 * area - 2, 1e-6);
    const TExpected<double> refused = work.Ok();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, "Error in a variable.");
    EXPECT_TRUE(notices.seen.empty());
    work.Texts[2] = "3";
    // Ok stores variable 2 into the definition's worksheet and reports one change.
    const TExpected<double> v = work.Ok();
    ASSERT_TRUE(v);
    EXPECT_NEAR(*v, 1.5 + 0.25 * area - 6, 1e-6);
    EXPECT_EQ(density.WorkSheet->WorkDef[2].varab, 3);
    ASSERT_EQ(notices.seen.size(), 1u);
    EXPECT_TRUE(notices.seen[0].changed);
}

// Ok stores the real S1 in Systemwide[0] and the string S3 in systemstrings and marks the file
// unsaved; writing the text and reading it into a fresh window gives both back.
TEST_F(SchemaEdit, NetworkWideValuesAndTheirStringsAreStoredOnOk) {
    ASSERT_TRUE(HasSystemAttributes(*root));
    TSystemAttributesModel system(*root);
    TAttributeValuesModel& v = system.Values();
    EXPECT_EQ(v.Caption(), "System Attributes");
    ASSERT_EQ(v.Count(), 4);
    v.Texts[1] = "2030";
    v.Texts[3] = "Build";
    EXPECT_TRUE(system.Ok().empty());
    EXPECT_EQ(Doc().Systemwide[0].Real(), 2030);
    EXPECT_EQ(Doc().systemstrings, std::vector<std::string>{"Build"});
    EXPECT_FALSE(root->File.AllowClose);

    // What the dialogs stored reads back from the file the same.
    const std::string text =
        NetworkText(Doc(), *root, root->Settings, root->PolygonSearchNode, kCurrentVersion);
    TSketchPadWindow back;
    ASSERT_EQ(ReadNetworkText(text, back.Document(), back, back.Settings, Options()).status, fsOk);
    EXPECT_EQ(back.Document().Systemwide[0].Real(), 2030);
    EXPECT_EQ(back.Document().systemstrings, std::vector<std::string>{"Build"});
}

// The value model fills only the arrays it is given; the test copies them into the link, writes
// and reads the network, and finds the link again by its serial.
TEST_F(SchemaEdit, ValuesOfALinkEditedThroughTheDialogReadBackFromTheFile) {
    TLink* l = FirstLink(1);
    ASSERT_NE(l, nullptr);
    TLinkValues& lv = *l->LinkData;
    TValueArray values{};
    std::vector<std::string> strings = Strings(lv.AttString);
    TValueSubject subject{&Doc().LinkDef, 1, nullptr, l, "", 1};
    TAttributeValuesModel m(*root, subject, values, strings, "Freeway");
    m.Texts[1] = "3";
    m.Texts[2] = "55.25";
    m.Texts[3] = "Ring road";
    ASSERT_TRUE(m.Ok().empty());
    for (int i = 0; i < 3; ++i)
        lv.LValue[i] = values[static_cast<std::size_t>(i)];
    lv.AttString[0] = strings[0];

    const std::string text =
        NetworkText(Doc(), *root, root->Settings, root->PolygonSearchNode, kCurrentVersion);
    TSketchPadWindow back;
    ASSERT_EQ(ReadNetworkText(text, back.Document(), back, back.Settings, Options()).status, fsOk);
    bool found = false;
    back.Document().Hash.ForEachNode([&](const THashEntry&, TNode& n) {
        for (TLink* e : n.LinkList)
            if (e->IsAEnd && e->LinkData && e->LinkData->serial == lv.serial) {
                found = true;
                EXPECT_EQ(e->LinkData->LValue[1].Real(), 55.25);
                EXPECT_EQ(e->LinkData->LValue[0].Real(), 3);
                EXPECT_EQ(e->LinkData->AttString[0], "Ring road");
            }
    });
    EXPECT_TRUE(found);
}

TEST_F(SchemaEdit, PreferencesRefuseAScaleThatIsNoPositiveNumber) {
    TPreferencesModel p(*root);
    const double scale = root->NetworkScale;
    // Each bad text is refused with msgErrorInScale and marks the field, leaving the scale and
    // close flag as they were; " 0.5 " with blanks is taken, and units 3 are stored as
    // "Kilometers".
    for (const char* bad : {"12x", "0", "-3", ""}) {
        p.ScaleText = bad;
        const TExpected<void> r = p.Ok();
        ASSERT_FALSE(r) << bad;
        EXPECT_EQ(r.error().messageId, msgErrorInScale);
        EXPECT_TRUE(p.ScaleInvalid());
    }
    EXPECT_EQ(root->NetworkScale, scale);
    EXPECT_TRUE(root->File.AllowClose);
    p.ScaleText = " 0.5 ";
    p.Units = 3;
    ASSERT_TRUE(p.Ok());
    EXPECT_EQ(root->NetworkScale, 0.5);
    EXPECT_EQ(root->Settings.ScaleString, "Kilometers");
    EXPECT_FALSE(root->File.AllowClose);
}

// The schema command lists node, link and network-wide types with codes, formats, aliases,
// variables and worksheets; a file that cannot be read exits with 1 and an error text.
TEST(SchemaCommandTest, PrintsTheThreeSchemas) {
    const auto r = cli::testing::RunArgs({"schema", kSample});
    EXPECT_EQ(r.code, 0) << r.err;
    for (const char* line :
         {"Node types\n", "  type 1 \"Zone\" alias ZN, 12 attributes\n",
          "    A3 \"Land use\" Category alias LU, 8 categorical variables\n",
          "    A8 \"Density\" Real alias DENS, worksheet Expression \"A1/M\"\n",
          "      P1 = 0.25  V1 \"<M>\" = 3\n", "Link types\n", "    A3 \"Name\" String alias NAME\n",
          "Network-wide attributes\n", "    S4 \"Run date\" Date,Time alias RUNDATE\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    const auto missing = cli::testing::RunArgs({"schema", "/no/such/file.dta"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("could not be read"), std::string::npos);
}

} // namespace
} // namespace zr
