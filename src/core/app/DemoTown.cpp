/*
 * Builds a demo town into a window: a 5 by 4 grid of arterial crossings, mid-block nodes, a
 * curving local street through each of the 12 blocks, and two zone centroids per block with
 * polygons and connectors. TBuilder first defines the node and link types with their attributes,
 * then inserts nodes, links and shape points through the hash table. BuildDemoTown then applies
 * the display settings, sets the drawing area and resets the history. A failed insertion stops the
 * build with false, and whatever was inserted before it stays in the network.
 */
#include "app/DemoTown.h"

#include "model/PolygonList.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace zr {

namespace {

// The arterial grid: five avenues running north-south, four streets running east-west,
// a block of 600 by 600 units between them. Every block is split into a northern and
// a southern zone by a curving local street.
constexpr int kColumns = 5, kRows = 4;
// Crossings lie at multiples of kBlock, so x runs 0..2400 and y 0..1800; kHalf places the
// mid-block nodes and the local streets.
constexpr std::int32_t kBlock = 600;
constexpr std::int32_t kHalf = kBlock / 2;

// Node types.
constexpr int kIntersection = 1, kZone = 2;
// Link types.
constexpr int kArterial = 1, kLocal = 2, kConnector = 3;
// Link attributes (every link type has the same five).
constexpr int kLanes = 1, kCapacity = 2, kVolume = 3, kSpeed = 4, kStreet = 5;
// Zone attributes.
constexpr int kPopulation = 1, kHouseholds = 2, kEmployment = 3;
// Intersection attribute.
constexpr int kControl = 1;

// Streets (west to east, north to south), their daily traffic at the edge of town and
// whether they carry four lanes.
struct TStreet {
    const char* name;
    double volume;
    bool major;
};
// Avenues are indexed by column i and streets by row j. The volume is a base value that Arterial
// scales with Downtown.
constexpr std::array<TStreet, kColumns> kAvenues = {{{"West Blvd", 6800, false},
                                                     {"Elm Ave", 11500, false},
                                                     {"Oak Ave", 19000, true},
                                                     {"Pine Ave", 12500, false},
                                                     {"East Blvd", 6200, false}}};
constexpr std::array<TStreet, kRows> kStreets = {{{"North St", 8200, false},
                                                  {"Main St", 17500, true},
                                                  {"Market St", 14000, true},
                                                  {"South St", 7400, false}}};
// One name per row of blocks, because there are kRows - 1 rows of blocks.
constexpr std::array<const char*, kRows - 1> kLocalStreets = {"Maple Dr", "Cedar Ln", "Birch Rd"};

// Population and employment of the 24 zones, block by block from the north-west, the
// northern zone of a block first: a downtown in the middle, an industrial south-west
// and south-east, homes around them.
constexpr std::array<std::array<double, 2>, 24> kZones = {{
    {3200, 150},  {2800, 300}, {2600, 420}, {2100, 880}, {2400, 610},  {1900, 1240},
    {3400, 120},  {3000, 260}, {2300, 720}, {2000, 940}, {900, 4200},  {700, 5600},
    {1100, 3800}, {850, 4900}, {2200, 780}, {2500, 610}, {1800, 1500}, {1200, 2600},
    {2700, 480},  {3100, 210}, {2900, 340}, {3300, 180}, {1500, 2200}, {600, 3400},
}};

// Holds references to the window, its document and that document's hash table; every insertion
// goes through hash.
struct TBuilder {
    TSketchPadWindow& w;
    TNetworkDocument& doc;
    THashTable& hash;

    // Creates attribute `index` on `type` and sets its name, alias and format letter; the
    // reference is returned so the caller can go on editing it.
    TAttrib& Att(TEntityClass& cls, int type, int index, const char* name, const char* alias, char format) {
        TAttrib& a = cls.NewAttribute(type, index);
        a.atname = name;
        a.SetAlias(alias);
        a.aformat = format;
        return a;
    }

    // Must run before any Node or Link call, because those size their value arrays from the
    // atcount and numstrings of these types, and Link looks up the street attribute's stringloc.
    void DefineSchemas() {
        TEntityClass& nd = doc.NodeDef;
        nd.Type(kIntersection).ename = "Intersection";
        nd.Type(kIntersection).shape = 1;  // square
        nd.Type(kIntersection).ecolor = 5; // dark grey
        Att(nd, kIntersection, kControl, "Control (0 none, 1 stop, 2 signal)", "CTRL", 'I');
        nd.Type(kIntersection).atcount = 1;
        nd.Type(kZone).ename = "Zone";
        nd.Type(kZone).shape = 10; // circle
        nd.Type(kZone).ecolor = 6; // blue
        Att(nd, kZone, kPopulation, "Population", "POP", 'R');
        Att(nd, kZone, kHouseholds, "Households", "HH", 'I');
        Att(nd, kZone, kEmployment, "Employment", "EMP", 'R');
        nd.Type(kZone).atcount = 3;
        nd.ResetStringPosList();

        TEntityClass& ld = doc.LinkDef;
        const char* names[] = {"Arterial", "Local", "Connector"};
        for (int t = kArterial; t <= kConnector; ++t) {
            ld.Type(t).ename = names[t - 1];
            ld.Type(t).shape = 1;
            // This gives colours 2, 3 and 4, the custom colours that DisplaySettings fills for
            // arterials, local streets and connectors.
            ld.Type(t).ecolor = t + 1; // the custom colours 2, 3 and 4
            Att(ld, t, kLanes, "Lanes", "LANES", 'I');
            Att(ld, t, kCapacity, "Capacity (vehicles a day)", "CAP", 'R');
            Att(ld, t, kVolume, "Volume (vehicles a day)", "VOL", 'R');
            Att(ld, t, kSpeed, "Speed (mph)", "SPEED", 'R');
            Att(ld, t, kStreet, "Street", "STREET", 'S');
            ld.Type(t).atcount = 5;
        }
        ld.ResetStringPosList();
    }

    // Inserts a node at integer coordinates and copies them into xreal and yreal. Layer 1 holds
    // streets and layer 2 zones, matching the layer names. Gives null when the insertion fails.
    TNode* Node(std::int32_t x, std::int32_t y, int type, int layer) {
        const TEntityType& et = doc.NodeDef.Type(type);
        TNode* n = hash.InsertNode(x, y, et.atcount, false);
        if (!n) return nullptr;
        n->NType = static_cast<std::uint8_t>(type);
        n->xreal = x;
        n->yreal = y;
        n->Layer = static_cast<std::uint8_t>(layer);
        n->NValue.Resize(et.atcount);
        n->AttString.Resize(et.numstrings);
        return n;
    }

    // Traffic grows towards downtown, around (1200, 900).
    static double Downtown(double x, double y) {
        const double dx = x - 1200, dy = y - 900;
        return 0.75 + 0.55 * std::exp(-(dx * dx + dy * dy) / (2.0 * 800.0 * 800.0));
    }

    // nearbyint follows the current rounding mode, which by default sends ties to even. So
    // RoundTo(3195, 10) gives 3200, and RoundTo(1845, 10) gives 1840.
    static double RoundTo(double v, double step) { return std::nearbyint(v / step) * step; }

    // Inserts the link, receives its two end objects and stores lanes, capacity, volume and speed
    // as reals, with the street name in its string slot. Each shape point is inserted at the A end
    // with index ShapePoints.Count(), so points are appended in order from A. Gives null on any
    // failure, even after the link itself was inserted.
    TLinkValues* Link(TNode* a, TNode* b, int type, const std::vector<std::array<std::int32_t, 2>>& shape,
                      int lanes, double capacity, double volume, double speed, const std::string& street) {
        if (!a || !b) return nullptr;
        const TEntityType& et = doc.LinkDef.Type(type);
        TLink* aEnd = nullptr;
        TLink* bEnd = nullptr;
        TLinkValues* l = hash.InsertLink(a, b, &aEnd, &bEnd, et.atcount, false);
        if (!l) return nullptr;
        l->LType = static_cast<std::uint8_t>(type);
        l->LValue.Resize(et.atcount);
        l->AttString.Resize(et.numstrings);
        l->LValue[kLanes - 1] = TValueCell::FromReal(lanes);
        l->LValue[kCapacity - 1] = TValueCell::FromReal(capacity);
        l->LValue[kVolume - 1] = TValueCell::FromReal(volume);
        l->LValue[kSpeed - 1] = TValueCell::FromReal(speed);
        l->AttString[et.Att(kStreet)->stringloc] = street;
        for (const auto& p : shape) {
            TShapePoint* sp = hash.InsertShapePoint(p[0], p[1], aEnd, l->ShapePoints.Count());
            if (!sp) return nullptr;
            sp->xreal = p[0];
            sp->yreal = p[1];
        }
        return l;
    }

    // The volume is the street's base volume times Downtown at the link's midpoint, rounded to 10.
    // Example: Main St from (0, 600) to (300, 600) has its midpoint at (150, 600), a factor of
    // about 0.9667, so 17500 becomes 16920; it has 4 lanes and a capacity of 34000.
    bool Arterial(TNode* a, TNode* b, const TStreet& s) {
        const double middle = Downtown((a->x_cent + b->x_cent) / 2.0, (a->y_cent + b->y_cent) / 2.0);
        const int lanes = s.major ? 4 : 2;
        return Link(a, b, kArterial, {}, lanes, 8500.0 * lanes, RoundTo(s.volume * middle, 10),
                    s.major ? 40 : 35, s.name) != nullptr;
    }

    bool Build() {
        DefineSchemas();
        // Row-major index: at(i, j) = j * 5 + i.
        auto at = [](int i, int j) { return static_cast<std::size_t>(j * kColumns + i); };
        // Arterial crossings, signalled where two major streets meet.
        std::vector<TNode*> corner(kColumns * kRows), eastWest(kColumns * kRows),
            northSouth(kColumns * kRows);
        for (int j = 0; j < kRows; ++j)
            for (int i = 0; i < kColumns; ++i) {
                // Control is 2 when the avenue or the street is major, otherwise 1.
                TNode* n = corner[at(i, j)] = Node(i * kBlock, j * kBlock, kIntersection, 1);
                if (!n) return false;
                n->NValue[kControl - 1] =
                    TValueCell::FromReal(kAvenues[i].major || kStreets[j].major ? 2 : 1);
            }
        // Mid-block nodes: on the streets (where the zone connectors join) and on the
        // avenues (where the local streets join).
        for (int j = 0; j < kRows; ++j)
            for (int i = 0; i + 1 < kColumns; ++i)
                if (!(eastWest[at(i, j)] = Node(i * kBlock + kHalf, j * kBlock, kIntersection, 1)))
                    return false;
        // The avenue mid-block nodes exist only between rows (j + 1 < kRows) and get control 1.
        // The street mid-block nodes above get no control value set.
        for (int j = 0; j + 1 < kRows; ++j)
            for (int i = 0; i < kColumns; ++i) {
                TNode* n = northSouth[at(i, j)] = Node(i * kBlock, j * kBlock + kHalf, kIntersection, 1);
                if (!n) return false;
                n->NValue[kControl - 1] = TValueCell::FromReal(1);
            }
        // Each street row becomes two links per block, crossing to mid-block to crossing: 4 rows ×
        // 4 blocks × 2 = 32 links.
        for (int j = 0; j < kRows; ++j)
            for (int i = 0; i + 1 < kColumns; ++i)
                if (!Arterial(corner[at(i, j)], eastWest[at(i, j)], kStreets[j]) ||
                    !Arterial(eastWest[at(i, j)], corner[at(i + 1, j)], kStreets[j]))
                    return false;
        // Each avenue likewise: 5 columns × 3 gaps × 2 = 30 links.
        for (int j = 0; j + 1 < kRows; ++j)
            for (int i = 0; i < kColumns; ++i)
                if (!Arterial(corner[at(i, j)], northSouth[at(i, j)], kAvenues[i]) ||
                    !Arterial(northSouth[at(i, j)], corner[at(i, j + 1)], kAvenues[i]))
                    return false;

        // Every block: a local street curving from avenue to avenue through a node in
        // the middle, and the two zones it separates.
        int zone = 0;
        // There are 12 blocks, and zone grows by 2 per block through the half loop below, so it
        // indexes kZones 0..23.
        for (int j = 0; j + 1 < kRows; ++j)
            for (int i = 0; i + 1 < kColumns; ++i) {
                const std::int32_t x0 = i * kBlock, y0 = j * kBlock;
                // An S-bend, swung the other way in every other block.
                const double swing = ((i + j) % 2 == 0 ? 1.0 : -1.0) * (50 + 10 * ((i * 3 + j) % 3));
                // curve(k) steps x by 100 from x0 and offsets y from the block's middle by swing *
                // sin(2πk/6). k = 0 and k = 6 fall on the avenue nodes, and k = 3 gives (x0 + 300,
                // y0 + 300). For swing 50, k = 1 gives an offset of 43.
                auto curve = [&](int k) -> std::array<std::int32_t, 2> {
                    const double t = k / 6.0;
                    return {x0 + static_cast<std::int32_t>(std::nearbyint(kBlock * t)),
                            y0 + kHalf +
                                static_cast<std::int32_t>(std::nearbyint(swing * std::sin(2 * M_PI * t)))};
                };
                TNode* west = northSouth[at(i, j)];
                TNode* east = northSouth[at(i + 1, j)];
                const auto m = curve(3);
                TNode* middle = Node(m[0], m[1], kIntersection, 1);
                if (!middle) return false;
                const std::array<double, 2>& north = kZones[static_cast<std::size_t>(zone)];
                const std::array<double, 2>& south = kZones[static_cast<std::size_t>(zone + 1)];
                // The local street carries 0.55 of the population plus employment of its two
                // zones. For block 1: (3200 + 150 + 2800 + 300) × 0.55 = 3547.5, which becomes
                // 3550. The eastern half gets 3550 × 0.9 = 3195, which becomes 3200.
                const double local = RoundTo((north[0] + north[1] + south[0] + south[1]) * 0.55, 10);
                // Shape points 1 and 2 bend the western half and points 4 and 5 the eastern half;
                // the middle node takes point 3.
                TLinkValues* first = Link(west, middle, kLocal, {curve(1), curve(2)}, 2, 6000, local, 25,
                                          kLocalStreets[static_cast<std::size_t>(j)]);
                TLinkValues* second =
                    Link(middle, east, kLocal, {curve(4), curve(5)}, 2, 6000, RoundTo(local * 0.9, 10), 25,
                         kLocalStreets[static_cast<std::size_t>(j)]);
                if (!first || !second) return false;

                // half 0 is the northern zone and half 1 the southern one; each pass moves on to
                // the next kZones entry.
                for (int half = 0; half < 2; ++half, ++zone) {
                    const std::array<double, 2>& data = kZones[static_cast<std::size_t>(zone)];
                    // The centroid sits at x0 + 340, at y0 + 140 for the northern zone or y0 + 460
                    // for the southern one.
                    const std::int32_t cy = y0 + (half == 0 ? kHalf / 2 - 10 : kHalf + kHalf / 2 + 10);
                    TNode* c = Node(x0 + kHalf + 40, cy, kZone, 2);
                    if (!c) return false;
                    c->alabel = "Zone " + std::to_string(zone + 1);
                    c->NValue[kPopulation - 1] = TValueCell::FromReal(data[0]);
                    // Households are population / 2.4, rounded: 3200 gives 1333.
                    c->NValue[kHouseholds - 1] = TValueCell::FromReal(std::nearbyint(data[0] / 2.4));
                    c->NValue[kEmployment - 1] = TValueCell::FromReal(data[1]);
                    // The zone's polygon: two arterial corners and the local street
                    // with its bends.
                    std::vector<TNetworkPoint*> ring;
                    // Both rings run the same way: west to east along the upper edge, down the
                    // east side, then back west along the lower edge. The northern ring walks the
                    // local street backwards and the southern ring forwards, so neighbouring zones
                    // share those points. The first point is not repeated at the end.
                    if (half == 0) {
                        ring = {corner[at(i, j)], eastWest[at(i, j)], corner[at(i + 1, j)], east};
                        for (int k = second->ShapePoints.Count() - 1; k >= 0; --k)
                            ring.push_back(second->ShapePoints[k]);
                        ring.push_back(middle);
                        for (int k = first->ShapePoints.Count() - 1; k >= 0; --k)
                            ring.push_back(first->ShapePoints[k]);
                        ring.push_back(west);
                    } else {
                        ring = {west};
                        for (int k = 0; k < first->ShapePoints.Count(); ++k)
                            ring.push_back(first->ShapePoints[k]);
                        ring.push_back(middle);
                        for (int k = 0; k < second->ShapePoints.Count(); ++k)
                            ring.push_back(second->ShapePoints[k]);
                        ring.push_back(east);
                        ring.push_back(corner[at(i + 1, j + 1)]);
                        ring.push_back(eastWest[at(i, j + 1)]);
                        ring.push_back(corner[at(i, j + 1)]);
                    }
                    for (TNetworkPoint* p : ring)
                        AddPolygonPoint(*c, *p);
                    // Called once the ring is complete.
                    c->UpdateRectangle(hash);
                    // Two connectors: to the local street and to the arterial street.
                    const double trips = RoundTo((data[0] * 1.1 + data[1] * 1.3) / 2, 10);
                    // The street mid-block node on the zone's own edge: row j for the northern
                    // zone, row j + 1 for the southern one.
                    TNode* street = eastWest[at(i, j + half)];
                    if (!Link(c, middle, kConnector, {}, 1, 99999, RoundTo(trips * 0.4, 10), 15, "") ||
                        !Link(c, street, kConnector, {}, 1, 99999, RoundTo(trips * 0.6, 10), 15, ""))
                        return false;
                }
            }
        return true;
    }
};

// Packs red into the low byte, green into bits 8 to 15 and blue into bits 16 to 23. For example,
// Rgb(196, 72, 40) gives 2640068.
constexpr ColorValue Rgb(int r, int g, int b) {
    return static_cast<ColorValue>(r) | static_cast<ColorValue>(g) << 8 | static_cast<ColorValue>(b) << 16;
}

// The face is always Arial. `name` only labels the slot in FontNames, for example "1. Zone names".
void SetFont(TLabelSettings& l, int slot, const char* name, std::int32_t height, std::int32_t weight,
             bool italic, ColorValue color) {
    TLogFont& f = l.LogFontArray[static_cast<std::size_t>(slot)];
    f.FaceName = "Arial";
    f.Height = height;
    f.Weight = weight;
    f.Italic = italic;
    l.FontColorArray[static_cast<std::size_t>(slot)] = color;
    l.FontNames[static_cast<std::size_t>(slot)] = std::to_string(slot) + ". " + name;
}

// The look of the town: every setting it needs is stored with the network.
void DisplaySettings(TSketchPadWindow& w) {
    // Everything here is written to the window's settings, which are stored with the network.
    TWindowSettings& s = w.Settings;
    s.wd.UsePolygonColors = true;
    s.wd.SuppressShapes = true; // the bends of the local streets need no marks
    s.customcolors[1] = Rgb(0, 0, 0);
    s.customcolors[2] = Rgb(196, 72, 40);   // arterials
    s.customcolors[3] = Rgb(96, 96, 112);   // local streets
    s.customcolors[4] = Rgb(110, 150, 205); // centroid connectors
    s.customcolors[5] = Rgb(60, 60, 60);    // intersections
    s.customcolors[6] = Rgb(30, 90, 160);   // zone centroids
    w.NodeExtent = 7;

    // Zones shaded by population, lighter to darker.
    const std::array<ColorValue, 4> shades = {Rgb(252, 247, 228), Rgb(250, 232, 186), Rgb(244, 207, 146),
                                              Rgb(233, 172, 104)};
    // Polygon styles 1 to 4 share one outline colour and differ only in brush shade. Zone polygons
    // start at style 1.
    for (int k = 1; k <= 4; ++k) {
        TPolygonStyle& st = s.polygonstyles[static_cast<std::size_t>(k)];
        st.brushcolor = shades[static_cast<std::size_t>(k - 1)];
        st.pencolor = Rgb(175, 165, 150);
        SetPolygonFill(st, 1);
        SetPolygonOutline(st, 1);
    }
    s.entitypolygonstyles[kZone] = 1;

    widthdata& wd = s.wd;
    // Zones are classified by their POP attribute into four ranges, range k giving value k. Zone
    // 1, with a population of 3200, falls in range 4.
    wd.nodewidthstatus = traverse;
    wd.nodecriterion[kZone] = "POP";
    const std::array<std::array<double, 2>, 4> population = {
        {{0, 999}, {1000, 1999}, {2000, 2999}, {3000, 9999}}};
    for (int k = 1; k <= 4; ++k) {
        wd.nodebottomf[static_cast<std::size_t>(k)] = population[static_cast<std::size_t>(k - 1)][0];
        wd.nodetopf[static_cast<std::size_t>(k)] = population[static_cast<std::size_t>(k - 1)][1];
        wd.nodeactual[static_cast<std::size_t>(k)] = k;
        wd.nodelegend[static_cast<std::size_t>(k)] = true;
    }

    // Links drawn as wide as their daily volume, in five bands; connectors thin.
    wd.linkwidthstatus = widthh;
    wd.linkcriterion[kArterial] = "VOL";
    wd.linkcriterion[kLocal] = "VOL";
    wd.linkcriterion[kConnector] = "-1";
    const std::array<std::array<double, 3>, 6> bands = {{{0, 2500, 3},
                                                         {2500, 7500, 6},
                                                         {7500, 12500, 10},
                                                         {12500, 17500, 15},
                                                         {17500, 40000, 21},
                                                         {-1, -1, 2}}};
    for (int k = 1; k <= 6; ++k) {
        const auto& b = bands[static_cast<std::size_t>(k - 1)];
        wd.linkbottom[static_cast<std::size_t>(k)] = b[0];
        wd.linktop[static_cast<std::size_t>(k)] = b[1];
        wd.linkactual[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(b[2]);
        wd.linklegend[static_cast<std::size_t>(k)] = k <= 5;
    }

    // Labels: zone names with their population, street names along the streets.
    TLabelSettings& l = s.Labels;
    SetFont(l, 1, "Zone names", -34, 700, false, Rgb(30, 60, 110));
    SetFont(l, 2, "Street names", -26, 400, true, Rgb(120, 40, 20));
    SetFont(l, 3, "Legends", -28, 400, false, Rgb(0, 0, 0));
    SetFont(l, 4, "Description title", -40, 700, false, Rgb(0, 0, 0));
    SetFont(l, 5, "Description", -26, 400, false, Rgb(40, 40, 40));
    l.labelnodes[kZone] = {101, kPopulation};
    l.NodeLabelFonts[kZone] = 1;
    // Arterials and local streets are labelled with their street attribute, in font slot 2.
    l.labellinks[kArterial] = {kStreet, 0};
    l.labellinks[kLocal] = {kStreet, 0};
    l.LinkLabelFonts[kArterial] = 2;
    l.LinkLabelFonts[kLocal] = 2;
    l.NodeLabelPosition = 5; // bottom, centre
    l.rotatelinklabels = true;
    l.RoundedNumbers = true;

    // Legends and the description to the east of the town.
    wd.anodelegend = {};
    // The legends and the description sit at x 2540, east of the grid's edge at 2400, stacked at y
    // 0, 330 and 800.
    wd.anodelegend.x = 2540;
    wd.anodelegend.y = 0;
    wd.anodelegend.afont = 3;
    wd.anodelegend.dobox = true;
    wd.alinklegend = {};
    wd.alinklegend.x = 2540;
    wd.alinklegend.y = 330;
    wd.alinklegend.afont = 3;
    wd.alinklegend.dobox = true;
    descriptionrecord& d = s.adescription;
    d.project = "Millbrook demo town";
    d.organization = "Zorurad";
    d.job = "Daily traffic, base year";
    d.description = "24 zones: population,\n"
                    "households, employment.\n"
                    "Link widths: daily volume.\n"
                    "Zones shaded by population.\n";
    d.x = 2540;
    d.y = 800;
    d.projectfont = 4;
    d.organizationfont = 5;
    d.jobfont = 5;
    d.descriptionfont = 5;
    d.writeproject = d.writeorganization = d.writejob = d.writedescription = true;
    d.drawbox = true;

    // These names match the layers Node assigns: 1 for all intersections, 2 for zone centroids.
    s.layernames[1] = "Streets";
    s.layernames[2] = "Zones";
    s.plotlabel = "Millbrook demo town";
}

} // namespace

bool BuildDemoTown(TSketchPadWindow& window) {
    // The network is initialised first, so the builder starts from an empty hash table.
    window.InitNetwork();
    TBuilder builder{window, window.Document(), window.Document().Hash};
    // On failure the partly built network stays, without display settings or a drawing area.
    if (!builder.Build()) return false;
    DisplaySettings(window);
    // The drawing area: the town with its margin, and the legends and description
    // box east of it.
    window.XMin = -40;
    window.YMin = -40;
    window.XMax = 3080;
    window.YMax = (kRows - 1) * kBlock + 40;
    window.ResetScrollOrigin();
    window.File.CurrentName = kUntitledName;
    window.File.AllowClose = true;
    // The town as built is where its history starts.
    window.Document().ResetHistory();
    return true;
}

} // namespace zr
