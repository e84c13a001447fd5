/*
 * Edits the node, link and network-wide schemas through widget-free dialog models, each of which
 * edits a working copy and writes back only in its Ok. The entity definition copies the live class
 * with CopyWholeClass and lends it to attribute definitions. These lend a row's working attribute
 * to the real or category worksheet models, which lend one worksheet row to the hints model, so
 * each inner Ok writes into storage its outer model holds. ApplyEntityClass and
 * TSystemDefinitionModel::Apply install a finished class in the document inside one TScopedEdit,
 * re-laying stored strings so each stays with its attribute number. SchemaReport prints the three
 * classes as text.
 */
#include "schemaedit/SchemaDefinition.h"

#include "base/Numbers.h"
#include "model/NetworkDocument.h"
#include "sketch/SketchPadWindow.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace zr {

namespace {

// An attribute with every worksheet row (the plain copy keeps rows 0..wcount).
TAttrib WholeCopy(const TAttrib& a) {
    TAttrib copy(a);
    // Assigning the whole sheet over the copy's own sheet carries the rows beyond wcount that the
    // copy constructor leaves out.
    if (a.WorkSheet) *copy.WorkSheet = *a.WorkSheet;
    return copy;
}

// The attribute numbers of a type's string attributes, in string order.
std::vector<int> StringLayout(const TEntityType& t) {
    std::vector<int> layout;
    // A count outside 0..kMaxAttributes is clamped, so a negative count gives an empty layout. For
    // example, attributes 1 R, 2 S, 3 C, 4 S give the layout {2, 4}.
    const int last = std::clamp(t.atcount, 0, kMaxAttributes);
    for (int i = 1; i <= last; ++i)
        if (t.FormatOf(i) == 'S') layout.push_back(i);
    return layout;
}

// For each position j of the new layout, finds where attribute after[j] sat in the old layout and
// takes the string from there. Attributes new to the layout, or past the end of a short string
// list, get an empty string, and strings of attributes that left are dropped. For example, before
// {2,4}, after {4,5} and strings {"a","b"} give {"b",""}.
std::vector<std::string> Remapped(const std::vector<std::string>& strings, const std::vector<int>& before,
                                  const std::vector<int>& after) {
    std::vector<std::string> out(after.size());
    for (std::size_t j = 0; j < after.size(); ++j) {
        const auto at = std::find(before.begin(), before.end(), after[j]);
        // When the attribute is not found, i equals before.size(), and the at != before.end() test
        // keeps it from being used.
        const auto i = static_cast<std::size_t>(at - before.begin());
        if (at != before.end() && i < strings.size()) out[j] = strings[i];
    }
    return out;
}

// Re-lays an element's strings from one layout to another.
void RemapElement(TAttStrings& s, const std::vector<int>& before, const std::vector<int>& after) {
    // The strings are first read out into a plain vector because Assign replaces the whole list at
    // once.
    std::vector<std::string> old(static_cast<std::size_t>(s.Count()));
    for (std::int32_t i = 0; i < s.Count(); ++i)
        old[static_cast<std::size_t>(i)] = std::as_const(s)[i];
    s.Assign(Remapped(old, before, after));
}

} // namespace

namespace {

// After a plain copy of `from` into `to`: every worksheet row too.
void CopySheets(TEntityClass& to, const TEntityClass& from) {
    // Walks every type 0..kEntityTypes-1 and every attribute number 1..kMaxAttributes. It
    // dereferences the destination attribute and its sheet wherever the source has a sheet, so
    // `to` must hold the same attributes and sheets as `from`, as it does right after a plain
    // copy.
    for (int t = 0; t < kEntityTypes; ++t)
        for (int i = 1; i <= kMaxAttributes; ++i)
            if (const TAttrib* a = from.Type(t).Att(i); a && a->WorkSheet)
                *to.Type(t).Att(i)->WorkSheet = *a->WorkSheet;
}

} // namespace

std::unique_ptr<TEntityClass> CopyWholeClass(const TEntityClass& cls) {
    // Duplicate gives the plain copy, and CopySheets then fills in the worksheet rows beyond each
    // wcount.
    auto copy = cls.Duplicate();
    CopySheets(*copy, cls);
    return copy;
}

void RemapStrings(std::vector<std::string>& strings, const TEntityType& before, const TEntityType& after) {
    // Both layouts are computed from the types as given, so `before` must describe the layout
    // `strings` was stored in.
    strings = Remapped(strings, StringLayout(before), StringLayout(after));
}

// ---- hints ------------------------------------------------------------------------------

THintsModel::THintsModel(TWorkDef& row, std::string codes) : row_(row), codes_(std::move(codes)) {
    // The codes are cut to kNameLength, and the hints are sized to one per code. Surplus stored
    // hints are dropped, and codes without a stored hint get an empty edit.
    if (codes_.size() > kNameLength) codes_.resize(kNameLength);
    Hints = SplitHints(row_.hint);
    Hints.resize(codes_.size());
}

int THintsModel::Tabs() const {
    // The tab count comes from the same shrink-form layout the attribute rows use, sized by the
    // number of codes.
    return TShrinkForm{static_cast<int>(codes_.size()), 0, true}.VisibleTabs();
}

void THintsModel::Ok() {
    // The row belongs to the worksheet of the attribute definition's working attribute, so this
    // write reaches the network only when the outer dialogs are confirmed.
    row_.hint = JoinHints(Hints);
}

// ---- real worksheet definition ------------------------------------------------------------

TRealWorksheetDefModel::TRealWorksheetDefModel(TAttrib& attrib, int count, std::string caption)
    : attrib_(attrib), caption_(std::move(caption)) {
    // Creates an empty sheet when the attribute has none, so the rows can be read here and written
    // by Ok.
    if (!attrib_.WorkSheet) attrib_.WorkSheet = std::make_unique<TWorkSheet>();
    Function = attrib_.funct;
    // Keeps the stored function type a valid index into kWorksheetFunctions.
    FunctionType = std::clamp(attrib_.wftype, 0, static_cast<int>(kWorksheetFunctions.size()) - 1);
    const int n = std::clamp(count, 0, kMaxWorksheetRows);
    // The bound is inclusive: a count of 3 gives the four rows 0, 1, 2 and 3.
    for (int k = 0; k <= n; ++k) {
        const TWorkDef& d = attrib_.WorkSheet->WorkDef[static_cast<std::size_t>(k)];
        Rows.push_back({d.wname, FormatGeneral(d.param, 15), false});
    }
}

// Works in two passes: it first parses every row and marks each bad one, so all faulty rows show
// at once. Only when none failed does it write the function and the parameters, so a failed Ok
// leaves the attribute unchanged.
TExpected<void> TRealWorksheetDefModel::Ok() {
    std::vector<double> params(Rows.size());
    bool failed = false;
    for (std::size_t k = 0; k < Rows.size(); ++k) {
        const auto v = ParseReal(TrimBlanks(Rows[k].param));
        // A parse that yields infinity or NaN counts as invalid, just like text that is not a
        // number.
        Rows[k].invalid = !v || !std::isfinite(*v);
        if (Rows[k].invalid)
            failed = true;
        else
            params[k] = *v;
    }
    if (failed) return TError{0, "Error in parameter value."};
    attrib_.funct = Function.substr(0, kFunctLength);
    attrib_.wftype = FunctionType;
    for (std::size_t k = 0; k < Rows.size(); ++k) {
        TWorkDef& d = attrib_.WorkSheet->WorkDef[k];
        // Row 0 has no variable, so its name is never stored.
        if (k > 0) d.wname = CutName(Rows[k].name);
        d.param = params[k];
    }
    return {};
}

// ---- category worksheet definition ------------------------------------------------------

TCategoryWorksheetDefModel::TCategoryWorksheetDefModel(TAttrib& attrib, int count, std::string caption)
    : attrib_(attrib), caption_(std::move(caption)) {
    if (!attrib_.WorkSheet) attrib_.WorkSheet = std::make_unique<TWorkSheet>();
    const int n = std::clamp(count, 0, kMaxCategoryVars);
    // The vector has count+1 entries, so a row index equals the variable number; entry 0 stays
    // empty.
    Rows.resize(static_cast<std::size_t>(n) + 1);
    for (int k = 1; k <= n; ++k)
        Rows[static_cast<std::size_t>(k)] = {Def(k).wname, Def(k).subset};
}

TWorkDef& TCategoryWorksheetDefModel::Def(int row) const {
    return attrib_.WorkSheet->WorkDef[static_cast<std::size_t>(row)];
}

std::string TCategoryWorksheetDefModel::CodesTip(int row) const {
    // Out-of-range rows and variables without stored hints give an empty tip.
    if (row < 1 || row >= static_cast<int>(Rows.size()) || Def(row).hint.empty()) return {};
    return zr::CodesTip(Def(row));
}

bool TCategoryWorksheetDefModel::HintsEnabled(int row) const {
    return row >= 1 && row < static_cast<int>(Rows.size()) &&
           !Rows[static_cast<std::size_t>(row)].codes.empty();
}

THintsModel TCategoryWorksheetDefModel::Hints(int row) {
    // Row must lie in 1..count, as HintsEnabled ensures. The hints model is built from the codes
    // as currently typed rather than the stored subset, so its tabs match the edit.
    return THintsModel(Def(row), CutName(Rows[static_cast<std::size_t>(row)].codes));
}

void TCategoryWorksheetDefModel::Ok() {
    for (std::size_t k = 1; k < Rows.size(); ++k) {
        // Only names and codes are written here; hints were already written by THintsModel::Ok
        // into the same rows. Hints stay paired with codes by position.
        TWorkDef& d = Def(static_cast<int>(k));
        d.wname = CutName(Rows[k].name);
        d.subset = CutName(Rows[k].codes);
    }
}

// ---- attribute definition -------------------------------------------------------------------

TAttributeDefinitionModel::TAttributeDefinitionModel(TEntityClass& cls, int type, int count, bool isSystem)
    : cls_(cls), type_(type), count_(std::clamp(count, 0, isSystem ? kSystemAttributes : kMaxAttributes)),
      isSystem_(isSystem) {
    // The count is clamped to kSystemAttributes for the network-wide class, or to kMaxAttributes
    // otherwise, and Rows gets count+1 entries with [0] unused.
    Rows.resize(static_cast<std::size_t>(count_) + 1);
    for (int i = 1; i <= count_; ++i) {
        Row& r = Rows[Index(i)];
        // WholeCopy keeps the worksheet rows beyond wcount in the working copy, so they are still
        // there if the variable count is raised. An attribute the class lacks leaves a default
        // TAttrib.
        if (const TAttrib* a = cls_.Type(type_).Att(i)) r.work = WholeCopy(*a);
        r.name = r.work.atname;
        // An unknown format letter falls back to 'R', and the variable count is clamped to that
        // format's limit.
        r.format = IsFormatLetter(r.work.aformat) ? r.work.aformat : 'R';
        r.variables = std::clamp(r.work.wcount, 0, MaxVariables(r.format));
        r.alias = r.work.Alias;
    }
}

std::string TAttributeDefinitionModel::Caption() const {
    const std::string& name = cls_.Type(type_).ename;
    // "System" is used only for the network-wide model when its type has no name.
    return name.empty() && isSystem_ ? std::string("System") : name;
}

void TAttributeDefinitionModel::SetFormat(int row, char format) {
    if (row < 1 || row > count_ || !IsFormatLetter(format)) return;
    Row& r = Rows[Index(row)];
    r.format = format;
    // A format with a lower limit lowers the count, but a higher limit never raises it: for
    // example, 10 variables with a new limit of 4 become 4.
    r.variables = std::min(r.variables, MaxVariables(format));
    // The flag is sticky: it is set when any row picks 'S' and is never cleared here.
    if (format == 'S') stringChosen_ = true;
}

void TAttributeDefinitionModel::SetVariables(int row, int variables) {
    if (row < 1 || row > count_) return;
    Row& r = Rows[Index(row)];
    r.variables = std::clamp(variables, 0, MaxVariables(r.format));
}

bool TAttributeDefinitionModel::WorksheetEnabled(int row) const {
    return row >= 1 && row <= count_ &&
           HasWorksheetDefinition(Rows[Index(row)].format, Rows[Index(row)].variables);
}

TAttrib& TAttributeDefinitionModel::WorkWithSheet(int row) {
    TAttrib& a = Rows[Index(row)].work;
    // Creates the sheet lazily, so a row whose worksheet dialog was opened keeps a sheet in Ok
    // even at zero variables.
    if (!a.WorkSheet) a.WorkSheet = std::make_unique<TWorkSheet>();
    return a;
}

TRealWorksheetDefModel TAttributeDefinitionModel::RealWorksheet(int row) {
    return TRealWorksheetDefModel(WorkWithSheet(row), Rows[Index(row)].variables, Rows[Index(row)].name);
}

TCategoryWorksheetDefModel TAttributeDefinitionModel::CategoryWorksheet(int row) {
    return TCategoryWorksheetDefModel(WorkWithSheet(row), Rows[Index(row)].variables, Rows[Index(row)].name);
}

// For each row it first moves the edited fields into the working attribute, then installs that
// attribute into the class, creating the attribute when the class lacks it.
void TAttributeDefinitionModel::Ok() {
    for (int i = 1; i <= count_; ++i) {
        Row& r = Rows[Index(i)];
        TAttrib& w = r.work;
        w.atname = CutName(r.name);
        w.SetAlias(std::string_view(r.alias).substr(0, kAliasLength));
        w.wcount = r.variables;
        w.aformat = r.format;

        TAttrib* dst = cls_.Type(type_).Att(i);
        if (!dst) dst = &cls_.NewAttribute(type_, i);
        // Rows past the count keep what the class held there.
        std::unique_ptr<TWorkSheet> sheet = std::move(dst->WorkSheet);
        if (w.WorkSheet || w.wcount > 0) {
            if (!sheet) sheet = std::make_unique<TWorkSheet>();
            // Copies rows 0..wcount, with wcount clamped to kMaxWorksheetRows. A wcount of 3
            // copies rows 0..3, each taken from the working sheet or defaulted when there is none.
            for (int k = 0; k <= std::clamp(w.wcount, 0, kMaxWorksheetRows); ++k)
                sheet->WorkDef[static_cast<std::size_t>(k)] =
                    w.WorkSheet ? w.WorkSheet->WorkDef[static_cast<std::size_t>(k)] : TWorkDef{};
        } else {
            sheet.reset();
        }
        // stringloc belongs to the class's existing attribute, not the edited copy, so it is saved
        // and restored around the assignment.
        const std::uint8_t stringloc = dst->stringloc;
        *dst = w;
        // Replaces whatever sheet the assignment left with the merged sheet built above.
        dst->WorkSheet = std::move(sheet);
        dst->stringloc = stringloc;
    }
}

// ---- entity definition -----------------------------------------------------------------------

TEntityDefinitionModel::TEntityDefinitionModel(TSketchPadWindow& window, bool nodes)
    : window_(window), nodes_(nodes) {
    const TNetworkDocument& doc = window_.Document();
    // Only types 1..kEntityTypes-1 get rows; Rows[0] and type 0 are not edited.
    working_ = CopyWholeClass(nodes_ ? doc.NodeDef : doc.LinkDef);
    for (int t = 1; t < kEntityTypes; ++t) {
        const TEntityType& type = working_->Type(t);
        Rows[Index(t)] = {type.ename, std::clamp(type.atcount, 0, kMaxAttributes), type.Alias};
    }
}

void TEntityDefinitionModel::SetCount(int row, int count) {
    if (row < 1 || row >= kEntityTypes) return;
    Rows[Index(row)].count = std::clamp(count, 0, kMaxAttributes);
}

// Row must lie in 1..kEntityTypes-1, as AttributesEnabled ensures. The model writes into working_,
// so edits from several Attributes dialogs accumulate until Ok or are lost on Cancel.
TAttributeDefinitionModel TEntityDefinitionModel::Attributes(int row) {
    // The dialog is captioned with the type's name as typed so far.
    working_->Type(row).ename = CutName(Rows[Index(row)].name);
    // Uses the count currently shown in the row rather than type.atcount, which Ok sets only
    // later.
    return TAttributeDefinitionModel(*working_, row, Rows[Index(row)].count, false);
}

void TEntityDefinitionModel::Ok() {
    for (int t = 1; t < kEntityTypes; ++t) {
        TEntityType& type = working_->Type(t);
        const Row& r = Rows[Index(t)];
        type.ename = CutName(r.name);
        type.Alias = CutAlias(r.alias);
        type.atcount = r.count;
        // Creates every attribute up to the new count that does not exist yet, so the applied
        // class has no gaps in 1..atcount.
        for (int i = 1; i <= type.atcount; ++i)
            if (!type.Att(i)) working_->NewAttribute(t, i);
    }
    ApplyEntityClass(window_, nodes_, *working_);
}

// Order matters here. The old string layouts are read before the live class is overwritten, and
// elements and view templates are remapped while still holding strings in the old order. Only then
// are attribute arrays resized, strings fixed and templates fitted to the new class.
void ApplyEntityClass(TSketchPadWindow& window, bool nodes, const TEntityClass& schema) {
    TNetworkDocument& doc = window.Document();
    TEntityClass& live = nodes ? doc.NodeDef : doc.LinkDef;
    TScopedEdit edit(doc);
    edit.Name(nodes ? "Node Definitions" : "Link Definitions");
    edit.KeepEverything();
    edit.DamageAll();

    std::array<std::vector<int>, kEntityTypes> before, after;
    for (int t = 0; t < kEntityTypes; ++t)
        before[static_cast<std::size_t>(t)] = StringLayout(live.Type(t));
    live = schema;
    // As in CopyWholeClass, assignment is followed by CopySheets, so every worksheet row arrives
    // in the live class.
    CopySheets(live, schema);
    live.ResetStringPosList();
    bool moved = false;
    for (int t = 0; t < kEntityTypes; ++t) {
        after[static_cast<std::size_t>(t)] = StringLayout(live.Type(t));
        // Notes whether any type's string layout changed, so the walk over all elements runs only
        // when it did.
        moved = moved || after[static_cast<std::size_t>(t)] != before[static_cast<std::size_t>(t)];
    }
    // Strings are kept by position: where positions now mean other attributes, each
    // string moves to the position of its own attribute.
    auto remap = [&](TAttStrings& s, int type) {
        // An element whose type number is out of range keeps its strings as they are.
        if (type < 0 || type >= kEntityTypes) return;
        const auto& b = before[static_cast<std::size_t>(type)];
        const auto& a = after[static_cast<std::size_t>(type)];
        if (b != a) RemapElement(s, b, a);
    };
    if (moved) {
        doc.Hash.ForEachNode([&](const THashEntry&, TNode& n) {
            if (nodes) {
                remap(n.AttString, n.NType);
                return;
            }
            // For the link class, links are reached through each node's link list. Only links
            // marked as A end that carry LinkData are remapped.
            for (TLink* l : n.LinkList)
                if (l->IsAEnd && l->LinkData) remap(l->LinkData->AttString, l->LinkData->LType);
        });
        // The initial node or link template of every window in the group is remapped as well.
        for (TSketchPadWindow* view : window.Group()) {
            if (nodes)
                remap(view->Templates.InitialNode.AttString, view->Templates.InitialNode.NType);
            else if (TLinkValues* t = view->Templates.InitialLink.LinkData)
                remap(t->AttString, t->LType);
        }
    }
    doc.Hash.ResetAttributeSizes(live);
    doc.Hash.FixStrings();
    for (TSketchPadWindow* view : window.Group())
        doc.Hash.FitTemplate(*view);
}

// ---- network-wide definition -------------------------------------------------------------------

TSystemDefinitionModel::TSystemDefinitionModel(TSketchPadWindow& window) : window_(window) {
    working_ = CopyWholeClass(window_.Document().SystemDef);
    // The network-wide class is edited as type 1 with all kSystemAttributes rows.
    attributes_ = std::make_unique<TAttributeDefinitionModel>(*working_, 1, kSystemAttributes, true);
}

void TSystemDefinitionModel::Ok() {
    // The attribute rows must reach working_ before Apply recounts and installs it.
    attributes_->Ok();
    Apply();
}

void TSystemDefinitionModel::Apply() {
    TEntityType& type = working_->Type(1);
    int named = 0;
    // Counts named attributes from number 1 up to the first missing or unnamed one. Names "a",
    // "b", "" and "d" give atcount 2, leaving "d" out.
    while (named < kSystemAttributes && type.Att(named + 1) && !type.Att(named + 1)->atname.empty())
        ++named;
    type.atcount = named;

    TNetworkDocument& doc = window_.Document();
    TScopedEdit edit(doc);
    edit.Name("System Definition");
    // Journal may return null, in which case nothing is touched.
    if (THistoryCommand* j = edit.Journal()) j->TouchSchemas();
    edit.DamageAll();
    // A copy of the old type is kept, because RemapStrings needs the layout the system strings
    // were stored in.
    const TEntityType before = doc.SystemDef.Type(1);
    doc.SystemDef = *working_;
    CopySheets(doc.SystemDef, *working_);
    doc.SystemDef.ResetStringPosList();
    RemapStrings(doc.systemstrings, before, doc.SystemDef.Type(1));
}

bool HasSystemAttributes(const TSketchPadWindow& window) {
    return window.Document().SystemDef.Type(1).atcount >= 1;
}

// ---- report ---------------------------------------------------------------------------------------

namespace {

void ReportClass(std::ostream& out, const char* title, const TEntityClass& cls, char block, int lastType) {
    out << title << "\n";
    bool any = false;
    // The network-wide class has one type, named by the title.
    const bool types = lastType > 1;
    for (int t = 1; t <= lastType; ++t) {
        const TEntityType& type = cls.Type(t);
        // Types with neither a name nor attributes are skipped, and "(none)" follows if every type
        // was skipped.
        if (type.ename.empty() && type.atcount == 0) continue;
        any = true;
        if (types) {
            out << "  type " << t << " \"" << type.ename << "\"";
            if (!type.Alias.empty()) out << " alias " << type.Alias;
            out << ", ";
        } else {
            out << "  ";
        }
        out << type.atcount << (type.atcount == 1 ? " attribute\n" : " attributes\n");
        for (int i = 1; i <= std::clamp(type.atcount, 0, kMaxAttributes); ++i) {
            const TAttrib* a = type.Att(i);
            if (!a) continue;
            out << "    " << AttributeCode(i, block) << " \"" << a->atname << "\" " << FormatName(a->aformat);
            if (!a->Alias.empty()) out << " alias " << a->Alias;
            if (a->wcount > 0 && a->WorkSheet) {
                const auto& rows = a->WorkSheet->WorkDef;
                if (a->aformat == 'C') {
                    out << ", " << a->wcount << " categorical variables\n";
                    for (int k = 1; k <= std::clamp(a->wcount, 0, kMaxCategoryVars); ++k) {
                        const TWorkDef& d = rows[static_cast<std::size_t>(k)];
                        out << "      " << k << " \"" << d.wname << "\" codes \"" << d.subset << "\"";
                        if (!d.hint.empty()) {
                            out << " hints";
                            const auto hints = SplitHints(d.hint);
                            // Codes and hints are paired by position, up to the shorter of the
                            // two. Codes "ABC" with hints {"low","mid"} print " A=low B=mid".
                            for (std::size_t c = 0; c < hints.size() && c < d.subset.size(); ++c)
                                out << " " << d.subset[c] << "=" << hints[c];
                        }
                        out << "\n";
                    }
                } else {
                    const int ft = std::clamp(a->wftype, 0, static_cast<int>(kWorksheetFunctions.size()) - 1);
                    out << ", worksheet " << TrimRight(kWorksheetFunctions[static_cast<std::size_t>(ft)]);
                    // The expression text is printed only for function type 0.
                    if (a->wftype == 0) out << " \"" << a->funct << "\"";
                    out << "\n";
                    // Rows run 0..wcount inclusive; row 0 carries only a parameter, and later rows
                    // also print their variable name and value.
                    for (int k = 0; k <= std::clamp(a->wcount, 0, kMaxWorksheetRows); ++k) {
                        const TWorkDef& d = rows[static_cast<std::size_t>(k)];
                        out << "      P" << k << " = " << FormatGeneral(d.param, 15);
                        if (k > 0)
                            out << "  V" << k << " \"" << d.wname << "\" = " << FormatGeneral(d.varab, 15);
                        out << "\n";
                    }
                }
            } else {
                out << "\n";
            }
        }
    }
    if (!any) out << "  (none)\n";
}

} // namespace

std::string SchemaReport(const TSketchPadWindow& window) {
    const TNetworkDocument& doc = window.Document();
    std::ostringstream out;
    // Node and link classes are reported for types 1..kEntityTypes-1 with block 0; the
    // network-wide class uses block 'S' and type 1.
    ReportClass(out, "Node types", doc.NodeDef, 0, kEntityTypes - 1);
    ReportClass(out, "Link types", doc.LinkDef, 0, kEntityTypes - 1);
    ReportClass(out, "Network-wide attributes", doc.SystemDef, 'S', 1);
    return out.str();
}

} // namespace zr
