/*
 * Tests the label dialog models against a window whose document has two named node types and one
 * link type, with one attribute on type 1 of each. The entity labels model offers label choices
 * per type and holds edited codes and fonts until Ok stores them in the window settings,
 * recomputes label extents, marks the file changed and notifies the host. The format model edits
 * its own copy of the label settings, and Ok copies that back with length and precision brought
 * into range.
 */
#include "sketch/LabelDialogs.h"

#include "sketch/Labels.h"

#include <gtest/gtest.h>

using namespace zr;

namespace {

// Only notices that cover the whole network are counted, so count shows how many full refreshes
// were asked for.
struct Notices : TNetworkView {
    int count = 0;
    void NetworkChanged(const TNetworkChange& change) override { count += change.everything ? 1 : 0; }
};

// Two named node types and one link type; type 1 of each has one attribute.
struct DialogFixture {
    TSketchPadWindow win;
    Notices host;
    DialogFixture() {
        TNetworkDocument& doc = win.Document();
        doc.NodeDef.Type(1).ename = "Zone";
        doc.NodeDef.Type(2).ename = "Stop";
        doc.LinkDef.Type(1).ename = "Road";
        for (TEntityClass* cls : {&doc.NodeDef, &doc.LinkDef}) {
            cls->NewAttribute(1, 1).atname = "Volume";
            cls->Type(1).atcount = 1;
        }
        // The host is cleared in the destructor body, before the members are destroyed; host goes
        // before win, so win never holds a dangling pointer.
        win.Host = &host;
    }
    ~DialogFixture() { win.Host = nullptr; }
};

} // namespace

TEST(LabelDialogs, EntityLabelsOffersTheCodesOfItsKind) {
    DialogFixture f;
    TEntityLabelsModel nodes(f.win, true);
    EXPECT_EQ(nodes.TypeCount(), 2);
    EXPECT_EQ(nodes.TypeName(2), "Stop");
    const auto choices = nodes.LabelChoices(1);
    // Node type 1 gives Blank, its one attribute and the fixed codes, twelve in all.
    ASSERT_EQ(choices.size(), 12u);
    EXPECT_EQ(choices[0], (std::pair<std::int32_t, std::string>{0, "Blank"}));
    EXPECT_EQ(choices[1], (std::pair<std::int32_t, std::string>{1, "Volume"}));
    EXPECT_EQ(choices[4], (std::pair<std::int32_t, std::string>{kLabelSerial, "Serial"}));
    EXPECT_EQ(choices.back(), (std::pair<std::int32_t, std::string>{kLabelElevation, "Elevation"}));
    // Type 2 has no attributes, so its list is one shorter.
    EXPECT_EQ(nodes.LabelChoices(2).size(), 11u); // no attributes

    TEntityLabelsModel links(f.win, false);
    const auto linkChoices = links.LabelChoices(1);
    // Links get a shorter list, since the node-only codes are left out.
    ASSERT_EQ(linkChoices.size(), 7u);
    EXPECT_EQ(linkChoices[4],
              (std::pair<std::int32_t, std::string>{kLabelLinkExpression2, "Link Width Expression 2"}));
    EXPECT_EQ(links.FontChoices().size(), 12u);
    EXPECT_EQ(links.FontText(1), "0. Arial");
}

TEST(LabelDialogs, EntityLabelsStoresOnOkOnly) {
    DialogFixture f;
    TEntityLabelsModel m(f.win, true);
    m.Codes[1] = {kLabelName, 1};
    m.Fonts[1] = 3;
    EXPECT_EQ(m.CodeText(1, 0), "Name");
    EXPECT_EQ(m.CodeText(1, 1), "Volume");
    // Nothing reaches the window before OK.
    EXPECT_EQ(f.win.Settings.Labels.labelnodes[1][0], 0);
    EXPECT_TRUE(f.win.File.AllowClose);
    m.Ok();
    EXPECT_EQ(f.win.Settings.Labels.labelnodes[1], (std::array<std::int32_t, 2>{kLabelName, 1}));
    EXPECT_EQ(f.win.Settings.Labels.NodeLabelFonts[1], 3);
    // Ok recomputes the label extents, so the right reach grows past zero once a name label is
    // set.
    EXPECT_GT(f.win.nodelabelxright, 0);
    EXPECT_FALSE(f.win.File.AllowClose);
    EXPECT_EQ(f.host.count, 1);

    // A node-only code is no link code.
    TEntityLabelsModel links(f.win, false);
    // Both codes are node-only, so Ok stores 0 for each.
    links.Codes[1] = {kLabelLongitude, kLabelNodeExpression2};
    links.Ok();
    EXPECT_EQ(f.win.Settings.Labels.labellinks[1], (std::array<std::int32_t, 2>{0, 0}));
}

TEST(LabelDialogs, FormatEditsSlotsAndSettings) {
    DialogFixture f;
    TLabelsFormatModel m(f.win);
    TLabelsFormatModel::TSlotFont font = m.SlotFont(0);
    EXPECT_EQ(font.face, "Arial");
    EXPECT_EQ(font.pointSize, 13);
    font.face = "Courier New";
    font.pointSize = 12;
    font.bold = font.italic = true;
    font.colour = 0x0000FF;
    m.SetSlotFont(10, font);
    EXPECT_EQ(m.Labels.FontNames[10], "a. Courier New, 12, Italics, Bold");
    EXPECT_EQ(m.Labels.LogFontArray[10].Height, -16);
    EXPECT_EQ(m.Labels.LogFontArray[10].Weight, 700);
    m.Labels.NodeLabelPosition = 7;
    m.Labels.LinkLabelLength = 99; // beyond what a line can hold
    m.Labels.RealPrecision = 0;
    m.Labels.rotatelinklabels = true;
    m.Labels.firstlabel = onleft;
    // Until Ok, edits stay in the model's copy and the window keeps its default position 1.
    EXPECT_EQ(f.win.Settings.Labels.NodeLabelPosition, 1);
    m.Ok();
    const TLabelSettings& s = f.win.Settings.Labels;
    EXPECT_EQ(s.NodeLabelPosition, 7);
    // Ok cuts the length of 99 to 50 and raises precision 0 to 1.
    EXPECT_EQ(s.LinkLabelLength, 50);
    EXPECT_EQ(s.RealPrecision, 1);
    EXPECT_TRUE(s.rotatelinklabels);
    EXPECT_EQ(s.firstlabel, onleft);
    EXPECT_EQ(s.FontColorArray[10], 0x0000FFu);
    EXPECT_FALSE(f.win.File.AllowClose);
}
