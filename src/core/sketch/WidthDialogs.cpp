/*
 * Backs three settings dialogs. Each model copies fields of the window's widthdata into public
 * working fields when constructed, the widget layer edits those fields, and Ok writes them back
 * and calls Changed. Desire table loading and clearing act on the window at once instead of
 * waiting for Ok. The intervals model parses every bound before storing any, so a bad field leaves
 * all settings untouched. Arrays are indexed from 1, and slot 0 goes unused.
 */
#include "sketch/WidthDialogs.h"

#include "base/Messages.h"
#include "base/Numbers.h"
#include "sketch/DesireTables.h"
#include "sketch/SketchPadWindow.h"

#include <algorithm>
#include <optional>

namespace zr {

namespace {

// Criterion texts longer than this are cut at Ok.
constexpr std::size_t kLongestCriterion = 255;
constexpr int msgNodeSizeIntervals = 174, msgLinkWidthIntervals = 175, msgSize = 141, msgWidth = 142,
              msgNodeSizeExpressions = 183, msgLinkWidthExpressions = 184;

// The settings travel with the network: it now differs from its file, and every view
// shows the new widths.
void Changed(TSketchPadWindow& window) {
    TScopedEdit edit(window.Document());
    edit.DamageAll();
}

// A status outside the radio's choices reads as nonee. Nodes accept traverse and links accept
// arrow but not the other way round, so a link status of traverse becomes nonee.
std::int32_t Offered(std::int32_t status, bool nodes) {
    const bool offered = status == nonee || status == widthh || status == colorr ||
                         (nodes ? status == traverse : status == arrow);
    return offered ? status : nonee;
}

} // namespace

// --- Width Status ----------------------------------------------------------------------------------

TWidthStatusModel::TWidthStatusModel(TSketchPadWindow& window) : window_(window) {
    const TWindowSettings& s = window.Settings;
    nodewidthstatus = Offered(s.wd.nodewidthstatus, true);
    linkwidthstatus = Offered(s.wd.linkwidthstatus, false);
    nodenotfoundaction = s.wd.nodenotfoundaction;
    linknotfoundaction = s.wd.linknotfoundaction;
    PrimaryOnRight = s.PrimaryOnRight;
    NodeLegend = {s.wd.anodelegend.x, s.wd.anodelegend.y, s.wd.anodelegend.afont, s.wd.anodelegend.dobox};
    LinkLegend = {s.wd.alinklegend.x, s.wd.alinklegend.y, s.wd.alinklegend.afont, s.wd.alinklegend.dobox};
    ShowDesireLines = s.ShowDesireLines;
    DesirePlacement = s.DesirePlacement;
    // Shows the state of whatever tables the window already holds.
    status_ = DesireLoadStatus(window);
}

bool TWidthStatusModel::LoadTable(const std::string& path) {
    const TExpected<void> loaded = LoadDesireTables(window_, path);
    // The status field is set on success and on failure alike, and the result tells the caller
    // which it was.
    status_ = loaded ? "Table loaded." : loaded.error().text;
    return static_cast<bool>(loaded);
}

void TWidthStatusModel::ClearTable() {
    window_.DesireTables.clear();
    status_ = DesireLoadStatus(window_);
}

void TWidthStatusModel::Ok() {
    TWindowSettings& s = window_.Settings;
    // Offered is applied again on store, so a value set directly on the field that is not a radio
    // choice is saved as nonee.
    s.wd.nodewidthstatus = Offered(nodewidthstatus, true);
    s.wd.linkwidthstatus = Offered(linkwidthstatus, false);
    s.wd.nodenotfoundaction = nodenotfoundaction;
    s.wd.linknotfoundaction = linknotfoundaction;
    s.PrimaryOnRight = PrimaryOnRight;
    auto store = [](legendrecord& r, const TLegendFields& f) {
        r.x = f.x, r.y = f.y, r.dobox = f.dobox;
        // The font slot is held within 0..kFontSlots-1, and the placement just below within 0..2.
        r.afont = std::clamp(f.afont, 0, kFontSlots - 1);
    };
    store(s.wd.anodelegend, NodeLegend);
    store(s.wd.alinklegend, LinkLegend);
    s.ShowDesireLines = ShowDesireLines;
    s.DesirePlacement = std::clamp(DesirePlacement, 0, 2);
    Changed(window_);
}

// --- Width Expressions -----------------------------------------------------------------------------

TWidthExpressionsModel::TWidthExpressionsModel(TSketchPadWindow& window, TCriterionKind kind)
    : window_(window), kind_(kind) {
    const widthdata& wd = window.Settings.wd;
    // Only slot 1 is used for the desire criterion; node and link kinds copy all eleven slots.
    if (kind == TCriterionKind::Desire)
        Text[1] = wd.desirecriterion;
    else
        Text = kind == TCriterionKind::Node ? wd.nodecriterion : wd.linkcriterion;
}

std::string TWidthExpressionsModel::Caption() const {
    switch (kind_) {
    case TCriterionKind::Node:
        return LoadMessage(msgNodeSizeExpressions);
    case TCriterionKind::Link:
        return LoadMessage(msgLinkWidthExpressions);
    default:
        return "Desire Line Expressions";
    }
}

int TWidthExpressionsModel::Lines() const {
    if (kind_ == TCriterionKind::Desire) return 1;
    const TNetworkDocument& doc = window_.Document();
    return std::min((kind_ == TCriterionKind::Node ? doc.NodeDef : doc.LinkDef).DefinedTypes(), 10);
}

std::string TWidthExpressionsModel::Label(int line) const {
    if (kind_ == TCriterionKind::Desire) return "Desire Line";
    const TNetworkDocument& doc = window_.Document();
    return (kind_ == TCriterionKind::Node ? doc.NodeDef : doc.LinkDef).Type(line).ename;
}

std::vector<std::pair<std::string, std::string>> TWidthExpressionsModel::Attributes(int line) const {
    std::vector<std::pair<std::string, std::string>> r;
    // A line outside 1..Lines() gets an empty list.
    if (kind_ == TCriterionKind::Desire || line < 1 || line > Lines()) return r;
    const TNetworkDocument& doc = window_.Document();
    const TEntityType& type = (kind_ == TCriterionKind::Node ? doc.NodeDef : doc.LinkDef).Type(line);
    // At most kMaxAttributes are listed, null attributes are skipped, and an attribute with no
    // alias inserts its own name.
    for (int a = 1; a <= std::min<int>(type.atcount, kMaxAttributes); ++a)
        if (const TAttrib* att = type.Att(a))
            r.emplace_back(att->atname, att->Alias.empty() ? att->atname : att->Alias);
    return r;
}

void TWidthExpressionsModel::Ok() {
    widthdata& wd = window_.Settings.wd;
    // Every slot is truncated, including slot 0 and lines beyond Lines().
    for (std::string& t : Text)
        if (t.size() > kLongestCriterion) t.resize(kLongestCriterion);
    if (kind_ == TCriterionKind::Desire) {
        wd.desirecriterion = Text[1];
    } else {
        auto& criteria = kind_ == TCriterionKind::Node ? wd.nodecriterion : wd.linkcriterion;
        // Slots 1..10 are all copied whatever Lines() returns, so texts of lines not shown are
        // stored too.
        for (std::size_t t = 1; t <= 10; ++t)
            criteria[t] = Text[t];
    }
    Changed(window_);
}

// --- Intervals -------------------------------------------------------------------------------------

TIntervalsModel::TIntervalsModel(TSketchPadWindow& window, bool nodes) : window_(window), nodes_(nodes) {
    const widthdata& wd = window.Settings.wd;
    for (std::size_t i = 1; i <= kIntervals; ++i) {
        // Fifteen significant digits, so a bound that is stored and then shown again reads as the
        // same number.
        Bottom[i] = FormatGeneral(nodes ? wd.nodebottomf[i] : wd.linkbottom[i], 15);
        Top[i] = FormatGeneral(nodes ? wd.nodetopf[i] : wd.linktop[i], 15);
        Value[i] = nodes ? wd.nodeactual[i] : wd.linkactual[i];
        Legend[i] = nodes ? wd.nodelegend[i] : wd.linklegend[i];
    }
}

std::string TIntervalsModel::Caption() const {
    return LoadMessage(nodes_ ? msgNodeSizeIntervals : msgLinkWidthIntervals);
}

std::string TIntervalsModel::ValueColumn() const {
    return LoadMessage(nodes_ ? msgSize : msgWidth);
}

void TIntervalsModel::Nominal() {
    // Row i gets drawing value i, for example row 7 draws with 7.
    for (std::size_t i = 1; i <= kIntervals; ++i)
        Value[i] = static_cast<std::int32_t>(i);
}

TExpected<void> TIntervalsModel::Ok() {
    std::array<double, kIntervals + 1> bottom{}, top{};
    bool ok = true;
    for (std::size_t i = 1; i <= kIntervals; ++i) {
        // Both bounds of every row are parsed even after an earlier failure, so every bad field is
        // flagged at once.
        const std::optional<double> b = ParseReal(TrimBlanks(Bottom[i])), t = ParseReal(TrimBlanks(Top[i]));
        badBottom_[i] = !b;
        badTop_[i] = !t;
        ok = ok && b && t;
        bottom[i] = b.value_or(0);
        top[i] = t.value_or(0);
    }
    // Any unreadable bound stops here, before anything reaches the window.
    if (!ok) return TError{kErrorInWidthRange, LoadMessage(kErrorInWidthRange)};
    widthdata& wd = window_.Settings.wd;
    for (std::size_t i = 1; i <= kIntervals; ++i) {
        (nodes_ ? wd.nodebottomf : wd.linkbottom)[i] = bottom[i];
        (nodes_ ? wd.nodetopf : wd.linktop)[i] = top[i];
        (nodes_ ? wd.nodeactual : wd.linkactual)[i] = Value[i];
        (nodes_ ? wd.nodelegend : wd.linklegend)[i] = Legend[i];
    }
    Changed(window_);
    return {};
}

} // namespace zr
