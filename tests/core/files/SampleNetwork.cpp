// Builds the bundled sample network: small, but it touches every part of the file
// format (see samples/README.md).
#include "SampleNetwork.h"

#include "model/PolygonList.h"

namespace zr::testing {

namespace {

// Adds attribute number index to entity type type of cls and fills in its name, alias and
// one-letter format code. It returns the new attribute so callers can go on to set a worksheet or
// function on it.
TAttrib& Att(TEntityClass& cls, int type, int index, const char* name, const char* alias, char format) {
    TAttrib& a = cls.NewAttribute(type, index);
    a.atname = name;
    a.SetAlias(alias);
    a.aformat = format;
    return a;
}

// Attribute indexes are 1-based, as in the Att calls, so index 1 writes slot 0 of the value array.
void SetReal(TValueSlots& v, int index, double x) {
    v.data()[index - 1] = TValueCell::FromReal(x);
}

// Copies at most eight code characters into the cell and leaves every unused byte as a space. For
// example, "AB" gives A, B and then six spaces.
void SetCategory(TValueSlots& v, int index, const char* codes) {
    TValueCell c;
    c.bytes.fill(' ');
    for (int i = 0; codes[i] && i < 8; ++i)
        c.bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>(codes[i]);
    v.data()[index - 1] = c;
}

// Stores the year as an offset from 1900, so 2024 becomes 124. The missing-year marker is stored
// unchanged so that it keeps its meaning.
void SetDate(TValueSlots& v, int index, int year, int month, int day, int hour, int min, int sec) {
    MyDateTime d;
    d.Year = static_cast<std::int16_t>(year == MyDateTime::kMissingYear ? year : year - 1900);
    d.Month = static_cast<std::uint8_t>(month);
    d.Day = static_cast<std::uint8_t>(day);
    d.Hour = static_cast<std::uint8_t>(hour);
    d.Min = static_cast<std::uint8_t>(min);
    d.Sec = static_cast<std::uint8_t>(sec);
    v.data()[index - 1] = d.Pack();
}

} // namespace

// Defines the system, node and link classes before any element is created, because the node and
// link helpers size each element's value and string storage from those definitions.
void BuildSampleNetwork(TSketchPadWindow& w) {
    TNetworkDocument& doc = w.Document();
    // Network-wide attributes.
    TEntityClass& sys = doc.SystemDef;
    Att(sys, 1, 1, "Scenario year", "YEAR", 'I');
    Att(sys, 1, 2, "Value of time", "VOT", 'R');
    Att(sys, 1, 3, "Scenario", "SCEN", 'S');
    Att(sys, 1, 4, "Run date", "RUNDATE", 'D');
    // Sets atcount by hand to the four attributes added above.
    sys.Type(1).atcount = 4;
    // Runs after the class's attributes are all in place, and before any element takes its string
    // slot count from numstrings.
    sys.ResetStringPosList();
    // Systemwide is indexed from zero, so slots 0, 1 and 3 hold attributes 1, 2 and 4. The string
    // attribute 3 gets its text from systemstrings instead.
    doc.Systemwide[0] = TValueCell::FromReal(2035);
    doc.Systemwide[1] = TValueCell::FromReal(17.25);
    doc.systemstrings = {"Build \"B\" & more"};
    MyDateTime run;
    // Year is written here already in its 1900-offset form, the form SetDate would produce.
    run.Year = 126;
    run.Month = 12;
    run.Day = 1;
    run.Hour = 8;
    run.Min = 30;
    run.Sec = 0;
    doc.Systemwide[3] = run.Pack();

    // Node types: zones with twelve attributes of every format, and intersections.
    TEntityClass& nd = doc.NodeDef;
    nd.Type(1).ename = "Zone";
    nd.Type(1).Alias = "ZN";
    nd.Type(1).shape = 3;
    nd.Type(1).ecolor = 4;
    nd.Type(1).pielist[1] = 1;
    nd.Type(1).pielist[2] = 2;
    Att(nd, 1, 1, "Population", "POP", 'R');
    Att(nd, 1, 2, "Employment", "EMP", 'I');
    TAttrib& use = Att(nd, 1, 3, "Land use", "LU", 'C');
    // The land-use worksheet fills slots 1 to 8, one for each code position. Each subset lists the
    // characters allowed at that position, so the zone code "CH3YAZ0P" takes C from "RCI", H from
    // "HL", and so on.
    use.wcount = 8;
    use.WorkSheet = std::make_unique<TWorkSheet>();
    const char* subsets[] = {"RCI", "HL", "12345", "YN", "AB", "XYZ", "01", "PQ"};
    for (int k = 1; k <= 8; ++k) {
        use.WorkSheet->WorkDef[static_cast<std::size_t>(k)].wname = "Variable " + std::to_string(k);
        use.WorkSheet->WorkDef[static_cast<std::size_t>(k)].subset = subsets[k - 1];
        use.WorkSheet->WorkDef[static_cast<std::size_t>(k)].hint = "first&&second";
    }
    Att(nd, 1, 4, "Surveyed", "SURV", 'D');
    Att(nd, 1, 5, "Opened", "OPEN", 'X');
    Att(nd, 1, 6, "Peak start", "PEAK", 'T');
    Att(nd, 1, 7, "District", "DIST", 'S');
    TAttrib& density = Att(nd, 1, 8, "Density", "DENS", 'R');
    // Density has a function and a worksheet. Unlike land use, its worksheet starts at slot 0,
    // which holds only a parameter.
    density.funct = "A1/M";
    density.wcount = 2;
    density.WorkSheet = std::make_unique<TWorkSheet>();
    density.WorkSheet->WorkDef[0].param = 1.5;
    density.WorkSheet->WorkDef[1] = {0.25, 3, "<M>", "", "", 0, 0};
    density.WorkSheet->WorkDef[2] = {-2, 0, "Households", "", "", 0, 0};
    Att(nd, 1, 9, "Area type", "AT", 'I');
    Att(nd, 1, 10, "Parking cost", "PARK", 'R');
    Att(nd, 1, 11, "Comment", "NOTE", 'S');
    Att(nd, 1, 12, "Index", "IDX", 'R');
    // Twelve attributes were added for type 1, and the count has to match them, since the node
    // helper sizes NValue from atcount.
    nd.Type(1).atcount = 12;
    nd.Type(2).ename = "Intersection";
    nd.Type(2).shape = 1;
    Att(nd, 2, 1, "Control", "CTRL", 'I');
    nd.Type(2).atcount = 1;
    nd.ResetStringPosList();

    // Link types: freeways with an arrow, streets.
    TEntityClass& ld = doc.LinkDef;
    ld.Type(1).ename = "Freeway";
    ld.Type(1).hasarrow = true;
    ld.Type(1).shape = 4;
    ld.Type(1).ecolor = 2;
    Att(ld, 1, 1, "Lanes", "LANES", 'I');
    Att(ld, 1, 2, "Speed", "SPD", 'R');
    Att(ld, 1, 3, "Name", "NAME", 'S');
    ld.Type(1).atcount = 3;
    ld.Type(2).ename = "Street";
    ld.Type(2).shape = 1;
    Att(ld, 2, 1, "Capacity", "CAP", 'R');
    ld.Type(2).atcount = 1;
    ld.ResetStringPosList();

    THashTable& h = doc.Hash;
    // Creates a node with one value slot per attribute of its type and with string storage sized
    // from numstrings. The real coordinates copy the integer ones, and the layer defaults to 1.
    auto node = [&](int x, int y, int type, const char* label, int layer = 1) {
        TNode* n = h.InsertNode(x, y, nd.Type(type).atcount, false);
        n->NType = static_cast<std::uint8_t>(type);
        n->alabel = label;
        n->Layer = static_cast<std::uint8_t>(layer);
        n->AttString.Resize(nd.Type(type).numstrings);
        n->xreal = x;
        n->yreal = y;
        return n;
    };
    // Returns the link's value record together with the a-end link. InsertShapePoint below needs
    // that a-end link to attach shape points.
    auto link = [&](TNode* a, TNode* b, int type, const char* label) {
        TLink* aEnd = nullptr;
        TLink* bEnd = nullptr;
        TLinkValues* l = h.InsertLink(a, b, &aEnd, &bEnd, ld.Type(type).atcount, false);
        l->LType = static_cast<std::uint8_t>(type);
        l->alabel = label;
        l->AttString.Resize(ld.Type(type).numstrings);
        return std::make_pair(l, aEnd);
    };

    // Intersections on a small grid that crosses cell edges and the origin.
    TNode* n1 = node(-1601, -1600, 2, "West \"gate\"");
    // Nodes one unit apart, here and in the next pair, sit on either side of the same coordinate
    // line.
    TNode* n2 = node(-1600, -1600, 2, "Cell edge");
    TNode* n3 = node(1599, -1, 2, "Main & 1st");
    TNode* n4 = node(1600, 0, 2, "Caf\xE9 corner", 2);
    TNode* n5 = node(0, 1600, 2, "South");
    TNode* n6 = node(-800, 800, 2, "Stack A");
    TNode* n7 = node(-800, 800, 2, "Stack B"); // stacked on Stack A
    TNode* n8 = node(400, 400, 2, "Deleted");
    n1->long_ = -1224194000;
    n1->lat = 377749000;
    n1->elev = 150000;
    n1->IsFeature = true;
    // Sets the only attribute of intersection type 2, Control.
    SetReal(n3->NValue, 1, 3);

    // Zones: polygons sharing two vertices; one zone uses a shape point as a vertex.
    TNode* z1 = node(-400, -400, 1, "Zone 1", 4);
    TNode* z2 = node(800, -400, 1, "Zone 2", 4);
    TNode* c1 = node(-1000, -1000, 2, "c1", 3);
    TNode* c2 = node(200, -1000, 2, "c2", 3);
    TNode* c3 = node(200, 200, 2, "c3", 3);
    TNode* c4 = node(-1000, 200, 2, "c4", 3);
    TNode* c5 = node(1400, -1000, 2, "c5", 3);
    TNode* c6 = node(1400, 200, 2, "c6", 3);
    // The two zone polygons share corners c2 and c3, so z2 reuses two of z1's vertices.
    for (TNode* p : {c1, c2, c3, c4})
        AddPolygonPoint(*z1, *p);
    for (TNode* p : {c2, c5, c6, c3})
        AddPolygonPoint(*z2, *p);
    z1->EditFormat()->PolygonStyle = 3;
    z1->SetNotes("Downtown&&core");
    // Index 9, Area type, is left unset on z1, and so is index 11, which is a string attribute
    // held in AttString.
    SetReal(z1->NValue, 1, 12500.5);
    SetReal(z1->NValue, 2, 8300);
    // Each character lies in the matching subset of the land-use worksheet above.
    SetCategory(z1->NValue, 3, "CH3YAZ0P");
    // Attributes 4, 5 and 6 have formats D, X and T. Each one gets a date with a different set of
    // fields filled.
    SetDate(z1->NValue, 4, 2024, 5, 17, 14, 30, 5);
    SetDate(z1->NValue, 5, 2019, 1, 31, 255, 255, 255);
    SetDate(z1->NValue, 6, MyDateTime::kMissingYear, 255, 255, 7, 15, 0);
    // The zone type defines two 'S' attributes, and AttString has exactly that many entries.
    z1->AttString[0] = "Central";
    z1->AttString[1] = "Has \"quotes\" & an \xE9";
    SetReal(z1->NValue, 8, 1e-7);
    SetReal(z1->NValue, 10, -12);
    SetReal(z1->NValue, 12, 123456789.125);
    SetReal(z2->NValue, 1, 0.5);
    SetCategory(z2->NValue, 3, "RL1NBX1Q");
    SetDate(z2->NValue, 4, 1999, 12, 31, 23, 59, 59);
    SetDate(z2->NValue, 5, 2000, 2, 29, 255, 255, 255);
    SetDate(z2->NValue, 6, MyDateTime::kMissingYear, 255, 255, 0, 0, 1);
    z2->AttString[0] = "East";

    // Links: a freeway with shape points, streets, one deleted.
    auto [f1, f1a] = link(n1, n3, 1, "I-5 \"North\" & ramps");
    SetReal(f1->LValue, 1, 3);
    SetReal(f1->LValue, 2, 65.5);
    f1->AttString[0] = "Golden State";
    // Shape points are placed on f1 through its a-end link at positions 0 and 1.
    TShapePoint* s1 = h.InsertShapePoint(-800, -1200, f1a, 0);
    TShapePoint* s2 = h.InsertShapePoint(0, -1200, f1a, 1);
    s1->long_ = -1224000000;
    s1->lat = 377000000;
    (void)s2;
    f1->SetNotes("Widened 2020");
    f1->EditFormat()->Font = 2;
    f1->EditFormat()->selectlabel = {101, 3};
    f1->EditFormat()->XOffset = -5;
    f1->IsFeature = true;
    AddPolygonPoint(*z1, *s1); // a zone vertex that is a shape point
    auto [f2, f2a] = link(n3, n4, 1, "I-5 South");
    (void)f2a;
    SetReal(f2->LValue, 1, 2);
    link(n2, n5, 2, "Elm");
    link(n5, n4, 2, "Oak");
    link(n6, n7, 2, "Between stacked");
    auto [gone, goneA] = link(n4, n8, 2, "Gone");
    (void)goneA;
    // Both the link and its far node are marked as not drawn, which makes up the deleted part of
    // the network.
    gone->IsDrawnL = false;
    n8->IsDrawnN = false;

    // Runs only after s1 joins z1's polygon, so z1's rectangle reaches down to y = -1200 rather
    // than stopping at the corner y of -1000.
    z1->UpdateRectangle(h);
    z2->UpdateRectangle(h);

    n2->EditFormat()->Font = 3;
    n2->EditFormat()->Place = 7;
    n2->EditFormat()->selectlabel = {103, 0};
    n4->Suppress = true;
    n5->EditFormat()->BitmapOverride = 12;
    n5->SetNotes("Check signal");

    // The window extents match the outermost nodes: n1 at x = -1601, n4 at x = 1600, n1 and n2 at
    // y = -1600, and n5 at y = 1600.
    w.XMin = -1601;
    w.YMin = -1600;
    w.XMax = 1600;
    w.YMax = 1600;

    // Templates.
    w.Templates.InitialNode.NType = 2;
    w.Templates.InitialNode.alabel = "New node";
    // The node template is an intersection and needs one value slot for Control. The link template
    // is a Street and needs one slot for Capacity.
    w.Templates.InitialNode.NValue.Resize(1);
    SetReal(w.Templates.InitialNode.NValue, 1, 4);
    w.Templates.InitialNode.EditFormat()->Font = 1;
    w.Templates.InitialLink.LinkData->LType = 2;
    w.Templates.InitialLink.LinkData->LValue.Resize(1);
    SetReal(w.Templates.InitialLink.LinkData->LValue, 1, 1800);
    w.Templates.InitialLink.LinkData->alabel = "New street";

    // Settings: something other than the default in every section.
    TWindowSettings& s = w.Settings;
    // Each settings section gets at least one value that differs from its default.
    s.Labels.labelnodes[1] = {101, 1};
    s.Labels.labellinks[1] = {101, 2};
    s.Labels.NodeLabelPosition = 2;
    s.Labels.LinkLabelPosition = 3;
    s.Labels.firstlabel = onright;
    s.Labels.rotatelinklabels = true;
    s.Labels.RealPrecision = 6;
    s.Labels.FontNames[1] = "1. Courier";
    s.Labels.LogFontArray[1].FaceName = "Courier New";
    s.Labels.LogFontArray[1].Weight = 700;
    s.wd.linkcriterion[1] = "A1:A2";
    s.wd.linkwidthstatus = widthh;
    s.wd.linktop[1] = 2;
    s.wd.linkbottom[1] = 0;
    s.wd.linkactual[1] = 4;
    s.wd.nodecriterion[1] = "A1";
    s.wd.nodetopf[1] = 100000;
    s.wd.linklegend[1] = true;
    s.linkentitylegend[1] = true;
    s.wd.alinklegend.x = 1200;
    s.wd.alinklegend.y = 1200;
    s.wd.alinklegend.dobox = true;
    s.wd.GlobalShape = circle;
    s.wd.showaend = closedarrow;
    s.PolygonLayerIsFirst = true;
    s.PolygonsAreOpaque = true;
    s.plotlabel = "Sample network";
    s.CenterTitle = true;
    // Style 3 is the PolygonStyle given to z1 above.
    s.polygonstyles[3].brushcolor = 0x00C0FF;
    s.polygonstyles[3].brushstyle = 0;
    s.polygonstyles[3].penwidth = 2;
    s.entitypolygonstyles[1] = 3;
    s.CoverageNameList = {"Zone 1"};
    // These names, like PivotNodeName below, repeat n1's and n5's labels exactly, quotes included.
    s.PathMarking.ShortestPathNameList[1] = {"West \"gate\"", "South"};
    s.PathMarking.LinkMark[1] = 7;
    s.PathMarking.MarkMaxDistance = 5000;
    s.PieColorList[1] = 9;
    s.PieColorList[2] = 12;
    s.GhostDrawLinks = true;
    s.layernames[3] = "Zone corners";
    s.layernames[4] = "Zones";
    w.selectedlayers[2] = 11;
    s.JpegFirst = false;
    s.ProjectionMethod = 2;
    s.ShapeXTranslate = 122.4;
    s.ShapeYScale = -10000;
    s.PivotNodeName = "West \"gate\"";
    s.ScaleUnits = 4;
    s.ScaleString = "Meters";
    w.NetworkScale = 2.5;
    s.adescription.project = "Sample";
    s.adescription.organization = "Zorurad";
    s.adescription.description = "A small network\nthat uses every section\n";
    s.adescription.writeproject = true;
    s.adescription.writedescription = true;
    s.adescription.x = -1500;
    s.adescription.y = 1500;
    s.reports[1] = "NNAME,POP,EMP";
    s.reports[11] = "LNAME,LANES";
    s.extractform = commas;
    s.PolygonSearchString = "Zone 1";
    s.PolygonSearchbyNode = false;
    // Points at the node whose label matches PolygonSearchString.
    w.PolygonSearchNode = z1;
    // The elements were given their label settings directly: the network's label reach
    // takes them in, as a read of the file does.
    doc.Hash.WidenLabelReach();
}

// Fixes today's date and supplies a load callback that always returns true.
TReadOptions FileTestOptions() {
    TReadOptions o;
    o.today = {2026, 12, 12};
    o.load = [](bool, int, const std::string&) { return true; };
    return o;
}

// Builds a minimal document with three node types, one attribute and one link type. It then
// returns the written text up to and including the "END OF APPLICATION" line with its CR LF, which
// are 20 characters in all.
std::string SmallFront() {
    TSketchPadWindow w;
    TNetworkDocument& doc = w.Document();
    for (int t = 1; t <= 3; ++t)
        doc.NodeDef.Type(t).ename = "Type " + std::to_string(t);
    doc.NodeDef.Type(1).atcount = 1;
    doc.NodeDef.NewAttribute(1, 1).atname = "Value";
    doc.LinkDef.Type(1).ename = "Road";
    const std::string text = NetworkText(doc, w, w.Settings, nullptr, 9);
    return text.substr(0, text.find("END OF APPLICATION\r\n") + 20);
}

} // namespace zr::testing
