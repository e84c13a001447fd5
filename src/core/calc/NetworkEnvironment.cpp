/*
 * Answers the evaluator's questions from one network document and its window, for a node, a link
 * or neither. LoadElement fills the value record and string texts from the element before
 * evaluation. ElementNumber answers property codes from the element itself, its end nodes or its
 * polygon chain, scaling areas, perimeters and lengths by the window's network scale. A set node
 * takes precedence over a set link throughout. Note lines are the parts of the notes text split at
 * "&&".
 */
#include "calc/NetworkEnvironment.h"

#include "model/PolygonList.h"

#include <algorithm>
#include <numbers>

namespace zr {

namespace {

// The end object of a link at its A node.
const TLink* AEndOf(const TLinkValues& l) {
    // The A end is the entry in the A node's link list that is marked as the A end and points back
    // to this link's data. Without an A node or such an entry the result is null.
    if (!l.AEnd) return nullptr;
    for (const TLink* end : l.AEnd->LinkList)
        if (end->IsAEnd && end->LinkData == &l) return end;
    return nullptr;
}

} // namespace

// n counts from 1; an n of 1 or less gives the first part. Example: for "ab&&cd&&ef" with n = 2,
// one pass skips to "cd&&ef", and the cut at the next "&&" gives "cd". With fewer than n - 1
// separators the result is empty.
std::string_view NoteLine(std::string_view notes, int n) {
    for (int i = 1; i < n; ++i) {
        const auto sep = notes.find("&&");
        if (sep == std::string_view::npos) return {};
        notes.remove_prefix(sep + 2);
    }
    return notes.substr(0, notes.find("&&"));
}

void TNetworkEnvironment::LoadElement(ExpressionValues& values, ExpressionStrings& strings) const {
    // Cleared first so that no text from an earlier element survives, even on the early return
    // below.
    for (std::string& s : strings)
        s.clear();
    const TEntityClass* cls = nullptr;
    int type = 0;
    const TValueSlots* cells = nullptr;
    const TAttStrings* texts = nullptr;
    if (node_) {
        cls = &doc_.NodeDef;
        type = node_->NType;
        cells = &node_->NValue;
        texts = &node_->AttString;
        // Slot 0 carries the node's layer, since LoadAttributes leaves it alone; for a link slot 0
        // is not touched.
        values.SetReal(0, node_->Layer);
    } else if (link_) {
        cls = &doc_.LinkDef;
        type = link_->LType;
        cells = &link_->LValue;
        texts = &link_->AttString;
    }
    // With no element, or a type outside 0..kEntityTypes - 1, slots 1..100 become real 0 and every
    // text stays empty.
    if (!cls || type < 0 || type >= kEntityTypes) {
        for (int i = 1; i < kExpressionSlots; ++i)
            values.SetReal(i, 0);
        return;
    }
    const TEntityType& et = cls->Type(type);
    values.LoadAttributes(et, cells->data(), cells->Count());
    // Clamped so that a negative or oversized atcount cannot index past the attribute table.
    const int count = std::clamp(et.atcount, 0, kMaxAttributes);
    for (int i = 1; i <= count; ++i) {
        const TAttrib* a = et.Att(i);
        // Only S-format attributes whose stringloc lies within the element's text list get a text;
        // all others keep an empty one.
        if (a && a->aformat == 'S' && a->stringloc < texts->Count())
            strings[static_cast<std::size_t>(i)] = (*texts)[a->stringloc];
    }
}

TValueCell TNetworkEnvironment::SystemValue(int index) const {
    // Index 1..kSystemAttributes maps to Systemwide[index - 1]; any other index gives a default
    // cell.
    if (index < 1 || index > kSystemAttributes) return {};
    return doc_.Systemwide[static_cast<std::size_t>(index - 1)];
}

std::string_view TNetworkEnvironment::SystemText(int index) const {
    // Network-wide attributes live in type 1 of the system schema. A text is given only for format
    // S with a stringloc inside systemstrings.
    const TAttrib* a = doc_.SystemDef.Type(1).Att(index);
    if (!a || a->aformat != 'S' || a->stringloc >= doc_.systemstrings.size()) return {};
    return doc_.systemstrings[a->stringloc];
}

int TNetworkEnvironment::LayerThreshold(int layer) const {
    if (layer < 1 || layer > 10) return 0;
    // Indexed by the layer number itself, so entry 0 is never read here.
    return window_.selectedlayers[static_cast<std::size_t>(layer)];
}

ExpressionContext TNetworkEnvironment::Context() const {
    return node_ ? ExpressionContext::Node : link_ ? ExpressionContext::Link : ExpressionContext::None;
}

int TNetworkEnvironment::EntityType() const {
    return node_ ? node_->NType : link_ ? link_->LType : 0;
}

double TNetworkEnvironment::ElementNumber(char code) const {
    const double scale = window_.NetworkScale;
    if (node_) {
        const TNode& n = *node_;
        const TMyPolygonList* chain = n.MyPolygonList.get();
        switch (code) {
        case 'E':
            return 0;
        case 'F':
            return n.snumb;
        case 'K':
            return n.NType;
        case 'L':
            // A node's 'L' counts only its links whose link data exists and is drawn.
            return std::count_if(n.LinkList.begin(), n.LinkList.end(),
                                 [](const TLink* l) { return l->LinkData && l->LinkData->IsDrawnL; });
        case 'M':
            return chain ? chain->Area(scale) : 0;
        case 'S':
            return chain ? chain->NetCount(true) : 0;
        case 'X':
            return n.x_cent;
        case 'Y':
            return n.y_cent;
        case '@':
            return chain ? chain->Perimeter(false, nullptr, scale) : 0;
        case '$':
            return chain ? chain->Perimeter(true, nullptr, scale) : 0;
        case '^':
            return chain ? chain->Centroid(true) : 0;
        case '_':
            return chain ? chain->Centroid(false) : 0;
        case '[':
            return n.Layer;
        case '|':
            // Latitude and longitude are stored multiplied by 1e7 and elevation by 1e4; dividing
            // restores the unscaled values.
            return n.lat / 1e7;
        case '-':
            return n.long_ / 1e7;
        case ';':
            return n.elev / 1e4;
        case '~':
            return n.PolygonIsClockwise() ? 1 : 0;
        case 'R':
            // 'R' is this node's position in the chain of the first polygon that lists it. It is 0
            // when that list is empty or its owner has no chain.
            if (n.YourPolygonList && n.YourPolygonList->Count() > 0) {
                const TNode* owner = n.YourPolygonList->Owner(0);
                if (owner && owner->MyPolygonList) return owner->MyPolygonList->NetOrder(&n);
            }
            return 0;
        default:
            return 0;
        }
    }
    if (link_) {
        const TLinkValues& l = *link_;
        const TNode* a = l.AEnd;
        const TNode* b = l.BEnd;
        switch (code) {
        case 'E':
            // 'E' tells the element kinds apart: 0 for a node, 1 for a link.
            return 1;
        case 'F':
            return a ? a->snumb : 0;
        case 'G':
            return b ? b->snumb : 0;
        case 'I':
            return b ? b->x_cent : 0;
        case 'J':
            return b ? b->y_cent : 0;
        case 'K':
            return l.LType;
        case 'L': {
            // The length is measured from the A-end object; a link without one gives 0.
            const TLink* end = AEndOf(l);
            return end ? end->LengthTo(nullptr, scale) : 0;
        }
        case 'P':
            return a ? a->NType : 0;
        case 'Q':
            return b ? b->NType : 0;
        case 'S':
            return l.ShapePoints.Count();
        case 'X':
            return a ? a->x_cent : 0;
        case 'Y':
            return a ? a->y_cent : 0;
        case '@':
            // The bearing in degrees, given in radians as the language's angle functions take them.
            if (const TLink* end = AEndOf(l)) return end->ABOrientation() * std::numbers::pi / 180.0;
            return 0;
        default:
            return 0;
        }
    }
    return 0;
}

std::string_view TNetworkEnvironment::ElementText(char code) const {
    // With neither a node nor a link every code gives an empty text. Codes other than 'B', '(' and
    // ')' give an empty text too.
    const TShortText* label = node_ ? &node_->alabel : link_ ? &link_->alabel : nullptr;
    const std::string_view notes = node_ ? node_->Notes() : link_ ? link_->Notes() : std::string_view();
    if (!label) return {};
    switch (code) {
    case 'B':
        return label->view();
    case '(':
        return NoteLine(notes, 1);
    case ')':
        return NoteLine(notes, 2);
    default:
        return {};
    }
}

} // namespace zr
