/*
 * Holds editable copies of a window's shortest-path settings for a dialog, lists each tab's types
 * with their markable attributes, and writes the copies back. The constructor fills the copies
 * from settings.PathMarking. Store validates the maximum distance before writing any copy back. Go
 * stores and then runs MarkShortestPaths, and Ok stores, records the change as one named edit and,
 * once SetSearchForMark was called, rewrites the search ranges.
 */
#include "analysis/MarkShortestModel.h"

#include "base/Numbers.h"

namespace zr {

namespace {

const TEntityClass& Schema(const TNetworkDocument& doc, bool nodes) {
    return nodes ? doc.NodeDef : doc.LinkDef;
}

// Only real ('R') and integer ('I') attributes can take a mark.
bool Markable(char format) {
    return format == 'R' || format == 'I';
}

// Search ranges that show the elements carrying `mark` in attribute `marked` of each
// type: that attribute's range is mark..mark and switched on, every other one 0..0
// and off; the types combine their ranges with OR.
void SetMarkRanges(TEntityClass& schema, const std::array<std::int32_t, 11>& marked, double mark) {
    // For example, with marked[3] = 2 and mark 5, attribute 2 of type 3 gets range 5..5 switched
    // on, and every other attribute gets 0..0 switched off. A marked value of 0 ("None") matches
    // no attribute, because attributes count from 1.
    for (int t = 1; t <= 10; ++t) {
        TEntityType& type = schema.Type(t);
        type.andor = false;
        for (int a = 1; a <= type.atcount; ++a) {
            TAttrib* att = type.Att(a);
            if (!att) continue;
            const bool on = a == marked[static_cast<std::size_t>(t)] && Markable(att->aformat);
            att->rangeset = on;
            att->brange = att->trange = TValueCell::FromReal(on ? mark : 0);
        }
    }
}

} // namespace

TMarkShortestModel::TMarkShortestModel(TNetworkDocument& doc, const TModelWindow& view,
                                       TWindowSettings& settings)
    : doc_(doc), view_(view), settings_(settings) {
    const TPathMarking& p = settings.PathMarking;
    // Slot 0 of the arrays is unused. The first name of each set fills the name field, and the
    // rest become the additional nodes.
    for (std::size_t s = 1; s <= kStartingSets; ++s) {
        const auto& names = p.ShortestPathNameList[s];
        if (!names.empty()) {
            StartName[s] = names.front();
            MoreNames[s].assign(names.begin() + 1, names.end());
        }
        Mark[s] = p.LinkMark[s];
    }
    EndName = p.ShortestPathEndName;
    // The distance becomes text so that the field can be edited and then parsed again by Store.
    MaxDistanceText = FormatGeneral(p.MarkMaxDistance, 15);
    HowNodesMarked = p.HowNodesMarked;
    LinkAttribute = p.MarkedAttributesL;
    NodeAttribute = p.MarkedAttributesN;
    Blocking = p.BlockingNodes;
}

int TMarkShortestModel::TypeCount(bool nodes) const {
    return Schema(doc_, nodes).DefinedTypes();
}

std::string TMarkShortestModel::TypeName(bool nodes, int type) const {
    return Schema(doc_, nodes).Type(type).ename;
}

std::vector<std::pair<std::int32_t, std::string>> TMarkShortestModel::AttributeChoices(bool nodes,
                                                                                       int type) const {
    std::vector<std::pair<std::int32_t, std::string>> choices{{0, "None"}};
    // A type outside 1..10 offers only "None".
    if (type < 1 || type > 10) return choices;
    const TEntityType& t = Schema(doc_, nodes).Type(type);
    for (int a = 1; a <= t.atcount; ++a)
        if (const TAttrib* att = t.Att(a); att && Markable(att->aformat))
            choices.emplace_back(a, att->atname);
    return choices;
}

TExpected<void> TMarkShortestModel::Store() {
    // Blanks are trimmed before parsing. A failure returns before any write, so the settings stay
    // as they were.
    const std::optional<double> max = ParseReal(TrimBlanks(MaxDistanceText));
    maxInvalid_ = !max;
    if (!max) return TError{0, std::string(kMaxDistanceError)};
    TPathMarking& p = settings_.PathMarking;
    for (std::size_t s = 1; s <= kStartingSets; ++s) {
        auto& names = p.ShortestPathNameList[s];
        names.clear();
        // Blank names are dropped, but kept names are stored untrimmed.
        if (!TrimBlanks(StartName[s]).empty()) names.push_back(StartName[s]);
        for (const std::string& n : MoreNames[s])
            if (!TrimBlanks(n).empty()) names.push_back(n);
        p.LinkMark[s] = Mark[s];
    }
    // The end name is cut to at most 255 characters.
    p.ShortestPathEndName = EndName.substr(0, 255);
    p.MarkMaxDistance = *max;
    // Any value other than 1 is stored as 0 ("Distance").
    p.HowNodesMarked = HowNodesMarked == 1 ? 1 : 0;
    p.MarkedAttributesL = LinkAttribute;
    p.MarkedAttributesN = NodeAttribute;
    p.BlockingNodes = Blocking;
    return {};
}

TExpected<TPathOutcome> TMarkShortestModel::Go(const PathProgress& progress) {
    // The search always runs on the settings just stored, not on the working copies.
    if (TExpected<void> stored = Store(); !stored) return stored.error();
    return MarkShortestPaths(doc_, view_, settings_.PathMarking, settings_.wd.linkcriterion, progress);
}

TExpected<void> TMarkShortestModel::Ok() {
    if (TExpected<void> stored = Store(); !stored) return stored;
    // The settings travel with the network: it now differs from its file.
    TScopedEdit edit(doc_);
    edit.Name("Mark Shortest");
    // The search ranges change only after SetSearchForMark, and they fall inside the same edit as
    // the settings.
    if (setSearch_) {
        edit.KeepEverything();
        edit.DamageAll();
        ApplySearchForMark();
    }
    return {};
}

void TMarkShortestModel::ApplySearchForMark() {
    const TPathMarking& p = settings_.PathMarking;
    // The first set's mark sets the ranges for every type, even when other sets use other marks.
    const double mark = p.LinkMark[1];
    SetMarkRanges(doc_.LinkDef, p.MarkedAttributesL, mark);
    // Node ranges are set only when nodes are marked by mark value.
    if (p.HowNodesMarked == 1) SetMarkRanges(doc_.NodeDef, p.MarkedAttributesN, mark);
}

} // namespace zr
