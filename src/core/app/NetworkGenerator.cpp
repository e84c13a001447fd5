/*
 * Builds a synthetic network into a window in a fixed order: the node and link schemas, then a
 * jittered grid of intersections, links between grid neighbours with some diagonal ramps, zone
 * nodes whose polygons run through grid corners, and last the window's extents and history. One
 * Random feeds every position and value in that order, so adding or moving a draw changes every
 * later value for the same seed. A TBulkFiling is held while elements go into the hash table.
 */
#include "app/NetworkGenerator.h"

#include "model/PolygonList.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace zr {

namespace {

// A small generator with its own arithmetic, so that a seed gives the same network
// whatever standard library the program is built with.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 1) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi].
    std::int32_t Between(std::int32_t lo, std::int32_t hi) {
        // Inclusive on both ends: Between(-60, 60) takes Next() modulo 121 and adds -60.
        return lo + static_cast<std::int32_t>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    // Scales the upper bits of Next() to a fraction of at least 0 and below 1.
    double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }

private:
    std::uint64_t state_;
};

// Adds attribute `index` to type `type`. Only a 'C' attribute given a subset gets a work sheet,
// width 3 and that subset in entries 1 to 3; FillValues picks from the first three characters of
// entry 1, so a subset needs at least three.
TAttrib& Att(TEntityClass& cls, int type, int index, const std::string& name, const char* alias, char format,
             const char* subsets = nullptr) {
    TAttrib& a = cls.NewAttribute(type, index);
    a.atname = name;
    a.SetAlias(alias);
    a.aformat = format;
    if (format == 'C' && subsets) {
        a.wcount = 3;
        a.WorkSheet = std::make_unique<TWorkSheet>();
        for (int k = 1; k <= 3; ++k)
            a.WorkSheet->WorkDef[static_cast<std::size_t>(k)].subset = subsets;
    }
    return a;
}

void DefineSchemas(TNetworkDocument& doc) {
    TEntityClass& nd = doc.NodeDef;
    nd.Type(1).ename = "Intersection";
    nd.Type(1).shape = 1;
    // Each row is name, alias and format, the format being the string's first character.
    const char* intersection[][3] = {{"Control", "CTRL", "I"}, {"Approaches", "APPR", "I"},
                                     {"Delay", "DELAY", "R"},  {"Volume", "VOL", "R"},
                                     {"Class", "CLS", "C"},    {"Name", "NAME", "S"},
                                     {"Opened", "OPEN", "X"},  {"Capacity", "CAP", "R"}};
    for (int i = 0; i < 8; ++i)
        Att(nd, 1, i + 1, intersection[i][0], intersection[i][1], intersection[i][2][0], "ABC");
    nd.Type(1).atcount = 8;
    nd.Type(2).ename = "Zone";
    nd.Type(2).shape = 3;
    nd.Type(2).ecolor = 4;
    const char* zone[][3] = {
        {"Population", "POP", "R"}, {"Households", "HH", "I"}, {"Employment", "EMP", "R"},
        {"Retail", "RET", "R"},     {"Land use", "LU", "C"},   {"District", "DIST", "S"},
        {"Surveyed", "SURV", "D"},  {"Area type", "AT", "I"},  {"Parking", "PARK", "R"},
        {"Income", "INC", "R"},     {"Peak", "PEAK", "T"},     {"Comment", "NOTE", "S"}};
    for (int i = 0; i < 12; ++i)
        Att(nd, 2, i + 1, zone[i][0], zone[i][1], zone[i][2][0], "RCIX");
    nd.Type(2).atcount = 12;
    nd.ResetStringPosList();

    TEntityClass& ld = doc.LinkDef;
    const char* names[] = {"Local", "Arterial", "Ramp"};
    for (int t = 1; t <= 3; ++t) {
        ld.Type(t).ename = names[t - 1];
        // Arterials (t = 2) get shape 3, the others 1; only ramps carry an arrow; colours run 2,
        // 3, 4.
        ld.Type(t).shape = t == 2 ? 3 : 1;
        ld.Type(t).ecolor = t + 1;
        ld.Type(t).hasarrow = t == 3;
        const char* link[][3] = {{"Lanes", "LANES", "I"}, {"Speed", "SPD", "R"},     {"Capacity", "CAP", "R"},
                                 {"Volume", "VOL", "R"},  {"Street", "STREET", "S"}, {"Class", "FC", "C"},
                                 {"Toll", "TOLL", "R"},   {"Counted", "CNT", "X"},   {"Free time", "T0", "R"},
                                 {"Grade", "GRADE", "R"}};
        // Local takes the rows through Counted, Arterial adds Free time and Ramp adds Grade.
        const int count = 7 + t; // 8, 9 and 10 attributes
        for (int i = 0; i < count; ++i)
            Att(ld, t, i + 1, link[i][0], link[i][1], link[i][2][0], "PMC");
        ld.Type(t).atcount = count;
    }
    ld.ResetStringPosList();
}

// Sizes the value and string slots from the type and writes one value per attribute by format;
// `id` appears only in string values, as alias, blank, id ("NAME 17").
void FillValues(const TEntityType& type, TValueSlots& values, TAttStrings& strings, Random& rng,
                std::int64_t id) {
    values.Resize(type.atcount);
    strings.Resize(type.numstrings);
    for (int i = 1; i <= type.atcount; ++i) {
        const TAttrib& a = *type.Att(i);
        TValueCell& cell = values[i - 1];
        switch (a.aformat) {
        case 'I':
            // Integers are stored as reals from 0 to 6.
            cell = TValueCell::FromReal(rng.Between(0, 6));
            break;
        case 'C': {
            cell.bytes.fill(' ');
            const std::string& subset = a.WorkSheet->WorkDef[1].subset;
            for (int k = 0; k < a.wcount; ++k)
                cell.bytes[static_cast<std::size_t>(k)] =
                    static_cast<unsigned char>(subset[static_cast<std::size_t>(rng.Between(0, 2))]);
            break;
        }
        case 'D':
        case 'X':
        case 'T': {
            MyDateTime d;
            // 'D' gets date and time, 'X' only a date and 'T' only a time; the skipped fields stay
            // as constructed.
            if (a.aformat != 'T') {
                d.Year = static_cast<std::int16_t>(rng.Between(90, 125));
                d.Month = static_cast<std::uint8_t>(rng.Between(1, 12));
                d.Day = static_cast<std::uint8_t>(rng.Between(1, 28));
            }
            if (a.aformat != 'X') {
                d.Hour = static_cast<std::uint8_t>(rng.Between(0, 23));
                d.Min = static_cast<std::uint8_t>(rng.Between(0, 59));
                d.Sec = 0;
            }
            cell = d.Pack();
            break;
        }
        case 'S':
            strings[a.stringloc] = a.Alias + " " + std::to_string(id);
            break;
        default:
            // Reals and any other format: Unit() times 100000, rounded, over 100, so two decimals
            // from 0 to 1000; 0.123456 gives 12345.6, then 12346, then 123.46.
            cell = TValueCell::FromReal(std::round(rng.Unit() * 100000.0) / 100.0);
            break;
        }
    }
}

} // namespace

bool GenerateNetwork(TSketchPadWindow& window, const TGeneratorOptions& options) {
    if (options.links < 1 || options.links > 4000000) return false;
    window.InitNetwork();
    TNetworkDocument& doc = window.Document();
    DefineSchemas(doc);
    THashTable& hash = doc.Hash;
    Random rng(options.seed);
    // Every cell is put in order once, when the elements are made.
    std::optional<TBulkFiling> bulk(std::in_place, hash);

    // A square grid with about two links per node.
    const auto side =
        static_cast<std::int32_t>(std::ceil(std::sqrt(static_cast<double>(options.links) / 2.0))) + 1;
    constexpr std::int32_t kSpacing = 300;
    constexpr std::int32_t kJitter = 60;
    // With the default 10000 links, side is ceil(sqrt(5000)) + 1 = 72, so origin is -36 * 300 =
    // -10800 and the 5184 nodes centre near 0.
    const std::int32_t origin = -(side / 2) * kSpacing;
    std::vector<TNode*> grid(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    // Returns a reference into `grid`, so at(i, j) = n stores the node; i is the column, j the
    // row.
    auto at = [&](std::int32_t i, std::int32_t j) -> TNode*& {
        return grid[static_cast<std::size_t>(j) * static_cast<std::size_t>(side) +
                    static_cast<std::size_t>(i)];
    };
    const TEntityType& intersection = doc.NodeDef.Type(1);
    for (std::int32_t j = 0; j < side; ++j)
        for (std::int32_t i = 0; i < side; ++i) {
            // Each node moves up to kJitter either way from its grid point.
            const std::int32_t x = origin + i * kSpacing + rng.Between(-kJitter, kJitter);
            const std::int32_t y = origin + j * kSpacing + rng.Between(-kJitter, kJitter);
            TNode* n = hash.InsertNode(x, y, intersection.atcount, false);
            if (!n) return false;
            n->NType = 1;
            n->xreal = x;
            n->yreal = y;
            n->Layer = 1;
            n->alabel = "N" + std::to_string(n->snumb);
            FillValues(intersection, n->NValue, n->AttString, rng, n->snumb);
            at(i, j) = n;
        }

    std::int64_t made = 0;
    // Adds one link unless the target is reached, the ends are one node or a already links to b. A
    // link the hash table refuses is not counted and draws nothing more.
    auto link = [&](TNode* a, TNode* b, int type) {
        if (made >= options.links || a == b) return;
        TLink* existing = nullptr;
        if (a->LinkList.FindLink(b, existing)) return;
        TLink* aEnd = nullptr;
        TLink* bEnd = nullptr;
        const TEntityType& et = doc.LinkDef.Type(type);
        TLinkValues* l = hash.InsertLink(a, b, &aEnd, &bEnd, et.atcount, false);
        if (!l) return;
        l->LType = static_cast<std::uint8_t>(type);
        // Link strings use `made`, the 0-based count of links before this one.
        FillValues(et, l->LValue, l->AttString, rng, made);
        // One link in five bends through 1 to 5 shape points at even fractions of the straight
        // line, each nudged up to 20 either way; with 3 points t is 0.25, 0.5 and 0.75.
        if (rng.Between(0, 4) == 0) {
            const std::int32_t count = rng.Between(1, 5);
            for (std::int32_t k = 1; k <= count; ++k) {
                const double t = static_cast<double>(k) / (count + 1);
                const auto x =
                    static_cast<std::int32_t>(a->x_cent + t * (b->x_cent - a->x_cent)) + rng.Between(-20, 20);
                const auto y =
                    static_cast<std::int32_t>(a->y_cent + t * (b->y_cent - a->y_cent)) + rng.Between(-20, 20);
                // The current count as index appends, keeping points in order from a toward b.
                TShapePoint* sp = hash.InsertShapePoint(x, y, aEnd, l->ShapePoints.Count());
                if (sp) sp->xreal = x, sp->yreal = y;
            }
        }
        ++made;
    };
    // Streets along both directions; every sixth line is an arterial.
    for (std::int32_t j = 0; j < side; ++j)
        for (std::int32_t i = 0; i < side; ++i) {
            // A row or column whose index is a multiple of 6 is arterial, and a ramp runs
            // diagonally where both are. Links are made node by node, so when the target cuts in,
            // the last nodes get none: side 72 offers 10224 straight links plus 144 ramps, more
            // than the default 10000.
            if (i + 1 < side) link(at(i, j), at(i + 1, j), j % 6 == 0 ? 2 : 1);
            if (j + 1 < side) link(at(i, j), at(i, j + 1), i % 6 == 0 ? 2 : 1);
            if (i % 6 == 0 && j % 6 == 0 && i + 1 < side && j + 1 < side) link(at(i, j), at(i + 1, j + 1), 3);
        }

    // Zones: one polygon per block of 8 x 8 grid cells, its corners shared with the
    // neighbouring zones, its owner in the middle.
    const TEntityType& zone = doc.NodeDef.Type(2);
    // Blocks start every 8 rows and columns while a whole block fits: with side 72, i and j run 0
    // to 56, giving 64 zones.
    for (std::int32_t j = 0; j + 8 < side; j += 8)
        for (std::int32_t i = 0; i + 8 < side; i += 8) {
            TNode* corners[] = {at(i, j), at(i + 8, j), at(i + 8, j + 8), at(i, j + 8)};
            const std::int32_t x = (corners[0]->x_cent + corners[2]->x_cent) / 2 + 7;
            const std::int32_t y = (corners[0]->y_cent + corners[2]->y_cent) / 2 + 7;
            TNode* owner = hash.InsertNode(x, y, zone.atcount, false);
            if (!owner) return false;
            owner->NType = 2;
            owner->xreal = x;
            owner->yreal = y;
            owner->Layer = 4;
            owner->alabel = "Zone " + std::to_string(owner->snumb);
            FillValues(zone, owner->NValue, owner->AttString, rng, owner->snumb);
            // Corners go around the block in order; the rectangle is updated once all four are
            // added.
            for (TNode* c : corners)
                AddPolygonPoint(*owner, *c);
            owner->UpdateRectangle(hash);
        }

    // Ends the bulk filing before the hash table is walked below.
    bulk.reset();
    // The extents start inverted so that the first node sets all four; zone nodes count too.
    window.XMin = window.YMin = 512000;
    window.XMax = window.YMax = -512000;
    hash.ForEachNode([&](const THashEntry&, const TNode& n) {
        window.XMin = std::min(window.XMin, n.x_cent);
        window.YMin = std::min(window.YMin, n.y_cent);
        window.XMax = std::max(window.XMax, n.x_cent);
        window.YMax = std::max(window.YMax, n.y_cent);
    });
    window.ResetScrollOrigin();
    // Untitled and marked changed, so closing asks whether to save.
    window.File.CurrentName = kUntitledName;
    window.File.AllowClose = false;
    // The generated network is where its history starts; it is not its file.
    window.Document().ResetHistory();
    window.Document().History.MarkUnreachable();
    return true;
}

} // namespace zr
