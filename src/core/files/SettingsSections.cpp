// Settings sections of the network file (v is the file version, 1-9):
//
// Labels [v >= 4]
//   NodeLabelPosition, firstlabel*100 + LinkLabelPosition (v >= 5; LinkLabelPosition
//   alone before), labelnodes[11][0], labellinks[11][0], rotatelinklabels,
//   LabelOpaque, SuppressAllLabels, RoundedNumbers
//   [v >= 6] RealPrecision
//   11 lines, types 0-10: node font, link font, two link codes, two node codes
//   (label codes below v 6: 11-100 are written as 10, codes above 100 less 90;
//   106-107 need v 7, 108-110 v 8, and are written as 0 before)
//   12 pairs of lines, slots 0-11: slot name; slot colour
//   12 font descriptions, slots 0-11: face name (at most 32); height weight italic
//   strike-out underline
//
// Widths [v >= 4] (also the body of a widths file); n = 10 below v 6, else 40
//   n lines linktop linkbottom; 10 lines link criteria 1-10;
//   n lines nodetopf nodebottomf; 10 lines node criteria 1-10;
//   (the section may end here at the end of the file)
//   n lines nodeactual linkactual;
//   [v >= 7] n lines nodelegend linklegend; 10 lines node/link type legend ticks
//
// Display and plot [v >= 4]
//   linkwidthstatus (4 is written as 2 below v 6) nodewidthstatus linknotfoundaction
//   nodenotfoundaction GlobalShape
//   NodeExtent showaend (5 is written as 0 below v 7)
//   [v >= 6] PrimaryOnRight SuppressShapes
//   PolygonsAreOpaque PolygonLayerIsFirst Monochrome CenterTitle
//   [v >= 5] UsePolygonColors
//   ClipLeft ClipRight ClipTop ClipBottom (reals); plotterscale ImageLeft ImageDown
//   (reals); plotlabel
//   custom colours: [v >= 6] 16 lines, colours 1-16; before, the window colour and
//     colours 1-15
//   polygon styles 0-40 (0-10 below v 6): brush colour, fill code, pen colour, outline code
//   11 lines: entity polygon style of node types 0-10, then " 0 0 0"
//   [v >= 8] coverage names: count, then one per line
//   [v >= 8] path marking: 10 lines marked link attribute, marked node attribute,
//     blocking flag; 9 groups: mark and name count, then the names; end name; tenth
//     mark; HowNodesMarked
//   [v 6-7] shorter path marking: the 10 marked-attribute lines; 9 pairs: first name
//     of the set, its mark; end name; tenth mark; HowNodesMarked
//   [v >= 7] legends: node x y, link x y; node box, link box, node font, link font
//   [v >= 8] ten pie colours, each after a blank; MarkMaxDistance (real); desire
//     criterion; ShowDesireLines DesirePlacement GhostDrawLinks GhostColor
//
// Search criteria [v >= 4]: node schema, then link schema; per defined type a line
//   with andor, then per attribute (at most 10 below v 6) "0", or "1" and the range:
//   C " bottom8 top8"; D/T/X the six stored parts of bottom, then of top;
//   R/I " bottom top" as reals (zero " 0.0"); S " bottom&&top"
//
// Layers [v >= 5]: 10 lines: threshold, a blank, name padded to 30 (below v 7 a
//   positive threshold is written as 1)
//
// Backgrounds [v >= 6]: 10 picture slots, each a name line and
//   "0 <1 when metafiles go first> top left xscale yscale"; then 10 metafile slots
//   likewise with the flag "<1 when pictures go first>"; a pasted metafile
//   ("Clipboard") has no file and is written empty at the origin
//
// Long/lat [v >= 8]: ProjectionMethod ShapeXTranslate ShapeYTranslate ShapeYScale
//   InterpolationRange UpdateLongLat; PivotNodeName; SecondNodeName; ScaleUnits NetworkScale
//
// Description [v >= 7]: job, project, author, customer, organization; the text with
//   every line followed by "&&"; nine flags; x y; six fonts
//
// Extract [v = 9]: 20 lines, report formats 1-20; extractform; updatetype;
//   UpdateAssumeNames; ExtractPolygonsOnly; filternodes (one per line)

#include "files/SettingsSections.h"

#include "base/Numbers.h"
#include "files/VersionCaps.h"

#include <algorithm>
#include <cmath>

namespace zr {

namespace {

int Status(const TTextReader& r) {
    return r.Failed() || r.EndSeen() ? fsReadError : fsOk;
}

std::int32_t Clamp(std::int32_t v, std::int32_t lo, std::int32_t hi, std::int32_t fallback) {
    return v < lo || v > hi ? fallback : v;
}

double Finite(double v, double fallback) {
    return std::isfinite(v) ? v : fallback;
}

ColorValue ReadColor(TTextReader& r) {
    return static_cast<ColorValue>(r.ReadInteger()) & 0xFFFFFFu;
}

std::string ReadText(TTextReader& r, std::size_t max) {
    return r.ReadLine(max);
}

} // namespace

// ---------------------------------------------------------------------------------
// Labels

void WriteLabelSettings(TTextWriter& w, const TLabelSettings& s, int v) {
    const TVersionCaps& c = VersionCaps(v);
    const auto code = [&](std::int32_t k) { return c.WrittenSelection(k); };
    w.Int(s.NodeLabelPosition).Blank();
    w.Int(c.firstlabel ? s.firstlabel * 100 + s.LinkLabelPosition : s.LinkLabelPosition).Blank();
    w.Int(code(s.labelnodes[11][0])).Blank().Int(code(s.labellinks[11][0])).Blank();
    w.Bool(s.rotatelinklabels).Blank().Bool(s.LabelOpaque).Blank().Bool(s.SuppressAllLabels).Blank();
    w.Bool(s.RoundedNumbers).EndLine();
    if (c.realPrecision) w.Int(s.RealPrecision).EndLine();
    for (std::size_t t = 0; t <= 10; ++t) {
        w.Int(s.NodeLabelFonts[t]).Blank().Int(s.LinkLabelFonts[t]).Blank();
        w.Int(code(s.labellinks[t][0])).Blank().Int(code(s.labellinks[t][1])).Blank();
        w.Int(code(s.labelnodes[t][0])).Blank().Int(code(s.labelnodes[t][1])).EndLine();
    }
    for (std::size_t f = 0; f < kFontSlots; ++f) {
        w.Line(s.FontNames[f]);
        w.Int(s.FontColorArray[f]).EndLine();
    }
    for (const TLogFont& f : s.LogFontArray) {
        w.Line(f.FaceName.substr(0, 32));
        w.Int(f.Height).Blank().Int(f.Weight).Blank().Bool(f.Italic).Blank().Bool(f.StrikeOut).Blank();
        w.Bool(f.Underline).EndLine();
    }
}

int ReadLabelSettings(TTextReader& r, TLabelSettings& s, int v) {
    const TVersionCaps& c = VersionCaps(v);
    const auto ClampLabelCode = [&](std::int32_t k) { return Clamp(c.ReadSelection(k), 0, 110, 0); };
    s.NodeLabelPosition = Clamp(r.ReadInteger(), 1, 7, 1);
    const std::int32_t second = r.ReadInteger();
    if (c.firstlabel) {
        s.LinkLabelPosition = Clamp(second % 100, 1, 7, 1);
        s.firstlabel = Clamp(second / 100, 0, 2, ontop);
    } else {
        s.LinkLabelPosition = Clamp(second, 1, 7, 1);
        s.firstlabel = ontop;
    }
    s.labelnodes[11][0] = ClampLabelCode(r.ReadInteger());
    s.labellinks[11][0] = ClampLabelCode(r.ReadInteger());
    s.rotatelinklabels = r.ReadBool();
    s.LabelOpaque = r.ReadBool();
    s.SuppressAllLabels = r.ReadBool();
    s.RoundedNumbers = r.ReadBool();
    r.SkipLine();
    if (c.realPrecision) {
        s.RealPrecision = Clamp(r.ReadInteger(), 1, 17, 15);
        r.SkipLine();
    }
    for (std::size_t t = 0; t <= 10; ++t) {
        s.NodeLabelFonts[t] = Clamp(r.ReadInteger(), 0, kFontSlots - 1, 0);
        s.LinkLabelFonts[t] = Clamp(r.ReadInteger(), 0, kFontSlots - 1, 0);
        s.labellinks[t][0] = ClampLabelCode(r.ReadInteger());
        s.labellinks[t][1] = ClampLabelCode(r.ReadInteger());
        s.labelnodes[t][0] = ClampLabelCode(r.ReadInteger());
        s.labelnodes[t][1] = ClampLabelCode(r.ReadInteger());
        r.SkipLine();
    }
    for (std::size_t f = 0; f < kFontSlots; ++f) {
        s.FontNames[f] = ReadText(r, 255);
        s.FontColorArray[f] = ReadColor(r);
        r.SkipLine();
    }
    for (TLogFont& f : s.LogFontArray) {
        f.FaceName = std::string(TrimRight(ReadText(r, 32)));
        f.Height = Clamp(r.ReadInteger(), -1000, 1000, -17);
        f.Weight = Clamp(r.ReadInteger(), 0, 1000, 400);
        f.Italic = r.ReadBool();
        f.StrikeOut = r.ReadBool();
        f.Underline = r.ReadBool();
        r.SkipLine();
    }
    return Status(r);
}

// ---------------------------------------------------------------------------------
// Widths

void WriteWidthsSection(TTextWriter& w, const TWindowSettings& s, int v) {
    const TVersionCaps& c = VersionCaps(v);
    const widthdata& d = s.wd;
    const std::size_t n = static_cast<std::size_t>(c.widthClasses);
    for (std::size_t i = 1; i <= n; ++i)
        w.Real(d.linktop[i]).Blank().Real(d.linkbottom[i]).EndLine();
    for (std::size_t t = 1; t <= 10; ++t)
        w.Line(d.linkcriterion[t]);
    for (std::size_t i = 1; i <= n; ++i)
        w.Real(d.nodetopf[i]).Blank().Real(d.nodebottomf[i]).EndLine();
    for (std::size_t t = 1; t <= 10; ++t)
        w.Line(d.nodecriterion[t]);
    for (std::size_t i = 1; i <= n; ++i)
        w.Int(d.nodeactual[i]).Blank().Int(d.linkactual[i]).EndLine();
    if (c.widthLegends) {
        for (std::size_t i = 1; i <= n; ++i)
            w.Bool(d.nodelegend[i]).Blank().Bool(d.linklegend[i]).EndLine();
        for (std::size_t k = 1; k <= 10; ++k)
            w.Bool(s.nodeentitylegend[k]).Blank().Bool(s.linkentitylegend[k]).EndLine();
    }
}

namespace {

// The legend ticks of the widths section: n interval lines, then the ten type lines.
int ReadWidthLegends(TTextReader& r, TWindowSettings& s, std::size_t n) {
    widthdata& d = s.wd;
    for (std::size_t i = 1; i <= n; ++i) {
        d.nodelegend[i] = (r.ReadInteger() & 0xFF) != 0;
        d.linklegend[i] = (r.ReadInteger() & 0xFF) != 0;
        r.SkipLine();
    }
    for (std::size_t k = 1; k <= 10; ++k) {
        s.nodeentitylegend[k] = (r.ReadInteger() & 0xFF) != 0;
        s.linkentitylegend[k] = (r.ReadInteger() & 0xFF) != 0;
        r.SkipLine();
    }
    return Status(r);
}

} // namespace

int ReadWidthsSection(TTextReader& r, TWindowSettings& s, int v) {
    const TVersionCaps& c = VersionCaps(v);
    widthdata& d = s.wd;
    const std::size_t n = static_cast<std::size_t>(c.widthClasses);
    for (std::size_t i = 1; i <= n; ++i) {
        d.linktop[i] = r.ReadReal();
        d.linkbottom[i] = r.ReadReal();
        r.SkipLine();
    }
    for (std::size_t t = 1; t <= 10; ++t)
        d.linkcriterion[t] = ReadText(r, 255);
    for (std::size_t i = 1; i <= n; ++i) {
        d.nodetopf[i] = r.ReadReal();
        d.nodebottomf[i] = r.ReadReal();
        r.SkipLine();
    }
    for (std::size_t t = 1; t <= 10; ++t)
        d.nodecriterion[t] = ReadText(r, 255);
    if (Status(r) != fsOk) return fsReadError;
    if (r.AtEnd()) return fsOk; // an old file may stop after the criteria
    for (std::size_t i = 1; i <= n; ++i) {
        d.nodeactual[i] = r.ReadInteger();
        d.linkactual[i] = r.ReadInteger();
        r.SkipLine();
    }
    if (c.widthLegends) return Status(r) == fsOk ? ReadWidthLegends(r, s, n) : fsReadError;
    return Status(r);
}

std::string WidthsFileText(const TWindowSettings& s) {
    TTextWriter w;
    w.Line(kWidthsFileHeader);
    WriteWidthsSection(w, s, 9);
    return w.TakeContent();
}

int ReadWidthsFileText(const std::string& text, TWindowSettings& s) {
    TTextReader r(text);
    const std::string header(TrimRight(r.ReadChars(30)));
    r.SkipLine();
    int v;
    if (header == kOldWidthsFileHeader)
        v = 5;
    else if (header == kWidthsFileHeader)
        v = 6;
    else
        return fsReadError;
    TWindowSettings copy = s;
    if (ReadWidthsSection(r, copy, v) != fsOk) return fsReadError;
    // The forty-interval header stayed when the legend ticks were added to what Put
    // Widths writes, so they follow the drawing values when the file holds them.
    if (v == 6 && !r.OnlyBlanksLeft() && ReadWidthLegends(r, copy, kIntervals) != fsOk) return fsReadError;
    s.wd = copy.wd;
    s.nodeentitylegend = copy.nodeentitylegend;
    s.linkentitylegend = copy.linkentitylegend;
    return fsOk;
}

// ---------------------------------------------------------------------------------
// Display and plot

namespace {

void WritePathMarking(TTextWriter& w, const TPathMarking& p, const TVersionCaps& c) {
    for (std::size_t i = 1; i <= 10; ++i)
        w.Int(p.MarkedAttributesL[i])
            .Blank()
            .Int(p.MarkedAttributesN[i])
            .Blank()
            .Bool(p.BlockingNodes[i])
            .EndLine();
    for (std::size_t k = 1; k <= 9; ++k) {
        const auto& names = p.ShortestPathNameList[k];
        if (!c.shortPathLists) {
            w.Int(p.LinkMark[k]).Blank().Int(static_cast<std::int64_t>(names.size())).EndLine();
            for (const std::string& name : names)
                w.Line(name);
        } else {
            w.Line(names.empty() ? std::string() : names.front());
            w.Int(p.LinkMark[k]).EndLine();
        }
    }
    w.Line(p.ShortestPathEndName);
    w.Int(p.LinkMark[10]).EndLine();
    w.Int(p.HowNodesMarked).EndLine();
}

void ReadPathMarking(TTextReader& r, TPathMarking& p, const TVersionCaps& c) {
    for (std::size_t i = 1; i <= 10; ++i) {
        p.MarkedAttributesL[i] = Clamp(r.ReadInteger(), 0, kMaxAttributes, 0);
        p.MarkedAttributesN[i] = Clamp(r.ReadInteger(), 0, kMaxAttributes, 0);
        p.BlockingNodes[i] = r.ReadBool();
        r.SkipLine();
    }
    for (std::size_t k = 1; k <= 9 && !r.Failed() && !r.EndSeen(); ++k) {
        auto& names = p.ShortestPathNameList[k];
        names.clear();
        if (!c.shortPathLists) {
            p.LinkMark[k] = r.ReadInteger();
            const std::int32_t count = r.ReadInteger();
            r.SkipLine();
            // Each name is a line of its own: a count beyond what the file holds
            // runs into its end and fails the read.
            if (count < 0) r.SetFailed();
            for (std::int32_t i = 0; i < count && !r.EndSeen(); ++i)
                names.push_back(ReadText(r, 255));
        } else {
            std::string first = ReadText(r, 255);
            if (!first.empty()) names.push_back(std::move(first));
            p.LinkMark[k] = r.ReadInteger();
            r.SkipLine();
        }
    }
    p.ShortestPathEndName = ReadText(r, 255);
    p.LinkMark[10] = r.ReadInteger();
    r.SkipLine();
    p.HowNodesMarked = Clamp(r.ReadInteger(), 0, 1, 0);
    r.SkipLine();
}

} // namespace

void WriteDisplaySettings(TTextWriter& w, const TModelWindow& win, const TWindowSettings& s, int v) {
    const TVersionCaps& c = VersionCaps(v);
    const widthdata& d = s.wd;
    const std::int32_t linkStatus =
        !c.arrowWidthStatus && d.linkwidthstatus == arrow ? nonee : d.linkwidthstatus;
    const std::int32_t showaend = d.showaend > c.maxShowAEnd ? nodot : d.showaend;
    w.Int(linkStatus).Blank().Int(d.nodewidthstatus).Blank().Bool(d.linknotfoundaction).Blank();
    w.Bool(d.nodenotfoundaction).Blank().Int(d.GlobalShape).Blank().Int(win.NodeExtent).Blank().Int(showaend);
    w.EndLine();
    if (c.secondDisplayLine) w.Bool(s.PrimaryOnRight).Blank().Bool(d.SuppressShapes).EndLine();
    w.Bool(s.PolygonsAreOpaque).Blank().Bool(s.PolygonLayerIsFirst).Blank().Bool(s.Monochrome).Blank();
    w.Bool(s.CenterTitle).EndLine();
    if (c.usePolygonColors) w.Bool(d.UsePolygonColors).EndLine();
    w.Real(s.ClipLeft).Blank().Real(s.ClipRight).Blank().Real(s.ClipTop).Blank().Real(s.ClipBottom).EndLine();
    w.Real(s.plotterscale).Blank().Real(s.ImageLeft).Blank().Real(s.ImageDown).EndLine();
    w.Line(s.plotlabel);
    // Sixteen custom colours; before that the window colour and fifteen.
    if (c.customColors < 16) w.Int(s.customcolors[0]).EndLine();
    for (std::size_t i = 1; i <= static_cast<std::size_t>(c.customColors); ++i)
        w.Int(s.customcolors[i]).EndLine();
    const std::size_t styles = static_cast<std::size_t>(c.maxPolygonStyle);
    for (std::size_t i = 0; i <= styles; ++i) {
        const TPolygonStyle& st = s.polygonstyles[i];
        std::int32_t fill = PolygonFillCode(st);
        if (!c.fillPatterns && fill >= 11) fill = 0;
        w.Int(st.brushcolor)
            .Blank()
            .Int(fill)
            .Blank()
            .Int(st.pencolor)
            .Blank()
            .Int(PolygonOutlineCode(st))
            .EndLine();
    }
    for (std::size_t t = 0; t <= 10; ++t) {
        const std::int32_t style = s.entitypolygonstyles[t];
        w.Int(std::min(style, c.maxPolygonStyle)).Text(" 0 0 0").EndLine();
    }
    if (c.coverageNames) {
        w.Int(static_cast<std::int64_t>(s.CoverageNameList.size())).EndLine();
        for (const std::string& name : s.CoverageNameList)
            w.Line(name);
    }
    if (c.coverageNames || c.shortPathLists) WritePathMarking(w, s.PathMarking, c);
    if (c.widthLegends) {
        w.Int(d.anodelegend.x).Blank().Int(d.anodelegend.y).Blank().Int(d.alinklegend.x).Blank();
        w.Int(d.alinklegend.y).EndLine();
        w.Bool(d.anodelegend.dobox)
            .Blank()
            .Bool(d.alinklegend.dobox)
            .Blank()
            .Int(d.anodelegend.afont)
            .Blank();
        w.Int(d.alinklegend.afont).EndLine();
    }
    if (c.coverageNames) {
        for (std::size_t k = 1; k <= 10; ++k)
            w.Blank().Int(s.PieColorList[k]);
        w.EndLine();
        w.Real(s.PathMarking.MarkMaxDistance).EndLine();
        w.Line(d.desirecriterion);
        w.Bool(s.ShowDesireLines).Blank().Int(s.DesirePlacement).Blank().Bool(s.GhostDrawLinks).Blank();
        w.Int(s.GhostColor).EndLine();
    }
}

int ReadDisplaySettings(TTextReader& r, TModelWindow& win, TWindowSettings& s, int v) {
    const TVersionCaps& c = VersionCaps(v);
    widthdata& d = s.wd;
    d.linkwidthstatus = Clamp(r.ReadInteger(), widthh, arrow, nonee);
    d.nodewidthstatus = Clamp(r.ReadInteger(), widthh, arrow, nonee);
    d.linknotfoundaction = r.ReadBool();
    d.nodenotfoundaction = r.ReadBool();
    d.GlobalShape = Clamp(r.ReadInteger(), nodraw, piegraph, entity);
    win.NodeExtent = Clamp(r.ReadInteger(), 0, 1000, 3);
    d.showaend = Clamp(r.ReadInteger(), nodot, linkbitmap, nodot);
    r.SkipLine();
    if (c.secondDisplayLine) {
        s.PrimaryOnRight = r.ReadBool();
        d.SuppressShapes = r.ReadBool();
        r.SkipLine();
    }
    s.PolygonsAreOpaque = r.ReadBool();
    s.PolygonLayerIsFirst = r.ReadBool();
    s.Monochrome = r.ReadBool();
    s.CenterTitle = r.ReadBool();
    r.SkipLine();
    if (c.usePolygonColors) {
        d.UsePolygonColors = r.ReadBool();
        r.SkipLine();
    }
    s.ClipLeft = r.ReadReal();
    s.ClipRight = r.ReadReal();
    s.ClipTop = r.ReadReal();
    s.ClipBottom = r.ReadReal();
    r.SkipLine();
    s.plotterscale = r.ReadReal();
    if (!(s.plotterscale > 0)) s.plotterscale = 96;
    s.ImageLeft = r.ReadReal();
    s.ImageDown = r.ReadReal();
    r.SkipLine();
    s.plotlabel = ReadText(r, 80);
    // Before sixteen custom colours a file holds the window colour, which is not
    // taken, and fifteen; the sixteenth keeps its value.
    if (c.customColors < 16) r.SkipLine();
    for (std::size_t i = 1; i <= static_cast<std::size_t>(c.customColors); ++i) {
        s.customcolors[i] = ReadColor(r);
        r.SkipLine();
    }
    const std::size_t styles = static_cast<std::size_t>(c.maxPolygonStyle);
    for (std::size_t i = 0; i <= styles; ++i) {
        TPolygonStyle& st = s.polygonstyles[i];
        st.brushcolor = ReadColor(r);
        SetPolygonFill(st, r.ReadInteger());
        st.pencolor = ReadColor(r);
        SetPolygonOutline(st, r.ReadInteger());
        r.SkipLine();
    }
    for (std::size_t t = 0; t <= 10; ++t) {
        s.entitypolygonstyles[t] = Clamp(r.ReadInteger(), 0, 40, 0);
        r.SkipLine();
    }
    if (c.coverageNames) {
        const std::int32_t count = r.ReadInteger();
        r.SkipLine();
        if (count < 0) r.SetFailed();
        s.CoverageNameList.clear();
        for (std::int32_t i = 0; i < count && !r.EndSeen(); ++i)
            s.CoverageNameList.push_back(ReadText(r, 255));
    }
    if (c.coverageNames || c.shortPathLists) ReadPathMarking(r, s.PathMarking, c);
    if (c.widthLegends) {
        d.anodelegend.x = r.ReadInteger();
        d.anodelegend.y = r.ReadInteger();
        d.alinklegend.x = r.ReadInteger();
        d.alinklegend.y = r.ReadInteger();
        r.SkipLine();
        d.anodelegend.dobox = r.ReadBool();
        d.alinklegend.dobox = r.ReadBool();
        d.anodelegend.afont = Clamp(r.ReadInteger(), 0, kFontSlots - 1, 0);
        d.alinklegend.afont = Clamp(r.ReadInteger(), 0, kFontSlots - 1, 0);
        r.SkipLine();
    }
    if (c.coverageNames) {
        for (std::size_t k = 1; k <= 10; ++k)
            s.PieColorList[k] = Clamp(r.ReadInteger(), 0, 15, 0);
        r.SkipLine();
        s.PathMarking.MarkMaxDistance = r.ReadReal();
        r.SkipLine();
        d.desirecriterion = ReadText(r, 255);
        s.ShowDesireLines = r.ReadBool();
        s.DesirePlacement = Clamp(r.ReadInteger(), 0, 2, 0);
        s.GhostDrawLinks = r.ReadBool();
        s.GhostColor = Clamp(r.ReadInteger(), 0, 25, 19);
        r.SkipLine();
    }
    return Status(r);
}

// ---------------------------------------------------------------------------------
// Search criteria

namespace {

void WriteDateParts(TTextWriter& w, const TValueCell& cell) {
    const MyDateTime d = MyDateTime::Unpack(cell);
    w.Blank().Int(d.Year).Blank().Int(d.Month).Blank().Int(d.Day).Blank().Int(d.Hour).Blank().Int(d.Min);
    w.Blank().Int(d.Sec);
}

TValueCell ReadDateParts(TTextReader& r) {
    MyDateTime d;
    auto byte = [&] { return static_cast<std::uint8_t>(Clamp(r.ReadInteger(), 0, 255, 255)); };
    d.Year = static_cast<std::int16_t>(Clamp(r.ReadInteger(), -32768, 32767, MyDateTime::kMissingYear));
    d.Month = byte();
    d.Day = byte();
    d.Hour = byte();
    d.Min = byte();
    d.Sec = byte();
    d.MSec = 0;
    return d.Pack();
}

void WriteRangeReal(TTextWriter& w, double v) {
    w.Blank();
    if (v == 0)
        w.Text("0.0");
    else
        w.Real(v);
}

void WriteCategoryChars(TTextWriter& w, const TValueCell& cell) {
    for (unsigned char c : cell.bytes)
        w.Char(c >= 32 && c <= 126 ? static_cast<char>(c) : ' ');
}

TValueCell CategoryCell(const std::string& text) {
    TValueCell cell;
    cell.bytes.fill(' ');
    for (std::size_t i = 0; i < text.size() && i < 8; ++i)
        cell.bytes[i] = static_cast<unsigned char>(text[i]);
    return cell;
}

void WriteClassCriteria(TTextWriter& w, const TEntityClass& cls, int v) {
    const TVersionCaps& c = VersionCaps(v);
    const int types = cls.DefinedTypes();
    for (int t = 1; t <= types; ++t) {
        const TEntityType& et = cls.Type(t);
        w.Bool(et.andor).EndLine();
        const int count = std::min(et.atcount, c.maxCount);
        for (int i = 1; i <= count; ++i) {
            const TAttrib* a = et.Att(i);
            // An attribute the version writes as real keeps a real range; one whose
            // value becomes 0 (dates, strings) loses its range.
            const bool lost = a && !c.Holds(a->aformat) && a->aformat != 'I';
            if (!a || !a->rangeset || lost) {
                w.Text("0").EndLine();
                continue;
            }
            w.Text("1");
            switch (a->aformat) {
            case 'C':
                w.Blank();
                WriteCategoryChars(w, a->brange);
                w.Blank();
                WriteCategoryChars(w, a->trange);
                break;
            case 'D':
            case 'T':
            case 'X':
                WriteDateParts(w, a->brange);
                WriteDateParts(w, a->trange);
                break;
            case 'S':
                w.Blank().Text(a->brangestr).Text("&&").Text(a->trangestr);
                break;
            default:
                WriteRangeReal(w, a->brange.Real());
                WriteRangeReal(w, a->trange.Real());
                break;
            }
            w.EndLine();
        }
    }
}

void ReadClassCriteria(TTextReader& r, TEntityClass& cls, int v) {
    const TVersionCaps& c = VersionCaps(v);
    const int types = cls.DefinedTypes();
    for (int t = 1; t <= types && !r.Failed(); ++t) {
        TEntityType& et = cls.Type(t);
        et.andor = r.ReadBool();
        r.SkipLine();
        const int count = std::min(et.atcount, c.maxCount);
        for (int i = 1; i <= count && !r.Failed(); ++i) {
            TAttrib* a = et.Att(i);
            TAttrib scratch;
            if (!a) a = &scratch;
            a->rangeset = r.ReadBool();
            a->brange = TValueCell{};
            a->trange = TValueCell{};
            a->brangestr.clear();
            a->trangestr.clear();
            if (!a->rangeset) {
                r.SkipLine();
                continue;
            }
            switch (a->aformat) {
            case 'C': {
                r.ReadChar();
                a->brange = CategoryCell(r.ReadChars(8));
                r.ReadChar();
                a->trange = CategoryCell(r.ReadChars(8));
                r.SkipLine();
                break;
            }
            case 'D':
            case 'T':
            case 'X':
                a->brange = ReadDateParts(r);
                a->trange = ReadDateParts(r);
                r.SkipLine();
                break;
            case 'S': {
                r.ReadChar();
                const std::string line = r.ReadLine();
                const auto sep = line.find("&&");
                a->brangestr = line.substr(0, sep);
                a->trangestr = sep == std::string::npos ? std::string() : line.substr(sep + 2, 50);
                break;
            }
            default:
                a->brange = TValueCell::FromReal(r.ReadReal());
                a->trange = TValueCell::FromReal(r.ReadReal());
                r.SkipLine();
                break;
            }
        }
    }
}

} // namespace

void WriteSearchCriteria(TTextWriter& w, const TEntityClass& nodes, const TEntityClass& links, int v) {
    WriteClassCriteria(w, nodes, v);
    WriteClassCriteria(w, links, v);
}

int ReadSearchCriteria(TTextReader& r, TEntityClass& nodes, TEntityClass& links, int v) {
    ReadClassCriteria(r, nodes, v);
    ReadClassCriteria(r, links, v);
    return Status(r);
}

// ---------------------------------------------------------------------------------
// Layers, backgrounds, long/lat, description, extract

void WriteLayers(TTextWriter& w, const TModelWindow& win, const TWindowSettings& s, int v) {
    const TVersionCaps& c = VersionCaps(v);
    for (std::size_t i = 1; i <= 10; ++i) {
        std::int32_t threshold = win.selectedlayers[i];
        if (!c.layerThresholds && threshold > 0) threshold = 1;
        w.Int(threshold).Blank().Padded(s.layernames[i], 30).EndLine();
    }
}

int ReadLayers(TTextReader& r, TModelWindow& win, TWindowSettings& s, int) {
    for (std::size_t i = 1; i <= 10; ++i) {
        win.selectedlayers[i] = Clamp(r.ReadInteger(), 0, 18, 1);
        r.ReadChar();
        s.layernames[i] = std::string(TrimRight(r.ReadChars(30)));
        r.SkipLine();
    }
    return Status(r);
}

void WriteBackgrounds(TTextWriter& w, const TWindowSettings& s, int) {
    auto slot = [&](const TBackgroundSlot& b, bool flag, bool pasted) {
        if (pasted) {
            w.EndLine();
            w.Text("0 ").Bool(flag).Text(" 0.0 0.0 1.0 1.0").EndLine();
            return;
        }
        w.Line(b.Name);
        w.Text("0 ").Bool(flag).Blank().Real(b.Top).Blank().Real(b.Left).Blank().Real(b.XScale).Blank();
        w.Real(b.YScale).EndLine();
    };
    for (std::size_t i = 1; i <= kBackgrounds; ++i)
        slot(s.Backgrounds[i], !s.JpegFirst, false);
    for (std::size_t i = 1; i <= kBackgrounds; ++i)
        slot(s.WBackgrounds[i], s.JpegFirst, s.WBackgrounds[i].Name == "Clipboard");
}

int ReadBackgrounds(TTextReader& r, TWindowSettings& s, int, const BackgroundLoader& load) {
    auto slot = [&](TBackgroundSlot& b, bool isMetafile, int index, bool first) {
        b.Name = ReadText(r, 255);
        r.ReadInteger();
        const std::int32_t flag = r.ReadInteger();
        if (first) s.JpegFirst = flag == 0;
        b.Top = Finite(r.ReadReal(), 0);
        b.Left = Finite(r.ReadReal(), 0);
        b.XScale = Finite(r.ReadReal(), 1);
        b.YScale = Finite(r.ReadReal(), 1);
        r.SkipLine();
        if (!b.Name.empty() && !r.Failed() && load && !load(isMetafile, index, b.Name)) b = TBackgroundSlot{};
    };
    for (int i = 1; i <= kBackgrounds; ++i)
        slot(s.Backgrounds[static_cast<std::size_t>(i)], false, i, i == 1);
    for (int i = 1; i <= kBackgrounds; ++i)
        slot(s.WBackgrounds[static_cast<std::size_t>(i)], true, i, false);
    return Status(r);
}

void WriteLongLat(TTextWriter& w, const TModelWindow& win, const TWindowSettings& s, int) {
    w.Int(s.ProjectionMethod).Blank().Real(s.ShapeXTranslate).Blank().Real(s.ShapeYTranslate).Blank();
    w.Real(s.ShapeYScale).Blank().Int(s.InterpolationRange).Blank().Bool(s.UpdateLongLat).EndLine();
    w.Line(s.PivotNodeName);
    w.Line(s.SecondNodeName);
    w.Int(s.ScaleUnits).Blank().Real(win.NetworkScale).EndLine();
}

int ReadLongLat(TTextReader& r, TModelWindow& win, TWindowSettings& s, int) {
    s.ProjectionMethod = Clamp(r.ReadInteger(), 0, 3, 0);
    s.ShapeXTranslate = r.ReadReal();
    s.ShapeYTranslate = r.ReadReal();
    s.ShapeYScale = r.ReadReal();
    s.InterpolationRange = r.ReadInteger();
    s.UpdateLongLat = r.ReadBool();
    r.SkipLine();
    s.PivotNodeName = ReadText(r, 255);
    s.SecondNodeName = ReadText(r, 255);
    s.ScaleUnits = Clamp(r.ReadInteger(), 0, 4, 0);
    win.NetworkScale = r.ReadReal();
    if (!(win.NetworkScale > 0) || !std::isfinite(win.NetworkScale)) win.NetworkScale = 1;
    r.SkipLine();
    s.ScaleString = ScaleUnitName(s.ScaleUnits);
    return Status(r);
}

void WriteDescription(TTextWriter& w, const descriptionrecord& d, int) {
    w.Line(d.job).Line(d.project).Line(d.author).Line(d.customer).Line(d.organization);
    // Every line of the text followed by "&&"; a final line break ends the last line
    // rather than starting an empty one.
    std::string_view text = d.description;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        w.Text(line).Text("&&");
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    w.EndLine();
    w.Bool(d.writejob).Blank().Bool(d.writeproject).Blank().Bool(d.writeauthor).Blank().Bool(d.writecustomer);
    w.Blank().Bool(d.writeorganization).Blank().Bool(d.writedescription).Blank().Bool(d.showcaptions).Blank();
    w.Bool(d.drawbox).Blank().Bool(d.addtoday).EndLine();
    w.Int(d.x).Blank().Int(d.y).EndLine();
    w.Int(d.projectfont).Blank().Int(d.organizationfont).Blank().Int(d.jobfont).Blank().Int(d.customerfont);
    w.Blank().Int(d.authorfont).Blank().Int(d.descriptionfont).EndLine();
}

int ReadDescription(TTextReader& r, descriptionrecord& d, int) {
    d.job = ReadText(r, 255);
    d.project = ReadText(r, 255);
    d.author = ReadText(r, 255);
    d.customer = ReadText(r, 255);
    d.organization = ReadText(r, 255);
    const std::string line = r.ReadLine();
    d.description.clear();
    std::size_t start = 0;
    while (start < line.size()) {
        const auto sep = line.find("&&", start);
        d.description += line.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
        d.description += '\n';
        if (sep == std::string::npos) break;
        start = sep + 2;
    }
    d.writejob = r.ReadBool();
    d.writeproject = r.ReadBool();
    d.writeauthor = r.ReadBool();
    d.writecustomer = r.ReadBool();
    d.writeorganization = r.ReadBool();
    d.writedescription = r.ReadBool();
    d.showcaptions = r.ReadBool();
    d.drawbox = r.ReadBool();
    d.addtoday = r.ReadBool();
    r.SkipLine();
    d.x = r.ReadInteger();
    d.y = r.ReadInteger();
    r.SkipLine();
    auto font = [&] { return Clamp(r.ReadInteger(), 0, kFontSlots - 1, 0); };
    d.projectfont = font();
    d.organizationfont = font();
    d.jobfont = font();
    d.customerfont = font();
    d.authorfont = font();
    d.descriptionfont = font();
    r.SkipLine();
    return Status(r);
}

void WriteExtractSettings(TTextWriter& w, const TWindowSettings& s, int) {
    for (std::size_t k = 1; k <= 20; ++k)
        w.Line(s.reports[k]);
    w.Int(s.extractform).EndLine();
    w.Int(s.updatetype).EndLine();
    w.Bool(s.UpdateAssumeNames).EndLine();
    w.Bool(s.ExtractPolygonsOnly).EndLine();
    w.Bool(s.filternodes).EndLine();
}

int ReadExtractSettings(TTextReader& r, TWindowSettings& s, int) {
    for (std::size_t k = 1; k <= 20; ++k)
        s.reports[k] = ReadText(r, 255);
    s.extractform = Clamp(r.ReadInteger(), fixed, dbf, fixed);
    r.SkipLine();
    s.updatetype = Clamp(r.ReadInteger(), 0, 2, 0);
    r.SkipLine();
    s.UpdateAssumeNames = r.ReadBool();
    r.SkipLine();
    s.ExtractPolygonsOnly = r.ReadBool();
    r.SkipLine();
    s.filternodes = r.ReadBool();
    r.SkipLine();
    return Status(r);
}

// ---------------------------------------------------------------------------------

void WriteSettingsSections(TTextWriter& w, const TModelWindow& win, const TWindowSettings& s,
                           const TEntityClass& nodes, const TEntityClass& links, int v) {
    const TVersionCaps& c = VersionCaps(v);
    if (c.settings) {
        WriteLabelSettings(w, s.Labels, v);
        WriteWidthsSection(w, s, v);
        WriteDisplaySettings(w, win, s, v);
        WriteSearchCriteria(w, nodes, links, v);
    }
    if (c.layers) WriteLayers(w, win, s, v);
    if (c.backgrounds) WriteBackgrounds(w, s, v);
    if (c.longLatSection) WriteLongLat(w, win, s, v);
    if (c.description) WriteDescription(w, s.adescription, v);
    if (c.extract) WriteExtractSettings(w, s, v);
}

int ReadSettingsSections(TTextReader& r, TModelWindow& win, TWindowSettings& s, TEntityClass& nodes,
                         TEntityClass& links, int v, const BackgroundLoader& load) {
    const TVersionCaps& c = VersionCaps(v);
    int st = fsOk;
    if (c.settings) {
        if (st == fsOk) st = ReadLabelSettings(r, s.Labels, v);
        if (st == fsOk) st = ReadWidthsSection(r, s, v);
        if (st == fsOk && r.AtEnd()) st = fsReadError; // a network file goes on after the widths
        if (st == fsOk) st = ReadDisplaySettings(r, win, s, v);
        if (st == fsOk) st = ReadSearchCriteria(r, nodes, links, v);
    }
    if (st == fsOk && c.layers) st = ReadLayers(r, win, s, v);
    if (st == fsOk && c.backgrounds) st = ReadBackgrounds(r, s, v, load);
    if (st == fsOk && c.longLatSection) st = ReadLongLat(r, win, s, v);
    if (st == fsOk && c.description) st = ReadDescription(r, s.adescription, v);
    if (st == fsOk && c.extract) st = ReadExtractSettings(r, s, v);
    return st;
}

} // namespace zr
