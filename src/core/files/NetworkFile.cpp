// The network file, version by version (v is the version code of the header):
//
//   1  header            "ZOZ 1.0" (v 1), "ZOZ 1.03" (3) ... "ZOZ 1.09" (9), exactly
//   2  network-wide attributes                            see SchemaSections.cpp
//   3  node schema, 4 link schema                          see SchemaSections.cpp
//   5-13 settings sections [v >= 4]                        see SettingsSections.cpp
//   14 elements:
//      "END OF APPLICATION"
//      [v >= 6] template node: "1 0 0 1 -1 type n" [v >= 8 " 0 0 0"], label, n values
//      node records, every drawn node in table order, serials renumbered 1..N:
//        "1 " (v >= 6) or " TRUE " (before), x y layer serial type n long lat elev,
//        then the label line and n value lines
//      node terminator: ten zeros (v >= 8), seven (v 6-7), "FALSE 0 0 0 0 0 0" (before)
//      [v >= 6] template link: "1 0 0 0 0 type -1 -1 n 0", label, n values
//      link records, every drawn link at its A end, in node order then link-list
//        order: "1 "/" TRUE ", A.x A.y B.x B.y type Aserial Bserial n [v >= 6 s],
//        label (cut to 30 below v 8), n value lines, s shape points from the A end:
//        x y [v >= 8 long lat elev]
//      link terminator: ten zeros (v >= 6), "FALSE 0 0 0 0 0 0 0 0" (before);
//        the file ends here below v 4
//      extents: XMax XMin YMax YMin
//      [v >= 5] polygon search: the text (cut to 30 below v 8); owner serial x y (or
//        three zeros) and the four options by node, by link, outside, both ends
//      [v >= 6] template node format record (serial -1 at 0 0)
//      node format records of nodes whose format is not the default: serial x y font
//        place selection1 selection2 suppress polygonstyle p [v >= 7 hasnotes xoffset
//        yoffset override] [v >= 8 lock]; p polygon vertex lines: below v 7 node
//        vertices "serial x y"; from v 7 node vertices "serial x y 0 0 0 0 0 0 0" and
//        shape-point vertices "0 x y Aserial Bserial index A.x A.y B.x B.y"; then the
//        notes line when hasnotes
//      node format terminator: 15 zeros (v >= 8), 14 (v 7), 11 (before)
//      [v >= 6] template link format record "-1 -1 0 0" and the format fields
//      link format records: Aserial Bserial A.x A.y font place selection1 selection2
//        suppress [v >= 7 hasnotes xoffset yoffset override] [v >= 8 lock]; notes line
//      link format terminator: 14 zeros (v 8), 13 (v 7), 9 (before); none in v 9
//
// What each version holds is in VersionCaps. Appending a file reads its network-wide
// section aside, skips its schemas and settings, reads its elements into a staging
// network and adds that to the window's network only when the read succeeded.

#include "files/NetworkFile.h"

#include "base/Expected.h"
#include "base/Messages.h"
#include "base/Numbers.h"
#include "model/PolygonList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

namespace zr {

namespace {

constexpr const char* kEndOfApplication = "END OF APPLICATION";

std::int32_t Clamp(std::int32_t v, std::int32_t lo, std::int32_t hi, std::int32_t fallback) {
    return v < lo || v > hi ? fallback : v;
}

bool InPlane(std::int32_t x, std::int32_t y) {
    return x >= -kCoordinateLimit && x <= kCoordinateLimit && y >= -kCoordinateLimit && y <= kCoordinateLimit;
}

std::uint8_t ReadSelection(std::int32_t code, const TVersionCaps& c) {
    return static_cast<std::uint8_t>(Clamp(c.ReadSelection(code), 0, 110, 0));
}

bool HasNotes(std::string_view notes) {
    return !notes.empty() && notes != "&&";
}

// ---------------------------------------------------------------------------------
// Writing

// Serials follow file order, also in memory, so that link records and format records
// can name their nodes. Deleted nodes are not written; they take the serials after
// the drawn ones, so that a node undeleted later never shares a serial with a node
// read back.
void RenumberForWriting(TNetworkDocument& doc) {
    std::int32_t serial = 0;
    doc.Hash.ForEachNode([&](THashEntry&, TNode& n) {
        if (n.IsDrawnN) n.snumb = ++serial;
    });
    doc.Hash.ForEachNode([&](THashEntry&, TNode& n) {
        if (!n.IsDrawnN) n.snumb = ++serial;
    });
    doc.Counts.NumberOfNodes = std::max(doc.Counts.NumberOfNodes, serial);
}

class ElementWriter {
public:
    ElementWriter(TTextWriter& w, TNetworkDocument& doc, const TModelWindow& view, const TWindowSettings& s,
                  const TNode* search, int v)
        : w_(w), doc_(doc), s_(s), search_(search), v_(v), c_(VersionCaps(v)), win_(view) {}

    void Write() {
        w_.Line(kEndOfApplication);
        RenumberForWriting(doc_);
        if (c_.templates) WriteTemplateNode(win_.Templates.InitialNode);
        doc_.Hash.ForEachNode([&](THashEntry&, TNode& n) {
            if (!n.IsDrawnN) return;
            const std::int32_t count = ValueCount(doc_.NodeDef, n.NType);
            RecordStart();
            w_.Int(n.x_cent).Blank().Int(n.y_cent).Blank().Int(n.Layer).Blank().Int(n.snumb).Blank().Int(
                n.NType);
            // Every version has the three fields; before long/lat came, they are zeros
            // (readers of those versions skip them).
            if (c_.longLat)
                w_.Blank().Int(count).Blank().Int(n.long_).Blank().Int(n.lat).Blank().Int(n.elev).EndLine();
            else
                w_.Blank().Int(count).Text(" 0 0 0").EndLine();
            w_.Line(n.alabel.view());
            WriteValues(doc_.NodeDef, n.NType, count, n.NValue, n.AttString);
        });
        w_.Line(c_.nodeTerminator);
        if (c_.templates) WriteTemplateLink(*win_.Templates.InitialLink.LinkData);
        ForEachWrittenLink([&](const TNode& a, const TLinkValues& l) {
            const TNode& b = *l.BEnd;
            const std::int32_t count = ValueCount(doc_.LinkDef, l.LType);
            RecordStart();
            w_.Int(a.x_cent).Blank().Int(a.y_cent).Blank().Int(b.x_cent).Blank().Int(b.y_cent).Blank();
            w_.Int(l.LType).Blank().Int(a.snumb).Blank().Int(b.snumb).Blank().Int(count);
            std::int32_t s = 0;
            if (c_.shapePoints) {
                for (const TShapePoint* p : l.ShapePoints)
                    s += p->IsDrawnN ? 1 : 0;
                w_.Blank().Int(s);
            }
            w_.EndLine();
            w_.Line(Label(l.alabel));
            WriteValues(doc_.LinkDef, l.LType, count, l.LValue, l.AttString);
            if (c_.shapePoints)
                for (const TShapePoint* p : l.ShapePoints) {
                    if (!p->IsDrawnN) continue;
                    w_.Int(p->x_cent).Blank().Int(p->y_cent);
                    if (c_.longLat) w_.Blank().Int(p->long_).Blank().Int(p->lat).Blank().Int(p->elev);
                    w_.EndLine();
                }
        });
        w_.Line(c_.linkTerminator);
        if (!c_.settings) return;
        w_.Int(win_.XMax).Blank().Int(win_.XMin).Blank().Int(win_.YMax).Blank().Int(win_.YMin).EndLine();
        if (c_.polygonSearch) {
            w_.Line(Short(s_.PolygonSearchString));
            if (search_ && search_->IsDrawnN)
                w_.Int(search_->snumb).Blank().Int(search_->x_cent).Blank().Int(search_->y_cent);
            else
                w_.Text("0 0 0");
            w_.Blank().Bool(s_.PolygonSearchbyNode).Blank().Bool(s_.PolygonSearchbyLink).Blank();
            w_.Bool(s_.PolygonSearchOutside).Blank().Bool(s_.PolygonSearch2Ends).EndLine();
        }
        if (c_.templates) WriteTemplateNodeFormat(win_.Templates.InitialNode);
        doc_.Hash.ForEachNode([&](THashEntry&, TNode& n) {
            if (!n.IsDrawnN) return;
            std::vector<std::string> vertices = VertexLines(n);
            if (NodeFormatNotDefault(n, vertices.size()))
                WriteNodeFormat(n, n.snumb, n.x_cent, n.y_cent, vertices);
        });
        w_.Line(Zeros(c_.nodeFormatZeros));
        if (c_.templates) WriteTemplateLinkFormat(*win_.Templates.InitialLink.LinkData);
        ForEachWrittenLink([&](const TNode& a, const TLinkValues& l) {
            if (!LinkFormatNotDefault(l)) return;
            w_.Int(a.snumb).Blank().Int(l.BEnd->snumb).Blank().Int(a.x_cent).Blank().Int(a.y_cent);
            WriteLinkFormatFields(l);
        });
        if (c_.linkFormatZeros > 0) w_.Line(Zeros(c_.linkFormatZeros));
    }

    // The pieces of the section, also written on their own to compare what a version
    // keeps of an element (see VersionLoss).
    void WriteTemplateNode(const TNode& t) {
        const std::int32_t n = ValueCount(doc_.NodeDef, t.NType);
        w_.Text("1 0 0 1 -1 ").Int(t.NType).Blank().Int(n);
        if (c_.longLat) w_.Text(" 0 0 0");
        w_.EndLine();
        w_.Line(t.alabel.view());
        WriteValues(doc_.NodeDef, t.NType, n, t.NValue, t.AttString);
    }
    void WriteTemplateLink(const TLinkValues& t) {
        const std::int32_t n = ValueCount(doc_.LinkDef, t.LType);
        w_.Text("1 0 0 0 0 ").Int(t.LType).Text(" -1 -1 ").Int(n).Text(" 0").EndLine();
        w_.Line(Label(t.alabel));
        WriteValues(doc_.LinkDef, t.LType, n, t.LValue, t.AttString);
    }
    void WriteTemplateNodeFormat(const TNode& t) { WriteNodeFormat(t, -1, 0, 0, {}); }
    void WriteTemplateLinkFormat(const TLinkValues& t) {
        w_.Text("-1 -1 0 0");
        WriteLinkFormatFields(t);
    }

    static std::string Zeros(int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += i ? " 0" : "0";
        return s;
    }

    std::int32_t ValueCount(const TEntityClass& cls, int type) const {
        const std::int32_t n = type >= 0 && type < kEntityTypes ? cls.Type(type).atcount : 0;
        return std::clamp(n, 0, std::min(c_.maxCount, kMaxAttributes));
    }

    // Link labels and the polygon search text as the version holds them.
    std::string_view Short(std::string_view s) const {
        return c_.longTexts ? s : s.substr(0, std::min<std::size_t>(30, s.size()));
    }
    std::string_view Label(const TShortText& label) const { return Short(label.view()); }

    void RecordStart() { w_.Text(c_.integerFirstField ? "1 " : " TRUE "); }

    void WriteValues(const TEntityClass& cls, int type, std::int32_t n, const TValueSlots& values,
                     const TAttStrings& strings) {
        const TEntityType* et = type >= 0 && type < kEntityTypes ? &cls.Type(type) : nullptr;
        for (std::int32_t i = 1; i <= n; ++i) {
            const TAttrib fallback;
            const TAttrib* a = et ? et->Att(i) : nullptr;
            if (!a) a = &fallback;
            const TValueCell cell = i <= values.Count() ? values.data()[i - 1] : TValueCell{};
            const std::string_view text = a->aformat == 'S' && a->stringloc < strings.Count()
                                              ? strings[a->stringloc]
                                              : std::string_view();
            WriteValueLine(w_, cell, text, *a, v_);
        }
    }

    template <typename F> void ForEachWrittenLink(F&& f) {
        doc_.Hash.ForEachNode([&](THashEntry&, TNode& n) {
            if (!n.IsDrawnN) return;
            for (const TLink* end : n.LinkList) {
                if (!end->IsAEnd || !end->LinkData || !end->LinkData->IsDrawnL) continue;
                const TLinkValues& l = *end->LinkData;
                if (!l.BEnd || !l.BEnd->IsDrawnN) continue;
                f(n, l);
            }
        });
    }

    // Judged by what the version writes, so that a record is never written that
    // would read back as the default (and be missing from the next save).
    bool NodeFormatNotDefault(const TNode& n, std::size_t vertexLines) const {
        const TElementFormat& f = n.Format();
        if (f.Font || f.Place || c_.WrittenSelection(f.selectlabel[0]) ||
            c_.WrittenSelection(f.selectlabel[1]) || n.Suppress || vertexLines > 0)
            return true;
        if (c_.lockFlags && n.IsFeature) return true;
        return c_.formatNotes && (HasNotes(n.Notes()) || f.XOffset || f.YOffset || f.BitmapOverride);
    }

    bool LinkFormatNotDefault(const TLinkValues& l) const {
        const TElementFormat& f = l.Format();
        if (f.Font || f.Place || c_.WrittenSelection(f.selectlabel[0]) ||
            c_.WrittenSelection(f.selectlabel[1]) || l.Suppress)
            return true;
        if (c_.lockFlags && l.IsFeature) return true;
        return c_.formatNotes && (HasNotes(l.Notes()) || f.XOffset || f.YOffset || f.BitmapOverride);
    }

    // Which shape-point vertices VertexLines gives: all it writes, only those on
    // links that are written too (what a read of the file finds again), or none.
    enum class ShapeVertices { All, OnWrittenLinks, None };

    // The vertex lines of a chain as this version writes them.
    std::vector<std::string> VertexLines(const TNode& owner, ShapeVertices which = ShapeVertices::All) const {
        std::vector<std::string> lines;
        if (!owner.MyPolygonList) return lines;
        for (const TNetworkPoint* p : *owner.MyPolygonList) {
            if (!p || !p->IsDrawnN) continue;
            if (const TNode* node = p->AsNode()) {
                std::string line =
                    IntToStr(node->snumb) + " " + IntToStr(node->x_cent) + " " + IntToStr(node->y_cent);
                if (c_.shapePointVertices) line += " 0 0 0 0 0 0 0";
                lines.push_back(std::move(line));
            } else if (c_.shapePointVertices && which != ShapeVertices::None) {
                const TShapePoint* sp = p->AsShapePoint();
                const TLinkValues* l = sp->MyLink ? sp->MyLink->LinkData : nullptr;
                if (!l || !l->IsDrawnL || !l->AEnd || !l->BEnd) continue;
                if (which == ShapeVertices::OnWrittenLinks && (!l->AEnd->IsDrawnN || !l->BEnd->IsDrawnN))
                    continue;
                std::int32_t index = 0;
                for (const TShapePoint* q : l->ShapePoints) {
                    if (q == sp) break;
                    if (q->IsDrawnN) ++index;
                }
                lines.push_back("0 " + IntToStr(sp->x_cent) + " " + IntToStr(sp->y_cent) + " " +
                                IntToStr(l->AEnd->snumb) + " " + IntToStr(l->BEnd->snumb) + " " +
                                IntToStr(index) + " " + IntToStr(l->AEnd->x_cent) + " " +
                                IntToStr(l->AEnd->y_cent) + " " + IntToStr(l->BEnd->x_cent) + " " +
                                IntToStr(l->BEnd->y_cent));
            }
        }
        return lines;
    }

    void WriteNodeFormat(const TNode& n, std::int32_t serial, std::int32_t x, std::int32_t y,
                         const std::vector<std::string>& vertices) {
        const TElementFormat& f = n.Format();
        const bool notes = c_.formatNotes && HasNotes(n.Notes());
        const std::int32_t style = std::min<std::int32_t>(f.PolygonStyle, c_.maxPolygonStyle);
        w_.Int(serial).Blank().Int(x).Blank().Int(y).Blank().Int(f.Font).Blank().Int(f.Place).Blank();
        w_.Int(c_.WrittenSelection(f.selectlabel[0]))
            .Blank()
            .Int(c_.WrittenSelection(f.selectlabel[1]))
            .Blank();
        w_.Bool(n.Suppress).Blank().Int(style).Blank().Int(static_cast<std::int64_t>(vertices.size()));
        if (c_.formatNotes) {
            w_.Blank().Bool(notes).Blank().Int(f.XOffset).Blank().Int(f.YOffset).Blank().Int(
                f.BitmapOverride);
        }
        if (c_.lockFlags) w_.Blank().Bool(n.IsFeature);
        w_.EndLine();
        for (const std::string& line : vertices)
            w_.Line(line);
        if (notes) w_.Line(n.Notes());
    }

    void WriteLinkFormatFields(const TLinkValues& l) {
        const TElementFormat& f = l.Format();
        const bool notes = c_.formatNotes && HasNotes(l.Notes());
        w_.Blank()
            .Int(f.Font)
            .Blank()
            .Int(f.Place)
            .Blank()
            .Int(c_.WrittenSelection(f.selectlabel[0]))
            .Blank();
        w_.Int(c_.WrittenSelection(f.selectlabel[1])).Blank().Bool(l.Suppress);
        if (c_.formatNotes)
            w_.Blank().Bool(notes).Blank().Int(f.XOffset).Blank().Int(f.YOffset).Blank().Int(
                f.BitmapOverride);
        if (c_.lockFlags) w_.Blank().Bool(l.IsFeature);
        w_.EndLine();
        if (notes) w_.Line(l.Notes());
    }

private:
    TTextWriter& w_;
    TNetworkDocument& doc_;
    const TWindowSettings& s_;
    const TNode* search_;
    int v_;
    const TVersionCaps& c_;
    const TModelWindow& win_;
};

// ---------------------------------------------------------------------------------
// Reading

// Stacked points keep the order they were written in: while a file is read, a point
// goes behind the points already at its position, not in front as an interactive
// insert does.
class FileOrderScope {
public:
    explicit FileOrderScope(THashTable& hash) : hash_(hash), was_(hash.FileBehindEqual) {
        hash.FileBehindEqual = true;
    }
    FileOrderScope(const FileOrderScope&) = delete;
    FileOrderScope& operator=(const FileOrderScope&) = delete;
    ~FileOrderScope() { hash_.FileBehindEqual = was_; }

private:
    THashTable& hash_;
    bool was_;
};

// Reads the elements section into a network being opened, or into the staging
// network of an append; either way serials are taken as written.
class ElementReader {
public:
    ElementReader(TTextReader& r, TNetworkDocument& doc, TModelWindow& view, TWindowSettings& s, int v,
                  const TReadOptions& o, TReadResult& result)
        : r_(r), doc_(doc), hash_(doc.Hash), win_(view), s_(s), v_(v), c_(VersionCaps(v)), o_(o),
          res_(result) {}

    int Read() {
        const FileOrderScope fileOrder(hash_);
        hash_.ClearBalanceMarks();
        if (int st = ReadElements(); st != fsOk) return st;
        if (!c_.settings || Ended()) return fsOk;
        const std::int32_t xmax = r_.ReadInteger(), xmin = r_.ReadInteger(), ymax = r_.ReadInteger(),
                           ymin = r_.ReadInteger();
        r_.SkipLine();
        if (!Ok()) return Fail("extents");
        if (InPlane(xmax, ymax) && InPlane(xmin, ymin)) {
            win_.XMax = std::max(win_.XMax, xmax);
            win_.XMin = std::min(win_.XMin, xmin);
            win_.YMax = std::max(win_.YMax, ymax);
            win_.YMin = std::min(win_.YMin, ymin);
        }
        if (c_.polygonSearch) {
            std::string text = r_.ReadLine(255);
            const std::int32_t serial = r_.ReadInteger(), x = r_.ReadInteger(), y = r_.ReadInteger();
            const bool byNode = r_.ReadBool(), byLink = r_.ReadBool(), outside = r_.ReadBool(),
                       bothEnds = r_.ReadBool();
            r_.SkipLine();
            if (!Ok()) return Fail("polygon search");
            s_.PolygonSearchString = std::move(text);
            s_.PolygonSearchbyNode = byNode;
            s_.PolygonSearchbyLink = byLink;
            s_.PolygonSearchOutside = outside;
            s_.PolygonSearch2Ends = bothEnds;
            TNode* found = nullptr;
            if (serial != 0 && hash_.SearchInput(found, x, y, serial)) res_.PolygonSearchNode = found;
        }
        if (Ended()) return fsOk;
        if (int st = ReadNodeFormats(); st != fsOk) return st;
        if (Ended()) return fsOk;
        return ReadLinkFormats();
    }

private:
    bool Ok() const { return !r_.Failed() && !r_.EndSeen(); }
    int Fail(const char* where) {
        if (res_.detail.empty())
            res_.detail = std::string("malformed or cut short in the ") + where + " near line " +
                          std::to_string(r_.LineNumber());
        return fsReadError;
    }
    // True when nothing but blank space is left: the file has ended.
    bool Ended() const { return r_.OnlyBlanksLeft(); }
    // Whether the next Progress calls the caller's report.
    bool ProgressDue() const { return o_.progress && sinceProgress_ + 1 >= 256; }
    bool Progress() {
        if (!o_.progress) return true;
        if (++sinceProgress_ < 256) return true;
        sinceProgress_ = 0;
        if (o_.progress(r_.Position(), r_.Size())) return true;
        res_.stopped = true;
        res_.detail = "stopped";
        return false;
    }

    // The first field of an element record: whether it starts a record.
    bool RecordFollows() {
        if (c_.integerFirstField) return r_.ReadInteger() >= 1;
        const std::string first = r_.ReadChars(5);
        if (first == " TRUE") return true;
        if (TrimBlanks(first).rfind('F', 0) != 0) r_.SetFailed();
        return false;
    }

    std::int32_t TypeOf(const TEntityClass& cls, std::int32_t type) const {
        return type < 0 || type > cls.DefinedTypes() ? 0 : type;
    }

    // Reads n value lines for an element of `type`, sizing its values and strings.
    bool ReadValues(const TEntityClass& cls, std::int32_t type, std::int32_t n, TValueSlots& values,
                    TAttStrings& strings) {
        const TEntityType& et = cls.Type(type);
        values.Resize(et.atcount);
        // The strings are gathered first and stored in one go: the element keeps them
        // in a single block.
        texts_.assign(static_cast<std::size_t>(et.numstrings), std::string());
        const auto store = [&] { strings.Assign(texts_); };
        for (std::int32_t i = 1; i <= n; ++i) {
            const TAttrib* a = i <= et.atcount ? et.Att(i) : nullptr;
            TValueCell cell;
            std::string text;
            ReadValueLine(r_, a ? a->aformat : 0, v_, o_.today, cell, text);
            if (!a) continue;
            values.data()[i - 1] = cell;
            if (a->aformat == 'S' && static_cast<std::size_t>(a->stringloc) < texts_.size())
                texts_[static_cast<std::size_t>(a->stringloc)] = std::move(text);
            if (r_.EndSeen()) {
                store();
                return false;
            }
        }
        store();
        return Ok();
    }

    // Nodes and shape points are filed in bulk, each cell put in order once. The nodes
    // are settled before the links are read, whose ends are searched among them: a
    // shape point filed meanwhile goes behind the points at its position and is no
    // node, so what the search finds does not depend on it being in order yet.
    int ReadElements() {
        const TBulkFiling bulk(hash_);
        if (int st = ReadNodes(); st != fsOk) return st;
        hash_.SettleCells();
        if (doc_.Counts.NumberOfNodes == 0) win_.XMin = win_.XMax = win_.YMin = win_.YMax = 0;
        return ReadLinks();
    }

    int ReadNodes() {
        while (true) {
            if (!Progress()) return fsReadError;
            const bool record = RecordFollows();
            if (!record) {
                r_.SkipLine();
                return Ok() ? fsOk : Fail("node records");
            }
            const std::int32_t x = r_.ReadInteger(), y = r_.ReadInteger(), layer = r_.ReadInteger(),
                               serial = r_.ReadInteger(), rawType = r_.ReadInteger(), n = r_.ReadInteger();
            std::int32_t lon = 0, lat = 0, elev = 0;
            if (c_.longLat) {
                lon = r_.ReadInteger();
                lat = r_.ReadInteger();
                elev = r_.ReadInteger();
            }
            r_.SkipLine();
            if (!Ok() || n < 0 || n > kMaxAttributes) return Fail("node records");
            if (serial > kMaxNodeSerial) return Fail("node records (a serial beyond what a network takes)");
            const std::int32_t type = TypeOf(doc_.NodeDef, rawType);
            const bool isTemplate = serial == -1;
            if (!isTemplate && !InPlane(x, y)) return Fail("node records (coordinates outside the plane)");
            // Label and values are read aside and moved into the node in steps that
            // cannot fail: running out of memory never leaves a node half-made.
            TShortText label(r_.ReadLine(255));
            TValueSlots values;
            TAttStrings strings;
            if (!ReadValues(doc_.NodeDef, type, n, values, strings))
                return Fail(isTemplate ? "template node" : "node values");
            TNode* node = &win_.Templates.InitialNode;
            if (!isTemplate) {
                hash_.BalanceCells();
                node = hash_.InsertNode(x, y, 0, false);
                if (!node) {
                    res_.detail = "no room for more nodes near line " + std::to_string(r_.LineNumber());
                    return fsMemory;
                }
            }
            node->NType = static_cast<std::uint8_t>(type);
            node->alabel = std::move(label);
            node->NValue = std::move(values);
            node->AttString = std::move(strings);
            if (isTemplate) continue;
            node->snumb = serial;
            node->xreal = x;
            node->yreal = y;
            node->long_ = lon;
            node->lat = lat;
            node->elev = elev;
            node->Layer = static_cast<std::uint8_t>(Clamp(layer, 1, 10, 1));
            maxSerial_ = std::max(maxSerial_, node->snumb);
            if (serial > 0) {
                win_.XMin = std::min(win_.XMin, x);
                win_.XMax = std::max(win_.XMax, x);
                win_.YMin = std::min(win_.YMin, y);
                win_.YMax = std::max(win_.YMax, y);
            }
        }
    }

    // Links are filed some records behind the reading (TLinkFiler), so that filing one
    // does not wait on the memory of its nodes. Whatever ends the reading files the
    // links still waiting first, and an error met in filing them is the one reported,
    // as it would have been met before reading on: the network, the counts and the
    // error are those of filing every link as it is read.
    int ReadLinks() {
        lastA_.known = false;
        TLinkFiler filer(hash_);
        const auto filed = [this](std::int32_t slot, TLinkValues* link, TLink* aEnd, TLink*) {
            return FileReadLink(waiting_[static_cast<std::size_t>(slot)], link, aEnd);
        };
        const auto fail = [&](const char* where) { return filer.Flush(filed) ? Fail(where) : fsMemory; };
        while (true) {
            // The progress report sees every link read so far filed.
            if (ProgressDue() && !filer.Flush(filed)) return fsMemory;
            if (!Progress()) return fsReadError;
            if (!RecordFollows()) {
                if (!filer.Flush(filed)) return fsMemory;
                r_.SkipLine();
                doc_.Counts.NumberOfNodes = std::max(doc_.Counts.NumberOfNodes, maxSerial_);
                return Ok() ? fsOk : Fail("link records");
            }
            const std::int32_t ax = r_.ReadInteger(), ay = r_.ReadInteger(), bx = r_.ReadInteger(),
                               by = r_.ReadInteger(), rawType = r_.ReadInteger(), as = r_.ReadInteger(),
                               bs = r_.ReadInteger(), n = r_.ReadInteger();
            const std::int32_t s = c_.shapePoints ? r_.ReadInteger() : 0;
            r_.SkipLine();
            if (!Ok() || n < 0 || n > kMaxAttributes || s < 0) return fail("link records");
            const std::int32_t type = TypeOf(doc_.LinkDef, rawType);
            // Read aside, like nodes (see ReadNodes).
            ReadLink& target = reading_;
            target.values.Clear();
            const bool isTemplate = as == -1 && bs == -1;
            target.type = static_cast<std::uint8_t>(type);
            target.label = r_.ReadLine(255);
            if (!ReadValues(doc_.LinkDef, type, n, target.values, target.strings)) return fail("link values");
            std::vector<ShapeLine>& shapes = target.shapes;
            shapes.clear();
            for (std::int32_t i = 0; i < s; ++i) {
                ShapeLine p{r_.ReadInteger(), r_.ReadInteger(), 0, 0, 0};
                if (c_.longLat) {
                    p.lon = r_.ReadInteger();
                    p.lat = r_.ReadInteger();
                    p.elev = r_.ReadInteger();
                }
                r_.SkipLine();
                if (!Ok()) return fail("shape points");
                if (!InPlane(p.x, p.y)) return fail("shape points (coordinates outside the plane)");
                shapes.push_back(p);
            }
            if (isTemplate) {
                TLinkValues& t = *win_.Templates.InitialLink.LinkData;
                t.LType = target.type;
                t.alabel = std::move(target.label);
                t.LValue = std::move(target.values);
                t.AttString = std::move(target.strings);
                continue;
            }
            if (!InPlane(ax, ay) || !InPlane(bx, by)) return fail("link records (coordinates outside the plane)");
            TNode* a = nullptr;
            TNode* b = nullptr;
            const bool haveA = FindANode(a, ax, ay, as);
            const bool haveB = hash_.SearchInput(b, bx, by, bs);
            if (!haveA || !haveB) {
                ++res_.missingEnds;
                continue;
            }
            if (a == b) {
                ++res_.looped;
                continue;
            }
            TLink* existing = nullptr;
            if (a->LinkList.FindLink(b, existing) || filer.Waiting(a, b)) {
                ++res_.redundant;
                continue;
            }
            target.position = r_.Position();
            target.missingEnds = res_.missingEnds;
            target.looped = res_.looped;
            target.redundant = res_.redundant;
            const std::int32_t slot = filer.Add(a, b, filed);
            if (slot < 0) return fsMemory;
            std::swap(waiting_[static_cast<std::size_t>(slot)], target);
        }
    }

    // A link read, waiting to be filed: what its record takes from the file, where an
    // error of filing it is placed and the counts of links left out before it.
    struct ShapeLine {
        std::int32_t x, y, lon, lat, elev;
    };
    struct ReadLink {
        std::uint8_t type = 0;
        TShortText label;
        TValueSlots values;
        TAttStrings strings;
        std::vector<ShapeLine> shapes;
        std::size_t position = 0; // of the reader after the link's lines
        std::int32_t missingEnds = 0, looped = 0, redundant = 0;
    };
    ReadLink reading_;
    std::array<ReadLink, TLinkFiler::kAhead> waiting_;

    // Gives the record just made for `w` what was read for it, then its shape points.
    // False, with the error and the counts as filing stopped there, when memory ran out.
    bool FileReadLink(ReadLink& w, TLinkValues* link, TLink* aEnd) {
        if (!link) return OutOfRoom("links", w);
        link->LType = w.type;
        link->LValue = std::move(w.values);
        link->AttString = std::move(w.strings);
        link->alabel = std::move(w.label);
        // The link's list of shape points is made once, at its size.
        link->ShapePoints.Reserve(static_cast<std::int32_t>(w.shapes.size()));
        for (const ShapeLine& p : w.shapes) {
            lastA_.known = false; // a point filed: search afresh
            TShapePoint* sp = hash_.InsertShapePoint(p.x, p.y, aEnd, link->ShapePoints.Count());
            if (!sp) return OutOfRoom("shape points", w);
            sp->long_ = p.lon;
            sp->lat = p.lat;
            sp->elev = p.elev;
        }
        return true;
    }
    bool OutOfRoom(const char* what, const ReadLink& w) {
        res_.detail = std::string("no room for more ") + what + " near line " + std::to_string(r_.LineNumberAt(w.position));
        res_.missingEnds = w.missingEnds;
        res_.looped = w.looped;
        res_.redundant = w.redundant;
        return false;
    }

    // The label format fields node and link format records share: font, place, the two
    // selections and suppression, then (by version) notes flag, offsets, picture
    // override and lock flag; the rest of the line is skipped.
    struct FormatFields {
        std::int32_t font = 0, place = 0, sel1 = 0, sel2 = 0, suppress = 0;
        std::int32_t notes = 0, xoff = 0, yoff = 0, override = 0, lock = 0;
    };
    FormatFields ReadFormatHead() {
        FormatFields f;
        f.font = r_.ReadInteger();
        f.place = r_.ReadInteger();
        f.sel1 = r_.ReadInteger();
        f.sel2 = r_.ReadInteger();
        f.suppress = r_.ReadInteger();
        return f;
    }
    void ReadFormatTail(FormatFields& f) {
        if (c_.formatNotes) {
            f.notes = r_.ReadInteger();
            f.xoff = r_.ReadInteger();
            f.yoff = r_.ReadInteger();
            f.override = r_.ReadInteger();
        }
        if (c_.lockFlags) f.lock = r_.ReadInteger();
        r_.SkipLine();
    }
    template <typename Element>
    void ApplyFormat(Element& e, const FormatFields& f, std::uint8_t polygonStyle = 0) const {
        TElementFormat to;
        to.Font = static_cast<std::uint8_t>(Clamp(f.font, 0, kFontSlots - 1, 0));
        to.Place = static_cast<std::uint8_t>(Clamp(f.place, 0, 7, 0));
        to.selectlabel = {ReadSelection(f.sel1, c_), ReadSelection(f.sel2, c_)};
        to.XOffset = static_cast<std::int16_t>(Clamp(f.xoff, -32768, 32767, 0));
        to.YOffset = static_cast<std::int16_t>(Clamp(f.yoff, -32768, 32767, 0));
        to.BitmapOverride = static_cast<std::uint8_t>(Clamp(f.override, 0, 250, 0));
        to.PolygonStyle = polygonStyle;
        e.SetFormat(to);
        e.Suppress = f.suppress != 0;
        e.IsFeature = f.lock != 0;
    }

    int ReadNodeFormats() {
        while (true) {
            if (!Progress()) return fsReadError;
            if (Ended()) return fsOk;
            const std::int32_t serial = r_.ReadInteger();
            if (serial == 0) {
                r_.SkipLine();
                return r_.Failed() ? Fail("node formats") : fsOk;
            }
            const std::int32_t x = r_.ReadInteger(), y = r_.ReadInteger();
            FormatFields f = ReadFormatHead();
            const std::int32_t style = r_.ReadInteger(), p = r_.ReadInteger();
            ReadFormatTail(f);
            if (!Ok() || p < 0) return Fail("node formats");
            TNode* node = nullptr;
            if (serial == -1)
                node = &win_.Templates.InitialNode;
            else
                hash_.SearchInput(node, x, y, serial);
            if (node) {
                ApplyFormat(*node, f, static_cast<std::uint8_t>(Clamp(style, 0, kPolygonStyles - 1, 0)));
                // Labels the file moves away from their elements widen the network's
                // repaint margins (the template is no element of the network).
                if (serial != -1) doc_.Counts.NodeLabels.Take(*node);
            }
            for (std::int32_t i = 0; i < p; ++i) {
                if (!ReadVertex(serial == -1 ? nullptr : node)) return Fail("polygon vertices");
            }
            if (node && serial != -1 && p > 0) node->UpdateRectangle(hash_);
            if (f.notes != 0) {
                std::string text = r_.ReadLine();
                if (r_.EndSeen()) return Fail("node notes");
                if (node) node->SetNotes(text);
            }
        }
    }

    bool ReadVertex(TNode* owner) {
        const std::int32_t serial = r_.ReadInteger(), x = r_.ReadInteger(), y = r_.ReadInteger();
        TNetworkPoint* point = nullptr;
        if (serial >= 1) {
            r_.SkipLine();
            TNode* n = nullptr;
            if (hash_.SearchInput(n, x, y, serial)) point = n;
        } else if (c_.shapePointVertices) {
            const std::int32_t as = r_.ReadInteger(), bs = r_.ReadInteger(), index = r_.ReadInteger(),
                               ax = r_.ReadInteger(), ay = r_.ReadInteger(), bx = r_.ReadInteger(),
                               by = r_.ReadInteger();
            r_.SkipLine();
            TNode* a = nullptr;
            TNode* b = nullptr;
            TLink* end = nullptr;
            if (hash_.SearchInput(a, ax, ay, as) && hash_.SearchInput(b, bx, by, bs) &&
                a->LinkList.FindLink(b, end) && end->LinkData) {
                // The index counts the shape points of the link from its A end.
                const auto& shapes = end->LinkData->ShapePoints;
                if (index >= 0 && index < shapes.Count()) point = shapes[index];
            }
        } else {
            r_.SkipLine();
        }
        if (!Ok()) return false;
        // The owner may be a vertex of its own chain.
        if (owner && point) AddPolygonPoint(*owner, *point);
        return true;
    }

    int ReadLinkFormats() {
        while (true) {
            if (!Progress()) return fsReadError;
            if (Ended()) return fsOk;
            const std::int32_t as = r_.ReadInteger();
            if (as == 0) {
                r_.SkipLine();
                return r_.Failed() ? Fail("link formats") : fsOk;
            }
            const std::int32_t bs = r_.ReadInteger(), ax = r_.ReadInteger(), ay = r_.ReadInteger();
            FormatFields f = ReadFormatHead();
            ReadFormatTail(f);
            if (!Ok()) return Fail("link formats");
            TLinkValues* link = nullptr;
            if (as == -1 && bs == -1) {
                link = win_.Templates.InitialLink.LinkData;
            } else {
                TLink* end = nullptr;
                if (hash_.SearchInputLink(end, ax, ay, as, bs)) link = end->LinkData;
            }
            if (link) {
                ApplyFormat(*link, f);
                if (!(as == -1 && bs == -1)) doc_.Counts.LinkLabels.Take(*link);
            }
            if (f.notes != 0) {
                std::string text = r_.ReadLine();
                if (r_.EndSeen()) return Fail("link notes");
                if (link) link->SetNotes(text);
            }
        }
    }

    // Links come grouped by their A node. While no point is filed the search for the
    // same position and serial has the same answer, so the last one is kept.
    struct LastSearch {
        bool known = false;
        bool found = false;
        std::int32_t x = 0, y = 0, serial = 0;
        TNode* node = nullptr;
    };
    LastSearch lastA_;
    bool FindANode(TNode*& node, std::int32_t x, std::int32_t y, std::int32_t serial) {
        if (!lastA_.known || lastA_.x != x || lastA_.y != y || lastA_.serial != serial) {
            lastA_.found = hash_.SearchInput(lastA_.node, x, y, serial);
            lastA_.x = x, lastA_.y = y, lastA_.serial = serial;
            lastA_.known = true;
        }
        node = lastA_.node;
        return lastA_.found;
    }

    // The string values of the element being read, before they go to it together.
    std::vector<std::string> texts_;

    TTextReader& r_;
    TNetworkDocument& doc_;
    THashTable& hash_;
    TModelWindow& win_;
    TWindowSettings& s_;
    int v_;
    const TVersionCaps& c_;
    const TReadOptions& o_;
    TReadResult& res_;
    std::int32_t maxSerial_ = 0;
    int sinceProgress_ = 0;
};

// ---------------------------------------------------------------------------------
// What an earlier version loses

// Decides whether the elements section written in an earlier version would read back
// into a network that the current version writes differently from this one (the
// sections before it are compared by the caller), from what the version holds:
// element by element, field by field, with no second network. The reader's own
// reductions count too (labels beyond 255 characters, layers outside 1-10, types
// beyond the schema, looped and doubled links), as a file read back would show them.
class VersionLoss {
public:
    VersionLoss(TNetworkDocument& doc, const TModelWindow& view, const TWindowSettings& s,
                const TNode* search, int v, const TModelWindow& fresh, const TWindowSettings& freshSettings)
        : doc_(doc), view_(view), s_(s), search_(search), c_(VersionCaps(v)), fresh_(fresh),
          freshSettings_(freshSettings), wv_(outV_, doc, view, s, search, c_.version),
          w9_(out9_, doc, view, s, search, kCurrentVersion) {}

    std::optional<bool> Decide() {
        RenumberForWriting(doc_);
        if (!CellsAsARead()) return std::nullopt;
        return LinksLose() || NodesLose() || TemplatesLose() || PolygonSearchLoses();
    }

private:
    // A read files the nodes in file order into cells of the default size, halving or
    // doubling them only when a cell or the table fills up; the file order is the
    // order of these cells only when the network's cells are of that size too and no
    // limit is reached. Otherwise the order could change, which only a read shows.
    bool CellsAsARead() const {
        const THashTable& h = doc_.Hash;
        if (h.MyXCellSize != kDefaultCellSize || h.MyYCellSize != kDefaultCellSize ||
            h.MaxPointsPerCell != kMaxCellPoints || h.MaxCellCount != kMaxCells)
            return false;
        std::int64_t cells = 0, nodes = 0;
        std::int32_t most = 0;
        for (const THashEntry* cell : h) {
            std::int32_t here = 0;
            for (const TNetworkPoint* p : cell->NodeList)
                if (p->IsDrawnN && !p->IsShapePoint()) ++here;
            if (here > 0) ++cells;
            most = std::max(most, here);
            nodes += here;
        }
        return cells < kMaxCells && most < kMaxCellPoints && nodes < kMaxNodeSerial;
    }

    template <typename Element> static bool FormatAtDefault(const Element& e) {
        TElementFormat f = e.Format();
        f.PolygonStyle = 0;
        return f.IsDefault() && !e.Suppress && !e.IsFeature && !HasNotes(e.Notes());
    }

    // The format fields as the reader leaves them after reading what this version
    // writes of `e` (the record is written).
    // (a node's polygon style as given).
    template <typename Element>
    void ReduceFormat(const Element& e, Element& to, std::uint8_t polygonStyle = 0) const {
        const TElementFormat& from = e.Format();
        TElementFormat f;
        f.Font = static_cast<std::uint8_t>(Clamp(from.Font, 0, kFontSlots - 1, 0));
        f.Place = static_cast<std::uint8_t>(Clamp(from.Place, 0, 7, 0));
        f.selectlabel = {ReadSelection(c_.WrittenSelection(from.selectlabel[0]), c_),
                         ReadSelection(c_.WrittenSelection(from.selectlabel[1]), c_)};
        f.XOffset = c_.formatNotes ? from.XOffset : std::int16_t{0};
        f.YOffset = c_.formatNotes ? from.YOffset : std::int16_t{0};
        f.BitmapOverride = c_.formatNotes ? static_cast<std::uint8_t>(Clamp(from.BitmapOverride, 0, 250, 0))
                                          : std::uint8_t{0};
        f.PolygonStyle = polygonStyle;
        to.SetFormat(f);
        to.Suppress = e.Suppress;
        to.IsFeature = c_.lockFlags && e.IsFeature;
        to.SetNotes(c_.formatNotes && HasNotes(e.Notes()) ? e.Notes() : std::string_view());
    }
    std::int32_t ReducedStyle(const TNode& n) const {
        return Clamp(std::min<std::int32_t>(n.Format().PolygonStyle, c_.maxPolygonStyle), 0,
                     kPolygonStyles - 1, 0);
    }

    // The value line the current version writes, as text.
    std::string Line9(const TAttrib& a, const TValueCell& cell, std::string_view text) {
        TTextWriter w;
        WriteValueLine(w, cell, text, a, kCurrentVersion);
        return w.TakeContent();
    }
    // What the reader makes of the value line this version writes.
    void ReadBack(const TAttrib& a, const TValueCell& cell, std::string_view text, TValueCell& back,
                  std::string& backText) const {
        TTextWriter w;
        WriteValueLine(w, cell, text, a, c_.version);
        TTextReader r(w.TakeContent());
        ReadValueLine(r, a.aformat, c_.version, TReadOptions{}.today, back, backText);
    }

    // Numbers are written the same in every version; one reads back as itself unless
    // it is not finite, at the edges of the range, or rounds onto a whole number that
    // is then written in its short form.
    static bool NumberKept(double x) {
        if (x == 0) return true;
        if (!std::isnormal(x) || std::fabs(x) >= 1e300) return false;
        const double ax = std::fabs(x);
        if (ax <= 0.9 || ax >= 10000) return true;
        const double r = std::nearbyint(x);
        return r == x || std::fabs(x - r) > ax * 1e-14;
    }

    // Whether one value would be written differently by the current version after the
    // round trip through this one.
    bool ValueLoses(const TEntityType& et, std::int32_t i, bool written, const TValueCell& cell,
                    std::string_view text) {
        static const TAttrib kFallback;
        const TAttrib* a = et.Att(i);
        const TAttrib& wa = a ? *a : kFallback;
        TValueCell back{};
        std::string backText;
        if (written && a) {
            const char f = a->aformat;
            if (f == 'S' && c_.Holds('S')) return false;
            // Categories read back whole where the version writes all eight characters.
            if (f == 'C' && c_.Holds('C') && c_.categoryChars == VersionCaps(kCurrentVersion).categoryChars)
                return false;
            if (f != 'C' && f != 'D' && f != 'T' && f != 'X' && f != 'S' && NumberKept(cell.Real()))
                return false;
            std::uint64_t bits;
            std::memcpy(&bits, &cell, sizeof bits);
            const bool memo = f != 'S';
            if (memo) {
                auto it = seen_.find({a, bits});
                if (it != seen_.end()) return it->second;
            }
            ReadBack(*a, cell, text, back, backText);
            if (!(f == 'S' && a->stringloc < et.numstrings)) backText.clear();
            const bool loses = Line9(wa, cell, text) != Line9(wa, back, backText);
            if (memo) seen_.emplace(std::make_pair(a, bits), loses);
            return loses;
        }
        return Line9(wa, cell, text) != Line9(wa, back, backText);
    }

    bool ValuesLose(const TEntityClass& cls, std::int32_t type, const TValueSlots& values,
                    const TAttStrings& strings) {
        if (type < 0 || type >= kEntityTypes) return false;
        const TEntityType& et = cls.Type(type);
        const std::int32_t n9 = w9_.ValueCount(cls, type), nv = wv_.ValueCount(cls, type);
        for (std::int32_t i = 1; i <= n9; ++i) {
            const TAttrib* a = et.Att(i);
            const TValueCell cell = i <= values.Count() ? values.data()[i - 1] : TValueCell{};
            const std::string_view text = a && a->aformat == 'S' && a->stringloc < strings.Count()
                                              ? strings[a->stringloc]
                                              : std::string_view();
            if (ValueLoses(et, i, i <= nv, cell, text)) return true;
        }
        return false;
    }

    // The values the reader gives an element (templates).
    void ReadBackValues(const TEntityClass& cls, std::int32_t type, const TValueSlots& values,
                        const TAttStrings& strings, TValueSlots& backValues, TAttStrings& backStrings) const {
        const TEntityType& et = cls.Type(type);
        backValues.Resize(et.atcount);
        backStrings.Resize(et.numstrings);
        const std::int32_t nv = wv_.ValueCount(cls, type);
        for (std::int32_t i = 1; i <= nv; ++i) {
            const TAttrib* a = et.Att(i);
            if (!a) continue;
            const TValueCell cell = i <= values.Count() ? values.data()[i - 1] : TValueCell{};
            const std::string_view text = a->aformat == 'S' && a->stringloc < strings.Count()
                                              ? strings[a->stringloc]
                                              : std::string_view();
            TValueCell back;
            std::string backText;
            ReadBack(*a, cell, text, back, backText);
            backValues.data()[i - 1] = back;
            if (a->aformat == 'S' && a->stringloc < backStrings.Count()) backStrings[a->stringloc] = backText;
        }
    }

    bool TypeKept(const TEntityClass& cls, std::int32_t type) const {
        return type >= 0 && type <= cls.DefinedTypes();
    }
    // A label read back: cut to what the version writes, then to what the reader takes.
    std::size_t LabelLimit(bool shortBelowLongTexts) const {
        return shortBelowLongTexts && !c_.longTexts ? 30 : 255;
    }

    bool NodesLose() {
        bool lost = false;
        TRect box;
        doc_.Hash.ForEachNode([&](THashEntry&, TNode& n) {
            if (lost || !n.IsDrawnN) return;
            box.Include(n.x_cent, n.y_cent);
            lost = !InPlane(n.x_cent, n.y_cent) || n.Layer < 1 || n.Layer > 10 ||
                   !TypeKept(doc_.NodeDef, n.NType) ||
                   (!c_.longLat && (n.long_ != 0 || n.lat != 0 || n.elev != 0)) || n.alabel.size() > 255 ||
                   ValuesLose(doc_.NodeDef, n.NType, n.NValue, n.AttString) || NodeFormatLoses(n);
        });
        return lost || ExtentsLose(box);
    }

    std::string NodeFormat9(const TNode& n, std::int32_t serial, std::int32_t x, std::int32_t y,
                            const std::vector<std::string>& vertices) {
        if (!w9_.NodeFormatNotDefault(n, vertices.size())) return {};
        w9_.WriteNodeFormat(n, serial, x, y, vertices);
        return out9_.TakeContent();
    }

    bool NodeFormatLoses(const TNode& n) {
        if (FormatAtDefault(n) && n.PolygonCount() == 0) return false;
        using SV = ElementWriter::ShapeVertices;
        const std::string orig = NodeFormat9(n, n.snumb, n.x_cent, n.y_cent, w9_.VertexLines(n));
        std::string back;
        if (wv_.NodeFormatNotDefault(n, wv_.VertexLines(n).size())) {
            ReduceFormat(n, node_, static_cast<std::uint8_t>(ReducedStyle(n)));
            back = NodeFormat9(node_, n.snumb, n.x_cent, n.y_cent,
                               w9_.VertexLines(n, c_.shapePointVertices ? SV::OnWrittenLinks : SV::None));
        }
        return orig != back;
    }

    // The extents a read gives: the box of the nodes read (nothing: all zero), widened
    // by the extents line of the versions that have one.
    bool ExtentsLose(const TRect& nodes) const {
        std::int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
        if (!nodes.IsEmpty()) xmin = nodes.left, xmax = nodes.right, ymin = nodes.top, ymax = nodes.bottom;
        if (c_.settings && InPlane(view_.XMax, view_.YMax) && InPlane(view_.XMin, view_.YMin)) {
            xmax = std::max(xmax, view_.XMax);
            xmin = std::min(xmin, view_.XMin);
            ymax = std::max(ymax, view_.YMax);
            ymin = std::min(ymin, view_.YMin);
        }
        return xmin != view_.XMin || xmax != view_.XMax || ymin != view_.YMin || ymax != view_.YMax;
    }

    bool LinksLose() {
        bool lost = false;
        w9_.ForEachWrittenLink([&](const TNode& a, const TLinkValues& l) {
            if (!lost) lost = LinkLoses(a, l);
        });
        return lost;
    }

    static bool Written(const TLinkValues* l) {
        return l && l->IsDrawnL && l->AEnd && l->BEnd && l->AEnd->IsDrawnN && l->BEnd->IsDrawnN;
    }

    bool LinkLoses(const TNode& a, const TLinkValues& l) {
        const TNode& b = *l.BEnd;
        // The reader drops a link from a node to itself and a second link between two
        // nodes.
        if (&a == &b) return true;
        for (const TLink* end : a.LinkList)
            if (end->LinkData != &l && end->OppEndNode() == &b && Written(end->LinkData)) return true;
        if (!TypeKept(doc_.LinkDef, l.LType) || l.alabel.size() > LabelLimit(true)) return true;
        if (ValuesLose(doc_.LinkDef, l.LType, l.LValue, l.AttString)) return true;
        std::int32_t shapes = 0;
        for (const TShapePoint* p : l.ShapePoints) {
            if (!p->IsDrawnN) continue;
            ++shapes;
            if (!InPlane(p->x_cent, p->y_cent)) return true;
            if (!c_.longLat && (p->long_ != 0 || p->lat != 0 || p->elev != 0)) return true;
        }
        if (!c_.shapePoints && shapes > 0) return true;
        if (FormatAtDefault(l)) return false;
        const std::string orig = LinkFormat9(l);
        std::string back;
        if (wv_.LinkFormatNotDefault(l)) {
            ReduceFormat(l, link_);
            back = LinkFormat9(link_);
        }
        return orig != back;
    }

    std::string LinkFormat9(const TLinkValues& l) {
        if (!w9_.LinkFormatNotDefault(l)) return {};
        w9_.WriteLinkFormatFields(l);
        return out9_.TakeContent();
    }

    // The template node and link as the current version writes them, records and
    // formats.
    std::string Templates9(const TNode& n, const TLinkValues& l) {
        w9_.WriteTemplateNode(n);
        w9_.WriteTemplateNodeFormat(n);
        w9_.WriteTemplateLink(l);
        w9_.WriteTemplateLinkFormat(l);
        return out9_.TakeContent();
    }

    bool TemplatesLose() {
        const TNode& n = view_.Templates.InitialNode;
        const TLinkValues& l = *view_.Templates.InitialLink.LinkData;
        const std::string orig = Templates9(n, l);
        if (!c_.templates)
            return orig != Templates9(fresh_.Templates.InitialNode, *fresh_.Templates.InitialLink.LinkData);
        // The template records are read like elements; their format records are
        // always written.
        TNode backNode;
        backNode.NType = static_cast<std::uint8_t>(TypeKept(doc_.NodeDef, n.NType) ? n.NType : 0);
        backNode.alabel = n.alabel.view().substr(0, 255);
        ReadBackValues(doc_.NodeDef, backNode.NType, n.NValue, n.AttString, backNode.NValue,
                       backNode.AttString);
        ReduceFormat(n, backNode, static_cast<std::uint8_t>(ReducedStyle(n)));
        TLinkValues backLink;
        backLink.LType = static_cast<std::uint8_t>(TypeKept(doc_.LinkDef, l.LType) ? l.LType : 0);
        backLink.alabel = l.alabel.view().substr(0, LabelLimit(true));
        ReadBackValues(doc_.LinkDef, backLink.LType, l.LValue, l.AttString, backLink.LValue,
                       backLink.AttString);
        ReduceFormat(l, backLink);
        return orig != Templates9(backNode, backLink);
    }

    // The polygon search text, options and node.
    bool PolygonSearchLoses() const {
        const bool searchWritten = search_ && search_->IsDrawnN;
        if (c_.polygonSearch) return s_.PolygonSearchString.size() > LabelLimit(true);
        TTextWriter mine, fresh;
        mine.Text(s_.PolygonSearchString);
        fresh.Text(freshSettings_.PolygonSearchString);
        return searchWritten || mine.Content() != fresh.Content() ||
               s_.PolygonSearchbyNode != freshSettings_.PolygonSearchbyNode ||
               s_.PolygonSearchbyLink != freshSettings_.PolygonSearchbyLink ||
               s_.PolygonSearchOutside != freshSettings_.PolygonSearchOutside ||
               s_.PolygonSearch2Ends != freshSettings_.PolygonSearch2Ends;
    }

    TNetworkDocument& doc_;
    const TModelWindow& view_;
    const TWindowSettings& s_;
    const TNode* search_;
    const TVersionCaps& c_;
    const TModelWindow& fresh_;
    const TWindowSettings& freshSettings_;
    TTextWriter outV_;
    TTextWriter out9_;
    ElementWriter wv_;
    ElementWriter w9_;
    // Scratch records for formats as read back.
    TNode node_;
    TLinkValues link_;
    // Category and date values already judged, by attribute and value.
    struct SeenHash {
        std::size_t operator()(const std::pair<const TAttrib*, std::uint64_t>& k) const {
            return std::hash<const void*>()(k.first) ^ (std::hash<std::uint64_t>()(k.second) * 31);
        }
    };
    std::unordered_map<std::pair<const TAttrib*, std::uint64_t>, bool, SeenHash> seen_;
};

// The sections before the elements: network-wide attributes, schemas and settings.
void WriteSettingsPart(TTextWriter& w, const TNetworkDocument& doc, const TModelWindow& view,
                       const TWindowSettings& s, int v) {
    TSystemValues sys;
    for (int i = 1; i <= kSystemAttributes; ++i)
        sys.Systemwide[static_cast<std::size_t>(i)] = doc.Systemwide[static_cast<std::size_t>(i - 1)];
    sys.systemstrings = doc.systemstrings;
    WriteSystemAttributes(w, doc.SystemDef, sys, v);
    WriteClass(w, doc.NodeDef, v);
    WriteClass(w, doc.LinkDef, v);
    WriteSettingsSections(w, view, s, doc.NodeDef, doc.LinkDef, v);
}

int ReadSettingsPart(TTextReader& r, TNetworkDocument& doc, TModelWindow& view, TWindowSettings& s, int v,
                     const TReadOptions& o) {
    TSystemValues sys;
    int st = ReadSystemAttributes(r, doc.SystemDef, sys, v, o.today);
    if (st == fsOk) {
        for (int i = 1; i <= kSystemAttributes; ++i)
            doc.Systemwide[static_cast<std::size_t>(i - 1)] = sys.Systemwide[static_cast<std::size_t>(i)];
        doc.systemstrings = sys.systemstrings;
        st = ReadClass(r, doc.NodeDef, v);
    }
    if (st == fsOk) st = ReadClass(r, doc.LinkDef, v);
    if (st == fsOk) st = ReadSettingsSections(r, view, s, doc.NodeDef, doc.LinkDef, v, o.load);
    return st;
}

} // namespace

std::string VersionHeader(int v) {
    return v >= 1 && v <= 9 ? VersionCaps(v).header : "";
}

std::string NetworkText(TNetworkDocument& doc, const TModelWindow& view, const TWindowSettings& s,
                        const TNode* search, int v, int* realErrors) {
    v = VersionCaps(v).version;
    TTextWriter w;
    w.Line(VersionHeader(v));
    WriteSettingsPart(w, doc, view, s, v);
    ElementWriter(w, doc, view, s, search, v).Write();
    if (realErrors) *realErrors = w.RealErrors();
    return w.TakeContent();
}

std::string SettingsText(const TNetworkDocument& doc, const TModelWindow& view, const TWindowSettings& s,
                         int v) {
    TTextWriter w;
    WriteSettingsPart(w, doc, view, s, VersionCaps(v).version);
    return w.TakeContent();
}

int ReadSettingsText(std::string text, TNetworkDocument& doc, TModelWindow& view, TWindowSettings& s, int v,
                     const TReadOptions& options) {
    int st = fsReadError;
    const TExpected<void> read = CatchAll([&] {
        TTextReader r(std::move(text));
        st = ReadSettingsPart(r, doc, view, s, VersionCaps(v).version, options);
    });
    return read ? st : fsReadError;
}

std::optional<bool> ElementsLoseData(TNetworkDocument& doc, const TModelWindow& view,
                                     const TWindowSettings& s, const TNode* search, int v,
                                     const TModelWindow& fresh, const TWindowSettings& freshSettings) {
    std::optional<bool> lost;
    const TExpected<void> decided =
        CatchAll([&] { lost = VersionLoss(doc, view, s, search, v, fresh, freshSettings).Decide(); });
    if (!decided) return std::nullopt;
    return lost;
}

TWriteResult WriteNetworkFile(const std::string& path, TNetworkDocument& doc, const TModelWindow& view,
                              const TWindowSettings& s, const TNode* search, int v) {
    TWriteResult result;
    const std::string text = NetworkText(doc, view, s, search, v, &result.realErrors);
    if (!AtomicWriteFile(path, text)) result.status = fsWriteError;
    return result;
}

namespace {

// The label format fields nodes and links share.
template <typename Element> void CopyLabelFormat(const Element& from, Element& to) {
    to.SetFormat(from.Format());
    to.Suppress = from.Suppress;
    to.IsFeature = from.IsFeature;
}

// Moves what the file carries of an element's format and values.
void MoveNodeContent(TNode& from, TNode& to) {
    to.NType = from.NType;
    to.NValue = std::move(from.NValue);
    to.AttString = std::move(from.AttString);
    to.alabel = from.alabel;
    to.SetNotes(from.Notes());
    to.xreal = from.xreal;
    to.yreal = from.yreal;
    to.long_ = from.long_;
    to.lat = from.lat;
    to.elev = from.elev;
    to.Layer = from.Layer;
    CopyLabelFormat(from, to);
}

void MoveLinkContent(TLinkValues& from, TLinkValues& to) {
    to.LType = from.LType;
    to.LValue = std::move(from.LValue);
    to.AttString = std::move(from.AttString);
    to.alabel = from.alabel;
    to.SetNotes(from.Notes());
    CopyLabelFormat(from, to);
    to.HasALabel = from.HasALabel;
}

// Adds the staged network to `doc`: nodes in table order with their serials moved up
// by `offset`, then links with their shape points, then polygon chains. Elements
// get exactly what the file gave them, never the window's templates. False when the
// network is full (what was added so far stays).
bool MergeNetwork(TNetworkDocument& staged, TNetworkDocument& doc, std::int64_t offset, std::string& detail) {
    THashTable& hash = doc.Hash;
    const FileOrderScope fileOrder(hash);
    const TBulkFiling bulk(hash);
    hash.ClearBalanceMarks();
    std::unordered_map<const TNetworkPoint*, TNetworkPoint*> map;
    std::int32_t maxSerial = 0;
    bool ok = true;
    staged.Hash.ForEachNode([&](THashEntry&, TNode& n) {
        if (!ok) return;
        hash.BalanceCells();
        // Made without values of their own: the staged node's values move over.
        TNode* node = hash.InsertNode(n.x_cent, n.y_cent, 0, false);
        if (!node) {
            ok = false;
            detail = "no room for more nodes";
            return;
        }
        MoveNodeContent(n, *node);
        doc.Counts.NodeLabels.Take(*node); // its label settings widen the repaint margins
        // The caller made sure that every moved serial fits.
        node->snumb = n.snumb > 0 ? static_cast<std::int32_t>(n.snumb + offset) : n.snumb;
        maxSerial = std::max(maxSerial, node->snumb);
        map[&n] = node;
    });
    staged.Hash.ForEachNode([&](THashEntry&, TNode& n) {
        if (!ok) return;
        for (const TLink* end : n.LinkList) {
            if (!end->IsAEnd || !end->LinkData || !end->LinkData->BEnd) continue;
            TLinkValues& l = *end->LinkData;
            auto a = map.find(&n), b = map.find(l.BEnd);
            if (a == map.end() || b == map.end()) continue;
            TLink* aEnd = nullptr;
            TLink* bEnd = nullptr;
            TLinkValues* link = hash.InsertLink(static_cast<TNode*>(a->second),
                                                static_cast<TNode*>(b->second), &aEnd, &bEnd, 0, false);
            if (!link) {
                ok = false;
                detail = "no room for more links";
                return;
            }
            MoveLinkContent(l, *link);
            doc.Counts.LinkLabels.Take(*link);
            link->ShapePoints.Reserve(l.ShapePoints.Count());
            for (const TShapePoint* p : l.ShapePoints) {
                TShapePoint* sp =
                    hash.InsertShapePoint(p->x_cent, p->y_cent, aEnd, link->ShapePoints.Count());
                if (!sp) {
                    ok = false;
                    detail = "no room for more shape points";
                    return;
                }
                sp->xreal = p->xreal;
                sp->yreal = p->yreal;
                sp->long_ = p->long_;
                sp->lat = p->lat;
                sp->elev = p->elev;
                map[p] = sp;
            }
        }
    });
    staged.Hash.ForEachNode([&](THashEntry&, TNode& n) {
        if (!n.MyPolygonList || n.PolygonCount() == 0) return;
        auto owner = map.find(&n);
        if (owner == map.end()) return;
        TNode& o = *static_cast<TNode*>(owner->second);
        for (const TNetworkPoint* p : *n.MyPolygonList) {
            auto point = map.find(p);
            if (point != map.end()) AddPolygonPoint(o, *point->second);
        }
        if (o.PolygonCount() > 0) o.UpdateRectangle(hash);
    });
    doc.Counts.NumberOfNodes = std::max(doc.Counts.NumberOfNodes, maxSerial);
    return ok;
}

// Append: the file's network-wide section goes to a holding area, its schemas and
// settings are skipped, and its elements are read into a staging network that uses
// the window's schemas. Only a file read without error is added to the window's
// network; after a read error the window's network is as it was.
void AppendNetwork(TTextReader& r, TNetworkDocument& doc, TModelWindow& win, int v, const TReadOptions& o,
                   TReadResult& result) {
    TEntityClass heldDef;
    TSystemValues held;
    if (ReadSystemAttributes(r, heldDef, held, v, o.today) != fsOk) {
        result.status = fsReadError;
        result.detail = "malformed or cut short in the network-wide attributes near line " +
                        std::to_string(r.LineNumber());
        return;
    }
    while (r.ReadLine() != kEndOfApplication) {
        if (r.EndSeen()) {
            result.status = fsReadError;
            result.detail = "\"END OF APPLICATION\" missing";
            return;
        }
    }
    TModelWindow stagingWindow;
    stagingWindow.XMin = stagingWindow.YMin = 512000;
    stagingWindow.XMax = stagingWindow.YMax = -512000;
    TNetworkDocument staged;
    staged.NodeDef = doc.NodeDef;
    staged.LinkDef = doc.LinkDef;
    staged.Hash.MaxPointsPerCell = doc.Hash.MaxPointsPerCell;
    staged.Hash.MaxCellCount = doc.Hash.MaxCellCount;
    staged.Hash.BulkFiling = doc.Hash.BulkFiling;
    TWindowSettings ignored;
    TReadOptions open = o;
    open.append = false;
    result.status = ElementReader(r, staged, stagingWindow, ignored, v, open, result).Read();
    result.PolygonSearchNode = nullptr; // the window keeps its own polygon search
    if (result.status == fsReadError) return;

    const std::int64_t offset = doc.Counts.NumberOfNodes;
    if (offset + staged.Counts.NumberOfNodes > kMaxNodeSerial) {
        result.status = fsReadError;
        result.detail = "the appended serials would pass the largest serial a network takes";
        return;
    }
    std::string detail;
    if (!MergeNetwork(staged, doc, offset, detail)) {
        result.status = fsMemory;
        if (result.detail.empty()) result.detail = detail;
    }
    if (stagingWindow.XMin <= stagingWindow.XMax && stagingWindow.YMin <= stagingWindow.YMax &&
        (stagingWindow.XMin != 0 || stagingWindow.XMax != 0 || stagingWindow.YMin != 0 ||
         stagingWindow.YMax != 0 || staged.Counts.NumberOfNodes > 0)) {
        win.GrowExtents({stagingWindow.XMin, stagingWindow.YMin, stagingWindow.XMax, stagingWindow.YMax});
    }
    // The network-wide values, strings included, follow the user's choice; the
    // strings are refitted to the window's own string attributes.
    if (o.useAppendedSystemValues && o.useAppendedSystemValues()) {
        const TEntityType& own = doc.SystemDef.Type(1);
        const TEntityType& theirs = heldDef.Type(1);
        const int count = VersionCaps(v).systemAttributes;
        for (int i = 1; i <= count; ++i) {
            // A value is only meaningful in its own format: a slot whose formats differ
            // keeps the window's value.
            const TAttrib* a = i <= own.atcount ? own.Att(i) : nullptr;
            const TAttrib* b = i <= theirs.atcount ? theirs.Att(i) : nullptr;
            const bool sameFormat =
                a && b ? a->aformat == b->aformat && (a->aformat != 'C' || a->wcount == b->wcount) : !a && !b;
            if (!sameFormat) continue;
            doc.Systemwide[static_cast<std::size_t>(i - 1)] =
                a && a->aformat == 'S' ? TValueCell{} : held.Systemwide[static_cast<std::size_t>(i)];
        }
        doc.systemstrings = held.systemstrings;
        doc.systemstrings.resize(own.numstrings);
    }
}

// Fills `result` as it goes, so that what is known stays known when an exception
// ends the read.
void ReadNetwork(TTextReader& r, TNetworkDocument& doc, TModelWindow& view, TWindowSettings& s,
                 const TReadOptions& o, TReadResult& result) {
    const std::string header = r.ReadChars(30);
    r.SkipLine();
    result.version = VersionOfHeader(header);
    if (result.version == 0) {
        result.status = fsReadError;
        result.detail = "not a network file (unknown header)";
        return;
    }
    const int v = result.version;
    if (!o.append) {
        const int st = ReadSettingsPart(r, doc, view, s, v, o);
        if (st != fsOk) {
            result.status = st;
            result.detail =
                "malformed or cut short before the elements, near line " + std::to_string(r.LineNumber());
            return;
        }
        if (r.ReadLine() != kEndOfApplication) {
            result.status = fsReadError;
            result.detail = "\"END OF APPLICATION\" missing near line " + std::to_string(r.LineNumber());
            return;
        }
        view.XMin = view.YMin = 512000;
        view.XMax = view.YMax = -512000;
    } else {
        AppendNetwork(r, doc, view, v, o, result);
        return;
    }
    result.status = ElementReader(r, doc, view, s, v, o, result).Read();
}

// An exception ended the read: memory ran out (error 30) or anything else went wrong
// (error 1). What was read stays, with the serial count, rectangles and extents a
// finished read leaves; every element in the network was linked whole. Uses no
// memory of its own, as none may be left.
void KeepPartialRead(const TError& error, TNetworkDocument& doc, TModelWindow& view, TReadResult& result) {
    result.status = error.messageId == msgMemoryLimitsExceeded ? fsMemory : fsReadError;
    result.detail = error.text;
    doc.Hash.ForEachNode([&](THashEntry&, TNode& n) {
        doc.Counts.NumberOfNodes = std::max(doc.Counts.NumberOfNodes, n.snumb);
    });
    doc.Hash.fixrectangles();
    view.GrowExtents(doc.Hash.NodeBox());
    if (view.XMin > view.XMax || view.YMin > view.YMax) view.XMin = view.XMax = view.YMin = view.YMax = 0;
}

} // namespace

TReadOptions ReadOptionsForToday() {
    TReadOptions options;
    options.today = SystemClock()();
    return options;
}

TReadResult ReadNetworkText(std::string text, TNetworkDocument& doc, TModelWindow& view, TWindowSettings& s,
                            const TReadOptions& o) {
    TReadResult result;
    const TExpected<void> read = CatchAll([&] {
        TTextReader r(std::move(text));
        ReadNetwork(r, doc, view, s, o, result);
    });
    if (!read) KeepPartialRead(read.error(), doc, view, result);
    return result;
}

TReadResult ReadNetworkFile(const std::string& path, TNetworkDocument& doc, TModelWindow& view,
                            TWindowSettings& s, const TReadOptions& o) {
    TReadResult result;
    bool cutOff = false;
    const TExpected<void> read = CatchAll([&] {
        auto reader = TTextReader::FromFile(path);
        if (!reader) {
            result.status = fsReadError;
            result.detail = "cannot open " + path;
            return;
        }
        if (!o.load) {
            ReadNetwork(*reader, doc, view, s, o, result);
            cutOff = reader->ReadError();
            return;
        }
        // The loader sees picture names as found from the network file's folder.
        TReadOptions resolved = o;
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        resolved.load = [&o, folder](bool isMetafile, int slot, const std::string& name) {
            const std::filesystem::path p(name);
            return o.load(isMetafile, slot, p.is_relative() ? (folder / p).string() : name);
        };
        ReadNetwork(*reader, doc, view, s, resolved, result);
        cutOff = reader->ReadError();
    });
    // The text is read from the file as the reading goes on: a failure of the file
    // itself on the way is said as such, whatever the text seen until then gave.
    if (read && cutOff) {
        result.status = fsReadError;
        result.detail = "cannot read " + path + " to its end";
    }
    if (!read) KeepPartialRead(read.error(), doc, view, result);
    return result;
}

} // namespace zr
